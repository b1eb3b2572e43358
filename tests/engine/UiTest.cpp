#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Button;
using engine::Canvas;
using engine::Picture;
using engine::PointerEvent;
using engine::SceneObject;
using engine::ScreenRect;
using engine::Slider;
using engine::TextLabel;
using engine::Toggle;
using engine::ToggleGroup;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

// Records the pointer events its object receives; which ones it handles is set per test.
class PointerRecorder : public engine::Component, public engine::PointerListener {
public:
    bool takeDown = false, takeClick = false, takeBeginDrag = false, takeDrag = false;
    std::vector<std::string> events;
    std::vector<Vec2> dragDeltas;

protected:
    bool onPointerDown(PointerEvent&) override { return note("down", takeDown); }
    bool onPointerUp(PointerEvent&) override { return note("up", true); }
    bool onPointerClick(PointerEvent&) override { return note("click", takeClick); }
    bool onBeginDrag(PointerEvent&) override { return note("begin", takeBeginDrag); }
    bool onDrag(PointerEvent& e) override {
        if (takeDrag) dragDeltas.push_back(e.delta);
        return note("drag", takeDrag);
    }
    bool onEndDrag(PointerEvent&) override { return note("end", true); }
    bool blocksPointer() const override { return true; }

private:
    bool note(const char* what, bool handled) {
        if (handled) events.push_back(what);
        return handled;
    }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : scene(engine.createScene("t")) {
        engine.log().setStderr(false);
        engine.platform().size = {1000, 500};
        // Pixels as they are: no reference resolution from the game's build settings.
        engine.settings().erase("ui_reference_resolution");
    }

    SceneObject* canvas(const std::string& name, int order = 0) {
        SceneObject* o = scene.createObject(name);
        o->add<Canvas>()->sortOrder = order;
        return o;
    }
    // A rectangle placed by its lower-left corner and size in a screen-sized parent.
    static UiRect* place(SceneObject* o, Vec2 min, Vec2 size) {
        auto* r = o->get<UiRect>() ? o->get<UiRect>() : o->add<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0);
        r->anchoredPosition = min;
        r->sizeDelta = size;
        return r;
    }
    template <class T>
    T* widget(SceneObject* parent, const std::string& name, Vec2 min, Vec2 size) {
        SceneObject* o = scene.createObject(name, parent);
        place(o, min, size);
        return o->add<T>();
    }

    void frame() { engine.frame(1.0 / 60); }
    void mouse(bool down, Vec2 p) {
        engine.input().feedMouseButton(down, p);
        frame();
    }
    void mouseTo(Vec2 p) {
        engine.input().feedMouseMove(p);
        frame();
    }
    void clickAt(Vec2 p) {
        mouse(true, p);
        mouse(false, p);
    }
    std::string hitName(Vec2 p) {
        SceneObject* o = engine.pointers().hitTest(p);
        return o ? o->name() : "(none)";
    }

    engine::Engine engine;
    engine::Scene& scene;
};

void ExpectRect(const ScreenRect& r, Vec2 min, Vec2 max) {
    EXPECT_FLOAT_EQ(r.min.x, min.x);
    EXPECT_FLOAT_EQ(r.min.y, min.y);
    EXPECT_FLOAT_EQ(r.max.x, max.x);
    EXPECT_FLOAT_EQ(r.max.y, max.y);
}

// ---- Placement ----

TEST_F(UiTest, ACanvasWithAReferenceResolutionScalesItsLayoutToTheScreen) {
    engine.platform().size = {720, 1280};  // a portrait screen for a layout made at 1280 x 720
    SceneObject* root = canvas("Canvas");
    auto* c = root->get<Canvas>();
    c->referenceResolution = {1280, 720};
    SceneObject* button = scene.createObject("Button", root);
    auto* r = button->add<UiRect>();
    r->anchoredPosition = {0, -160};
    r->sizeDelta = {360, 100};
    // By the width: 720 / 1280 = 0.5625.
    ExpectRect(r->screenRect(), {360 - 101.25f, 640 - 90 - 28.125f}, {360 + 101.25f, 640 - 90 + 28.125f});
    c->matchWidthOrHeight = 1;  // by the height: 1280 / 720
    EXPECT_FLOAT_EQ(r->screenRect().size().x, 360 * 1280.0f / 720.0f);
    c->matchWidthOrHeight = 0.5f;  // halfway in powers of two: sqrt(0.5625 * 1.777...) = 1
    EXPECT_FLOAT_EQ(r->screenRect().size().x, 360);
    engine.settings()["ui_reference_resolution"] = {1440, 2560};
    c->referenceResolution = Vec2(0);  // the build setting's
    c->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(r->screenRect().size().x, 180);
}

