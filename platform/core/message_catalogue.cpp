/*
 * Looks texts up by their English wording and keeps bound labels, buttons and sliders in step with
 * the language. Binding sets the text at once and remembers the English; a change of language runs
 * through all bindings again before listeners hear of it. The bindings are plain pointers with no
 * way to remove one, so a bound object must outlive any later SetLocale.
 */
#include "platform/core/message_catalogue.h"

#include "platform/core/button.h"
#include "platform/core/slider.h"
#include "platform/core/text_label.h"

#include <algorithm>
#include <cctype>

namespace orvane {

// Defined in messages_nb_no.cpp; the two signatures must stay alike or the program does not link.
const std::vector<MessageCatalogue::Entry>& NorwegianBokmalMessages();

namespace {

std::string LanguageOf(std::string_view locale)
{
    // Without a separator the search gives npos and the whole text is kept: "NB_no" becomes "nb",
    // and "no" stays "no".
    std::string language(locale.substr(0, locale.find_first_of("-_")));
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
}

}

const std::vector<MessageCatalogue::Entry>& MessageCatalogue::CatalogueOf(std::string_view language)
{
    // Static, because callers receive a reference and SetLocale tells a missing catalogue by its
    // emptiness.
    static const std::vector<Entry> none;
    // "no" is what many systems and spaces call Norwegian Bokmal; Nynorsk ("nn") has no catalogue yet.
    auto code = LanguageOf(language);
    if (code == "nb" || code == "no")
        return NorwegianBokmalMessages();
    return none;
}

bool MessageCatalogue::IsOwnText(std::string_view english)
{
    const auto& entries = NorwegianBokmalMessages();
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.first == english; });
}

void MessageCatalogue::SetLocale(std::string_view locale)
{
    auto& entries = CatalogueOf(locale);
    // Every catalogue found is called "nb-NO" here, so a second one needs its own name. Going from
    // "nb" to "no" is therefore no change, and nothing is raised.
    std::string language = entries.empty() ? "en" : "nb-NO";
    if (language == _Language)
        return;
    _Language = std::move(language);
    // Set before _Apply, whose calls to Text read it.
    _Entries = entries.empty() ? nullptr : &entries;
    _Apply();
    OnLanguageChanged.Raise();
}

std::string MessageCatalogue::Text(std::string_view english) const
{
    if (_Entries)
        for (const auto& [source, translated] : *_Entries)
            if (source == english)
                return std::string(translated);
    return std::string(english);
}

void MessageCatalogue::Bind(TextLabel& label, std::string english)
{
    label.SetText(Text(english));
    // The English is stored, not the translation, since it is the key for the next lookup. A label
    // bound twice takes the text of its later binding when the language changes.
    _Labels.emplace_back(&label, std::move(english));
}

void MessageCatalogue::BindName(Button& button, std::string english)
{
    button.SetAccessibleName(Text(english));
    _Buttons.emplace_back(&button, std::move(english));
}

void MessageCatalogue::BindName(Slider& slider, std::string english)
{
    slider.SetAccessibleName(Text(english));
    _Sliders.emplace_back(&slider, std::move(english));
}

void MessageCatalogue::_Apply()
{
    for (auto& [label, english] : _Labels)
        label->SetText(Text(english));
    for (auto& [button, english] : _Buttons)
        button->SetAccessibleName(Text(english));
    for (auto& [slider, english] : _Sliders)
        slider->SetAccessibleName(Text(english));
}

}
