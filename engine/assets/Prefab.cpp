/*
 * Turns a prefab name into a pointer to its template, either from code or while a JSON field is
 * read; a null field resets the prefab, and a failed load is reported with the prefab's name in
 * front.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/AssetDatabase.h"

namespace engine {

Prefab Prefab::Named(const World& world, const std::string& name) {
    Prefab p;
    p.name_ = name;
    p.template_ = Resources::Load(world, name);
    return p;
}

void FieldCodec<Prefab>::Read(const JsonValue& in, Prefab& v, const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null()) {
        v = Prefab{};
        return;
    }
    if (!j.is_string()) s.Fail("expected the name of a prefab, got " + JsonTypeName(j));
    AssetDatabase* db = s.Service<AssetDatabase>();
    if (!db) s.Fail("prefabs cannot be named here: no asset database");
    // Stored first because both the load and the error text below read it.
    v.name_ = j.get<std::string>();
    try {
        v.template_ = &db->LoadPrefab(v.name_);
    } catch (const LoadError& e) {
        s.Fail(std::string("in prefab \"") + v.name_ + "\": " + e.what());
    }
}

}  // namespace engine
