#pragma once
// A skin: the joints a skinned mesh follows. Each joint is a scene object; its
// inverse bind matrix carries a vertex from the space the mesh was bound in into the
// joint's own space, and the joint's world matrix carries it on to where the joint
// holds it now. A vertex goes where its joints' matrices, mixed by its weights, take
// it; the mesh's own object does not place it.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class SceneObject;
struct Mesh;

struct Skin {
    // The most joints one skinned mesh may have (the renderer holds them all at once).
    static constexpr size_t kMaxJoints = 64;
    std::vector<Handle<SceneObject>> joints;
    std::vector<glm::mat4> inverseBind;  // one per joint

    bool empty() const { return joints.empty(); }
};

// The joints' matrices now: each joint's world matrix times its inverse bind matrix.
// A joint that is gone holds its vertices where they were bound (the identity).
void JointMatrices(const Skin& skin, std::vector<glm::mat4>& out);

// Where joint matrices carry vertex `vertex` of a skinned mesh, in world space: the
// sum of its joints' matrices times the position, by weight (as the renderer does).
Vec3 SkinnedPosition(const Mesh& mesh, size_t vertex, const std::vector<glm::mat4>& joints);

}  // namespace engine
