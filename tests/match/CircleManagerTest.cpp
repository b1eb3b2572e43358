// The poison circle and the maps: the countdown text, the shrink and its decay,
// the second pair's sliding centre, the ring, the overlay's values, the arrow, the
// scrolling, the enemy icons and the map conversions.
#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"
#include "match/CircleClip.h"
#include "match/CircleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Fifty frames make one second. Each test advances time by whole frames of this length.
constexpr double kFrame = 1.0 / 50;

// Builds a small match scene by hand, wires its objects to a CircleManager through handles, and
// lets the tests drive it frame by frame. No frame runs in the constructor, so a test can still
// change the circle's data before the manager first sees it.
class CircleTest : public ::testing::Test {
protected:
    CircleTest() {
        // Errors are still kept in the log, where the tests count them; they are just not printed.
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Match");
        match = scene->createObject("DataItem")->add<DataItem>();
        match->dete_obj1 = scene->createObject("dete_obj1")->handle();
        match->dete_obj2 = scene->createObject("dete_obj2")->handle();

        engine::SceneObject* canvas = scene->createObject("Canvas");
        canvas->add<engine::Canvas>();
        bigMap = Rect("BigMap", canvas, engine::Vec2(700));
        bigMap->setActive(false);  // closed, as the scene holds it: its overlay is not yet created
        engine::SceneObject* overlay = Rect("Overlay", bigMap, engine::Vec2(700));
        auto* picture = overlay->add<engine::Picture>();
        picture->material = std::make_shared<engine::Material>();
        picture->material->shader = "circle_overlay";
        material = picture->material.get();
        clip = overlay->add<CircleClip>();
        arrowBig = Rect("ArrowBig", bigMap, engine::Vec2(16));
        engine::SceneObject* window = Rect("Minimap", canvas, engine::Vec2(200));
        content = Rect("Content", window, engine::Vec2(490));
        mapPicture = Rect("MapPicture", window, engine::Vec2(200));
        mapPicture->add<engine::Picture>();
        tip = Rect("Tip", canvas, engine::Vec2(400, 40))->add<engine::TextLabel>();
        ring = scene->createObject("Ring");
        player = scene->createObject("Player");

        circle = scene->createObject("CircleManager")->add<CircleManager>();
        // The shrink has 200 m to go, from 500 to 300. The target's centre (30, 40) lies 50 m from
        // the origin, a distance the decay test relies on.
        circle->m_circleData.bigR = 500;
        circle->m_circleData.smallR = 300;
        circle->m_circleData.smallPos = engine::Vec2(30, 40);
        circle->m_transCircle = ring->handle();
        circle->m_circleClip_big = clip->handle<CircleClip>();
        circle->tip_text = tip->handle<engine::TextLabel>();
        circle->m_imgMap = mapPicture->get<engine::Picture>()->handle<engine::Picture>();
        circle->m_player = player->handle();
        circle->m_playerArrow_big = arrowBig->handle();
        circle->m_playerArrow_rect = arrowBig->get<engine::UiRect>()->handle<engine::UiRect>();
        circle->m_minmap = content->get<engine::UiRect>()->handle<engine::UiRect>();
    }

