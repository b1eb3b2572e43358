// Animators: controller files and their errors, cross-fades and the base layer's
// state, states that follow each other, transitions on parameters, damped floats,
// the pose of named children (rotations the short way), and switching an animator
// off and on.
#include "tests/engine/CoreTestSupport.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Animators.h"

namespace {

using coretest::CoreTest;
using engine::Animator;
using engine::SceneObject;
using engine::Vec3;

// A parachute: closed, opening (1 s, the canopy grows), then open (looping).
constexpr const char* kParachute = R"({
  "parameters": [{"name": "ActionState", "type": "int"}, {"name": "InputVertical", "type": "float"},
                 {"name": "IsGrounded", "type": "bool", "default": true}, {"name": "Land", "type": "trigger"}],
  "states": [
    {"name": "Closed", "length": 1, "loop": true,
     "pose": {"Canopy": {"scale": [[0, [0, 0, 0]]]}}},
    {"name": "OpenParachute", "length": 1, "next": "Parachute",
     "pose": {"Canopy": {"scale": [[0, [0, 0, 0]], [1, [2, 2, 2]]], "position": [[0, [0, 0, 0]], [1, [0, 4, 0]]]}}},
    {"name": "Parachute", "length": 2, "loop": true,
     "pose": {"Canopy": {"scale": [[0, [2, 2, 2]]], "position": [[0, [0, 4, 0]]]}}},
    {"name": "ExitParachute", "length": 0.5}],
  "transitions": [
    {"from": "Closed", "to": "OpenParachute", "duration": 0.2,
     "conditions": [{"param": "ActionState", "is": "==", "value": 1}, {"param": "IsGrounded", "is": false}]},
    {"from": "*", "to": "ExitParachute", "conditions": [{"param": "Land"}]}]})";

// Each test starts with a Player object whose child Canopy is what the poses move, and an Animator
// running kParachute, written to a file here and read back through the Animators service. Time
// passes only in frames(), at 0.02 s a frame, so the times checked below are frame counts times
// 0.02. Tests that need other states set another controller or load a scene of their own.
class AnimatorTest : public CoreTest {
public:
    AnimatorTest() {
        engine::RegisterAnimationClasses(engine().classes());
        assets.write("animators/Parachute.json", kParachute);
        SceneObject* o = engine().activeScene()->createObject("Player");
        // The controller's poses name their target "Canopy", so this child's name has to match
        // that key. Its scale, position and rotation then show which pose is applied.
        canopy = engine().activeScene()->createObject("Canopy", o);
        std::string error;
        auto c = engine().service<engine::Animators>().controller("animators/Parachute.json", error);
        // EXPECT and not ASSERT: the ASSERT macros return from the function on failure, which does
        // not compile in a constructor.
        EXPECT_EQ(error, "");
        anim = o->add<Animator>();
        anim->setController(c);
    }
    SceneObject* canopy = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ACrossFadeKeepsTheStateItLeavesAsCurrentUntilItsTimeIsUp) {
    EXPECT_EQ(anim->currentStateName(), "Closed");
    frames(5);
    anim->crossFadeInFixedTime(Animator::StringToHash("OpenParachute"), 0.25f);
    // Twelve frames make 0.24 s, the last whole frame inside the 0.25 s fade. By then the new
    // state has run 0.24 s, so its own scale is 0.48, and its share of the blend is 0.24 / 0.25 =
    // 0.96. Closed adds a scale of 0, which gives the 0.4608 expected after the loop.
    for (int i = 1; i <= 12; ++i) {
        frames(1);
        ASSERT_EQ(anim->currentStateName(), "Closed") << "frame " << i << " of the fade";
        ASSERT_TRUE(anim->isInTransition());
        ASSERT_EQ(anim->nextStateName(), "OpenParachute");
    }
    // Halfway through the pose is halfway between the two states' poses.
    EXPECT_NEAR(canopy->localScale().x, 0.24f * 2 * 0.96f, 0.01f);
    frames(1);  // 13 frames of 0.02 s: 0.26 s
    EXPECT_EQ(anim->currentStateName(), "OpenParachute");
    EXPECT_FALSE(anim->isInTransition());
    // OpenParachute is 1 s long, so its normalized time equals its seconds. Its clock started with
    // the fade, not when it became the current state, and its pose is no longer blended: 2 * 0.26
    // = 0.52.
    EXPECT_NEAR(anim->normalizedTime(), 0.26f, 1e-4f) << "counted from the start of the fade";
    EXPECT_NEAR(canopy->localScale().x, 0.52f, 1e-3f);
}

