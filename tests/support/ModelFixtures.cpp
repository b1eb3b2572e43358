/*
 * Builds two small models from literal vertex data. Each function first stores its numbers through
 * GlbWriter, keeping the returned indices, and then writes the nodes, meshes and materials that
 * refer to them. Those references are array positions, so reordering or inserting entries means
 * renumbering whatever points at them. The writer itself is returned, so a test can still change
 * the json before asking for the bytes.
 */
#include "tests/support/ModelFixtures.h"

#include <cmath>

namespace testsupport {

GlbWriter TwoBoneBar() {
    GlbWriter g;
    // Three rows of two vertices, left then right, at y 0, 1 and 2; the joints and weights below
    // follow the same order.
    const int pos = g.accessor({-0.5, 0, 0, 0.5, 0, 0, -0.5, 1, 0, 0.5, 1, 0, -0.5, 2, 0, 0.5, 2, 0}, "VEC3");
    const int nrm = g.accessor({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    // Four slots per vertex, numbering the skin's joint list and not the nodes: 0 is Root, 1 is
    // Tip. Unused slots have weight 0, and each vertex's weights add up to 1.
    const int joints = g.accessor({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 5121);
    const int weights =
        g.accessor({1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    // Counter-clockwise seen from +Z.
    const int idx = g.accessor({0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}, "SCALAR", 5123);
    // Matrices are stored by columns, so the -1 is a y translation. It undoes Tip's place at y 1
    // and must change with that node's translation.
    const int ibm = g.accessor({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  //
                                1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                               "MAT4");
    // Sine and cosine of 45 degrees, half of the 90 degree turn, as quaternions (x, y, z, w) need.
    const double h = std::sqrt(0.5);
    const int t01 = g.accessor({0, 1}, "SCALAR");
    const int t0 = g.accessor({0}, "SCALAR");
    const int t02 = g.accessor({0, 2}, "SCALAR");
    const int t05 = g.accessor({0, 0.5}, "SCALAR");
    // One rotation for each of the two key times. Tip turns about its own origin, so at the end
    // the corner (0.5, 2) lies at (-1, 1.5).
    const int bend = g.accessor({0, 0, 0, 1, 0, 0, h, h}, "VEC4");
    const int lean = g.accessor({h, 0, 0, h}, "VEC4");
    const int slide = g.accessor({0, 0, 0, 0, 0, 2}, "VEC3");
    const int hop = g.accessor({0, 0, 0, 0, 1, 0}, "VEC3");
    auto& j = g.json;
    j["scene"] = 0;
    j["scenes"] = {{{"nodes", {0, 3}}}};
    // Node numbers follow this order: Armature 0, Root 1, Tip 2, Bar 3. The children, the skin's
    // joints and the clips' targets rely on it.
    j["nodes"] = {{{"name", "Armature"}, {"children", {1}}},
                  {{"name", "Root"}, {"children", {2}}},
                  {{"name", "Tip"}, {"translation", {0, 1, 0}}},
                  {{"name", "Bar"}, {"mesh", 0}, {"skin", 0}}};
    j["meshes"] = {{{"name", "Bar"},
                    {"primitives",
                     {{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
                       {"indices", idx},
                       {"material", 0}}}}}};
    j["materials"] = {{{"name", "Orange"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0, 1}}}}}};
    j["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", ibm}}};
    // Each clip has a single sampler and channel, hence sampler 0; input holds the key times and
    // output one value for each.
    auto clip = [](const char* name, int input, int output, const char* path, int node, const char* interpolation) {
        return nlohmann::json{{"name", name},
                              {"samplers", {{{"input", input}, {"output", output}, {"interpolation", interpolation}}}},
                              {"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", path}}}}}}};
    };
    j["animations"] = {clip("Bend", t01, bend, "rotation", 2, "LINEAR"), clip("Lean", t0, lean, "rotation", 2, "LINEAR"),
                       clip("Slide", t02, slide, "translation", 1, "LINEAR"), clip("Hop", t05, hop, "translation", 1, "STEP")};
    return g;
}

GlbWriter TexturedQuad(const std::string& alphaMode, std::array<uint8_t, 4> corner) {
    GlbWriter g;
    const int pos = g.accessor({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, "VEC3");
    // Texture v runs downwards, so the lower vertices get 1 and the picture stands upright.
    const int uv = g.accessor({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2");
    const int idx = g.accessor({0, 1, 2, 0, 2, 3}, "SCALAR", 5123);
    // 4 x 4 pixels, 2 x 2 of each colour, so that the middle of each quarter is its
    // colour alone, however the texture is filtered.
    const std::array<uint8_t, 4> quarter[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, corner};
    std::vector<uint8_t> rgba;
    // Halving x and y picks the quarter: pixel (3, 1) gives 0 * 2 + 1, green at the top right, and
    // (1, 2) gives 2, blue at the lower left.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), quarter[(y / 2) * 2 + x / 2].begin(), quarter[(y / 2) * 2 + x / 2].end());
    const int tex = g.texture(GlbWriter::Png(4, 4, rgba));
    auto& j = g.json;
    j["scenes"] = {{{"nodes", {0}}}};
    j["nodes"] = {{{"name", "Quad"}, {"mesh", 0}}};
    j["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}}}, {"indices", idx}, {"material", 0}}}}}};
    j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", tex}}}}}, {"alphaMode", alphaMode}}};
    return g;
}

}  // namespace testsupport
