// What is drawn, as data: scene-file components of drawing, materials, meshes, lines,
// and textures read from the screen.
#include "tests/engine/CoreTestSupport.h"

#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/DrawnFrame.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

namespace {

using engine::Color;
using engine::DrawnFrame;
using engine::Texture;
using engine::Vec3;

class RenderDataTest : public coretest::CoreTest {
public:
    // The screen size has to be in place before a test asks for pixels: the camera rectangle
    // expected in the first test is worked out from 720 x 1280.
    RenderDataTest() { engine().platform().size = {720, 1280}; }
};

// One scene load feeds all the checks below. Each component is then found through its object's
// name and compared with the JSON, so a renamed object here needs the same change in its
// `findActive` call, whose result is used without a null check.
TEST_F(RenderDataTest, ASceneFileSetsTheDrawingComponentsAndSharesMaterialFiles) {
    // Two objects name this file, which lets the test see whether they get one material or two.
    // The colour has three numbers, so its alpha has to be filled in as 1.
    assets.write("materials/line.json", R"({"shader": "unlit", "color": [1, 0, 0],
        "floats": {"_SmallR": 1000}, "keywords": ["_EMISSION"]})");
    // One triangle. Indices count from 1, and the three corners share the single texture
    // coordinate, so `1/1 2/1 3/1` is vertex 1, 2 and 3, each with coordinate 1.
    assets.write("meshes/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n");
    addScene("scenes/draw.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"class": "Camera", "orthographic": true,
         "orthographicSize": 8, "viewport": [0, 0, 1, 0.5], "backgroundColor": [0, 0, 1, 1]}]},
      {"name": "Sun", "euler": [90, 0, 0], "components": [{"class": "Light", "kind": "sun", "intensity": 2},
         {"class": "Light", "kind": "ambient", "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Rock", "components": [{"class": "MeshShape", "mesh": "meshes/tri.obj", "material": "materials/line.json"}]},
      {"name": "Ball", "components": [{"class": "MeshShape", "shape": "sphere",
         "material": {"color": [0, 1, 0, 1], "vectors": {"_Center": [1, 2, 3, 4]}, "alpha": "mask",
                      "alphaCutoff": 0.3, "doubleSided": false, "normalMap": "textures/n.png", "normalScale": 0.5,
                      "emissive": [1, 0.5, 0], "emissiveMap": "textures/e.png", "metallicRoughnessMap": "textures/mr.png"}}]},
      {"name": "Line", "components": [{"class": "LineRenderer", "positions": [[0, 0, 0], [1, 1, 0]],
         "startWidth": 0.5, "useWorldSpace": false, "material": "materials/line.json"}]},
      {"name": "Grade", "components": [{"class": "ColorGrading", "exposure": 1, "saturation": 0.5, "toneMapping": true}]},
      {"name": "Overlay", "components": [{"class": "Picture", "uvRect": [0.45, 0.45, 0.1, 0.1],
         "material": {"shader": "circle_overlay"}}]}]})");
    // A failed load returns null and leaves its reasons in the log. Stopping here prints them and
    // keeps the lines below from following pointers to objects that do not exist.
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());

    auto* cam = engine::Camera::Main(engine());
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    // The viewport is given in fractions of the screen: 1 x 720 = 720 wide and 0.5 x 1280 = 640
    // high.
    EXPECT_EQ(cam->pixelRect(), (engine::Rect{0, 0, 720, 640}));
    EXPECT_EQ(engine().service<DrawnFrame>().clearColor(), (Color{0, 0, 1, 1}));

    // Both lights sit on one object and are gathered into one result. A turn of 90 degrees about x
    // points the forward axis straight down, hence y = -1. The sun gives no colour in the JSON, so
    // its intensity of 2 shows directly in the red channel.
    const auto light = engine::CurrentLight(engine());
    EXPECT_NEAR(light.sunDirection.y, -1, 1e-5f) << "the sun shines along its object's forward axis";
    EXPECT_NEAR(light.sunColor.x, 2, 1e-5f);
    EXPECT_NEAR(light.ambient.x, 0.5f, 1e-5f);

    auto* rock = engine().findActive("Rock")->get<engine::MeshShape>();
    auto* line = engine().findActive("Line")->get<engine::LineRenderer>();
    ASSERT_EQ(rock->drawnMesh()->triangleCount(), 1u);
    // This compares pointers, not contents: two equal materials loaded separately would fail. A
    // change made through one of these components is therefore seen by the other, unless it first
    // takes its own copy.
    EXPECT_EQ(rock->material, line->material) << "one file, one shared material";
    EXPECT_EQ(rock->material->shader, "unlit");
    EXPECT_EQ(rock->material->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(rock->material->isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(rock->material->getFloat("_SmallR"), 1000);

    auto* ball = engine().findActive("Ball")->get<engine::MeshShape>();
    EXPECT_EQ(ball->material->getVector("_Center"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(ball->material->alphaMode, engine::AlphaMode::Mask);
    EXPECT_EQ(ball->material->alphaCutoff, 0.3f);
    EXPECT_FALSE(ball->material->doubleSided);
    // No image is written for these three maps, and the load still succeeds. What is checked is
    // the path that the material records, not a picture.
    EXPECT_EQ(ball->material->normalMap.file.path, "textures/n.png");
    EXPECT_EQ(ball->material->normalScale, 0.5f);
    EXPECT_EQ(ball->material->emissive, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(ball->material->emissiveMap.file.path, "textures/e.png");
    EXPECT_EQ(ball->material->metallicRoughnessMap.file.path, "textures/mr.png");
    EXPECT_FALSE(ball->material->seeThrough()) << "masked: drawn with the solid shapes";
    // A lower bound instead of an exact count, so the sphere's subdivision may change without
    // breaking the test.
    EXPECT_GT(ball->drawnMesh()->triangleCount(), 100u);

    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->startWidth, 0.5f);
    EXPECT_EQ(line->positionCount(), 2);

    auto* grade = engine::ColorGrading::Current(engine());
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->exposure, 1);
    EXPECT_EQ(grade->saturation, 0.5f);
    EXPECT_TRUE(grade->toneMapping);

    auto* overlay = engine().findActive("Overlay")->get<engine::Picture>();
    EXPECT_EQ(overlay->uvRect, (engine::Rect{0.45f, 0.45f, 0.1f, 0.1f}));
    EXPECT_EQ(overlay->material->shader, "circle_overlay");
}

TEST_F(RenderDataTest, ABadMeshOrMaterialFileNamesTheFileThePlaceAndWhatWasExpected) {
    // `text` is written to `file` before the load, and `field` is pasted as JSON into the one
    // MeshShape of the scene. `error` is the whole message, compared letter by letter.
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* field;
        std::string error;
    };
    // The place every message starts with: scene file, index and name of the object, index and
    // class of the component. Only the part after it differs from case to case.
    const std::string at = "scenes/bad.json: objects[0] \"A\".components[0] MeshShape: ";
    // A fault inside a mesh or material file is reported in brackets after the scene's own member,
    // with the file's path and, for meshes that could be read, a line. A fault in a material
    // written in place extends the member path instead, as in "material"."alphaCutoff". Cases that
    // are not about file contents write an empty file which the scene does not use.
    const Case cases[] = {
        {"short vertex", "meshes/bad.obj", "v 0 0 0\nv 1 0\n", R"("mesh": "meshes/bad.obj")",
         at + "\"mesh\": expected a mesh file that loads (meshes/bad.obj: line 2: expected 3 numbers after \"v\")"},
        {"face beyond the vertices", "meshes/bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
         R"("mesh": "meshes/bad.obj")",
         at + "\"mesh\": expected a mesh file that loads (meshes/bad.obj: line 4: expected face corners v, v/vt, v//vn "
              "or v/vt/vn with indices of earlier lines, not \"4\")"},
        {"no face", "meshes/bad.obj", "v 0 0 0\n", R"("mesh": "meshes/bad.obj")",
         at + "\"mesh\": expected a mesh file that loads (meshes/bad.obj: line 1: expected at least one face (\"f\" line))"},
        {"missing file", "meshes/other.obj", "", R"("mesh": "meshes/none.obj")",
         at + "\"mesh\": expected a mesh file that loads (meshes/none.obj: cannot read the file)"},
        {"outside the assets", "meshes/other.obj", "", R"("mesh": "../secret.obj")",
         at + "\"mesh\": expected a mesh file that loads (../secret.obj: expected a path inside the assets folder)"},
        {"unknown shape", "meshes/other.obj", "", R"("shape": "torus")",
         at + "\"shape\": expected a shape: \"box\", \"sphere\", \"capsule\", \"cylinder\", \"plane\" or \"cone\""},
        {"material member", "materials/bad.json", R"({"floats": {"_R": "big"}})", R"("material": "materials/bad.json")",
         at + "\"material\": expected a material file that loads (materials/bad.json: \"floats\".\"_R\": expected a number)"},
        {"alpha mode", "materials/bad.json", R"({"alpha": "clear"})", R"("material": "materials/bad.json")",
         at + "\"material\": expected a material file that loads (materials/bad.json: \"alpha\": expected one of \"blend\", "
              "\"opaque\" or \"mask\")"},
        {"alpha cutoff in place", "materials/bad.json", "", R"("material": {"alpha": "mask", "alphaCutoff": 2})",
         at + "\"material\".\"alphaCutoff\": expected a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives a case, and the comparison below wants exactly one error, so the
        // message of the case before has to go first.
        engine().log().clearLines();
        // Several cases put different text under the same path. Each must report its own text, so
        // a result remembered from an earlier case would give the wrong message.
        assets.write(c.file, c.text);
        assets.write("scenes/bad.json", std::string(R"({"objects": [{"name": "A", "components": [{"class": "MeshShape", )") +
                                            c.field + "}]}]}");
        engine().setBuildList({"scenes/bad.json"});
        EXPECT_EQ(engine().loadSceneNow(0), nullptr);
        // A list of one also proves that a failure causes no follow-up errors.
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    }
}

TEST_F(RenderDataTest, ATextureReadFromTheScreenWithoutADrawingHoldsTheClearColour) {
    DrawnFrame& screen = engine().service<DrawnFrame>();
    EXPECT_FALSE(screen.hasDrawing());
    Texture t(4, 2, engine::TextureFormat::RGB24);
    // The rectangle lies well inside the 720 x 1280 screen and has the texture's own size, so all
    // 4 x 2 pixels are written. The check looks at the last one, (3, 1).
    t.readPixels(screen, {100, 200, 4, 2}, 0, 0);
    EXPECT_EQ(t.pixel(3, 1), (Color{0, 0, 0, 1})) << "no camera: opaque black";

    auto* cam = engine().activeScene()->createObject("Cam")->add<engine::Camera>();
    // No frame runs between this assignment and the next read, so the clear colour has to be
    // looked up at the time of reading, not stored by an earlier frame.
    cam->backgroundColor = {1, 0, 0, 1};
    t.readPixels(screen, {100, 200, 4, 2}, 0, 0);
    EXPECT_EQ(t.pixel(0, 0), (Color{1, 0, 0, 1})) << "the main camera's background";
}

TEST_F(RenderDataTest, ATextureReadFromADrawnFrameHoldsItsPixelsAndTheClearColourBeyondIt) {
    DrawnFrame& screen = engine().service<DrawnFrame>();
    // A drawn frame of 8 x 8 whose pixel (x, y) has red x*10 and green y*10.
    screen.attach(
        [](int x, int y, int w, int h, uint8_t* out) {
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    // Rows are packed without gaps, four bytes a pixel, and row 0 of the output is
                    // row `y` of the request. For a request 4 wide, column 1 of row 2 starts at
                    // byte (2 * 4 + 1) * 4 = 36.
                    uint8_t* p = out + (static_cast<size_t>(r) * w + c) * 4;
                    // Inside the 8 x 8 frame the largest value is 7 * 10 = 70, which fits a byte,
                    // so each colour names exactly one source pixel.
                    p[0] = static_cast<uint8_t>((x + c) * 10);
                    p[1] = static_cast<uint8_t>((y + r) * 10);
                    p[2] = 0;
                    p[3] = 255;
                }
        },
        8, 8);
    Texture t(4, 4);
    // Two columns hang over the right edge, and the texture gets it one pixel up.
    t.readPixels(screen, {6.7f, 2, 4, 3}, 0, 1);
    t.apply();
    // Turns the colour's 0 to 1 channels back into the bytes the frame supplied. Rounding matters:
    // 60 / 255 * 255 in floating point may land just below 60, and a plain cast would then give
    // 59.
    auto px = [&](int x, int y) {
        const Color c = t.pixel(x, y);
        return std::pair<int, int>{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255))};
    };
    // The source corner 6.7 is cut down to 6, not rounded to 7, so red is 60. Texture row 1
    // receives source row 2, so green is 20.
    EXPECT_EQ(px(0, 1), (std::pair<int, int>{60, 20}));
    // Column 6 + 1 = 7 gives red 70. Texture row 3 is the third copied row, source row 2 + 2 = 4,
    // which gives green 40.
    EXPECT_EQ(px(1, 3), (std::pair<int, int>{70, 40}));
    EXPECT_EQ(px(2, 1), (std::pair<int, int>{0, 0})) << "beyond the frame: clear colour (black)";
    // Alpha tells the two blacks apart: an untouched pixel is transparent, while one filled with
    // the clear colour would be opaque.
    EXPECT_EQ(t.pixel(0, 0), (Color{0, 0, 0, 0})) << "below the copied rows the texture is untouched";
    EXPECT_EQ(t.version(), 2u);

    // The texture is moved into the sprite here, so `t` must not be read after this line. The
    // requested height of 8 is cut to the texture's 4, and with no pivot given the sprite uses its
    // centre.
    auto sprite = engine::Sprite::Create(std::make_shared<Texture>(std::move(t)), {0, 0, 4, 8});
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 4, 4})) << "clamped into the texture";
    EXPECT_EQ(sprite->pivot(), engine::Vec2(0.5f));
}

