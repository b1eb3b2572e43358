// The run scene as it ships (assets/scenes/Highway.json), played frame by frame:
// what the chase camera shows of the bike and of the road.
#include "BikeTestSupport.h"

#include "bike/CameraFollow.h"
#include "bike/CrashMoment.h"
#include "bike/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "bike/RunScore.h"
#include "bike/SpeedFeel.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShape.h"

#include <functional>
#include <set>

namespace biketest {
namespace {

// Loads the shipped scene and rides it frame by frame, with the bot steering where a test hands it
// the bike. Each test calls Load first, which fills bike, input and camera from the scene, and
// then reads the camera, the HUD, the sounds or the thrown rider after every few frames. Load
// raises the crash threshold out of reach, so a test about a crash sets it back to 30 before it
// calls OnContact.
class Highway : public BikeTest {
protected:
    // The scene loaded on an untimed drive type, its crashes made harmless so that a
    // ride goes on whatever the bot meets.
    void Load(engine::Vec2 screen, bool traffic) {
        // The screen size and the drive type are set before the scene loads, so that whatever
        // reads them on starting finds the test's values.
        engine.platform().size = screen;
        prefs().setInt("SelectedDriveType", 1);
        engine.setBuildList({"scenes/Highway.json"});
        engine.loadSceneNow(0);
        engine::SceneObject* player = engine.findWithTag("Player");
        // A fatal assertion returns from the function it stands in, so Load has to return void,
        // and a failure here leaves Load but does not by itself end the test that called it.
        ASSERT_NE(player, nullptr);
        bike = player->get<moto::Motorbike>();
        player->get<CollisionController>()->deadVelocity = 1e9f;
        engine.findComponent<moto::TrafficSpawner>()->active = traffic;
        input = moto::BikeInputSystem::Find(engine);
        camera = engine::Camera::Main(engine);
        ASSERT_NE(camera, nullptr);
    }
    // The bike's box (its width and the rider's height) as the camera shows it: every
    // corner within the picture.
    bool BikeInView() const {
        const engine::Vec3 at = bike->object().position();
        const engine::Vec2 size = camera->screenSize();
        for (float dx : {-0.4f, 0.4f})
            for (float y : {0.0f, 2.1f}) {
                // The depth is tested first, because the screen position of a point behind the
                // camera says nothing about whether it is in the picture.
                const engine::Vec3 p = camera->worldToScreenPoint(at + engine::Vec3(dx, y, 0));
                if (p.z <= 0 || p.x < 0 || p.x > size.x || p.y < 0 || p.y > size.y) return false;
            }
        return true;
    }
    moto::BikeInputSystem* input = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(Highway, TheCameraKeepsTheBikeInViewInEveryLaneInPortraitAndLandscape) {
    // The second Load replaces the first scene, and with it the objects that bike, input and
    // camera point to. Load sets all three again, so nothing may be kept across the two rounds.
    for (engine::Vec2 screen : {engine::Vec2(720, 1280), engine::Vec2(1280, 720)}) {
        SCOPED_TRACE(screen.x > screen.y ? "landscape" : "portrait");
        Load(screen, false);
        input->HandToBot();
        Seconds(1);
        // From the outer lane on one side to the other's, and back to the middle.
        for (int lane : {0, 3, 1, 2}) {
            input->bot.lane = lane;
            // Each lane gets 3 s and every frame is checked, because the camera can lose the bike
            // halfway through a change and have it back once the bike has settled.
            for (int f = 0; f < 180; ++f) {
                Frames(1);
                ASSERT_TRUE(BikeInView()) << "lane " << lane << ", frame " << f << ", bike at x "
                                          << bike->object().position().x << ", camera at x "
                                          << camera->object().position().x;
            }
            // Shows that the bike really got to the lane; without this, a bot that never steered
            // would pass the view check.
            EXPECT_NEAR(bike->object().position().x, input->bot.lanes[lane], 0.3);
        }
        EXPECT_GT(bike->currentSpeed, 150) << "at speed, too";
    }
}

// The world boxes of the drawn boxes named `name` (axis-aligned: the road's pieces
// are not turned).
std::vector<std::pair<engine::Vec3, engine::Vec3>> Boxes(engine::Engine& e, const std::string& name) {
    std::vector<std::pair<engine::Vec3, engine::Vec3>> out;
    for (engine::MeshShape* m : e.findComponents<engine::MeshShape>()) {
        const engine::SceneObject& o = m->object();
        if (o.name() != name) continue;
        // The drawn box is taken as a unit cube, so half its world scale is its half size. The
        // absolute value keeps the low corner below the high one when a scale is negative.
        const engine::Vec3 half = glm::abs(o.lossyScale()) * 0.5f;
        out.emplace_back(o.position() - half, o.position() + half);
    }
    return out;
}

TEST_F(Highway, ScoreGatesAreNeverInFrontOfTheCamera) {
    Load({720, 1280}, true);
    input->HandToBot();
    const float margin = camera->nearClip + 0.3f;
    // A banner stays behind the camera for many frames, so it is noted by its z cut to a whole
    // metre: one at 812.7 goes in as 812 each time and counts once.
    std::set<int> passed;  // the banners the camera got past, by where they stood
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        const engine::Vec3 eye = camera->object().position();
        for (const char* part : {"Banner", "PostLeft", "PostRight"})
            for (const auto& [lo, hi] : Boxes(engine, part)) {
                // Clamping the eye to the box gives the box's nearest point: an eye at height 4
                // under a banner from 5 to 6 is measured to height 5. An eye inside the box gets a
                // distance of 0 and fails.
                const engine::Vec3 nearest = glm::clamp(eye, lo, hi);
                ASSERT_GT(glm::length(eye - nearest), margin) << part << " at z " << lo.z << " in front of the camera at "
                                                             << eye.x << ", " << eye.y << ", " << eye.z;
                if (std::string(part) == "Banner" && hi.z < eye.z) passed.insert(static_cast<int>(lo.z));
            }
    }
    // Guards against an empty pass: without gates on the way, the distance check above would have
    // nothing to test.
    EXPECT_GE(passed.size(), 4u) << "the camera rode under the gates";
}

TEST_F(Highway, TheFirstFrameShowsRoadDownToTheBottomOfThePicture) {
    Load({720, 1280}, true);
    // Just one frame, since the road has to be laid under the camera from the very start and not
    // only once the ride has begun.
    Frames(1);
    const auto surfaces = Boxes(engine, "Surface");
    for (float x : {0.0f, 360.0f, 720.0f}) {
        const engine::Ray ray = camera->screenPointToRay(engine::Vec2(x, 0));
        // A ray that does not point down never meets the ground, and the next step divides by this
        // value.
        ASSERT_LT(ray.direction.y, 0);
        // Follows the ray to height 0. From a height of 4.5 with a downward share of 0.5, that is
        // 4.5 / 0.5 = 9 lengths of the direction.
        const engine::Vec3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        const bool onRoad = std::any_of(surfaces.begin(), surfaces.end(), [&](const auto& box) {
            return ground.z >= box.first.z && ground.z <= box.second.z && ground.x >= box.first.x && ground.x <= box.second.x;
        });
        EXPECT_TRUE(onRoad) << "the bottom of the picture at x " << x << " shows the ground at z " << ground.z;
    }
}

TEST_F(Highway, TheBotPassingCloseToCarsRecordsNearMisses) {
    Load({720, 1280}, true);
    ASSERT_GT(input->botPassClose, 0) << "the scene's bot rides for near misses";
    auto* score = engine.findComponent<RunScore>();
    ASSERT_NE(score, nullptr);
    input->HandToBot();
    Seconds(25);
    EXPECT_GE(score->nearMisses(), 3);
    // A lower bound only, since the score may hold other points besides those for near misses. The
    // HUD text, in contrast, has to match the score exactly.
    EXPECT_GE(score->score(), score->nearMisses() * score->nearMissScore);
    EXPECT_EQ(engine.findActive("Canvas/HUD/runScoreText")->get<engine::TextLabel>()->text, std::to_string(score->score()));
    EXPECT_GE(SoundCount("once sounds/near_miss.wav"), 3u);
}

TEST_F(Highway, ANearMissJoltsTheViewForAMoment) {
    Load({720, 1280}, false);
    auto* feel = camera->object().get<SpeedFeel>();
    engine::SceneObject* flash = engine.findActive("Canvas");
    ASSERT_NE(flash, nullptr);
    // The flash is inactive until a near miss, so it is looked up through its active parent;
    // findActive would not return it by its own path.
    flash = flash->findPath("NearMissFlash");
    ASSERT_NE(flash, nullptr);
    Seconds(4);
    // The view's width follows the speed, so the speed has to stand still for the width taken next
    // to serve as the baseline for both the jolt and the return.
    bike->acceleration = 0;  // holds its speed (the throttle is open): the view settles
    Seconds(2);
    const float fov = camera->fieldOfView;
    EXPECT_FALSE(flash->activeSelf());
    feel->Kick();
    Frames(1);
    // One frame has passed since the kick, so a fifth of it is allowed to have faded already.
    EXPECT_GT(camera->fieldOfView, fov + feel->kickFov * 0.8f);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_GT(flash->get<engine::Picture>()->color.a, feel->flashOpacity * 0.8f);
    Seconds(1.5);
    EXPECT_FALSE(flash->activeSelf()) << "the flash is over";
    // Exactly 0, so the kick has to run out and not just shrink towards nothing.
    EXPECT_EQ(feel->kick(), 0);
    EXPECT_NEAR(camera->fieldOfView, fov, 0.05) << "back to the speed's own width";
}

TEST_F(Highway, TheCameraRollsWithTheBikeAsItLeansIntoALaneChange) {
    Load({720, 1280}, false);
    auto* follow = camera->object().get<CameraFollow>();
    ASSERT_GT(follow->leanShare, 0);
    input->HandToBot();
    input->bot.lane = 0;
    // Time to reach the outer lane and straighten up, so that the roll measured next comes from
    // the change to lane 3 alone.
    Seconds(3);
    EXPECT_NEAR(follow->roll(), 0, 0.5) << "riding straight in its lane";
    input->bot.lane = 3;
    float most = 0, mostLean = 0;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        float lean = bike->model.get()->localEuler().z;
        // Brings the angle into the range around zero: 350 degrees becomes -10, so that leans to
        // either side compare by size and keep their sign.
        lean = lean > 180 ? lean - 360 : lean;
        // The peaks of the roll and the lean are kept separately, with their signs, because the
        // camera may reach its peak on a later frame than the bike.
        if (std::abs(follow->roll()) > std::abs(most)) most = follow->roll();
        if (std::abs(lean) > std::abs(mostLean)) mostLean = lean;
        ASSERT_TRUE(BikeInView()) << "frame " << f;
    }
    ASSERT_GT(std::abs(mostLean), 10);
    EXPECT_GT(most * mostLean, 0) << "the same way as the bike";
    // The roll's peak has to lie between half the share and the full share of the lean. With a
    // share of 0.3 and a lean of 20 degrees, that would be between 3 and 6.1 degrees.
    EXPECT_LT(std::abs(most), std::abs(mostLean) * follow->leanShare + 0.1f) << "a share of the bike's lean";
    EXPECT_GT(std::abs(most), std::abs(mostLean) * follow->leanShare * 0.5f);
    Seconds(3);
    EXPECT_NEAR(follow->roll(), 0, 0.5) << "level again in the new lane";
}

TEST_F(Highway, ACrashThrowsTheRiderOffToFallLimbByLimbAndLieStillWithTheCameraOnIt) {
    Load({720, 1280}, false);
    Seconds(5);
    ASSERT_GT(bike->currentSpeed, 120);
    engine::SceneObject* rider = bike->object().findPath("Model/Rider");
    ASSERT_NE(rider, nullptr);
    auto* moment = bike->object().get<CrashMoment>();
    ASSERT_NE(moment, nullptr);
    engine::SceneObject* car = engine.activeScene()->createObject("Car");
    car->setTag("Traffic Car");
    // Taken from the loaded scene, as the run manager is further down: the base fixture's own
    // crash and gm are filled only by MakeBike and MakeRun, which these tests do not call.
    auto* crash = bike->object().get<CollisionController>();
    crash->deadVelocity = 30;
    crash->OnContact(*car, engine::Vec3(0, 0, 50));
    Frames(1);

    // The rider itself leaves the bike, its animations stopped.
    ASSERT_TRUE(moment->ragdoll().taken());
    // In this scene the rider object itself is thrown, where a bike with only riderParts set gets
    // a new object in its place.
    EXPECT_EQ(moment->thrownRider(), rider);
    EXPECT_FALSE(rider->isDescendantOf(&bike->object()));
    // Running animators would go on posing the same bones that the fall now moves. Either lookup
    // may give null, so each one is tested before use.
    for (engine::Animator* a : {rider->getInChildren<engine::Animator>(true), bike->model.get()->get<engine::Animator>()})
        if (a) {
            EXPECT_FALSE(a->enabled());
        }
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 0u);

