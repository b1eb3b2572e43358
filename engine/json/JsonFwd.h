#pragma once
// The JSON value type, declared only: for headers that hand values on without
// reading or writing them. A file that reads or writes JSON includes
// engine/json/Json.h (or a reader of this module) instead.
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

}  // namespace engine
