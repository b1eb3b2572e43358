#pragma once
// Looking into the scene dumps of a match played by the game runner.
#include "engine/json/Json.h"

#include <string>

namespace matchtest {

// The dumped object at `path` (as the dump writes it), or null.
inline const engine::Json* FindDumped(const engine::Json& objects, const std::string& path) {
    for (const engine::Json& o : objects)
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

}  // namespace matchtest
