// Scene and template files: fields, references, scene-bound calls, and the errors of
// bad files.
#include "engine/ui/Event.h"
#include "tests/engine/CoreTestSupport.h"

#include "engine/scene/ResourceStore.h"
#include "engine/scene/SceneFile.h"

namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using engine::Handle;
using engine::SceneObject;

// Writes scene and template files as text, loads them, and checks the objects that come out or the
// one error that explains why none did. Fields has a member for each kind of value a file can
// hold, and Receiver records calls so that their order and arguments can be read back. Guarded
// shows what reaches a setter. The fixture registers these classes under the names used in the
// files, which has to happen before a load. Broken files must leave the current scene and the
// journal of created components as they were.
enum class Mode { Off, On, Auto };

// Being a Probe, it also writes to the journal when it is created or enabled, which the template
// test relies on.
class Fields : public Probe {
public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    // Alpha starts at 0, so the 1 expected after loading three numbers must come from the reader
    // and not from this default.
    engine::Color tint{0, 0, 0, 0};
    engine::AssetRef icon;
    Mode mode = Mode::Off;
    // References are written as paths in the file. A Handle<SceneObject> takes the object at the
    // path, while a Handle<Probe> takes that component on it.
    Handle<SceneObject> target;
    Handle<Probe> probe;
    std::vector<int> levels;
    std::vector<Handle<SceneObject>> points;
    // Filled from a list of bound calls, each naming an object, a component class, a method and at
    // most one argument.
    engine::Event<> onClick;
};

// Has one method for each kind of argument a bound call can pass, and keeps every call as text in
// the order it arrived.
class Receiver : public engine::Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetLevel(int v) { calls.push_back("SetLevel " + std::to_string(v)); }
    // Uses the engine's formatting, which writes 2.0 as "2" and not with trailing zeros.
    void SetRatio(float v) { calls.push_back("SetRatio " + engine::FormatDefault(v)); }
    void Say(const std::string& v) { calls.push_back("Say " + v); }
    // A null object is written as "nothing" instead of being dereferenced.
    void Pick(SceneObject* o) { calls.push_back("Pick " + (o ? o->name() : std::string("nothing"))); }
};

// A value kept private behind a getter and a setter that checks it.
class Guarded : public engine::Component {
public:
    int level() const { return level_; }
    // Records the value as given before limiting it to 0..10, so a test can see both what the
    // loader passed and what was kept: 42 is recorded as 42 and stored as 10.
    void setLevel(int v) {
        sets.push_back(v);
        level_ = std::clamp(v, 0, 10);
    }
    std::vector<int> sets;

private:
    // Stays 3 when the file does not mention the field, because the setter is then not called.
    int level_ = 3;
};

class SceneFileTest : public CoreTest {
public:
    SceneFileTest() {
        // These names are the members a scene file may use. The type of each member pointer
        // decides what JSON is accepted for it.
        engine()
            .classes()
            .add<Fields>("Fields")
            .field("flag", &Fields::flag)
            .field("count", &Fields::count)
            .field("ratio", &Fields::ratio)
            .field("precise", &Fields::precise)
            .field("text", &Fields::text)
            .field("size", &Fields::size)
            .field("offset", &Fields::offset)
            .field("tint", &Fields::tint)
            .field("icon", &Fields::icon)
            .field("mode", &Fields::mode)
            .field("target", &Fields::target)
            .field("probe", &Fields::probe)
            .field("levels", &Fields::levels)
            .field("points", &Fields::points)
            .field("onClick", &Fields::onClick);
        // The parameter type of each method decides which "arg" a bound call has to give; for Ping
        // it must be left out.
        engine()
            .classes()
            .add<Receiver>("Receiver")
            .method("Ping", &Receiver::Ping)
            .method("SetLevel", &Receiver::SetLevel)
            .method("SetRatio", &Receiver::SetRatio)
            .method("Say", &Receiver::Say)
            .method("Pick", &Receiver::Pick);
        // Registered through getter and setter instead of a member pointer, so loading cannot go
        // around the limit.
        engine().classes().add<Guarded>("Guarded").field("level", &Guarded::level, &Guarded::setLevel);
    }
};

