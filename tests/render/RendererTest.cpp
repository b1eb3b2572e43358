// Drawing on Mesa's software renderer without a display: what the 3D world (models
// and their skins and textures among it), the colour grading and the UI put on the
// screen, and what a texture then reads back.
#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/GlProgram.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/TextCache.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/DrawnFrame.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/model/Model.h"
#include "engine/model/Models.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"
#include "tests/support/ModelFixtures.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using engine::Color;
using engine::Vec3;

struct Rgb {
    int r, g, b;
    bool near(Rgb o, int tolerance = 3) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr int kW = 160, kH = 240;

class RendererTest : public ::testing::Test {
public:
    RendererTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rendertest-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        engine_ = std::make_unique<engine::Engine>(dir_);
        engine_->log().setStderr(false);
        // The plain look unless a test asks for more.
        engine_->service<engine::RenderSettings>().quality = engine::Quality::Low;
    }
    ~RendererTest() override {
        renderer_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void SetUp() override {
        std::string error;
        if (!context_.open(error)) GTEST_SKIP() << "no headless OpenGL here: " << error;
        renderer_ = std::make_unique<engine::Renderer>(*engine_);
        ASSERT_TRUE(renderer_->init(error)) << error;
    }

    engine::Engine& engine() { return *engine_; }
    engine::SceneObject& object(const char* name) { return *engine_->activeScene()->createObject(name); }
    // A camera at z -10 looking along +Z over a blue background, seeing 10 units high.
    engine::Camera& camera() {
        auto& o = object("Main Camera");
        o.setTag("MainCamera");
        o.setPosition({0, 0, -10});
        auto* c = o.add<engine::Camera>();
        c->orthographic = true;
        c->backgroundColor = {0, 0, 1, 1};
        return *c;
    }
    std::shared_ptr<engine::Material> unlit(Color c) {
        auto m = std::make_shared<engine::Material>();
        m->shader = "unlit";
        m->color = c;
        return m;
    }
    // The pixel at (x, y), origin at the bottom left.
    Rgb pixel(int x, int y) {
        std::vector<uint8_t> rgba;
        engine_->service<engine::DrawnFrame>().read(x, y, 1, 1, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    void draw() { renderer_->draw(kW, kH); }
    // A box, a line and a UI picture over them, drawn and checked.
    void drawWorldThenUi() {
        camera();
        auto& box = object("Box");
        box.setLocalScale({4, 4, 4});
        box.add<engine::MeshShape>()->material = unlit({1, 0, 0, 1});
        auto* line = object("Line").add<engine::LineRenderer>();
        line->positions = {{-10, -4, 0}, {10, -4, 0}};
        line->startWidth = line->endWidth = 1;
        line->startColor = line->endColor = {0, 1, 0, 1};
        auto& canvas = object("Canvas");
        canvas.add<engine::Canvas>();
        auto& panel = *engine().activeScene()->createObject("Panel", &canvas);
        auto* rect = panel.add<engine::UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->sizeDelta = {40, 30};
        panel.add<engine::Picture>()->color = {1, 1, 0, 1};
        draw();

        EXPECT_TRUE(pixel(kW / 2, kH / 2).near({255, 0, 0})) << pixel(kW / 2, kH / 2) << " the box";
        EXPECT_TRUE(pixel(kW - 2, 2).near({0, 0, 255})) << pixel(kW - 2, 2) << " the background";
        // 24 pixels per unit: the line at y -4 is 24 pixels above the bottom edge.
        EXPECT_TRUE(pixel(kW / 2, kH / 2 - 4 * 24).near({0, 255, 0})) << pixel(kW / 2, kH / 2 - 96) << " the line";
        EXPECT_TRUE(pixel(5, kH - 5).near({255, 255, 0})) << pixel(5, kH - 5) << " the picture over the world";
    }
    // A model of the bytes on a new object, its materials unlit so that the colours
    // show as they are; the camera in front of it (at +Z, looking back), centred on
    // (0, y).
    engine::Model& model(const std::string& glb, float y) {
        // A file of its own: models are read once per path.
        const std::string path = "models/m" + std::to_string(models_++) + ".glb";
        std::filesystem::create_directories(assets() / "models");
        std::ofstream(assets() / path, std::ios::binary) << glb;
        std::string error;
        auto asset = engine().service<engine::Models>().model(path, error);
        EXPECT_EQ(error, "");
        auto* m = object("Model").add<engine::Model>();
        m->setAsset({path, asset});
        for (auto* s : engine().findComponents<engine::MeshShape>()) s->ownMaterial().shader = "unlit";
        auto& cam = camera();
        cam.object().setPosition({0, y, 10});
        cam.object().setEuler({0, 180, 0});
        return *m;
    }
    const std::filesystem::path& assets() const { return dir_; }

private:
    int models_ = 0;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    engine::HeadlessContext context_;

protected:
    std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(RendererTest, TheWorldIsDrawnFromTheCameraThenTheUiAboveIt) {
    drawWorldThenUi();
    // At medium the world is drawn at three quarters of the frame's size and
    // stretched over all of it, under the UI at the frame's own. (Its tone curve
    // takes full red and green to 228.)
    engine().service<engine::RenderSettings>().quality = engine::Quality::Medium;
    draw();
    EXPECT_TRUE(pixel(kW / 2, kH / 2).near({228, 0, 0}, 4)) << pixel(kW / 2, kH / 2) << " the box";
    // The box's edge, 48 pixels right of the middle, where it is at full size.
    EXPECT_TRUE(pixel(kW / 2 + 44, kH / 2).near({228, 0, 0}, 4)) << pixel(kW / 2 + 44, kH / 2);
    EXPECT_TRUE(pixel(kW / 2 + 52, kH / 2).near({0, 0, 255}, 4)) << pixel(kW / 2 + 52, kH / 2);
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{kW - 2, 2}, std::pair{kW - 2, kH - 2}})
        EXPECT_TRUE(pixel(x, y).near({0, 0, 255}, 4)) << pixel(x, y) << " the background at " << x << ", " << y;
    EXPECT_TRUE(pixel(kW / 2, kH / 2 - 4 * 24).near({0, 228, 0}, 4)) << pixel(kW / 2, kH / 2 - 96) << " the line";
    // The picture's edge is sharp: 40 pixels wide, its 41st is the world's.
    EXPECT_TRUE(pixel(39, kH - 5).near({255, 255, 0})) << pixel(39, kH - 5);
    EXPECT_TRUE(pixel(40, kH - 5).near({0, 0, 255}, 4)) << pixel(40, kH - 5);
}

TEST_F(RendererTest, TheSunLightsTheFacesItShinesOn) {
    // The camera sees the box's -Z face, which faces back along its view.
    camera();
    auto& box = object("Box");
    box.setLocalScale({4, 4, 4});
    auto white = std::make_shared<engine::Material>();
    white->color = {1, 1, 1, 1};
    box.add<engine::MeshShape>()->material = white;
    auto& sun = object("Sun");
    sun.add<engine::Light>()->color = {0.6f, 0.6f, 0.6f, 1};
    auto* ambient = object("Ambient").add<engine::Light>();
    ambient->kind = engine::LightKind::Ambient;
    ambient->color = {0.2f, 0.2f, 0.2f, 1};
    struct Case {
        const char* what;
        Vec3 sunEuler;  // the sun shines along its forward axis
        int red;        // of the face in view: 0.2 ambient, plus 0.6 times the cosine of the sun's angle
    };
    for (const Case& c : {Case{"the sun behind the camera lights the face", {0, 0, 0}, 204},
                          Case{"the sun in front of the camera leaves it in ambient light", {0, 180, 0}, 51},
                          Case{"light at 60 degrees to the face gives half", {0, 60, 0}, 128}}) {
        SCOPED_TRACE(c.what);
        sun.setEuler(c.sunEuler);
        draw();
        EXPECT_NEAR(pixel(kW / 2, kH / 2).r, c.red, 3);
    }
}

TEST_F(RendererTest, ABlobShadowDarkensTheGroundUnderItsObjectAndFadesWithHeight) {
    // Looking straight down on a white ground at y 0, 24 pixels to the metre.
    auto& cam = camera();
    cam.object().setPosition({0, 10, 0});
    cam.object().setEuler({90, 0, 0});
    auto& ground = object("Ground");
    ground.add<engine::MeshShape>()->shape = engine::MeshKind::Plane;
    ground.get<engine::MeshShape>()->material = unlit({1, 1, 1, 1});
    auto& body = object("Body");
    auto* shadow = body.add<engine::BlobShadow>();
    shadow->radius = 1;
    shadow->opacity = 0.5f;
    shadow->fadeHeight = 4;
    struct Case {
        float height;
        int centre;  // the disc's centre: white less the strength
    };
    for (const Case& c : {Case{0, 128}, Case{2, 191}, Case{4, 255}, Case{-0.5f, 255}}) {
        SCOPED_TRACE(c.height);
        body.setPosition({0, c.height, 0});
        draw();
        EXPECT_NEAR(pixel(kW / 2, kH / 2).r, c.centre, 4);
        EXPECT_NEAR(pixel(kW / 2 + 30, kH / 2).r, 255, 1) << "nothing beyond the radius";
    }
}

TEST_F(RendererTest, ColourGradingShadesTheWorldAsItsReferenceFunctionDoes) {
    camera().backgroundColor = {0.8f, 0.3f, 0.1f, 1};
    auto* grade = object("Grading").add<engine::ColorGrading>();
    grade->exposure = 0.5f;
    grade->saturation = 0.4f;
    grade->contrast = 1.2f;
    grade->red = 0.9f;
    grade->vignette = 0.5f;
    draw();
    for (auto [x, y] : {std::pair{kW / 2, kH / 2}, std::pair{4, 4}, std::pair{kW - 10, kH / 3}}) {
        const engine::Vec2 uv((x + 0.5f) / kW, (y + 0.5f) / kH);
        const Vec3 want = engine::GradeColor(grade->settings(), {0.8f, 0.3f, 0.1f}, uv) * 255.0f;
        const Rgb want8{static_cast<int>(std::lround(want.x)), static_cast<int>(std::lround(want.y)),
                        static_cast<int>(std::lround(want.z))};
        EXPECT_TRUE(pixel(x, y).near(want8, 4)) << pixel(x, y) << " against " << want8 << " at " << x << ", " << y;
    }
    grade->setEnabled(false);
    draw();
    EXPECT_TRUE(pixel(kW / 2, kH / 2).near({204, 77, 26})) << "off: the colours as drawn";
}

TEST_F(RendererTest, ATextureReadFromTheScreenHoldsWhatWasLastDrawn) {
    camera();
    auto& box = object("Box");
    box.add<engine::MeshShape>()->material = unlit({1, 0, 0, 1});  // 24 pixels wide
    draw();
    box.setActive(false);  // the next frame would differ; the texture reads the last one drawn
    engine::Texture t(40, 40, engine::TextureFormat::RGB24);
    t.readPixels(engine().service<engine::DrawnFrame>(), {kW / 2 - 20.0f, kH / 2 - 20.0f, 40, 40}, 0, 0);
    EXPECT_EQ(t.pixel(20, 20), (Color{1, 0, 0, 1})) << "the box in the middle";
    EXPECT_EQ(t.pixel(0, 0), (Color{0, 0, 1, 1})) << "around it the background";
}

TEST_F(RendererTest, TextsAndTheCircleOverlayAreDrawn) {
    auto& canvas = object("Canvas");
    canvas.add<engine::Canvas>();
    auto& label = *engine().activeScene()->createObject("Label", &canvas);
    label.add<engine::UiRect>()->sizeDelta = {160, 60};
    auto* text = label.add<engine::TextLabel>();
    text->text = "开始游戏";
    text->fontSize = 30;
    auto& map = *engine().activeScene()->createObject("Map", &canvas);
    auto* mapRect = map.add<engine::UiRect>();
    mapRect->anchorMin = mapRect->anchorMax = mapRect->pivot = {0, 0};
    mapRect->sizeDelta = {100, 100};  // 100 map units across
    auto* overlay = map.add<engine::Picture>();
    overlay->material = std::make_shared<engine::Material>();
    overlay->material->shader = "circle_overlay";
    overlay->material->setFloat("_MapScale", 1);
    overlay->material->setVector("_Center", {0, 0, 0, 0});
    overlay->material->setFloat("_BigRSquare", 30 * 30);
    overlay->material->setFloat("_SmallR", 10);
    draw();

    int lit = 0;
    for (int y = kH / 2 - 20; y < kH / 2 + 20; ++y)
        for (int x = 20; x < kW - 20; ++x) lit += pixel(x, y).r > 200;
    EXPECT_GT(lit, 100) << "the glyphs of the label";
    EXPECT_TRUE(pixel(50, 50).near({0, 0, 0})) << pixel(50, 50) << " inside the zone: clear";
    EXPECT_GT(pixel(95, 5).r, 30) << "outside the zone: tinted";
    EXPECT_GT(pixel(50 + 30, 50).r, 200) << "the zone's edge";
}

// A long Chinese text with a Latin name in it, in a box narrower than the screen:
// its lines break between the characters, measured with the font that draws them,
// and not one glyph lands outside the box.
constexpr const char* kLongText = "本游戏由@Pararm1提供，是一款单机游戏，游戏进度只保存在您的设备上。";

TEST(TextCacheTest, LinesAreBrokenWithTheFontThatDrawsThem) {
    engine::Log log;
    engine::TextCache cache(log, engine::Renderer::kDefaultFont);
    const auto lines = cache.lines(kLongText, 20, 120);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("，", 0), 0u) << line;
        EXPECT_NE(line.rfind("。", 0), 0u) << line;
        joined += line;
    }
    EXPECT_EQ(joined, kLongText);
    EXPECT_EQ(cache.lines(kLongText, 20, 0).size(), 1u);
}

