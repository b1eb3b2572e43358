#pragma once
// Parsing JSON that comes from outside the program: files written by hand, texts from
// the native layer, files served over the network. Nothing here throws: every failure
// of the JSON library (syntax, a number too large for a double, nesting too deep, a
// text too large) comes back as an error text with the line and column, and the value
// is then a discarded one.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

struct JsonLimits {
    // Deeper input is refused: copies, comparisons and dump() of a value recurse.
    int maxDepth = 64;
    // Larger texts and files are refused before they are parsed or read into memory.
    size_t maxBytes = 16u << 20;
};

// Parses `text`; on failure returns a discarded value and sets `error` to
// "line L, column C: <what>" (or what limit was passed), on success clears it.
Json ParseJson(std::string_view text, std::string& error, const JsonLimits& limits = {});

// Reads a whole file of at most `maxBytes` bytes into `out`. What is not a regular
// file (a named pipe, a device, a folder) is refused before it is opened, as reading
// one may block forever; a longer file is refused after `maxBytes` bytes. On failure
// returns false with `error` saying why (without the file's name).
bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error,
                  size_t maxBytes = JsonLimits{}.maxBytes);

// ParseJson with the error prefixed "<displayName>: ".
Json ReadJsonText(std::string_view text, const std::string& displayName, std::string& error,
                  const JsonLimits& limits = {});
// Reads and parses a file; errors are prefixed "<displayName>: ".
Json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName, std::string& error,
                  const JsonLimits& limits = {});

}  // namespace engine
