/*
 * Tries a real connection to the display servers the environment names, and turns failure into a
 * message for the terminal. DisplayProblem reads the variables, asks X first and Wayland only when
 * X gives no answer, and returns at the first that will do. The probes close what they open, and
 * nothing is kept between calls.
 */
#include "view/display_check.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace orvane {

namespace {

constexpr const char* HEADLESS_HINT = "To run without a display: orvane --headless --script FILE (the core alone), or\n"
                                      "orvane --offscreen --script FILE (drawn off screen, for screenshots).\n";

// An unset variable and one set to nothing read alike.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool XServerAnswers(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect hands back an object even when it fails, so the error code decides, and the
    // object still has to be freed.
    bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return answers;
}

bool WaylandAnswers(const std::string& display)
{
    // A bare name is looked up in XDG_RUNTIME_DIR: wayland-0 with /run/user/1000 gives
    // /run/user/1000/wayland-0. An absolute path is used as it stands.
    std::string path = display;
    if (path.empty() || path.front() != '/') {
        auto runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + path;
    }
    sockaddr_un address {};
    // Equal length is refused too: copy writes no terminating zero, so one byte of the zeroed
    // address must remain.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // A socket file left behind with no listener refuses the connection, so the file's existence
    // alone does not count.
    bool answers = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

bool QtHasPlatform(const char* name)
{
    QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // For "wayland" this matches names such as libqwayland-generic.so.
    return !plugins.entryList({ QStringLiteral("libq%1*.so").arg(QString::fromLatin1(name)) }).isEmpty();
}

}

std::string DisplayProblem()
{
    // An explicit platform other than X11's or Wayland's (offscreen, vnc, eglfs...) is Qt's to judge.
    auto platform = Variable("QT_QPA_PLATFORM");
    // Prefixes are compared, so wayland-egl counts as Wayland; an empty value allows both.
    bool wantsX = platform.empty() || platform.starts_with("xcb");
    bool wantsWayland = platform.empty() || platform.starts_with("wayland");
    if (!wantsX && !wantsWayland)
        return {};
    // A platform not wanted leaves its name empty and is not tried: under xcb, a running Wayland
    // compositor is passed over.
    auto x = wantsX ? Variable("DISPLAY") : "";
    auto wayland = wantsWayland ? Variable("WAYLAND_DISPLAY") : "";
    if (!x.empty() && XServerAnswers(x))
        return {};
    if (!wayland.empty() && WaylandAnswers(wayland)) {
        if (QtHasPlatform("wayland"))
            return {};
        return "no display the window can use: the Wayland compositor at WAYLAND_DISPLAY=" + wayland
            + " answers, but Qt's Wayland platform is not installed (the package qt6-wayland), and no X server answers.\n"
            + HEADLESS_HINT;
    }
    std::string missing;
    if (x.empty() && wayland.empty())
        missing = "neither DISPLAY (an X server) nor WAYLAND_DISPLAY (a Wayland compositor) is set";
    else if (!x.empty() && !wayland.empty())
        missing = "neither the X server at DISPLAY=" + x + " nor the Wayland compositor at WAYLAND_DISPLAY=" + wayland + " answers";
    else if (!x.empty())
        missing = "the X server at DISPLAY=" + x + " does not answer";
    else
        missing = "the Wayland compositor at WAYLAND_DISPLAY=" + wayland + " does not answer";
    if (!platform.empty())
        missing += " (QT_QPA_PLATFORM=" + platform + ")";
    return "no display to open the window on: " + missing + ".\nStart it in a desktop session, or under Xvfb (xvfb-run orvane).\n"
        + HEADLESS_HINT;
}

}
