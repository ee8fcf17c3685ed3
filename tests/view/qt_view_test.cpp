/*
 * Builds a small element tree, attaches a view to it, and checks both directions between them.
 * Downward, a change to an element is carried by a sync to the Qt Quick items, and a grab of the
 * window shows it in real pixels. Upward, mouse, key and accessibility events sent to the window
 * must come back as clicks, drags, focus and link taps in the core. The tests speak in layout
 * units, 1080 x 1920 in portrait, which the view maps to a window normally half that size. Two
 * tests check the window size arithmetic without any window.
 */
#include "view/qt_view.h"

#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/media_player.h"
#include "view/qt_view_impl.h"
#include "platform/core/texture.h"
#include "platform/core/ui_tree.h"
#include "tests/view/qt_test_application.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {
namespace {

// The colours of the background and of a button's box, which the pixel checks compare against;
// links are drawn in the second one too.
const QColor NAVY_DEEP(0x05, 0x0A, 0x1A);
const QColor ACCENT(0x4A, 0x90, 0xE2);

// Compares channel by channel and ignores alpha; a difference equal to the tolerance still passes.
// The slack allows for rounding where colours are blended or scaled.
bool Near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor Blend(QColor over, QColor under, double alpha)
{
    auto mix = [alpha](int a, int b) { return static_cast<int>(std::lround(a * alpha + b * (1 - alpha))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

std::shared_ptr<const Texture> SolidTexture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), { r, g, b, 255 });
    return Texture::FromRgba(width, height, std::move(pixels));
}

// Holds one picture, as a player does between two frames; the view only reads CurrentFrame.
class StillPlayer : public MediaPlayer {
public:
    // Makes a whole new frame for each picture instead of painting into the old one, so a frame
    // already handed out does not change, and the raised serial tells the new one apart from it.
    void Show(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        auto frame = std::make_shared<VideoFrame>(16, 9, ++_Serial);
        for (int y = 0; y < frame->Height(); ++y)
            for (int x = 0; x < frame->Width(); ++x) {
                // Rows are found by the frame's stride, not by 16 * 4 bytes, so padding at the end
                // of a row would do no harm. A pixel's bytes go blue, green, red, alpha.
                auto* pixel = frame->MutablePixels() + y * frame->Stride() + x * 4;
                pixel[0] = b, pixel[1] = g, pixel[2] = r, pixel[3] = 255;
            }
        _Frame = frame;
    }
    // A 0 x 0 frame, not a null pointer, stands for no picture. It takes a new serial as well, so
    // it can be told from the picture before it.
    void Clear() { _Frame = std::make_shared<VideoFrame>(0, 0, ++_Serial); }

    void SetPath(std::string path) override { _Path = std::move(path); }
    const std::string& Path() const override { return _Path; }
    void Prepare() override { }
    void Play() override { }
    void Pause() override { }
    void Stop() override { Clear(); }
    bool IsPlaying() const override { return false; }
    bool HasPlaybackEngine() const override { return false; }
    std::int64_t Length() const override { return 0; }
    std::int64_t Time() const override { return 0; }
    void SetTime(std::int64_t) override { }
    std::shared_ptr<const VideoFrame> CurrentFrame() const override { return _Frame; }

private:
    std::string _Path;
    std::uint64_t _Serial = 0;
    // Never null, so CurrentFrame can be read before the first Show.
    std::shared_ptr<const VideoFrame> _Frame = std::make_shared<VideoFrame>();
};

// A small hand-made scene: the night background, a button, a slider, a rich label with a link,
// a half-faded panel, a hidden panel and a texture.
class QtViewTest : public ::testing::Test {
protected:
    QtViewTest()
        : device(loop)
    {
        // The application must exist before the view, which is made at the end of this constructor
        // and not as a plain member.
        test::QtApplication();
        background = &tree.Create("Scene/Background");
        background->SetStyle("background");

        play = &tree.Create("Home/Play");
        play->SetStyle("button");
        // In layout units the box covers x 100 to 500 and y 200 to 360, so its middle, (300, 280),
        // is window pixel (150, 140). The tests below aim at these numbers: moving the box means
        // moving them.
        play->Rect().SetFrame({ 100, 200, 400, 160 });
        play->AddButton().SetAccessibleName("Play the concert");
        play->AddText().SetText("Play");

        volume = &tree.Create("Home/Volume");
        volume->Rect().SetFrame({ 100, 1500, 880, 100 });
        volume->AddSlider();

        credits = &tree.Create("About/Credits");
        credits->SetStyle("body");
        credits->Rect().SetFrame({ 100, 600, 880, 200 });
        credits->AddText().SetRichText(true);
        // The link's id differs from its words: FindLinkAt answers with the id, while a screen
        // reader is given the words.
        credits->GetText()->SetText("Read <b>all</b> of <link=\"credits-page\">the credits here</link>");

        half = &tree.Create("Half");
        half->Rect().SetFrame({ 600, 200, 400, 160 });
        // The alpha sits on the parent; the button below it has none of its own and must fade with
        // it.
        half->AddPanel().SetAlpha(0.5f);
        auto& halfButton = tree.Create("Half/Button", half);
        halfButton.SetStyle("button");
        halfButton.AddButton();

        hidden = &tree.Create("Hidden");
        hidden->Rect().SetFrame({ 100, 900, 400, 160 });
        // Alpha 0 leaves the element active, unlike SetActive(false): it stays in the tree, but is
        // not drawn and the Tab key does not stop at its button.
        hidden->AddPanel().SetAlpha(0);
        auto& hiddenButton = tree.Create("Hidden/Button", hidden);
        hiddenButton.SetStyle("button");
        hiddenButton.AddButton();

        picture = &tree.Create("Picture");
        picture->Rect().SetFrame({ 600, 900, 300, 300 });
        picture->AddImage().SetTexture(SolidTexture(4, 4, 230, 20, 40));

        view = std::make_unique<QtView>();
        view->Attach(tree, &device);
    }

