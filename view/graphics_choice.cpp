/*
 * Decides whether Qt Quick draws with its software renderer or with its default one, and applies
 * that before a window exists. Read collects the facts from the environment, the render nodes and,
 * on xcb, the X server. For turns them into a choice without touching the system, so the same
 * facts give the same answer. ApplyBeforeFirstWindow joins the two, and sets a graphics API only
 * when software was chosen.
 */
#include "view/graphics_choice.h"

#include "platform/core/log.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace orvane {

namespace {

// Mesa's reading of a yes-or-no variable: only these words count as yes.
bool MesaYes(std::string value)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "1" || value == "true" || value == "y" || value == "yes";
}

// A variable set to an empty string counts as unset.
const std::string* Find(const GraphicsFacts& facts, const char* name)
{
    auto found = facts.environment.find(name);
    return found != facts.environment.end() && !found->second.empty() ? &found->second : nullptr;
}

// Dereferences serverExtensions unchecked; callers must first know that the list is there.
bool Offers(const GraphicsFacts& facts, std::string_view extension)
{
    const auto& offered = *facts.serverExtensions;
    return std::find(offered.begin(), offered.end(), extension) != offered.end();
}

bool RenderNodeUsable()
{
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop, and so false,
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        auto name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// The extensions of `GraphicsChoice::SERVER_EXTENSIONS` the X server offers: all asked at once,
// one round trip.
std::optional<std::vector<std::string>> ServerExtensions()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    // All requests go out before the first reply is awaited; asking and waiting in turn would cost
    // a round trip per extension.
    std::vector<xcb_query_extension_cookie_t> cookies;
    for (const char* name : GraphicsChoice::SERVER_EXTENSIONS)
        cookies.push_back(xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name));
    std::vector<std::string> offered;
    bool answered = true;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        // One lost reply spoils the whole answer, since a partial list would read as "not
        // offered". The loop still goes on, to collect and free the remaining replies.
        answered = answered && reply;
        if (reply && reply->present)
            offered.emplace_back(GraphicsChoice::SERVER_EXTENSIONS[i]);
        std::free(reply);
    }
    if (!answered)
        return std::nullopt;
    return offered;
}

}

// The first matching rule wins, so the order is the priority: the user's Qt variables, then Mesa's
// variables, then what the X server offers, then the render node.
GraphicsChoice GraphicsChoice::For(const GraphicsFacts& facts)
{
    for (const char* name : { "QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND" }) {
        if (Find(facts, name))
            return { QuickRenderer::QtDefault, std::string(name) + " is set: Qt chooses" };
    }
    if (auto* value = Find(facts, "LIBGL_ALWAYS_SOFTWARE"); value && MesaYes(*value))
        return { QuickRenderer::Software, "LIBGL_ALWAYS_SOFTWARE asks Mesa for its software rasterizer" };
    if (auto* value = Find(facts, "GALLIUM_DRIVER"); value && (*value == "llvmpipe" || *value == "softpipe"))
        return { QuickRenderer::Software, "GALLIUM_DRIVER asks Mesa for " + *value };
    // False on other platforms and also when the X server could not be asked; both then depend on
    // the render node alone.
    bool x11 = facts.platform == "xcb" && facts.serverExtensions;
    // NVIDIA's own driver draws through its GLX extension, with or without a render node.
    if (x11 && Offers(facts, "NV-GLX"))
        return { QuickRenderer::QtDefault, "the X server offers NVIDIA's GLX" };
    // An X server that offers an empty list ends here with Software even if a render node is
    // usable, because the GPU cannot be reached through that server.
    if (x11 && !Offers(facts, "DRI3") && !Offers(facts, "DRI2"))
        return { QuickRenderer::Software, "the X server offers neither DRI3 nor DRI2, so Mesa cannot draw on the GPU there" };
    if (!facts.renderNodeUsable)
        return { QuickRenderer::Software, "no usable GPU render node (/dev/dri/renderD*)" };
    return { QuickRenderer::QtDefault, "a GPU is there" };
}

GraphicsFacts GraphicsChoice::Read()
{
    GraphicsFacts facts;
    for (const char* name : ENVIRONMENT) {
        if (const char* value = std::getenv(name))
            facts.environment[name] = value;
    }
    facts.renderNodeUsable = RenderNodeUsable();
    facts.platform = QGuiApplication::platformName().toStdString();
    // The X11 query is made only on xcb; elsewhere the list stays unset.
    if (facts.platform == "xcb")
        facts.serverExtensions = ServerExtensions();
    return facts;
}

void GraphicsChoice::ApplyBeforeFirstWindow()
{
    auto choice = For(Read());
    if (choice.renderer == QuickRenderer::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        DebugLog::Info("view: drawing with Qt Quick's software renderer: " + choice.reason);
    } else {
        DebugLog::Info("view: drawing with Qt Quick's default renderer: " + choice.reason);
    }
}

}
