#include "view/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>

#ifndef ORVANE_APP_ID
#error "ORVANE_APP_ID names the desktop entry (set in the top-level CMakeLists.txt)"
#endif

namespace orvane {

const char* DesktopIdentity::Id() { return ORVANE_APP_ID; }

DesktopIdentity::DesktopIdentity(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral(ORVANE_APP_ID));
    // The Wayland app id, which the compositor matches with the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
    for (int i = 0; i < argc; ++i)
        _Words.emplace_back(argv[i]);
    _Words.emplace_back("-name");
    _Words.emplace_back(ORVANE_APP_ID);
    for (auto& word : _Words)
        _Argv.push_back(word.data());
    _Argc = static_cast<int>(_Words.size());
    _Argv.push_back(nullptr);
}

void DesktopIdentity::SetWindowIcon()
{
    // The icon theme's pictures, built into the library: the window has its icon wherever the
    // program runs from, installed or not.
    QIcon icon;
    for (int size : { 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/orvane/icons/%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}

}
