#pragma once
// How a field's value is read from scene data, written as text for the console,
// parsed from console text, and copied when a template is spawned. Each C++ field
// type has a FieldCodec; types the engine does not know specialise it next to
// their own declaration.
//
// Json is only forward-declared here, so that every header describing fields stays
// light: a codec's read() that looks into the JSON value is defined in a .cpp that
// includes <nlohmann/json.hpp>.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace ic {

using Json = nlohmann::json;

// A value that does not fit its field; the caller adds where it happened.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Binds a resolved object to a reference slot; false (with a reason) when the
// object lacks what the reference needs.
using RefBinder = bool (*)(void* slot, Object* target, std::string& why);

// Reading scene data: references are only recorded here and bound once the whole
// file has been read, so they may point forward.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual void requestRef(void* slot, std::string path, RefBinder bind) = 0;
};

// Parsing console text: references are looked up at once.
class TextContext {
public:
    virtual ~TextContext() = default;
    virtual Object* resolve(std::string_view path) = 0;
};

// Copying for a spawn: references into the copied subtree are moved to the copy.
class RemapContext {
public:
    virtual ~RemapContext() = default;
    virtual Object* mapObject(Object* source) const = 0;
    virtual Component* mapComponent(Component* source) const = 0;
};

// The type-erased operations of one field type.
struct FieldOps {
    std::string_view typeName;
    void (*read)(void* value, const Json& json, ReadContext& ctx);
    std::string (*format)(const void* value);
    void (*parse)(void* value, std::string_view text, TextContext& ctx);
    void (*copy)(void* dst, const void* src, const RemapContext& ctx);
    // For references: the referenced object (nullptr when empty); nullptr function otherwise.
    Object* (*target)(const void* value) = nullptr;
    // For lists: the element type, length and element address.
    const FieldOps* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;
};

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
const FieldOps& fieldOps();

// ---- text helpers shared by the codecs and the console ----

// Shortest text that reads back as the same 32-bit float ("1e-05", "0.001", "1450").
std::string formatFloat(float v);
// A finite number: "inf", "nan" and values too large for a float are refused.
bool parseFloat(std::string_view text, float& out);
bool parseInt(std::string_view text, std::int32_t& out);
// Numbers separated by spaces or commas.
std::vector<float> parseFloats(std::string_view text);
std::string describeJson(const Json& j);

// ---- scene data access for the templated codecs (they cannot see inside Json) ----

// False for null (a deliberate empty reference), true with the path for a text;
// anything else is a FieldError.
bool readRefPath(const Json& j, std::string& path);
// The length of a list; anything else is a FieldError.
std::size_t readListLength(const Json& j);
const Json& listElement(const Json& list, std::size_t index);

// ---- codecs for the built-in field types ----

