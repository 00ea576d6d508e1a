#pragma once
// Every component type describes itself once, beside its class:
//
//   class GameUI : public Component {
//   public:
//       static void describe(Describe<GameUI>& d) {
//           d.field("LevelTime", &GameUI::LevelTime)
//            .op("PauseButton", &GameUI::PauseButton)
//            .op("Select_level", &GameUI::Select_level)     // one int argument
//            .staticField("instance", &GameUI::instance);
//       }
//       ...
//   };
//   IC_REGISTER_COMPONENT(GameUI);   // in the .cpp
//
// The scene loader, button wiring, delayed calls and the console all read this
// one description.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/field.hpp"

namespace ic {

enum HookBit : unsigned {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookFixedStep = 1u << 2,
    kHookStart = 1u << 3,
};

struct FieldInfo {
    std::string name;
    const FieldOps* ops;
    std::function<void*(Component&)> access;
};

struct OpInfo {
    std::string name;
    bool takesInt;
    std::function<void(Component&, std::int32_t)> call;
};

struct StaticInfo {
    std::string name;
    const FieldOps* ops;
    void* address;
};

// A value its field's type allows but the component cannot use ("mass": -1): the field
// and why. The scene reader refuses the file with it.
struct FieldProblem {
    std::string field;
    std::string message;
};

struct TypeInfo {
    std::string name;
    std::type_index id = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    unsigned hooks = ~0u;
    // Checks the whole component once a scene file has set its fields.
    std::function<std::optional<FieldProblem>(const Component&)> check;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    const StaticInfo* staticField(std::string_view name) const;
};

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    Describe& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({std::move(name), &fieldOps<M>(),
                                [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
        return *this;
    }
    template <class C>
    Describe& op(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back(
            {std::move(name), false, [fn](Component& c, std::int32_t) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C>
    Describe& op(std::string name, void (C::*fn)(std::int32_t)) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back(
            {std::move(name), true, [fn](Component& c, std::int32_t a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }
    template <class M>
    Describe& staticField(std::string name, M* address) {
        info_.statics.push_back({std::move(name), &fieldOps<M>(), address});
        return *this;
    }
    // The component's own check of its read values (see FieldProblem).
    template <class C>
    Describe& check(std::optional<FieldProblem> (C::*fn)() const) {
        static_assert(std::is_base_of_v<C, T>);
        info_.check = [fn](const Component& c) { return (static_cast<const T&>(c).*fn)(); };
        return *this;
    }
    // Takes over the fields and operations of a described base class.
    template <class B>
    Describe& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo base;
        Describe<B> d(base);
        B::describe(d);
        for (auto& f : base.fields)
            info_.fields.push_back({f.name, f.ops, [acc = f.access](Component& c) { return acc(c); }});
        for (auto& o : base.ops) info_.ops.push_back(o);
        if (base.check && !info_.check) info_.check = base.check;
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    static bool add(std::string name) {
        instance().pending_.push_back([name = std::move(name)](TypeRegistry& r) {
            auto info = std::make_unique<TypeInfo>();
            info->name = name;
            info->id = typeid(T);
            info->create = [] { return std::make_shared<T>(); };
            info->hooks = hookMask<T>();
            Describe<T> d(*info);
            T::describe(d);
            r.insert(std::move(info));
        });
        return true;
    }

    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(std::type_index id);
    // Every registered type, by name.
    const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types();

private:
    template <class T>
    static unsigned hookMask() {
        // A hook that T (or a base between it and Component) overrides has a
        // member-pointer type of that class rather than of Component.
        unsigned m = 0;
        if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= kHookFrame;
        if (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) m |= kHookLateFrame;
        if (!std::is_same_v<decltype(&T::onFixedStep), void (Component::*)()>) m |= kHookFixedStep;
        if (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>) m |= kHookStart;
        return m;
    }
    void insert(std::unique_ptr<TypeInfo> info);
    void build();

    std::vector<std::function<void(TypeRegistry&)>> pending_;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byId_;
};

}  // namespace ic

#define IC_REGISTER_COMPONENT(Type) \
    [[maybe_unused]] static const bool ic_registered_##Type = ::ic::TypeRegistry::add<Type>(#Type)
