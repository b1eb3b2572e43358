/*
 * Turns the bytes of a binary glTF 2 model into a ModelAsset, or into null and one line saying
 * what was expected and where. ReadGltf checks the header and has tinygltf parse the container
 * with files refused and pictures left undecoded, then hands the result to a Reader. The Reader
 * goes through nodes, materials, meshes, skins and animations in that order, because later stages
 * look things up in index_ and materials_, which the first two fill. Numbers in buffers come in
 * through floats(), which checks bounds, and geometry and transforms are mirrored in X on the way
 * out. The first failure ends the read, while features that are merely ignored become warnings on
 * the asset.
 */
#include "engine/model/GltfReader.h"

#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace engine {

namespace {

using tinygltf::Accessor;

// ---- Axes ----
// The file's axes mirrored in X: positions and directions negate x; a rotation keeps
// its angle about a mirrored axis, so its quaternion negates y and z; a matrix A
// becomes M A M with M the mirror.

Vec3 MirrorPoint(Vec3 p) { return {-p.x, p.y, p.z}; }
// A quarter turn about Y, (w 0.707, y 0.707), takes +z to +x; with y negated it takes +z to -x,
// which is the same turn seen in the mirror.
Quat MirrorRotation(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }
// M is its own inverse, so (M A M)(M B M) = M A B M: mirroring each matrix of a chain mirrors
// their product, and parents and children can be converted one by one. A translation of (5, 0, 0)
// becomes (-5, 0, 0), and two mirrors leave the sign of the determinant as it was.
glm::mat4 MirrorMatrix(const glm::mat4& a) {
    const glm::mat4 m = glm::scale(glm::mat4(1), Vec3(-1, 1, 1));
    return m * a * m;
}

// ---- Accessors ----

std::string Place(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Gives 0 for types outside the list, such as 2x2 and 3x3 matrices. floats() compares the type
// with its caller's list before asking, and the lists used here name only types that have a count.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// A result of 0 marks a component type that cannot be read. floats() must turn it away before
// calling ComponentValue, whose last branch takes anything it does not know as four unsigned
// bytes.
int ComponentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// One component as a number: floats as they are, integers as their value or, when
// normalised, as a fraction (-1 to 1 or 0 to 1).
double ComponentValue(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied rather than read through a cast pointer, because the offsets come from the
            // file and need not be aligned for the type. The same holds for the wider integers
            // below.
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<int8_t>(*p);
            // Signed types have one more value below zero than above: -128 / 127 is about -1.008,
            // so the result is held at -1. Shorts need the same limit for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        // Once floats() has checked the type, only unsigned 32-bit integers arrive here. A double
        // holds each of them exactly, so large vertex indices survive the trip through floating
        // point.
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return normalized ? v / 4294967295.0 : v;
        }
    }
}

// Reads one model once. It holds references to the parsed model, the file name, the cache and the
// asset, so all four must outlive it. The asset is filled in place and is left half built when
// read() returns false.
class Reader {
public:
    Reader(const tinygltf::Model& m, const std::string& file, TextureCache& textures, ModelAsset& out)
        : m_(m), file_(file), textures_(textures), out_(out) {}

    const std::string& error() const { return error_; }

    // Stops at the first stage that fails, so each stage may rely on the checks of those before
    // it. The skins stage, for instance, uses a node's mesh and skin numbers as indices without
    // testing them again, since node() has done so.
    bool read() {
        return nodes() && materials() && meshes() && skins() && animations();
    }

private:
    // "<file>: <place>: expected <what>"; the first error wins.
    bool fail(const std::string& place, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + place + ": expected " + what;
        return false;
    }
    void warn(const std::string& place, const std::string& what) { out_.warnings.push_back(file_ + ": " + place + ": " + what); }

