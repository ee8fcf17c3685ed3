/*
 * Checks that a toast shows its message for a limited time, fades out by itself and lets taps
 * through to what lies below, and that the browser fallback raises it when no browser can be
 * started. The fixture lays the toast's canvas across a button that counts its clicks. The tests
 * move time with loop.Advance, stepping to just before or just after a boundary built from
 * FADE_SECONDS and SHOWN_SECONDS.
 */
#include "platform/kinds/clipboard.h"
#include "platform/backends/local/logging_browser.h"
#include "platform/core/message_catalogue.h"
#include "screens/browser_fallback.h"
#include "screens/toast.h"
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A toast over a button, as the scene lays it over the screens, and the fallback browser that
// shows it.
class ToastTest : public ::testing::Test, protected AppFixture {
protected:
    ToastTest()
    {
        below = &ui.Create("Below").AddButton();
        below->Owner().Rect().SetFrame({ 100, 1500, 400, 200 });
        below->OnClick.Subscribe([this] { ++belowClicks; });
        auto& canvas = ui.Create("Toast/_Canvas");
        // This frame must overlap the button's, or the tap test would prove nothing: the button's
        // centre (300, 1600) lies within x 90 to 990 and y 1500 to 1670.
        canvas.Rect().SetFrame({ 90, 1500, 900, 170 });
        auto& message = ui.Create("Toast/_Message", &canvas);
        toast = std::make_unique<Toast>(services, canvas.AddPanel(), message.AddText());
    }

    Panel& Canvas() { return *ui.Find("Toast/_Canvas")->GetPanel(); }
    bool Shown() { return Canvas().Owner().ActiveSelf(); }
    std::string Message() { return ui.Find("Toast/_Message")->GetText()->Text(); }

    Button* below;
    int belowClicks = 0;
    // Members are destroyed before the AppFixture base, so the toast goes while the fixture still
    // exists.
    std::unique_ptr<Toast> toast;
};

TEST_F(ToastTest, ShowsForItsTimeThenFadesAwayAndNeverTakesATap)
{
    EXPECT_FALSE(Shown());
    toast->Show("Hello");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Message(), "Hello");
    loop.Advance(Toast::FADE_SECONDS + 0.02);
    EXPECT_FLOAT_EQ(Canvas().Alpha(), 1);
    EXPECT_TRUE(ui.Tap(below->Owner()).Accepted()) << "what lies below stays in reach";
    EXPECT_EQ(belowClicks, 1);

    // Counted from Show, this leads to FADE_SECONDS + SHOWN_SECONDS - 0.02, and the next step to 2
    // * FADE_SECONDS + SHOWN_SECONDS + 0.02, just past the fade-out.
    loop.Advance(Toast::SHOWN_SECONDS - 0.04);
    EXPECT_FLOAT_EQ(Canvas().Alpha(), 1) << "still fully shown just before its time ends";
    loop.Advance(Toast::FADE_SECONDS + 0.04);
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(Canvas().Alpha(), 0);
}

TEST_F(ToastTest, ANewMessageReplacesTheShownOneAndStartsTheTimeAgain)
{
    toast->Show("First");
    loop.Advance(Toast::FADE_SECONDS + Toast::SHOWN_SECONDS - 0.5);
    toast->Show("Second");
    EXPECT_EQ(Message(), "Second");
    // This is half a second past the point where the first message would have begun to fade.
    loop.Advance(1.0);
    EXPECT_TRUE(Shown()) << "the first message's time no longer hides the second";
    EXPECT_FLOAT_EQ(Canvas().Alpha(), 1);

    // A message that comes while the last one fades out stays its whole time.
    loop.Advance(Toast::SHOWN_SECONDS - 1.0 + Toast::FADE_SECONDS + Toast::FADE_SECONDS / 2);
    // Counted from the second Show, the clock stands at SHOWN_SECONDS + 1.5 * FADE_SECONDS,
    // halfway through the fade-out.
    EXPECT_LT(Canvas().Alpha(), 1);
    toast->Show("Third");
    loop.Advance(Toast::FADE_SECONDS + Toast::SHOWN_SECONDS - 0.05);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Canvas().Alpha(), 1);
    loop.Advance(Toast::FADE_SECONDS + 0.1);
    EXPECT_FALSE(Shown());
}

TEST_F(ToastTest, WithoutABrowserTheAddressGoesOnTheClipboardAndAToastSaysSo)
{
    struct Case {
        const char* url;
        bool browserAvailable;
        BrowserResult result;
        bool copied;
    };
    const Case cases[] = {
        { "https://film.example/", true, BrowserResult::Opened, false },
        { "https://film.example/", false, BrowserResult::NoBrowser, true },
        // A link content should not have is refused as before: nothing to copy, nothing to say.
        { "javascript:alert(1)", false, BrowserResult::NotWebAddress, false },
    };
    for (const auto& c : cases) {
        LoggingBrowser platform;
        platform.SetAvailable(c.browserAvailable);
        LoggingClipboard clipboard;
        MessageCatalogue messages;
        BrowserFallback pages(platform, clipboard, *toast, messages);
        CaptureLog captured;
        EXPECT_EQ(pages.Open(c.url, { .ShowUrlAsTitle = true }), c.result) << c.url;
        EXPECT_EQ(clipboard.Text(), c.copied ? c.url : "") << c.url;
        EXPECT_EQ(Shown(), c.copied) << c.url;
        if (c.copied) {
            EXPECT_EQ(Message(), BrowserFallback::NO_BROWSER_MESSAGE);
            EXPECT_EQ(captured.Count(std::string("Browser: no browser could be started; the address is on the clipboard: ") + c.url), 1u);
            EXPECT_EQ(captured.Texts(LogLevel::Warning).size(), 1u);
        }
        // The cases share one toast, so its time must run out here; otherwise the second case's
        // toast would still be up when the third expects none.
        loop.Advance(Toast::FADE_SECONDS * 2 + Toast::SHOWN_SECONDS + 0.1);
        EXPECT_FALSE(Shown());
    }
}

}
}