TEST_F(RendererTest, AWrappedTextStaysInsideItsBox) {
    auto& canvas = object("Canvas");
    canvas.add<engine::Canvas>();
    auto& label = *engine().activeScene()->createObject("Label", &canvas);
    label.add<engine::UiRect>()->sizeDelta = {120, 200};  // x from 20 to 140
    auto* text = label.add<engine::TextLabel>();
    text->text = kLongText;
    text->fontSize = 20;
    draw();

    std::vector<uint8_t> rgba;
    engine().service<engine::DrawnFrame>().read(0, 0, kW, kH, rgba);
    ASSERT_EQ(rgba.size(), size_t{kW} * kH * 4);
    int outside = 0, top = -1, bottom = kH;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (rgba[(static_cast<size_t>(y) * kW + x) * 4] < 100) continue;
            if (x < 19 || x > 140) ++outside;
            top = std::max(top, y);
            bottom = std::min(bottom, y);
        }
    EXPECT_EQ(outside, 0) << "glyphs outside the box";
    EXPECT_GT(top - bottom, 50) << "three lines or more";
}

TEST_F(RendererTest, ASpriteIsItsImageFileAndAMissingOneIsOneErrorLine) {
    // "Sprites/Red" is the file Sprites/Red.png of the assets.
    std::filesystem::create_directories(assets() / "Sprites");
    const std::vector<uint8_t> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    ASSERT_TRUE(stbi_write_png((assets() / "Sprites/Red.png").string().c_str(), 2, 2, 4, red.data(), 8));
    auto& canvas = object("Canvas");
    canvas.add<engine::Canvas>();
    const auto picture = [&](const char* name, engine::Vec2 corner, const char* sprite) {
        auto& o = *engine().activeScene()->createObject(name, &canvas);
        auto* rect = o.add<engine::UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = corner;
        rect->sizeDelta = {40, 40};
        auto* p = o.add<engine::Picture>();
        p->color = {0.5f, 0.5f, 0.5f, 1};
        p->sprite.path = sprite;
    };
    picture("Found", {0, 0}, "Sprites/Red");
    picture("Missing", {1, 1}, "Sprites/Gone");
    draw();
    draw();

    EXPECT_TRUE(pixel(10, 10).near({128, 0, 0})) << pixel(10, 10) << " the image, tinted by the colour";
    EXPECT_TRUE(pixel(kW - 10, kH - 10).near({128, 128, 128})) << pixel(kW - 10, kH - 10) << " the colour alone";
    std::vector<std::string> errors;
    for (const engine::LogLine& l : engine().log().lines())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u) << "one line for the missing sprite, however often it is drawn";
    EXPECT_NE(errors[0].find("\"Sprites/Gone\""), std::string::npos) << errors[0];
}