    // It flies on ahead, limbs moving about the body, and comes to rest on the road
    // before the run's end panel stops the game.
    auto* gm = engine.findComponent<GameManager>();
    const engine::Vec3 crashedAt = bike->object().position();
    // Searches the children depth first and returns the first match. It is a std::function because
    // the lambda has to call itself by name.
    std::function<engine::SceneObject*(engine::SceneObject&, const char*)> bone = [&](engine::SceneObject& o, const char* name) {
        for (size_t i = 0; i < o.childCount(); ++i) {
            if (o.child(i)->name() == name) return o.child(i);
            if (engine::SceneObject* found = bone(*o.child(i), name)) return found;
        }
        // The cast gives this return the same type as the others; a bare nullptr would keep the
        // compiler from deducing a single return type.
        return static_cast<engine::SceneObject*>(nullptr);
    };
    engine::SceneObject* hand = bone(*rider, "Hand.L");
    engine::SceneObject* foot = bone(*rider, "Foot.R");
    ASSERT_TRUE(hand && foot);
    // Flying and tumbling as one stiff piece would leave this distance unchanged, so any change in
    // it means that the limbs moved against each other.
    const float handToFoot = glm::length(hand->position() - foot->position());
    float highest = 0, mostBent = 0;
    // Also stops when the run ends, so a rider who never settles cannot hold the loop; the check
    // after it tells which of the two happened.
    while (!moment->ragdoll().resting() && !gm->ended()) {
        Frames(1);
        highest = std::max(highest, moment->ragdoll().middle().y);
        mostBent = std::max(mostBent, std::abs(glm::length(hand->position() - foot->position()) - handToFoot));
        ASSERT_GT(moment->ragdoll().lowestClearance(), -0.01f) << "never through the road";
    }
    EXPECT_TRUE(moment->ragdoll().resting()) << "still moving at " << moment->ragdoll().fastest() << " m/s";
    EXPECT_GT(highest, crashedAt.y + 1.5f) << "thrown up";
    EXPECT_GT(mostBent, 0.2f) << "the limbs moved about the body";
    const engine::Vec3 lies = moment->ragdoll().middle();
    EXPECT_GT(lies.z, crashedAt.z + 5) << "thrown on ahead";
    EXPECT_LT(lies.y, crashedAt.y + 0.4f) << "lying on the road, not standing";
    EXPECT_NEAR(moment->ragdoll().lowestClearance(), 0, 0.02);
    const engine::Vec3 toRider = glm::normalize(lies - camera->object().position());
    // A dot product of 0.97 allows the view to be about 14 degrees off the rider.
    EXPECT_GT(glm::dot(camera->object().forward(), toRider), 0.97f) << "the camera looks at the rider";
    EXPECT_LT(glm::length(lies - camera->object().position()), 25) << "and came along";

