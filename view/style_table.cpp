#include "view/style_table.h"

#include "platform/core/log.h"

#include <map>
#include <set>
#include <string>

namespace orvane {

namespace {

// The night-sky palette.
const QColor NAVY_DEEP(0x05, 0x0A, 0x1A);
const QColor NAVY(0x0B, 0x16, 0x30);
const QColor NAVY_LIGHT(0x16, 0x24, 0x46);
const QColor ICE(0xDC, 0xEB, 0xFA);
const QColor ICE_DIM(0x9F, 0xB6, 0xD2);
const QColor WHITE(0xFF, 0xFF, 0xFF);
const QColor ACCENT(0x4A, 0x90, 0xE2);
const QString FONT = QStringLiteral("DejaVu Sans");

// Sets text, link and bar colours for every look, so even a plain element can show text or a
// slider. Background and border keep StyleLook's transparent defaults.
StyleLook Base()
{
    StyleLook look;
    look.textColor = ICE;
    look.linkColor = ACCENT;
    look.fontFamily = FONT;
    look.trackColor = NAVY_LIGHT;
    look.fillColor = ACCENT;
    look.handleColor = WHITE;
    return look;
}

// Changes only the text side of Base, so a text draws no box of its own.
StyleLook Text(qreal pixelSize, int weight, QColor colour, Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto look = Base();
    look.fontPixelSize = pixelSize;
    look.fontWeight = weight;
    look.textColor = colour;
    look.horizontalAlignment = horizontal;
    look.lineHeight = 1.15;
    return look;
}

StyleLook Box(QColor background, qreal radius = 0, QColor border = Qt::transparent, qreal borderWidth = 0)
{
    auto look = Base();
    look.background = background;
    look.radius = radius;
    look.border = border;
    look.borderWidth = borderWidth;
    return look;
}

StyleLook ButtonLook(QColor background, QColor border, qreal pixelSize, qreal radius)
{
    // The border width follows from the border's alpha: the opaque ACCENT gives 3, Qt::transparent
    // has alpha 0 and gives 0.
    auto look = Box(background, radius, border, border.alpha() ? 3 : 0);
    look.fontPixelSize = pixelSize;
    look.fontWeight = 700;
    look.textColor = WHITE;
    look.horizontalAlignment = Qt::AlignHCenter;
    look.verticalAlignment = Qt::AlignVCenter;
    // A button's label stays on one line, unlike other looks, where wrapping is the default.
    look.wrap = false;
    return look;
}

std::map<std::string, StyleLook, std::less<>> MakeTable()
{
    std::map<std::string, StyleLook, std::less<>> table;
    table[""] = Base();

    // Full-screen layers.
    table["background"] = Box(NAVY_DEEP);
    table["load-background"] = Box(NAVY_DEEP);
    table["screen"] = Base();
    table["scrim"] = Box(QColor(0, 0, 0, 180));
    // Full-screen overlays over the About screen: opaque night, nothing below shows through.
    table["overlay"] = Box(NAVY_DEEP);
    table["module"] = Base();
    table["video-canvas"] = Box(QColor(0, 0, 0));
    table["video-display"] = Base();
    table["controls-bar"] = Box(QColor(0x05, 0x0A, 0x1A, 200));
    table["spinner"] = Base();
    table["planet"] = Base();
    table["picture"] = Base();

    // Surfaces.
    table["card"] = Box(NAVY, 36, QColor(0x4A, 0x90, 0xE2, 90), 2);
    table["sheet"] = Box(NAVY, 48, QColor(0x4A, 0x90, 0xE2, 90), 2);
    table["nav-bar"] = Box(QColor(0x05, 0x0A, 0x1A, 230));
    table["grid"] = Base();
    // Cells are square and pictures keep their shape: the cell itself draws nothing, so no bands
    // show around a wide picture.
    table["grid-cell"] = Base();
    table["scroll"] = Base();
    table["progress"] = Box(NAVY_LIGHT, 12);
    // A fill's own box is its track, drawn under the fill.
    table["progress-fill"] = Box(NAVY_DEEP, 12);
    // Opaque: the text below never shows through the message.
    table["toast"] = Box(QColor(0x05, 0x0A, 0x1A), 36, ACCENT, 2);
    table["slider"] = Base();
    // Extension point for the swipe pager: its pages are ordinary child elements, so the generic
    // renderer draws them; a "pager" style only needs its look here once the pager exists.
    table["pager"] = Base();

    // Texts.
    table["title"] = Text(84, 700, WHITE, Qt::AlignHCenter);
    table["heading"] = Text(60, 700, WHITE);
    table["card-heading"] = Text(52, 700, WHITE);
    table["subheading"] = Text(44, 700, WHITE);
    table["detail-title"] = Text(60, 700, WHITE, Qt::AlignHCenter);
    table["subtitle"] = Text(44, 400, ICE_DIM, Qt::AlignHCenter);
    table["body"] = Text(38, 400, ICE);
    table["rich-body"] = Text(38, 400, ICE);
    table["caption"] = Text(30, 400, ICE_DIM);
    table["toast-text"] = Text(38, 400, WHITE, Qt::AlignHCenter);
    // Long texts lie on the star field: a dark backing keeps every letter readable against the
    // brightest star behind it (a contrast of 4.5:1 and more, measured on the window).
    for (auto* name : { "body", "rich-body" })
        table[name].textBacking = QColor(0x05, 0x0A, 0x1A, 205);
    table["toast-text"].verticalAlignment = Qt::AlignVCenter;
    for (auto* name : { "title", "heading", "card-heading", "subheading", "detail-title", "subtitle", "caption" })
        table[name].wrap = true;
    for (auto* name : { "title", "heading", "card-heading", "subheading", "detail-title" })
        table[name].heading = true;

    // Controls.
    table["button"] = ButtonLook(ACCENT, Qt::transparent, 44, 55);
    table["primary-button"] = ButtonLook(ACCENT, Qt::transparent, 48, 60);
    table["secondary-button"] = ButtonLook(Qt::transparent, ACCENT, 44, 55);
    table["play-button"] = ButtonLook(QColor(0x05, 0x0A, 0x1A, 140), QColor(0xFF, 0xFF, 0xFF, 200), 52, 24);
    table["text-button"] = ButtonLook(Qt::transparent, Qt::transparent, 40, 0);
    table["text-button"].textColor = ACCENT;
    table["icon-button"] = ButtonLook(QColor(0x0B, 0x16, 0x30, 160), Qt::transparent, 40, 60);
    table["back-button"] = ButtonLook(QColor(0x0B, 0x16, 0x30, 160), Qt::transparent, 40, 60);
    table["close-button"] = ButtonLook(QColor(0x0B, 0x16, 0x30, 160), Qt::transparent, 56, 60);
    table["nav-item"] = ButtonLook(Qt::transparent, Qt::transparent, 32, 0);
    table["nav-item"].textColor = ICE_DIM;
    // The line under a navigation item; the core animates its tint with the label's colour.
    table["nav-bar-line"] = Box(Qt::transparent, 4);
    table["nav-bar-line"].tintBar = true;
    table["cell-button"] = Base();
    table["icon"] = ButtonLook(Qt::transparent, Qt::transparent, 56, 0);
    return table;
}

// Built on first use, not at load, because the colours and FONT above are initialised at run time.
// A lookup from another file's static initialiser could still come too early.
const std::map<std::string, StyleLook, std::less<>>& Table()
{
    static const auto table = MakeTable();
    return table;
}

}

// The result refers to the shared table entry, so a caller that wants a variation must copy it
// first.
const StyleLook& StyleTable::Look(std::string_view style)
{
    const auto& table = Table();
    // The map's std::less<> comparator lets a string_view be looked up without building a string.
    if (auto it = table.find(style); it != table.end())
        return it->second;
    static std::set<std::string, std::less<>> reported;
    // insert reports true only for a name not yet in the set, so a style asked for on every frame
    // logs one line.
    if (reported.insert(std::string(style)).second)
        DebugLog::Info("view: no look for style \"" + std::string(style) + "\", drawn plain");
    return table.find("")->second;
}

}