TEST_F(SceneFileTest, ASceneFileSetsObjectsFieldsAndForwardReferences) {
    // Holder refers to Later, which comes after it in the list. References can therefore be
    // resolved only once all objects of the file exist.
    addScene("scenes/good.json", R"({"objects": [
      {"name": "Canvas", "tag": "UI", "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Panel", "active": false, "components": [{"class": "Receiver"}]}]},
      {"name": "Holder", "components": [{"class": "Fields", "flag": true, "count": -7, "ratio": 0.5,
        "precise": 0.1, "text": "距离缩圈时间：", "size": [3, 4], "offset": [1, 2, 3], "tint": [1, 0, 0],
        "icon": "UI/Icon", "mode": 2, "target": "Canvas/Panel", "probe": "Later", "levels": [1, 2, 3],
        "points": ["Canvas", "Later", null]}]},
      {"name": "Later", "components": [{"class": "Probe"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());

    SceneObject* canvas = engine().findActive("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_NEAR(canvas->euler().y, 90, 1e-4);
    EXPECT_EQ(canvas->localScale(), engine::Vec3(2));
    // The path is relative to the canvas, and the search has to find Panel although it is
    // inactive.
    SceneObject* panel = canvas->findPath("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());

    Fields* f = engine().findActive("Holder")->get<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, -7);
    EXPECT_EQ(f->ratio, 0.5f);
    // 0.1 has no exact binary form, so this equality would fail if the value passed through a
    // float on the way.
    EXPECT_EQ(f->precise, 0.1);
    EXPECT_EQ(f->text, "距离缩圈时间：");
    EXPECT_EQ(f->size, engine::Vec2(3, 4));
    EXPECT_EQ(f->offset, engine::Vec3(1, 2, 3));
    // The file gives three numbers; alpha becomes 1.
    EXPECT_EQ(f->tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(f->icon.path, "UI/Icon");
    // Enums are written as numbers: 2 is the third value, Auto.
    EXPECT_EQ(f->mode, Mode::Auto);
    EXPECT_EQ(f->target.get(), panel) << "references reach inactive objects";
    // The file names only the object "Later"; the component follows from the handle's type.
    EXPECT_EQ(f->probe.get(), engine().findActive("Later")->get<Probe>());
    EXPECT_EQ(f->levels, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(f->points.size(), 3u);
    EXPECT_EQ(f->points[0].get(), canvas);
    EXPECT_EQ(f->points[1].get(), engine().findActive("Later"));
    // A null in the list keeps its place as an empty handle, so the size is still 3.
    EXPECT_FALSE(f->points[2]);
}

TEST_F(SceneFileTest, SceneBoundCallsPassTheirOneArgument) {
    // SetRatio appears twice to show that a whole number is accepted where a float is expected.
    // The text given to Pick is a path, which becomes the object itself.
    addScene("scenes/calls.json", R"({"objects": [
      {"name": "Button", "components": [{"class": "Fields", "onClick": [
        {"object": "Target", "component": "Receiver", "method": "Ping"},
        {"object": "Target", "component": "Receiver", "method": "SetLevel", "arg": 3},
        {"object": "Target", "component": "Receiver", "method": "SetRatio", "arg": 0.25},
        {"object": "Target", "component": "Receiver", "method": "SetRatio", "arg": 2},
        {"object": "Target", "component": "Receiver", "method": "Say", "arg": "确定"},
        {"object": "Target", "component": "Receiver", "method": "Pick", "arg": "Button"}]}]},
      {"name": "Target", "components": [{"class": "Receiver"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    // One fire runs all bound calls, in the order of the file.
    engine().findActive("Button")->get<Fields>()->onClick.fire();
    EXPECT_EQ(engine().findActive("Target")->get<Receiver>()->calls,
              (std::vector<std::string>{"Ping", "SetLevel 3", "SetRatio 0.25", "SetRatio 2", "Say 确定",
                                        "Pick Button"}));
}

// Shows that loading goes through the setter, that a field left out does not call it, and that a
// wrong type fails the load.
TEST_F(SceneFileTest, AFieldBehindASetterIsCheckedWhereItIsSet) {
    addScene("scenes/guarded.json", R"({"objects": [
      {"name": "High", "components": [{"class": "Guarded", "level": 42}]},
      {"name": "Unset", "components": [{"class": "Guarded"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    Guarded* high = engine().findActive("High")->get<Guarded>();
    EXPECT_EQ(high->level(), 10);
    // Exactly one call, with the value from the file still unlimited.
    EXPECT_EQ(high->sets, std::vector<int>{42});
    EXPECT_TRUE(engine().findActive("Unset")->get<Guarded>()->sets.empty());

    // A value that does not read never reaches the setter, and the file fails.
    addScene("scenes/guarded.json", R"({"objects": [{"name": "Bad", "components": [{"class": "Guarded", "level": "x"}]}]})");
    EXPECT_EQ(engine().loadSceneNow(0), nullptr);
    EXPECT_TRUE(engine().log().contains(
        "scenes/guarded.json: objects[0] \"Bad\".components[0] Guarded: \"level\": expected an integer"))
        << ::testing::PrintToString(errors());
}

// Every case replaces the same file and expects one exact message, while the scene loaded before
// stays in place. The cases run from broken JSON through structure and field types to references
// and bound calls.
TEST_F(SceneFileTest, ABadFileIsAnErrorThatSaysWhereAndWhatAndLoadsNothing) {
    const struct {
        const char* name;
        // The whole file. Most cases call their first object "A", which is the name looked for
        // afterwards to see whether anything was left behind.
        const char* text;
        // The column is that of the last character read: 16 is the stray brace in the first case.
        // Wide characters count as one column each, so the second case gives 32, the closing quote
        // of "tag", where counting bytes would give 36. For a number that overflows it is where
        // the number starts, 44.
        const char* error;
    } cases[] = {
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "scenes/bad.json: line 2, column 16: malformed JSON (syntax error while parsing object key - unexpected "
         "'}'; expected string literal)"},
        {"malformed JSON after wide characters", "{\"objects\": [{\"name\": \"确定\" \"tag\": 1}]}",
         "scenes/bad.json: line 1, column 32: malformed JSON (syntax error while parsing object - unexpected "
         "string literal; expected '}')"},
        {"a number out of range", "{\"objects\": [{\"name\": \"A\", \"position\": [0, 1e400, 0]}]}",
         "scenes/bad.json: line 1, column 44: malformed JSON (number overflow parsing '1e400')"},
        {"nested too deep", "{\"objects\": [{\"name\": \"A\", \"position\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]}]}",
         "scenes/bad.json: nested deeper than 64 levels"},
        {"not an object", "[1]",
         "scenes/bad.json: expected a JSON object with \"objects\" (a scene) or \"object\" (a template)"},
        {"unknown top member", R"({"objects": [], "lights": []})",
         "scenes/bad.json: unknown member \"lights\"; expected \"objects\" (a scene) or \"object\" (a template)"},
        {"a template, not a scene", R"({"object": {"name": "A"}})",
         "scenes/bad.json: expected a scene {\"objects\": [...]}, found a template {\"object\": ...}"},
        {"missing name", R"({"objects": [{"name": "A"}, {"tag": "Player"}]})",
         "scenes/bad.json: objects[1]: \"name\": expected a non-empty text"},
        {"empty name of a child", R"({"objects": [{"name": "A", "children": [{"name": ""}]}]})",
         "scenes/bad.json: objects[0] \"A\".children[0]: \"name\": expected a non-empty text"},
        {"unknown member", R"({"objects": [{"name": "A", "colour": [1, 0, 0]}]})",
         "scenes/bad.json: objects[0]: unknown member \"colour\"; expected name, tag, layer, active, position, euler, "
         "scale, rect, components, children"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "scenes/bad.json: objects[0] \"A\": \"layer\": expected a layer from 0 to 31"},
        {"wrong member type", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "scenes/bad.json: objects[0] \"A\": \"position\": expected a list of 3 numbers"},
        {"unknown class", R"({"objects": [{"name": "A", "components": [{"class": "Probe"}, {"class": "Nope"}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[1]: unknown class \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"class": "Receiver", "speed": 1}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Receiver: unknown field \"speed\"; expected no fields"},
        {"wrong field type", R"({"objects": [{"name": "A", "components": [{"class": "Fields", "count": 2.5}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"count\": expected an integer"},
        {"integer out of range",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "count": 18446744073709551615}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"count\": expected a 32-bit integer"},
        {"wrong list item", R"({"objects": [{"name": "A", "components": [{"class": "Fields", "levels": [1, "2"]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"levels\"[1]: expected an integer"},
        {"unresolved reference",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "target": "A/Missing"}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields.target: no object at path \"A/Missing\""},
        {"unresolved reference in a list",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "points": ["A", "B"]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields.points[1]: no object at path \"B\""},
        {"component reference to an object without it",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "probe": "B"}]}, {"name": "B"}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields.probe: \"B\": expected an object with a component "
         "Probe"},
        {"bound call to an unknown method",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "onClick": [
            {"object": "A", "component": "Receiver", "method": "Nope"}]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"onClick\"[0].\"method\": expected a method of "
         "Receiver, not \"Nope\""},
        {"bound call to an unknown class",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "onClick": [
            {"object": "A", "component": "Nope", "method": "Ping"}]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"onClick\"[0].\"component\": expected a "
         "registered class, not \"Nope\""},
        {"bound call with the wrong argument kind",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "onClick": [
            {"object": "A", "component": "Receiver", "method": "Ping"},
            {"object": "A", "component": "Receiver", "method": "SetLevel", "arg": "3"}]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"onClick\"[1].\"arg\": expected an integer for "
         "SetLevel"},
        {"bound call with an argument for a method that takes none",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "onClick": [
            {"object": "A", "component": "Receiver", "method": "Ping", "arg": 1}]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields: \"onClick\"[0].\"arg\": expected no argument for "
         "Ping"},
        {"bound call to an object without the component",
         R"({"objects": [{"name": "A", "components": [{"class": "Fields", "onClick": [
            {"object": "A", "component": "Receiver", "method": "Ping"}]}]}]})",
         "scenes/bad.json: objects[0] \"A\".components[0] Fields.onClick[0]: \"A\": expected an object with a "
         "component Receiver"},
        {"nested too deeply", R"({"objects": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
         "scenes/bad.json: nested deeper than 64 levels"},
    };
    // A good scene at index 0 is loaded first, so there is something a failed load could damage.
    addScene("scenes/keep.json", R"({"objects": [{"name": "Keep"}]})");
    // Only a placeholder to have the file in place; each case writes its own text before index 1
    // is loaded.
    assets.write("scenes/bad.json", "");
    engine().setBuildList({"scenes/keep.json", "scenes/bad.json"});
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, errors from earlier cases would break the comparison with a single
        // expected line.
        engine().log().clearLines();
        // The path stays the same for all cases, so the loader has to read the file anew at each
        // load.
        assets.write("scenes/bad.json", c.text);
        EXPECT_EQ(engine().loadSceneNow(1), nullptr);
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        // A scene is named after its file without folder and extension, and the old one must still
        // be active.
        EXPECT_EQ(engine().activeScene()->name(), "keep");
        EXPECT_NE(engine().findActive("Keep"), nullptr);
        // Also looks among inactive objects, where a half-built one could hide.
        EXPECT_EQ(engine().findAny("A"), nullptr);
        // The "unknown class" case has a valid Probe before the bad component. Creating components
        // while still reading would leave an entry here, so the file has to be checked completely
        // first.
        EXPECT_EQ(take(), Journal{}) << "no object of a bad file is created";
    }
}

