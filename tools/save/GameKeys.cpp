/*
 * Searches the JSON of the scenes for the key-holder template they set, insists that they agree on
 * one, then loads it and copies the key names out of its single SaveKeyHolder. FindKeyHolder runs
 * Collect first and FindNames second, because the component search needs the template name that
 * the scene search yields. A failed check or a load error ends in a std::runtime_error whose text
 * says what is wrong with the assets.
 */
#include "tools/save/GameKeys.h"

#include <map>
#include <stdexcept>

#include "engine/app/EngineSetup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/SaveStore.h"

namespace savetool {

namespace {

// Every "saveKeysHolder" a scene file sets: as a component field, or through a prefab instance's
// "set" ("Scripts/ConLogo.saveKeysHolder").
void Collect(const engine::Json& j, std::map<std::string, std::string>& found, const std::string& file) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // The suffix ".saveKeysHolder" has 15 characters. Asking for more than 15 means
            // something must stand before the dot, and it keeps size() - 15 from wrapping below
            // zero.
            const bool named = key == "saveKeysHolder" ||
                               (key.size() > 15 && key.compare(key.size() - 15, 15, ".saveKeysHolder") == 0);
            // emplace keeps the entry already there, so a template named in ten scenes stays one
            // entry with the first file found.
            if (named && it->is_string()) found.emplace(it->get<std::string>(), file);
            Collect(*it, found, file);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) Collect(e, found, file);
    }
}

// Depth first: the object's own components, then each child's. The pointers are borrowed from the
// object tree, not owned by the list.
void FindNames(const engine::Object& o, std::vector<const engine::SaveKeyHolder*>& out) {
    for (const auto* c : o.GetComponents<engine::SaveKeyHolder>()) out.push_back(c);
    for (int i = 0; i < o.transform.ChildCount(); ++i) FindNames(o.transform.GetChild(i)->GetObject(), out);
}

}  // namespace

KeyHolder FindKeyHolder(const std::filesystem::path& assets) {
    engine::RegisterEngineTypes();
    try {
        engine::AssetDatabase db(assets);
        std::map<std::string, std::string> named;  // template -> first scene file naming it
        for (const auto& scene : db.SceneNames()) {
            const auto path = db.ScenePath(scene);
            Collect(engine::ReadJsonFile(path), named, path.string());
        }
        if (named.empty())
            throw std::runtime_error("no scene under " + assets.string() +
                                     " names a key-holder template (\"saveKeysHolder\")");
        if (named.size() > 1) {
            std::string which;
            for (const auto& [prefab, file] : named) which += "\n  \"" + prefab + "\" in " + file;
            throw std::runtime_error(
                "the scenes name different key-holder templates, so the game's keys "
                "depend on the scene it starts in:" +
                which);
        }
        KeyHolder out;
        out.prefab = named.begin()->first;
        std::vector<const engine::SaveKeyHolder*> holders;
        FindNames(db.LoadPrefab(out.prefab), holders);
        if (holders.size() != 1)
            throw std::runtime_error("the key-holder template \"" + out.prefab + "\" has " +
                                     std::to_string(holders.size()) +
                                     " SaveKeyHolder components; the save tool needs exactly one");
        for (const auto& key : holders.front()->keys) out.names.push_back(key.name);
        if (out.names.empty())
            throw std::runtime_error("the key-holder template \"" + out.prefab +
                                     "\" lists no key names: the game saves nothing with it");
        return out;
    } catch (const engine::LoadError& e) {
        // Callers get the exception type the header promises, with the engine's text unchanged.
        throw std::runtime_error(e.what());
    }
}

}  // namespace savetool
