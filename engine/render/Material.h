#pragma once
// A material: how a surface is drawn. A shader name, a main colour and texture,
// named parameters (floats, 4-vectors, colours) and keywords that switch a shader's
// options on.
//
// Materials are shared: every renderer given the same material draws with it, and a
// change shows on all of them. A renderer's own copy (ownMaterial()) is made on first
// use for changes meant for one renderer.
//
// In a scene file a material is the path of a material file under assets/
// ("materials/line.json") or the same members written in place:
//   {"shader": "unlit", "color": [1, 1, 1, 1], "texture": "textures/map.png",
//    "floats": {"_SmallR": 1000}, "vectors": {"_Center": [0, 0, 0, 0]},
//    "colors": {"_EmissionColor": [1, 0, 0, 1]}, "keywords": ["_EMISSION"],
//    "alpha": "mask", "alphaCutoff": 0.5, "doubleSided": false,
//    "floats": {"_Metallic": 0, "_Roughness": 0.8}, "metallicRoughnessMap": "textures/mr.png",
//    "normalMap": "textures/wall_n.png", "normalScale": 1,
//    "emissive": [1, 0.5, 0], "emissiveMap": "textures/glow.png"}
// The same path gives the same shared material. Models bring their own materials
// (see engine/model/GltfReader.h).
#include "engine/core/AssetRef.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// How a material's alpha (its colour's times its texture's) is used.
enum class AlphaMode {
    // Mixed over what lies behind. A surface whose colour's alpha is below 1, or that
    // has a texture, is drawn after the solid ones, the farthest first.
    Blend,
    // Ignored: the surface is solid.
    Opaque,
    // Solid where the alpha reaches the cutoff, not drawn elsewhere.
    Mask,
};

// A texture a material samples: one made at run time, else an image file under
// assets/ (loaded by the renderer); neither: the map is not used.
struct MaterialMap {
    std::shared_ptr<Texture> texture;
    AssetRef file;
    bool empty() const { return !texture && file.empty(); }
};

class Material {
public:
    enum class Kind { Float, Vector, Color };
    struct Property {
        std::string name;
        Kind kind = Kind::Float;
        Vec4 value{0};  // a float is value.x
    };

    // The number that stands for a parameter name; the same name gives the same
    // number in every run.
    static int PropertyId(std::string_view name);

    std::string name;
    // "lit" (sun and ambient), "unlit", or a special shader such as "circle_overlay".
    std::string shader = "lit";
    Color color;
    // The main texture: one made at run time, else the image file (loaded by the
    // renderer); neither draws plain colour.
    std::shared_ptr<Texture> texture;
    AssetRef textureFile;

    AlphaMode alphaMode = AlphaMode::Blend;
    float alphaCutoff = 0.5f;  // for Mask
    // False: a triangle is drawn only from the side it faces.
    bool doubleSided = true;

    // Physically based inputs (the lit shader's) are the floats "_Metallic" and
    // "_Roughness" (0 to 1); this map's blue and green channels scale them.
    MaterialMap metallicRoughnessMap;
    // A tangent-space normal map; its x and y are scaled by normalScale.
    MaterialMap normalMap;
    float normalScale = 1;
    // Light the surface gives off by itself, times the map's colour.
    Color emissive{0, 0, 0, 1};
    MaterialMap emissiveMap;

    // True when the surface may let what is behind it show through, so that it is
    // drawn after the solid ones.
    bool seeThrough() const { return alphaMode == AlphaMode::Blend && (color.a < 1 || texture || !textureFile.empty()); }

    void setFloat(std::string_view name, float v) { set(name, Kind::Float, Vec4(v, 0, 0, 0)); }
    void setFloat(int id, float v) { set(id, Kind::Float, Vec4(v, 0, 0, 0)); }
    void setVector(std::string_view name, Vec4 v) { set(name, Kind::Vector, v); }
    void setVector(int id, Vec4 v) { set(id, Kind::Vector, v); }
    void setColor(std::string_view name, Color c) { set(name, Kind::Color, Vec4(c.r, c.g, c.b, c.a)); }
    void setColor(int id, Color c) { set(id, Kind::Color, Vec4(c.r, c.g, c.b, c.a)); }
    // Absent parameters read as 0 (black for colours); a parameter of another kind
    // reads as its stored numbers.
    float getFloat(std::string_view name) const { return getFloat(PropertyId(name)); }
    float getFloat(int id) const;
    Vec4 getVector(std::string_view name) const { return getVector(PropertyId(name)); }
    Vec4 getVector(int id) const;
    Color getColor(std::string_view name) const { return getColor(PropertyId(name)); }
    Color getColor(int id) const;
    bool has(std::string_view name) const { return has(PropertyId(name)); }
    bool has(int id) const { return properties_.count(id) != 0; }
    const std::map<int, Property>& properties() const { return properties_; }

    void enableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void disableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
    bool isKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) != 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    // Bumped by every change, so a renderer can tell when to refresh what it keeps.
    uint64_t version() const { return version_; }

private:
    void set(std::string_view name, Kind kind, Vec4 v);
    void set(int id, Kind kind, Vec4 v);

    std::map<int, Property> properties_;
    std::set<std::string> keywords_;
    uint64_t version_ = 1;
};

// A renderer's own material: on the first call (`copied` false) `material` is
// replaced by a copy of itself (a fresh material when empty), so that changes reach
// this renderer alone.
Material& OwnCopy(std::shared_ptr<Material>& material, bool& copied);

// Reads a material's members (see above) into `out`; returns what was expected, with
// the member it concerns, or empty.
std::string ReadMaterial(const Json& j, Material& out);

// A scene file's material: a path or members in place (see above).
std::string ReadValue(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx);

}  // namespace engine
