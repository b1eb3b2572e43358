#include "game/WeaponPictures.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShape.h"
#include "engine/scene/SceneFile.h"
#include "game/GameClasses.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneObject;
using engine::Vec3;

constexpr int kSupersample = 4;
// The view: from the model's right side (looking along -X, the muzzle to the right),
// a little from above and behind, as the repository's own preview camera sees it.
constexpr float kPitch = 12, kYaw = -100;

struct PictureJob {
    std::string sprite;  // "Sprites/Weapons/ChiSun"
    Json model;          // the object tree to draw, made active
    int width = 0, height = 0;
};

// The array `key` ("children", "components") of an object, or an empty array: a
// reference into the file, never a copy, as pointers into it are kept.
const Json& Members(const Json& o, const char* key) {
    static const Json kNone = Json::array();
    const auto it = o.find(key);
    return it != o.end() && it->is_array() ? *it : kNone;
}

// The object at a slash-separated path among `objects` (a scene file's roots or an
// object's children), or nullptr.
const Json* FindObject(const Json& objects, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const Json& o : objects) {
        if (o.value("name", "") != head) continue;
        if (slash == std::string::npos) return &o;
        return FindObject(Members(o, "children"), path.substr(slash + 1));
    }
    return nullptr;
}

// The first object named `name` below `o`, depth first.
const Json* FindDescendant(const Json& o, const std::string& name) {
    for (const Json& c : Members(o, "children")) {
        if (c.value("name", "") == name) return &c;
        if (const Json* d = FindDescendant(c, name)) return d;
    }
    return nullptr;
}

// Every Weapon_Card component below the objects, in file order.
void CollectCards(const Json& objects, std::vector<const Json*>& out) {
    for (const Json& o : objects) {
        for (const Json& c : Members(o, "components"))
            if (c.value("class", "") == "Weapon_Card") out.push_back(&c);
        CollectCards(Members(o, "children"), out);
    }
}

std::string WithoutTrailingDigits(std::string s) {
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// The weapon's shapes without its attachments (they are inactive in the file anyway).
std::optional<Json> WeaponModel(const Json& objects, const std::string& modelPath) {
    const Json* weapon = FindObject(objects, modelPath);
    if (!weapon) return std::nullopt;
    const Json* look = FindDescendant(*weapon, "Look");
    Json model = {{"name", weapon->value("name", "Model")}, {"children", Json::array({look ? *look : *weapon})}};
    return model;
}

std::optional<Json> AttachmentModel(const Json& objects, const std::string& name) {
    const Json* container = FindObject(objects, "WeaponsContainer");
    if (!container) return std::nullopt;
    for (const std::string& wanted : {name, WithoutTrailingDigits(name)})
        for (const Json& weapon : Members(*container, "children"))
            if (const Json* a = FindDescendant(weapon, wanted)) {
                Json model = *a;
                model["active"] = true;
                return model;
            }
    return std::nullopt;
}

std::vector<PictureJob> Jobs(const Json& scene, std::string& problems) {
    const Json& objects = scene["objects"];
    std::vector<const Json*> cards;
    CollectCards(objects, cards);
    std::vector<PictureJob> jobs;
    for (const Json* card : cards) {
        const std::string sprite = card->value("weapon_image", "");
        if (sprite.empty() || std::any_of(jobs.begin(), jobs.end(), [&](const PictureJob& j) { return j.sprite == sprite; }))
            continue;
        const std::string leaf = sprite.substr(sprite.rfind('/') + 1);
        const bool weapon = card->contains("weapon_object");
        std::optional<Json> model =
            weapon ? WeaponModel(objects, card->value("weapon_object", "")) : AttachmentModel(objects, leaf);
        if (!model) {
            problems += "no model for " + sprite + "\n";
            continue;
        }
        // The cards' picture rectangles: 200 x 90 on a weapon card, 60 x 60 on an
        // attachment card, at twice that for sharp pictures on big screens.
        jobs.push_back({sprite, *model, weapon ? 400 : 120, weapon ? 180 : 120});
    }
    return jobs;
}

// The lights and a camera, the model under "Model".
Json StudioTemplate(const Json& scene, const Json& model) {
    Json children = Json::array();
    for (const char* light : {"Sun", "Ambient"})
        if (const Json* l = FindObject(scene["objects"], light)) children.push_back(*l);
    children.push_back({{"name", "Camera"},
                        {"euler", {kPitch, kYaw, 0}},
                        {"components", Json::array({{{"class", "Camera"}, {"orthographic", true}}})}});
    children.push_back(model);
    return {{"object", {{"name", "Studio"}, {"children", children}}}};
}

// The corners of the model's shapes, in world space.
void AddShapes(SceneObject& o, std::vector<Vec3>& points) {
    if (!o.activeInTree()) return;
    if (auto* shape = o.get<engine::MeshShape>())
        if (auto mesh = shape->drawnMesh()) {
            const glm::mat4 m = o.worldMatrix();
            for (const Vec3& p : mesh->positions) points.push_back(Vec3(m * glm::vec4(p, 1)));
        }
    for (size_t i = 0; i < o.childCount(); ++i) AddShapes(*o.child(i), points);
}

// Places the camera (already turned) so that it sees every point, centred, with a
// small margin.
void FitCamera(SceneObject& cameraObject, engine::Camera& camera, const std::vector<Vec3>& points, float aspect) {
    const Vec3 axes[3] = {cameraObject.right(), cameraObject.up(), cameraObject.forward()};
    Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vec3& p : points) {
        const Vec3 q(glm::dot(p, axes[0]), glm::dot(p, axes[1]), glm::dot(p, axes[2]));
        low = glm::min(low, q);
        high = glm::max(high, q);
    }
    const Vec3 centre = (low + high) * 0.5f, size = high - low;
    camera.orthographicSize = std::max(size.y * 0.5f, size.x * 0.5f / aspect) * 1.08f;
    camera.nearClip = 0.01f;
    camera.farClip = 10 + size.z;
    // The centre in camera axes back to world, then back along the view.
    const Vec3 world = axes[0] * centre.x + axes[1] * centre.y + axes[2] * (low.z - 5);
    cameraObject.setPosition(world);
}

