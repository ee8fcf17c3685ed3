#include "view/qt_browser.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "view/system_browser.h"

#include <QUrl>

#ifdef ORVANE_WITH_WEBENGINE
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

namespace orvane {

#ifdef ORVANE_WITH_WEBENGINE

namespace {

// One window for every page: a toolbar over the web view. The title follows the page while it
// navigates, as its address or as its own title.
constexpr const char* BROWSER_QML = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine

ApplicationWindow {
    id: window
    property bool urlAsTitle: true
    width: 540
    height: 960
    title: urlAsTitle ? web.url.toString() : web.title
    function load(address, asTitle) {
        urlAsTitle = asTitle
        web.url = address
        window.show()
        window.raise()
        window.requestActivate()
    }
    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton { text: "Back"; enabled: web.canGoBack; onClicked: web.goBack() }
            ToolButton { text: "Reload"; onClicked: web.reload() }
            Item { Layout.fillWidth: true }
            ToolButton { text: "Open in system browser"; onClicked: Qt.openUrlExternally(web.url) }
        }
    }
    WebEngineView { id: web; anchors.fill: parent }
}
)";

}

struct QtBrowser::Window {
    std::unique_ptr<QQmlEngine> engine;
    QPointer<QObject> window;
};

bool QtBrowser::HasInAppWindow() { return true; }

void QtBrowser::PrepareBeforeApplication() { QtWebEngineQuick::initialize(); }

BrowserResult QtBrowser::_Show(const std::string& url, BrowserOptions options)
{
    if (!_Window)
        _Window = std::make_unique<Window>();
    if (!_Window->window) {
        if (!_Window->engine)
            _Window->engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(_Window->engine.get());
        component.setData(BROWSER_QML, QUrl());
        _Window->window = component.create();
        if (!_Window->window) {
            DebugLog::Warning("Browser: the browser window could not be made (" + component.errorString().toStdString()
                + "), opening the system browser");
            return _System->Open(url);
        }
        _Window->window->setParent(_Window->engine.get());
    }
    DebugLog::Info("Browser: open " + url);
    QMetaObject::invokeMethod(_Window->window, "load", Q_ARG(QVariant, QString::fromStdString(url)),
        Q_ARG(QVariant, options.ShowUrlAsTitle));
    return BrowserResult::Opened;
}

#else

struct QtBrowser::Window {};

bool QtBrowser::HasInAppWindow() { return false; }

void QtBrowser::PrepareBeforeApplication() {}

BrowserResult QtBrowser::_Show(const std::string& url, BrowserOptions)
{
    // Without a web engine the system browser shows the page; the title option is its affair.
    DebugLog::Info("Browser: open " + url + " in the system browser");
    return _System->Open(url);
}

#endif

QtBrowser::QtBrowser(MainThreadQueue& queue)
{
    // The opener's late failure goes through the queue, which wakes a sleeping frame loop, so the
    // app's answer to it (a toast) runs at once.
    std::weak_ptr<bool> alive = _Alive;
    _System = std::make_unique<SystemBrowser>([this, alive, &queue](const std::string& url) {
        queue.Post([this, alive, url] {
            if (alive.lock())
                OnOpenFailed.Raise(url);
        });
    });
}

QtBrowser::~QtBrowser() { *_Alive = false; }

}
