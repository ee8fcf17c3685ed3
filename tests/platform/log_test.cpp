/*
 * Checks that a capture keeps lines in order with their levels, and that a registered secret
 * becomes *** inside a message while the text around it stays.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DebugLog, CaptureKeepsLevelsAndScrubsSecrets)
{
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

}
}
