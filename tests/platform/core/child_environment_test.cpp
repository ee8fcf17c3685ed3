/*
 * Checks how the app's own variables are kept from child processes: Entries leaves them out of the
 * list built for a child, and Forget removes named ones from this process and blanks their text.
 */
#include "platform/core/child_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace orvane {
namespace {

TEST(ChildEnvironment, LeavesOutEveryVariableOfTheAppAndKeepsTheRest)
{
    // The near misses fix the rule: a name goes when it begins with exactly ORVANE_, even with
    // nothing after it, while ORVANEX and the lowercase spelling stay.
    std::string entries[] = {
        "PATH=/usr/bin",
        "ORVANE_CONTENT_ACCESS_TOKEN=token",
        "HOME=/home/someone",
        "ORVANE_ANALYTICS_API_SECRET=secret",
        "ORVANE_ANY_OTHER=x",
        "ORVANE_=empty name",
        "ORVANEX=not the app's",
        "orvane_content_access_token=not the app's (names are case-sensitive)",
        "LANG=nb_NO.UTF-8",
    };
    std::vector<char*> environment;
    for (auto& entry : entries)
        environment.push_back(entry.data());
    // The list has no count, so, as in environ, a null pointer marks its end.
    environment.push_back(nullptr);
    EXPECT_EQ(ChildEnvironment::Entries(environment.data()),
        (std::vector<std::string> { "PATH=/usr/bin", "HOME=/home/someone", "ORVANEX=not the app's",
            "orvane_content_access_token=not the app's (names are case-sensitive)", "LANG=nb_NO.UTF-8" }));
}

// Once read, the secrets leave the process's environment, so a child that a library starts with
// the inherited environment does not get them; the text they stood in is blanked as well.
TEST(ChildEnvironment, ForgottenVariablesAreGoneAndTheirTextIsBlanked)
{
    ::setenv("ORVANE_CHILD_TEST_TOKEN", "token-of-the-test", 1);
    ::setenv("ORVANE_CHILD_TEST_TOKEN_LONGER", "stays", 1);
    ::setenv("CHILD_TEST_UNRELATED", "stays too", 1);
    // Taken before Forget, because the blanked text cannot be looked up once the name is gone.
    const char* value = std::getenv("ORVANE_CHILD_TEST_TOKEN");
    ASSERT_NE(value, nullptr);
    // The second name was never set and must do no harm. The longer variable begins with the first
    // name, so names have to match in full.
    ChildEnvironment::Forget({ "ORVANE_CHILD_TEST_TOKEN", "ORVANE_CHILD_TEST_NEVER_SET" });
    EXPECT_EQ(std::getenv("ORVANE_CHILD_TEST_TOKEN"), nullptr);
    EXPECT_EQ(value[0], '\0') << "the value's text is overwritten where it stood";
    EXPECT_STREQ(std::getenv("ORVANE_CHILD_TEST_TOKEN_LONGER"), "stays");
    EXPECT_STREQ(std::getenv("CHILD_TEST_UNRELATED"), "stays too");
    for (const auto& entry : ChildEnvironment::Entries())
        EXPECT_EQ(entry.find("token-of-the-test"), std::string::npos) << entry;
    ::unsetenv("ORVANE_CHILD_TEST_TOKEN_LONGER");
    ::unsetenv("CHILD_TEST_UNRELATED");
}

}
}
