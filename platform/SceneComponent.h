#pragma once
// The boot object's scene loader: loads a scene asynchronously behind the agreement
// screen's advice page, which stays shown until the load is done, and keeps the
// boot object alive across the switch. A load asked for while one is still running
// is ignored (with a warning), so that a second request cannot switch twice.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

class SceneComponent : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<SceneComponent>& c);
    std::string sceneName;
    int sceneID = 1;
    bool IsID = true;

    void LoadSceneAsync(int sceneID);
    void LoadSceneAsync(const std::string& sceneName);
    // The timed routine behind both loads.
    engine::Routine LoadingScreen();

    bool loading() const { return isRoutineRunning(loading_); }

private:
    bool Begin(bool byIndex, const std::string& what);
    engine::RoutineId loading_;
};