TEST_F(RendererTest, APictureTurnsWithItsObjectAboutItsPivot) {
    // A bar 60 high and 10 wide in the middle of the screen; turned a quarter
    // (counter-clockwise), it lies across. Its pivot is its bottom, so it then
    // reaches to the left of the middle and not to the right.
    auto& canvas = object("Canvas");
    canvas.add<engine::Canvas>();
    auto& bar = *engine().activeScene()->createObject("Arrow", &canvas);
    auto* rect = bar.add<engine::UiRect>();
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {10, 60};
    bar.add<engine::Picture>()->color = {1, 1, 0, 1};
    const engine::Vec2 mid(kW / 2, kH / 2);
    draw();
    EXPECT_TRUE(pixel(mid.x, mid.y + 40).near({255, 255, 0})) << "upright: above its pivot";
    EXPECT_TRUE(pixel(mid.x - 40, mid.y + 2).near({0, 0, 0})) << "upright: nothing to the left";

    bar.setEuler({0, 0, 90});
    draw();
    EXPECT_TRUE(pixel(mid.x - 40, mid.y + 2).near({255, 255, 0})) << pixel(mid.x - 40, mid.y + 2) << " turned: to the left";
    EXPECT_TRUE(pixel(mid.x, mid.y + 40).near({0, 0, 0})) << pixel(mid.x, mid.y + 40) << " turned: nothing above";
    EXPECT_TRUE(pixel(mid.x + 20, mid.y + 2).near({0, 0, 0})) << "turned: nothing to the right";
}

