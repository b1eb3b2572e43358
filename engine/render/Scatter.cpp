/*
 * Reads the parts of a scattered thing and works out where its copies stand. copies() draws random
 * places on first use, drops those in clearings or too high, and keeps the matrices; later calls
 * return the same list, even if the fields or the object's position have changed since. A part's
 * own transform() places it within one copy, and meshOf() gives its mesh, with a loaded file going
 * before the built-in shape.
 */
#include "engine/render/Scatter.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Terrain.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <random>

namespace engine {

std::string ReadValue(const Json& j, ScatterPart& out, LoadContext& ctx) {
    if (!j.is_object()) return "a part {\"shape\" or \"mesh\", \"material\", \"position\", \"scale\"}";
    // Filled apart from out, so a bad member leaves the caller's part untouched.
    ScatterPart p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string error;
        if (it.key() == "shape") error = ReadValue(*it, p.shape, ctx);
        else if (it.key() == "mesh") error = ReadValue(*it, p.mesh, ctx);
        else if (it.key() == "material") error = ReadValue(*it, p.material, ctx);
        else if (it.key() == "position") error = ReadValue(*it, p.position, ctx);
        else if (it.key() == "scale") error = ReadValue(*it, p.scale, ctx);
        else if (it.key() == "castShadows") error = ReadValue(*it, p.castShadows, ctx);
        else return "a part's member (shape, mesh, material, position, scale, castShadows), not \"" + it.key() + "\"";
        if (!error.empty()) return MemberError(it.key(), error);
    }
    out = std::move(p);
    return {};
}

// The scale applies first and the move second, so position is in the copy's own units and is not
// stretched by scale.
glm::mat4 ScatterPart::transform() const { return glm::scale(glm::translate(glm::mat4(1), position), scale); }

std::shared_ptr<const Mesh> Scatter::meshOf(const ScatterPart& p) {
    return p.mesh.mesh ? p.mesh.mesh : engine().service<RenderAssets>().shape(p.shape);
}

const std::vector<glm::mat4>& Scatter::copies() {
    if (placed_) return copies_;
    placed_ = true;
    const Terrain* terrain = object().get<Terrain>();
    const Vec3 at = object().position();
    std::mt19937 random(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<float> unit(0, 1);
    // Sorted, so minimum and maximum given the wrong way round still make a valid range.
    const float lo = std::min(minScale, maxScale), hi = std::max(minScale, maxScale);
    // A copy that falls where none may stand is drawn again, a few times at most.
    const int wanted = std::max(count, 0);
    // The limit ends the loop when clearings cover most of the area. For a count of 400 it stops
    // after 1600 tries, and the list may then hold fewer copies than asked for.
    for (int tries = 0; static_cast<int>(copies_.size()) < wanted && tries < wanted * 4; ++tries) {
        // The second number of area is the extent along Z. A width of 100 puts x within 50 of the
        // object on either side. All four random numbers are drawn before a place is tested, so
        // changing a clearing does not shift the numbers that later tries get.
        const float x = at.x + (unit(random) - 0.5f) * area.x, z = at.z + (unit(random) - 0.5f) * area.y;
        const float turn = unit(random) * 6.2831853f, scale = lo + (hi - lo) * unit(random);
        const bool cleared = std::any_of(clearings.begin(), clearings.end(), [&](Vec3 c) {
            return (x - c.x) * (x - c.x) + (z - c.y) * (z - c.y) < c.z * c.z;
        });
        const float y = terrain ? terrain->heightAt(x, z) : at.y;
        if (cleared || y - at.y > maxHeight) continue;
        glm::mat4 m = glm::translate(glm::mat4(1), Vec3(x, y, z));
        m = glm::rotate(m, turn, Vec3(0, 1, 0));
        copies_.push_back(glm::scale(m, Vec3(scale)));
    }
    return copies_;
}

void Scatter::Describe(ClassBuilder<Scatter>& c) {
    c.field("parts", &Scatter::parts)
        .field("count", &Scatter::count)
        .field("seed", &Scatter::seed)
        .field("area", &Scatter::area)
        .field("minScale", &Scatter::minScale)
        .field("maxScale", &Scatter::maxScale)
        .field("clearings", &Scatter::clearings)
        .field("maxHeight", &Scatter::maxHeight)
        .field("drawDistance", &Scatter::drawDistance);
}

}  // namespace engine
