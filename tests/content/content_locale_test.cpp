/*
 * Pins down how a language code is checked, taken from the environment, matched against the codes
 * a space offers and put into cache file names. An empty string means no code in the lookups, the
 * matching and the file names alike, while IsCode itself refuses it.
 */
#include "content/content_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane {
namespace {

TEST(ContentLocale, OnlyPlainCodesReachAnAddressOrAFileName)
{
    for (const char* code : { "nb-NO", "en-US", "de", "zh-Hant-TW" })
        EXPECT_TRUE(ContentLocale::IsCode(code)) << code;
    // Slashes, dots, ampersands, spaces and percent signs could alter a path or a query. The
    // underscore form of the environment is refused too, so it has to be converted first.
    for (const char* text : { "", "-nb", "nb_NO", "../x", "nb/NO", "nb&x=1", "nb NO", "nb%2F", "1nb" })
        EXPECT_FALSE(ContentLocale::IsCode(text)) << text;
}

TEST(ContentLocale, TheSystemsLanguageComesFromLcAllThenLcMessagesThenLang)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    };
    // The part after a dot or an at sign is dropped and the underscore becomes a hyphen, so
    // de_DE@euro gives de-DE. C, POSIX and a path name no language and give an empty code.
    for (const auto& c : { Case { nullptr, nullptr, "nb_NO.UTF-8", "nb-NO" }, Case { nullptr, "de_DE@euro", "nb_NO.UTF-8", "de-DE" },
             Case { "en_GB.UTF-8", "de_DE", "nb_NO", "en-GB" }, Case { nullptr, nullptr, "C.UTF-8", "" }, Case { nullptr, nullptr, "POSIX", "" },
             Case { nullptr, nullptr, nullptr, "" }, Case { nullptr, nullptr, "../../etc", "" } }) {
        SCOPED_TRACE(c.lang ? c.lang : "unset");
        for (auto [name, value] : { std::pair { "LC_ALL", c.all }, std::pair { "LC_MESSAGES", c.messages }, std::pair { "LANG", c.lang } }) {
            // A null has to remove the variable, or a value from the shell or the row before would
            // still take precedence.
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        EXPECT_EQ(ContentLocale::FromEnvironment(), c.code);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
}

TEST(ContentLocale, AWantedCodeMatchesTheSpacesCodeThenItsLanguage)
{
    const std::vector<std::string> space { "en-US", "nb-NO", "de" };
    struct Case {
        const char* wanted;
        const char* match;
    };
    // Case is ignored, and the language alone decides when the full code is not offered: de-AT
    // finds de, and en-GB finds en-US.
    for (const auto& c : { Case { "nb-NO", "nb-NO" }, Case { "NB-no", "nb-NO" }, Case { "nb", "nb-NO" }, Case { "de-AT", "de" },
             Case { "en-GB", "en-US" }, Case { "fr-FR", "" }, Case { "", "" } })
        EXPECT_EQ(ContentLocale::Match(c.wanted, space), c.match) << c.wanted;
}

TEST(ContentLocale, TheLocalesAnswerGivesItsCodes)
{
    auto codes = ContentLocale::ParseLocales(R"({"sys":{"type":"Array"},"total":2,"items":[{"code":"en-US","default":true},{"code":"nb-NO","fallbackCode":"en-US"}]})");
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, (std::vector<std::string> { "en-US", "nb-NO" }));
    // An answer that is cut short, or whose items are not an array, gives no list at all.
    for (const char* body : { "", "[]", "{\"items\":{}}", "{\"items\":[", "not json" })
        EXPECT_FALSE(ContentLocale::ParseLocales(body)) << body;
}

TEST(ContentLocale, EachLocaleHasItsOwnCacheFiles)
{
    EXPECT_EQ(ContentLocale::CacheFile("/manifest.txt", ""), "/manifest.txt");
    EXPECT_EQ(ContentLocale::CacheFile("/manifest.txt", "nb-NO"), "/manifest.nb-NO.txt");
    EXPECT_EQ(ContentLocale::CacheFile("/galleryManifest.txt", "de"), "/galleryManifest.de.txt");
}

}
}
