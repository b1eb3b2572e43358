// Models from glTF files: what the reader makes of a file (axes, triangles, texture
// coordinates, materials, the shared texture cache), a model's nodes as scene
// objects, skinning against positions worked out by hand, clips played by the
// animator (pose at a time, steps, cross-fades, events, root motion, fewer poses far
// from the camera), the model in
// scene files, and bad files of each kind.
#include "tests/engine/CoreTestSupport.h"
#include "tests/support/ModelFixtures.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Animators.h"
#include "engine/model/GltfReader.h"
#include "engine/model/Model.h"
#include "engine/model/Models.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShape.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using coretest::CoreTest;
using engine::Animator;
using engine::Model;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using testsupport::GlbWriter;

// A rotation of the file's axes, as the engine's mirrored ones hold it.
Quat InEngineAxes(float degrees, Vec3 fileAxis) {
    // The engine mirrors X. Under a mirror the angle stays and the axis keeps its X part while Y
    // and Z change sign. So 90 degrees about the file's +Z is 90 degrees about the engine's -Z:
    // the file's turn takes (0, 1) to (-1, 0), the engine's takes it to (1, 0). The axis must have
    // length 1.
    return glm::angleAxis(glm::radians(degrees), Vec3(fileAxis.x, -fileAxis.y, -fileAxis.z));
}

