#pragma once
// Where a text breaks into lines to fit a width. The game's texts are mostly Chinese
// (no spaces between words) mixed with Latin words and numbers, so a line may break
// between any two CJK characters (Han, kana, Hangul, fullwidth forms), at spaces and
// after a hyphen inside Latin text, but never inside a Latin word or a number unless
// that word alone is wider than the line (then it breaks between characters). A
// closing mark (，。」） and the like) never starts a line and an opening mark (（「《)
// never ends one: the character next to it moves with it. A newline always breaks.
// Lines are cut between whole UTF-8 code points only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The width of a run of text, as the renderer would draw it (pixels, or any unit).
using TextWidth = std::function<int(std::string_view)>;

// The lines of `text` no wider than `maxWidth` by `width` (a line holding one
// character wider than that is the only exception). The spaces where a line breaks
// are dropped; everything else is kept byte for byte. `maxWidth` <= 0 breaks only at
// newlines. An empty text is no lines.
std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const TextWidth& width);

}  // namespace engine