    // At rest it stays so.
    const engine::Vec3 still = lies;
    Seconds(1);
    // Compared exactly: a resting body is no longer moved at all, not even by tiny corrections.
    EXPECT_EQ(moment->ragdoll().middle(), still);
}

TEST_F(Highway, TheRunFeelsFasterTheFasterTheBikeGoes) {
    Load({720, 1280}, false);
    auto* feel = camera->object().get<SpeedFeel>();
    ASSERT_NE(feel, nullptr);
    engine::SceneObject* lines = engine.findActive("Canvas/SpeedLines");
    ASSERT_NE(lines, nullptr);
    // Taken before the first frame, with the bike standing; both the widening at speed and the
    // return after the crash are measured from it.
    const float fov = camera->fieldOfView;
    auto linesShown = [&] {
        int n = 0;
        for (size_t i = 0; i < lines->childCount(); ++i)
            n += lines->child(i)->activeSelf() && lines->child(i)->get<engine::Picture>()->color.a > 0;
        return n;
    };
    Frames(1);
    const engine::SoundPlayer* wind = nullptr;
    // The wind player is found by walking the camera's components and testing each one's type;
    // with several players, the last would be used.
    for (size_t i = 0; i < camera->object().componentCount(); ++i)
        if (auto* p = dynamic_cast<const engine::SoundPlayer*>(camera->object().component(i))) wind = p;
    ASSERT_NE(wind, nullptr);
    // From a standstill to top speed: wider, windier, and speed lines above 120 km/h.
    float lastFov = fov, lastWind = 0;
    bool sawLines = false;
    for (int step = 0; step < 16; ++step) {
        Seconds(0.5);
        SCOPED_TRACE(bike->currentSpeed);
        EXPECT_GE(camera->fieldOfView, lastFov - 1e-3f);
        EXPECT_GE(wind->volume, lastWind - 1e-4f);
        EXPECT_TRUE(wind->isPlaying());
        // Speeds from 118 to 125 are left unchecked, since the lines are just fading in around 120
        // there.
        if (bike->currentSpeed < 118) {
            EXPECT_EQ(linesShown(), 0);
        } else if (bike->currentSpeed > 125) {
            EXPECT_GT(linesShown(), 10);
        }
        sawLines = sawLines || linesShown() > 0;
        lastFov = camera->fieldOfView;
        lastWind = wind->volume;
    }
    // Makes sure that the ride got fast enough for the lines to be tested at all.
    EXPECT_TRUE(sawLines);
    EXPECT_GT(bike->currentSpeed, 165);
    EXPECT_GT(lastFov, fov + 8) << "wider at top speed";
    EXPECT_GT(lastWind, 0.3f);

    // A crash stops the bike: the view narrows again, the lines and the wind go.
    engine::SceneObject* car = engine.activeScene()->createObject("Car");
    car->setTag("Traffic Car");
    bike->object().get<CollisionController>()->deadVelocity = 30;
    bike->object().get<CollisionController>()->OnContact(*car, engine::Vec3(0, 0, 50));
    Seconds(3);
    EXPECT_NEAR(camera->fieldOfView, fov, 0.5);
    EXPECT_EQ(linesShown(), 0);
}

