/*
 * Gives the class registry the template's component types, each under a string equal to its C++
 * class name. LightmapMarker and RoadIndexHolder are not added here, as the game derives its own
 * classes from them.
 */
#include "moto/MotoClasses.h"

#include "engine/core/ClassRegistry.h"
#include "moto/AudioSettings.h"
#include "moto/BikeInputSystem.h"
#include "moto/CameraShake.h"
#include "moto/CheckpointTrigger.h"
#include "moto/HoldButton.h"
#include "moto/ItemPicker.h"
#include "moto/Lightmaps.h"
#include "moto/Motorbike.h"
#include "moto/RoadSegment.h"
#include "moto/RunMenu.h"
#include "moto/ScorePopup.h"
#include "moto/SettingsPanel.h"
#include "moto/TrafficCar.h"
#include "moto/TrafficSpawner.h"
#include "moto/VehicleAudio.h"

namespace moto {

// The names are plain strings, so renaming a C++ class leaves its registered name as it was until
// the string is changed too.
void RegisterMotoClasses(engine::ClassRegistry& classes) {
    classes.add<Motorbike>("Motorbike");
    classes.add<BikeInputSystem>("BikeInputSystem");
    classes.add<HoldButton>("HoldButton");
    classes.add<VehicleAudio>("VehicleAudio");
    classes.add<TrafficCar>("TrafficCar");
    classes.add<TrafficSpawner>("TrafficSpawner");
    classes.add<RoadSegment>("RoadSegment");
    classes.add<CheckpointTrigger>("CheckpointTrigger");
    classes.add<ItemPicker>("ItemPicker");
    classes.add<RunMenu>("RunMenu");
    // WorldText is declared beside ScorePopup, in the same header.
    classes.add<WorldText>("WorldText");
    classes.add<ScorePopup>("ScorePopup");
    classes.add<BakedLighting>("BakedLighting");
    classes.add<LightmapCopier>("LightmapCopier");
    classes.add<AudioSettings>("AudioSettings");
    classes.add<SettingsPanel>("SettingsPanel");
    classes.add<CameraShake>("CameraShake");
}

}  // namespace moto
