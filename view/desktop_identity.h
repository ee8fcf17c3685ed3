#pragma once

// The one id the desktop knows the app by: the desktop entry's name (and its StartupWMClass), the
// window's WM_CLASS on X11 (instance and class alike) and its app id on Wayland. With it goes the
// window's icon, so that a dock shows the app's own picture beside its launcher entry.

#include <string>
#include <vector>

namespace orvane {

class DesktopIdentity {
public:
    static const char* Id();

    // Names the application before the QGuiApplication is made, and keeps the arguments to make it
    // with: the program's own, and "-name ID", which X11's instance name is taken from.
    DesktopIdentity(int argc, char** argv);
    DesktopIdentity(const DesktopIdentity&) = delete;
    DesktopIdentity& operator=(const DesktopIdentity&) = delete;

    // QGuiApplication keeps these: they live as long as this object.
    int& Argc() { return _Argc; }
    char** Argv() { return _Argv.data(); }

    // Once the application exists: the icon of every window it opens.
    static void SetWindowIcon();

private:
    std::vector<std::string> _Words;
    std::vector<char*> _Argv;
    int _Argc = 0;
};

}
