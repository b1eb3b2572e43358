// Transforms, Euler angles, parenting, child order and look-ups.
#include "tests/engine/CoreTestSupport.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using coretest::CoreTest;
using coretest::Probe;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// The difference of two angles in degrees, as the shorter way round.
float AngleGap(float a, float b) {
    // Without the shorter way round, 359.9999 against 0 would count as almost a full turn; here it
    // gives 0.0001.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(EulerAngles, ReadBackInZeroTo360AsTheSameRotation) {
    // At pitch 90 or 270 yaw and roll turn about the same line, so they read back as one yaw with
    // roll 0. Looking down the roll is subtracted, 30 - 20 = 10; looking up it is added, 0 + 50 =
    // 50.
    const struct {
        Vec3 written, read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, 720.5f}, {10, 10, 0.5f}},
        {{180, 0, 0}, {0, 180, 180}},    // the same rotation, pitch kept within ±90
        {{100, 0, 0}, {80, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},      // straight down: the roll folds into the yaw
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 0, 50}, {270, 50, 0}},
        {{359.9999f, 0, 0}, {0, 0, 0}},  // never reads back as 360
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "written " << c.written.x << ", " << c.written.y << ", " << c.written.z);
        const Quat q = engine::QuatFromEuler(c.written);
        const Vec3 read = engine::EulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            // The range needs its own checks, since AngleGap treats 360 and 0, or -30 and 330, as
            // equal.
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
            EXPECT_LT(AngleGap(read[i], c.read[i]), 2e-3f) << "axis " << i << " read " << read[i];
        }
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product. This also holds the angles read back to the rotation itself, whatever the table
        // says.
        EXPECT_NEAR(std::abs(glm::dot(engine::QuatFromEuler(read), q)), 1.0f, 1e-5f);
    }
}

TEST(EulerAngles, ApplyZThenXThenYOnLeftHandedAxes) {
    coretest::TempAssets assets;
    // The engine is declared after the folder so that it is destroyed first, while its assets
    // still exist.
    engine::Engine e(assets.dir());
    SceneObject* o = e.activeScene()->createObject("O");
    o->setEuler({0, 90, 0});
    ExpectVecNear(o->forward(), {1, 0, 0});
    o->setEuler({90, 0, 0});
    ExpectVecNear(o->forward(), {0, -1, 0});
    o->setEuler({0, 0, 90});
    ExpectVecNear(o->right(), {0, 1, 0});
    // The roll takes right from +X to +Y, which a yaw about Y leaves alone. In the other order the
    // yaw would take it to -Z and the roll about Z would leave it there.
    o->setEuler({0, 90, 90});  // roll first, then yaw
    ExpectVecNear(o->right(), {0, 1, 0});
}

class TransformTest : public CoreTest {
public:
    // With no parent given the object is a root of the active scene.
    SceneObject* make(const char* name, SceneObject* parent = nullptr) {
        return engine().activeScene()->createObject(name, parent);
    }
};