::testing::AssertionResult Near(Vec3 got, Vec3 want, float tolerance = 1e-4f) {
    if (glm::length(got - want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

::testing::AssertionResult Near(Quat got, Quat want) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this limit lets through about
    // half a degree.
    if (std::abs(glm::dot(got, want)) > 1 - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotation (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z
                                         << ") instead of (" << want.w << ", " << want.x << ", " << want.y << ", "
                                         << want.z << ")";
}

// Counts the calls of the methods an animator's events name.
class Steps : public engine::Component {
public:
    int down = 0, up = 0;
    void footDown() { ++down; }
    void footUp() { ++up; }
    // The fixture adds the class by name alone, so the method names that events use come from
    // here.
    static void Describe(engine::ClassBuilder<Steps>& c) {
        c.method("FootDown", &Steps::footDown).method("FootUp", &Steps::footUp);
    }
};

// Holds a reference to an object, as a weapon's holder would.
class Holder : public engine::Component {
public:
    // A scene file gives this as a path; loading turns it into the object.
    engine::Handle<SceneObject> target;
    static void Describe(engine::ClassBuilder<Holder>& c) { c.field("target", &Holder::target); }
};

class ModelTest : public CoreTest {
public:
    ModelTest() {
        engine::RegisterAnimationClasses(engine().classes());
        engine::RegisterModelClasses(engine().classes());
        engine().classes().add<Steps>("Steps");
        engine().classes().add<Holder>("Holder");
        // Written before a test body runs, so that code and scene files can both load the bar by
        // this path.
        assets.write("models/bar.glb", testsupport::TwoBoneBar().bytes());
    }

    // Reads from memory; the path serves to name the file in errors. The engine's own texture
    // cache is passed in, so pictures are shared between reads and counted there.
    std::shared_ptr<const engine::ModelAsset> read(const GlbWriter& g, std::string& error) {
        return engine::ReadGltf(g.bytes(), "models/test.glb", engine().service<engine::TextureCache>(), error);
    }

    // The bar's model on a new object at `at`.
    Model& bar(Vec3 at = Vec3(0)) {
        // The name "Soldier" turns up again in the errors that tests expect.
        SceneObject* o = engine().activeScene()->createObject("Soldier");
        o->setPosition(at);
        auto* m = o->add<Model>();
        std::string error;
        auto asset = engine().service<engine::Models>().model("models/bar.glb", error);
        EXPECT_EQ(error, "");
        // Setting the asset makes the model's nodes as children of the object, so callers can look
        // up "Armature/Root/Tip" right after this. The returned reference holds until the object
        // is destroyed.
        m->setAsset({"models/bar.glb", asset});
        return *m;
    }

    // An animator on the bar's object with these states.
    Animator& animate(Model& m, const std::string& states, bool rootMotion = false) {
        std::string error;
        // Wraps the list of states into a whole controller. The path is a label here, which the
        // error for a missing event method repeats.
        auto c = engine::ParseAnimatorController(R"({"states": )" + states + "}", "animators/bar.json", error);
        EXPECT_EQ(error, "");
        auto* a = m.object().add<Animator>();
        // Set before the controller, so the first pose already follows the choice.
        a->rootMotion = rootMotion;
        a->setController(c);
        return *a;
    }
};

TEST_F(ModelTest, AQuadLandsOnTheEngineAxesFacingForwardWithItsPictureUpright) {
    std::string error;
    auto model = read(testsupport::TexturedQuad("MASK"), error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_EQ(model->nodes[0].name, "Quad");
    ASSERT_EQ(model->meshes.size(), 1u);
    ASSERT_EQ(model->meshes[0].primitives.size(), 1u);
    // The mesh is in engine axes, while the fixture wrote it in the file's.
    const engine::Mesh& mesh = *model->meshes[0].primitives[0].mesh;
    // Mirrored in X: the file's first corner (-1, -1) is the engine's (1, -1), its
    // front still faces +Z, and a triangle faces along (b - a) x (c - a).
    EXPECT_TRUE(Near(mesh.positions[0], {1, -1, 0}));
    // Mirroring one axis turns the winding of a triangle round. The reader has to turn the order
    // of the corners back, or the cross product would point to -Z and the quad would face away.
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                   c = mesh.positions[mesh.indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).z, 0) << "triangle " << i / 3;
    }
    EXPECT_TRUE(Near(mesh.normals[0], {0, 0, 1})) << "made from the faces";
    // The picture's top row at v 0 in the file; textures hold rows from the bottom.
    EXPECT_EQ(mesh.uvs[3], engine::Vec2(0, 1));
    const engine::Material& m = *model->meshes[0].primitives[0].material;
    EXPECT_EQ(m.alphaMode, engine::AlphaMode::Mask);
    EXPECT_EQ(m.alphaCutoff, 0.5f);
    EXPECT_FALSE(m.doubleSided);
    ASSERT_NE(m.texture, nullptr);
    EXPECT_TRUE(m.texture->mipmaps());
    // Row 3 is the top row and row 0 the bottom one, which agrees with the turned v above.
    EXPECT_EQ(m.texture->pixel(0, 3).r, 1.0f) << "red at the top left";
    EXPECT_EQ(m.texture->pixel(0, 0).b, 1.0f) << "blue at the bottom left";
}

TEST_F(ModelTest, ModelsThatHoldTheSamePictureShareOneTexture) {
    std::string error;
    auto a = read(testsupport::TexturedQuad("OPAQUE"), error);
    auto b = read(testsupport::TexturedQuad("BLEND"), error);
    // Another colour in the picture makes its content differ, while a and b differ only in their
    // alpha mode.
    auto c = read(testsupport::TexturedQuad("OPAQUE", {0, 0, 0, 255}), error);
    ASSERT_TRUE(a && b && c) << error;
    // Compares pointers: the two materials must hold one texture object, not two equal ones.
    EXPECT_EQ(a->meshes[0].primitives[0].material->texture, b->meshes[0].primitives[0].material->texture);
    EXPECT_NE(a->meshes[0].primitives[0].material->texture, c->meshes[0].primitives[0].material->texture);
    // Three models were read, but there are just two different pictures to decode.
    EXPECT_EQ(engine().service<engine::TextureCache>().decoded(), 2u);
}

TEST_F(ModelTest, TheNodesAreSceneObjectsAndTheSkinCarriesVerticesAsWorkedOutByHand) {
    // Placed away from the origin, so a mistake between local and world positions would show.
    Model& m = bar({10, 0, 0});
    SceneObject* tip = m.object().findPath("Armature/Root/Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(Near(tip->position(), {10, 1, 0}));
    SceneObject* barNode = m.object().findPath("Bar");
    ASSERT_NE(barNode, nullptr);
    auto* shape = barNode->get<engine::MeshShape>();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->skin.joints.size(), 2u);
    // The joint is the scene object itself, so turning that object is enough to bend the skin.
    EXPECT_EQ(shape->skin.joints[1].get(), tip);
    EXPECT_EQ(shape->material->color, (engine::Color{1, 0.5f, 0, 1}));

    // Tip turned 90 degrees about the file's +Z. In the file's axes a top corner (x, 2)
    // swings about (0, 1) to (-1, 1 + x); a middle one (x, 1), half on each joint, goes
    // halfway between staying and (0, 1 + x). The engine's are the same, mirrored.
    tip->setLocalRotation(InEngineAxes(90, {0, 0, 1}));
    std::vector<glm::mat4> joints;
    // Computed after the turn, because the matrices follow where the joints are now.
    engine::JointMatrices(shape->skin, joints);
    const engine::Mesh& mesh = *shape->drawnMesh();
    // In the file's axes. Vertex 2 starts at (-0.5, 1): staying gives (-0.5, 1), turning gives (0,
    // 0.5), and halfway is (-0.25, 0.75). Vertex 5 starts at (0.5, 2), belongs to Tip alone and
    // lands on (-1, 1.5).
    const Vec3 want[6] = {{-0.5f, 0, 0},     {0.5f, 0, 0}, {-0.25f, 0.75f, 0}, {0.25f, 1.25f, 0},
                          {-1, 0.5f, 0}, {-1, 1.5f, 0}};
    for (size_t v = 0; v < 6; ++v) {
        // Mirrors X first and then adds the model's place, so vertex 5 is expected at (11, 1.5,
        // 0).
        const Vec3 w = Vec3(-want[v].x, want[v].y, want[v].z) + Vec3(10, 0, 0);
        EXPECT_TRUE(Near(engine::SkinnedPosition(mesh, v, joints), w)) << "vertex " << v;
    }
}

TEST_F(ModelTest, AStateThatNamesAClipTakesItsPoseAtItsTime) {
    Model& m = bar();
    Animator& a = animate(m, R"([{"name": "Bend", "clip": "Bend", "loop": true},
                                  {"name": "Hop", "clip": "Hop"}])");
    SceneObject* tip = m.object().findPath("Armature/Root/Tip");
    SceneObject* root = m.object().findPath("Armature/Root");
    struct Case {
        // Counted from the start of the state, not from the case before.
        int frames;
        float degrees;  // Tip about the file's +Z
    };
    int done = 0;
    // A frame is 0.02 s and the clip turns Tip by 90 degrees in one second. Frame 10 is 0.2 s, so
    // 18 degrees; frame 49 is 0.98 s, so 88.2. Frame 60 is 1.2 s, which loops round to 0.2 s and
    // 18 degrees again.
    for (const Case& c : {Case{10, 18}, Case{25, 45}, Case{49, 88.2f}, Case{60, 18}}) {
        // Runs just the frames still missing, for example 15 to get from 10 to 25.
        frames(c.frames - done);
        done = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_TRUE(Near(tip->localRotation(), InEngineAxes(c.degrees, {0, 0, 1})));
        EXPECT_TRUE(Near(tip->localPosition(), {0, 1, 0})) << "a channel the clip lacks is left alone";
    }
    EXPECT_EQ(a.currentClipName(), "Bend");
    // Counts whole rounds too: 60 frames are 1.2 times the length, not 0.2.
    EXPECT_NEAR(a.normalizedTime(), 1.2f, 1e-4f) << "the clip's length is the state's";

    a.play("Hop");
    // 24 frames are 0.48 s and two more make 0.52 s. The key lies between them, and neither check
    // falls right on it, where rounding could decide.
    frames(24);
    EXPECT_TRUE(Near(root->localPosition(), {0, 0, 0})) << "a step holds its key until the next";
    frames(2);
    EXPECT_TRUE(Near(root->localPosition(), {0, 1, 0}));
}

TEST_F(ModelTest, APoseBesideAClipMovesWhatTheClipLeavesAlone) {
    Model& m = bar();
    // Not a node of the file but an object added under the model, so the clip has no keys for it.
    SceneObject* canopy = engine().activeScene()->createObject("Canopy", &m.object());
    // The pose gives Canopy a scale from 0 to 2 over one second. It also gives Tip a position,
    // although the clip keys only Tip's rotation; that is enough for the pose to be ignored for
    // Tip.
    animate(m, R"([{"name": "Hang", "clip": "Bend", "loop": true, "pose": {
        "Canopy": {"scale": [[0, [0, 0, 0]], [1, [2, 2, 2]]]},
        "Armature/Root/Tip": {"position": [[0, [9, 9, 9]]]}}}])");
    SceneObject* tip = m.object().findPath("Armature/Root/Tip");
    frames(25);  // half the clip
    // At 0.5 s the scale is halfway from 0 to 2, which is 1.
    EXPECT_TRUE(Near(canopy->localScale(), {1, 1, 1})) << "the pose is timed on the clip's clock";
    EXPECT_TRUE(Near(tip->localRotation(), InEngineAxes(45, {0, 0, 1}))) << "the clip still plays";
    EXPECT_TRUE(Near(tip->localPosition(), {0, 1, 0})) << "an object the clip keys takes the clip's keys only";
}