    // Reads accessor `index` as its elements' numbers, `components` of them each:
    // every element in bounds of its buffer, or an error at `place`.
    bool floats(int index, const std::string& place, std::initializer_list<int> types, std::vector<double>& out,
                int& components, size_t& count) {
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            return fail(place, "the index of an accessor, not " + std::to_string(index));
        const Accessor& a = m_.accessors[static_cast<size_t>(index)];
        const std::string at = Place("accessors", static_cast<size_t>(index));
        // Tested before the component count is taken, so the elements have a shape the caller can
        // index: a caller that asked for VEC3 alone may step through the numbers in threes.
        if (std::find(types.begin(), types.end(), a.type) == types.end())
            return fail(at, "another type of element for " + place);
        components = ComponentCount(a.type);
        const int bytes = ComponentBytes(a.componentType);
        if (bytes == 0) return fail(at, "a component type of the glTF list, not " + std::to_string(a.componentType));
        if (a.sparse.isSparse) return fail(at, "no sparse storage (not supported)");
        count = a.count;
        // Far more elements than the largest file could hold would only exhaust memory.
        if (count > kMaxModelFileBytes) return fail(at, "a count the file can hold");
        // Replaces whatever the vector held, so callers can reuse one vector for several
        // accessors. The zeros are also the final answer for an accessor without a buffer view,
        // which glTF defines as all zeros.
        out.assign(count * static_cast<size_t>(components), 0.0);
        if (a.bufferView < 0) return true;  // all zeros
        if (static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            return fail(at, "the index of a buffer view, not " + std::to_string(a.bufferView));
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
        const std::string vat = Place("bufferViews", static_cast<size_t>(a.bufferView));
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            return fail(vat, "the index of a buffer, not " + std::to_string(v.buffer));
        const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
        // Written as a subtraction because offset + length could wrap round and look small. With
        // 100 bytes of data and an offset of 90, a length of 20 is compared with the 10 bytes left
        // and refused.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            return fail(vat, "a range inside its buffer of " + std::to_string(data.size()) + " bytes");
        const size_t element = static_cast<size_t>(bytes) * static_cast<size_t>(components);
        // A stride of 0 means the elements are packed. Interleaved data states its own: VEC3
        // floats take 12 bytes each but may start 16 apart.
        const size_t stride = v.byteStride ? v.byteStride : element;
        if (count == 0) return true;
        // The division comes first so that the multiplication after it cannot overflow. The last
        // element needs only its own bytes and not a full stride: 3 elements of 12 bytes at stride
        // 16 need 2 * 16 + 12 = 44 bytes, not 48. The count is at least 1 here, so count - 1 does
        // not wrap.
        if (stride < element || a.byteOffset > v.byteLength ||
            (count - 1) > (v.byteLength - a.byteOffset) / stride ||
            (count - 1) * stride + element > v.byteLength - a.byteOffset)
            return fail(at, std::to_string(count) + " elements inside buffer view " + std::to_string(a.bufferView));
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < components; ++c) {
                const double x = ComponentValue(base + i * stride + static_cast<size_t>(c * bytes), a.componentType, a.normalized);
                // NaN and infinity stop here, so callers can compare the numbers and, after a
                // range check, cast them to integers without a test of their own.
                if (!std::isfinite(x)) return fail(at, "finite numbers");
                out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = x;
            }
        return true;
    }

    // ---- Nodes ----