TEST_F(UiTest, RectanglesArePlacedInTheScreenByAnchorsPivotPositionAndSize) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec3 scale;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, Vec3(1), {450, 200}, {550, 300}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -50}, {100, 100}, Vec3(1), {550, 150}, {650, 250}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, Vec3(1), {10, 20}, {990, 480}},
        {"stretched, pivot off centre", {0, 0}, {1, 1}, {0, 1}, {5, -5}, {-20, -40}, Vec3(1), {5, 35}, {985, 495}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {50, 40}, Vec3(1), {5, 6}, {55, 46}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, Vec3(1), {890, 440}, {990, 490}},
        {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 10}, {0, 60}, Vec3(1), {0, 10}, {1000, 70}},
        {"scaled about its pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, Vec3(2), {500, 250}, {700, 450}},
        {"scaled about a centred pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, Vec3(.5f, 2, 1),
         {475, 150}, {525, 350}},
    };
    SceneObject* root = canvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = scene.createObject(c.name, root);
        auto* r = o->add<UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        r->sizeDelta = c.size;
        o->setLocalScale(c.scale);
        ExpectRect(r->screenRect(), c.min, c.max);
    }
}

TEST_F(UiTest, NestedRectanglesArePlacedInTheirParentsRectangle) {
    SceneObject* root = canvas("Canvas");
    root->add<UiRect>()->sizeDelta = {10, 10};  // a canvas covers the screen whatever its rectangle says
    ExpectRect(root->get<UiRect>()->screenRect(), {0, 0}, {1000, 500});

    SceneObject* bottom = scene.createObject("Bottom", root);
    auto* br = bottom->add<UiRect>();
    br->anchorMin = {0, 0};
    br->anchorMax = {1, .5f};
    br->sizeDelta = {0, 0};
    // An object without a rectangle takes its parent's; its children are placed in it.
    SceneObject* group = scene.createObject("Group", bottom);
    SceneObject* corner = scene.createObject("Corner", group);
    auto* cr = corner->add<UiRect>();
    cr->anchorMin = cr->anchorMax = cr->pivot = {1, 1};
    cr->sizeDelta = {100, 50};
    ExpectRect(br->screenRect(), {0, 0}, {1000, 250});
    ExpectRect(cr->screenRect(), {900, 200}, {1000, 250});

    // A parent's scale scales the children's pixel sizes and offsets too.
    bottom->setLocalScale(Vec3(.5f, .5f, 1));  // bottom: pivot at its centre (500, 125)
    ExpectRect(br->screenRect(), {250, 62.5f}, {750, 187.5f});
    cr->anchoredPosition = {-20, 0};
    ExpectRect(cr->screenRect(), {690, 162.5f}, {740, 187.5f});
    UiRect* dot = place(scene.createObject("Dot", corner), {2, 4}, {10, 10});
    ExpectRect(dot->screenRect(), {691, 164.5f}, {696, 169.5f});

    // A local position set in code moves the rectangle like its anchored position.
    bottom->setLocalScale(Vec3(1));
    corner->setLocalPosition({-30, -10, 0});
    ExpectRect(cr->screenRect(), {850, 190}, {950, 240});
}

