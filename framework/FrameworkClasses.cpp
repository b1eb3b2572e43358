/*
 * Ties each framework component class to the name it is registered under, in one list that needs
 * every class's full header.
 */
#include "framework/FrameworkClasses.h"

#include "engine/core/ClassRegistry.h"
#include "framework/AIController.h"
#include "framework/AIMotor.h"
#include "framework/CharacterHUD.h"
#include "framework/CharacterMotor.h"
#include "framework/EnemySpawner.h"
#include "framework/Footsteps.h"
#include "framework/HeldWeapon.h"
#include "framework/InventoryManager.h"
#include "framework/MobileInput.h"
#include "framework/NavMeshSurface.h"
#include "framework/PlayerInput.h"
#include "framework/PlayerShooting.h"
#include "framework/Shooter.h"
#include "framework/ThirdPersonCamera.h"

// The names are plain strings, so renaming a C++ class does not change its registered name. A new
// component that scene files should use needs its own line here. ContactRelay is left out because
// the controller that listens makes it at run time.
void RegisterFrameworkClasses(engine::ClassRegistry& classes) {
    classes.add<PlayerInput>("PlayerInput");
    classes.add<CharacterMotor>("CharacterMotor");
    classes.add<ThirdPersonCamera>("ThirdPersonCamera");
    classes.add<CharacterHUD>("CharacterHUD");
    classes.add<InventoryManager>("InventoryManager");
    classes.add<VirtualButton>("VirtualButton");
    classes.add<VirtualJoystick>("VirtualJoystick");
    classes.add<VirtualLookArea>("VirtualLookArea");
    classes.add<Shooter>("Shooter");
    classes.add<PlayerShooting>("PlayerShooting");
    classes.add<HeldWeapon>("HeldWeapon");
    classes.add<Footsteps>("Footsteps");
    classes.add<NavMeshSurface>("NavMeshSurface");
    classes.add<EnemySpawner>("EnemySpawner");
    classes.add<AIMotor>("AIMotor");
    classes.add<AIController>("AIController");
}
