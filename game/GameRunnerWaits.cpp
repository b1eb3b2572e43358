// The scenario's waits: a condition checked before its first frame and after each.
#include "game/GameRunner.h"

#include "app/UIBase.h"
#include "app/UIManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/json/JsonValue.h"
#include "engine/ui/TextLabel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Drops everything up to and including the first `value` of `seen`; false if none.
template <class T>
bool TakeUpTo(std::deque<T>& seen, const T& value) {
    // From a, b, a, c, taking b leaves a, c, so the next wait for b needs a new one. When the
    // value is absent the queue stays whole, and a later wait can still take what is in it.
    auto it = std::find(seen.begin(), seen.end(), value);
    if (it == seen.end()) return false;
    seen.erase(seen.begin(), it + 1);
    return true;
}

// True if the object path `path` ends with the names of `ending` ("Bike",
// "Road/Segment"; "/Road" only a root), as object look-ups by path do.
bool PathTextEndsWith(const std::string& path, const std::string& ending) {
    // Paths carry no leading slash, so "/Road" is compared as "Road" with the whole path.
    if (!ending.empty() && ending[0] == '/') return path == ending.substr(1);
    // The slash before the ending keeps names whole: "Track/Bike" ends with "Bike", but
    // "Track/MiniBike" does not. The size is compared first so that the index cannot go below
    // zero.
    return path == ending || (path.size() > ending.size() && path.ends_with(ending) &&
                              path[path.size() - ending.size() - 1] == '/');
}

// Takes the first begun contact between objects at `a` and `b` (any when empty).
bool TakeContact(std::deque<std::pair<std::string, std::string>>& seen, const std::string& a, const std::string& b) {
    // Only `b` may be left open; `a` must match one of the two objects.
    auto match = [&](const std::string& x, const std::string& y) {
        return PathTextEndsWith(x, a) && (b.empty() || PathTextEndsWith(y, b));
    };
    // Tried both ways round, so it does not matter which object the event names first.
    auto it = std::find_if(seen.begin(), seen.end(), [&](auto& p) { return match(p.first, p.second) || match(p.second, p.first); });
    if (it == seen.end()) return false;
    // Contacts before the match go too, so a later wait sees only what began after this one.
    seen.erase(seen.begin(), it + 1);
    return true;
}

}  // namespace

// Runs frames until the condition holds, the run stops or the time is up. Only the last of these
// is reported here as a failed step.
bool GameRunner::waitFor(const Step& s) {
    // A condition that already holds costs no frame. This also lets a wait take a log line or
    // sound that came during an earlier step.
    if (check(s.condition)) return true;
    // The time is counted in frames, not by a clock: 0.5 s at 60 frames per second is 30 frames.
    // At least one frame runs, even for 0 s.
    const int64_t limit = std::max<int64_t>(1, std::llround(s.seconds * fps_));
    for (int64_t i = 0; i < limit; ++i) {
        if (stopped()) return false;
        frame();
        // If the frame that met the condition also stopped the run, the stop wins.
        if (check(s.condition)) return !stopped();
    }
    // A stop in the last frame must not be reported as a timeout.
    if (stopped()) return false;
    return stepFailed(s, fmt::format("timed out after {} s waiting for {}", engine::FormatDefault(s.seconds),
                                     describe(s.condition)));
}

// Not a pure query: Log, Sound, NativeOut and Contact take the match and everything before it from
// their queues, so asking twice can give true and then false. The other kinds look at the game as
// it is now and change nothing.
bool GameRunner::check(const WaitCondition& c) {
    using K = WaitCondition::Kind;
    switch (c.kind) {
        case K::Screen: {
            // The manager or the screen may not exist yet; that means keep waiting, not an error.
            UIManager* manager = UIManager::Instance.get();
            UIBase* screen = manager ? manager->Find(c.subject) : nullptr;
            return screen && screen->object().activeSelf();
        }
        case K::Scene: {
            engine::Scene* s = engine_->activeScene();
            // A number of 0 or more selects by build index, so index 0 counts; a negative one
            // means the wait goes by name.
            return s && (c.number >= 0 ? s->buildIndex() == c.number : s->name() == c.subject);
        }
        case K::Log: return TakeUpTo(logLines_, c.subject);
        case K::Sound: return TakeUpTo(soundStarts_, c.subject);
        case K::NativeOut: return TakeUpTo(nativeOut_, c.number);
        case K::Text: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::TextLabel* label = o ? o->get<engine::TextLabel>() : nullptr;
            // The whole text must be equal; a label that merely contains it does not count.
            return label && label->text == c.expected;
        }
        case K::Active: return engine_->findActive(c.subject) != nullptr;
        case K::Animator: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::Animator* a = o ? o->get<engine::Animator>() : nullptr;
            return a && a->currentStateName() == c.expected;
        }
        case K::Contact: return TakeContact(contacts_, c.subject, c.expected);
    }
    return false;
}

// Builds the timeout message of waitFor. For scenes, labels and animators it looks the object up
// again and adds what is there now, to show how far the wait got. It takes nothing from the
// queues.
std::string GameRunner::describe(const WaitCondition& c) const {
    using K = WaitCondition::Kind;
    switch (c.kind) {
        case K::Screen: return fmt::format("screen \"{}\" to be registered and active", c.subject);
        case K::Scene: {
            engine::Scene* s = engine_->activeScene();
            return fmt::format("{} to be the active scene (it is {})",
                               c.number >= 0 ? fmt::format("build index {}", c.number)
                                             : fmt::format("the scene \"{}\"", c.subject),
                               s ? fmt::format("\"{}\", index {}", s->name(), s->buildIndex()) : "none");
        }
        case K::Log: return fmt::format("the log line \"{}\"", c.subject);
        case K::Sound: return fmt::format("the sound \"{}\" to start", c.subject);
        case K::NativeOut: return fmt::format("a request {} to the native side", c.number);
        case K::Text: {
            // The look-up can fail at the object or at its label, and the message tells these two
            // cases from a label with another text.
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::TextLabel* label = o ? o->get<engine::TextLabel>() : nullptr;
            return fmt::format("the text label \"{}\" to show \"{}\" ({})", c.subject, c.expected,
                               label ? "it shows \"" + label->text + "\""
                               : o   ? "the object has no text label"
                                     : "no active object there");
        }
        case K::Active: return fmt::format("the object \"{}\" to be active", c.subject);
        case K::Animator: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::Animator* a = o ? o->get<engine::Animator>() : nullptr;
            return fmt::format("the animator of \"{}\" to be in the state \"{}\" ({})", c.subject, c.expected,
                               a   ? "it is in \"" + a->currentStateName() + "\""
                               : o ? "the object has no animator"
                                   : "no active object there");
        }
        case K::Contact:
            return c.expected.empty() ? fmt::format("a contact of \"{}\"", c.subject)
                                      : fmt::format("a contact of \"{}\" with \"{}\"", c.subject, c.expected);
    }
    return "?";
}