TEST_F(ModelTest, ACrossFadeBetweenClipsBlendsTheirPoses) {
    Model& m = bar();
    Animator& a = animate(m, R"([{"name": "Bend", "clip": "Bend"}, {"name": "Lean", "clip": "Lean"}])");
    SceneObject* tip = m.object().findPath("Armature/Root/Tip");
    // One second, the full length of Bend. It does not loop, so it stays at 90 degrees while the
    // fade runs.
    frames(50);
    a.crossFadeInFixedTime("Lean", 0.2f);
    // Five frames are 0.1 s, half of the 0.2 s fade, so both clips weigh the same.
    frames(5);
    // Bend holds Tip at 90 degrees about the file's +Z and Lean holds it at 90 about +X. The blend
    // goes along the shortest arc between the two rotations.
    const Quat half = glm::slerp(InEngineAxes(90, {0, 0, 1}), InEngineAxes(90, {1, 0, 0}), 0.5f);
    EXPECT_TRUE(Near(tip->localRotation(), half));
    frames(5);
    EXPECT_EQ(a.currentStateName(), "Lean");
    EXPECT_TRUE(Near(tip->localRotation(), InEngineAxes(90, {1, 0, 0})));
}

TEST_F(ModelTest, EventsCallTheirMethodEachRoundAndAMissingOneIsLoggedOnce) {
    Model& m = bar();
    auto* steps = m.object().add<Steps>();
    // The events are listed out of time order on purpose of the check: each must still fire at its
    // own time. No component offers "Wave".
    animate(m, R"([{"name": "Bend", "clip": "Bend", "loop": true, "events": [
        {"time": 0.75, "call": "FootUp"}, {"time": 0.25, "call": "FootDown"}, {"time": 0.5, "call": "Wave"}]}])");
    frames(125);  // 2.5 s
    EXPECT_EQ(steps->down, 3) << "at 0.25, 1.25 and 2.25 s";
    // At 0.75 and 1.75 s; the third would come at 2.75 s, after the run ends.
    EXPECT_EQ(steps->up, 2);
    // The time of "Wave" is passed in more than one round, yet a single error is expected.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "Soldier: Animator: no component offers the method \"Wave\" (of no argument) for an event "
                            "of animators/bar.json state \"Bend\""});
}

