/*
 * Reads an input binding from JSON and tells whether one of its three inputs is pressed or held.
 * An empty text means that input is not bound and is not asked for, so a binding of three empty
 * texts is never active.
 */
#include "framework/InputBinding.h"

#include "engine/json/Json.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

bool InputBinding::GetButtonDown(engine::Engine& engine) const {
    engine::Input& in = engine.input();
    return (!key.empty() && in.keyPressed(key)) || (!joystick.empty() && in.buttonDown(joystick)) ||
           (!mobile.empty() && in.buttonDown(mobile));
}

bool InputBinding::GetButton(engine::Engine& engine) const {
    engine::Input& in = engine.input();
    return (!key.empty() && in.keyHeld(key)) || (!joystick.empty() && in.buttonHeld(joystick)) ||
           (!mobile.empty() && in.buttonHeld(mobile));
}

std::string ReadValue(const engine::Json& j, InputBinding& out, engine::LoadContext& ctx) {
    const char* expected = "an object with the texts \"key\", \"joystick\" and \"mobile\"";
    if (!j.is_object()) return expected;
    // Filled aside and moved out at the end: a failed read leaves `out` as it was, and a member
    // absent from the JSON ends up empty.
    InputBinding read;
    std::string* slots[] = {&read.key, &read.joystick, &read.mobile};
    const char* names[] = {"key", "joystick", "mobile"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        // "mobile" gives slot 2; an unknown name stays at -1 and fails the whole read.
        int slot = -1;
        for (int i = 0; i < 3; ++i)
            if (it.key() == names[i]) slot = i;
        if (slot < 0) return engine::MemberError(it.key(), expected);
        if (std::string err = engine::ReadValue(*it, *slots[slot], ctx); !err.empty())
            return engine::MemberError(it.key(), err);
    }
    out = std::move(read);
    return {};
}
