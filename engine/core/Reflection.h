#pragma once
// The one registry of component types: their fields (read from scene files, copied by Instantiate)
// and their methods and routines callable by name (configurable events, animation events,
// SendMessage, StartRoutine by name). Each component type fills it in a static function:
//
//   static void Reflect(engine::Reflector<SettingWind>& r) {
//       r.Field("ForceValue", &SettingWind::ForceValue).Method("OnStartDrag", &SettingWind::OnStartDrag);
//   }
//
// Declaring fields needs no JSON library: the readers of data files include engine/core/JsonRead.h,
// where JSON values are, and the codecs below reach them through JsonValue.
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"

namespace engine {

class Collider2D;
class Collision2D;
class Component;
class Object;
/// One value of a data file being read (defined in engine/core/JsonRead.h, for the readers).
class JsonValue;

/// A scene, prefab or data file that cannot be loaded; the message names the file and the JSON path.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The largest magnitude of a number read into a float or double field, or into each part of a
/// vector or colour: positions, rotations, scales, sizes, speeds and durations stay far inside it,
/// and so inside what float arithmetic and Box2D handle. Larger numbers do not load.
inline constexpr double kLargestFieldNumber = 1e6;

/// The argument of a method called by name.
using Arg = std::variant<std::monostate, bool, int, float, std::string, Handle<Object>>;
enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* ArgKindName(ArgKind kind);
/// The kind of argument a value carries; ints and floats convert into each other when called.
ArgKind KindOf(const Arg& arg);
bool ArgFits(ArgKind wanted, const Arg& arg);

/// A value a clip can animate a property with; the alternative's index matches AnimValueKind.
enum class AnimValueKind { Float, Color, String, Bool };
using AnimValue = std::variant<float, Color, std::string, bool>;
/// "a number", "a colour", "a string", "true or false": for messages.
const char* AnimValueKindName(AnimValueKind kind);

/// Where a value being read sits: the file, the JSON path and the object that holds the field.
/// References to other objects are queued and resolved once the whole file is built.
class ReadScope {
public:
    using Assign = std::function<std::string(Object& target)>;  ///< returns an error, or ""
    struct Resolver {
        virtual ~Resolver() = default;
        virtual void Queue(std::string path, Object* self, std::string pointer, Assign assign) = 0;
    };

    ReadScope(std::string file, std::string pointer, Object* self, Resolver* resolver,
              const ServiceSet* services = nullptr)
        : file_(std::move(file)),
          pointer_(std::move(pointer)),
          self_(self),
          resolver_(resolver),
          services_(services) {}

