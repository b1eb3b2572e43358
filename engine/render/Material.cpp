/*
 * Stores material parameters under hashed names and fills materials from JSON. A name and its id
 * reach the same entry, because the name overloads hash first and then use the same map. For
 * loading, ReadValue picks between no material, a shared one from RenderAssets and one written in
 * place; the last goes through ReadMaterial, which hands the named groups to ReadParameters.
 * Errors travel up as text saying what was expected, and an empty string means success.
 */
#include "engine/render/Material.h"

#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/json/Json.h"
#include "engine/render/RenderAssets.h"

namespace engine {

int Material::PropertyId(std::string_view name) {
    // 32-bit FNV-1a: stable across runs and builds.
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned so that non-ASCII names hash alike whether plain char is signed
    // or not; a sign-extended byte would alter the upper bits too.
    for (unsigned char ch : name) {
        h ^= ch;
        // Unsigned multiplication wraps modulo 2^32, which the hash relies on; in a signed int the
        // overflow would be undefined.
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Creates the entry if absent, otherwise overwrites it, kind included: setting a float over a
// colour leaves (v, 0, 0, 0). The map is keyed by the hash alone, so two names with equal hashes
// would share one entry.
void Material::set(std::string_view name, Kind kind, Vec4 v) {
    Property& p = properties_[PropertyId(name)];
    p.name = std::string(name);
    p.kind = kind;
    p.value = v;
    ++version_;
}

// Keeps the name of an existing entry; one first created through its id has an empty name, since
// the hash can't be turned back into text.
void Material::set(int id, Kind kind, Vec4 v) {
    Property& p = properties_[id];
    p.kind = kind;
    p.value = v;
    ++version_;
}

float Material::getFloat(int id) const {
    auto it = properties_.find(id);
    return it == properties_.end() ? 0.0f : it->second.value.x;
}

Vec4 Material::getVector(int id) const {
    auto it = properties_.find(id);
    return it == properties_.end() ? Vec4(0) : it->second.value;
}

Color Material::getColor(int id) const {
    const Vec4 v = getVector(id);
    return {v.x, v.y, v.z, v.w};
}

// The copy is memberwise: parameters and keywords become separate, while textures held by shared
// pointer are still shared with the source.
Material& OwnCopy(std::shared_ptr<Material>& material, bool& copied) {
    if (!copied) {
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        copied = true;
    }
    return *material;
}

namespace {

// Four numbers; a colour may leave out its alpha (1).
bool ReadFour(const Json& v, bool colour, Vec4& out) {
    // Every check comes before the write to `out`, so a failed read leaves the caller's value
    // alone.
    if (!v.is_array() || !(v.size() == 4 || (colour && v.size() == 3))) return false;
    for (const Json& n : v)
        if (!n.is_number()) return false;
    // As a colour, [1, 0.5, 0] becomes (1, 0.5, 0, 1); a vector of three numbers has already been
    // refused.
    out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
}

// Reads a JSON object of named values of one kind into the material.
std::string ReadParameters(const Json& j, Material& out, Material::Kind kind) {
    // Indexed by the numeric value of Kind, so the order here must match the enum: Float, Vector,
    // Color.
    static const char* const kObject[] = {"an object of names and numbers",
                                          "an object of names and 4-vectors [x, y, z, w]",
                                          "an object of names and colours [r, g, b, a]"};
    if (!j.is_object()) return kObject[static_cast<int>(kind)];
    // Stops at the first bad value; parameters stored before it remain in `out`.
    for (auto it = j.begin(); it != j.end(); ++it) {
        Vec4 v(0);
        if (kind == Material::Kind::Float) {
            if (!it->is_number()) return MemberError(it.key(), "a number");
            out.setFloat(it.key(), it->get<float>());
        } else if (kind == Material::Kind::Vector) {
            if (!ReadFour(*it, false, v)) return MemberError(it.key(), "a 4-vector [x, y, z, w]");
            out.setVector(it.key(), v);
        } else {
            if (!ReadFour(*it, true, v)) return MemberError(it.key(), "a colour [r, g, b, a]");
            out.setColor(it.key(), {v.x, v.y, v.z, v.w});
        }
    }
    return {};
}

}  // namespace

// Members are applied as they are met, so on an error `out` may be partly filled. Members not
// mentioned keep the values `out` came with.
std::string ReadMaterial(const Json& j, Material& out) {
    if (!j.is_object()) return "a material: a file path or an object of material members";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        std::string err;
        if (key == "name" || key == "shader" || key == "texture") {
            if (!v.is_string()) {
                err = "a text";
            } else if (key == "name") {
                out.name = v.get<std::string>();
            } else if (key == "shader") {
                out.shader = v.get<std::string>();
            } else {
                out.textureFile.path = v.get<std::string>();
            }
        } else if (key == "color") {
            Vec4 c(0);
            if (ReadFour(v, true, c)) out.color = {c.x, c.y, c.z, c.w};
            else err = "a colour [r, g, b, a]";
        } else if (key == "floats") {
            err = ReadParameters(v, out, Material::Kind::Float);
        } else if (key == "vectors") {
            err = ReadParameters(v, out, Material::Kind::Vector);
        } else if (key == "colors") {
            err = ReadParameters(v, out, Material::Kind::Color);
        } else if (key == "alpha") {
            static constexpr std::pair<const char*, AlphaMode> kModes[] = {
                {"blend", AlphaMode::Blend}, {"opaque", AlphaMode::Opaque}, {"mask", AlphaMode::Mask}};
            // Starts out as an error and is cleared only by a match, so a wrong type and an
            // unknown word give the same message.
            err = "one of \"blend\", \"opaque\" or \"mask\"";
            for (auto& [name, mode] : kModes)
                if (v.is_string() && v.get<std::string>() == name) {
                    out.alphaMode = mode;
                    err.clear();
                }
        } else if (key == "alphaCutoff") {
            // The type test must come first: get<float>() throws on a value such as a text. Both
            // ends, 0 and 1, are accepted.
            if (v.is_number() && v.get<float>() >= 0 && v.get<float>() <= 1) out.alphaCutoff = v.get<float>();
            else err = "a number from 0 to 1";
        } else if (key == "normalScale") {
            if (v.is_number()) out.normalScale = v.get<float>();
            else err = "a number";
        } else if (key == "doubleSided") {
            if (v.is_boolean()) out.doubleSided = v.get<bool>();
            else err = "true or false";
        } else if (key == "emissive") {
            Vec4 c(0);
            if (ReadFour(v, true, c)) out.emissive = {c.x, c.y, c.z, c.w};
            else err = "a colour [r, g, b]";
        } else if (key == "metallicRoughnessMap" || key == "normalMap" || key == "emissiveMap") {
            MaterialMap& map = key == "normalMap" ? out.normalMap
                               : key == "emissiveMap" ? out.emissiveMap
                                                      : out.metallicRoughnessMap;
            if (v.is_string()) map.file.path = v.get<std::string>();
            else err = "the path of an image file under assets/";
        } else if (key == "keywords") {
            if (!v.is_array()) err = "a list of keyword texts";
            // The empty-error condition skips the loop when the value is no list and ends it at
            // the first item that is not a text.
            for (size_t i = 0; err.empty() && i < v.size(); ++i) {
                if (!v[i].is_string()) err = ItemError(i, "a keyword text");
                else out.enableKeyword(v[i].get<std::string>());
            }
        } else {
            // Returned directly, without the MemberError wrapping below, because this text already
            // names the key.
            return "a material member (name, shader, color, texture, floats, vectors, colors, keywords, alpha, "
                   "alphaCutoff, doubleSided, metallicRoughnessMap, normalMap, normalScale, "
                   "emissive, emissiveMap), not \"" +
                   key + "\"";
        }
        // The branches above say only what was expected; the member's name is added here, once for
        // all of them.
        if (!err.empty()) return MemberError(key, err);
    }
    return {};
}

std::string ReadValue(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (j.is_string()) {
        std::string error;
        // `out` takes whatever the service returns, even when an error is reported with it.
        out = ctx.engine().service<RenderAssets>().material(j.get<std::string>(), error);
        return error.empty() ? std::string() : "a material file that loads (" + error + ")";
    }
    // Built aside and handed over only once it has been read in full, so a bad member leaves the
    // previous material in `out`.
    auto m = std::make_shared<Material>();
    if (std::string err = ReadMaterial(j, *m); !err.empty()) return err;
    out = std::move(m);
    return {};
}

}  // namespace engine
