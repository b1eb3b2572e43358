#pragma once
// The registry of component classes: for each class its name, how to make one, the
// fields a scene file may set and the methods that scene-bound events and delayed
// calls may name. A name that is not registered is an error, never a call. This is
// the header a folder's list of classes includes to register them.
#include "engine/core/ClassBuilder.h"
#include "engine/core/ClassInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class ClassRegistry {
public:
    // Registers T under `name`. A class that describes itself, with
    //     static void Describe(engine::ClassBuilder<T>& c);
    // written in its own .cpp beside its methods, has its fields and methods added
    // here, so a folder's list of classes is one line per class.
    template <class T>
    ClassBuilder<T> add(std::string name) {
        ClassInfo& info = insert(std::move(name), typeid(T));
        info.make = [] { return std::unique_ptr<Component>(new T()); };
        ClassBuilder<T> builder(info);
        if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
        return builder;
    }
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;

private:
    ClassInfo& insert(std::string name, std::type_index type);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace engine
