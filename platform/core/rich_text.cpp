/*
 * Splits tagged label text into styled runs, the plain visible text and a table of links. The
 * parser gathers text in _Pending until a tag is recognised, then flushes it as a run in the style
 * in force and only afterwards changes the style. Bold and italic are depth counters, colours and
 * links are stacks, so each kind nests on its own. Lookups by character position then search the
 * finished runs.
 */
#include "platform/core/rich_text.h"

#include "platform/core/hex.h"
#include "platform/core/utf8.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace orvane {

namespace {

constexpr std::string_view BOLD_OPEN = "<b>";
constexpr std::string_view BOLD_CLOSE = "</b>";
constexpr std::string_view ITALIC_OPEN = "<i>";
constexpr std::string_view ITALIC_CLOSE = "</i>";
constexpr std::string_view COLOR_OPEN = "<color=#";
constexpr std::string_view COLOR_CLOSE = "</color>";
constexpr std::string_view LINK_OPEN = "<link=\"";
constexpr std::string_view LINK_CLOSE = "</link>";

// Needs at least two characters; ReadColor checks the length before it calls this.
std::optional<std::uint8_t> HexByte(std::string_view twoDigits)
{
    const int high = HexDigitValue(twoDigits[0]);
    const int low = HexDigitValue(twoDigits[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high * 16 + low);
}

// "RRGGBB>" or "RRGGBBAA>" at the start of text: the colour and the length read, '>' included.
std::optional<std::pair<RichTextColor, std::size_t>> ReadColor(std::string_view text)
{
    for (const std::size_t digits : {std::size_t{6}, std::size_t{8}}) {
        // The place of the '>' decides the form: "FF8000>" is read as six digits with alpha left
        // at 255, while "FF800080>" fails the first pass and gives alpha 128 in the second.
        if (text.size() <= digits || text[digits] != '>')
            continue;
        std::uint8_t channels[4] = {0, 0, 0, 255};
        bool valid = true;
        for (std::size_t channel = 0; channel < digits / 2 && valid; ++channel) {
            const auto value = HexByte(text.substr(channel * 2, 2));
            valid = value.has_value();
            if (valid)
                channels[channel] = *value;
        }
        if (valid)
            return std::pair{RichTextColor{channels[0], channels[1], channels[2], channels[3]}, digits + 1};
    }
    return std::nullopt;
}

// `id"` followed by '>' or by a space, ignored attributes and '>', at the start of text: the
// identifier and the length read, '>' included.
std::optional<std::pair<std::string_view, std::size_t>> ReadLinkId(std::string_view text)
{
    // Stopping at a line feed as well as a quote rejects an identifier that spans lines.
    const std::size_t quote = text.find_first_of("\"\n");
    if (quote == std::string_view::npos || text[quote] != '"')
        return std::nullopt;
    std::size_t at = quote + 1;
    // After whitespace, the rest is skipped up to the first angle bracket; a '<' or the end of the
    // text there means this is no link tag. For `home">` the result is "home" and length 6.
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
        at = text.find_first_of("<>", at);
    if (at >= text.size() || text[at] != '>')
        return std::nullopt;
    return std::pair{text.substr(0, quote), at + 1};
}

}

// Good for one Parse call: the result is moved out at the end, and the depths and stacks are not
// reset.
class RichTextParser {
public:
    RichText Parse(std::string_view text)
    {
        _Result._VisibleText.reserve(text.size());
        std::size_t at = 0;
        while (at < text.size()) {
            const void* found = std::memchr(text.data() + at, '<', text.size() - at);
            const std::size_t tag = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                                          : text.size();
            _Pending.append(text.substr(at, tag - at));
            if (tag == text.size())
                break;
            const std::size_t consumed = _Tag(text.substr(tag));
            if (consumed == 0) {
                // Only the '<' becomes text and reading resumes right behind it, so in "<<b>x" the
                // first bracket is shown and the bold tag still works.
                _Pending.push_back('<');
                at = tag + 1;
            } else {
                at = tag + consumed;
            }
        }
        _Flush();
        return std::move(_Result);
    }

private:
    // Applies the tag at the start of text; the number of bytes it spans, or 0 when it is text.
    std::size_t _Tag(std::string_view text)
    {
        if (text.starts_with(BOLD_OPEN))
            return _Change([this] { ++_BoldDepth; }, BOLD_OPEN.size());
        if (text.starts_with(ITALIC_OPEN))
            return _Change([this] { ++_ItalicDepth; }, ITALIC_OPEN.size());
        // With no open tag of its kind, a closing tag falls through to the final return of 0 and
        // is kept as text.
        if (text.starts_with(BOLD_CLOSE) && _BoldDepth > 0)
            return _Change([this] { --_BoldDepth; }, BOLD_CLOSE.size());
        if (text.starts_with(ITALIC_CLOSE) && _ItalicDepth > 0)
            return _Change([this] { --_ItalicDepth; }, ITALIC_CLOSE.size());
        if (text.starts_with(COLOR_CLOSE) && !_Colors.empty())
            return _Change([this] { _Colors.pop_back(); }, COLOR_CLOSE.size());
        if (text.starts_with(LINK_CLOSE) && !_LinkStack.empty())
            return _Change([this] { _LinkStack.pop_back(); }, LINK_CLOSE.size());
        if (text.starts_with(COLOR_OPEN)) {
            const auto color = ReadColor(text.substr(COLOR_OPEN.size()));
            if (color)
                return _Change([&] { _Colors.push_back(color->first); }, COLOR_OPEN.size() + color->second);
        }
        if (text.starts_with(LINK_OPEN)) {
            const auto link = ReadLinkId(text.substr(LINK_OPEN.size()));
            if (link)
                return _Change([&] { _LinkStack.push_back(_LinkIndex(link->first)); }, LINK_OPEN.size() + link->second);
        }
        return 0;
    }

