/*
 * Turns a height map into ground that can be measured and drawn, and mixes its layers into one
 * picture. heightAt() and mesh() share spacing() and pointHeight() and split each grid cell along
 * the same diagonal, so heights asked for agree with the triangles. The mesh and the baked picture
 * are each made on first use and then kept, so later changes to the fields do not alter them.
 * Reading a height map reports problems by its return value, while baking logs them and returns
 * null.
 */
#include "engine/render/Terrain.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::string ReadValue(const Json& j, HeightField& out, LoadContext& ctx) {
    if (!j.is_string()) return "the path of a height map (PNG) under assets/";
    const std::string path = j.get<std::string>();
    std::string error;
    // Rows from the bottom: row 0 is the picture's bottom row, at -Z.
    const std::optional<Image> image = ReadImageFile(ctx.engine().assetsDir() / path, error, true);
    if (!image) return "a height map that loads (" + path + ": " + error + ")";
    if (image->width() < 2 || image->height() < 2) return "a height map of at least 2 x 2 points (" + path + ")";
    HeightField f{path, image->width(), image->height(), {}};
    f.values.resize(static_cast<size_t>(f.columns) * f.rows);
    const uint8_t* px = image->pixels();
    // Pixels take four bytes. Red is the high byte and green the low byte of a 16-bit height: red
    // 128 and green 0 give 32768 / 65535, about half, and 255 in both gives exactly 1.
    for (size_t i = 0; i < f.values.size(); ++i) f.values[i] = static_cast<float>(px[i * 4] * 256 + px[i * 4 + 1]) / 65535.0f;
    out = std::move(f);
    return {};
}

Vec2 Terrain::spacing() const {
    // Points stand at both ends, so there is one gap fewer than points: 3 columns over 100 metres
    // are 50 apart. The lower bound of 1 avoids dividing by zero when no map is loaded.
    return {size.x / static_cast<float>(std::max(heightMap.columns - 1, 1)),
            size.y / static_cast<float>(std::max(heightMap.rows - 1, 1))};
}

float Terrain::pointHeight(int i, int j) const {
    // Clamping lets mesh() ask for neighbours beyond the border. It needs at least one row and
    // column, so callers check the map's size first.
    i = std::clamp(i, 0, heightMap.columns - 1);
    j = std::clamp(j, 0, heightMap.rows - 1);
    return heightMap.values[static_cast<size_t>(j) * heightMap.columns + i] * height;
}

float Terrain::heightAt(float x, float z) const {
    const Vec3 at = object().position();
    if (heightMap.columns < 2 || heightMap.rows < 2) return at.y;
    const Vec2 step = spacing();
    // World metres become grid units counted from the corner at -X, -Z. With a size of 100 and 101
    // columns, a point 10 metres along +X from the object has gx = 60.
    const float gx = (x - at.x + size.x * 0.5f) / step.x, gz = (z - at.z + size.y * 0.5f) / step.y;
    if (gx < 0 || gz < 0 || gx > heightMap.columns - 1 || gz > heightMap.rows - 1) return at.y;
    // A point exactly on the far edge belongs to the last cell with a fraction of 1, as there is
    // no cell beyond it.
    const int i = std::min(static_cast<int>(gx), heightMap.columns - 2), j = std::min(static_cast<int>(gz), heightMap.rows - 2);
    const float fx = gx - i, fz = gz - j;
    // The cell's two triangles meet on the diagonal from (i + 1, j) to (i, j + 1).
    const float a = pointHeight(i, j), b = pointHeight(i + 1, j), c = pointHeight(i, j + 1), d = pointHeight(i + 1, j + 1);
    // Each half starts from its own corner, a or d, and adds the slopes along its two sides. Both
    // give b and c at the ends of the diagonal, so there is no step across it. With a = 0, b = c =
    // 1, d = 4 and both fractions 0.75, the height is 4 - 0.75 - 0.75 = 2.5.
    const float h = fx + fz <= 1 ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
    return at.y + h;
}