TEST_F(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalPose) {
    // Keeping the world pose: the child is (-10, 0, 5) from the parent; undoing the 90 degree yaw
    // gives (-5, 0, -10), and halving for the scale gives (-2.5, 0, -5). Yaw becomes 0 - 90 = 270
    // and scale 1/2. Keeping the local pose: (0, 0, 5) doubled and turned is (10, 0, 0), plus the
    // parent's 10 gives 20.
    const struct {
        bool keepWorld;
        Vec3 localPos;
        float localYaw;
        Vec3 localScale;
        Vec3 worldPos;
        float worldYaw;
    } cases[] = {
        {true, {-2.5f, 0, -5}, 270, Vec3(0.5f), {0, 0, 5}, 0},
        {false, {0, 0, 5}, 0, Vec3(1), {20, 0, 0}, 90},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.keepWorld ? "keeping the world pose" : "keeping the local pose");
        engine().createScene("T");
        SceneObject* parent = make("P");
        parent->setPosition({10, 0, 0});
        parent->setEuler({0, 90, 0});
        parent->setLocalScale(Vec3(2));
        SceneObject* child = make("C");
        child->setPosition({0, 0, 5});

        child->setParent(parent, c.keepWorld);
        EXPECT_EQ(child->parent(), parent);
        ExpectVecNear(child->localPosition(), c.localPos);
        EXPECT_LT(AngleGap(child->localEuler().y, c.localYaw), 1e-3f);
        ExpectVecNear(child->localScale(), c.localScale);
        ExpectVecNear(child->position(), c.worldPos);
        EXPECT_LT(AngleGap(child->euler().y, c.worldYaw), 1e-3f);

        const Vec3 world = child->position();
        // Taking the child out again with its world pose kept must leave the position unchanged,
        // and a root's local position equals its world position.
        child->setParent(nullptr, true);
        EXPECT_EQ(child->parent(), nullptr);
        ExpectVecNear(child->position(), world);
        ExpectVecNear(child->localPosition(), world);
    }
}

// World poses are kept between reads: each change above an object, made after its
// pose was read, must show in the next read.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeAbove) {
    SceneObject* top = make("Top");
    SceneObject* mid = make("Mid", top);
    SceneObject* leaf = make("Leaf", mid);
    SceneObject* other = make("Other");
    // The offsets make the changes visible: without the leaf's own z of 1 a turn of Mid would not
    // move it, and Other's height of 3 shows when Mid goes under it.
    other->setPosition({0, 3, 0});
    leaf->setLocalPosition({0, 0, 1});
    // What the pose must be: the local transforms multiplied down from the root.
    auto expected = [](const SceneObject* o) {
        glm::mat4 m(1);
        std::vector<const SceneObject*> chain;
        // Walking up meets the leaf first, so each object is put at the front to have the root's
        // matrix multiplied first. Only local matrices are used, so a stale world pose cannot slip
        // into the expected value.
        for (; o; o = o->parent()) chain.insert(chain.begin(), o);
        for (const SceneObject* c : chain) m *= c->localMatrix();
        return m;
    };
    // The changes add up on the same objects, so their order matters: turning Other reaches the
    // leaf only once Mid has been put under it.
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"the root moves", [&] { top->setPosition({5, 0, 0}); }},
        {"the parent turns", [&] { mid->setLocalEuler({0, 90, 0}); }},
        {"the root grows", [&] { top->setLocalScale(Vec3(2)); }},
        {"the parent turns in world space", [&] { mid->setRotation(engine::QuatFromEuler({0, 0, 45})); }},
        {"the parent rotates about its axes", [&] { mid->rotate({10, 0, 0}); }},
        {"the parent goes under another root", [&] { mid->setParent(other, false); }},
        {"the new root turns round a point", [&] { other->rotateAround({1, 0, 0}, {0, 1, 0}, 30); }},
        {"the object itself moves", [&] { leaf->setPosition({1, 2, 3}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.change);
        (void)leaf->position(), (void)leaf->rotation();  // the pose is read, and kept
        c.apply();
        // Computed after the change. Column 3 of the matrix is the position, and columns 0 to 2
        // are the right, up and forward axes, each as long as the scale along it. That is why the
        // directions are normalized and the lengths are compared with lossyScale().
        const glm::mat4 want = expected(leaf);
        ExpectVecNear(leaf->position(), Vec3(want[3]));
        ExpectVecNear(leaf->forward(), glm::normalize(Vec3(want[2])));
        ExpectVecNear(leaf->up(), glm::normalize(Vec3(want[1])));
        ExpectVecNear(leaf->lossyScale(), {glm::length(Vec3(want[0])), glm::length(Vec3(want[1])), glm::length(Vec3(want[2]))});
        for (int col = 0; col < 4; ++col) ExpectVecNear(Vec3(leaf->worldMatrix()[col]), Vec3(want[col]));
    }
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    SceneObject* root = make("Root");
    SceneObject* a = make("A", root);
    SceneObject* b = make("B", root);
    SceneObject* c = make("C", root);
    // Reads the children's names in order, so a whole arrangement compares as one short string.
    auto order = [&] {
        std::string s;
        for (size_t i = 0; i < root->childCount(); ++i) s += root->child(i)->name();
        return s;
    };
    EXPECT_EQ(b->siblingIndex(), 1);
    a->moveToLast();
    EXPECT_EQ(order(), "BCA");
    a->setSiblingIndex(0);
    EXPECT_EQ(order(), "ABC");
    // An index past the end puts the object last instead of failing.
    a->setSiblingIndex(99);
    EXPECT_EQ(order(), "BCA");
    c->setParent(root);
    EXPECT_EQ(order(), "BCA") << "re-parenting to the same parent changes nothing";
    EXPECT_EQ(root->child(3), nullptr);
    // Both calls would close a loop in the tree, which would leave walks up the parents without an
    // end. An object counts as its own descendant here. Each call is refused with one error and
    // the tree stays as it was.
    c->setParent(c);
    root->setParent(a);
    EXPECT_EQ(order(), "BCA");
    // The whole list is compared, so the earlier moves, the index of 99 and the out-of-range
    // child() must not have reported anything.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Root/C: cannot be made a child of its own descendant",
                                                  "Root: cannot be made a child of its own descendant"}));
}