TEST_F(RendererTest, ASkinnedModelIsDrawnWhereItsJointsHoldIt) {
    // The bar stands from y 0 to 2, 24 pixels to the unit; the camera sees its front,
    // so the file's +X (the engine's -X) is the screen's right. It is orange (the
    // higher qualities' tone curve dims its red) on blue.
    engine::Model& m = model(testsupport::TwoBoneBar().bytes(), 1);
    engine::SceneObject* tip = m.object().findPath("Armature/Root/Tip");
    auto at = [&](float fileX, float y) { return pixel(kW / 2 + static_cast<int>(fileX * 24), kH / 2 + static_cast<int>((y - 1) * 24)); };
    auto bar = [](Rgb c) { return c.r > 200 && c.g > 100 && c.g < 150 && c.b < 10; };
    for (engine::Quality q : {engine::Quality::Low, engine::Quality::Medium, engine::Quality::High}) {
        SCOPED_TRACE(engine::QualityName(q));
        engine().service<engine::RenderSettings>().quality = q;
        tip->setLocalRotation({1, 0, 0, 0});
        draw();
        EXPECT_TRUE(bar(at(0, 1.8f))) << at(0, 1.8f) << " straight: the top";
        EXPECT_TRUE(at(-0.8f, 1).near({0, 0, 255})) << at(-0.8f, 1) << " straight: nothing beside it";
        // Tip turned a quarter about the file's +Z: the top half lies to the left.
        tip->setLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, -1)));
        draw();
        EXPECT_TRUE(bar(at(0, 0.3f))) << at(0, 0.3f) << " bent: the bottom stays";
        EXPECT_TRUE(bar(at(-0.8f, 1))) << at(-0.8f, 1) << " bent: the top half to the left";
        EXPECT_TRUE(at(0, 1.8f).near({0, 0, 255})) << at(0, 1.8f) << " bent: nothing above";
    }
}