// Makes two copies of one template to check their layout, the order of creation, that references
// stay within each copy, and that the file is kept only once.
TEST_F(SceneFileTest, ATemplateIsInstantiatedWithItsOwnLocalLayout) {
    // Paths inside a template start at its root: "Background/StartGame" leaves out the name Panel,
    // and "." is the root itself.
    assets.write("UI/Panel.json", R"({"object": {"name": "Panel", "position": [5, 0, 0], "euler": [0, 0, 90],
      "components": [{"class": "Probe"}],
      "children": [{"name": "Background", "children": [{"name": "StartGame",
        "components": [{"class": "Fields", "target": "Background/StartGame", "probe": "."}]}]}]}})");
    SceneObject* canvas = engine().activeScene()->createObject("Canvas");
    // Moves the parent away from the origin, so that local and world positions differ.
    canvas->setLocalPosition({100, 0, 0});
    // Takes sibling index 0, so the two copies must be appended as 1 and 2.
    engine().activeScene()->createObject("Existing", canvas);

    SceneObject* a = engine().resources().instantiate("UI/Panel", canvas);
    SceneObject* b = engine().resources().instantiate("UI/Panel", canvas);
    ASSERT_NE(a, nullptr) << ::testing::PrintToString(errors());
    ASSERT_NE(b, nullptr);
    // A parent is created and enabled before its child, and the first copy is complete before the
    // second begins.
    EXPECT_EQ(take(), (Journal{"Panel.create", "Panel.enabled", "StartGame.create", "StartGame.enabled",
                               "Panel.create", "Panel.enabled", "StartGame.create", "StartGame.enabled"}));
    EXPECT_EQ(a->parent(), canvas);
    EXPECT_EQ(a->siblingIndex(), 1);
    EXPECT_EQ(b->siblingIndex(), 2);
    // The position in the file is taken as local to the parent: 5 stays 5 here and becomes 100 + 5
    // = 105 in the world.
    EXPECT_EQ(a->localPosition(), engine::Vec3(5, 0, 0));
    EXPECT_NEAR(a->localEuler().z, 90, 1e-4);
    EXPECT_EQ(a->position(), engine::Vec3(105, 0, 0));
    // References resolve inside each copy.
    Fields* fb = b->findPath("Background/StartGame")->get<Fields>();
    // Checked on the second copy, because a search through the whole scene could stop at the first
    // copy, which has the same names.
    EXPECT_EQ(fb->target.get(), b->findPath("Background/StartGame"));
    EXPECT_EQ(fb->probe.get(), b->get<Probe>());

    // Both copies came from one stored template.
    EXPECT_EQ(engine().resources().cached(), 1u);
    // The copies are still in the scene, but they do not count as use of the template, so it is
    // released.
    engine().resources().releaseUnused();
    EXPECT_EQ(engine().resources().cached(), 0u);
    // A null parent is allowed.
    EXPECT_NE(engine().resources().instantiate("UI/Panel", nullptr), nullptr) << "loads again after a release";
}

