/*
 * Computes a circle pair's shrink speed and the distance and direction between its centres, and
 * reads a pair from a scene's JSON.
 */
#include "match/CircleData.h"

#include "engine/core/FieldReaders.h"
#include "engine/json/Json.h"

float CircleData::Speed() {
    speed = (bigR - smallR) / time;
    return speed;
}

float CircleData::Distance() {
    dis = glm::length(bigPos - smallPos);
    return dis;
}

void CircleData::GetAngle() {
    // Equal centres would give 0 / 0 below.
    if (bigPos == smallPos) {
        cos = 0;
        sin = 0;
        return;
    }
    float d = Distance();
    cos = (smallPos.x - bigPos.x) / d;
    sin = (smallPos.y - bigPos.y) / d;
}

namespace {

template <class T>
std::string ReadMember(const engine::Json& j, const char* name, T& out, engine::LoadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return {};
    std::string error = engine::ReadValue(*it, out, ctx);
    return error.empty() ? error : engine::MemberError(name, error);
}

}  // namespace

std::string ReadValue(const engine::Json& j, CircleData& out, engine::LoadContext& ctx) {
    if (!j.is_object()) return "an object {bigR, bigPos, smallR, smallPos, time}";
    // Unknown names are refused before any member is read, so a misspelt one cannot pass as
    // absent.
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (key != "bigR" && key != "bigPos" && key != "smallR" && key != "smallPos" && key != "time")
            return engine::MemberError(key, "no such member of a circle pair");
    }
    // All five reads run while the list is built, so after an error the other members may already
    // be set; the first error in this order is returned.
    for (std::string e : {ReadMember(j, "bigR", out.bigR, ctx), ReadMember(j, "bigPos", out.bigPos, ctx),
                          ReadMember(j, "smallR", out.smallR, ctx), ReadMember(j, "smallPos", out.smallPos, ctx),
                          ReadMember(j, "time", out.time, ctx)})
        if (!e.empty()) return e;
    return {};
}
