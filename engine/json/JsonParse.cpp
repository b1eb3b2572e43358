#include "engine/json/JsonParse.h"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

// "line L, column C" of byte `offset`, columns counted in characters (UTF-8) as an
// editor shows them.
std::string Place(std::string_view text, size_t offset) {
    size_t line = 1, col = 1;
    const size_t upto = std::min(offset, text.size());
    for (size_t i = 0; i < upto; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            col = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The library's message without its "[json.exception.<kind>.<id>] " tag and its own
// "parse error at line 1, column 2: " lead-in.
std::string Reason(const Json::exception& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (what.rfind("parse error", 0) == 0)
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    return what;
}

// Finds where a parse failed that the library reported without a place (a number
// out of range): the parser hands that failure to its event handler with the
// position, so a second pass with a handler that only records it finds the place.
class FailurePlace : public nlohmann::json_sax<Json> {
public:
    size_t offset = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // `position` is just past the offending token; the place is where it begins.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
        offset = position >= token.size() ? position - token.size() : 0;
        return false;
    }
};

size_t FailureOffset(std::string_view text, const Json::exception& e) {
    if (auto* p = dynamic_cast<const Json::parse_error*>(&e)) return p->byte > 0 ? p->byte - 1 : 0;
    FailurePlace place;
    try {
        Json::sax_parse(text, &place);
    } catch (const Json::exception&) {
    }
    return place.offset;
}

std::string TooDeep(int maxDepth) { return "nested deeper than " + std::to_string(maxDepth) + " levels"; }

// True when lists and objects nest deeper than `maxDepth` in `text` (brackets inside
// texts do not count). A text that parses has its brackets balanced, so this is its
// nesting; one that does not fails its parse anyway.
bool Deeper(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inText = false, escaped = false;
    for (const char c : text) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

Json ParseJson(std::string_view text, std::string& error, const JsonLimits& limits) {
    error.clear();
    if (text.size() > limits.maxBytes) {
        error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return Json(Json::value_t::discarded);
    }
    // The JSON library takes a NUL byte for the end of the text, so that anything
    // after one would pass unread; no JSON text holds one (a text escapes it).
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = Place(text, nul) + ": malformed JSON (a NUL byte)";
        return Json(Json::value_t::discarded);
    }
    // The depth is counted before parsing: the library's parse with a callback (which
    // could count it) scans a list again at the end of each object in it, which makes
    // a list of n objects cost n squared.
    if (Deeper(text, limits.maxDepth)) {
        error = TooDeep(limits.maxDepth);
        return Json(Json::value_t::discarded);
    }
    try {
        return Json::parse(text, nullptr, true);
    } catch (const Json::exception& e) {
        error = Place(text, FailureOffset(text, e)) + ": malformed JSON (" + Reason(e) + ")";
    }
    return Json(Json::value_t::discarded);
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error, size_t maxBytes) {
    out.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read the file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file; not read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        out.append(buffer, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            out.clear();
            error = "larger than " + std::to_string(maxBytes) + " bytes; not read";
            return false;
        }
    }
    if (in.bad()) {
        out.clear();
        error = "cannot read the file";
        return false;
    }
    error.clear();
    return true;
}

Json ReadJsonText(std::string_view text, const std::string& displayName, std::string& error,
                  const JsonLimits& limits) {
    Json j = ParseJson(text, error, limits);
    if (!error.empty()) error = displayName + ": " + error;
    return j;
}

Json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName, std::string& error,
                  const JsonLimits& limits) {
    std::string text;
    if (!ReadTextFile(path, text, error, limits.maxBytes)) {
        error = displayName + ": " + error;
        return Json(Json::value_t::discarded);
    }
    return ReadJsonText(text, displayName, error, limits);
}

}  // namespace engine
