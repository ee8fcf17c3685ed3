/*
 * Supplies the Norwegian table that MessageCatalogue searches for translations and for recognising
 * the app's own texts.
 */
#include "platform/core/message_catalogue.h"

namespace orvane {

// Norwegian Bokmal (nb-NO): each of the app's own texts, the English source first. A text added to
// the app without a line here shows in English.
const std::vector<MessageCatalogue::Entry>& NorwegianBokmalMessages()
{
    // Built on the first call and kept for the life of the program. The views point at string
    // literals, so they stay valid. Keys are compared byte for byte, line breaks and full stops
    // included, so a changed English text needs the same change here; of two equal keys the first
    // wins. "Film" reads the same in both languages but keeps its entry so that IsOwnText
    // recognises it.
    static const std::vector<MessageCatalogue::Entry> entries {
        { "A concert among the stars", "En konsert blant stjernene" },
        { "Concert Experience", "Konsertopplevelse" },
        { "About", "Om" },
        { "Film", "Film" },
        { "Gallery", "Galleri" },
        { "Credits", "Medvirkende" },
        { "Back", "Tilbake" },
        { "Close", "Lukk" },
        { "Play", "Spill av" },
        { "Play the concert", "Spill av konserten" },
        { "Play or pause", "Spill av eller pause" },
        { "Position in the video", "Posisjon i videoen" },
        { "Volume", "Volum" },
        { "Turn your phone sideways and enjoy the flight", "Snu telefonen på siden og nyt ferden" },
        { "Set the volume of the concert", "Still inn lydstyrken for konserten" },
        { "Play trailer", "Spill av traileren" },
        { "Visit the website", "Besøk nettstedet" },
        { "Open image", "Åpne bildet" },
        { "Image information", "Om bildet" },
        { "More info", "Mer info" },
        { "More information", "Mer informasjon" },
        { "Hide information", "Skjul informasjonen" },
        { "No Internet Connection", "Ingen internettforbindelse" },
        { "Orvane can't reach its content right now. Check your connection and try again.",
            "Orvane får ikke tak i innholdet sitt akkurat nå. Sjekk forbindelsen og prøv igjen." },
        { "Got it", "Skjønner" },
        { "No browser could be opened.\nThe address is on the clipboard.", "Ingen nettleser kunne åpnes.\nAdressen ligger på utklippstavlen." },
    };
    // SetLocale keeps the address of this vector, so it must remain a static object and not become
    // a temporary.
    return entries;
}

}
