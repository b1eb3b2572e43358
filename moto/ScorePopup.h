#pragma once
// The floating score of an award: a text drawn in the world (WorldText) that rises
// and goes after `lifetime` seconds of game time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace moto {

class WorldText : public engine::Component {
public:
    std::string text;
    engine::Color color{1, 0.85f, 0.2f, 1};
    float size = 1;  // letter height, metres
    static void Describe(engine::ClassBuilder<WorldText>& c);
};

class ScorePopup : public engine::Component {
public:
    float riseSpeed = 3;  // metres per second
    float lifetime = 1;
    static void Describe(engine::ClassBuilder<ScorePopup>& c);

protected:
    void onFrame() override;

private:
    double age_ = 0;
};

}  // namespace moto