    template<typename Change>
    std::size_t _Change(Change change, std::size_t length)
    {
        // The flush must come before the change, or the text ahead of the tag would take the style
        // that follows it.
        _Flush();
        change();
        return length;
    }

    int _LinkIndex(std::string_view id)
    {
        // A repeated identifier gets its first index back, so two links with the same id share one
        // table entry and add ranges to it.
        auto [entry, added] = _LinkIndices.try_emplace(std::string(id), static_cast<int>(_Result._Links.size()));
        if (added)
            _Result._Links.push_back(RichTextLink{std::string(id), {}});
        return entry->second;
    }

    // Ends the text read since the last tag as a run in the style that was in force.
    void _Flush()
    {
        if (_Pending.empty())
            return;
        RichTextRun run;
        run.Bold = _BoldDepth > 0;
        run.Italic = _ItalicDepth > 0;
        if (!_Colors.empty())
            run.Color = _Colors.back();
        run.Link = _LinkStack.empty() ? -1 : _LinkStack.back();
        run.Begin = _Result._CharacterCount;
        run.Length = Utf8::CountCharacters(_Pending);

        if (run.Link >= 0) {
            auto& ranges = _Result._Links[static_cast<std::size_t>(run.Link)].Ranges;
            // Runs that touch within one link extend a single range: a link around "x" and a bold
            // "y" makes two runs but one range of length 2.
            if (!ranges.empty() && ranges.back().Begin + ranges.back().Length == run.Begin)
                ranges.back().Length += run.Length;
            else
                ranges.push_back(CharacterRange{run.Begin, run.Length});
        }

        // Appended before the branch below, which may move _Pending away.
        _Result._VisibleText += _Pending;
        _Result._CharacterCount += run.Length;
        auto& runs = _Result._Runs;
        // Tags that change nothing visible ("<b></b>", a closed and reopened link) leave one run.
        if (!runs.empty() && runs.back().Bold == run.Bold && runs.back().Italic == run.Italic
            && runs.back().Color == run.Color && runs.back().Link == run.Link) {
            runs.back().Text += _Pending;
            runs.back().Length += run.Length;
        } else {
            run.Text = std::move(_Pending);
            runs.push_back(std::move(run));
        }
        // Clearing also puts the string back into a known empty state after the move.
        _Pending.clear();
    }

    RichText _Result;
    std::string _Pending;
    int _BoldDepth = 0;
    int _ItalicDepth = 0;
    std::vector<RichTextColor> _Colors;
    std::vector<int> _LinkStack;
    std::unordered_map<std::string, int> _LinkIndices;
};

RichText RichText::Parse(std::string_view labelText)
{
    return RichTextParser().Parse(labelText);
}

int RichText::FindLink(std::size_t characterIndex) const
{
    // The first run that ends after the character; runs are in text order and do not overlap.
    const auto run = std::upper_bound(_Runs.begin(), _Runs.end(), characterIndex,
        [](std::size_t index, const RichTextRun& r) { return index < r.Begin + r.Length; });
    if (run == _Runs.end() || characterIndex < run->Begin)
        return -1;
    return run->Link;
}

std::optional<std::string_view> RichText::LinkIdAt(std::size_t characterIndex) const
{
    const int link = FindLink(characterIndex);
    if (link < 0)
        return std::nullopt;
    // The view points into this object's link table, so it must not outlive the RichText or a
    // change to it.
    return std::string_view(_Links[static_cast<std::size_t>(link)].Id);
}

}