TEST_F(RenderDataTest, MaterialsKeepParametersByNameOrNumberAndRenderersCopyOnDemand) {
    engine::Material m;
    // The same name has to give the same number each time, because code may keep the number and
    // use it in place of the name. The next lines write by number and read by name, then the other
    // way round.
    const int id = engine::Material::PropertyId("_EmissionColor");
    EXPECT_EQ(id, engine::Material::PropertyId("_EmissionColor"));
    m.setColor(id, {1, 0.5f, 0, 1});
    EXPECT_EQ(m.getColor("_EmissionColor"), (Color{1, 0.5f, 0, 1}));
    m.setFloat("_BigRSquare", 300000);
    EXPECT_EQ(m.getFloat(engine::Material::PropertyId("_BigRSquare")), 300000);
    // A parameter that was never set reads as 0, so a caller cannot tell it from one set to 0.
    EXPECT_EQ(m.getFloat("_Absent"), 0);

    auto& o = *engine().activeScene()->createObject("Line");
    o.setPosition({10, 0, 0});
    auto* line = o.add<engine::LineRenderer>();
    auto shared = std::make_shared<engine::Material>(m);
    line->material = shared;
    // The first call replaces the line's material with a copy and returns that copy. The keyword
    // therefore reaches this line alone, while `shared` stays as it was and the copy keeps the
    // parameters set before.
    line->ownMaterial().enableKeyword("_EMISSION");
    EXPECT_NE(line->material, shared);
    EXPECT_FALSE(shared->isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(line->material->getFloat("_BigRSquare"), 300000);
    EXPECT_EQ(&line->ownMaterial(), line->material.get()) << "one copy";

    line->setPositionCount(2);
    line->setPosition(1, {1, 2, 0});
    // With two points the valid indices are 0 and 1. Index 2 is reported and does not make the
    // line longer.
    line->setPosition(2, {9, 9, 9});
    EXPECT_EQ(errors(), std::vector<std::string>{"Line: LineRenderer has no point 2: it holds 2 points"});
    line->useWorldSpace = false;
    // In local space the object's position is added: 10 + 1 = 11. In world space the same stored
    // point is returned as it is, so switching the flag changes the reading and not the data.
    EXPECT_EQ(line->worldPositions()[1], Vec3(11, 2, 0));
    line->useWorldSpace = true;
    EXPECT_EQ(line->worldPositions()[1], Vec3(1, 2, 0));
}

TEST_F(RenderDataTest, BuiltInShapesFaceOutward) {
    using engine::MeshKind;
    // The check below takes the origin as a point inside the shape, so it suits closed, convex
    // shapes centred there. A flat or hollow shape added to this list would need another check.
    for (MeshKind k : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Cone}) {
        SCOPED_TRACE(engine::MeshKindName(k));
        const engine::Mesh m = engine::MakeMesh(k);
        ASSERT_GT(m.triangleCount(), 0u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            // The normal follows from the order of the corners: it points towards the side from
            // which they run counter-clockwise. Its length is twice the triangle's area.
            const Vec3 n = glm::cross(b - a, c - a);
            // A triangle without area has no direction to judge, so it is passed over.
            if (glm::length(n) < 1e-9f) continue;
            // For a side at x = 0.5 with its normal along +x the product is positive; with two
            // corners swapped it turns negative. Being fatal, the check ends the whole test at the
            // first bad triangle.
            ASSERT_GE(glm::dot(n, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
        }
    }
}

// A phone's page offers 2 to 3 pixels per CSS point; the screen is drawn at no more
// than the quality's longest side, in the canvas's proportions, and never more
// pixels than the device has.
TEST_F(RenderDataTest, ThePixelsPerPointOfTheScreenStopWhereTheLongerSidePassesTheQualitysCap) {
    using engine::Quality;
    // In the second to last case 851 * 2.75 is about 2340, over Medium's 1280... the scale drops
    // to 1280 / 851, about 1.504, and 393 * 1.504 gives 591.
    struct Case {
        Quality quality;
        engine::Vec2 points;
        // Device pixels per point. The value 0 stands for an unknown ratio and must not lead to an
        // empty screen.
        float ratio;
        glm::ivec2 pixels;
    } cases[] = {
        {Quality::Medium, {360, 640}, 3, {720, 1280}},    // a phone at 3: four ninths of its pixels
        {Quality::Low, {360, 640}, 3, {540, 960}},
        {Quality::High, {360, 640}, 3, {1080, 1920}},
        {Quality::Medium, {360, 640}, 1, {360, 640}},     // under the cap: the device's pixels
        {Quality::Medium, {1080, 1920}, 1, {720, 1280}},  // a large page: fewer pixels than points
        {Quality::Medium, {393, 851}, 2.75f, {591, 1280}},
        {Quality::Medium, {300, 500}, 0, {300, 500}},     // no ratio known: one pixel a point
        {Quality::Medium, {0.2f, 3000}, 2, {1, 1280}},
    };
    engine::RenderSettings& settings = engine().service<engine::RenderSettings>();
    for (const Case& c : cases) {
        settings.quality = c.quality;
        SCOPED_TRACE(testing::Message() << engine::QualityName(c.quality) << " " << c.points.x << "x" << c.points.y
                                        << " at " << c.ratio);
        // Both sides are whole pixels and compared exactly, so the rounding counts too. In the
        // last case the width comes to 0.2 * 1280 / 3000, about 0.09, and is raised to 1, since a
        // side of 0 pixels could not be drawn.
        EXPECT_EQ(settings.screenPixels(c.points, c.ratio), c.pixels);
    }
}

}  // namespace