    // Brings the items up to date and renders, then reads the window back. The picture is in
    // window pixels, so layout points have to go through Pixel or At.
    QImage Grab()
    {
        view->RenderNow();
        return static_cast<QQuickWindow*>(view->Window())->grabWindow();
    }
    QPoint Pixel(Vec2 layoutPoint) { return view->Internals().ToWindow(layoutPoint).toPoint(); }
    QColor At(const QImage& image, Vec2 layoutPoint) { return image.pixelColor(Pixel(layoutPoint)); }
    void Mouse(QEvent::Type type, Vec2 layoutPoint)
    {
        QPointF point = view->Internals().ToWindow(layoutPoint);
        // Qt lists in buttons what is still held after the event, so a released button is no
        // longer in it.
        auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent delivers at once: the handlers have run when Mouse returns, without an event
        // loop.
        QCoreApplication::sendEvent(static_cast<QQuickWindow*>(view->Window()), &event);
    }

    // Members are destroyed from the last one up: the view goes before the tree and the device it
    // is attached to, and the device before its loop. Keep this order.
    FrameLoop loop;
    Device device;
    UiTree tree;
    Element* background;
    Element* play;
    Element* volume;
    Element* credits;
    Element* half;
    Element* hidden;
    Element* picture;
    std::unique_ptr<QtView> view;
};

TEST_F(QtViewTest, DrawsTheFacadesWithTheirLooks)
{
    auto image = Grab();
    // Set the variable to a file name to keep the picture. It is saved before the checks, so a
    // failing run leaves it too.
    if (auto* keep = std::getenv("ORVANE_QT_TEST_SHOT"))
        image.save(keep);
    ASSERT_EQ(image.size(), QSize(540, 960));
    EXPECT_TRUE(Near(At(image, { 50, 1800 }), NAVY_DEEP)) << "the background fills the screen";
    // Ten units below the top edge of the box and not in its middle, where the caption could spoil
    // the colour.
    EXPECT_TRUE(Near(At(image, { 300, 210 }), ACCENT)) << "the button's box is lit";
    EXPECT_TRUE(Near(At(image, { 800, 280 }), Blend(ACCENT, NAVY_DEEP, 0.5))) << "a panel at half alpha fades its children";
    EXPECT_TRUE(Near(At(image, { 300, 980 }), NAVY_DEEP)) << "a panel at alpha 0 draws nothing";
    EXPECT_TRUE(Near(At(image, { 750, 1050 }), QColor(230, 20, 40))) << "a texture draws its pixels";
}

TEST_F(QtViewTest, ScreenshotWritesThePicture)
{
    QTemporaryDir dir;
    auto file = std::filesystem::path(dir.path().toStdString()) / "shot.png";
    // No Grab goes before the call, so Screenshot has to draw by itself. The file is then read
    // back, to check what was written and not just that it exists.
    ASSERT_TRUE(view->Screenshot(file));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(Near(image.pixelColor(Pixel({ 300, 210 })), ACCENT));
    EXPECT_FALSE(view->Screenshot(std::filesystem::path(dir.path().toStdString()) / "missing-folder" / "shot.png"));
}

TEST_F(QtViewTest, FollowsChangesAndHidesInactiveElements)
{
    // Draws the scene as it was built, so that the rest tests changes to a scene already on the
    // screen and not its first drawing.
    Grab();
    hidden->GetPanel()->SetAlpha(1);
    play->SetActive(false);
    picture->GetImage()->SetTexture(SolidTexture(2, 2, 20, 200, 30));
    auto image = Grab();
    EXPECT_TRUE(Near(At(image, { 300, 980 }), ACCENT)) << "the panel faded in";
    EXPECT_TRUE(Near(At(image, { 300, 210 }), NAVY_DEEP)) << "an inactive element is not drawn";
    EXPECT_TRUE(Near(At(image, { 750, 1050 }), QColor(20, 200, 30))) << "a new texture replaces the old one";
}

// Pictures reach the view as textures, not addresses: drawn with their tint, fitted or stretched,
// and let go of when the element lets go of them.
TEST_F(QtViewTest, PicturesAreTintedFittedAndLetGo)
{
    auto wide = SolidTexture(4, 2, 200, 100, 50);
    std::weak_ptr<const Texture> watched = wide;
    picture->GetImage()->SetTexture(wide);
    picture->GetImage()->SetTint({ 0.5f, 1, 1, 1 });
    auto image = Grab();
    EXPECT_TRUE(Near(At(image, { 750, 1050 }), QColor(100, 100, 50))) << "the tint multiplies the colours";
    EXPECT_TRUE(Near(At(image, { 750, 920 }), QColor(100, 100, 50))) << "stretched over the whole element";

    // A 4 x 2 picture fitted into 300 x 300 becomes 300 x 150, centred from y 975 to 1125: y 1050
    // is inside it, y 920 above it.
    picture->GetImage()->SetPreserveAspect(true);
    image = Grab();
    EXPECT_TRUE(Near(At(image, { 750, 1050 }), QColor(100, 100, 50))) << "fitted, the middle is drawn";
    EXPECT_TRUE(Near(At(image, { 750, 920 }), NAVY_DEEP)) << "fitted, a wide picture leaves the top empty";

    // Drops the test's own reference; from here the weak pointer tells whether anyone else holds
    // the texture.
    wide.reset();
    EXPECT_FALSE(watched.expired()) << "the view keeps what it draws";
    picture->GetImage()->SetTexture(nullptr);
    // Expiry is checked only after this drawing, when the view has taken up the missing texture
    // and let go of the old one.
    image = Grab();
    EXPECT_TRUE(Near(At(image, { 750, 1050 }), NAVY_DEEP)) << "no texture, nothing drawn";
    EXPECT_TRUE(watched.expired()) << "and nothing kept";
}

TEST_F(QtViewTest, SyncsOnlyWhenTheTreeChanged)
{
    // Takes up what building the scene changed. The counters are then compared with their values
    // after this call, not with fixed numbers.
    view->Sync();
    auto syncs = view->Statistics().syncs;
    auto skipped = view->Statistics().skippedSyncs;
    view->Sync();
    view->Sync();
    EXPECT_EQ(view->Statistics().syncs, syncs);
    EXPECT_EQ(view->Statistics().skippedSyncs, skipped + 2);
    half->GetPanel()->SetAlpha(0.25f);
    view->Sync();
    EXPECT_EQ(view->Statistics().syncs, syncs + 1);
}

TEST_F(QtViewTest, ItemsOfHiddenSubtreesAreMadeWhenFirstShown)
{
    auto& later = tree.Create("Later");
    later.SetActive(false);
    auto& child = tree.Create("Later/Child", &later);
    child.SetStyle("button");
    // The child itself is active; its inactive parent is enough to put off its item. Code that
    // asks the mirror for an item must therefore be ready for null.
    view->Sync();
    EXPECT_EQ(view->Internals().mirror->ItemFor(child), nullptr);
    later.SetActive(true);
    view->Sync();
    ASSERT_NE(view->Internals().mirror->ItemFor(child), nullptr);
    EXPECT_EQ(view->Internals().mirror->ItemFor(child)->objectName(), QStringLiteral("Later/Child"));
}

TEST_F(QtViewTest, LinkLocatorFindsTheLinkWhereItsTextIsDrawn)
{
    auto image = Grab();
    auto rect = credits->Rect().WorldRect();
    auto topLeft = Pixel({ rect.x, rect.y });
    auto bottomRight = Pixel({ rect.x + rect.width, rect.y + rect.height });
    std::optional<QPoint> linkPixel;
    std::optional<QPoint> plainPixel;
    // Scans the label's rectangle, 440 x 100 window pixels, row by row and keeps the first hit of
    // each colour. The link's red of 74 cannot pass for plain text, which needs more than 180 in
    // each channel.
    for (int y = topLeft.y(); y < bottomRight.y(); ++y) {
        for (int x = topLeft.x(); x < bottomRight.x(); ++x) {
            auto color = image.pixelColor(x, y);
            if (!linkPixel && Near(color, ACCENT, 10))
                linkPixel = QPoint(x, y);
            if (!plainPixel && color.red() > 180 && color.green() > 180 && color.blue() > 180)
                plainPixel = QPoint(x, y);
        }
    }
    ASSERT_TRUE(linkPixel) << "the link is drawn in its colour";
    ASSERT_TRUE(plainPixel) << "the plain text is drawn in the body colour";
    ASSERT_LT(plainPixel->x(), linkPixel->x());

    auto& impl = view->Internals();
    auto& label = *credits->GetText();
    // Adding 0.5 aims at the middle of the pixel: pixel 150 becomes 150.5 in the window and 301 in
    // the layout. Starting from a drawn pixel ties the locator to where the letters really are.
    EXPECT_EQ(label.FindLinkAt(impl.ToLayout(QPointF(*linkPixel) + QPointF(0.5, 0.5))), "credits-page");
    EXPECT_EQ(label.FindLinkAt(impl.ToLayout(QPointF(*plainPixel) + QPointF(0.5, 0.5))), std::nullopt);
    EXPECT_EQ(label.FindLinkAt({ rect.x + rect.width - 4, rect.y + rect.height - 4 }), std::nullopt) << "below the text";
    EXPECT_EQ(label.FindLinkAt({ 10, 10 }), std::nullopt) << "outside the label";

    credits->GetText()->SetText("No links now");
    EXPECT_EQ(label.FindLinkAt(impl.ToLayout(QPointF(*linkPixel))), std::nullopt) << "the locator reads the current text";
}

TEST_F(QtViewTest, LinkLocatorOutlivesTheView)
{
    Grab();
    // The label belongs to the tree and lives on. Its locator must answer that there is no link
    // instead of reaching into a view that has gone.
    view.reset();
    EXPECT_EQ(credits->GetText()->FindLinkAt({ 200, 650 }), std::nullopt);
}

TEST_F(QtViewTest, ClickAtAButtonsPixelReachesItsHandler)
{
    int clicks = 0;
    play->GetButton()->OnClick.Subscribe([&] { ++clicks; });
    Grab();
    Mouse(QEvent::MouseButtonPress, { 300, 280 });
    EXPECT_EQ(device.TouchCount(), 1);
    Mouse(QEvent::MouseButtonRelease, { 300, 280 });
    EXPECT_EQ(clicks, 1);
    // Ends the frame in which the release came. Keeping the touch until then lets code that looks
    // at TouchCount once a frame see a tap that began and ended between two frames.
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(device.TouchCount(), 0) << "the click counted as a touch until the frame it ended in was over";
    // This point lies in the frame of the element whose panel is at alpha 0.
    Mouse(QEvent::MouseButtonPress, { 300, 1000 });
    Mouse(QEvent::MouseButtonRelease, { 300, 1000 });
    EXPECT_EQ(clicks, 1) << "a tap elsewhere clicks nothing";
}

TEST_F(QtViewTest, SliderDragRaisesStartValuesAndEnd)
{
    std::vector<std::string> events;
    auto& slider = *volume->GetSlider();
    slider.OnDragStart.Subscribe([&] { events.push_back("start"); });
    // Values are noted in whole hundredths, since a float worked out from a mouse position need
    // not be exact.
    slider.OnValueChanged.Subscribe([&](float value) { events.push_back("value " + std::to_string(std::lround(value * 100))); });
    slider.OnDragEnd.Subscribe([&] { events.push_back("end"); });
    Grab();
    auto rect = volume->Rect().WorldRect();
    float radius = SliderGeometry::HandleRadius(rect);
    // The middle of the handle stays one radius away from each end, so it travels less than the
    // whole width. A radius of 40 would leave 880 - 80 = 800 units, and a quarter of the way would
    // be x = 100 + 40 + 200 = 340.
    float travel = rect.width - 2 * radius;
    float y = rect.y + rect.height / 2;
    Mouse(QEvent::MouseButtonPress, { rect.x + radius + travel * 0.25f, y });
    Mouse(QEvent::MouseMove, { rect.x + radius + travel * 0.75f, y });
    Mouse(QEvent::MouseButtonRelease, { rect.x + radius + travel * 0.75f, y });
    // The press alone already moves the value to where it lands; the release, at the place of the
    // last move, adds no value of its own.
    EXPECT_EQ(events, (std::vector<std::string> { "start", "value 25", "value 75", "end" }));

    auto image = Grab();
    auto handle = Pixel({ rect.x + radius + travel * 0.75f, y });
    EXPECT_GT(image.pixelColor(handle).lightness(), 240) << "the handle is drawn at the value";
}

// A held button, one under the mouse and one with the keyboard's focus each look different from
// the button at rest; letting go brings the rest look back.
TEST_F(QtViewTest, AHeldHoveredOrFocusedButtonLooksDifferentFromItsRest)
{
    auto* window = static_cast<QQuickWindow*>(view->Window());
    const Vec2 box { 140, 215 }; // inside the box, away from the caption
    const Vec2 ring { 100 - 10, 280 }; // just outside the box's left edge
    auto rest = Grab();
    // The button stays held while the window is drawn again, so the release comes only after the
    // comparison.
    Mouse(QEvent::MouseButtonPress, { 300, 280 });
    auto held = Grab();
    EXPECT_LT(At(held, box).lightness(), At(rest, box).lightness() - 20) << "a held button is darker";
    EXPECT_EQ(play->GetButton()->Pointer(), PointerState::Pressed);
    Mouse(QEvent::MouseButtonRelease, { 300, 280 });
    EXPECT_TRUE(Near(At(Grab(), box), At(rest, box), 2)) << "the rest look comes back on release";

    QPointF over = view->Internals().ToWindow({ 300, 280 });
    // No button is held during this move, which makes it a hover and not a drag.
    QMouseEvent hover(QEvent::MouseMove, over, over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &hover);
    EXPECT_GT(At(Grab(), box).lightness(), At(rest, box).lightness() + 10) << "a button under the mouse is lighter";
    // Takes the mouse out of the window again, so that its highlight does not mix with the focus
    // checks below.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);

    // The spot must be bare at rest, or the bright pixel found there after Tab would prove
    // nothing.
    EXPECT_TRUE(Near(At(rest, ring), NAVY_DEEP));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
    ASSERT_TRUE(play->GetButton()->Focused()) << "the first button in reading order takes the focus";
    EXPECT_GT(At(Grab(), ring).lightness(), 200) << "the focus ring is drawn around the button";

    // Shift+Tab arrives as Backtab or as Tab with Shift held; either goes back, here round to the
    // last: the volume slider, which the keyboard moves too.
    auto* other = tree.Find("Half/Button")->GetButton();
    QKeyEvent shiftTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &shiftTab);
    EXPECT_TRUE(volume->GetSlider()->Focused());
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    // Back from the slider comes Half/Button. The button in the hidden panel lies between the two
    // on the screen but is passed over.
    QCoreApplication::sendEvent(window, &backtab);
    EXPECT_TRUE(other->Focused());
    QCoreApplication::sendEvent(window, &backtab);
    EXPECT_TRUE(play->GetButton()->Focused());
    int clicks = 0;
    play->GetButton()->OnClick.Subscribe([&] { ++clicks; });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_EQ(clicks, 1) << "Enter taps the focused button";
}

