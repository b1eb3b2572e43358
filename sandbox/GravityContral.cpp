#include "sandbox/GravityContral.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

#include <cmath>

void GravityContral::Describe(engine::ClassBuilder<GravityContral>& c) {
    c.field("global", &GravityContral::global)
        .field("tex", &GravityContral::tex)
        .field("isleftright", &GravityContral::isleftright)
        .method("OnTest", &GravityContral::OnTest)
        .method("OnClear", &GravityContral::OnClear)
        .method("DebugText", &GravityContral::DebugText);
}

void GravityContral::onFirstFrame() {
    q = object().rotation();
    // Without them the test still reads and logs; it only has nothing to turn or show.
    if (!global) reportError(".global is not set; nothing turns");
    if (!tex) reportError(".tex is not set; no label for the log");
}

void GravityContral::OnTest() { isleftright = isleftright == 1 ? 2 : 1; }

void GravityContral::OnClear() {
    str.clear();
    showLog();
    isleftright = 0;
}

void GravityContral::DebugText(std::string strr) {
    str += strr;
    str += "\n";
    showLog();
}

void GravityContral::showLog() {
    engine::TextLabel* label = tex.get();
    if (!label) return;
    // Each line ends in a line break: the text shown starts after the break that ends
    // the line before the last kShownLines. Only the log's tail is looked at, as it
    // gains a line every frame the device is tilted.
    size_t start = 0, end = str.size();
    for (int breaks = 0; breaks <= kShownLines && end > 0; ++breaks) {
        const size_t at = str.rfind('\n', end - 1);
        if (at == std::string::npos) break;
        if (breaks == kShownLines) start = at + 1;
        end = at;
    }
    label->text = str.substr(start);
}

void GravityContral::onFrame() {
    const engine::Vec3 accel = engine().input().acceleration();
    if (isleftright == 1) {
        a = accel.x;
        // An x of 0.5 gives trunc(0.5 * -60) = -30 degrees about z.
        apply(a, 2, -kDegreesPerUnit, ":左右: ");
    } else if (isleftright == 2) {
        b = accel.y;
        apply(b, 0, kDegreesPerUnit, ":前后: ");
    }
}

void GravityContral::apply(float reading, int axis, float factor, const char* label) {
    engine::SceneObject* target = global.get();
    if (std::abs(reading) <= kDeadZone) {
        if (target) target->setRotation(engine::Quat(1, 0, 0, 0));
        return;
    }
    q = object().rotation();
    // The angle logged is this object's own, not the target's. Logging comes before the target
    // check, so readings are recorded even with nothing to turn.
    DebugText(engine::FormatDefault(object().euler()[axis]) + label + engine::FormatDefault(reading));
    if (!target) return;
    engine::Vec3 angles(0);
    // The angles start from zero each time, so the turn is absolute and does not build up over
    // frames; 0.33 * 60 = 19.8 becomes 19.
    angles[axis] = std::trunc(reading * factor);
    target->setEuler(angles);
}