TEST_F(UiTest, OffsetsReadAndWriteTheCornersDistancesFromTheAnchors) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot;
    };
    const Case cases[] = {{{0, 0}, {1, 1}, {.5f, .5f}}, {{.1f, .2f}, {.6f, .9f}, {.2f, .7f}}, {{1, 0}, {1, 0}, {1, 0}}};
    SceneObject* root = canvas("Canvas");
    for (const Case& c : cases) {
        SceneObject* o = scene.createObject("r", root);
        auto* r = o->add<UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = {7, -3};
        r->sizeDelta = {40, 30};
        const Vec2 screen{1000, 500};
        const Vec2 minAnchor = screen * c.anchorMin, maxAnchor = screen * c.anchorMax;
        // Read: the corners of the rectangle as placed.
        ExpectRect(r->screenRect(), minAnchor + r->offsetMin(), maxAnchor + r->offsetMax());

        // Write one corner: the other stays where it was.
        const ScreenRect before = r->screenRect();
        r->setOffsetMin({10, 20});
        EXPECT_FLOAT_EQ(r->offsetMin().x, 10);
        EXPECT_FLOAT_EQ(r->offsetMin().y, 20);
        ExpectRect(r->screenRect(), minAnchor + Vec2(10, 20), before.max);
        r->setOffsetMax({-30, -40});
        EXPECT_FLOAT_EQ(r->offsetMax().x, -30);
        EXPECT_FLOAT_EQ(r->offsetMax().y, -40);
        ExpectRect(r->screenRect(), minAnchor + Vec2(10, 20), maxAnchor + Vec2(-30, -40));
    }
}

// ---- Hit testing ----

