#pragma once
// Registration of a screen class: the operations every screen offers to calls by name.
#include "app/UIBase.h"
#include "engine/core/ClassRegistry.h"

#include <string>

template <class T>
engine::ClassBuilder<T> AddScreen(engine::ClassRegistry& classes, std::string name) {
    auto screen = classes.add<T>(std::move(name));
    screen.method("Show", &UIBase::Show).method("Hide", &UIBase::Hide).method("Close", &UIBase::Close);
    return screen;
}