TEST_F(RendererTest, AModelsTextureIsUprightAndItsAlphaModeDecidesWhatShowsThrough) {
    // The quad's picture: red and green on top, blue and a corner below, one quarter
    // of the quad (24 pixels) each.
    struct Case {
        const char* mode;
        std::array<uint8_t, 4> corner;
        Rgb shown;  // in the corner, over a black background
    };
    for (const Case& c : {Case{"OPAQUE", {128, 128, 128, 0}, {128, 128, 128}}, Case{"MASK", {255, 255, 255, 100}, {0, 0, 0}},
                          Case{"MASK", {255, 255, 255, 200}, {255, 255, 255}},
                          Case{"BLEND", {255, 255, 255, 128}, {128, 128, 128}}}) {
        SCOPED_TRACE(c.mode);
        model(testsupport::TexturedQuad(c.mode, c.corner).bytes(), 0);
        engine().findComponents<engine::Camera>().front()->backgroundColor = {0, 0, 0, 1};
        draw();
        EXPECT_TRUE(pixel(kW / 2 - 12, kH / 2 + 12).near({255, 0, 0})) << pixel(kW / 2 - 12, kH / 2 + 12) << " top left";
        EXPECT_TRUE(pixel(kW / 2 + 12, kH / 2 + 12).near({0, 255, 0})) << "top right";
        EXPECT_TRUE(pixel(kW / 2 - 12, kH / 2 - 12).near({0, 0, 255})) << "bottom left";
        EXPECT_TRUE(pixel(kW / 2 + 12, kH / 2 - 12).near(c.shown)) << pixel(kW / 2 + 12, kH / 2 - 12) << " the corner";
        for (auto* o : {engine().findActive("Model"), engine().findActive("Main Camera")}) o->destroy();
        engine().frame(0.02);
    }
}

