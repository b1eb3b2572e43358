#pragma once
// An engine with the game's classes and an empty scene, frames of 0.02 s (one
// physics step each), its log kept off stderr.
#include "game/GameClasses.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandboxtest {

// Euler angles read back in [0, 360): 354 is -6.
inline float SignedDegrees(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class SandboxTest : public ::testing::Test {
public:
    static constexpr double kFrame = 0.02;

    SandboxTest() {
        e.log().setStderr(false);
        RegisterGameClasses(e.classes());
        scene = &e.createScene("sandbox");
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : e.log().lines())
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    engine::Engine e;
    engine::Scene* scene = nullptr;
};

}  // namespace sandboxtest
