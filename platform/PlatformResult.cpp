/*
 * Reads integers out of untrusted JSON without throwing away the difference between missing and
 * out of range, and shortens text for the log. ReadResultInt narrows what ReadResultInteger
 * returns.
 */
#include "platform/PlatformResult.h"

#include "engine/json/Json.h"

#include <limits>

std::optional<int64_t> ReadResultInteger(const engine::Json& message, const char* key) {
    if (!message.is_object()) return std::nullopt;
    auto it = message.find(key);
    if (it == message.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are capped before the cast; a plain cast would turn 2^64 - 1 into -1.
    if (it->is_number_unsigned()) {
        const auto u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
    }
    return it->get<int64_t>();
}

std::optional<int> ReadResultInt(const engine::Json& message, const char* key) {
    const std::optional<int64_t> v = ReadResultInteger(message, key);
    // A value capped to INT64_MAX is also refused here.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

std::string ResultExcerpt(std::string_view text) {
    constexpr size_t kMax = 200;
    if (text.size() <= kMax) return std::string(text);
    // text[end] exists because the text is longer than kMax. If a three-byte character starts at
    // byte 199, `end` steps from 200 to 199 and the character is dropped whole.
    size_t end = kMax;
    // Step back over continuation bytes so that no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}
