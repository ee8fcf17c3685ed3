/*
 * Lines sent through the static DebugLog calls are collected by a CaptureLog and compared with
 * their level and final text. The tests fix how registered secrets are masked on the way, how
 * levels are named and ordered, and how a library's lines are labelled.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DebugLog, CaptureKeepsLevelsAndScrubsSecrets)
{
    // The capture must exist before the first line is logged, since it is what the lines are read
    // from.
    CaptureLog capture;
    DebugLog::AddSecret("s3cr3t-token");
    DebugLog::Info("plain");
    DebugLog::Warning("url?access_token=s3cr3t-token&x=1");
    DebugLog::Error("boom");
    EXPECT_EQ(capture.Lines(),
        (std::vector<LogLine> { { LogLevel::Info, "plain" }, { LogLevel::Warning, "url?access_token=***&x=1" },
            { LogLevel::Error, "boom" } }));
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string> { "boom" });
}

// A secret is masked where it stands whole, never inside a longer word; texts too short to be
// secrets are not masked at all (a one-letter token would garble every line).
TEST(DebugLog, MasksAConfiguredSecretOnlyWhereItStandsWhole)
{
    // The first secret is long enough to be masked; the single letter and the seven digits are
    // not, as the last row checks.
    DebugLog::AddSecret("Tok3n-abc9");
    DebugLog::AddSecret("y");
    DebugLog::AddSecret("1234567");
    struct Case {
        const char* line;
        const char* logged;
    } cases[] = {
        { "Authorization: Bearer Tok3n-abc9", "Authorization: Bearer ***" },
        { "?access_token=Tok3n-abc9&limit=100", "?access_token=***&limit=100" },
        { "Tok3n-abc9.", "***." },
        { "Tok3n-abc9 and again Tok3n-abc9", "*** and again ***" },
        { "xTok3n-abc9", "xTok3n-abc9" },
        { "Tok3n-abc99", "Tok3n-abc99" },
        { "Tok3n-abc9-suffix", "Tok3n-abc9-suffix" },
        { "every y of this line stays, 1234567 too", "every y of this line stays, 1234567 too" },
    };
    // A hyphen counts as part of a word, so the secret followed by -suffix stays, while a space,
    // an equals sign, an ampersand or a full stop ends it.
    for (const auto& test : cases)
        EXPECT_EQ(DebugLog::Scrubbed(test.line), test.logged) << test.line;
}

TEST(DebugLog, LevelsHaveNamesAndAnOrder)
{
    // Each name must parse back to its own level; an unknown name gives nullopt and no default
    // level.
    for (auto level : { LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error })
        EXPECT_EQ(ParseLogLevel(LogLevelName(level)), level);
    EXPECT_EQ(ParseLogLevel("verbose"), std::nullopt);
    EXPECT_LT(LogLevel::Debug, LogLevel::Info);
    EXPECT_LT(LogLevel::Warning, LogLevel::Error);
    CaptureLog capture;
    // A library line is logged at Debug level, whatever it reports, with its source in front.
    DebugLog::Library("mpv/ao/alsa", "Playback open error");
    EXPECT_EQ(capture.Lines(), (std::vector<LogLine> { { LogLevel::Debug, "mpv/ao/alsa: Playback open error" } }));
}

}
}
