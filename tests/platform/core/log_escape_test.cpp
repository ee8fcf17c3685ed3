#include "platform/core/log.h"
#include "platform/core/log_escape.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(EscapeLogText, WritesOutEveryControlCharacterAndKeepsTheRest)
{
    struct Case {
        std::string text;
        std::string logged;
    } cases[] = {
        { "plain text, 100% printable: ~!@#$^&*()[]{}\\\"'", "plain text, 100% printable: ~!@#$^&*()[]{}\\\"'" },
        { "HTTP/1.1 404 Not Found\r\nerror: FORGED LINE", "HTTP/1.1 404 Not Found\\r\\nerror: FORGED LINE" },
        { "a\tb", "a\\tb" },
        { "clear \x1b[2J screen", "clear \\x1b[2J screen" },
        { "title \x1b]0;owned\x07 set", "title \\x1b]0;owned\\x07 set" },
        { std::string("nul \0 byte", 10), "nul \\x00 byte" },
        { "del \x7f", "del \\x7f" },
        // C1 controls in UTF-8 (U+009B is CSI on terminals that obey C1), and the first character past them.
        { "csi \xc2\x9b" "2J nel \xc2\x85 nbsp \xc2\xa0", "csi \\u009b2J nel \\u0085 nbsp \xc2\xa0" },
        { "stray \x9b and cut \xe2\x82", "stray \\x9b and cut \\xe2\\x82" },
        { "Bokmål, 音楽, 🎵", "Bokmål, 音楽, 🎵" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeLogText(c.text), c.logged) << c.text;
}

// Every sink gets the escaped line, whatever a caller passed: no caller escapes on its own.
TEST(EscapeLogText, IsAppliedToEveryLineBeforeAnySinkSeesIt)
{
    CaptureLog capture;
    DebugLog::AddSecret("forged-line-secret");
    DebugLog::Warning("Image: HTTP/1.1 500 \x1b[2J\nerror: FORGED LINE forged-line-secret\n");
    DebugLog::Library("mpv/ffmpeg", "reason\r\x1b]0;title\x07");
    EXPECT_EQ(capture.Lines(),
        (std::vector<LogLine> { { LogLevel::Warning, "Image: HTTP/1.1 500 \\x1b[2J\\nerror: FORGED LINE ***\\n" },
            { LogLevel::Debug, "mpv/ffmpeg: reason\\r\\x1b]0;title\\x07" } }));
}

}
}
