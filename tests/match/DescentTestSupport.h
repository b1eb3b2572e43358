#pragma once
// A fixture for the descent tests: an engine with the game's classes, a scene with
// a match state, a ground box and a player character built like the match scene's
// (body, capsule, motor, input controller, both pivots and the tilt object), and
// helpers to run frames and physics steps.
#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "game/GameClasses.h"
#include "match/vFreefallController.h"
#include "match/vParachuteController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TestCharacter {
    engine::SceneObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    CharacterMotor* motor = nullptr;
    PlayerInput* input = nullptr;
    vFreefallController* freefall = nullptr;
    vParachuteController* parachute = nullptr;
    engine::Rigidbody* freefallPivot = nullptr;
    engine::Rigidbody* parachutePivot = nullptr;
    engine::SceneObject* tilt = nullptr;
};

class DescentTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;  // one physics step per frame

    DescentTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine.traceSink = [this](const engine::Json& e) { trace.push_back(e); };
        scene = &engine.createScene("Descent");
        match = scene->createObject("DataItem")->add<DataItem>();
        match->dete_obj1 = scene->createObject("dete_obj1")->handle();
        match->dete_obj2 = scene->createObject("dete_obj2")->handle();
    }

    // A static box whose top face is at `top`, centred on (x, z).
    engine::SceneObject* Ground(float top = 0, float size = 1000, engine::Vec3 euler = engine::Vec3(0), float x = 0, float z = 0) {
        engine::SceneObject* g = scene->createObject("Ground");
        g->setPosition(engine::Vec3(x, top - 1, z));
        g->setEuler(euler);
        g->add<engine::BoxCollider>()->setSize(engine::Vec3(size, 2, size));
        return g;
    }

    // The player character with its feet at `feet`; active unless told otherwise.
    TestCharacter Character(engine::Vec3 feet, bool active = true) {
        TestCharacter c;
        c.root = scene->createObject("Player");
        c.root->setTag("Player");
        c.root->setLayer(8);
        c.root->setActive(active);
        c.root->setPosition(feet);
        c.body = c.root->add<engine::Rigidbody>();
        c.body->setMass(70);
        auto* capsule = c.root->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        capsule->setCenter(engine::Vec3(0, 0.9f, 0));
        c.motor = c.root->add<CharacterMotor>();
        c.input = c.root->add<PlayerInput>();

        c.freefallPivot = Pivot(*c.root, "FreefallPivot", 1.0f, 1, 0.2f);
        c.parachutePivot = Pivot(*c.root, "ParachutePivot", 2.5f, 1.2f, 0.5f);
        c.tilt = scene->createObject("ParachuteTilt", &c.parachutePivot->object());

        c.freefall = c.root->add<vFreefallController>();
        c.freefall->freefallPivot = c.freefallPivot->handle<engine::Rigidbody>();
        c.parachute = c.root->add<vParachuteController>();
        c.parachute->parachutePivot = c.parachutePivot->handle<engine::Rigidbody>();
        c.parachute->parachuteTilt = c.tilt->handle();
        return c;
    }

    // A resting pivot `height` above the feet, with a sphere at the feet. The
    // parachute's sinks at about 5 m/s under its braking force of 9 N.
    engine::Rigidbody* Pivot(engine::SceneObject& character, const char* name, float height, float mass, float drag) {
        engine::SceneObject* p = scene->createObject(name, &character);
        p->setLayer(2);
        p->setLocalPosition(engine::Vec3(0, height, 0));
        auto* body = p->add<engine::Rigidbody>();
        body->setKinematic(true);
        body->setMass(mass);
        body->setDrag(drag);
        auto* sphere = p->add<engine::SphereCollider>();
        sphere->setRadius(0.3f);
        sphere->setCenter(engine::Vec3(0, 0.3f - height, 0));
        return body;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Runs frames until `done` holds or `seconds` pass; true if it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            if (done()) return true;
            engine.frame(kFrame);
        }
        return done();
    }
    size_t LogCount(const std::string& text) {
        size_t n = 0;
        for (const engine::LogLine& l : engine.log().lines()) n += l.text == text;
        return n;
    }

    std::vector<engine::Json> trace;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    DataItem* match = nullptr;
};