TEST_F(TransformTest, LookUpsByPathTagAndComponent) {
    SceneObject* canvas = make("Canvas");
    SceneObject* background = make("Background", canvas);
    SceneObject* start = make("StartGame", background);
    SceneObject* other = make("Other", canvas);
    SceneObject* hidden = make("StartGame", other);
    // Only Other is switched off; the StartGame below it becomes inactive through its parent,
    // though its own flag is never touched.
    other->setActive(false);
    SceneObject* popup = make("Popup");
    SceneObject* loose = make("StartGame", popup);
    loose->setTag("Player");
    hidden->setTag("Player");
    SceneObject* enemy = make("Enemy");
    enemy->setTag("Player");

    // Three objects share this name. The inactive one is skipped, and of the other two the one
    // that comes first in the scene wins over the one under Popup.
    EXPECT_EQ(engine().findActive("StartGame"), start);
    EXPECT_EQ(engine().findActive("Background/StartGame"), start);
    EXPECT_EQ(engine().findActive("Canvas/Background/StartGame"), start);
    EXPECT_EQ(engine().findActive("Popup/StartGame"), loose);
    EXPECT_EQ(engine().findActive("Other/StartGame"), nullptr) << "inactive";
    EXPECT_EQ(engine().findAny("Other/StartGame"), hidden);
    EXPECT_EQ(engine().findActive("/Canvas"), canvas);
    EXPECT_EQ(engine().findActive("/Background"), nullptr) << "a leading slash means a root";
    EXPECT_EQ(engine().findActive("ground/StartGame"), nullptr) << "whole names only";
    // The exact look-up needs the full path from a root, so the partial path on the next line
    // finds nothing, but it does reach inactive objects.
    EXPECT_EQ(engine().activeScene()->findExact("Canvas/Other/StartGame"), hidden);
    EXPECT_EQ(engine().activeScene()->findExact("Background/StartGame"), nullptr);
    // Paths here start below the object, without its own name, and inactive children are found as
    // well.
    EXPECT_EQ(canvas->findPath("Background/StartGame"), start);
    EXPECT_EQ(canvas->findPath("Other/StartGame"), hidden);
    EXPECT_EQ(canvas->findPath("Background/Nope"), nullptr);
    EXPECT_EQ(start->path(), "Canvas/Background/StartGame");

    // The object under Other carries the tag too, but is left out for being inactive. The results
    // follow scene order, Popup's child before Enemy.
    EXPECT_EQ(engine().findWithTag("Player"), loose);
    EXPECT_EQ(engine().findAllWithTag("Player"), (std::vector<SceneObject*>{loose, enemy}));
    EXPECT_EQ(engine().findWithTag("AI"), nullptr);

    Probe* disabled = start->add<Probe>();
    disabled->setEnabled(false);
    hidden->add<Probe>();
    Probe* live = loose->add<Probe>();
    // The first Probe in scene order is disabled and the second is on an inactive object, which
    // leaves the one under Popup.
    EXPECT_EQ(engine().findComponent<Probe>(), live) << "the first enabled one on an active object";
    EXPECT_EQ(engine().findComponents<Probe>(), std::vector<Probe*>{live});
    // Look-ups on an object itself return a disabled component, unlike the engine's search above.
    // getInChildren also reaches below the direct children: the Probe is two levels under Canvas.
    EXPECT_EQ(start->get<Probe>(), disabled);
    EXPECT_EQ(canvas->getInChildren<Probe>(), disabled);
}

