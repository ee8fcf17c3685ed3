#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Which of Qt Quick's renderers draws the window.
enum class QuickRenderer {
    // Qt's own choice: OpenGL through its hardware interface (RHI) on Linux, or what the user's
    // Qt variables ask for.
    QtDefault,
    // Qt Quick's software renderer: QPainter into the window's backing store.
    Software,
};

// What the choice is made from; read from the process and the window system by `Read`, given
// whole by tests.
struct GraphicsFacts {
    // The variables among `GraphicsChoice::ENVIRONMENT` that are set, with their values.
    std::map<std::string, std::string> environment;
    // A DRM render node (/dev/dri/renderD*) this process may open: a GPU Mesa could draw on.
    bool renderNodeUsable = false;
    // Qt's platform plugin ("xcb", "wayland", ...).
    std::string platform;
    // On xcb, which of `GraphicsChoice::SERVER_EXTENSIONS` the X server offers; none when it
    // could not be asked.
    std::optional<std::vector<std::string>> serverExtensions;
};

// Qt Quick's software renderer where the OpenGL the window would get is a software rasterizer
// anyway (Mesa's llvmpipe on Xvfb, in a container without a GPU): there, OpenGL spends the first
// frame compiling shaders on the CPU and every frame rasterizing them there, while the software
// renderer draws the same scene with QPainter at a fraction of the cost. Real GPUs keep OpenGL.
struct GraphicsChoice {
    static constexpr const char* ENVIRONMENT[] = { "QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND",
        "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER" };
    static constexpr const char* SERVER_EXTENSIONS[] = { "DRI3", "DRI2", "NV-GLX" };

    QuickRenderer renderer = QuickRenderer::QtDefault;
    // Why, for the log: "the X server offers neither DRI3 nor DRI2".
    std::string reason;

    static GraphicsChoice For(const GraphicsFacts& facts);
    // The facts of this process; the Qt application must exist.
    static GraphicsFacts Read();
    // Reads, decides, logs the choice and applies it. Call once, after the Qt application is made
    // and before the first Qt Quick window.
    static void ApplyBeforeFirstWindow();
};

}