    ReadScope At(std::string_view key) const;
    ReadScope At(std::size_t index) const;
    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    Object* Self() const { return self_; }
    /// A service of the reader (the sprite, material or animator library names are read
    /// through), or nullptr when the reader has none.
    template <class T>
    T* Service() const {
        return services_ ? services_->Get<T>() : nullptr;
    }
    const ServiceSet* Services() const { return services_; }
    [[noreturn]] void Fail(std::string_view message) const;
    /// Queues the object path `path` ("." = the object holding the field) to be resolved later.
    void Reference(const std::string& path, Assign assign) const;

private:
    std::string file_;
    std::string pointer_;
    Object* self_;
    Resolver* resolver_;
    const ServiceSet* services_;
};

/// Maps the objects of an original tree to their copies, so copied references point into the copy.
struct CloneMap {
    std::unordered_map<const Object*, Object*> objects;
    Object* Map(Object* original) const {
        auto it = objects.find(original);
        return it == objects.end() ? original : it->second;
    }
};

/// Names of an enum's values, for scene files: specialise with a `values` array of {value, name}.
template <class E>
struct EnumNames;

/// How a field type is read from JSON and remapped on copy. Specialised per type.
template <class T, class Enable = void>
struct FieldCodec;

// What the codecs' templates need of a JSON value, without the JSON library (in JsonRead.cpp).
namespace detail {
/// A number within ±kLargestFieldNumber, or one without a fraction that fits a long long; fails
/// otherwise.
double ReadNumber(const JsonValue& j, const ReadScope& s);
long long ReadWholeNumber(const JsonValue& j, const ReadScope& s);
[[noreturn]] void FailWholeNumberRange(const ReadScope& s, long long value, long long low,
                                       unsigned long long high);
/// A string naming an enum value; fails with the `choices` otherwise.
std::string ReadEnumName(const JsonValue& j, const ReadScope& s, const std::string& choices);
/// An array (of exactly `size` entries unless `size` is kAnySize): `resize` is told the count, then
/// `item` is called with each entry.
inline constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);
void ReadList(const JsonValue& j, const ReadScope& s, std::size_t size,
              const std::function<void(std::size_t)>& resize,
              const std::function<void(std::size_t, const JsonValue&)>& item);
/// The path of an object reference, or nothing for null; fails for any other value.
std::optional<std::string> ReadObjectPath(const JsonValue& j, const ReadScope& s);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void Read(const JsonValue& j, bool& v, const ReadScope& s);
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const JsonValue& j, T& v, const ReadScope& s) {
        if constexpr (std::is_integral_v<T>) {
            const long long n = detail::ReadWholeNumber(j, s);
            if (!std::in_range<T>(n)) {
                detail::FailWholeNumberRange(s, n, static_cast<long long>(std::numeric_limits<T>::min()),
                                             static_cast<unsigned long long>(std::numeric_limits<T>::max()));
            }
            v = static_cast<T>(n);
        } else {
            v = static_cast<T>(detail::ReadNumber(j, s));
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const JsonValue& j, std::string& v, const ReadScope& s);
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const JsonValue& j, Vec2& v, const ReadScope& s);
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const JsonValue& j, Vec3& v, const ReadScope& s);
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(const JsonValue& j, Color& v, const ReadScope& s);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const JsonValue& j, E& v, const ReadScope& s) {
        const std::string name = detail::ReadEnumName(j, s, Choices());
        for (const auto& [value, text] : EnumNames<E>::values) {
            if (name == text) {
                v = value;
                return;
            }
        }
        s.Fail("unknown value \"" + name + "\", expected one of " + Choices());
    }
    static std::string Choices() {
        std::string out;
        for (const auto& entry : EnumNames<E>::values)
            out += (out.empty() ? "" : ", ") + std::string(entry.second);
        return out;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const JsonValue& j, std::vector<T>& v, const ReadScope& s) {
        detail::ReadList(
            j, s, detail::kAnySize, [&v](std::size_t n) { v.assign(n, T{}); },
            [&v, &s](std::size_t i, const JsonValue& item) { FieldCodec<T>::Read(item, v[i], s.At(i)); });
    }
    static void Remap(std::vector<T>& v, const CloneMap& map) {
        if constexpr (requires(T & t) { FieldCodec<T>::Remap(t, map); }) {
            for (auto& item : v) FieldCodec<T>::Remap(item, map);
        }
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const JsonValue& j, std::array<T, N>& v, const ReadScope& s) {
        detail::ReadList(
            j, s, N, [](std::size_t) {},
            [&v, &s](std::size_t i, const JsonValue& item) { FieldCodec<T>::Read(item, v[i], s.At(i)); });
    }
};

/// Object references are paths: from the scene root in a scene, from the prefab root in a prefab,
/// "." for the object holding the field. null leaves the reference empty.
template <>
struct FieldCodec<Handle<Object>> {
    static void Read(const JsonValue& j, Handle<Object>& v, const ReadScope& s);
    static void Remap(Handle<Object>& v, const CloneMap& map);
};

/// Component references: the path of the object that carries the component.
template <class C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(const JsonValue& j, Handle<C>& v, const ReadScope& s);
    static void Remap(Handle<C>& v, const CloneMap& map);
};

/// Whether a field that Reflector marks Required() holds something: a reference names a live
/// object or component, a list has entries and every entry is set. Specialised for more types.
template <class T, class Enable = void>
struct FieldPresence;

template <class T>
struct FieldPresence<Handle<T>> {
    static bool IsSet(const Handle<T>& v) { return static_cast<bool>(v); }
};

template <class T>
struct FieldPresence<std::vector<T>> {
    static bool IsSet(const std::vector<T>& v) {
        if (v.empty()) return false;
        if constexpr (requires(const T& t) { FieldPresence<T>::IsSet(t); }) {
            for (const auto& item : v) {
                if (!FieldPresence<T>::IsSet(item)) return false;
            }
        }
        return true;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const JsonValue&, const ReadScope&)> read;
    std::function<void(Component&, const Component&)> copy;
    std::function<void(Component&, const CloneMap&)> remap;  ///< empty for fields without references
    /// Set by Reflector's Required(): whether the field holds something (see FieldPresence).
    /// A file that leaves it empty does not load.
    std::function<bool(const Component&)> isSet;
    /// Set by Reflector's Range(): a number outside [low, high] does not load.
    struct Bounds {
        double low;
        double high;
    };
    std::optional<Bounds> range;
    std::function<double(const Component&)> number;  ///< the value of a numeric field

    bool Required() const { return static_cast<bool>(isSet); }
    /// Reads the field from a scene file's value and checks its range; errors name the scope's path.
    void Read(Component& c, const JsonValue& j, const ReadScope& s) const;
};