TEST_F(UiTest, HitTestFindsTheTopmostBlockingObject) {
    // Canvases: "Top" (order 5) is created first and still lies above "Main" (order 0);
    // "Top2" has the same order as "Top" and, coming later, lies above it.
    SceneObject* top = canvas("Top", 5);
    widget<Picture>(top, "Popup", {600, 300}, {200, 100});
    SceneObject* main = canvas("Main", 0);
    widget<Picture>(main, "Back", {0, 0}, {1000, 400});
    auto* left = widget<Picture>(main, "Left", {0, 0}, {400, 400});
    widget<Picture>(&left->object(), "Icon", {10, 10}, {50, 50});
    widget<TextLabel>(main, "Caption", {0, 0}, {400, 400});                  // text: not a target
    widget<Picture>(main, "Ghost", {0, 0}, {400, 400})->raycastTarget = false;
    widget<Picture>(main, "Hidden", {0, 0}, {400, 400})->object().setActive(false);
    widget<Picture>(main, "Off", {0, 0}, {400, 400})->setEnabled(false);
    SceneObject* top2 = canvas("Top2", 5);
    widget<Picture>(top2, "Popup2", {700, 300}, {200, 100});
    // Not under a canvas: never hit.
    widget<Picture>(nullptr, "Loose", {0, 0}, {1000, 500});
    // Objects under a scroll view take the pointer only inside it.
    auto* view = widget<engine::ScrollView>(main, "View", {500, 0}, {300, 100});
    widget<Picture>(&view->object(), "Item", {0, 0}, {500, 200});
    // A clip window does the same and takes no press itself.
    auto* window = widget<engine::UiClip>(main, "Window", {850, 0}, {150, 100});
    widget<Picture>(&window->object(), "Clipped", {0, 50}, {500, 300});

    struct Case {
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{200, 200}, "Left"},     // later sibling over the background; texts, untargeted,
                                  // inactive and disabled pictures let it through
        {{20, 20}, "Icon"},       // a child over its parent
        {{900, 200}, "Back"},
        {{650, 350}, "Popup"},    // a higher canvas over an earlier one
        {{750, 350}, "Popup2"},   // equal order: the later canvas
        {{600, 50}, "Item"},      // inside the scroll view
        {{600, 150}, "Back"},     // the item reaches here, but outside its scroll view
        {{900, 75}, "Clipped"},   // inside the clip window
        {{900, 25}, "Back"},      // inside the window, off its child: the window lets it through
        {{900, 150}, "Back"},     // the child reaches here, but outside its window
        {{500, 450}, "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(hitName(c.point), c.expected) << c.point.x << "," << c.point.y;

    main->get<Canvas>()->setEnabled(false);
    EXPECT_EQ(hitName({200, 200}), "(none)");
}

// ---- Clicks ----

class ClickTest : public UiTest {
protected:
    ClickTest() {
        SceneObject* root = canvas("Canvas");
        // "Ok": a button with a targeted text child.
        ok = widget<Button>(root, "Ok", {100, 100}, {200, 100});
        widget<TextLabel>(&ok->object(), "Text", {0, 0}, {200, 100})->raycastTarget = true;
        // "Covered": a button under a picture that covers its right half.
        covered = widget<Button>(root, "Covered", {400, 100}, {200, 100});
        widget<Picture>(root, "Cover", {500, 100}, {100, 100});
        // "Locked": a non-interactable button in a panel that would take clicks.
        panel = widget<PointerRecorder>(root, "Panel", {700, 100}, {300, 300});
        panel->takeClick = true;
        locked = widget<Button>(&panel->object(), "Locked", {0, 0}, {100, 100});
        locked->interactable = false;
        for (Button* b : {ok, covered, locked}) b->onClick.add([this, b] { clicks.push_back(b->object().name()); });
    }
    Button *ok, *covered, *locked;
    PointerRecorder* panel;
    std::vector<std::string> clicks;
};

TEST_F(ClickTest, ClicksGoToTheButtonThatTookThePress) {
    struct Case {
        const char* name;
        Vec2 press, release;
        std::vector<std::string> clicked;
    };
    const std::vector<Case> cases = {
        {"on the text of a button", {150, 150}, {150, 150}, {"Ok"}},
        {"moved a little on the button", {150, 150}, {155, 153}, {"Ok"}},
        {"on the uncovered half", {450, 150}, {450, 150}, {"Covered"}},
        {"on the covering picture", {550, 150}, {550, 150}, {}},
        {"pressed on one button, released on another", {150, 150}, {450, 150}, {}},
        {"pressed on a button, released outside", {150, 150}, {150, 400}, {}},
        {"on a non-interactable button", {750, 150}, {750, 150}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        mouse(true, c.press);
        if (c.release != c.press) mouseTo(c.release);
        mouse(false, c.release);
        EXPECT_EQ(clicks, c.clicked);
    }
    // The non-interactable button took the pointer: the panel behind saw nothing.
    EXPECT_TRUE(panel->events.empty());
}

TEST_F(ClickTest, TouchesAreRoutedPerFinger) {
    // Two fingers at once: each press is released and clicked on its own.
    engine.input().feedTouchDown(3, {150, 150});
    engine.input().feedTouchDown(7, {450, 150});
    frame();
    engine.input().feedTouchUp(7);
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Covered"});
    engine.input().feedTouchUp(3);
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Covered", "Ok"}));

    // Down and up within one frame is a tap; a cancelled touch clicks nothing.
    engine.input().feedTouchDown(1, {150, 150});
    engine.input().feedTouchUp(1);
    frame();
    engine.input().feedTouchDown(2, {150, 150});
    frame();
    engine.input().feedTouchUp(2, true);
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Covered", "Ok", "Ok"}));
}

TEST_F(ClickTest, PressAndClickGoUpToAnObjectThatHandlesThem) {
    // A picture with a component that takes clicks but not presses, under a plain child.
    panel->object().setActive(false);
    auto* rec = widget<PointerRecorder>(scene.root(0), "Trigger", {700, 300}, {200, 100});
    rec->takeClick = true;
    widget<Picture>(&rec->object(), "Inner", {0, 0}, {100, 100});
    clickAt({750, 350});     // on the inner picture: bubbles up
    clickAt({850, 350});     // released on the trigger itself
    mouse(true, {750, 350});
    mouse(false, {850, 350});  // pressed on the child, released on the parent: both hold it
    EXPECT_EQ(rec->events, (std::vector<std::string>{"click", "click", "click"}));

    rec->takeDown = true;  // now it takes the press: it gets the release too
    rec->events.clear();
    clickAt({750, 350});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up", "click"}));

    // Released on a button inside it: that button resolves the release, so neither clicks.
    Button* nested = widget<Button>(&rec->object(), "Nested", {150, 0}, {50, 100});
    nested->onClick.add([this] { clicks.push_back("Nested"); });
    rec->events.clear();
    mouse(true, {820, 350});
    mouse(false, {875, 350});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ClickTest, WouldClickTellsWhatAClickAtTheCentreMeets) {
    auto check = engine.pointers().wouldClick(ok->object());
    EXPECT_TRUE(check.reaches);
    EXPECT_FLOAT_EQ(check.point.x, 200);
    EXPECT_FLOAT_EQ(check.point.y, 150);
    EXPECT_EQ(check.hit->name(), "Text");

    // The centre of "Covered" lies on the edge of the cover, which is above it.
    check = engine.pointers().wouldClick(covered->object());
    EXPECT_FALSE(check.reaches);
    ASSERT_NE(check.hit, nullptr);
    EXPECT_EQ(check.hit->path(), "Canvas/Cover");

    ok->object().setActive(false);
    check = engine.pointers().wouldClick(ok->object());
    EXPECT_FALSE(check.reaches);
    EXPECT_EQ(check.hit, nullptr);
    EXPECT_TRUE(clicks.empty());  // asking clicks nothing
}

TEST_F(ClickTest, ButtonPressFromCodeActsAsAClick) {
    ok->press();
    locked->press();
    covered->setEnabled(false);
    covered->press();
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

// ---- Toggles ----

TEST_F(UiTest, TogglesInAGroupKeepOneOn) {
    SceneObject* root = canvas("Canvas");
    auto* group = root->add<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        Toggle* t = widget<Toggle>(root, "T" + std::to_string(i), {100.0f + 200 * i, 100}, {100, 100});
        t->group = group->handle<ToggleGroup>();
        t->onValueChanged.add([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Toggle* loose = widget<Toggle>(root, "Loose", {700, 100}, {100, 100});
    auto tap = [&](int i) { clickAt({150.0f + 200 * i, 150}); };
    auto states = [&] {
        std::string s;
        for (Toggle* t : toggles) s += t->isOn() ? '1' : '0';
        return s;
    };

    struct Step {
        const char* name;
        int tap;
        bool allowSwitchOff;
        const char* states;
        std::vector<std::string> events;
    };
    const std::vector<Step> steps = {
        {"first on", 0, false, "100", {"0+"}},
        {"another on turns the first off", 1, false, "010", {"0-", "1+"}},
        {"the one that is on stays on", 1, false, "010", {}},
        {"switching off allowed", 1, true, "000", {"1-"}},
        {"on again", 2, true, "001", {"2+"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        events.clear();
        group->allowSwitchOff = s.allowSwitchOff;
        tap(s.tap);
        EXPECT_EQ(states(), s.states);
        EXPECT_EQ(events, s.events);
    }

    // Without notifying: the group still switches, silently.
    events.clear();
    toggles[0]->setIsOnWithoutNotify(true);
    EXPECT_EQ(states(), "100");
    EXPECT_TRUE(events.empty());

    // Not interactable: a click changes nothing. A toggle outside the group is on its own.
    toggles[1]->interactable = false;
    tap(1);
    clickAt({750, 150});
    EXPECT_EQ(states(), "100");
    EXPECT_TRUE(loose->isOn());
    EXPECT_TRUE(events.empty());
}

// ---- Slider ----

TEST_F(UiTest, SliderClampsAndTellsOnlyChanges) {
    SceneObject* root = canvas("Canvas");
    Slider* s = widget<Slider>(root, "Slider", {100, 100}, {200, 20});
    s->minValue = 10;
    s->maxValue = 20;
    s->setValue(15);
    std::vector<float> seen;
    s->onValueChanged.add([&seen](float v) { seen.push_back(v); });

    struct Case {
        float set, value;
        bool fires;
    };
    const Case cases[] = {{12, 12, true}, {12, 12, false}, {25, 20, true}, {30, 20, false}, {-5, 10, true}};
    for (const Case& c : cases) {
        seen.clear();
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.set;
        EXPECT_EQ(seen.size(), c.fires ? 1u : 0u) << c.set;
    }
    s->setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_TRUE(engine.log().contains("Canvas/Slider: Slider value NaN ignored"));

    // The pointer sets the value from its x across the slider, also while dragging
    // past its ends.
    mouse(true, {150, 110});
    EXPECT_FLOAT_EQ(s->value(), 12.5f);
    mouseTo({250, 110});
    EXPECT_FLOAT_EQ(s->value(), 17.5f);
    mouseTo({400, 300});
    EXPECT_FLOAT_EQ(s->value(), 20);
    mouse(false, {400, 300});

    s->interactable = false;
    clickAt({150, 110});
    EXPECT_FLOAT_EQ(s->value(), 20);
}

// ---- Drags ----

TEST_F(UiTest, DragsBeginPastTheThresholdOnTheObjectThatHandlesThem) {
    SceneObject* root = canvas("Canvas");
    struct Case {
        const char* name;
        bool takesBeginDrag;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"with a begin handler", true, {"begin", "drag", "drag", "end"}},
        {"with only a drag handler", false, {"drag", "drag", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pad = widget<PointerRecorder>(root, "Pad", {0, 0}, {1000, 500});
        pad->takeBeginDrag = c.takesBeginDrag;
        pad->takeDrag = true;
        Button* b = widget<Button>(&pad->object(), "Button", {100, 100}, {200, 200});
        int clicked = 0;
        b->onClick.add([&clicked] { ++clicked; });

        mouse(true, {150, 150});
        mouseTo({154, 150});  // under the threshold: nothing yet
        EXPECT_TRUE(pad->events.empty());
        mouseTo({162, 150});  // past it: the movement since the press
        mouseTo({162, 150});  // no movement, no event
        mouseTo({167, 147});
        mouse(false, {167, 147});

        EXPECT_EQ(pad->events, c.events);
        EXPECT_EQ(pad->dragDeltas, (std::vector<Vec2>{{12, 0}, {5, -3}}));
        EXPECT_EQ(clicked, 0);  // the drag went to another object than the pressed button
        pad->object().setActive(false);
    }
}

TEST_F(UiTest, ScrollViewMovesItsContentOnTheEnabledAxes) {
    SceneObject* root = canvas("Canvas");
    auto* view = widget<engine::ScrollView>(root, "View", {100, 100}, {400, 300});
    SceneObject* content = scene.createObject("Content", &view->object());
    UiRect* cr = place(content, {0, 0}, {400, 1000});
    view->content = content->handle();
    auto drag = [&](Vec2 from, Vec2 to) {
        mouse(true, from);
        mouseTo(from + (to - from) * 0.5f);
        mouse(false, to);
    };

    view->horizontal = false;
    drag({200, 200}, {230, 160});
    EXPECT_FLOAT_EQ(cr->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, -40);
    view->horizontal = true;
    drag({200, 200}, {230, 260});
    EXPECT_FLOAT_EQ(cr->anchoredPosition.x, 30);
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, 20);

    // Without content the drag is taken and reported once.
    view->content.reset();
    drag({200, 200}, {260, 200});
    drag({200, 200}, {260, 200});
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(engine.log().contains("Canvas/View: ScrollView has no content object"));
}

// ---- Scene files ----

TEST_F(UiTest, WidgetsLoadFromSceneFilesAndBindEvents) {
    const std::string text = R"({"object": {"name": "Canvas", "components": [{"class": "Canvas", "sortOrder": 2}],
      "children": [
        {"name": "Slider", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                    "anchoredPosition": [0, 0], "sizeDelta": [100, 20]},
         "components": [{"class": "Slider", "value": 3, "minValue": 0, "maxValue": 1}]},
        {"name": "Tab", "components": [{"class": "Toggle", "isOn": true, "group": "Tab"}, {"class": "ToggleGroup"}]},
        {"name": "Label", "components": [{"class": "TextLabel", "text": "加载完成", "fontSize": 30}]},
        {"name": "Half", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
         "components": [{"class": "Picture", "raycastTarget": false},
                        {"class": "Button", "onClick": [
                          {"object": "Slider", "component": "Slider", "method": "setValue", "arg": 0.5}]}]}
      ]}})";
    std::string error;
    auto file = engine::ParseSceneText(text, "test", error);
    ASSERT_TRUE(file) << error;
    SceneObject* root = engine.instantiate(*file, nullptr);
    ASSERT_NE(root, nullptr) << engine.log().lines().back().text;

    Slider* slider = root->findPath("Slider")->get<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1);  // clamped where it is set
    EXPECT_TRUE(root->findPath("Tab")->get<Toggle>()->isOn());
    EXPECT_EQ(root->findPath("Label")->get<TextLabel>()->text, "加载完成");
    clickAt({500, 250});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

}  // namespace