template <>
struct FieldCodec<std::int32_t> {
    static constexpr std::string_view name = "integer";
    static void read(std::int32_t& v, const Json& j, ReadContext&);
    static std::string format(const std::int32_t& v) { return std::to_string(v); }
    static void parse(std::int32_t& v, std::string_view t, TextContext&) {
        if (!parseInt(t, v)) throw FieldError("expected an integer, got '" + std::string(t) + "'");
    }
    static void copy(std::int32_t& d, const std::int32_t& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<float> {
    static constexpr std::string_view name = "number";
    static void read(float& v, const Json& j, ReadContext&);
    static std::string format(const float& v) { return formatFloat(v); }
    static void parse(float& v, std::string_view t, TextContext&) {
        if (!parseFloat(t, v)) throw FieldError("expected a number, got '" + std::string(t) + "'");
    }
    static void copy(float& d, const float& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<bool> {
    static constexpr std::string_view name = "boolean";
    static void read(bool& v, const Json& j, ReadContext&);
    static std::string format(const bool& v) { return v ? "true" : "false"; }
    static void parse(bool& v, std::string_view t, TextContext&) {
        if (t == "true" || t == "1")
            v = true;
        else if (t == "false" || t == "0")
            v = false;
        else
            throw FieldError("expected true or false, got '" + std::string(t) + "'");
    }
    static void copy(bool& d, const bool& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr std::string_view name = "text";
    static void read(std::string& v, const Json& j, ReadContext&);
    static std::string format(const std::string& v) { return v; }
    static void parse(std::string& v, std::string_view t, TextContext&) { v = t; }
    static void copy(std::string& d, const std::string& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr std::string_view name = "vector";
    static void read(Vec3& v, const Json& j, ReadContext&);
    static std::string format(const Vec3& v);
    static void parse(Vec3& v, std::string_view t, TextContext&);
    static void copy(Vec3& d, const Vec3& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr std::string_view name = "vector2";
    static void read(Vec2& v, const Json& j, ReadContext&);
    static std::string format(const Vec2& v);
    static void parse(Vec2& v, std::string_view t, TextContext&);
    static void copy(Vec2& d, const Vec2& s, const RemapContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static constexpr std::string_view name = "colour";
    // [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
    static void read(Color& v, const Json& j, ReadContext&);
    static std::string format(const Color& v);
    static void parse(Color& v, std::string_view t, TextContext&);
    static void copy(Color& d, const Color& s, const RemapContext&) { d = s; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::string_view name = "integer";
    static void read(E& v, const Json& j, ReadContext& c) {
        std::int32_t i = 0;
        FieldCodec<std::int32_t>::read(i, j, c);
        v = static_cast<E>(i);
    }
    static std::string format(const E& v) { return std::to_string(static_cast<std::int32_t>(v)); }
    static void parse(E& v, std::string_view t, TextContext& c) {
        std::int32_t i = 0;
        FieldCodec<std::int32_t>::parse(i, t, c);
        v = static_cast<E>(i);
    }
    static void copy(E& d, const E& s, const RemapContext&) { d = s; }
};

// References: scene data writes a path ("Canvas/Pause"), "./Child" relative to the
// enclosing template's root, "template:Name" for a template, or null for a
// deliberate empty reference. A component reference takes the first component of
// its type on that object.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr std::string_view name =
        std::is_same_v<T, Object> ? "object reference" : "component reference";

    static bool bind(void* slot, Object* target, std::string& why) {
        auto& ref = *static_cast<Ref<T>*>(slot);
        if constexpr (std::is_same_v<T, Object>) {
            ref = Ref<Object>(target);
        } else {
            T* c = target->get<T>();
            if (!c) {
                why = "object '" + target->path() + "' has no such component";
                return false;
            }
            ref = Ref<T>(c);
        }
        return true;
    }
    static void read(Ref<T>& v, const Json& j, ReadContext& ctx) {
        std::string path;
        if (!readRefPath(j, path)) {
            v.reset();
            return;
        }
        ctx.requestRef(&v, std::move(path), &bind);
    }
    static Object* target(const void* value) {
        T* t = static_cast<const Ref<T>*>(value)->get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, Object>)
            return t;
        else
            return &t->object();
    }
    static std::string format(const Ref<T>& v) {
        Object* o = target(&v);
        return o ? o->path() : "none";
    }
    static void parse(Ref<T>& v, std::string_view t, TextContext& ctx) {
        if (t == "none" || t == "null") {
            v.reset();
            return;
        }
        Object* o = ctx.resolve(t);
        if (!o) throw FieldError("no object at '" + std::string(t) + "'");
        std::string why;
        if (!bind(&v, o, why)) throw FieldError(why);
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const RemapContext& ctx) {
        T* t = s.get();
        if (!t) {
            d.reset();
            return;
        }
        if constexpr (std::is_same_v<T, Object>)
            d = Ref<Object>(ctx.mapObject(t));
        else
            d = Ref<T>(static_cast<T*>(ctx.mapComponent(t)));
    }
};

template <class L>
struct ListCodec {
    using E = typename L::value_type;
    static constexpr std::string_view name = "list";
    static void read(L& v, const Json& j, ReadContext& ctx) {
        const std::size_t n = readListLength(j);
        v.clear();
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                FieldCodec<E>::read(static_cast<std::vector<E>&>(v)[i], listElement(j, i), ctx);
            } catch (const FieldError& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static std::string format(const L& v) {
        std::string out;
        for (const E& e : static_cast<const std::vector<E>&>(v)) {
            if (!out.empty()) out += ' ';
            out += FieldCodec<E>::format(e);
        }
        return out;
    }
    static void parse(L&, std::string_view, TextContext&) {
        throw FieldError("a whole list cannot be set; set an element");
    }
    static void copy(L& d, const L& s, const RemapContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            FieldCodec<E>::copy(static_cast<std::vector<E>&>(d)[i], static_cast<const std::vector<E>&>(s)[i],
                                ctx);
    }
};

template <class E>
struct FieldCodec<List<E>> : ListCodec<List<E>> {};
template <class E>
struct FieldCodec<std::vector<E>> : ListCodec<std::vector<E>> {};

namespace detail {
template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<List<E>> : std::true_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class E>
struct IsRef<Ref<E>> : std::true_type {};
}  // namespace detail

template <class T>
const FieldOps& fieldOps() {
    using C = FieldCodec<T>;
    static const FieldOps ops = [] {
        FieldOps o{};
        o.typeName = C::name;
        o.read = [](void* v, const Json& j, ReadContext& c) { C::read(*static_cast<T*>(v), j, c); };
        o.format = [](const void* v) { return C::format(*static_cast<const T*>(v)); };
        o.parse = [](void* v, std::string_view t, TextContext& c) { C::parse(*static_cast<T*>(v), t, c); };
        o.copy = [](void* d, const void* s, const RemapContext& c) {
            C::copy(*static_cast<T*>(d), *static_cast<const T*>(s), c);
        };
        if constexpr (detail::IsRef<T>::value) o.target = &C::target;
        if constexpr (detail::IsList<T>::value) {
            using E = typename T::value_type;
            o.element = &fieldOps<E>();
            o.size = [](const void* l) { return static_cast<const T*>(l)->size(); };
            o.at = [](void* l, std::size_t i) -> void* {
                return &static_cast<std::vector<E>&>(*static_cast<T*>(l))[i];
            };
        }
        return o;
    }();
    return ops;
}

}  // namespace ic