// The same clip is played both ways. With root motion the travel goes to the object and Root stays
// at its start; without it Root moves and the object stays where it was put.
TEST_F(ModelTest, RootMotionMovesTheObjectByTheClipsTravelAndIsOffByDefault) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        Model& m = bar({5, 0, 0});
        animate(m, R"([{"name": "Slide", "clip": "Slide", "loop": true}])", on);
        SceneObject* root = m.object().findPath("Armature/Root");
        frames(50);
        // Starting from x 5 shows that the travel is added to the object's position and does not
        // replace it. One second moves it 1 m along Z.
        EXPECT_TRUE(Near(m.object().position(), on ? Vec3(5, 0, 1) : Vec3(5, 0, 0), 1e-3f));
        EXPECT_TRUE(Near(root->localPosition(), on ? Vec3(0) : Vec3(0, 0, 1), 1e-3f));
        frames(100);  // past the end of one round
        // After three seconds the object is 3 m along, so the travel adds up over the loop and the
        // object does not jump back when the clip starts again.
        EXPECT_TRUE(Near(m.object().position(), on ? Vec3(5, 0, 3) : Vec3(5, 0, 0), 1e-3f));
        m.object().destroy();
        // Destruction waits for the end of a frame. Without this one the first model would still
        // be there when the second is made.
        frames(1);
    }
}

