#pragma once
// `game wiring [SCENE] [--assets DIR]`: prints every call a scene or template file
// binds to an event, one line each:
//
//     Canvas/PlaneUI/btn_jump: Button.onClick -> PlaneController: PlaneController.StartFreefall()
//     EnemySpawner: EnemySpawner.onEnemyDied -> DataItem: DataItem.AICountSet(-1)
//
// that is the object's path in its file, the component's class and the event's
// field, then the target object as written, the target's class, the method and the
// argument. SCENE is a scene's name (a file of scenes/) or a template's path
// ("UI/MainUI"); without it, every scene and template of the data folder, each under
// a heading. It only reads: nothing is built or run. Returns the exit status: 2 when
// SCENE names no file or a file does not read (the message names it).
#include "game/CommandLine.h"

#include <iosfwd>

int RunWiringCommand(const WiringOptions& options, std::ostream& out, std::ostream& err);
