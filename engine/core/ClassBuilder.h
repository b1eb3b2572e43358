#pragma once
// Describes a component class to the registry: its settable fields (members, or a
// getter and setter pair) and the methods that calls by name may name. A class's
// `static void Describe(engine::ClassBuilder<T>& c)` in its own .cpp uses it.
#include "engine/core/Arg.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/FieldReaders.h"
#include "engine/core/Routine.h"

#include <string>
#include <type_traits>

namespace engine {

class Component;

// Starts a routine on `c` (see Component::startRoutine).
void StartNamedRoutine(Component& c, Routine routine);

// Calls `f`; a method that returns a routine ("GetRequest") is started on the
// component when called by name, as a delayed call or from a scene-bound event, so
// that it runs instead of being dropped. Other results are dropped.
template <class R, class F>
void CallByName(Component& c, F&& f) {
    if constexpr (std::is_same_v<R, Routine>)
        StartNamedRoutine(c, f());
    else
        f();
}

template <class T>
class ClassBuilder {
public:
    ClassBuilder(ClassInfo& info) : info_(info) {}

    // A settable field. The member may belong to a base class of T.
    template <class C, class M>
    ClassBuilder& field(std::string name, M C::*member) {
        info_.fields.push_back({std::move(name), [member](Component& c, const Json& j, LoadContext& ctx) {
                                    return ReadValue(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
                                }});
        return *this;
    }

    // A settable field behind a getter and a setter, so that the value stays private
    // and is checked where it is set: the value read starts as the getter's and goes
    // to the setter only when it reads. Only for values read at once; a reference to
    // an object or an event is resolved after the whole file is read, so it needs a
    // member.
    template <class C, class G, class S>
    ClassBuilder& field(std::string name, G (C::*get)() const, void (C::*set)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>, "getter and setter of one type");
        static_assert(!ResolvedLater<V>::value, "a reference resolved later needs a member field");
        info_.fields.push_back({std::move(name), [get, set](Component& c, const Json& j, LoadContext& ctx) {
                                    C& target = self<C>(c);
                                    V value = (target.*get)();
                                    std::string error = ReadValue(j, value, ctx);
                                    if (error.empty()) (target.*set)(std::move(value));
                                    return error;
                                }});
        return *this;
    }

    // A method that scene-bound events and calls by name may name. It takes no
    // argument or one of a kind listed in ArgTypes (Arg.h), and may return anything.
    template <class C, class R, class... P>
        requires(sizeof...(P) <= 1)
    ClassBuilder& method(std::string name, R (C::*fn)(P...)) {
        return add(std::move(name), ParamKind<P...>::value, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(Pass<P>(a)...); });
        });
    }

private:
    template <class... P>
    struct ParamKind {
        static constexpr ArgKind value = ArgKindOf<void>;
    };
    template <class P>
    struct ParamKind<P> {
        static constexpr ArgKind value = ArgKindOf<std::remove_cvref_t<P>>;
    };
    template <class P>
    static decltype(auto) Pass(const Arg& a) {
        using Type = ArgType<std::remove_cvref_t<P>>;
        return Type::pass(std::get<typename Type::Held>(a));
    }
    template <class C>
    static C& self(Component& c) {
        return static_cast<C&>(static_cast<T&>(c));
    }
    ClassBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
        info_.methods.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    ClassInfo& info_;
};

}  // namespace engine