// A camera at the origin looking along +Z (60 degrees high, 16:9): a bar's animator
// reaches 2 m (its Tip at 1 m, plus a metre).
TEST_F(ModelTest, TheCameraJudgesHowOftenAnAnimatorSetsItsPose) {
    SceneObject* eye = engine().activeScene()->createObject("Eye");
    eye->setTag("MainCamera");
    eye->add<engine::Camera>();
    // How often a pose is set is given as one frame in so many. Half the view's height at a
    // distance d is d times tan 30 degrees. At 5 m that is 2.9 m, and the 2 m reach covers about
    // 0.7 of it, so every frame; at 30 m about 0.12, so every second; at 150 m about 0.02, so
    // every fourth.
    const struct {
        Vec3 at;
        int every;
    } cases[] = {
        {{0, 0, 5}, 1},     // near: 2 m over the 2.9 m of half the view's height there
        {{1, 0, 3}, 1},
        {{0, 0, 30}, 2},    // 2 m over 17 m
        {{0, 0, 150}, 4},
        {{0, 0, -10}, 4},   // behind the camera
        {{30, 0, 10}, 4},   // beside the view
        {{0, 0, -1.5f}, 1}, // behind, but reaching into the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.at.x, c.at.y, c.at.z}));
        Model& m = bar(c.at);
        Animator& a = animate(m, R"([{"name": "Bend", "clip": "Bend", "loop": true}])");
        // The rate is worked out as part of a frame, so one has to run before it can be read.
        frames(1);
        EXPECT_FLOAT_EQ(a.reach(), 2.0f);
        EXPECT_EQ(a.poseEvery(), c.every);
        m.object().destroy();
    }
    eye->destroy();
    // Lets the camera's destruction take effect before the next model is made.
    frames(1);
    // The same place gave one pose in four frames while the camera was there.
    Model& m = bar({0, 0, 150});
    Animator& a = animate(m, R"([{"name": "Bend", "clip": "Bend", "loop": true}])");
    frames(1);
    EXPECT_EQ(a.poseEvery(), 1) << "without a camera every animator poses every frame";
}

// Two bars play the same states from the same frame on, one near the camera and one far. The near
// one, posed every frame, is the measure for the far one: clock and events must agree on each
// frame, while the far pose is set less often.
TEST_F(ModelTest, AFarAnimatorKeepsItsEventsAndCatchesUpWhenItComesNear) {
    SceneObject* eye = engine().activeScene()->createObject("Eye");
    eye->setTag("MainCamera");
    eye->add<engine::Camera>();
    const char* states = R"([{"name": "Bend", "clip": "Bend", "loop": true, "events": [
        {"time": 0.25, "call": "FootDown"}, {"time": 0.75, "call": "FootUp"}]}])";
    Model& near = bar({0, 0, 5});
    Model& far = bar({0, 0, 200});
    auto* nearSteps = near.object().add<Steps>();
    auto* farSteps = far.object().add<Steps>();
    Animator& a = animate(near, states);
    Animator& b = animate(far, states);
    SceneObject* nearTip = near.object().findPath("Armature/Root/Tip");
    SceneObject* farTip = far.object().findPath("Armature/Root/Tip");
    int posed = 0;
    for (int i = 1; i <= 100; ++i) {
        // Bend changes the rotation all the time, so a difference after the frame means that a
        // pose was set in it.
        const Quat before = farTip->localRotation();
        frames(1);
        ASSERT_EQ(farSteps->down, nearSteps->down) << "frame " << i;
        ASSERT_EQ(farSteps->up, nearSteps->up) << "frame " << i;
        // Compared exactly: the far clock must take the same steps as the near one, not one large
        // step for each pose.
        ASSERT_EQ(b.stateTime(), a.stateTime());
        if (farTip->localRotation() != before) {
            ++posed;
            // A pose that comes after skipped frames must be the one for the present time, not for
            // the first frame skipped.
            EXPECT_TRUE(Near(farTip->localRotation(), nearTip->localRotation())) << "a pose set is the one of its time";
        }
    }
    // 100 frames are two seconds, or two rounds with one FootDown each.
    EXPECT_EQ(nearSteps->down, 2);
    EXPECT_EQ(b.poseEvery(), 4);
    // One pose in four frames gives 100 / 4 = 25.
    EXPECT_EQ(posed, 25);

    // At 6 m the rate is back to every frame, and the pose must be right in that same frame,
    // without waiting for the old turn of four.
    far.object().setPosition({0.5f, 0, 6});
    frames(1);
    EXPECT_EQ(b.poseEvery(), 1);
    // Exact equality, because both set their pose for the same time in this frame.
    EXPECT_EQ(farTip->localRotation(), nearTip->localRotation()) << "caught up on the frame it came near";
}