    engine::SceneObject* Rect(const char* name, engine::SceneObject* parent, engine::Vec2 size) {
        engine::SceneObject* o = scene->createObject(name, parent);
        o->add<engine::UiRect>()->sizeDelta = size;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Rounds instead of truncating, because a quotient such as 2.9 / 0.02 may come out just below
    // 145 and would lose a frame.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    // The match starts at the next frame, as when the player lands.
    void Land() {
        // This frame still runs with the match not started. The first match frame is the next one,
        // which the tests run themselves.
        Frames(1);
        match->isGameStart = true;
    }
    engine::SceneObject* Enemy(engine::Vec3 at) {
        engine::SceneObject* e = scene->createObject("Enemy");
        e->setTag("AI");
        e->setPosition(at);
        return e;
    }
    static void ExpectAt(const engine::SceneObject& o, engine::Vec2 at) {
        const engine::Vec2 p = o.get<engine::UiRect>()->anchoredPosition;
        EXPECT_NEAR(p.x, at.x, 1e-3) << o.name();
        EXPECT_NEAR(p.y, at.y, 1e-3) << o.name();
    }
    static std::string Countdown(int n) { return "距离缩圈时间：" + std::to_string(n) + "秒"; }

    // The raw pointers below own nothing; they point at objects created through this engine and
    // are useful only as long as it lives.
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    DataItem* match = nullptr;
    CircleManager* circle = nullptr;
    CircleClip* clip = nullptr;
    engine::Material* material = nullptr;
    engine::SceneObject* bigMap = nullptr;
    engine::SceneObject* arrowBig = nullptr;
    engine::SceneObject* content = nullptr;
    engine::SceneObject* mapPicture = nullptr;
    engine::TextLabel* tip = nullptr;
    engine::SceneObject* ring = nullptr;
    engine::SceneObject* player = nullptr;
};

// Forty seconds is longer than the 30 s countdown, so a countdown that started without the landing
// would show up here as a changed text or a visible ring.
TEST_F(CircleTest, BeforeTheLandingNothingMovesAndTheOverlayIsNeutral) {
    tip->text = "scene text";
    Seconds(40);
    EXPECT_EQ(tip->text, "scene text");
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_FALSE(circle->ZoneActive());
    EXPECT_EQ(circle->m_circleData.bigR, 500);
    // These values are set although the big map, and the overlay in it, is never opened in this
    // test.
    EXPECT_EQ(material->getFloat("_BigRSquare"), 300000);
    EXPECT_EQ(material->getFloat("_SmallR"), 1000);
    EXPECT_EQ(material->getVector("_Center"), engine::Vec4(0));
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 0u);
}

TEST_F(CircleTest, TheCountdownReadsThirtyOnTheFirstMatchFrameAndCountsDownOnceASecond) {
    Seconds(7.3);  // the countdown does not depend on when the scene began
    Land();
    Frames(1);
    EXPECT_EQ(tip->text, Countdown(30));
    EXPECT_TRUE(circle->ZoneActive());
    struct Step {
        double after;  // seconds after the first match frame
        int shown;
    } steps[] = {{1.0, 29}, {10.0, 20}, {20.0, 10}, {29.0, 1}};
    double at = 0;
    for (const Step& s : steps) {
        // Seconds runs on from the present moment, so only the difference is passed: from 1.0 to
        // 10.0 that is 9 s, or 450 frames.
        Seconds(s.after - at);
        at = s.after;
        EXPECT_EQ(tip->text, Countdown(s.shown)) << s.after << " s";
        EXPECT_FALSE(ring->activeSelf());
        EXPECT_EQ(circle->m_circleData.bigR, 500);
    }
    // One second past the end of the countdown: the text is cleared, the ring shows and the radius
    // has begun to fall.
    Seconds(31 - at);
    EXPECT_EQ(tip->text, "");
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_LT(circle->m_circleData.bigR, 500);
}

TEST_F(CircleTest, TheZoneDecaysTowardsItsTargetAndTheSecondPairSlidesItsCentreOnlyLate) {
    Land();
    Frames(1);
    Seconds(30);
    // The first pair: the gap 200 m falls by e^(-t / 10).
    Seconds(59.9);
    // A reference, not a copy, so the checks after later frames see the live values, including
    // those of the second pair.
    const CircleData& c = circle->m_circleData;
    // e^(-5.99) is about 0.0025, so about 0.5 m of the 200 m gap is left and the radius is close
    // to 300.5.
    EXPECT_NEAR(c.bigR, 300 + 200 * std::exp(-5.99), 0.05);
    EXPECT_GT(c.bigR, 300.4f);
    // The centre has slid (the gap is below the 50 m between the centres), tangent
    // to the target from inside.
    EXPECT_NEAR(c.bigR - glm::length(c.bigPos - c.smallPos), c.smallR, 0.05);
    // The overlay takes radii in map units, 0.7 to the metre: 300 m becomes 210. The big radius is
    // passed squared, while the small centre is passed in metres, unscaled.
    EXPECT_EQ(material->getFloat("_SmallR"), 0.7f * 300);
    EXPECT_FLOAT_EQ(material->getFloat("_BigRSquare"), (0.7f * c.bigR) * (0.7f * c.bigR));
    EXPECT_EQ(material->getVector("_CenterSmall"), engine::Vec4(30, 40, 0, 0));

    // The second pair comes at 60 s: 300 m at (40, 60) towards 100 m at (50, 60).
    Seconds(0.2);
    // Just after the change of pair the radius must be at or a little below the new start of 300,
    // which shows that the second shrink follows at once, without a countdown.
    ASSERT_LE(c.bigR, 300);
    ASSERT_GT(c.bigR, 290);
    EXPECT_EQ(c.smallPos, engine::Vec2(50, 60));
    // The circle's flat x and y are the world's X and Z; the ring stays at height 0.
    EXPECT_EQ(ring->position(), engine::Vec3(c.bigPos.x, 0, c.bigPos.y));
    // Remembers the radius at which the centre first moved; 0 means it has not moved yet.
    float slideStartedAt = 0;
    // The gap falls from 200 m to 0.5 m by e^(-t / 10), which takes about 10 * ln(400), or 60 s.
    while (c.bigR > 100.5f) {
        const engine::Vec2 before = c.bigPos;
        const float r = c.bigR;
        Frames(1);
        if (slideStartedAt == 0 && c.bigPos != before) slideStartedAt = r;
        // Both centres of this pair have y 60, so the slide may change x only.
        EXPECT_EQ(c.bigPos.y, 60);
    }
    // The centres are 10 m apart and the target radius is 100, so the big circle touches the small
    // one from outside at 110. Until then the centre has no need to move.
    EXPECT_NEAR(slideStartedAt, 110, 0.5);
    // With 0.5 m of gap left, the centre is 0.5 m short of the target's x of 50.
    EXPECT_NEAR(c.bigPos.x, 49.5, 0.1);
    EXPECT_EQ(ring->localScale(), engine::Vec3(2 * c.bigR, 1, 2 * c.bigR));
    EXPECT_EQ(tip->text, "") << "the second pair keeps shrinking";
}

