#include "content/content_utility.h"

#include <cstring>

namespace orvane {

// Twelve replace-all passes over a long text cost more than the Markdown conversion before them,
// so the rewriting runs in two passes that give the same result. Why two are enough:
//
// a. Every pattern holds exactly one '<' or '&', as its first character. Two occurrences of
//    patterns therefore overlap only if they start at the same place, and no pattern is a prefix of
//    another, so the occurrences in any text are disjoint: no replacement can destroy an occurrence
//    of a later pattern, and a replace-all finds every occurrence of its own pattern.
// b. A new occurrence of a later pattern would have to take in characters of a replacement's
//    output. Steps 2 to 10 make none: no pattern holds a "\n"; a pattern that reached into the end
//    of an output would begin with the output's last tag ("<i>", "</i>", "<b>", "</b>", "<link",
//    "</color>"), and none does; one that reached into its start from before would hold the output's
//    leading '<' after its own first character, and no pattern does. No output holds a whole later
//    pattern, nor an '&'.
// c. So after step 1 the occurrences of steps 2 to 12 are fixed, steps 2 to 10 amount to one
//    simultaneous replacement, and they neither make nor break the '&' patterns. Step 11's "&" is
//    the one output that builds a later occurrence: "&amp;quot;" ends as a double quote. Its
//    "quot;" cannot itself belong to an occurrence (by a), and "&amp;amp;quot;" gives "&amp;quot;".
// d. Step 1 removes text, which can join its two sides into anything ("<<p>em>" becomes "<em>"), so
//    it runs first as a pass of its own; it cannot rebuild "<p>" within its own pass.
//
// The content tests compare this with the twelve literal replacements on generated texts.

namespace {

// The length of literal when text at `at` starts with it, else 0. The length is a constant, so the
// comparison compiles to a few loads.
template<std::size_t N>
std::size_t Match(const char* at, const char* end, const char (&literal)[N])
{
    constexpr std::size_t length = N - 1;
    return static_cast<std::size_t>(end - at) >= length && std::memcmp(at, literal, length) == 0 ? length : 0;
}

struct Rewrite {
    std::size_t Consumed = 0; // 0 when nothing matches
    std::string_view Replacement;
};

// Steps 2 to 10 at a '<'; by (a) at most one of them matches.
Rewrite MatchTag(const char* at, const char* end)
{
    if (end - at < 2)
        return {};
    std::size_t length = 0;
    switch (at[1]) {
    case '/':
        if ((length = Match(at, end, "</p>")))
            return {length, "\n"};
        if ((length = Match(at, end, "</em>")))
            return {length, "</i>"};
        if ((length = Match(at, end, "</strong>")))
            return {length, "</b>"};
        if ((length = Match(at, end, "</a>")))
            return {length, "</link></b></color>"};
        break;
    case 'e':
        if ((length = Match(at, end, "<em>")))
            return {length, "<i>"};
        break;
    case 's':
        if ((length = Match(at, end, "<strong>")))
            return {length, "<b>"};
        break;
    case 'b':
        if ((length = Match(at, end, "<br>")) || (length = Match(at, end, "<br/>")))
            return {length, "\n"};
        break;
    case 'a':
        if ((length = Match(at, end, "<a href")))
            return {length, "<color=#4A90E2><b><link"};
        break;
    }
    return {};
}

// Steps 11 and 12 at a '&', together: by (c) "&amp;quot;" ends as one double quote.
Rewrite MatchEntity(const char* at, const char* end)
{
    std::size_t length = 0;
    if ((length = Match(at, end, "&amp;quot;")) || (length = Match(at, end, "&quot;")))
        return {length, "\""};
    if ((length = Match(at, end, "&amp;")))
        return {length, "&"};
    return {};
}

// The first `c` at or after `at`, or end. The library's search outruns a byte loop on the long
// stretches of plain text between tags.
const char* Find(const char* at, const char* end, char c)
{
    if (at >= end)
        return end;
    const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
    return found ? static_cast<const char*>(found) : end;
}

// Step 1.
std::string RemoveParagraphOpenings(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const char* const end = text.data() + text.size();
    const char* copied = text.data();
    for (const char* at = Find(text.data(), end, '<'); at < end; at = Find(at + 1, end, '<')) {
        if (Match(at, end, "<p>")) {
            out.append(copied, static_cast<std::size_t>(at - copied));
            copied = at + 3;
            at += 2;
        }
    }
    out.append(copied, static_cast<std::size_t>(end - copied));
    return out;
}

// Steps 2 to 12 in one scan from each '<' or '&' to the next. A matched pattern holds no other
// '<' or '&' (a), so going on after it skips no place where a pattern starts.
std::string RewriteTagsAndEntities(std::string_view text)
{
    std::string out;
    // The link texts are longer than the anchors they replace; a little room saves regrowing.
    out.reserve(text.size() + text.size() / 8);
    const char* const end = text.data() + text.size();
    const char* copied = text.data();
    const char* nextTag = Find(text.data(), end, '<');
    const char* nextEntity = Find(text.data(), end, '&');
    while (nextTag < end || nextEntity < end) {
        const char* at = nextTag < nextEntity ? nextTag : nextEntity;
        const Rewrite rewrite = *at == '<' ? MatchTag(at, end) : MatchEntity(at, end);
        const char* resume = at + 1;
        if (rewrite.Consumed > 0) {
            out.append(copied, static_cast<std::size_t>(at - copied));
            out.append(rewrite.Replacement);
            copied = resume = at + rewrite.Consumed;
        }
        if (nextTag < resume)
            nextTag = Find(resume, end, '<');
        if (nextEntity < resume)
            nextEntity = Find(resume, end, '&');
    }
    out.append(copied, static_cast<std::size_t>(end - copied));
    return out;
}

}

std::string ContentUtility::FormatHTMLCOntent(std::string_view text)
{
    return RewriteTagsAndEntities(RemoveParagraphOpenings(text));
}

}