TEST_F(ModelTest, ASceneFileNamesAModelAndReachesItsNodesByPath) {
    assets.write("animators/bar.json", R"({"states": [{"name": "Bend", "clip": "Bend"}]})");
    // Rifle's target is a node that the file does not list: the Model component makes it during
    // the load. The path can be resolved only once those nodes are there.
    addScene("scenes/s.json", R"({"objects": [
        {"name": "Soldier", "components": [
            {"class": "Model", "asset": "models/bar.glb"},
            {"class": "Animator", "controller": "animators/bar.json"}]},
        {"name": "Rifle", "components": [{"class": "Holder", "target": "Soldier/Armature/Root/Tip"}]}]})");
    // Added second, so it has build index 1.
    addScene("scenes/bad.json", R"({"objects": [{"name": "P", "components": [
        {"class": "Model", "asset": "models/none.glb"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    SceneObject* tip = engine().findActive("Soldier")->findPath("Armature/Root/Tip");
    EXPECT_EQ(engine().findActive("Rifle")->get<Holder>()->target.get(), tip);
    // One second, the whole of Bend, which does not loop here and so ends at 90 degrees.
    frames(50);
    EXPECT_TRUE(Near(tip->localRotation(), InEngineAxes(90, {0, 0, 1})));
    // A component that cannot be read makes the whole load fail. The error leads from the scene
    // file through object and component down to the field.
    EXPECT_EQ(engine().loadSceneNow(1), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "scenes/bad.json: objects[0] \"P\".components[0] Model: \"asset\": expected a model file "
                            "that loads (models/none.glb: cannot read the file)"});
}