// The tag look-ups are kept between calls: whatever changes which objects carry a tag,
// their activity or their order must show in the next call, as a walk of the scene finds it.
TEST_F(TransformTest, TagLookUpsFollowTheScene) {
    SceneObject* a = make("A");
    SceneObject* b = make("B");
    SceneObject* holder = make("Holder");
    SceneObject* c = make("C", holder);
    a->setTag("AI");
    c->setTag("AI");
    // Filled in by the step that creates the object and used by the later one that destroys it, so
    // those two steps must stay in that order.
    SceneObject* late = nullptr;
    // Each step works on the scene the previous ones left behind, and the count after the loop
    // depends on all of them.
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"an object takes the tag", [&] { b->setTag("AI"); }},
        {"an object drops it", [&] { a->setTag("Player"); }},
        {"an object leaves its tree's activity", [&] { holder->setActive(false); }},
        {"and comes back", [&] { holder->setActive(true); }},
        {"a new object with the tag", [&] { late = make("Late", holder), late->setTag("AI"); }},
        {"a tagged object made inactive, then active", [&] {
             SceneObject* off = make("Off");
             off->setActive(false);
             // Tagged while inactive, so the object must not show up yet; the activation that
             // follows has to bring it into the result without the tag being set again.
             off->setTag("AI");
             off->setActive(true);
         }},
        {"objects change order", [&] { b->moveToLast(); }},
        {"an object changes parent", [&] { c->setParent(nullptr, true); }},
        {"a tagged object is destroyed", [&] { late->destroy(), frames(); }},
        {"the object that dropped it takes it again", [&] { a->setTag("AI"); }},
    };
    for (auto& step : cases) {
        SCOPED_TRACE(step.change);
        (void)engine().findAllWithTag("AI");  // looked up before the change
        step.apply();
        // The scene's own look-up serves as the reference. Comparing the vectors checks the order
        // as well as the members, which is what the step that reorders the roots relies on.
        const std::vector<SceneObject*> walked = engine().activeScene()->findAllWithTag("AI");
        EXPECT_EQ(engine().findAllWithTag("AI"), walked);
        EXPECT_EQ(engine().findWithTag("AI"), walked.empty() ? nullptr : walked.front());
    }
    // A, B, C and Off remain: A dropped the tag and took it back, and Late was destroyed.
    EXPECT_EQ(engine().findAllWithTag("AI").size(), 4u);

    // Objects built from a file carry their tags from the start.
    addScene("scenes/s.json", R"({"objects": [{"name": "E1", "tag": "AI"}, {"name": "N"},
        {"name": "E2", "tag": "AI", "children": [{"name": "E3", "tag": "AI"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    const std::vector<SceneObject*> loaded = engine().findAllWithTag("AI");
    // Three and not seven: the four tagged objects of the scene before the load no longer count.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0]->name(), "E1");
    // A tagged child is listed after its tagged parent E2.
    EXPECT_EQ(loaded[2]->name(), "E3");
}

}  // namespace