TEST_F(AnimatorTest, AStateThatEndsGoesOnToItsNextStateAndTransitionsFollowTheirConditions) {
    // All conditions of a transition have to hold at once. ActionState is 1 now, but IsGrounded
    // starts as true by its default in the controller, so the animator stays in Closed.
    anim->setInteger("ActionState", 1);
    frames(3);
    EXPECT_EQ(anim->currentStateName(), "Closed") << "IsGrounded is still true";
    anim->setBool("IsGrounded", false);
    frames(1);
    EXPECT_EQ(anim->nextStateName(), "OpenParachute");
    // The new state's clock runs during the fade as well. These ten frames and the 40 after them
    // make 1 s, the length of OpenParachute, and there its "next" takes over without any
    // condition.
    frames(10);  // 0.2 s of fade
    EXPECT_EQ(anim->currentStateName(), "OpenParachute");
    frames(40);  // 1 s: its end
    EXPECT_EQ(anim->currentStateName(), "Parachute");
    EXPECT_NEAR(canopy->localPosition().y, 4.0f, 1e-4f);
    // 210 frames are 4.2 s, a little over two rounds of the 2 s state. Normalized time goes on
    // counting whole rounds and does not wrap to 0, hence a value above 2.
    frames(210);
    EXPECT_EQ(anim->currentStateName(), "Parachute") << "a looping state stays";
    EXPECT_GT(anim->normalizedTime(), 2.0f);

    // The transition from "*" is taken from Parachute although it does not name that state. It
    // gives no duration, so one frame is enough to make ExitParachute current, with no fade to
    // wait for.
    anim->setTrigger("Land");
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "ExitParachute");
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "ExitParachute") << "the trigger was used up";
}

TEST_F(AnimatorTest, ARotationBetweenKeysTakesTheShortWayRound) {
    std::string error;
    anim->setController(engine::ParseAnimatorController(R"({"states": [{"name": "Turn", "length": 1, "pose": {
        "Canopy": {"euler": [[0, [0, 350, 0]], [1, [0, 10, 0]]]}}}]})", "turn.json", error));
    ASSERT_EQ(error, "");
    for (const auto& [frames, degrees] : {std::pair{25, 0.0f}, std::pair{15, 6.0f}}) {
        // The loop variable hides the fixture's frames(), so the call needs this->. The counts add
        // up from one round to the next, as the animator is not restarted between them.
        this->frames(frames);
        const engine::Quat want = engine::QuatFromEuler({0, degrees, 0});
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The closer it is to 1, the closer the two rotations are.
        EXPECT_GT(std::abs(glm::dot(canopy->localRotation(), want)), 1 - 1e-6f) << degrees << " degrees";
    }
}

TEST_F(AnimatorTest, ADampedFloatApproachesItsTargetWithoutPassingIt) {
    // Called once per 0.02 s frame with a damping time of 1 s, as a stick's input is.
    float last = 0;
    // 250 steps are 5 s. The value has to grow at each step and stay at or below 1, which rules
    // out both stalling and swinging past the target.
    for (int i = 1; i <= 250; ++i) {
        anim->setFloat("InputVertical", 1.0f, 1.0f, 0.02f);
        const float v = anim->getFloat("InputVertical");
        ASSERT_GT(v, last) << "step " << i;
        ASSERT_LE(v, 1.0f);
        last = v;
        if (i == 50) {
            // A critically damped spring has covered 1 - (1 + wt) * exp(-wt) of its way at time t.
            // With w = 2 / damping time = 2 and t = 1 s that is 1 - 3 * exp(-2), about 0.594.
            EXPECT_NEAR(v, 1 - 3 * std::exp(-2.0f), 0.01f) << "a critically damped spring after 1 s";
        }
    }
    EXPECT_GT(last, 0.99f);
    anim->setFloat("InputVertical", 0.0f, 0.0f, 0.02f);
    EXPECT_EQ(anim->getFloat("InputVertical"), 0.0f) << "no damping time: at once";
}

