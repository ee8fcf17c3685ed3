/*
 * A MessageCatalogue is given locales, and the tests check the language it settles on, the texts
 * it returns and the bound labels and names that follow it. Bindings are keyed by the English
 * text, which is also what shows when there is no translation. A check of the Norwegian table
 * itself closes the set.
 */
#include "platform/core/button.h"
#include "platform/core/element.h"
#include "platform/core/message_catalogue.h"
#include "platform/core/slider.h"
#include "platform/core/text_label.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane {
namespace {

TEST(MessageCatalogue, TheContentsLocaleChoosesTheLanguageAndEnglishIsTheFallback)
{
    struct Case {
        const char* locale;
        const char* language;
    };
    // Letter case and the separator do not matter, and both nb and no lead to nb-NO. The language
    // part is compared whole: nbx and nn do not match and fall back to English.
    const Case cases[] = {
        { "nb-NO", "nb-NO" }, { "nb", "nb-NO" }, { "NO", "nb-NO" }, { "no_NO", "nb-NO" },
        { "en-US", "en" }, { "", "en" }, { "nn-NO", "en" }, { "de-DE", "en" }, { "nbx", "en" },
    };
    for (const auto& c : cases) {
        MessageCatalogue messages;
        messages.SetLocale(c.locale);
        EXPECT_EQ(messages.Language(), c.language) << c.locale;
        // The conversion to std::string is needed because comparing two char pointers would
        // compare addresses, not letters.
        EXPECT_EQ(messages.Text("Got it"), std::string(c.language) == "en" ? "Got it" : "Skjønner") << c.locale;
    }
}

TEST(MessageCatalogue, ATextWithoutATranslationStaysAsItIs)
{
    MessageCatalogue messages;
    messages.SetLocale("nb-NO");
    EXPECT_EQ(messages.Text("00:00"), "00:00");
    EXPECT_EQ(messages.Text(""), "");
    // IsOwnText is asked of the class, without a locale: it tells the catalogue's own texts from
    // values such as a clock time.
    EXPECT_FALSE(MessageCatalogue::IsOwnText("00:00"));
    EXPECT_TRUE(MessageCatalogue::IsOwnText("Visit the website"));
}

TEST(MessageCatalogue, BoundTextsFollowEachChangeAndANoOpChangeRaisesNothing)
{
    UiTree tree;
    auto& element = tree.Create("Card", nullptr);
    auto& label = element.AddText();
    auto& button = element.AddButton();
    auto& slider = tree.Create("Card/Volume", &element).AddSlider();
    MessageCatalogue messages;
    int changes = 0;
    // This subscription is made before the bindings, yet the label must already show the new
    // language when it runs, so the order must not depend on who subscribed first.
    messages.OnLanguageChanged.Subscribe([&] {
        ++changes;
        EXPECT_EQ(label.Text(), messages.Text("Got it")) << "bound texts show the language before the event";
    });
    messages.Bind(label, "Got it");
    messages.BindName(button, "Close");
    messages.BindName(slider, "Volume");
    EXPECT_EQ(label.Text(), "Got it");

    messages.SetLocale("nb-NO");
    EXPECT_EQ(label.Text(), "Skjønner");
    EXPECT_EQ(button.AccessibleName(), "Lukk");
    EXPECT_EQ(slider.AccessibleName(), "Volum");
    // nb resolves to the language already in use, so the count stays at 1 although the locale text
    // differs.
    messages.SetLocale("nb");
    EXPECT_EQ(changes, 1);

    messages.SetLocale("");
    EXPECT_EQ(label.Text(), "Got it");
    EXPECT_EQ(button.AccessibleName(), "Close");
    EXPECT_EQ(changes, 2);
}

// Each English source once and each translation filled, so that no text silently shows another's.
TEST(MessageCatalogue, TheNorwegianCatalogueHasOneFilledLinePerText)
{
    const auto& entries = MessageCatalogue::CatalogueOf("nb-NO");
    ASSERT_FALSE(entries.empty());
    std::set<std::string_view> sources;
    for (const auto& [english, translated] : entries) {
        // insert reports false for a source already in the set, which names the repeated line.
        EXPECT_TRUE(sources.insert(english).second) << english;
        EXPECT_FALSE(translated.empty()) << english;
    }
}

}
}
