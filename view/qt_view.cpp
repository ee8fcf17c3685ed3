/*
 * Draws a UI tree in a Qt Quick window and keeps the two in step. Attach builds the mirror that
 * makes Qt items under a scaled stage, the input filter that feeds the router, and the callbacks
 * that follow the device's settings. Sync then compares the tree's revision and the stage's layout
 * with what was last drawn, and goes through the tree only when one of them differs. The stage is
 * the single mapping between window pixels and layout units, for drawing and input alike. Show and
 * the device's orientation work from the same size options, so a size fitted to the screen also
 * holds for later turns.
 */
#include "view/qt_view.h"

#include "platform/core/app_files.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "view/qt_view_impl.h"
#include "view/style_table.h"
#include "platform/core/ui_tree.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickImageProvider>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdlib>

// Resources of a static library are registered by hand, outside any namespace.
static void InitViewResources() { Q_INIT_RESOURCE(view); }

namespace orvane {

namespace {


std::filesystem::path DefaultAssetsDir() { return AppFiles::Locate().assets; }

// The bundled pictures the tree names, shown or not yet, in draw order.
std::vector<std::string> BundledPictures(const UiTree& tree)
{
    // A picture used by several elements is listed once for each of them.
    std::vector<std::string> pictures;
    for (auto* element : tree.DrawOrder())
        if (auto* image = element->GetImage(); image && !image->Source().empty())
            pictures.push_back(image->Source());
    return pictures;
}

}

// Example: 540 x 960 wanted in 1350 x 720 gives 1296000 against 388800 in the comparison, so the
// height decides and the result is 405 x 720.
WindowSize FitWindowSize(WindowSize wanted, WindowSize area)
{
    // Sizes of zero or less come back unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (wanted.width <= 0 || wanted.height <= 0 || area.width <= 0 || area.height <= 0)
        return wanted;
    if (wanted.width <= area.width && wanted.height <= area.height)
        return wanted;
    // Whichever side is tighter decides; the other follows the shape, rounded down so it still fits.
    if (static_cast<long>(area.width) * wanted.height < static_cast<long>(area.height) * wanted.width)
        return { area.width, static_cast<int>(static_cast<long>(area.width) * wanted.height / wanted.width) };
    return { static_cast<int>(static_cast<long>(area.height) * wanted.width / wanted.height), area.height };
}

WindowSize RoomForFrame(WindowSize available, WindowSize frame)
{
    // A title bar of GNOME's or KDE's size and their borders.
    constexpr WindowSize USUAL_FRAME { 16, 48 };
    if (frame.width <= 0 && frame.height <= 0)
        frame = USUAL_FRAME;
    // The floor wins over the screen: with less room than the minimum window, the result is larger
    // than what is available.
    return { std::max(available.width - frame.width, MINIMUM_WINDOW_SIZE.width), std::max(available.height - frame.height, MINIMUM_WINDOW_SIZE.height) };
}

// Fills in `options` itself: the view later made from them takes the same library, and so finds
// the pictures already decoding.
void QtView::PrefetchPictures(const UiTree& tree, QtViewOptions& options)
{
    if (options.assetsDir.empty())
        options.assetsDir = DefaultAssetsDir();
    if (!options.images)
        options.images = std::make_shared<ImageLibrary>(options.assetsDir / "images");
    options.images->Prefetch(BundledPictures(tree));
}

Vec2 QtView::Impl::ToLayout(QPointF windowPoint) const
{
    auto local = stage->mapFromScene(windowPoint);
    return { static_cast<float>(local.x()), static_cast<float>(local.y()) };
}

QPointF QtView::Impl::ToWindow(Vec2 layoutPoint) const { return stage->mapToScene(QPointF(layoutPoint.x, layoutPoint.y)); }

// Example: a 1080 x 1920 layout in a 600 x 960 window gets scale 0.5, the smaller of 0.556 and
// 0.5, and stands 30 pixels from the left with empty bars on both sides.
bool QtView::Impl::LayoutStage()
{
    auto screen = tree ? tree->ScreenSize() : LayoutScreenSize(ScreenOrientation::Portrait);
    qreal width = window->width();
    qreal height = window->height();
    qreal scale = std::min(width / screen.x, height / screen.y);
    std::array<qreal, 5> layout { (width - screen.x * scale) / 2, (height - screen.y * scale) / 2, scale, screen.x, screen.y };
    // Exact comparison of floating-point values works here, as the same window and screen sizes
    // give the same results.
    if (stageLayout == layout)
        return false;
    stageLayout = layout;
    stage->setSize(QSizeF(screen.x, screen.y));
    stage->setScale(scale);
    stage->setPosition(QPointF(layout[0], layout[1]));
    return true;
}

void QtView::Impl::ApplyDeviceSettings()
{
    if (!device || !tree)
        return;
    auto orientation = device->Orientation();
    // Other settings raise the same event; without this check each of them would undo a size the
    // user gave the window by hand.
    if (appliedOrientation == static_cast<int>(orientation))
        return;
    appliedOrientation = static_cast<int>(orientation);
    bool landscape = orientation == ScreenOrientation::LandscapeLeft;
    tree->SetScreenSize(LayoutScreenSize(orientation));
    // The desktop's way of turning the phone: the window takes the other shape.
    int longSide = std::max(options.windowWidth, options.windowHeight);
    // Sorting the two sides makes the result independent of which way round the options were
    // given. Show writes its fitted size into these options, so turning after it keeps to the
    // screen.
    int shortSide = std::min(options.windowWidth, options.windowHeight);
    QSize size(landscape ? longSide : shortSide, landscape ? shortSide : longSide);
    if (fullScreen)
        fullScreen->FollowShape(landscape, size);
    else
        window->resize(size);
}

QtView::QtView(QtViewOptions options)
    : _Impl(std::make_unique<Impl>())
{
    // The linker may drop a static library's resource registration, so this runs before anything
    // can read from the resources.
    InitViewResources();
    auto& impl = *_Impl;
    if (options.assetsDir.empty())
        options.assetsDir = DefaultAssetsDir();
    impl.options = options;
    impl.window = std::make_unique<QQuickWindow>();
    impl.window->setTitle(QStringLiteral("Orvane"));
    impl.window->setColor(Qt::black);
    impl.window->resize(options.windowWidth, options.windowHeight);
    impl.window->setMinimumSize(QSize(MINIMUM_WINDOW_SIZE.width, MINIMUM_WINDOW_SIZE.height));
    impl.engine = std::make_unique<QQmlEngine>();
    impl.images = options.images ? options.images : std::make_shared<ImageLibrary>(options.assetsDir / "images");
    impl.parts = std::make_unique<ElementParts>(*impl.engine);
    impl.stage = new QQuickItem(impl.window->contentItem());
    impl.stage->setObjectName(QStringLiteral("Stage"));
    // Scaling from the default centre would shift the stage; from the top left corner its position
    // is exactly the margin LayoutStage computed.
    impl.stage->setTransformOrigin(QQuickItem::TopLeft);
    // Elements that reach past the layout's edge must not paint over the bars around it.
    impl.stage->setClip(true);
}

QtView::~QtView()
{
    *_Impl->alive = false;
    // The window goes before the input object, so its last events must no longer pass through the
    // filter.
    if (_Impl->window && _Impl->input)
        _Impl->window->removeEventFilter(_Impl->input.get());
    // Items go before the engine that made their parts.
    _Impl->mirror.reset();
    _Impl->window.reset();
}

void QtView::Attach(UiTree& tree, Device* device, InputRouter* router)
{
    auto& impl = *_Impl;
    if (impl.tree) {
        DebugLog::Warning("view: already attached; a second tree is not drawn");
        return;
    }
    impl.tree = &tree;
    impl.device = device;
    // The bundled pictures decode on worker threads while the parts are compiled and the items made.
    impl.images->Prefetch(BundledPictures(tree));
    if (!router) {
        impl.ownRouter = std::make_unique<InputRouter>(tree, device);
        router = impl.ownRouter.get();
    }
    impl.router = router;
    impl.mirror = std::make_unique<ElementMirror>(tree, *impl.router, *impl.stage, *impl.parts, impl.images);
    // Brings the items up to date before the mirror answers a lookup, so that the answer does not
    // come from an older tree.
    impl.mirror->BeforeLookup = [this] { Sync(); };
    impl.mirror->AfterAccessibleRequest = [&impl] {
        if (impl.onAccessibleInput)
            impl.onAccessibleInput();
    };
    impl.input = std::make_unique<WindowInput>(*impl.router, [&impl](QPointF point) { return impl.ToLayout(point); });
    impl.window->installEventFilter(impl.input.get());
    // Has to exist before the settings are first applied below, since that step chooses between it
    // and a plain resize.
    if (impl.options.fullScreenVideo)
        impl.fullScreen = std::make_unique<FullScreen>(*impl.window);
    if (device) {
        // The device may outlive the view. The weak pointer expires with the view's inside, and
        // the callback then does nothing.
        std::weak_ptr<bool> alive = impl.alive;
        device->OnSettingsChanged.Subscribe([this, alive] {
            if (alive.lock())
                _Impl->ApplyDeviceSettings();
        });
        impl.ApplyDeviceSettings();
    }
    QObject::connect(impl.window.get(), &QWindow::widthChanged, impl.window.get(), [this] { _OnWindowResized(); });
    QObject::connect(impl.window.get(), &QWindow::heightChanged, impl.window.get(), [this] { _OnWindowResized(); });
    // The signals tell only of changes, so the device is given the starting size here.
    _OnWindowResized();
}

void QtView::_OnWindowResized()
{
    auto& impl = *_Impl;
    if (impl.device) {
        // Qt counts logical pixels and the device gets physical ones: 540 x 960 at a ratio of 2 is
        // reported as 1080 x 1920.
        auto ratio = impl.window->devicePixelRatio();
        impl.device->SetScreen({ static_cast<int>(impl.window->width() * ratio), static_cast<int>(impl.window->height() * ratio) });
    }
}

void QtView::AttachVideo(const Element& element, MediaPlayer& player)
{
    if (!_Impl->mirror) {
        DebugLog::Warning("view: a video surface needs an attached tree first");
        return;
    }
    _Impl->mirror->AttachVideo(element, player);
    // Attaching a player need not change the tree's revision, so forgetting the last one makes the
    // next Sync a full one.
    _Impl->syncedRevision.reset();
}

void QtView::Sync()
{
    auto& impl = *_Impl;
    if (!impl.tree)
        return;
    bool moved = impl.LayoutStage();
    if (!moved && impl.syncedRevision == impl.tree->Revision()) {
        // Video pictures change without the tree changing, so they are checked even when the rest
        // is skipped.
        if (impl.mirror->SyncVideo())
            ++impl.statistics.videoFrames;
        else
            ++impl.statistics.skippedSyncs;
        return;
    }
    // Noted before the mirror runs: if the revision moves during the sync, the next call sees a
    // difference and syncs again.
    impl.syncedRevision = impl.tree->Revision();
    auto started = std::chrono::steady_clock::now();
    impl.mirror->Sync();
    // The stage's size follows the tree's screen, which the sync may just have read anew.
    impl.LayoutStage();
    ++impl.statistics.syncs;
    impl.statistics.lastSyncMicroseconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
    impl.statistics.itemsCreated = impl.mirror->ItemsCreated();
    impl.statistics.elementsMirrored = impl.mirror->ElementsMirrored();
    impl.statistics.elementsSynced = impl.mirror->ElementsSynced();
}

void QtView::RenderNow()
{
    // Window geometry changes arrive as events.
    QCoreApplication::processEvents();
    Sync();
    // Called outside any event loop (the script driver draws this way), processEvents never
    // deletes the items the mirror gave back with deleteLater, nor the pictures they hold: they go
    // here, where no screen reader's request can be running in them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _Impl->window->update();
}

bool QtView::Screenshot(const std::filesystem::path& file)
{
    RenderNow();
    QImage image = _Impl->window->grabWindow();
    if (image.isNull()) {
        DebugLog::Warning("view: the window could not be drawn for " + file.string());
        return false;
    }
    // The format is named, so the file is a PNG whatever its extension.
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        DebugLog::Warning("view: cannot write the screenshot " + file.string());
        return false;
    }
    return true;
}