TEST_F(Highway, TheThrownRiderLandsOnTheStoppedCarAheadNotThroughIt) {
    Load({720, 1280}, false);
    Seconds(5);
    // A van just ahead in the bike's lane, stopped by the crash.
    const engine::Vec3 at = bike->object().position();
    engine::SceneObject* van = engine.activeScene()->createObject("Van");
    van->setTag("Traffic Car");
    // Raised by half its height of 2, the van stands at the bike's own level. With a length of 5
    // its back is 9 - 2.5 = 6.5 m ahead of the bike's position.
    van->setPosition(at + engine::Vec3(0, 1, 9));
    van->add<engine::BoxCollider>()->setSize(engine::Vec3(2.2f, 2, 5));
    auto* crash = bike->object().get<CollisionController>();
    crash->deadVelocity = 30;
    crash->OnContact(*van, engine::Vec3(0, 0, 50));
    auto* moment = bike->object().get<CrashMoment>();
    ASSERT_TRUE(moment->ragdoll().taken());
    // Traffic is off, so the van is the one obstacle the fall may take over from the scene.
    ASSERT_EQ(moment->ragdoll().obstacles.size(), 1u);
    const auto& box = moment->ragdoll().obstacles.front();
    // The box is shrunk by 2 cm on each side, so that a body touching the surface does not count
    // as inside.
    auto inside = [&](engine::Vec3 p) { return glm::all(glm::lessThan(glm::abs(p - box.center), box.half - 0.02f)); };
    bool onRoof = false;
    for (int f = 0; f < 60 * 4 && !moment->ragdoll().resting(); ++f) {
        Frames(1);
        const engine::Vec3 m = moment->ragdoll().middle();
        // Checked on every frame, because a fast body could pass through the van and still end up
        // lying outside it.
        ASSERT_FALSE(inside(m)) << "frame " << f << " at " << m.x << ", " << m.y << ", " << m.z;
        // Noted at any moment of the fall, since the rider may slide off again and come to rest on
        // the road.
        onRoof = onRoof || (std::abs(m.z - box.center.z) < box.half.z && m.y > box.center.y + box.half.y);
    }
    EXPECT_TRUE(onRoof) << "over the van's roof";
    EXPECT_TRUE(moment->ragdoll().resting()) << "lying still, on the roof or off it";
    const engine::Vec3 lies = moment->ragdoll().middle();
    EXPECT_FALSE(inside(lies)) << lies.x << ", " << lies.y << ", " << lies.z;
}

}  // namespace
}  // namespace biketest
