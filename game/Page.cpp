/*
 * Answers for the desktop: hooks that do nothing, and values that leave frame pacing, tilt, window
 * size and pixels to the caller.
 */
#include "game/Page.h"

namespace page {

void Attach(engine::Engine*) {}
bool PacesFrames() { return false; }
void Yield(bool, double) {}
void Persist() {}
void RecordingWritten(const std::string&) {}
std::optional<engine::Vec3> DeviceTilt() { return std::nullopt; }
int Exit(int status) { return status; }
engine::Vec2 WindowSize(engine::Vec2 desktop) { return desktop; }
std::optional<glm::ivec2> ScreenPixels(const engine::RenderSettings&) { return std::nullopt; }

}  // namespace page
