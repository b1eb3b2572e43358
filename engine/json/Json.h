#pragma once
// The JSON value type, for the files that build or look into JSON values (the trace,
// the scene dump). Outside input is parsed with JsonParse.h and read with JsonReader.h.
#include "engine/json/JsonFwd.h"

#include <nlohmann/json.hpp>
