#pragma once

#include "platform/core/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class Button;
class Slider;
class TextLabel;

// The app's own texts (buttons, tabs, instructions, messages) in the language of the content. The
// English, as the code writes it, is the source and the key: a text the catalogue of the language
// lacks, and any language without a catalogue, shows the English.
class MessageCatalogue {
public:
    // The catalogue for a content locale ("nb-NO", "nb", "no"); English for any other or none.
    void SetLocale(std::string_view locale);
    // The language shown: "en" or a catalogue's locale ("nb-NO").
    const std::string& Language() const { return _Language; }
    std::string Text(std::string_view english) const;
    // Raised after SetLocale changed the language, once the bound texts show it.
    Event<> OnLanguageChanged;

    // Keeps a label's text, a button's or a slider's spoken name in the current language from now
    // on. The facades belong to the scene's tree, which outlives the catalogue's use of them.
    void Bind(TextLabel& label, std::string english);
    void BindName(Button& button, std::string english);
    void BindName(Slider& slider, std::string english);

    // Whether a text is one of the app's own, translated by a catalogue.
    static bool IsOwnText(std::string_view english);
    // The translations of a locale's catalogue, English first; empty for none.
    using Entry = std::pair<std::string_view, std::string_view>;
    static const std::vector<Entry>& CatalogueOf(std::string_view language);

private:
    void _Apply();

    std::string _Language = "en";
    const std::vector<Entry>* _Entries = nullptr;
    std::vector<std::pair<TextLabel*, std::string>> _Labels;
    std::vector<std::pair<Button*, std::string>> _Buttons;
    std::vector<std::pair<Slider*, std::string>> _Sliders;
};

}
