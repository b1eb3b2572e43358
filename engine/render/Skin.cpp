/*
 * Computes one matrix per joint and blends up to four of them by weight to place a vertex.
 */
#include "engine/render/Skin.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace engine {

void JointMatrices(const Skin& skin, std::vector<glm::mat4>& out) {
    out.resize(skin.joints.size());
    for (size_t i = 0; i < skin.joints.size(); ++i) {
        const SceneObject* joint = skin.joints[i].get();
        // A joint without an inverse bind matrix gets the identity too, just like one that is
        // gone.
        out[i] = joint && i < skin.inverseBind.size() ? joint->worldMatrix() * skin.inverseBind[i] : glm::mat4(1);
    }
}

Vec3 SkinnedPosition(const Mesh& mesh, size_t vertex, const std::vector<glm::mat4>& joints) {
    const glm::u16vec4 j = mesh.joints[vertex];
    const Vec4 w = mesh.weights[vertex];
    glm::mat4 m(0);
    for (int k = 0; k < 4; ++k)
        if (j[k] < joints.size()) m += joints[j[k]] * w[k];
    return Vec3(m * Vec4(mesh.positions[vertex], 1));
}

}  // namespace engine