/// A property that animation clips address as "Type.name", with its setter.
struct AnimatableInfo {
    std::string name;  ///< "color", "color.a", "sprite"...
    AnimValueKind kind = AnimValueKind::Float;
    std::function<void(Component&, const AnimValue&)> set;  ///< given a component of the type
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct RoutineInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<Routine(Component&, const Arg&)> make;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;  ///< true for this type and types derived from it
    /// Which per-frame hooks the type declares (FixedUpdate, Update, LateUpdate bits); the world
    /// calls only those.
    unsigned frameHooks = 7;
    /// Which contact hooks it declares: OnTriggerEnter2D / Stay2D / Exit2D (bits 0-2), then
    /// OnCollisionEnter2D / Stay2D / Exit2D (bits 3-5); physics calls only those.
    unsigned contactHooks = 63;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;
    std::vector<AnimatableInfo> animatables;

    const FieldInfo* FindField(std::string_view n) const;
    const AnimatableInfo* FindAnimatable(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    const RoutineInfo* FindRoutine(std::string_view n) const;
};

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const Arg& a) { return std::get<bool>(a); }
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int From(const Arg& a) {
        if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
        return std::get<int>(a);
    }
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float From(const Arg& a) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        return std::get<float>(a);
    }
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string From(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgOf<Object*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Object* From(const Arg& a) { return std::get<Handle<Object>>(a).Get(); }
};
template <class... A>
struct First {
    using type = void;
};
template <class A>
struct First<A> {
    using type = A;
};
template <class A>
using Plain = std::remove_cvref_t<A>;
template <class A>
using ArgFor = ArgOf<std::conditional_t<std::is_same_v<Plain<A>, std::string_view>, std::string, Plain<A>>>;

/// The target and value types of a setter `(Target& t, Value v)`: a lambda or a function.
template <class F>
struct SetterOf : SetterOf<decltype(&F::operator())> {};
template <class L, class R, class A, class V>
struct SetterOf<R (L::*)(A, V) const> {
    using Target = std::remove_cvref_t<A>;
    using Value = std::remove_cvref_t<V>;
};
template <class R, class A, class V>
struct SetterOf<R (*)(A, V)> {
    using Target = std::remove_cvref_t<A>;
    using Value = std::remove_cvref_t<V>;
};

template <class V>
constexpr AnimValueKind AnimKindOf() {
    if constexpr (std::is_same_v<V, float>)
        return AnimValueKind::Float;
    else if constexpr (std::is_same_v<V, Color>)
        return AnimValueKind::Color;
    else if constexpr (std::is_same_v<V, std::string>)
        return AnimValueKind::String;
    else {
        static_assert(std::is_same_v<V, bool>, "animated values are float, Color, std::string or bool");
        return AnimValueKind::Bool;
    }
}
}  // namespace detail

template <class T>
class Reflector;

/// What Reflector::Field returns: checks on the field just declared, then declaring goes on:
///   r.Field("ball", &T::ball).Required().Field("speed", &T::speed).Range(0, 10).Method(...)
template <class T, class F>
class FieldDecl {
public:
    FieldDecl(Reflector<T>& r, std::size_t index, F T::*member) : r_(r), index_(index), member_(member) {}

    /// A file whose component leaves the field empty (absent, null) does not load; a path that
    /// names no object, or an object without the component, never loads anyway.
    FieldDecl& Required() requires requires(const F& v) { FieldPresence<F>::IsSet(v); }
    {
        const F T::*member = member_;
        r_.info_.fields[index_].isSet = [member](const Component& c) {
            return FieldPresence<F>::IsSet(static_cast<const T&>(c).*member);
        };
        return *this;
    }

    /// Clips can animate the field as "Type.name": each key is assigned to it. For float, Color,
    /// std::string and bool fields.
    FieldDecl& Animated() requires(std::is_same_v<F, float> || std::is_same_v<F, Color> ||
                                   std::is_same_v<F, std::string> || std::is_same_v<F, bool>) {
        F T::*member = member_;
        r_.Animated(r_.info_.fields[index_].name, [member](T& c, const F& value) { c.*member = value; });
        return *this;
    }

    /// A file that sets the number outside [low, high] does not load.
    FieldDecl& Range(double low, double high) requires std::is_arithmetic_v<F> &&(!std::is_same_v<F, bool>) {
        const F T::*member = member_;
        FieldInfo& f = r_.info_.fields[index_];
        f.range = FieldInfo::Bounds{low, high};
        f.number = [member](const Component& c) {
            return static_cast<double>(static_cast<const T&>(c).*member);
        };
        return *this;
    }

    template <class G, class U>
    FieldDecl<T, G> Field(std::string name, G U::*member) {
        return r_.Field(std::move(name), member);
    }
    template <class... A>
    Reflector<T>& Method(A&&... a) {
        return r_.Method(std::forward<A>(a)...);
    }
    template <class S>
    Reflector<T>& Animated(std::string name, S setter) {
        return r_.Animated(std::move(name), std::move(setter));
    }
    template <class... A>
    Reflector<T>& Routine(A&&... a) {
        return r_.Routine(std::forward<A>(a)...);
    }
    operator Reflector<T>&() { return r_; }

private:
    Reflector<T>& r_;
    std::size_t index_;  // in the type's field list, which later fields may move
    F T::*member_;
};