TEST_F(RendererTest, TheSunsShadowMapDarkensTheGroundBehindABoxAtHighQuality) {
    // Looking straight down on a white lit ground, 24 pixels to the metre; a box of
    // 1 m floats 1 to 2 m up, and the sun shines down at 45 degrees towards +X, so
    // its shadow lies 0.5 to 2.5 m along X, beside the box as seen from above.
    auto& cam = camera();
    cam.object().setPosition({0, 10, 0});
    cam.object().setEuler({90, 0, 0});
    auto white = std::make_shared<engine::Material>();
    white->color = {1, 1, 1, 1};
    auto& ground = object("Ground");
    ground.add<engine::MeshShape>()->shape = engine::MeshKind::Plane;
    ground.get<engine::MeshShape>()->material = white;
    auto& box = object("Box");
    box.setPosition({0, 1.5f, 0});
    box.add<engine::MeshShape>()->material = white;
    auto& sun = object("Sun");
    sun.setEuler({45, 90, 0});
    auto* light = sun.add<engine::Light>();
    light->shadowStrength = 0.8f;
    const int shadowX = kW / 2 + static_cast<int>(1.8f * 24), litX = kW / 2 - static_cast<int>(2.5f * 24);
    const int beyondX = kW / 2 + static_cast<int>(3.2f * 24);
    for (engine::Quality q : {engine::Quality::Low, engine::Quality::Medium, engine::Quality::High}) {
        SCOPED_TRACE(engine::QualityName(q));
        engine().service<engine::RenderSettings>().quality = q;
        draw();
        const int lit = pixel(litX, kH / 2).r, shaded = pixel(shadowX, kH / 2).r;
        EXPECT_GT(lit, 190);
        EXPECT_NEAR(pixel(beyondX, kH / 2).r, lit, 3) << "past the shadow's end the ground is lit again";
        if (q != engine::Quality::High) {
            EXPECT_NEAR(shaded, lit, 3) << "no shadow map below high";
        } else {
            EXPECT_LT(shaded, lit * 0.65) << "the shadow takes most of the sun's light";
            EXPECT_GT(shaded, 40) << "the ambient light still reaches it";
        }
    }
    light->shadows = false;
    draw();
    EXPECT_NEAR(pixel(shadowX, kH / 2).r, pixel(litX, kH / 2).r, 3) << "a sun without shadows casts none";
}

TEST_F(RendererTest, AParticleBurstIsDrawnAlphaOrAdditiveAndGoesWhenItsLifeIsOver) {
    // 24 pixels to the metre over a blue background; a burst of particles 2 m across
    // flying along +X at 2 m/s.
    camera();
    auto& o = object("Puff");
    o.setEuler({0, 90, 0});
    auto* e = o.add<engine::ParticleEmitter>();
    e->burst = 20;
    e->speed = 2;
    e->speedVariation = 0;
    e->spread = 0;
    e->life = 1;
    e->startSize = e->endSize = 2;
    e->startColor = e->endColor = {1, 0, 0, 1};
    struct Case {
        engine::ParticleBlend blend;
        Rgb centre;
    };
    for (const Case& c : {Case{engine::ParticleBlend::Alpha, {255, 0, 0}}, Case{engine::ParticleBlend::Additive, {255, 0, 255}}}) {
        SCOPED_TRACE(static_cast<int>(c.blend));
        e->blend = c.blend;
        e->play();
        e->step(0.5f);  // 1 m along +X
        draw();
        EXPECT_TRUE(pixel(kW / 2 + 24, kH / 2).near(c.centre, 4)) << pixel(kW / 2 + 24, kH / 2);
        EXPECT_TRUE(pixel(kW / 2 - 24, kH / 2).near({0, 0, 255})) << "nothing where they were born";
        EXPECT_TRUE(pixel(kW / 2 + 24 + 21, kH / 2 + 21).near({0, 0, 255})) << "a round spot: its square's corner is clear";
        e->step(0.6f);
        draw();
        EXPECT_TRUE(e->particles().empty());
        EXPECT_TRUE(pixel(kW / 2 + 24, kH / 2).near({0, 0, 255})) << "gone after their life";
    }
}