    bool nodes() {
        const size_t n = m_.nodes.size();
        // Parents by the file's numbering, -1 for none. Giving each node one parent at most is
        // what lets the walk below reach it along a single path.
        std::vector<int> parent(n, -1);
        for (size_t i = 0; i < n; ++i)
            for (int c : m_.nodes[i].children) {
                const std::string at = Place("nodes", i) + ".children";
                if (c < 0 || static_cast<size_t>(c) >= n) return fail(at, "node indices, not " + std::to_string(c));
                // Also catches a child listed twice by the same node, since the first mention has
                // already set its parent. Longer loops pass this test, as each node in them has
                // just one parent.
                if (parent[static_cast<size_t>(c)] >= 0 || static_cast<size_t>(c) == i)
                    return fail(at, "a tree: node " + std::to_string(c) + " has two parents");
                parent[static_cast<size_t>(c)] = static_cast<int>(i);
            }
        std::vector<int> roots;
        // Without a default scene the first one is taken. If there is no scene of that number, all
        // nodes without a parent become roots.
        const int sceneIndex = m_.defaultScene >= 0 ? m_.defaultScene : 0;
        if (static_cast<size_t>(sceneIndex) < m_.scenes.size()) {
            for (int r : m_.scenes[static_cast<size_t>(sceneIndex)].nodes) {
                if (r < 0 || static_cast<size_t>(r) >= n || parent[static_cast<size_t>(r)] >= 0)
                    return fail(Place("scenes", static_cast<size_t>(sceneIndex)) + ".nodes",
                                "indices of nodes without a parent, not " + std::to_string(r));
                roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (parent[i] < 0) roots.push_back(static_cast<int>(i));
        }
        // Depth first, parents before children, without recursion (a file may nest
        // deeply); a cycle has no root and is never reached.
        index_.assign(n, -1);
        std::vector<std::pair<int, int>> stack;  // node, its parent's new index
        // Pushed in reverse because the stack gives back the last one first: roots 2 and 5 go on
        // as 5, 2 and come off as 2, 5. Children are pushed the same way, which keeps siblings in
        // the file's order.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
        while (!stack.empty()) {
            const auto [i, newParent] = stack.back();
            stack.pop_back();
            // A child has only one parent and a root has none, so a node can come up twice only
            // when the scene lists the same root twice.
            if (index_[static_cast<size_t>(i)] >= 0) return fail(Place("scenes", 0), "each root node once");
            if (!node(static_cast<size_t>(i), newParent)) return false;
            const auto& children = m_.nodes[static_cast<size_t>(i)].children;
            // node() has just set index_[i], so the children carry their parent's place in the
            // asset. A parent therefore has a smaller index than its children.
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, index_[static_cast<size_t>(i)]});
        }
        // Names unique among siblings, so that paths find one node.
        std::set<std::pair<int, std::string>> names;
        // Compared after node() has settled the names, so siblings called "a/b" and "a_b" clash
        // here, as does an unnamed node 7 beside one called "node7". Equal names under different
        // parents are fine.
        for (const ModelNode& nd : out_.nodes)
            if (!names.insert({nd.parent, nd.name}).second)
                return fail("nodes", "names unique among siblings: two are called \"" + nd.name + "\" under \"" +
                                         (nd.parent >= 0 ? out_.path(nd.parent) : std::string("the model")) + "\"");
        return true;
    }

    // Converts one node and appends it to the asset. The parent must have been appended already,
    // or be -1 for a root. Nothing is appended and index_ is not touched when a check fails.
    bool node(size_t i, int newParent) {
        const tinygltf::Node& src = m_.nodes[i];
        const std::string at = Place("nodes", i);
        ModelNode nd;
        nd.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
        std::replace(nd.name.begin(), nd.name.end(), '/', '_');
        nd.parent = newParent;
        for (const auto* v : {&src.translation, &src.rotation, &src.scale, &src.matrix})
            for (double x : *v)
                if (!std::isfinite(x)) return fail(at, "finite numbers in its transform");
        // A matrix wins over separate translation, rotation and scale. It is mirrored whole before
        // being taken apart, so the parts come out in the asset's axes and must not be mirrored
        // again. glTF and glm both store columns one after another, so the 16 numbers are copied
        // without a transpose.
        if (src.matrix.size() == 16) {
            glm::mat4 mat(1);
            for (int k = 0; k < 16; ++k) glm::value_ptr(mat)[k] = static_cast<float>(src.matrix[static_cast<size_t>(k)]);
            mat = MirrorMatrix(mat);
            Vec3 skew;
            Vec4 perspective;
            // Fails on a matrix that cannot be inverted, such as one that scales an axis to 0. A
            // scale of 0 given in the separate field below is accepted.
            if (!glm::decompose(mat, nd.scale, nd.rotation, nd.position, skew, perspective))
                return fail(at + ".matrix", "a matrix of translation, rotation and scale");
            nd.rotation = glm::normalize(nd.rotation);
        } else {
            if (src.translation.size() == 3)
                nd.position = MirrorPoint(Vec3(src.translation[0], src.translation[1], src.translation[2]));
            if (src.rotation.size() == 4) {
                // The file stores x, y, z, w while the constructor takes w first, hence index 3
                // before 0, 1 and 2.
                const Quat q(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                             static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
                // A quaternion of almost no length has no direction, and normalising it would
                // divide by zero. Any other length is accepted and brought to 1.
                if (glm::length(q) < 1e-6f) return fail(at + ".rotation", "a unit quaternion");
                nd.rotation = MirrorRotation(glm::normalize(q));
            }
            // Scale is not mirrored: the two mirrors around a diagonal matrix cancel, so the
            // factors along x, y and z stay as they are.
            if (src.scale.size() == 3) nd.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
        }
        // The file's mesh number is kept as it is, because meshes() appends one entry per file
        // mesh in the same order. The same goes for skins; only node numbers change and have to go
        // through index_.
        if (src.mesh >= 0) {
            if (static_cast<size_t>(src.mesh) >= m_.meshes.size()) return fail(at + ".mesh", "the index of a mesh");
            nd.mesh = src.mesh;
        }
        if (src.skin >= 0) {
            if (static_cast<size_t>(src.skin) >= m_.skins.size()) return fail(at + ".skin", "the index of a skin");
            nd.skin = src.skin;
        }
        if (!src.weights.empty()) warn(at, "morph target weights are not used");
        // The size before the append is the index the node is about to get, so this line must stay
        // ahead of the push_back.
        index_[i] = static_cast<int>(out_.nodes.size());
        out_.nodes.push_back(std::move(nd));
        return true;
    }

    // ---- Materials ----

    // The texture of a material's texture slot, decoded through the cache.
    bool texture(int index, int texCoord, const std::string& place, std::shared_ptr<Texture>& out) {
        // A slot without a texture has index -1. That is a success, and the output pointer is left
        // as it was.
        if (index < 0) return true;
        if (static_cast<size_t>(index) >= m_.textures.size()) return fail(place, "the index of a texture");
        if (texCoord != 0) warn(place, "a second set of texture coordinates is not used; the first one is");
        const int source = m_.textures[static_cast<size_t>(index)].source;
        const std::string tat = Place("textures", static_cast<size_t>(index));
        if (source < 0 || static_cast<size_t>(source) >= m_.images.size()) return fail(tat, "the index of an image");
        const tinygltf::Image& image = m_.images[static_cast<size_t>(source)];
        const std::string iat = Place("images", static_cast<size_t>(source));
        // Only pictures stored in a buffer view are taken. One given by a URI, even a URI that
        // carries the data itself, has no buffer view and ends here.
        if (image.bufferView < 0 || static_cast<size_t>(image.bufferView) >= m_.bufferViews.size())
            return fail(iat, "a picture inside the file (a buffer view)");
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(image.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            return fail(Place("bufferViews", static_cast<size_t>(image.bufferView)), "the index of a buffer");
        const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            return fail(Place("bufferViews", static_cast<size_t>(image.bufferView)), "a range inside its buffer");
        std::string why;
        // The cache is handed a view straight into the parsed model's buffer, without a copy,
        // which is why the range was checked first.
        out = textures_.picture(
            std::string_view(reinterpret_cast<const char*>(data.data()) + v.byteOffset, v.byteLength), why);
        if (out) return true;
        // fail() puts "expected " in front by itself, so a message that already begins with those
        // nine characters loses them, or the word would appear twice.
        if (why.starts_with("expected ")) return fail(iat, why.substr(9));
        return fail(iat, "a picture that decodes (" + why + ")");
    }

    // Builds one Material per file material in file order, so a primitive's material number
    // indexes materials_ directly and primitives with the same number share one object. The asset
    // gets them only through its primitives, yet a bad picture in a material that no primitive
    // uses still fails the read.
    bool materials() {
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tinygltf::Material& src = m_.materials[i];
            const std::string at = Place("materials", i);
            auto mat = std::make_shared<Material>();
            mat->name = src.name;
            const auto& pbr = src.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4)
                mat->color = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                              static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
            mat->setFloat("_Metallic", static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0)));
            mat->setFloat("_Roughness", static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0)));
            if (!texture(pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, at + ".baseColorTexture",
                         mat->texture) ||
                !texture(pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord,
                         at + ".metallicRoughnessTexture", mat->metallicRoughnessMap.texture) ||
                !texture(src.normalTexture.index, src.normalTexture.texCoord, at + ".normalTexture",
                         mat->normalMap.texture) ||
                !texture(src.emissiveTexture.index, src.emissiveTexture.texCoord, at + ".emissiveTexture",
                         mat->emissiveMap.texture))
                return false;
            mat->normalScale = static_cast<float>(src.normalTexture.scale);
            float strength = 1;
            // The extension lifts emission above the 0 to 1 range of the plain factor: (1, 0.5, 0)
            // with a strength of 4 becomes (4, 2, 0). Without it, or when its value is not a
            // number, the strength stays 1.
            if (auto e = src.extensions.find("KHR_materials_emissive_strength"); e != src.extensions.end())
                if (e->second.Has("emissiveStrength") && e->second.Get("emissiveStrength").IsNumber())
                    strength = static_cast<float>(e->second.Get("emissiveStrength").GetNumberAsDouble());
            if (src.emissiveFactor.size() == 3)
                mat->emissive = {static_cast<float>(src.emissiveFactor[0]) * strength,
                                 static_cast<float>(src.emissiveFactor[1]) * strength,
                                 static_cast<float>(src.emissiveFactor[2]) * strength, 1};
            if (src.alphaMode == "OPAQUE" || src.alphaMode.empty()) {
                mat->alphaMode = AlphaMode::Opaque;
            } else if (src.alphaMode == "MASK") {
                mat->alphaMode = AlphaMode::Mask;
            } else if (src.alphaMode == "BLEND") {
                mat->alphaMode = AlphaMode::Blend;
            } else {
                return fail(at + ".alphaMode", "\"OPAQUE\", \"MASK\" or \"BLEND\", not \"" + src.alphaMode + "\"");
            }
            mat->alphaCutoff = static_cast<float>(src.alphaCutoff);
            mat->doubleSided = src.doubleSided;
            materials_.push_back(std::move(mat));
        }
        return true;
    }

    // ---- Meshes ----

    bool meshes() {
        // A mesh is appended even when all its primitives were skipped, because nodes refer to
        // meshes by position and a gap would shift every later number.
        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tinygltf::Mesh& src = m_.meshes[i];
            ModelMesh mesh;
            mesh.name = src.name.empty() ? "mesh" + std::to_string(i) : src.name;
            for (size_t p = 0; p < src.primitives.size(); ++p) {
                const std::string at = Place("meshes", i) + Place(".primitives", p);
                const tinygltf::Primitive& prim = src.primitives[p];
                if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
                    warn(at, "only triangles are drawn, not mode " + std::to_string(prim.mode));
                    continue;
                }
                if (!prim.targets.empty()) warn(at, "morph targets are not used");
                ModelPrimitive out;
                if (!primitive(prim, at, out)) return false;
                mesh.primitives.push_back(std::move(out));
            }
            out_.meshes.push_back(std::move(mesh));
        }
        return true;
    }

    // Builds one drawable piece: positions first, since their count is the measure for the other
    // attributes, then the optional attributes, the triangles and the material. The variables v,
    // comps and count are refilled by each floats() call, so what an attribute needs from them
    // must be used before the next is read.
    bool primitive(const tinygltf::Primitive& prim, const std::string& at, ModelPrimitive& out) {
        auto attribute = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        auto m = std::make_shared<Mesh>();
        std::vector<double> v;
        int comps = 0;
        size_t count = 0;
        const int position = attribute("POSITION");
        if (position < 0) return fail(at + ".attributes", "a \"POSITION\" attribute");
        if (!floats(position, at + ".POSITION", {TINYGLTF_TYPE_VEC3}, v, comps, count)) return false;
        const size_t vertices = count;
        for (size_t k = 0; k < count; ++k) m->positions.push_back(MirrorPoint(Vec3(v[k * 3], v[k * 3 + 1], v[k * 3 + 2])));
        // Sees count by reference, so it judges the accessor read last and has to be called
        // straight after its floats(). The number of positions was saved in vertices for this
        // comparison.
        auto sameCount = [&](const char* name) {
            return count == vertices || fail(at + "." + name, std::to_string(vertices) + " elements, one per position");
        };
        if (int n = attribute("NORMAL"); n >= 0) {
            if (!floats(n, at + ".NORMAL", {TINYGLTF_TYPE_VEC3}, v, comps, count) || !sameCount("NORMAL")) return false;
            for (size_t k = 0; k < count; ++k) {
                const Vec3 nv = MirrorPoint(Vec3(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]));
                // A normal of no length cannot be normalised without dividing by zero, so it is
                // replaced by one pointing up.
                m->normals.push_back(glm::length(nv) > 1e-12f ? glm::normalize(nv) : Vec3(0, 1, 0));
            }
        }
        if (int t = attribute("TEXCOORD_0"); t >= 0) {
            if (!floats(t, at + ".TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, v, comps, count) || !sameCount("TEXCOORD_0"))
                return false;
            // The file's v runs down its pictures; textures hold their rows from the bottom.
            for (size_t k = 0; k < count; ++k) m->uvs.push_back(Vec2(v[k * 2], 1.0 - v[k * 2 + 1]));
        } else {
            // Every vertex gets a coordinate even when the file has none, so uvs is always as long
            // as positions.
            m->uvs.assign(vertices, Vec2(0));
        }
        const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
        if ((joints >= 0) != (weights >= 0)) return fail(at + ".attributes", "\"JOINTS_0\" and \"WEIGHTS_0\" together");
        if (joints >= 0) {
            if (attribute("JOINTS_1") >= 0) warn(at, "only the first four joints of a vertex are used");
            if (!floats(joints, at + ".JOINTS_0", {TINYGLTF_TYPE_VEC4}, v, comps, count) || !sameCount("JOINTS_0"))
                return false;
            for (size_t k = 0; k < count; ++k) {
                glm::u16vec4 j;
                for (int c = 0; c < 4; ++c) {
                    const double x = v[k * 4 + static_cast<size_t>(c)];
                    // The range is tested before the cast to 16 bits, and the floor test turns
                    // away fractions such as 0.5. This is only the general limit; skins() later
                    // compares the indices with the number of joints in the skin actually used.
                    if (x < 0 || x >= static_cast<double>(Skin::kMaxJoints) || x != std::floor(x))
                        return fail(at + ".JOINTS_0", "joint indices from 0 to " + std::to_string(Skin::kMaxJoints - 1));
                    j[c] = static_cast<uint16_t>(x);
                }
                m->joints.push_back(j);
            }
            if (!floats(weights, at + ".WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, v, comps, count) || !sameCount("WEIGHTS_0"))
                return false;
            for (size_t k = 0; k < count; ++k) {
                Vec4 w(v[k * 4], v[k * 4 + 1], v[k * 4 + 2], v[k * 4 + 3]);
                // Negative weights are cut to 0 before the sum is taken, so they cannot cancel
                // positive ones. Weights of (1.2, -0.2, 0, 0) become (1.2, 0, 0, 0) and then (1,
                // 0, 0, 0).
                w = glm::max(w, Vec4(0));
                const float sum = w.x + w.y + w.z + w.w;
                // Weights that do not sum to 1 are scaled to; none at all follow the first joint.
                m->weights.push_back(sum > 1e-6f ? w / sum : Vec4(1, 0, 0, 0));
            }
        }
        if (prim.indices >= 0) {
            if (!floats(prim.indices, at + ".indices", {TINYGLTF_TYPE_SCALAR}, v, comps, count)) return false;
            if (count % 3 != 0) return fail(at + ".indices", "three indices per triangle");
            // All indices are checked before the first is stored. The casts below and later
            // lookups in the vertex lists depend on it.
            for (double x : v) {
                if (x < 0 || x >= static_cast<double>(vertices) || x != std::floor(x))
                    return fail(at + ".indices", "indices of vertices (0 to " + std::to_string(vertices) + " - 1)");
            }
            // Indices 4, 5, 6 are stored as 4, 6, 5. Without the swap, mirrored triangles would
            // show their back to the side that was the front.
            for (size_t k = 0; k < count; k += 3)
                // The mirror turns the triangles' corner order round.
                for (size_t c : {k, k + 2, k + 1}) m->indices.push_back(static_cast<uint32_t>(v[c]));
        } else {
            if (vertices % 3 != 0) return fail(at, "three vertices per triangle (no indices given)");
            // Without indices each run of three vertices is a triangle, given the same swap: six
            // vertices yield 0, 2, 1, 3, 5, 4.
            for (uint32_t k = 0; k < vertices; k += 3) m->indices.insert(m->indices.end(), {k, k + 2, k + 1});
        }
        // Left until the indices are in and already swapped, so that the mesh is complete when
        // normals are worked out for it.
        if (m->normals.empty()) ComputeNormals(*m);
        if (prim.material >= 0) {
            if (static_cast<size_t>(prim.material) >= materials_.size()) return fail(at + ".material", "the index of a material");
            out.material = materials_[static_cast<size_t>(prim.material)];
        } else {
            // A primitive without a material gets a default one of its own, not shared with others
            // in the same position.
            out.material = std::make_shared<Material>();
        }
        out.mesh = std::move(m);
        return true;
    }

    // ---- Skins ----

    bool skins() {
        for (size_t i = 0; i < m_.skins.size(); ++i) {
            const tinygltf::Skin& src = m_.skins[i];
            const std::string at = Place("skins", i);
            if (src.joints.size() > Skin::kMaxJoints)
                return fail(at + ".joints", "at most " + std::to_string(Skin::kMaxJoints) + " joints, not " +
                                                std::to_string(src.joints.size()));
            ModelSkin skin;
            for (int j : src.joints) {
                // Joints are stored by asset index, so a node left out of the chosen scene, marked
                // -1 in index_, cannot serve as a joint.
                if (j < 0 || static_cast<size_t>(j) >= index_.size() || index_[static_cast<size_t>(j)] < 0)
                    return fail(at + ".joints", "nodes of the scene, not " + std::to_string(j));
                skin.joints.push_back(index_[static_cast<size_t>(j)]);
            }
            // Identity matrices stand for a skin that gives none, and keep this list as long as
            // the list of joints.
            skin.inverseBind.assign(skin.joints.size(), glm::mat4(1));
            if (src.inverseBindMatrices >= 0) {
                std::vector<double> v;
                int comps = 0;
                size_t count = 0;
                if (!floats(src.inverseBindMatrices, at + ".inverseBindMatrices", {TINYGLTF_TYPE_MAT4}, v, comps, count))
                    return false;
                // Surplus matrices are allowed and ignored; too few would make the loop below read
                // past the end.
                if (count < skin.joints.size()) return fail(at + ".inverseBindMatrices", "one matrix per joint");
                for (size_t k = 0; k < skin.joints.size(); ++k) {
                    glm::mat4 mat;
                    for (int c = 0; c < 16; ++c) glm::value_ptr(mat)[c] = static_cast<float>(v[k * 16 + static_cast<size_t>(c)]);
                    // The inverse of a mirrored matrix is the mirrored inverse, so these can be
                    // converted directly without undoing the inversion first.
                    skin.inverseBind[k] = MirrorMatrix(mat);
                }
            }
            out_.skins.push_back(std::move(skin));
        }
        // Every vertex of a skinned node's mesh names one of its skin's joints.
        for (size_t n = 0; n < out_.nodes.size(); ++n) {
            const ModelNode& nd = out_.nodes[n];
            if (nd.skin < 0 || nd.mesh < 0) continue;
            // The check is made per node, since two nodes may use one mesh with different skins.
            // It covers all four indices whatever their weight: with a skin of 2 joints, a vertex
            // naming (0, 1, 5, 0) fails on the 5 even if that weight is 0.
            const size_t jointCount = out_.skins[static_cast<size_t>(nd.skin)].joints.size();
            for (const ModelPrimitive& p : out_.meshes[static_cast<size_t>(nd.mesh)].primitives)
                for (const glm::u16vec4& j : p.mesh->joints)
                    for (int c = 0; c < 4; ++c)
                        if (j[c] >= jointCount)
                            return fail(Place("meshes", static_cast<size_t>(nd.mesh)),
                                        "joint indices below the " + std::to_string(jointCount) + " joints of skin " +
                                            std::to_string(nd.skin) + ", not " + std::to_string(j[c]));
        }
        return true;
    }

    // ---- Animations ----

    bool animations() {
        for (size_t i = 0; i < m_.animations.size(); ++i) {
            const tinygltf::Animation& src = m_.animations[i];
            const std::string at = Place("animations", i);
            auto clip = std::make_shared<AnimationClip>();
            clip->name = src.name.empty() ? "clip" + std::to_string(i) : src.name;
            // Looks among the clips already added. A made-up name can clash too: an unnamed third
            // animation is "clip2", which an earlier one may have been called in the file.
            if (out_.clip(clip->name)) return fail(at + ".name", "a name no other animation has, not \"" + clip->name + "\"");
            std::map<int, size_t> trackOf;  // node -> track
            for (size_t c = 0; c < src.channels.size(); ++c) {
                const tinygltf::AnimationChannel& ch = src.channels[c];
                const std::string cat = at + Place(".channels", c);
                if (ch.target_path == "weights") {
                    warn(cat, "morph target weights are not animated");
                    continue;
                }
                if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= index_.size())
                    return fail(cat + ".target.node", "the index of a node");
                const int node = index_[static_cast<size_t>(ch.target_node)];
                // A channel for a node outside the scene has nothing to move, so it is skipped
                // with a warning, whereas a node number that does not exist is an error.
                if (node < 0) {
                    warn(cat, "its node is not in the scene");
                    continue;
                }
                if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size())
                    return fail(cat + ".sampler", "the index of a sampler of the animation");
                // A node's translation, rotation and scale come as separate channels but share one
                // track. The current number of tracks is offered as the index of a new one; if the
                // node is already known, the old index comes back and nothing is added.
                auto [it, fresh] = trackOf.try_emplace(node, clip->tracks.size());
                if (fresh) clip->tracks.push_back(PoseTrack{out_.path(node), {}, {}, {}});
                if (!channel(src.samplers[static_cast<size_t>(ch.sampler)], at + Place(".samplers", static_cast<size_t>(ch.sampler)),
                             ch.target_path, cat, clip->tracks[it->second], clip->length))
                    return false;
            }
            out_.clips.push_back(std::move(clip));
        }
        return true;
    }

    // Turns one sampler into keys for one part of the track: position, rotation or scale. That
    // part is cleared first, so of two channels for the same node and part the later one wins. The
    // clip's length grows to the latest key time of any channel. Errors name the sampler, except
    // for a wrong target path, which belongs to the channel.
    bool channel(const tinygltf::AnimationSampler& s, const std::string& at, const std::string& path,
                 const std::string& cat, PoseTrack& track, float& length) {
        std::vector<double> times, values;
        int comps = 0;
        size_t count = 0, valueCount = 0;
        if (!floats(s.input, at + ".input", {TINYGLTF_TYPE_SCALAR}, times, comps, count)) return false;
        // At least one key is needed from here on: times.back() and count - 1 below would be
        // invalid on an empty list.
        if (count == 0) return fail(at + ".input", "at least one key time");
        // Equal times are refused as well as falling ones, so keys stay in strict order and each
        // curve piece has a duration.
        for (size_t k = 0; k < count; ++k)
            if (times[k] < 0 || (k > 0 && !(times[k] > times[k - 1])))
                return fail(at + ".input", "key times of 0 or more, each after the one before");
        const bool rotation = path == "rotation";
        if (!rotation && path != "translation" && path != "scale")
            return fail(cat + ".target.path", "\"translation\", \"rotation\" or \"scale\", not \"" + path + "\"");
        if (!floats(s.output, at + ".output", {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, values, comps, valueCount))
            return false;
        const bool cubic = s.interpolation == "CUBICSPLINE";
        if (!cubic && s.interpolation != "LINEAR" && s.interpolation != "STEP")
            return fail(at + ".interpolation", "\"LINEAR\", \"STEP\" or \"CUBICSPLINE\", not \"" + s.interpolation + "\"");
        // A cubic spline stores three values per key, so 5 key times need 15 values; the other two
        // modes need 5.
        if (valueCount != count * (cubic ? 3 : 1))
            return fail(at + ".output", std::to_string(count * (cubic ? 3 : 1)) + " values for " + std::to_string(count) + " key times");
        const bool step = s.interpolation == "STEP";
        length = std::max(length, static_cast<float>(times.back()));
        // Uses comps as left by the second floats() call, which is 4 for rotations and 3
        // otherwise. Three-part values get 0 as their fourth number, which the conversion to Vec3
        // later drops.
        auto value = [&](size_t k) {
            const size_t o = k * static_cast<size_t>(comps);
            return Vec4(values[o], values[o + 1], values[o + 2], comps == 4 ? values[o + 3] : 0.0);
        };
        // Keys: (time, value); a cubic spline's values come as in-tangent, value,
        // out-tangent, and each piece is sampled at a few points into straight ones.
        std::vector<std::pair<float, Vec4>> keys;
        if (!cubic) {
            for (size_t k = 0; k < count; ++k) keys.push_back({static_cast<float>(times[k]), value(k)});
        } else {
            constexpr int kSteps = 4;
            for (size_t k = 0; k + 1 < count; ++k) {
                // Between keys 0 and 1 the curve uses value 1 (the first point), 2 (its
                // out-tangent), 4 (the next point) and 3 (the next in-tangent). Tangents are rates
                // per second, so they are multiplied by the length of the piece.
                const float t0 = static_cast<float>(times[k]), t1 = static_cast<float>(times[k + 1]), d = t1 - t0;
                const Vec4 p0 = value(3 * k + 1), m0 = value(3 * k + 2) * d, p1 = value(3 * (k + 1) + 1),
                           m1 = value(3 * (k + 1)) * d;
                for (int stepIndex = 0; stepIndex < kSteps; ++stepIndex) {
                    // The Hermite formula at u = 0, 0.25, 0.5 and 0.75. At 0 it gives exactly p0;
                    // at 0.5 the factors are 0.5, 0.125, 0.5 and -0.125. u = 1 is left out because
                    // the next piece starts with that point, so 3 keys give 2 * 4 + 1 = 9.
                    const float u = static_cast<float>(stepIndex) / kSteps, u2 = u * u, u3 = u2 * u;
                    keys.push_back({t0 + u * d, (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 +
                                                    (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * m1});
                }
            }
            // Closes the last piece, whose end the loop does not produce. A spline with a single
            // key consists of this point alone.
            keys.push_back({static_cast<float>(times[count - 1]), value(3 * (count - 1) + 1)});
        }
        if (rotation) {
            track.stepRotation = step;
            track.rotation.clear();
            // Points sampled from a spline are generally not of unit length, so normalising
            // matters for them as well as for the file's own keys. One near zero length has no
            // direction and is an error.
            for (auto& [t, v] : keys) {
                Quat q(v.w, v.x, v.y, v.z);
                if (glm::length(q) < 1e-6f) return fail(at + ".output", "unit quaternions");
                track.rotation.push_back({t, MirrorRotation(glm::normalize(q))});
            }
        } else if (path == "translation") {
            track.stepPosition = step;
            track.position.clear();
            for (auto& [t, v] : keys) track.position.push_back({t, MirrorPoint(Vec3(v))});
        } else {
            track.stepScale = step;
            track.scale.clear();
            // Scale keys are stored without mirroring, as a node's own scale is.
            for (auto& [t, v] : keys) track.scale.push_back({t, Vec3(v)});
        }
        return true;
    }

    const tinygltf::Model& m_;
    const std::string& file_;
    TextureCache& textures_;
    ModelAsset& out_;
    std::vector<int> index_;  // file node -> asset node, -1 when not in the scene
    // Indexed by the file's material number.
    std::vector<std::shared_ptr<Material>> materials_;
    std::string error_;
};

// Files outside the .glb are not opened: the name asked for is kept for the error.
bool RefuseFile(const std::string& name, void* user) {
    // The pointer is the string ReadGltf registered with the callbacks. Only the first name is
    // kept, and answering false tells the library that the file does not exist.
    auto* refused = static_cast<std::string*>(user);
    if (refused->empty()) *refused = name;
    return false;
}
std::string SamePath(const std::string& path, void*) { return path; }
bool ReadNoFile(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err) *err = "not read";
    return false;
}
bool WriteNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Pictures are decoded later, through the cache, from their buffer views.
bool KeepPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Answering true lets the load go on although no pixels were produced.
    return true;
}

// The library's messages end with a new line and may hold several.
std::string FirstLine(const std::string& s) {
    // Without a line break find gives npos, and substr then returns the whole text.
    const size_t nl = s.find('\n');
    std::string line = s.substr(0, nl);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

// On failure the result is null and error holds the message; on success error is empty and
// anything ignored is listed in the asset's warnings.
std::shared_ptr<const ModelAsset> ReadGltf(std::string_view bytes, const std::string& displayName,
                                           TextureCache& textures, std::string& error) {
    error.clear();
    // The header is 12 bytes long: the mark, the version and the total length. Its size is checked
    // first so that the version can be read at offset 4. The comma sets the message and then makes
    // the return value null.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "glTF")
        return error = displayName + ": not a glTF binary file (.glb): it does not start with \"glTF\"", nullptr;
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    if (version != 2) return error = displayName + ": glTF version 2 expected, not " + std::to_string(version), nullptr;
    // The library takes the size as an unsigned int, so a larger file would be passed with its
    // length cut: 4 GB plus 100 bytes would arrive as 100.
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        return error = displayName + ": a file below 4 GB expected", nullptr;

    tinygltf::TinyGLTF loader;
    std::string refused;
    loader.SetFsCallbacks({&RefuseFile, &SamePath, &ReadNoFile, &WriteNoFile, &refused});
    loader.SetImageLoader(&KeepPicture, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        // A name in refused means that the file pointed outside itself, which explains the failure
        // better than the library's own message does.
        if (!refused.empty())
            error = displayName + ": refers to the file \"" + refused +
                    "\" outside it; a .glb model holds its buffers and pictures itself";
        else
            error = displayName + ": " + (err.empty() ? std::string("not a readable glTF file") : FirstLine(err));
        return nullptr;
    }
    // These two are accepted because the reader handles them: floats() takes small integer
    // components for any attribute, and materials() reads the emissive strength. Extensions that
    // are used but not required do not stop the read.
    for (const std::string& ext : model.extensionsRequired)
        if (ext != "KHR_mesh_quantization" && ext != "KHR_materials_emissive_strength")
            return error = displayName + ": extensionsRequired: the extension \"" + ext + "\" is not supported", nullptr;
    auto asset = std::make_shared<ModelAsset>();
    asset->file = displayName;
    // The asset is filled in place and handed out only if every stage succeeds; otherwise it is
    // dropped together with whatever had been read.
    Reader reader(model, displayName, textures, *asset);
    if (!reader.read()) {
        error = reader.error();
        return nullptr;
    }
    return asset;
}

}  // namespace engine
