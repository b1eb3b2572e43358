#pragma once
// Speed lines over the run: `count` thin white streaks (pictures made under this
// object, which should fill the canvas) that rush outwards from the middle of the
// screen towards its edges, their opacity `intensity` (0 hides them all) times
// `opacity`. Each streak starts again nearer the middle, at a new angle, once it
// has left the screen. They move in game time.
#include "engine/core/Component.h"

#include <vector>

class SpeedLines : public engine::Component {
public:
    int count = 28;
    float opacity = 0.55f;
    float innerRadius = 330;  // canvas units from the middle where a streak starts
    float outerRadius = 900;  // where it ends
    float rush = 1400;        // canvas units per second
    float length = 160;
    float width = 3;
    float intensity = 0;      // set by the camera's speed feel

    static void Describe(engine::ClassBuilder<SpeedLines>& c);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    struct Streak {
        engine::Handle<engine::SceneObject> object;
        float angle = 0;   // degrees
        float radius = 0;
    };
    void place(Streak& s);
    std::vector<Streak> streaks_;
    unsigned seed_ = 777;
};
