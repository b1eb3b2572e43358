#pragma once
// What the registry knows of one component class: its name, how to make one, the
// fields a scene file may set and the methods that calls by name may name.
#include "engine/core/Arg.h"
#include "engine/json/JsonFwd.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class LoadContext;

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKindOf<void>;
    std::function<void(Component&, const Arg&)> call;
};

struct FieldInfo {
    std::string name;
    // Reads the field from JSON; returns an error text (what was expected) or empty.
    std::function<std::string(Component&, const Json&, LoadContext&)> read;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const MethodInfo* method(std::string_view n) const;
    const FieldInfo* field(std::string_view n) const;
};

}  // namespace engine
