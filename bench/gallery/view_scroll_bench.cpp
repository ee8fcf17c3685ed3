// The view's own work per frame while the gallery's grid scrolls, against the grid's size.
//
// A tree shaped like the app's gallery (a scroll view over a three-column grid of cells, each a
// picture under a tap target) mirrored by the Qt view on Qt's offscreen platform with the software
// renderer the app uses under Xvfb. The grid is flung from top to bottom at 200 layout units a
// frame; for each frame, the main thread's processor time of the view's sync (the mirror brought
// up to the tree) and of the window's drawing (the scene graph brought up to the items and
// painted). Medians and 95th percentiles over the fling, and the Qt items alive at the end.
//
// Usage: view_scroll_bench [SIZES...]   (default 27 300 1000 3000)

#include "bench/gallery/gallery_bench_support.h"
#include "platform/core/layout.h"
#include "platform/core/scroll_view.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "view/qt_view.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvane {
namespace {

using bench::Median;
using bench::ThreadCpuMs;

constexpr float FLING_PER_FRAME = 200.0f;

double Percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

int CountItems(const QQuickItem& item)
{
    int count = 1;
    for (auto* child : item.childItems())
        count += CountItems(*child);
    return count;
}

struct Figures {
    double syncMedian = 0, syncP95 = 0, drawMedian = 0, drawP95 = 0;
    int frames = 0;
    int items = 0;
};

Figures Fling(int images)
{
    UiTree tree;
    auto& screen = tree.Create("Gallery");
    auto& scrollElement = tree.Create("Gallery/_Scroller", &screen);
    scrollElement.SetStyle("scroll");
    scrollElement.Rect().SetFrame({ 0, 200, 1080, 1520 });
    auto& scroller = scrollElement.AddScroll();
    auto& content = tree.Create("Gallery/_Scroller/_GalleryItemContainer", &scrollElement);
    content.SetStyle("grid");
    content.Rect().SetFrame({ 30, 0, 1020, 0 });
    scroller.SetContent(&content);
    auto& grid = content.AddGrid();
    grid.SetColumns(3);
    grid.SetCellSize({ 330, 330 });
    grid.SetSpacing({ 15, 15 });
    for (int i = 0; i < images; ++i) {
        const std::string path = "Gallery/Cell" + std::to_string(i);
        auto& cell = tree.Create(path, &content);
        cell.SetStyle("grid-cell");
        auto& image = tree.Create(path + "/_ImageContainer", &cell);
        image.SetStyle("picture");
        image.AddImage().SetSource("earth.png");
        image.GetImage()->SetPreserveAspect(true);
        auto& button = tree.Create(path + "/_Button", &cell);
        button.SetStyle("cell-button");
        button.AddButton().SetAccessibleName("Open image");
    }
    grid.Arrange();

    QtViewOptions options;
    options.assetsDir = ORVANE_ASSETS_DIR;
    QtView view(options);
    view.Attach(tree, nullptr);
    auto& window = *static_cast<QQuickWindow*>(view.Window());
    view.Show();
    view.RenderNow();
    window.grabWindow();

    std::vector<double> sync, draw;
    Figures out;
    int atBottom = 0;
    while (atBottom < 3) {
        if (scroller.VerticalNormalizedPosition() <= 0.0f)
            ++atBottom;
        scroller.DragBy(-FLING_PER_FRAME);
        QCoreApplication::processEvents();
        double start = ThreadCpuMs();
        view.Sync();
        double synced = ThreadCpuMs();
        window.grabWindow();
        double drawn = ThreadCpuMs();
        sync.push_back(synced - start);
        draw.push_back(drawn - synced);
    }
    out.syncMedian = Median(sync);
    out.syncP95 = Percentile95(sync);
    out.drawMedian = Median(draw);
    out.drawP95 = Percentile95(draw);
    out.frames = int(sync.size());
    out.items = CountItems(*window.contentItem());
    return out;
}

}
}

int main(int argc, char** argv)
{
    using namespace orvane;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = { 27, 300, 1000, 3000 };
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::printf("view scroll: the grid flung at %.0f layout units a frame, main-thread CPU per frame\n", double(FLING_PER_FRAME));
    std::printf("| Images | Frames | Sync median | Sync p95 | Draw median | Draw p95 | Sync + draw median | Qt items at the end |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int images : sizes) {
        auto f = Fling(images);
        std::printf("| %d | %d | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %d |\n", images, f.frames, f.syncMedian, f.syncP95, f.drawMedian,
            f.drawP95, f.syncMedian + f.drawMedian, f.items);
        std::fflush(stdout);
    }
    return 0;
}
