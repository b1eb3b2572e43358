#pragma once
// Reading the results that come back from the native layer (outside input: any
// member may be missing or of another type).
#include "engine/core/ClassRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The integer member `key` of a JSON object; nullopt when it is missing or not an
// integer (1.0, "1" and true are not). Values above the 64-bit range read as INT64_MAX.
std::optional<int64_t> ReadResultInteger(const engine::Json& message, const char* key);
// The same, also nullopt outside the 32-bit range.
std::optional<int> ReadResultInt(const engine::Json& message, const char* key);
// At most the first 200 bytes of `text` for a log line, cut at a character boundary,
// with "..." when cut.
std::string ResultExcerpt(std::string_view text);