void QtView::Show()
{
    auto& impl = *_Impl;
    if (auto* screen = impl.window->screen()) {
        auto available = screen->availableGeometry().size();
        // Before the window is first shown these margins are usually zero, and RoomForFrame then
        // assumes a usual frame.
        auto margins = impl.window->frameMargins();
        // The whole window, its frame too, fits: on a 1366 x 768 screen the bottom of the window fell off.
        auto area = RoomForFrame({ available.width(), available.height() },
            { margins.left() + margins.right(), margins.top() + margins.bottom() });
        if (auto& kept = impl.options.placement) {
            impl.options.windowWidth = std::max(kept->width, MINIMUM_WINDOW_SIZE.width);
            impl.options.windowHeight = std::max(kept->height, MINIMUM_WINDOW_SIZE.height);
        }
        // The window takes both shapes as the device turns: the portrait one must fit, and so must
        // the landscape one.
        int longSide = std::max(impl.options.windowWidth, impl.options.windowHeight);
        int shortSide = std::min(impl.options.windowWidth, impl.options.windowHeight);
        auto portrait = FitWindowSize({ shortSide, longSide }, area);
        auto landscape = FitWindowSize({ longSide, shortSide }, area);
        // A narrow area can make the landscape shape the tighter one. In 800 x 1200, portrait 540
        // x 960 fits, but landscape shrinks to 800 x 450, so portrait becomes 450 x 800.
        if (landscape.width < portrait.height)
            portrait = { landscape.height, landscape.width };
        impl.options.windowWidth = portrait.width;
        impl.options.windowHeight = portrait.height;
        // Attach may already have turned the window, so its present shape tells which of the two
        // sizes to use.
        bool landscapeNow = impl.window->width() > impl.window->height();
        impl.window->resize(landscapeNow ? portrait.height : portrait.width, landscapeNow ? portrait.width : portrait.height);
        if (portrait.height != longSide)
            DebugLog::Info("view: the window is made " + std::to_string(portrait.width) + " x " + std::to_string(portrait.height)
                + " to fit the screen's " + std::to_string(area.width) + " x " + std::to_string(area.height));
        // Its last place only while that is still on a screen (a monitor unplugged since).
        if (auto& kept = impl.options.placement) {
            // At least 160 pixels of the window's height must overlap the combined area of the
            // screens, else the window manager chooses the place.
            QRect last(kept->x, kept->y, impl.window->width(), impl.window->height());
            if (screen->virtualGeometry().intersected(last).height() >= MINIMUM_WINDOW_SIZE.height / 2)
                impl.window->setPosition(kept->x, kept->y);
        }
    }
    if (impl.options.placement && impl.options.placement->maximised)
        impl.window->showMaximized();
    else
        impl.window->show();
}

void QtView::WarmUp()
{
    _Impl->parts->CompileAll();
    // The first font match asks fontconfig and opens the face; a label's first layout waits for it.
    const auto& look = StyleTable::Look("");
    QFont font(look.fontFamily);
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(look.fontPixelSize)));
    // The width is thrown away; measuring is what makes Qt load the font.
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("Orvane"));
}

void QtView::SetOnAccessibleInput(std::function<void()> onInput)
{
    // The mirror's callback reads this field at each request, so it can be set, replaced or
    // emptied before or after Attach.
    _Impl->onAccessibleInput = std::move(onInput);
}

const QtViewStatistics& QtView::Statistics() const { return _Impl->statistics; }

// The view keeps ownership, and the pointer ends with it.
void* QtView::Window() const { return _Impl->window.get(); }

}