TEST_F(CircleTest, AShrinkThatReachesItsTargetStartsANewCountdown) {
    circle->m_circleData.time = static_cast<float>(kFrame);  // one frame's step closes the gap
    Land();
    Frames(1);
    // The extra 0.1 s takes in the end of the countdown and the frame that closes the gap. The
    // speed is 200 / 0.02 = 10000 m/s, which covers 200 m in one frame. The new countdown is then
    // less than a second old and still reads 30.
    Seconds(30.1);
    EXPECT_NEAR(circle->m_circleData.bigR, 300, 1e-3);
    EXPECT_FALSE(circle->can_move);
    EXPECT_EQ(tip->text, Countdown(30));
    Seconds(5);
    EXPECT_EQ(tip->text, Countdown(25));
}

TEST_F(CircleTest, UnusableCircleDataIsReportedAndTheZoneStaysAndDamagesNobody) {
    circle->m_circleData.bigR = 0;
    Land();
    Frames(1);
    Seconds(40);
    EXPECT_EQ(circle->m_circleData.bigR, 0);
    EXPECT_FALSE(circle->ZoneActive());
    // Exactly one error after 2000 frames: the bad data is reported once, not on every frame.
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(engine.log().contains(
        "CircleManager: CircleManager.m_circleData has bigR 0, smallR 300 and time 10 (each must be above 0); the zone "
        "stays as it is and damages nobody"));
}

TEST_F(CircleTest, TheArrowAndTheScrollingFollowThePlayerOneFrameBehind) {
    player->setPosition(engine::Vec3(100, 30, 200));
    player->setEuler(engine::Vec3(0, 90, 0));
    Frames(1);
    // World X and Z times 0.7, so (100, 200) becomes (70, 140); the height of 30 plays no part.
    ExpectAt(*arrowBig, {70, 140});
    const engine::Quat expected = engine::QuatFromEuler(engine::Vec3(0, 0, -90));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(arrowBig->rotation(), expected)), 1, 1e-5) << "-90 degrees about Z only";
    ExpectAt(*content, {0, 0});  // read before this frame's move
    Frames(1);
    // The content moves against the arrow, by 0.7 of its position: 70 gives -49 and 140 gives -98.
    ExpectAt(*content, {-49, -98});

    circle->offset_x = 5;
    circle->offset_y = -5;
    Frames(1);
    // The offsets are added after the scaling: -49 + 5 = -44 and -98 - 5 = -103.
    ExpectAt(*content, {-44, -103});
}