TEST_F(ModelTest, ABadFileSaysWhichFileAndWhatIsWrong) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        // Damages one thing in the description of a bar that is otherwise good, so the error can
        // come from that alone.
        std::function<void(GlbWriter&)> spoil;
        std::string error;
    };
    // Each message names the place in the file by its path and says what was expected there, so
    // the texts are compared in full.
    const std::vector<Case> cases = {
        {"an index past the vertices",
         [](GlbWriter& g) { g.json["meshes"][0]["primitives"][0]["indices"] = g.accessor({0, 1, 9}, "SCALAR", 5123); },
         "meshes[0].primitives[0].indices: expected indices of vertices (0 to 6 - 1)"},
        {"indices that are not numbers one by one",
         [](GlbWriter& g) { g.json["meshes"][0]["primitives"][0]["indices"] = 0; },
         "accessors[0]: expected another type of element for meshes[0].primitives[0].indices"},
        {"an accessor past its buffer view",
         [](GlbWriter& g) { g.json["accessors"][0]["count"] = 7; },
         "accessors[0]: expected 7 elements inside buffer view 0"},
        {"a buffer view past its buffer",
         [](GlbWriter& g) { g.json["bufferViews"][0]["byteLength"] = 100000; },
         "bufferViews[0]: expected a range inside its buffer of 540 bytes"},
        {"a buffer in another file",
         [](GlbWriter& g) { g.json["buffers"] = Json::array({{{"byteLength", 540}, {"uri", "bar.bin"}}}); },
         "refers to the file \"bar.bin\" outside it; a .glb model holds its buffers and pictures itself"},
        {"a joint the skin lacks",
         [](GlbWriter& g) { g.json["skins"][0]["joints"] = {1}; g.json["skins"][0].erase("inverseBindMatrices"); },
         "meshes[0]: expected joint indices below the 1 joints of skin 0, not 1"},
        {"too many joints",
         [](GlbWriter& g) { g.json["skins"][0]["joints"] = Json(std::vector<int>(65, 1)); },
         "skins[0].joints: expected at most 64 joints, not 65"},
        {"a node with two parents", [](GlbWriter& g) { g.json["nodes"][3]["children"] = {2}; },
         "nodes[3].children: expected a tree: node 2 has two parents"},
        {"two siblings of one name", [](GlbWriter& g) { g.json["nodes"][3]["name"] = "Armature"; },
         "nodes: expected names unique among siblings: two are called \"Armature\" under \"the model\""},
        {"key times that go back",
         [](GlbWriter& g) { g.json["animations"][0]["samplers"][0]["input"] = g.accessor({1, 0}, "SCALAR"); },
         "animations[0].samplers[0].input: expected key times of 0 or more, each after the one before"},
        {"a picture that is not one",
         [](GlbWriter& g) {
             // Points the image at buffer view 0, which holds the model's numbers and not a
             // picture. The texture and the material are added so that the image is in use.
             g.json["images"] = {{{"bufferView", 0}, {"mimeType", "image/png"}}};
             g.json["textures"] = {{{"source", 0}}};
             g.json["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
         },
         "images[0]: expected a PNG or JPEG picture"},
        {"an alpha mode of another name", [](GlbWriter& g) { g.json["materials"][0]["alphaMode"] = "CLEAR"; },
         "materials[0].alphaMode: expected \"OPAQUE\", \"MASK\" or \"BLEND\", not \"CLEAR\""},
        {"an extension it needs", [](GlbWriter& g) { g.json["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
         "extensionsRequired: the extension \"KHR_draco_mesh_compression\" is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bar for each case, so the damage of one does not reach the next.
        GlbWriter g = testsupport::TwoBoneBar();
        c.spoil(g);
        std::string error;
        EXPECT_EQ(read(g, error), nullptr);
        // The reader puts the name of the file before each message, so the table leaves it out.
        EXPECT_EQ(error, "models/test.glb: " + c.error);
    }
    // Not glTF at all, or cut short.
    const std::string whole = testsupport::TwoBoneBar().bytes();
    // The first has other opening bytes than the format asks for. The other two start correctly
    // but end before the length given in their header; 40 bytes stop inside the first chunk.
    for (auto [bytes, want] : {std::pair<std::string, std::string>{"PK\x03\x04 a zip file", "not a glTF binary file (.glb): it does not start with \"glTF\""},
                               {whole.substr(0, whole.size() / 2), "Invalid glTF binary."},
                               {whole.substr(0, 40), "Invalid glTF binary."}}) {
        std::string error;
        EXPECT_EQ(engine::ReadGltf(bytes, "models/test.glb", engine().service<engine::TextureCache>(), error), nullptr);
        EXPECT_EQ(error, "models/test.glb: " + want);
    }
}

}  // namespace

namespace {

// The game's own models, as the art pipeline exports them, load without a warning.
TEST(ShippedModels, EveryModelOfTheGameLoads) {
    // Runs on the game's real asset folder, not on files a test has written.
    engine::Engine e(BATTLEFALL_ASSETS_DIR);
    e.log().setStderr(false);
    size_t count = 0;
    // Looks at the folder itself and not at folders inside it.
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(BATTLEFALL_ASSETS_DIR) / "models")) {
        if (f.path().extension() != ".glb") continue;
        // Models are asked for by their path below the asset folder, so the absolute part is left
        // off.
        const std::string path = "models/" + f.path().filename().string();
        std::string error;
        const auto model = e.service<engine::Models>().model(path, error);
        // An EXPECT, so one bad model does not hide the ones after it.
        EXPECT_NE(model, nullptr) << error;
        if (model) {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(model->warnings.empty()) << path << ": " << model->warnings.front();
        }
        ++count;
    }
    // With no model found the loop would check nothing and the test would pass, for instance if
    // the folder were empty.
    EXPECT_GT(count, 0u);
}

}  // namespace