/// Filled by a component type's static Reflect function.
template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    /// A field that scene files can set and that Instantiate copies. `U` is T or one of its bases.
    template <class F, class U>
    FieldDecl<T, F> Field(std::string name, F U::*member) {
        static_assert(std::is_base_of_v<U, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Component& c, const JsonValue& j, const ReadScope& s) {
            FieldCodec<F>::Read(j, static_cast<T&>(c).*member, s);
        };
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        if constexpr (requires(F & v, const CloneMap& m) { FieldCodec<F>::Remap(v, m); }) {
            f.remap = [member](Component& c, const CloneMap& m) {
                FieldCodec<F>::Remap(static_cast<T&>(c).*member, m);
            };
        }
        info_.fields.push_back(std::move(f));
        return FieldDecl<T, F>(*this, info_.fields.size() - 1, static_cast<F T::*>(member));
    }

    /// A method callable by name with no argument or one (bool, int, float, string or Object*).
    template <class R, class U, class... A>
    Reflector& Method(std::string name, R (U::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        static_assert(std::is_base_of_v<U, T>);
        MethodInfo m;
        m.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            m.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        } else {
            using P = detail::ArgFor<typename detail::First<A...>::type>;
            m.arg = P::kind;
            m.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(P::From(a)); };
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    /// A property that clips can animate as "Type.name", set by `setter(T& target, V value)` with V
    /// float, Color, std::string or bool: for properties that are not a plain field ("color.a"), or
    /// that a method sets (a sprite by name). Floats and colours interpolate; strings and bools step.
    template <class S>
    Reflector& Animated(std::string name, S setter) {
        using Traits = detail::SetterOf<std::decay_t<S>>;
        using U = typename Traits::Target;
        using V = typename Traits::Value;
        static_assert(std::is_base_of_v<U, T>, "the setter takes the component type or one of its bases");
        AnimatableInfo a;
        a.name = std::move(name);
        a.kind = detail::AnimKindOf<V>();
        a.set = [setter = std::move(setter)](Component& c, const AnimValue& value) {
            setter(static_cast<T&>(c), std::get<V>(value));
        };
        info_.animatables.push_back(std::move(a));
        return *this;
    }

    /// A routine that StartRoutine can start by name.
    template <class U, class... A>
    Reflector& Routine(std::string name, engine::Routine (U::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "routines started by name take at most one argument");
        RoutineInfo r;
        r.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            r.make = [fn](Component& c, const Arg&) { return (static_cast<T&>(c).*fn)(); };
        } else {
            using P = detail::ArgFor<typename detail::First<A...>::type>;
            r.arg = P::kind;
            r.make = [fn](Component& c, const Arg& a) { return (static_cast<T&>(c).*fn)(P::From(a)); };
        }
        info_.routines.push_back(std::move(r));
        return *this;
    }

private:
    template <class, class>
    friend class FieldDecl;
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers component type T under `name` (once; a second call returns the first entry).
    template <class T>
    TypeInfo& Register(const std::string& name) {
        if (auto* existing = FindMutable(name)) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        // A hook T (or a base between T and Component) declares has a member pointer of its own class.
        using Hook = void (Component::*)();
        info->frameHooks = (std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0u : 1u) |
                           (std::is_same_v<decltype(&T::Update), Hook> ? 0u : 2u) |
                           (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0u : 4u);
        using TriggerHook = void (Component::*)(Collider2D&);
        using CollisionHook = void (Component::*)(Collision2D&);
        info->contactHooks = (std::is_same_v<decltype(&T::OnTriggerEnter2D), TriggerHook> ? 0u : 1u) |
                             (std::is_same_v<decltype(&T::OnTriggerStay2D), TriggerHook> ? 0u : 2u) |
                             (std::is_same_v<decltype(&T::OnTriggerExit2D), TriggerHook> ? 0u : 4u) |
                             (std::is_same_v<decltype(&T::OnCollisionEnter2D), CollisionHook> ? 0u : 8u) |
                             (std::is_same_v<decltype(&T::OnCollisionStay2D), CollisionHook> ? 0u : 16u) |
                             (std::is_same_v<decltype(&T::OnCollisionExit2D), CollisionHook> ? 0u : 32u);
        Reflector<T> r(*info);
        T::Reflect(r);
        return Add(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    /// The registered type of a component's dynamic type, or nullptr.
    const TypeInfo* Of(const Component& c) const;
    template <class T>
    const TypeInfo* Of() const {
        auto it = byType_.find(typeid(T));
        return it == byType_.end() ? nullptr : it->second;
    }

private:
    TypeInfo* FindMutable(std::string_view name);
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
