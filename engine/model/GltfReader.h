#pragma once
// Reads glTF 2.0 binary files (.glb): the buffers and pictures live inside the file;
// a file that points at other files is refused. What is read:
//   - the node tree of the default scene (names, translation, rotation, scale or a
//     matrix); a node without a name is called "node<i>", a "/" in a name becomes "_";
//   - meshes of triangles (several primitives each), with normals (made from the
//     faces when absent), the first texture coordinates and for skins the first four
//     joints and weights (tangents are not read: normal maps take their frame from
//     the surface as it is drawn);
//   - materials: base colour and its texture, metallic and roughness (the floats
//     "_Metallic" and "_Roughness") and their texture, the normal and emissive maps (and the emissive strength), the alpha
//     mode (opaque, mask with its cutoff, blend) and double-sidedness;
//   - skins of up to Skin::kMaxJoints joints with their inverse bind matrices;
//   - animations as clips of translation, rotation and scale keys (linear, step, and
//     cubic splines, which are sampled into straight pieces).
// The file's right-handed axes (+Y up, +Z forward, -X right) land on the engine's
// left-handed ones by mirroring X, so a model made facing +Z faces the engine's
// forward. Pictures are decoded through the texture cache; base colour and
// emissive pictures hold sRGB colours, which the renderer turns into light as it
// does every colour, and the other maps hold data.
#include "engine/model/ModelAsset.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TextureCache;

// The largest model file read.
constexpr size_t kMaxModelFileBytes = size_t{64} << 20;

// Reads the bytes of a .glb file. On failure returns nullptr and sets `error` to
// "<displayName>: <what is wrong>" (with the place in the file, "meshes[0].
// primitives[1]: ...").
std::shared_ptr<const ModelAsset> ReadGltf(std::string_view bytes, const std::string& displayName,
                                           TextureCache& textures, std::string& error);

}  // namespace engine
