#pragma once
// Failed checks in a component: one line that reports and leaves. Bad data or a
// missing object at run time is an error in the log naming the object's path and the
// component's class (Component::reportError), and the feature stays inactive;
// never an exception or a crash.
//
//     CHECK_OR_RETURN(btn_start, ".btn_start is not set; the test page cannot be opened");
//     CHECK_OR_RETURN_VALUE(count >= 5, false, ".btns holds {} buttons; at least 5 are needed", count);
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <string_view>
#include <typeinfo>

// In a member function of a component returning void: when `cond` does not hold,
// reports the formatted message and returns.
#define CHECK_OR_RETURN(cond, ...)          \
    do {                                    \
        if (!(cond)) {                      \
            this->reportErrorf(__VA_ARGS__); \
            return;                         \
        }                                   \
    } while (false)

// The same in a member function that returns `value` on failure.
#define CHECK_OR_RETURN_VALUE(cond, value, ...) \
    do {                                        \
        if (!(cond)) {                          \
            this->reportErrorf(__VA_ARGS__);     \
            return value;                       \
        }                                       \
    } while (false)

namespace engine {

// Reports that `path` found no active object, or an object without the class `wanted`.
void ReportMissing(const Component& self, std::string_view path, const SceneObject* found,
                   const std::type_info& wanted);

// The find-and-report look-up of any component: the component of class T on the
// active object whose path ends in `path`, across every loaded scene; nullptr, with
// an error of `self` naming the path and what was wanted, when there is none.
template <class T>
T* FindOrReport(const Component& self, std::string_view path) {
    SceneObject* o = self.engine().findActive(path);
    T* found = o ? o->get<T>() : nullptr;
    if (!found) ReportMissing(self, path, o, typeid(T));
    return found;
}

}  // namespace engine
