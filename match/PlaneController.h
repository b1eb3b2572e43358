#pragma once
// The transport plane: flies along its own forward axis at `speed`, shows the jump
// button while its local Z is inside the jump window (zMin, zMax), and performs the
// jump on the button's click or by itself when local Z reaches zMin: it hides the
// flight's HUD, activates and releases the player character, and 0.5 s later
// presses the virtual button "Cancel". The route must run with local Z falling.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

class PlaneController : public engine::Component {
public:
    float speed = 15;  // metres per second
    float zMax = 300;
    float zMin = 200;
    engine::Handle<engine::SceneObject> plane;
    engine::Handle<engine::SceneObject> indicatorObject;
    engine::Handle<engine::SceneObject> mapObject;
    engine::Handle<engine::SceneObject> freefall_btn;
    engine::Handle<engine::SceneObject> planeController;
    bool isFreefall = false;

    static void Describe(engine::ClassBuilder<PlaneController>& c);

    // The jump button's click.
    void StartFreefall();

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Routine MoveForward();
    engine::Routine StartFreefalled();
    bool InWindow(float z) const { return zMin < z && z < zMax; }
};