// The icons are made once, between 2.9 s and 3.1 s after the start, in the order in which the
// enemies were created.
TEST_F(CircleTest, EnemyIconsComeThreeSecondsAfterTheStartAndADestroyedEnemyLosesOnlyItsOwn) {
    engine::SceneObject* a = Enemy({-50, 4, 10});
    engine::SceneObject* b = Enemy({100, 0, 0});
    engine::SceneObject* c = Enemy({0, 0, -100});
    Land();
    Seconds(2.9);
    EXPECT_TRUE(circle->m_aiIcons.empty());
    Seconds(0.2);
    ASSERT_EQ(circle->m_aiIcons.size(), 3u);
    for (const auto& icon : circle->m_aiIcons) {
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->parent(), bigMap);
    }
    // -50 * 0.7 = -35 and 10 * 0.7 = 7.
    ExpectAt(*circle->m_aiIcons[0], {-35, 7});
    Enemy({0, 0, 0});  // too late for an icon

    b->destroy();
    c->setPosition({20, 0, 40});
    Frames(2);
    // The destroyed enemy's entry is emptied, not removed, so the list keeps its length and each
    // later icon still goes with its own enemy.
    ASSERT_EQ(circle->m_aiIcons.size(), 3u);
    EXPECT_TRUE(circle->m_aiIcons[0]);
    EXPECT_FALSE(circle->m_aiIcons[1]);
    EXPECT_TRUE(circle->m_aiIcons[2]);
    ExpectAt(*circle->m_aiIcons[2], {14, 28});
    a->setPosition({10, 0, 10});
    Frames(5);
    EXPECT_FALSE(circle->m_aiIcons[1]) << "the cleared entry stays cleared";
    ExpectAt(*circle->m_aiIcons[0], {7, 7});
    size_t icons = 0;
    // Adds 1 for each child with the icon's name. Two remain: the destroyed enemy's icon has left
    // the map, and the late enemy never got one.
    for (size_t i = 0; i < bigMap->childCount(); ++i) icons += bigMap->child(i)->name() == "npc_icon";
    EXPECT_EQ(icons, 2u);
}

TEST_F(CircleTest, MapConversions) {
    // The values below are read after a first frame, once the manager has run.
    Frames(1);
    EXPECT_EQ(circle->m_scale, 0.7f);
    EXPECT_EQ(circle->m_totalMeter, 100);
    EXPECT_EQ(circle->m_viewWidth, 200);
    // The window shows 100 m across 200 units, so offsets from the player double: 10 m and 5 m
    // become 20 and 10, and the heights are ignored.
    EXPECT_EQ(circle->GetTarget2MiniMapPoint({110, 3, 205}, {100, 50, 200}), engine::Vec3(20, 10, 0));
    // World 500 maps to 0 on both axes: (500 - 500) * 0.7 = 0 and (1000 - 500) * 0.7 = 350.
    EXPECT_EQ(circle->PosWorld2Local({500, 1000}), engine::Vec2(0, 350));

    player->setPosition({500, 12, 500});
    player->setEuler({0, 45, 0});
    circle->SetMeInMini();
    // The picture spans 1000 m, so the 100 m view is 0.1 of it. The player at 500 is at 0.5, and
    // half the view less gives 0.45. The player's turn of 45 degrees does not change the
    // rectangle.
    const engine::Rect uv = mapPicture->get<engine::Picture>()->uvRect;
    EXPECT_NEAR(uv.x, 0.45, 1e-6);
    EXPECT_NEAR(uv.y, 0.45, 1e-6);
    EXPECT_NEAR(uv.width, 0.1, 1e-6);
    EXPECT_NEAR(uv.height, 0.1, 1e-6);
}

// The 3-4-5 triangle gives 3/5 and 4/5. For equal centres both must be 0, where a plain division
// by the distance would give 0/0.
TEST(CircleDataTest, DirectionAndSpeed) {
    struct Case {
        engine::Vec2 from, to;
        float cos, sin, dis;
    } cases[] = {{{0, 0}, {3, 4}, 0.6f, 0.8f, 5}, {{40, 60}, {50, 60}, 1, 0, 10}, {{7, 7}, {7, 7}, 0, 0, 0}};
    for (const Case& c : cases) {
        CircleData d;
        d.bigPos = c.from;
        d.smallPos = c.to;
        d.GetAngle();
        EXPECT_FLOAT_EQ(d.cos, c.cos);
        EXPECT_FLOAT_EQ(d.sin, c.sin);
        EXPECT_FLOAT_EQ(d.Distance(), c.dis);
        EXPECT_FLOAT_EQ(d.dis, c.dis);
    }
    CircleData d;
    d.bigR = 500;
    d.smallR = 300;
    // (500 - 300) / 10, with the time left at its default of 10. The result is both returned and
    // stored in speed.
    EXPECT_EQ(d.Speed(), 20);
    EXPECT_EQ(d.speed, 20);
}

}  // namespace
