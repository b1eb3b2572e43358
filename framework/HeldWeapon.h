#pragma once
// The weapon a character holds: on the character's first frame, a model made from a
// template of the resource store (the weapon repository's look of the weapon) is
// placed as a child of the hand, a scene object found by its path under the
// character: a grip object of today's simple shapes, or a model's hand bone, which
// is a scene object too. `position` and `euler` place the model in the hand. The
// model's "Muzzle" child becomes the muzzle of the character's Shooter, so the
// muzzle flash shows there. The model shows and hides with its hand.
//
// A missing hand or template is one error naming it, and the character holds nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
class SceneObject;
}

class HeldWeapon : public engine::Component {
public:
    static constexpr const char* kMuzzleName = "Muzzle";

    std::string hand;   // path under the character
    std::string model;  // template path ("Prefabs/Weapons/ChiSun")
    engine::Vec3 position{0};
    engine::Vec3 euler{0};

    static void Describe(engine::ClassBuilder<HeldWeapon>& c);

    engine::SceneObject* held() const { return held_.get(); }

protected:
    void onFirstFrame() override;

private:
    engine::Handle<engine::SceneObject> held_;
};
