/*
 * Turns JSON values into component fields and looks up registered component types by name or by
 * C++ type. A ReadScope travels down with each value, gaining one path step per key or index, so
 * that a failed check throws a LoadError naming the file and the place. Plain values are written
 * at once, while object references are handed to a resolver and filled in later. The registry owns
 * the type descriptions, and its lookups return pointers into them.
 */
#include "engine/core/Reflection.h"

#include <charconv>
#include <sstream>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"

namespace engine {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

const char* AnimValueKindName(AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Float:
            return "a number";
        case AnimValueKind::Color:
            return "a colour";
        case AnimValueKind::String:
            return "a string";
        case AnimValueKind::Bool:
            return "true or false";
    }
    return "?";
}

ArgKind KindOf(const Arg& arg) {
    return static_cast<ArgKind>(arg.index());  // the variant's order matches ArgKind
}

// Kinds must match exactly, except that int and float stand in for each other: an int 3 fits a
// wanted Float, but a bool does not fit an Int.
bool ArgFits(ArgKind wanted, const Arg& arg) {
    const ArgKind have = KindOf(arg);
    if (have == wanted) return true;
    const bool numeric = (have == ArgKind::Int || have == ArgKind::Float);
    return numeric && (wanted == ArgKind::Int || wanted == ArgKind::Float);
}

// Extends the path by one key, escaped as JSON Pointer requires, so a slash inside a key is not
// taken for a new level: key "a/b~c" appends "/a~1b~0c". Going character by character keeps the
// "~" of an added escape from being escaped again.
ReadScope ReadScope::At(std::string_view key) const {
    std::string escaped;
    for (char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return ReadScope(file_, pointer_ + "/" + escaped, self_, resolver_, services_);
}

ReadScope ReadScope::At(std::size_t index) const {
    return ReadScope(file_, pointer_ + "/" + std::to_string(index), self_, resolver_, services_);
}

void ReadScope::Fail(std::string_view message) const {
    throw LoadError(file_ + ": " + ShortPointer(pointer_) + ": " + std::string(message));
}

// Only queues the work: the target is not known when this returns, and `assign` runs when the
// resolver calls it.
void ReadScope::Reference(const std::string& path, Assign assign) const {
    if (!resolver_) Fail("an object reference cannot be used here");
    resolver_->Queue(path, self_, pointer_, std::move(assign));
}

void FieldCodec<bool>::Read(const JsonValue& in, bool& v, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_boolean()) s.Fail("expected true or false, got " + JsonTypeName(j));
    v = j.get<bool>();
}

void FieldCodec<std::string>::Read(const JsonValue& in, std::string& v, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_string()) s.Fail("expected a string, got " + JsonTypeName(j));
    v = j.get<std::string>();
}

namespace {
// Part `i` of a vector or colour whose shape was checked: a number within the field limit.
float Part(const Json& j, std::size_t i, const ReadScope& s) {
    // The scope is narrowed to the entry, so an error names the entry and not the whole array.
    return static_cast<float>(detail::ReadNumber(j[i], s.At(i)));
}
}  // namespace

void FieldCodec<Vec2>::Read(const JsonValue& in, Vec2& v, const ReadScope& s) {
    const Json& j = *in;
    // The order matters: the entries are indexed only once the value is known to be an array of
    // two.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        s.Fail("expected [x, y], got " + Excerpt(j));
    }
    v = {Part(j, 0, s), Part(j, 1, s)};
}

void FieldCodec<Vec3>::Read(const JsonValue& in, Vec3& v, const ReadScope& s) {
    const Json& j = *in;
    const bool ok = j.is_array() && (j.size() == 2 || j.size() == 3) &&
                    std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!ok) s.Fail("expected [x, y] or [x, y, z], got " + Excerpt(j));
    // Two entries leave z at 0, so [3, 4] reads as (3, 4, 0).
    v = {Part(j, 0, s), Part(j, 1, s), j.size() == 3 ? Part(j, 2, s) : 0.0f};
}

void FieldCodec<Color>::Read(const JsonValue& in, Color& v, const ReadScope& s) {
    const Json& j = *in;
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        const bool ok = text.size() == 7 || text.size() == 9;
        // The length test comes first, so text[0] exists even when the string was empty.
        if (!ok || text[0] != '#')
            s.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + Excerpt(j));
        float parts[4] = {1, 1, 1, 1};
        // Seven characters give three rounds and nine give four; without the fourth, alpha keeps
        // its 1. "#ff8000" reads 255, 128, 0 and becomes about (1, 0.502, 0, 1).
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            unsigned value = 0;
            const char* begin = text.data() + 1 + i * 2;
            auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
            // from_chars stops quietly at the first character that is not a hex digit, so "1g"
            // would pass as 1 without the check on `end`.
            if (ec != std::errc() || end != begin + 2) s.Fail("bad hex digits in colour " + Excerpt(j));
            parts[i] = static_cast<float>(value) / 255.0f;
        }
        v = {parts[0], parts[1], parts[2], parts[3]};
        return;
    }
    const bool ok = j.is_array() && (j.size() == 3 || j.size() == 4) &&
                    std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!ok) s.Fail("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", got " + Excerpt(j));
    v = {Part(j, 0, s), Part(j, 1, s), Part(j, 2, s), j.size() == 4 ? Part(j, 3, s) : 1.0f};
}

void FieldCodec<Handle<Object>>::Read(const JsonValue& j, Handle<Object>& v, const ReadScope& s) {
    const auto path = detail::ReadObjectPath(j, s);
    if (!path) {
        v = {};
        return;
    }
    // The callback holds a reference to the field itself, so the field must stay at the same
    // address until the resolver has run. The vector codec sizes its list before reading entries,
    // which keeps them in place.
    s.Reference(*path, [&v](Object& target) -> std::string {
        v = target.Ref();
        return {};
    });
}

void FieldCodec<Handle<Object>>::Remap(Handle<Object>& v, const CloneMap& map) {
    // An empty handle stays empty, and an object outside the copied tree maps to itself, so
    // references leading out of the tree are kept.
    if (Object* o = v.Get()) v = map.Map(o)->Ref();
}

// The range is checked after the field is written, so a failing value is already in the component
// when the error is thrown. Both bounds are allowed values: with 0..10, 10 loads and 10.5 does
// not.
void FieldInfo::Read(Component& c, const JsonValue& j, const ReadScope& s) const {
    read(c, j, s);
    if (!range) return;
    const double value = number(c);
    if (value < range->low || value > range->high) {
        std::ostringstream text;
        text << Quote(name) << " must be in " << range->low << ".." << range->high << ", got " << value;
        s.Fail(text.str());
    }
}

// Scans in declaration order, so the first of two equal names wins. The result points into the
// vector and does not survive adding another field.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const AnimatableInfo* TypeInfo::FindAnimatable(std::string_view n) const {
    for (const auto& a : animatables) {
        if (a.name == n) return &a;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view n) const {
    for (const auto& r : routines) {
        if (r.name == n) return &r;
    }
    return nullptr;
}

// Built on the first call, so it is ready even when another file's static initialiser registers a
// type.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::FindMutable(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: a component whose own class is not registered gives nullptr,
// even if its base class is.
const TypeInfo* TypeRegistry::Of(const Component& c) const {
    auto it = byType_.find(typeid(c));
    return it == byType_.end() ? nullptr : it->second;
}

// Both maps hold raw pointers to the TypeInfo that types_ owns. Growth of types_ moves only the
// unique_ptrs, so these pointers and the returned reference stay valid.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

}  // namespace engine
