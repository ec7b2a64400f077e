#pragma once
// A reference to a template (a prefab) by name, as a field that scene files set:
//   "saveKeysHolder": "state/save_keys_holder"
// The template is loaded when the field is read; an unknown name is a load error of that file.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class World;

class Prefab {
public:
    Prefab() = default;

    const std::string& Name() const { return name_; }
    /// The template, or nullptr when the field was never set.
    const Object* Get() const { return template_; }
    explicit operator bool() const { return template_ != nullptr; }

    /// Looks a template up in the world's asset database; an empty Prefab when there is none.
    static Prefab Named(const World& world, const std::string& name);

private:
    friend struct FieldCodec<Prefab>;
    std::string name_;
    const Object* template_ = nullptr;  // owned by the asset database, lives for the run
};

template <>
struct FieldCodec<Prefab> {
    static void Read(const JsonValue& j, Prefab& v, const ReadScope& s);
};

/// A required prefab field needs a template.
template <>
struct FieldPresence<Prefab> {
    static bool IsSet(const Prefab& v) { return static_cast<bool>(v); }
};

}  // namespace engine