// What a screen reader finds when it walks the window's accessible tree.
struct AccessibleNode {
    // Not owned: Qt keeps its accessible interfaces itself and drops them with their objects.
    // Role, name and rectangle are copies from the time of the walk, while calls through this
    // pointer see the present state.
    QAccessibleInterface* iface;
    QAccessible::Role role;
    QString name;
    QRect rect;
};

// Lists everything below the node, each child directly before its own descendants, but not the
// node itself. A null node gives an empty list, and a null child is skipped with all that would be
// below it.
std::vector<AccessibleNode> WalkAccessibleTree(QAccessibleInterface* node)
{
    std::vector<AccessibleNode> found;
    for (int i = 0; node && i < node->childCount(); ++i) {
        auto* child = node->child(i);
        if (!child)
            continue;
        found.push_back({ child, child->role(), child->text(QAccessible::Name), child->rect() });
        auto below = WalkAccessibleTree(child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

TEST_F(QtViewTest, AScreenReaderFindsEveryControlAndTextWithItsNameRoleAndDrawnRectangle)
{
    auto& heading = tree.Create("About/Heading");
    heading.SetStyle("heading");
    heading.Rect().SetFrame({ 100, 20, 880, 120 });
    heading.AddText().SetText("Credits");
    // This caption is an element of its own under the button, beside the text the button's element
    // carries itself. Neither may be read out apart from the button.
    auto& caption = tree.Create("Home/Play/Caption", play);
    caption.Rect().SetFrame({ 0, 0, 400, 160 });
    caption.AddText().SetText("Play");
    volume->GetSlider()->SetAccessibleName("Volume");
    volume->GetSlider()->SetValueWithoutNotify(0.25f);
    int clicks = 0;
    play->GetButton()->OnClick.Subscribe([&] { ++clicks; });
    Grab();

    auto* window = static_cast<QQuickWindow*>(view->Window());
    auto nodes = WalkAccessibleTree(QAccessible::queryAccessibleInterface(window));
    // Role and name together must match exactly one node. The result points into nodes, which must
    // not change afterwards; without a match the check fails and null comes back.
    auto find = [&](QAccessible::Role role, const QString& name) -> const AccessibleNode* {
        const AccessibleNode* match = nullptr;
        for (const auto& node : nodes)
            if (node.role == role && node.name == name) {
                EXPECT_EQ(match, nullptr) << name.toStdString() << " is listed twice";
                match = &node;
            }
        EXPECT_NE(match, nullptr) << "no " << name.toStdString() << " among " << nodes.size() << " nodes";
        return match;
    };
    // The rectangle the element is drawn in, in the screen's pixels.
    auto drawn = [&](const Element& element) {
        // Both corners are mapped, not a corner and a size, so that the window's scale applies to
        // the size too: the play button's 400 x 160 becomes 200 x 80 pixels.
        auto rect = element.Rect().WorldRect();
        auto topLeft = window->mapToGlobal(view->Internals().ToWindow({ rect.x, rect.y }));
        auto bottomRight = window->mapToGlobal(view->Internals().ToWindow({ rect.x + rect.width, rect.y + rect.height }));
        return QRectF(topLeft, bottomRight);
    };
    // One pixel of slack, as accessible rectangles hold whole numbers only.
    auto near = [](QRectF expected, QRect actual) {
        return std::abs(expected.x() - actual.x()) <= 1 && std::abs(expected.y() - actual.y()) <= 1
            && std::abs(expected.width() - actual.width()) <= 1 && std::abs(expected.height() - actual.height()) <= 1;
    };

    auto* title = find(QAccessible::Heading, "Credits");
    auto* body = find(QAccessible::StaticText, "Read all of the credits here");
    auto* button = find(QAccessible::Button, "Play the concert");
    auto* slider = find(QAccessible::Slider, "Volume");
    auto* link = find(QAccessible::Link, "the credits here");
    // Stops the test if one is missing, since all five are dereferenced below.
    ASSERT_TRUE(title && body && button && slider && link);
    EXPECT_TRUE(std::none_of(nodes.begin(), nodes.end(), [](const AccessibleNode& node) { return node.name == "Play"; }))
        << "a button's caption is said as the button's name, not again as a text";

    EXPECT_TRUE(near(drawn(heading), title->rect)) << "the heading at its drawn size, not the layout's";
    EXPECT_TRUE(near(drawn(*play), button->rect));
    EXPECT_TRUE(near(drawn(*volume), slider->rect));
    EXPECT_TRUE(near(drawn(*credits), body->rect));
    EXPECT_TRUE(body->rect.contains(link->rect)) << "the link lies inside its label";
    EXPECT_LT(link->rect.width(), body->rect.width() / 2) << "the link covers its own words only";

    // Each action once, and each reaches the core.
    auto actions = button->iface->actionInterface()->actionNames();
    EXPECT_EQ(actions.count(QAccessibleActionInterface::pressAction()), 1) << actions.join(", ").toStdString();
    button->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    std::optional<std::string> tappedLink;
    tree.SetTapTarget(*credits, true);
    // The press arrives as a tap with a point, and the handler looks the link up from that point.
    // The id comes out right only if the point lies on the link's words.
    tree.OnTapped.Subscribe([&](Element& element, Vec2 point) {
        if (&element == credits)
            tappedLink = credits->GetText()->FindLinkAt(point);
    });
    EXPECT_EQ(link->iface->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    link->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tappedLink, "credits-page") << "a reader's press of the link taps the label on the link";

    // A bar drawn over the link (content scrolled under it) does not take the reader's press.
    auto& bar = tree.Create("Bar");
    // Covers the whole label with a button, so a press passed on as a mouse click at that place in
    // the window would land on the bar.
    bar.Rect().SetFrame(credits->Rect().WorldRect());
    int barClicks = 0;
    bar.AddButton().OnClick.Subscribe([&] { ++barClicks; });
    Grab();
    // Forgets the first press, whose result would otherwise pass for the second one's.
    tappedLink.reset();
    link->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tappedLink, "credits-page");
    EXPECT_EQ(barClicks, 0);

    ASSERT_NE(slider->iface->valueInterface(), nullptr);
    EXPECT_NEAR(slider->iface->valueInterface()->currentValue().toDouble(), 0.25, 1e-6);
    std::vector<float> values;
    volume->GetSlider()->OnValueChanged.Subscribe([&](float value) { values.push_back(value); });
    // 0.75 has an exact float value, so the values can be compared with plain equality.
    slider->iface->valueInterface()->setCurrentValue(0.75);
    EXPECT_EQ(values, std::vector<float> { 0.75f }) << "a reader sets the value as a drag does";
    // This drawing brings the core's new value back to the item. Were that taken for another
    // request, the two sides would keep answering each other.
    Grab();
    EXPECT_EQ(values.size(), 1u) << "the value coming back from the core is no new request";
}

TEST_F(QtViewTest, ScreenReaderRectanglesFollowTheWindowsScale)
{
    auto* window = static_cast<QQuickWindow*>(view->Window());
    // A quarter of the 1080 x 1920 layout in each direction, where the usual window is half.
    window->resize(270, 480);
    Grab();
    auto nodes = WalkAccessibleTree(QAccessible::queryAccessibleInterface(window));
    auto button = std::find_if(nodes.begin(), nodes.end(), [](const AccessibleNode& node) { return node.name == "Play the concert"; });
    ASSERT_NE(button, nodes.end());
    EXPECT_EQ(button->rect.size(), QSize(100, 40)) << "400 x 160 layout units at a quarter";
}

TEST_F(QtViewTest, LandscapeReshapesTheWindowAndTheLayout)
{
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    // The layout has turned before anything is drawn; the window's picture and the device's pixels
    // are looked at after the Grab.
    EXPECT_EQ(tree.ScreenSize(), (Vec2 { 1920, 1080 }));
    auto image = Grab();
    EXPECT_EQ(image.size(), QSize(960, 540));
    EXPECT_EQ(device.Screen(), (ScreenPixels { 960, 540 }));
    // This point lies outside the portrait layout, which is 1080 wide, so a background left at its
    // old size would miss it.
    EXPECT_TRUE(Near(At(image, { 1900, 1060 }), NAVY_DEEP)) << "the background stretches to the landscape screen";
    device.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Grab().size(), QSize(540, 960));
}

TEST(FitWindowSize, KeepsTheShapeAndFitsTheAvailableArea)
{
    struct Case {
        WindowSize wanted;
        WindowSize area;
        WindowSize fitted;
    };
    const Case cases[] = {
        { { 540, 960 }, { 1920, 1050 }, { 540, 960 } }, // room enough: never larger than wanted
        { { 540, 960 }, { 640, 512 }, { 288, 512 } },   // a 1024-pixel screen at scale factor 2
        { { 540, 960 }, { 1366, 740 }, { 416, 740 } },  // a laptop's 768 less its panel
        { { 540, 960 }, { 400, 1000 }, { 400, 711 } },  // a narrow area: the width decides
        { { 960, 540 }, { 800, 600 }, { 800, 450 } },   // landscape
        { { 540, 960 }, { 0, 0 }, { 540, 960 } },       // no screen known
    };
    for (const auto& c : cases) {
        // One scale serves both sides: the smaller of the two ratios, and at most 1. For 640 x 512
        // it is 512 / 960, which turns 540 into 288; for 400 x 1000 it is 400 / 540, which turns
        // 960 into 711. An area of 0 x 0 leaves the wanted size as it is.
        auto fitted = FitWindowSize(c.wanted, c.area);
        EXPECT_EQ(fitted, c.fitted) << c.area.width << " x " << c.area.height << " gave " << fitted.width << " x " << fitted.height;
        // The bound is the larger of area and wanted size, so that the row without a screen passes
        // too; the exact sizes are compared above.
        EXPECT_TRUE(fitted.width <= std::max(c.area.width, c.wanted.width) && fitted.height <= std::max(c.area.height, c.wanted.height));
    }
}

TEST(FitWindowSize, TheWindowsFrameIsLeftRoomOnTheScreen)
{
    struct Case {
        WindowSize available;
        WindowSize frame;
        WindowSize room;
    };
    // A frame of 0 x 0 reserves 16 x 48: 1366 - 16 = 1350 and 741 - 48 = 693. A known frame is
    // taken off as it is: 741 - 39 = 702. In the last row 300 - 48 = 252 is raised to 320.
    const Case cases[] = {
        { { 1366, 741 }, { 0, 0 }, { 1350, 693 } },   // frame not known yet: a usual title bar's room
        { { 1366, 741 }, { 2, 39 }, { 1364, 702 } },  // the frame the window manager drew
        { { 200, 300 }, { 0, 0 }, { 184, 320 } },     // never below the smallest window
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoomForFrame(c.available, c.frame), c.room) << c.available.width << " x " << c.available.height;
    // A 1366 x 768 laptop with a 27-pixel panel: the window and a 37-pixel title bar fit.
    auto window = FitWindowSize({ 540, 960 }, RoomForFrame({ 1366, 741 }, { 0, 0 }));
    // The room is 1350 x 693, so the window becomes 693 high, and 693 + 37 = 730 fits into 741.
    EXPECT_LE(window.height + 37, 741);
}

TEST_F(QtViewTest, ShownWindowFitsTheScreenInBothOrientations)
{
    auto* window = static_cast<QQuickWindow*>(view->Window());
    auto available = window->screen()->availableGeometry().size();
    view->Show();
    QCoreApplication::processEvents();
    EXPECT_LE(window->height(), available.height());
    EXPECT_LE(window->width(), available.width());
    // The sides are whole pixels, so the shape is only nearly kept: 416 x 740 would give 8.995,
    // hence the tolerance.
    EXPECT_NEAR(window->width() * 16.0 / window->height(), 9.0, 0.1) << "portrait keeps 9:16";
    auto portrait = window->size();
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), portrait.transposed());
    EXPECT_LE(window->width(), available.width());
    window->hide();
}