std::vector<uint8_t> Draw(engine::Renderer& renderer, engine::Camera& camera, engine::Color background, int w, int h) {
    camera.backgroundColor = background;
    renderer.draw(w, h);
    return renderer.pixelsTopDown();
}

// Coverage from the pictures over black and over white; the colour is the one over
// black divided by the coverage. Averaged over kSupersample x kSupersample blocks.
std::vector<uint8_t> Matte(const std::vector<uint8_t>& black, const std::vector<uint8_t>& white, int w, int h) {
    const int bw = w * kSupersample;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double colour[3] = {0, 0, 0}, alpha = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const size_t i = (static_cast<size_t>(y * kSupersample + sy) * bw + (x * kSupersample + sx)) * 4;
                    double gap = 0;
                    for (int c = 0; c < 3; ++c) {
                        colour[c] += black[i + c];
                        gap += white[i + c] - black[i + c];
                    }
                    alpha += std::clamp(1 - gap / (3 * 255.0), 0.0, 1.0);
                }
            uint8_t* px = &out[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c)
                px[c] = alpha > 0 ? static_cast<uint8_t>(std::clamp(colour[c] / alpha + 0.5, 0.0, 255.0)) : 0;
            px[3] = static_cast<uint8_t>(alpha / (kSupersample * kSupersample) * 255 + 0.5);
        }
    return out;
}

bool DrawPicture(engine::Engine& e, engine::Renderer& renderer, const Json& scene, const PictureJob& job,
                 const fs::path& outDir, std::vector<fs::path>& written, std::string& error) {
    e.createScene("picture");
    std::unique_ptr<engine::SceneFile> file = engine::ParseSceneText(StudioTemplate(scene, job.model).dump(), job.sprite, error);
    if (!file) return false;
    SceneObject* studio = e.instantiate(*file, nullptr);
    if (!studio) {
        error = "the model does not build (see the log)";
        return false;
    }
    SceneObject* cameraObject = studio->childNamed("Camera");
    engine::Camera* camera = cameraObject->get<engine::Camera>();
    std::vector<Vec3> points;
    AddShapes(*studio, points);
    if (points.empty()) {
        error = "the model has no shapes";
        return false;
    }
    const int w = job.width * kSupersample, h = job.height * kSupersample;
    FitCamera(*cameraObject, *camera, points, static_cast<float>(w) / h);
    const std::vector<uint8_t> black = Draw(renderer, *camera, {0, 0, 0, 1}, w, h);
    const std::vector<uint8_t> white = Draw(renderer, *camera, {1, 1, 1, 1}, w, h);
    const std::vector<uint8_t> rgba = Matte(black, white, job.width, job.height);
    const fs::path out = outDir / (job.sprite + ".png");
    fs::create_directories(out.parent_path());
    if (!stbi_write_png(out.string().c_str(), job.width, job.height, 4, rgba.data(), job.width * 4)) {
        error = "cannot write " + out.string();
        return false;
    }
    written.push_back(out);
    return true;
}

}  // namespace

WeaponPicturesResult MakeWeaponPictures(const fs::path& assets, const fs::path& outDir) {
    WeaponPicturesResult r;
    std::ifstream in(assets / "scenes/weapons.json");
    const Json scene = Json::parse(in, nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects")) {
        r.problems = (assets / "scenes/weapons.json").string() + ": not a readable scene file\n";
        return r;
    }
    engine::Engine e(assets);
    e.log().setStderr(false);
    e.log().addSink([&r](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) r.problems += text + "\n";
    });
    RegisterGameClasses(e.classes());
    // The shipped card pictures are drawn in the plain look.
    e.service<engine::RenderSettings>().quality = engine::Quality::Low;
    engine::HeadlessContext context;
    std::string error;
    if (!context.open(error)) {
        r.problems = "no headless OpenGL: " + error + "\n";
        return r;
    }
    {
        // The renderer's GL objects go while the context is there.
        engine::Renderer renderer(e);
        if (!renderer.init(error)) {
            r.problems = "the renderer does not start: " + error + "\n";
            return r;
        }
        for (const PictureJob& job : Jobs(scene, r.problems))
            if (!DrawPicture(e, renderer, scene, job, outDir, r.written, error)) r.problems += job.sprite + ": " + error + "\n";
    }
    return r;
}
