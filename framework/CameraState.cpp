/*
 * Reads a camera state from a JSON object, key by key. Keys that are left out take the struct's
 * defaults, not what the target held before.
 */
#include "framework/CameraState.h"

#include "engine/json/Json.h"

std::string ReadValue(const engine::Json& j, CameraState& out, engine::LoadContext& ctx) {
    const char* expected = "an object with \"name\" and the numbers \"distance\", \"height\", \"right\", \"fov\"";
    if (!j.is_object()) return expected;
    CameraState read;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string err;
        const std::string& k = it.key();
        if (k == "name")
            err = engine::ReadValue(*it, read.name, ctx);
        else if (k == "distance")
            err = engine::ReadValue(*it, read.distance, ctx);
        else if (k == "height")
            err = engine::ReadValue(*it, read.height, ctx);
        else if (k == "right")
            err = engine::ReadValue(*it, read.right, ctx);
        else if (k == "fov")
            err = engine::ReadValue(*it, read.fov, ctx);
        else
            err = expected;
        // The first bad member ends the reading, an unknown key included; out is assigned only
        // after the loop, so a failed read leaves it untouched.
        if (!err.empty()) return engine::MemberError(k, err);
    }
    out = std::move(read);
    return {};
}