TEST_F(AnimatorTest, AnAnimatorSwitchedOffStandsStillAndGoesOnWhenSwitchedOn) {
    anim->play("OpenParachute");
    frames(10);
    anim->setEnabled(false);
    const float scale = canopy->localScale().x;
    // 100 frames are 2 s, twice the length of OpenParachute, so a clock still running would have
    // left that state. The time spent switched off is not made up later either: ten frames before
    // and one after give 0.22.
    frames(100);
    EXPECT_EQ(anim->currentStateName(), "OpenParachute");
    EXPECT_FLOAT_EQ(canopy->localScale().x, scale);
    anim->setEnabled(true);
    frames(1);
    EXPECT_NEAR(anim->normalizedTime(), 0.22f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    anim->crossFadeInFixedTime("Glide", 0.1f);
    anim->crossFadeInFixedTime("Glide", 0.1f);
    // The value is not converted to the parameter's type. ActionState keeps its 0, and the message
    // asks for a float parameter of that name.
    anim->setFloat("ActionState", 2.0f);  // an integer parameter
    EXPECT_EQ(anim->getInteger("ActionState"), 0);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    // The whole list is compared, so it also shows that the second "Glide" added no line.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "Player: Animator: animators/Parachute.json has no state \"Glide\"",
                            "Player: Animator: animators/Parachute.json has no float parameter \"ActionState\""}));
}

TEST_F(AnimatorTest, ABadControllerFileNamesTheFileThePlaceAndWhatWasExpected) {
    // Each entry pairs a faulty controller text with the full message it must give: the file, the
    // path to the place with list indexes from 0, then what was expected. Messages are compared
    // word for word, so new wording in the parser has to be copied here.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"states": []})", "bad.json: states: expected a list of one or more states"},
        {R"({"states": [{"name": "A", "length": 0}]})",
         "bad.json: states[0].length: expected a length in seconds above 0"},
        {R"({"states": [{"name": "A", "length": 1, "next": "B"}]})",
         "bad.json: states[0].next: expected the name of a state, not \"B\""},
        {R"({"states": [{"name": "A", "length": 1, "pose": {"Arm": {"euler": [[0, [0, 0, 0]], [2, [0, 9, 0]]]}}}]})",
         "bad.json: states[0].pose.Arm.euler[1][0]: expected a time after the previous key's, from 0 to the "
         "state's length"},
        {R"({"parameters": [{"name": "Speed", "type": "double"}], "states": [{"name": "A", "length": 1}]})",
         "bad.json: parameters[0].type: expected \"int\", \"float\", \"bool\" or \"trigger\""},
        {R"({"parameters": [{"name": "On", "type": "bool"}], "states": [{"name": "A", "length": 1}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "On", "is": ">", "value": 1}]}]})",
         "bad.json: transitions[0].conditions[0].is: expected true or false for a bool"},
        {R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"param": "Missing"}]}]})",
         "bad.json: transitions[0].conditions[0].param: expected the name of a parameter, not \"Missing\""},
        {R"({"states": [{"name": "A", "length": 1, "speed": 2}]})",
         "bad.json: states[0]: expected no member \"speed\" (members here: \"name\", \"length\", \"loop\", \"next\", "
         "\"nextFade\", \"pose\", \"clip\", \"events\")"},
        {R"({"states": [{"name": "A", "clip": "Run", "length": 1, "pose": {"C": {"scale": [[2, [1, 1, 1]]]}}}]})",
         "bad.json: states[0].pose.C.scale[0][0]: expected a time after the previous key's, from 0 to the state's "
         "length"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "call": "Step"}]}]})",
         "bad.json: states[0].events[0].time: expected a time in seconds from 0 to the state's length"},
        {R"({"states": [{"name": "A", "clip": "Run", "events": [{"time": 0.5}]}]})",
         "bad.json: states[0].events[0].call: expected a non-empty name"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(engine::ParseAnimatorController(c.text, "bad.json", error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(AnimatorTest, ASceneFileWithABadControllerDoesNotLoadAndSaysWhy) {
    // The only state has no "length". The parser's message for it turns up inside the scene's own
    // message below, in brackets after the controller's path.
    assets.write("animators/bad.json", R"({"states": [{"name": "A"}]})");
    addScene("scenes/s.json", R"({"objects": [{"name": "P", "children": [{"name": "Canopy"}], "components": [
        {"class": "Animator", "controller": "animators/Parachute.json", "speed": 2}]}]})");
    addScene("scenes/bad.json", R"({"objects": [{"name": "P", "components": [
        {"class": "Animator", "controller": "animators/bad.json"}]}]})");
    // Scenes are loaded by the order in which they were added: 0 is the good one, 1 the bad one.
    // The single line expected at the end also shows that the good scene logged nothing.
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    auto* a = engine().findActive("P")->get<Animator>();
    EXPECT_EQ(a->currentStateName(), "Closed");
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(engine().loadSceneNow(1), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "scenes/bad.json: objects[0] \"P\".components[0] Animator: \"controller\": expected an "
                            "animator controller file that loads (animators/bad.json: states[0].length: expected a "
                            "length in seconds above 0)"});
}

}  // namespace