// Four ways to fail: no such file, a scene in place of a template, an unknown class inside, and a
// path that leaves the assets folder. Each gives null and one error.
TEST_F(SceneFileTest, AMissingOrBrokenTemplateGivesNothing) {
    // A valid file of the wrong kind, so it is refused for its top member and not for its syntax.
    assets.write("UI/Scene.json", R"({"objects": [{"name": "A"}]})");
    assets.write("UI/Broken.json", R"({"object": {"name": "A", "components": [{"class": "Nope"}]}})");
    SceneObject* canvas = engine().activeScene()->createObject("Canvas");
    EXPECT_EQ(engine().resources().instantiate("UI/Missing", canvas), nullptr);
    EXPECT_EQ(engine().resources().instantiate("UI/Scene", canvas), nullptr);
    EXPECT_EQ(engine().resources().instantiate("UI/Broken", canvas), nullptr);
    EXPECT_EQ(engine().resources().instantiate("../UI/Scene", canvas), nullptr);
    // A template that fails must not leave a partly built child on the parent.
    EXPECT_EQ(canvas->childCount(), 0u);
    const auto lines = errors();
    // Stops before the lines are indexed if the number of errors is not one per call.
    ASSERT_EQ(lines.size(), 4u);
    // The name is used without its extension, and the message shows the full path that was tried,
    // with .json added.
    EXPECT_EQ(lines[0], "template \"UI/Missing\" not found (" + (assets.dir() / "UI/Missing.json").string() + ")");
    EXPECT_EQ(lines[1], "UI/Scene.json: expected a template {\"object\": ...}");
    // A template has one root and no list, so the place starts with object "A" instead of
    // objects[0].
    EXPECT_EQ(lines[2], "UI/Broken.json: object \"A\".components[0]: unknown class \"Nope\"");
    EXPECT_EQ(lines[3], "template \"../UI/Scene\": not a path inside the assets");
}

}  // namespace
