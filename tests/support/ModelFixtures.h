#pragma once
// Small models for tests, as .glb files (GlbWriter.h), in the file's own axes (+Y up,
// +Z the front):
//   TwoBoneBar: a bar 1 wide and 2 high standing on the origin, facing +Z, skinned to
//     "Armature/Root" (at the origin) and its child "Armature/Root/Tip" (at y 1); the
//     bottom row of vertices follows Root, the middle row both halves, the top row Tip.
//     Its material is orange (1, 0.5, 0). Clips: "Bend" turns Tip from nothing to 90
//     degrees about +Z over 1 s; "Lean" holds Tip at 90 degrees about +X; "Slide" moves
//     Root from 0 to 2 along +Z over 2 s; "Hop" steps Root to y 1 at 0.5 s.
//   TexturedQuad: a square of side 2 facing +Z, its picture in quarters: red and green
//     on top, blue and `corner` (white unless given) below; the material's alpha mode
//     as given.
#include "tests/support/GlbWriter.h"

#include <array>
#include <cstdint>
#include <string>

namespace testsupport {

GlbWriter TwoBoneBar();
GlbWriter TexturedQuad(const std::string& alphaMode = "OPAQUE",
                       std::array<uint8_t, 4> corner = {255, 255, 255, 255});

}  // namespace testsupport
