#pragma once
// The bridge to the app's native side: calls of methods of the running activity by
// name, with integer, text or null arguments. A run outside the device has no
// activity (Platform::activity is null).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using NativeValue = std::variant<std::nullptr_t, int64_t, std::string>;

class NativeActivity {
public:
    virtual ~NativeActivity() = default;
    // Calls `method` with `args`; returns its text result (empty for a method that
    // returns nothing), or nullopt when the activity has no such method.
    virtual std::optional<std::string> call(const std::string& method, const std::vector<NativeValue>& args) = 0;
};

}  // namespace engine
