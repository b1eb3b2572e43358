#include "engine/ui/LineBreak.h"

#include <algorithm>

namespace engine {

namespace {

// One code point of the text: where its bytes are and what it is (a byte that is no
// valid UTF-8 stands alone, as U+FFFD, so nothing is ever cut inside a sequence).
struct CodePoint {
    size_t begin = 0, end = 0;
    char32_t c = 0;
};

std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        const size_t len = ok ? n : 1;
        out.push_back({i, i + len, ok ? c : U'\uFFFD'});
        i += len;
    }
    return out;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Characters that are each a word of their own: a line may break on either side.
bool IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||    // Hangul jamo
           (c >= 0x2E80 && c <= 0x2FFF) ||    // radicals, ideographic description
           (c >= 0x3000 && c <= 0x33FF) ||    // CJK marks, kana, bopomofo, compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // ideographs
           (c >= 0xA960 && c <= 0xA97F) ||    // Hangul jamo extended
           (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||    // fullwidth and halfwidth forms
           (c >= 0x1F000 && c <= 0x1FAFF) ||  // emoji and pictographs
           (c >= 0x20000 && c <= 0x3134F);    // ideographs, extensions B and later
}

// Never at the start of a line.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"，。、；：？！）」』】》〉〕〗〙〛］｝．・ー～…—’”"
        U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        U"｡､｣ｰ"
        U",.;:!?)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Never at the end of a line.
bool IsOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【《〈〔〖〘〚［｛‘“｢￥＄([{$¥£€";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool IsLatinWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0xC0 && c <= 0x24F);
}

// Whether a line may break between cps[i - 1] and cps[i].
bool CanBreakBefore(const std::vector<CodePoint>& cps, size_t i) {
    const char32_t a = cps[i - 1].c, b = cps[i].c;
    if (IsClosing(b) || IsOpening(a) || IsSpace(b)) return false;
    if (IsSpace(a) || IsCjk(a) || IsCjk(b)) return true;
    // "re-spawn" may break after its hyphen; "-5" and "a--b" stay whole.
    return a == U'-' && i >= 2 && IsLatinWordChar(cps[i - 2].c) && IsLatinWordChar(b);
}

// One paragraph (no newline in it) into `out`.
void BreakParagraph(std::string_view text, int maxWidth, const TextWidth& width, std::vector<std::string>& out) {
    const std::vector<CodePoint> cps = Decode(text);
    // The line being filled is cps[start, fitted); the spaces before a break are
    // left out of what is measured and of what is kept.
    const auto trimmedEnd = [&](size_t from, size_t to) {
        while (to > from && IsSpace(cps[to - 1].c)) --to;
        return to;
    };
    const auto slice = [&](size_t from, size_t to) {
        if (from >= to) return std::string_view();
        return text.substr(cps[from].begin, cps[to - 1].end - cps[from].begin);
    };
    const auto fits = [&](size_t from, size_t to) { return width(slice(from, trimmedEnd(from, to))) <= maxWidth; };
    size_t start = 0, fitted = 0;
    size_t unitStart = 0;
    while (unitStart < cps.size()) {
        size_t unitEnd = unitStart + 1;
        while (unitEnd < cps.size() && !CanBreakBefore(cps, unitEnd)) ++unitEnd;
        if (maxWidth <= 0 || fits(start, unitEnd)) {
            fitted = unitEnd;
            unitStart = unitEnd;
            continue;
        }
        if (fitted > start) {
            // The unit goes to a new line.
            out.emplace_back(slice(start, trimmedEnd(start, fitted)));
            start = fitted = unitStart;
            continue;
        }
        // A unit wider than a whole line: as many of its characters as fit on each
        // line (one at least), the rest carries on as the line being filled.
        size_t cut = start + 1;
        while (cut < unitEnd && fits(start, cut + 1)) ++cut;
        if (trimmedEnd(start, unitEnd) <= cut) {
            // What is left is only spaces: the unit fits without them.
            fitted = unitStart = unitEnd;
            continue;
        }
        out.emplace_back(slice(start, cut));
        start = fitted = cut;
    }
    out.emplace_back(slice(start, trimmedEnd(start, cps.size())));
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const TextWidth& width) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string_view paragraph = text.substr(from, nl == std::string_view::npos ? nl : nl - from);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        BreakParagraph(paragraph, maxWidth, width, lines);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

}  // namespace engine