std::shared_ptr<const Mesh> Terrain::mesh() {
    if (mesh_ || heightMap.columns < 2 || heightMap.rows < 2) return mesh_;
    auto m = std::make_shared<Mesh>();
    const int w = heightMap.columns, h = heightMap.rows;
    const Vec2 step = spacing();
    m->positions.reserve(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            m->positions.emplace_back(i * step.x - size.x * 0.5f, pointHeight(i, j), j * step.y - size.y * 0.5f);
            m->uvs.emplace_back(static_cast<float>(i) / (w - 1), static_cast<float>(j) / (h - 1));
            // The slope from the neighbours on either side.
            const float dx = (pointHeight(i + 1, j) - pointHeight(i - 1, j)) / (2 * step.x);
            const float dz = (pointHeight(i, j + 1) - pointHeight(i, j - 1)) / (2 * step.y);
            // Leans away from the rise: ground climbing one metre per metre along +X gives about
            // (-0.71, 0.71, 0).
            m->normals.push_back(glm::normalize(Vec3(-dx, 1, -dz)));
        }
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            // Points are stored row by row, so the next row is w further on: with w = 3, the cell
            // at i = 0, j = 1 has corners 3, 4, 6 and 7. The triangles share the edge from b to c,
            // the diagonal that heightAt() relies on; change both together.
            const uint32_t a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            // Facing up, (b - a) x (c - a) along +Y.
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    mesh_ = std::move(m);
    return mesh_;
}

const Terrain::BakedGround* Terrain::bakedGround() {
    if (baked_ || bakeFailed_ || splatMap.empty() || layers.empty()) return baked_.get();
    // Raised before the work and lowered only at the end, so an early return leaves it set, and a
    // file that fails is not read and reported again on each call.
    bakeFailed_ = true;
    std::string error;
    const std::optional<Image> splat = ReadImageFile(engine().assetsDir() / splatMap.path, error, true);
    if (!splat) {
        reportErrorf(".splatMap: {}: {}", splatMap.path, error);
        return nullptr;
    }
    // Each layer's average colour, and the first one's brightness.
    Vec3 mean[4];
    float detail = 1;
    for (size_t i = 0; i < 4; ++i) {
        // The last layer stands in for those not given: two layers are used as 0, 1, 1, 1.
        const AssetRef& file = layers[std::min(i, layers.size() - 1)];
        const std::optional<Image> layer = ReadImageFile(engine().assetsDir() / file.path, error, true);
        if (!layer) {
            reportErrorf(".layers: {}: {}", file.path, error);
            return nullptr;
        }
        Vec3 sum(0);
        const size_t n = static_cast<size_t>(layer->width()) * layer->height();
        for (size_t p = 0; p < n; ++p)
            sum += Vec3(layer->pixels()[p * 4], layer->pixels()[p * 4 + 1], layer->pixels()[p * 4 + 2]) / 255.0f;
        mean[i] = sum / static_cast<float>(std::max<size_t>(n, 1));
        if (i == 0) detail = std::max((mean[0].x + mean[0].y + mean[0].z) / 3, 1e-3f);
    }
    auto b = std::make_unique<BakedGround>();
    b->width = splat->width();
    b->height = splat->height();
    b->detailMean = detail;
    b->rgba.resize(splat->byteSize());
    for (size_t p = 0; p < b->rgba.size(); p += 4) {
        const uint8_t* w = splat->pixels() + p;
        // The four channels are the layers' weights: 255, 85, 0, 0 mix three quarters of the first
        // with one quarter of the second. The lower bound of 1 makes a pixel without weights black
        // instead of dividing by zero.
        const float total = std::max(static_cast<float>(w[0] + w[1] + w[2] + w[3]), 1.0f);
        const Vec3 c = (mean[0] * float(w[0]) + mean[1] * float(w[1]) + mean[2] * float(w[2]) + mean[3] * float(w[3])) / total;
        for (int k = 0; k < 3; ++k) b->rgba[p + k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
        b->rgba[p + 3] = 255;
    }
    baked_ = std::move(b);
    bakeFailed_ = false;
    return baked_.get();
}

void Terrain::Describe(ClassBuilder<Terrain>& c) {
    c.field("heightMap", &Terrain::heightMap)
        .field("size", &Terrain::size)
        .field("height", &Terrain::height)
        .field("splatMap", &Terrain::splatMap)
        .field("layers", &Terrain::layers)
        .field("tiling", &Terrain::tiling)
        .field("color", &Terrain::color)
        .field("plainColor", &Terrain::plainColor)
        .field("castShadows", &Terrain::castShadows);
}

}  // namespace engine