TEST_F(RendererTest, TheSkyShadesFromTheHorizonUpAndFogTakesFarThingsIntoIt) {
    auto& cam = camera();
    cam.orthographic = false;
    cam.fieldOfView = 60;
    cam.farClip = 5000;
    cam.object().setPosition({0, 1, 0});
    auto* sky = object("Sky").add<engine::Sky>();
    sky->zenithColor = {0, 0, 1, 1};
    sky->horizonColor = {1, 1, 1, 1};
    sky->fogStart = 10;
    sky->fogDensity = 0.01f;
    auto red = unlit({1, 0, 0, 1});
    // One-sided, as a model's faces are: the sky is drawn after them, from inside.
    red->doubleSided = false;
    const auto box = [&](const char* name, Vec3 at, float size) {
        auto& b = object(name);
        b.setPosition(at);
        b.setLocalScale({size, size, size});
        b.add<engine::MeshShape>()->material = red;
    };
    box("Near", {-2, 1, 8}, 2);       // inside the fog's start
    box("Far", {300, 1, 1200}, 160);  // 1200 m: the fog has taken it
    for (engine::Quality q : {engine::Quality::Low, engine::Quality::Medium}) {
        SCOPED_TRACE(engine::QualityName(q));
        engine().service<engine::RenderSettings>().quality = q;
        draw();
        const Rgb top = pixel(kW / 2, kH - 2), horizon = pixel(kW / 2, kH / 2 + 3);
        const Rgb nearBox = pixel(kW / 2 - 52, kH / 2), farBox = pixel(kW / 2 + 52, kH / 2);
        if (q == engine::Quality::Low) {
            EXPECT_TRUE(top.near({0, 0, 255}) && horizon.near({0, 0, 255})) << "the background colour";
            EXPECT_TRUE(farBox.near({255, 0, 0})) << farBox;
            continue;
        }
        EXPECT_GT(top.b, 200);
        EXPECT_GT(horizon.r, 200) << horizon << " white at the horizon";
        EXPECT_LT(top.r, horizon.r - 60) << top << " bluer towards the zenith";
        EXPECT_TRUE(nearBox.near({255, 0, 0}, 30)) << nearBox << " before the fog";
        EXPECT_GT(farBox.g, 200) << farBox << " far off, the sky's colour";
    }
}

// The sun's disc and glow are drawn over the sky about it: bright at the sun, fading
// out with no edge where their part of the sky ends (25 degrees from it).
TEST_F(RendererTest, TheSunShowsItsDiscAndAGlowThatFadesIntoTheSky) {
    auto& cam = camera();
    cam.orthographic = false;
    cam.fieldOfView = 90;
    cam.object().setPosition({0, 1, 0});
    auto* sky = object("Sky").add<engine::Sky>();
    sky->sunSize = 2;
    auto& sun = object("Sun");
    sun.add<engine::Light>();
    sun.setEuler({20, 180, 0});
    engine().service<engine::RenderSettings>().quality = engine::Quality::Medium;
    draw();
    const Vec3 toSun = -engine::CurrentLight(engine()).sunDirection;
    const glm::vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(toSun, 0);
    ASSERT_GT(clip.w, 0) << "the sun is in front of the camera";
    const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kW), y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kH);
    ASSERT_TRUE(x > 0 && x < kW && y > 20 && y < kH - 20) << x << ", " << y;
    const Rgb disc = pixel(x, y), below = pixel(x, y - 8), further = pixel(x, y - 16);
    EXPECT_GT(disc.r + disc.g + disc.b, 3 * 240) << disc << " the disc";
    EXPECT_GT(below.r + below.g + below.b, further.r + further.g + further.b) << below << further << " the glow fades";
    // Along a row of the sky 10 degrees below the sun, out across the glow's rim (the
    // row's ends are over 30 degrees from it), no step bigger than its neighbours'.
    int largest = 0;
    for (int px = 1; px < kW; ++px) {
        const Rgb a = pixel(px - 1, y - 28), b = pixel(px, y - 28);
        largest = std::max(largest, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
    }
    EXPECT_LE(largest, 4) << "a seam in the sky";
}

