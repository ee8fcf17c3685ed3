#include "view-web/web_view.h"

#include "platform/core/log.h"
#include "platform/core/ui_tree.h"
#include "view-web/dom_mirror.h"
#include "view-web/web_input.h"

#include <algorithm>
#include <cstdio>

using emscripten::val;

namespace orvane {

namespace {

val Document() { return val::global("document"); }

// #orvane, made if the page has none; what it showed while the program loaded goes.
val Host()
{
    val host = Document().call<val>("getElementById", std::string("orvane"));
    if (host.isNull()) {
        host = Document().call<val>("createElement", std::string("main"));
        host.set("id", std::string("orvane"));
        Document()["body"].call<void>("appendChild", host);
    }
    host.set("textContent", std::string());
    return host;
}

val Child(val& parent, const char* className)
{
    val node = Document().call<val>("createElement", std::string("div"));
    node.set("className", std::string(className));
    parent.call<void>("appendChild", node);
    return node;
}

}

WebView::WebView(WebViewParts parts)
    : _Parts(std::move(parts))
    , _Host(Host())
    , _Safe(Child(_Host, "safe"))
    , _Stage(Child(_Safe, "stage"))
{
    _LayoutStage();
    _Mirror = std::make_unique<DomMirror>(_Parts.ui, _Stage, _Geometry, _Parts.assetsBase);
    for (auto& surface : _Parts.videos) {
        if (surface.element)
            _Mirror->AttachVideo(*surface.element, surface.video);
        else
            DebugLog::Info("web view: a video surface without its element is not shown");
    }
    _Input = std::make_unique<WebInput>(_Parts.ui, _Parts.input, _Geometry);
}

WebView::~WebView() = default;

void WebView::Frame()
{
    _LayoutStage();
    if (_SyncedRevision == _Parts.ui.Revision())
        return;
    _SyncedRevision = _Parts.ui.Revision();
    _Mirror->Sync();
    // The stage's size follows the tree's screen, which the core may just have changed.
    _LayoutStage();
    _FirstPaint.Frame(_Parts.ui);
}

// The stage in layout units, scaled to the safe area's width (or its height, where the tree's
// screen is relatively taller) and centred in it, so nothing scrolls sideways.
void WebView::_LayoutStage()
{
    val safe = _Safe.call<val>("getBoundingClientRect");
    auto screen = _Parts.ui.ScreenSize();
    Rect wanted { safe["width"].as<float>(), safe["height"].as<float>(), screen.x, screen.y };
    if (wanted == _LaidOutFor || screen.x <= 0 || screen.y <= 0)
        return;
    _LaidOutFor = wanted;
    float scale = std::min(wanted.x / screen.x, wanted.y / screen.y);
    Vec2 inside { (wanted.x - screen.x * scale) / 2, (wanted.y - screen.y * scale) / 2 };
    _Geometry.scale = scale;
    _Geometry.offset = { safe["left"].as<float>() + inside.x, safe["top"].as<float>() + inside.y };
    char text[96];
    val style = _Stage["style"];
    std::snprintf(text, sizeof text, "%.2fpx", screen.x);
    style.set("width", std::string(text));
    std::snprintf(text, sizeof text, "%.2fpx", screen.y);
    style.set("height", std::string(text));
    std::snprintf(text, sizeof text, "translate(%.2fpx, %.2fpx) scale(%.6f)", inside.x, inside.y, scale);
    style.set("transform", std::string(text));
}

}