TEST_F(QtViewTest, ScrollViewDrawsItsContentAtThePosition)
{
    auto& scroller = tree.Create("List");
    scroller.Rect().SetFrame({ 100, 1250, 400, 200 });
    auto& content = tree.Create("List/Content", &scroller);
    content.Rect().SetFrame({ 0, 0, 400, 600 });
    auto& top = tree.Create("List/Content/Top", &content);
    top.SetStyle("button");
    top.Rect().SetFrame({ 0, 0, 400, 100 });
    auto& scroll = scroller.AddScroll();
    // The viewport shows 200 of the content's 600 units, which leaves 400 to scroll. At position
    // 0, the bottom, the first row has moved up from y 1250 to 850.
    scroll.SetContent(&content);

    auto image = Grab();
    EXPECT_TRUE(Near(At(image, { 300, 1290 }), ACCENT)) << "at the top the first row shows";
    scroll.SetVerticalNormalizedPosition(0);
    image = Grab();
    EXPECT_FALSE(Near(At(image, { 300, 1290 }), ACCENT)) << "at the bottom the first row has gone";
    EXPECT_TRUE(Near(At(image, { 300, 1200 }), NAVY_DEEP)) << "content outside the viewport is clipped";

    // Starts at the bottom, where the 100 units up have nowhere to go. If they were remembered,
    // the way back would first use them up and end at 100 / 400 = 0.25. The last point lies below
    // the viewport, over the volume slider, but the drag stays with the list it began in.
    Mouse(QEvent::MouseButtonPress, { 300, 1400 });
    Mouse(QEvent::MouseMove, { 300, 1300 });
    Mouse(QEvent::MouseMove, { 300, 1500 });
    Mouse(QEvent::MouseButtonRelease, { 300, 1500 });
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 0.01f) << "up past the bottom stays there, then 200 down over a range of 400";
}
TEST_F(QtViewTest, VideoSurfaceDrawsThePlayersCurrentPicture)
{
    auto& display = tree.Create("Video");
    display.SetStyle("video-display");
    // A 16 x 9 picture fitted into 1080 x 200 is about 356 wide, from x 362 to 718: x 540 is
    // inside it, x 20 is not.
    display.Rect().SetFrame({ 0, 1250, 1080, 200 });
    StillPlayer player;
    view->AttachVideo(display, player);
    player.Show(250, 10, 10);
    auto image = Grab();
    EXPECT_TRUE(Near(At(image, { 540, 1350 }), QColor(250, 10, 10))) << "the picture, fitted into the surface";
    EXPECT_TRUE(Near(At(image, { 20, 1350 }), NAVY_DEEP)) << "fitted with its aspect: the sides stay empty";

    // Shows that a picture alone does not touch the tree's revision, so a sync that looked only at
    // the revision would miss it and the video would stand still.
    auto revision = tree.Revision();
    player.Show(10, 10, 250);
    view->Sync();
    EXPECT_EQ(tree.Revision(), revision);
    EXPECT_EQ(view->Statistics().videoFrames, 1u) << "a new picture reaches the items without a tree change";
    EXPECT_TRUE(Near(At(Grab(), { 540, 1350 }), QColor(10, 10, 250)));
    // A new picture and a tree change now wait for the same sync; taking up the tree must not
    // leave the blue picture standing.
    player.Show(10, 250, 10);
    half->GetPanel()->SetAlpha(0.3f);
    EXPECT_TRUE(Near(At(Grab(), { 540, 1350 }), QColor(10, 250, 10))) << "and in a frame that changed something else";

    // The frame is now 0 x 0, and the view must drop the green picture instead of keeping the last
    // one it drew.
    player.Clear();
    EXPECT_TRUE(Near(At(Grab(), { 540, 1350 }), NAVY_DEEP)) << "a cleared picture draws nothing";
}

}
}