TEST_F(RendererTest, ANineSlicePictureKeepsItsCornersAndStretchesItsMiddle) {
    // A 12 x 12 sprite of 4-pixel borders: red corners, green edges, a blue middle.
    std::vector<uint8_t> img(12 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int edges = (x < 4 || x >= 8) + (y < 4 || y >= 8);
            uint8_t* px = &img[static_cast<size_t>((y * 12 + x) * 4)];
            px[0] = edges == 2 ? 255 : 0;
            px[1] = edges == 1 ? 255 : 0;
            px[2] = edges == 0 ? 255 : 0;
            px[3] = 255;
        }
    std::filesystem::create_directories(assets() / "Sprites");
    ASSERT_TRUE(stbi_write_png((assets() / "Sprites/Slices.png").string().c_str(), 12, 12, 4, img.data(), 48));
    auto& canvas = object("Canvas");
    canvas.add<engine::Canvas>();
    auto& panel = *engine().activeScene()->createObject("Panel", &canvas);
    auto* rect = panel.add<engine::UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = {120, 80};
    auto* p = panel.add<engine::Picture>();
    p->color = {1, 1, 1, 1};
    p->sprite.path = "Sprites/Slices";
    p->border = {4, 4, 4, 4};
    draw();
    // The rectangle is 120 x 80 pixels from the bottom left (a canvas without a
    // reference resolution); its borders keep 4 pixels whatever its size.
    struct Case {
        int x, y;
        Rgb want;
        const char* what;
    } cases[] = {{1, 1, {255, 0, 0}, "bottom-left corner"},   {118, 78, {255, 0, 0}, "top-right corner"},
                 {16, 2, {0, 255, 0}, "bottom edge past the corner"}, {2, 16, {0, 255, 0}, "left edge past the corner"},
                 {16, 16, {0, 0, 255}, "middle, just past both borders"}, {60, 40, {0, 0, 255}, "middle"}};
    for (const Case& c : cases) EXPECT_TRUE(pixel(c.x, c.y).near(c.want, 40)) << c.what << ": " << pixel(c.x, c.y);
}

// The page compiles the same shader sources as GLSL ES 3.00: a desktop context that
// takes that dialect too builds every program of the renderer from them and draws.
TEST_F(RendererTest, EveryShaderCompilesAsGlslEs300AsInThePage) {
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "this OpenGL does not compile GLSL ES 3.00";
    struct Restore {
        engine::ShaderDialect before = engine::CurrentShaderDialect();
        ~Restore() { engine::SetShaderDialect(before); }
    } restore;
    engine::SetShaderDialect(engine::ShaderDialect::Es300);
    renderer_ = std::make_unique<engine::Renderer>(engine());
    std::string error;
    ASSERT_TRUE(renderer_->init(error)) << error;

    drawWorldThenUi();
    // The higher qualities' programs, built as they are first drawn: lit shapes matt,
    // with a highlight and normal-mapped, the sky with its fog, particles, the sun's
    // shadow map.
    object("Sky").add<engine::Sky>();
    object("Sun").add<engine::Light>();
    auto shiny = std::make_shared<engine::Material>();
    shiny->setFloat("_Roughness", 0.4f);
    object("Shiny").add<engine::MeshShape>()->material = shiny;
    object("Matt").add<engine::MeshShape>()->material = std::make_shared<engine::Material>();
    // Large enough to be fogged for each pixel where meshes are lit at their vertices.
    auto& ground = object("Ground");
    ground.setLocalScale({100, 1, 100});
    ground.add<engine::MeshShape>()->material = std::make_shared<engine::Material>();
    auto bumpy = std::make_shared<engine::Material>();
    bumpy->normalMap.texture = std::make_shared<engine::Texture>(4, 4);
    object("Bumpy").add<engine::MeshShape>()->material = bumpy;
    object("Puff").add<engine::ParticleEmitter>()->burst = 5;
    // The mesh shader's variants for models: skinned, and masked with a texture.
    model(testsupport::TwoBoneBar().bytes(), 1);
    model(testsupport::TexturedQuad("MASK").bytes(), 1);
    for (engine::Quality q : {engine::Quality::Low, engine::Quality::Medium, engine::Quality::High}) {
        engine().service<engine::RenderSettings>().quality = q;
        draw();
    }
    for (const engine::LogLine& l : engine().log().lines())
        EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST(ShaderVersionLine, ReplacesASourcesOwnLineOrGoesInFront) {
    using engine::ShaderDialect;
    EXPECT_EQ(engine::WithVersionLine("#version 330 core\nvoid main() {}", ShaderDialect::Desktop),
              "#version 330 core\nvoid main() {}");
    EXPECT_EQ(engine::WithVersionLine("\nvoid main() {}", ShaderDialect::Desktop), "#version 330 core\n\nvoid main() {}");
    const std::string es = engine::WithVersionLine("#version 330 core\nvoid main() {}", ShaderDialect::Es300);
    EXPECT_TRUE(es.starts_with("#version 300 es\nprecision highp float;\n")) << es;
    EXPECT_EQ(es.find("330"), std::string::npos) << es;
}

}  // namespace
