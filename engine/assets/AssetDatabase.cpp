/*
 * Turns a folder of JSON files into scenes and prefab objects. AssetIndex lists the folder once
 * and finds each scene's name, and databases for the same unchanged folder can share that index.
 * BuildScene and LoadPrefab take the parsed file from SharedDocument and hand it to a SceneBuilder
 * of their own, which builds the objects first and connects their references only when the file is
 * complete. A prefab instance inside a file goes back to LoadPrefab and gets a clone of the kept
 * template. Errors travel as LoadError with the file and the place in it; broken scene files are
 * noted in the index instead, so that the others stay usable.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Scene files and prefab files are both checked against this one number.
constexpr int kFormat = 1;
const char* const kBuiltInTags[] = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                    "MainCamera", "Player",  "GameController"};
// These are put in the index before project.json is read, so a project layer of the same name
// replaces the number here.
const std::map<std::string, int, std::less<>> kBuiltInLayers = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};

}  // namespace

namespace {

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path.string() + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw LoadError(path.string() + ": cannot read the file");
    return text.str();
}

// A file written this close to the index's making, or to a document's reading, may be written
// again within the same tick of the file system's clock, with the same size: such an index or
// document is not reused.
constexpr auto kSettled = std::chrono::seconds(2);

}  // namespace

Json ReadJsonFile(const fs::path& path) {
    return ParseJson(FileText(path), path.string());
}

// Returns the parsed file, shared between callers for as long as its size and write time stay the
// same. A caller's pointer stays good after the cache drops or replaces the entry, so a build in
// progress keeps its document. Throws LoadError when the file cannot be read or parsed.
std::shared_ptr<const Json> SharedDocument(const fs::path& path) {
    struct Entry {
        std::shared_ptr<const Json> doc;
        std::uintmax_t size;
        fs::file_time_type written;
    };
    static std::mutex mutex;
    static std::map<fs::path, Entry> parsed;
    std::error_code sizeError, timeError;
    // The stamps are taken before the file is read: if it changes in between, the entry carries
    // the old stamps and the next call reads again.
    const auto size = fs::file_size(path, sizeError);
    const auto written = fs::last_write_time(path, timeError);
    const bool stamped = !sizeError && !timeError;
    {
        const std::lock_guard lock(mutex);
        if (auto it = parsed.find(path);
            stamped && it != parsed.end() && it->second.size == size && it->second.written == written)
            return it->second.doc;
    }
    // Reading and parsing run without the lock, so a long file does not hold up other threads. Two
    // threads may then parse the same file at once; each gets a good document and the later one
    // settles the cache entry.
    const auto readAt = fs::file_time_type::clock::now();
    auto doc = std::make_shared<const Json>(ReadJsonFile(path));
    const std::lock_guard lock(mutex);
    // With kSettled at 2 seconds, a file written at second 10 and read at 11 is not kept, as 12 is
    // not before 11; read at 13 it is. The other branch drops any older entry, which no longer
    // matches the file.
    if (stamped && written + kSettled < readAt)
        parsed[path] = Entry{doc, size, written};
    else
        parsed.erase(path);
    return doc;
}

// Builds objects from the JSON of one file. References are queued while reading and resolved once
// the whole file is built, relative to the scene (scene files) or the prefab's root (prefab files).
class SceneBuilder : public ReadScope::Resolver {
public:
    // `scene` is null for a prefab file; its paths then resolve from the root object that
    // BuildObject records.
    SceneBuilder(AssetDatabase& db, std::string file, Scene* scene)
        : db_(db), file_(std::move(file)), scene_(scene) {}

    // A scope that carries this builder as resolver, so that references read under it come to
    // Queue.
    ReadScope Scope(const std::string& pointer, Object* self) {
        return ReadScope(file_, pointer, self, this, &db_.ReaderServices());
    }

    // Keeps the reference for ResolveAll, because the object it names may stand later in the file
    // and not exist yet. `self` is a plain pointer, so the object must live until then.
    void Queue(std::string path, Object* self, std::string pointer, ReadScope::Assign assign) override {
        pending_.push_back({std::move(path), self, std::move(pointer), std::move(assign)});
    }

    /// Builds one object (and its children) from its description. `isPrefabRoot` marks the root of
    /// a prefab file, against which that file's paths resolve; `depth` counts the generations of
    /// children above it in this file.
    std::unique_ptr<Object> BuildObject(const Json& spec, const ReadScope& at, bool isPrefabRoot,
                                        int depth = 0) {
        if (!spec.is_object()) at.Fail("expected an object description, got " + JsonTypeName(spec));
        // The top object has depth 0, so exactly kMaxChildDepth generations below it are allowed.
        // A nested prefab counts from 0 again in its own file.
        if (depth > kMaxChildDepth) {
            at.Fail("objects nest deeper than " + std::to_string(kMaxChildDepth) +
                    " generations of children");
        }
        CheckKeys(spec, at,
                  {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                   "children", "prefab", "set"});
        std::unique_ptr<Object> object;
        if (spec.contains("prefab")) {
            const Json& name = spec["prefab"];
            if (!name.is_string()) at.At("prefab").Fail("expected a prefab name");
            const Object* original = nullptr;
            try {
                // May load further prefabs in turn. A failure is thrown again with this file's
                // place in front, so the message shows the way down to the broken prefab.
                original = &db_.LoadPrefab(name.get<std::string>());
            } catch (const LoadError& e) {
                at.At("prefab").Fail(std::string("in prefab ") + Quote(name.get<std::string>()) + ": " +
                                     e.what());
            }
            // The template itself is never changed: everything below works on the copy, so the
            // next instance starts from the prefab's own values.
            object = World::Clone(*original);
        } else {
            if (spec.contains("set")) at.At("set").Fail("\"set\" is only for prefab instances");
            // The empty name is filled in by ApplyObjectFields; only an object without "name"
            // keeps "Object".
            object = std::make_unique<Object>(spec.contains("name") ? std::string{} : std::string("Object"));
        }
        // Children are built with isPrefabRoot false, so they cannot replace the root. In a scene
        // file root_ stays null, and that is how Resolve tells the two kinds of file apart.
        if (isPrefabRoot) root_ = object.get();
        ApplyObjectFields(*object, spec, at);
        if (spec.contains("components")) {
            const Json& list = spec["components"];
            if (!list.is_array()) at.At("components").Fail("expected a list of components");
            for (std::size_t i = 0; i < list.size(); ++i)
                AddComponent(*object, list[i], at.At("components").At(i));
        }
        if (spec.contains("children")) {
            const Json& list = spec["children"];
            if (!list.is_array()) at.At("children").Fail("expected a list of objects");
            for (std::size_t i = 0; i < list.size(); ++i) {
                // On a prefab instance these children and the components above are added to those
                // the clone already has.
                object->transform.AddChild(BuildObject(list[i], at.At("children").At(i), false, depth + 1));
            }
        }
        // Last, so that an override can also reach the components and children that this same
        // description has just added.
        if (spec.contains("set")) ApplyOverrides(*object, spec["set"], at.At("set"));
        return object;
    }

    // Connects the queued references and then checks the required fields. Call it once, after all
    // objects of the file are built and, for a scene, added to it: a path to an object not yet in
    // the scene finds nothing. The first failure throws, and the caller drops the half-connected
    // objects.
    void ResolveAll() {
        // Assignments may queue nothing new, but iterate by index to be safe.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            auto& p = pending_[i];
            Object* target = Resolve(p.path, p.self);
            const std::string where = file_ + ": " + ShortPointer(p.pointer) + ": ";
            if (!target) throw LoadError(where + "no object at path " + Quote(p.path));
            // The setter returns a text when the object found does not suit the field; an empty
            // text means that it was assigned.
            if (auto error = p.assign(*target); !error.empty()) throw LoadError(where + error);
        }
        pending_.clear();
        // Only now, since a required reference field is still unset until its assignment has run.
        CheckRequired();
    }

    void SetScene(Scene* scene) { scene_ = scene; }

private:
    // A component read from this file with fields that must be set: all of them (read from its
    // description at `pointer`), or just `field` (an override at `pointer`).
    struct RequiredCheck {
        // Not owned: the component belongs to an object of the file being built, which must still
        // be alive when ResolveAll runs.
        const Component* component;
        const TypeInfo* type;
        std::string pointer;
        const FieldInfo* field;
    };

    // Throws for the first required field that is still unset. For a whole component the field's
    // name is added to the place: "/objects/0/components/1" with field "target" gives
    // "/objects/0/components/1/target". An override's place already names its field and is used as
    // it is.
    void CheckRequired() const {
        for (const auto& r : required_) {
            for (const auto& f : r.type->fields) {
                // Skips a field that is optional, one other than the overridden field when the
                // check is for an override, and one that has its value.
                if (!f.Required() || (r.field && r.field != &f) || f.isSet(*r.component)) continue;
                const std::string pointer = r.field ? r.pointer : r.pointer + "/" + f.name;
                throw LoadError(file_ + ": " + pointer + ": " + r.type->name + " needs " + Quote(f.name) +
                                " (it is missing, null or empty)");
            }
        }
    }

    struct Pending {
        std::string path;
        Object* self;
        std::string pointer;
        ReadScope::Assign assign;
    };

    // Finds the object a path names, or null. "." is the object holding the reference and "./Arm"
    // is looked up below it. Other paths start at the root in a prefab file, where "/" is the root
    // itself, and at the scene in a scene file.
    Object* Resolve(const std::string& path, Object* self) const {
        if (path == ".") return self;
        if (path.rfind("./", 0) == 0) {
            Transform* t = self ? self->transform.Find(path.substr(2)) : nullptr;
            return t ? &t->GetObject() : nullptr;
        }
        if (root_) {
            if (path == "/") return root_;
            Transform* t = root_->transform.Find(path);
            return t ? &t->GetObject() : nullptr;
        }
        return scene_ ? scene_->FindPath(path) : nullptr;
    }

    // Writes only the fields that are present, so an instance keeps the prefab's values for the
    // rest. ApplyOverrides relies on this when it passes an object with a single key.
    void ApplyObjectFields(Object& object, const Json& spec, const ReadScope& at) {
        if (spec.contains("name")) FieldCodec<std::string>::Read(spec["name"], object.name, at.At("name"));
        if (spec.contains("tag")) {
            std::string tag;
            FieldCodec<std::string>::Read(spec["tag"], tag, at.At("tag"));
            // Checked before the assignment, so an object never gets a tag that the index does not
            // know.
            if (!db_.IsTag(tag))
                at.At("tag").Fail("unknown tag " + Quote(tag) + " (tags are listed in project.json)");
            object.tag = tag;
        }
        if (spec.contains("layer")) object.SetLayer(ReadLayer(spec["layer"], at.At("layer")));
        if (spec.contains("active")) {
            bool active = true;
            FieldCodec<bool>::Read(spec["active"], active, at.At("active"));
            object.SetActive(active);
        }
        if (spec.contains("position")) {
            // Starts from the current position because of the two-number form: with a depth of 5,
            // [1, 2] gives (1, 2, 5).
            Vec3 p = object.transform.LocalPosition();
            const float z = p.z;
            FieldCodec<Vec3>::Read(spec["position"], p, at.At("position"));
            if (spec["position"].size() == 2) p.z = z;  // [x, y] keeps the depth
            object.transform.SetLocalPosition(p);
        }
        if (spec.contains("rotation")) {
            float r = 0;
            FieldCodec<float>::Read(spec["rotation"], r, at.At("rotation"));
            object.transform.SetLocalRotation(r);
        }
        if (spec.contains("scale")) {
            const Json& s = spec["scale"];
            Vec3 scale{1, 1, 1};
            if (s.is_number()) {
                float both = 1;
                FieldCodec<float>::Read(s, both, at.At("scale"));
                // A single number scales x and y only: 2 gives (2, 2, 1).
                scale = {both, both, 1};
            } else {
                FieldCodec<Vec3>::Read(s, scale, at.At("scale"));
                // Unlike position, a two-number scale does not keep the old z but sets it to 1, so
                // [2, 3] on a prefab instance gives (2, 3, 1).
                if (s.size() == 2) scale.z = 1;
            }
            object.transform.SetLocalScale(scale);
        }
    }

    // Takes a number from 0 to 31 or a name known to the index. A number written with a fraction,
    // such as 3.0, is no integer in JSON's reading here and ends in the last error.
    int ReadLayer(const Json& j, const ReadScope& at) const {
        if (j.is_number_integer()) {
            int layer = 0;
            FieldCodec<int>::Read(j, layer, at);
            if (layer < 0 || layer > 31) at.Fail("layer must be 0..31, got " + std::to_string(layer));
            return layer;
        }
        if (j.is_string()) {
            const int layer = db_.LayerNamed(j.get<std::string>());
            if (layer < 0) at.Fail("unknown layer " + Quote(j.get<std::string>()));
            return layer;
        }
        at.Fail("expected a layer number or name, got " + JsonTypeName(j));
    }

    // Reads the whole component before giving it to the object. If a field fails, the component is
    // destroyed with this call and the object has no half-read part.
    void AddComponent(Object& object, const Json& spec, const ReadScope& at) {
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
            at.Fail("a component needs \"type\": \"TypeName\"");
        }
        const auto typeName = spec["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type) at.At("type").Fail("unknown component type " + Quote(typeName));
        auto component = type->create();
        // Names this object as `self`, so that "." and "./Child" in the fields start from the
        // object the component is going to, although it is not attached yet.
        const ReadScope self(at.File(), at.Pointer(), &object, this, &db_.ReaderServices());
        for (const auto& [key, value] : spec.items()) {
            if (key == "type") continue;
            // Handled here because it belongs to the component itself and is not looked up among
            // the type's fields.
            if (key == "enabled") {
                bool enabled = true;
                FieldCodec<bool>::Read(value, enabled, self.At(key));
                component->SetEnabled(enabled);
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) self.At(key).Fail("component " + typeName + " has no field " + Quote(key));
            field->Read(*component, value, self.At(key));
        }
        // Noted now and checked at the end of ResolveAll, after references and overrides have had
        // their chance to fill the fields. The plain pointer stays good when the component moves
        // into the object below, as only its ownership changes.
        if (std::any_of(type->fields.begin(), type->fields.end(),
                        [](const FieldInfo& f) { return f.Required(); }))
            required_.push_back({component.get(), type, at.Pointer(), nullptr});
        object.AddComponent(std::move(component));
    }

    // "set": { "Child/Path/Type.field": value } on a prefab instance; "Type[1].field" picks the
    // second component of that type; "Object.active" and "Transform.position" set the object itself.
    void ApplyOverrides(Object& instance, const Json& set, const ReadScope& at) {
        if (!set.is_object()) at.Fail("expected { \"Path/Type.field\": value }");
        for (const auto& [key, value] : set.items()) {
            const ReadScope here = at.At(key);
            // The last dot ends the type and the last slash before it ends the path, so object
            // names may contain dots. "Body/Arm/Gun[1].speed" splits into path "Body/Arm", type
            // "Gun[1]" and field "speed". Without a slash the path is empty and means the instance
            // itself.
            const auto dot = key.rfind('.');
            const auto slash = key.rfind('/', dot);
            if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) {
                here.Fail("expected \"Path/Type.field\", got " + Quote(key));
            }
            const std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
            std::string typeName = key.substr(slash == std::string::npos ? 0 : slash + 1,
                                              dot - (slash == std::string::npos ? 0 : slash + 1));
            const std::string fieldName = key.substr(dot + 1);
            std::size_t index = 0;
            const bool indexed = typeName.find('[') != std::string::npos;
            // Cuts "Gun[1]" down to "Gun" as well, so that the type can be looked up by its name
            // below.
            if (indexed) index = ReadComponentIndex(typeName, here);
            Transform* t = path.empty() ? &instance.transform : instance.transform.Find(path);
            if (!t) here.Fail("the prefab has no object at " + Quote(path));
            Object& target = t->GetObject();
            if (typeName == "Object" || typeName == "Transform") {
                static const std::map<std::string, std::string> kKeys = {{"Object.name", "name"},
                                                                         {"Object.tag", "tag"},
                                                                         {"Object.layer", "layer"},
                                                                         {"Object.active", "active"},
                                                                         {"Transform.position", "position"},
                                                                         {"Transform.rotation", "rotation"},
                                                                         {"Transform.scale", "scale"}};
                auto it = kKeys.find(typeName + "." + fieldName);
                if (it == kKeys.end()) here.Fail(typeName + " has no field " + Quote(fieldName));
                // Wraps the value in a description with one key, so that an override goes through
                // the same checks as the field of an ordinary object.
                Json one = Json::object();
                one[it->second] = value;
                // Point errors at the override itself rather than at a made-up key.
                try {
                    ApplyObjectFields(target, one,
                                      ReadScope(at.File(), "", &target, this, &db_.ReaderServices()));
                } catch (const LoadError& e) {
                    // The reason without the file and the made-up path ("/position/0: ").
                    std::string why = e.what();
                    // For "f.json: /position/0: expected a number" the prefix is "f.json:
                    // /position". The search for ": " starts behind it, finds the one after "/0",
                    // and the erase leaves "expected a number". A message that does not begin this
                    // way is kept whole.
                    const std::string prefix = at.File() + ": /" + it->second;
                    if (auto end = why.find(": ", prefix.size());
                        why.rfind(prefix, 0) == 0 && end != std::string::npos)
                        why.erase(0, end + 2);
                    here.Fail("bad value " + Excerpt(value) + " for " + typeName + "." + fieldName + ": " +
                              why);
                }
                continue;
            }
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
            if (!type) here.Fail("unknown component type " + Quote(typeName));
            Component* component = nullptr;
            std::size_t seen = 0;
            // Goes on after the match so that `seen` ends as the full count for the message below.
            // With index 1 and three such components the second is taken and `seen` ends at 3.
            for (const auto& c : target.Components()) {
                if (type->isInstance(*c) && seen++ == index) component = c.get();
            }
            if (!component && indexed && seen > 0) {
                here.Fail("object " + Quote(target.Path()) + " has " + std::to_string(seen) + " " + typeName +
                          " component(s), so no " + typeName + "[" + std::to_string(index) + "]");
            }
            if (!component) here.Fail("object " + Quote(target.Path()) + " has no component " + typeName);
            if (fieldName == "enabled") {
                bool enabled = true;
                FieldCodec<bool>::Read(value, enabled, here);
                component->SetEnabled(enabled);
                continue;
            }
            const FieldInfo* field = type->FindField(fieldName);
            if (!field) here.Fail("component " + typeName + " has no field " + Quote(fieldName));
            // "." and "./" in the value start from the overridden object. Other paths resolve in
            // the file that holds the override and not in the prefab's, so a scene can point a
            // prefab's field at one of its own objects.
            field->Read(*component, value,
                        ReadScope(at.File(), here.Pointer(), &target, this, &db_.ReaderServices()));
            // Only this field is checked: an override with null could have emptied it, while the
            // prefab's other required fields were checked when the prefab was loaded.
            if (field->Required()) required_.push_back({component, type, here.Pointer(), field});
        }
    }

    // "Type[n]": n is a count of components of that type on the object, from 0. Strips the index
    // from `typeName` and returns it.
    static std::size_t ReadComponentIndex(std::string& typeName, const ReadScope& here) {
        const auto bracket = typeName.find('[');
        // For "Gun[12]" the bracket is at 3 and the size is 7, so two characters from position 4
        // are taken: "12". For "Gun[" the length wraps round to a huge number, but substr stops at
        // the end and gives an empty text, which is refused.
        const std::string digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
        // At most six digits, so the largest index is 999999 and the conversion below cannot
        // overflow.
        const bool ok =
            typeName.back() == ']' && !digits.empty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!ok) {
            here.Fail("bad component index in " + Quote(typeName) + ", expected \"" +
                      typeName.substr(0, bracket) + "[n]\" with n = 0, 1, 2...");
        }
        typeName.resize(bracket);
        return static_cast<std::size_t>(std::stoul(digits));
    }

    AssetDatabase& db_;
    std::string file_;
    Scene* scene_;
    Object* root_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<RequiredCheck> required_;
};

// --- AssetDatabase -------------------------------------------------------------------------------

namespace {

// The top-level "scene" name of a scene file's text, read in one pass that builds no document. The
// pass still reads the whole text, so a file that is not valid JSON is found as before. nullopt when
// the text is not valid, nests too deep, or has no string "scene" (the full read then says why).
class SceneNameReader : public nlohmann::json_sax<Json> {
public:
    // Has a value only when the parse met no error, the outermost value is an object, and the last
    // "scene" directly in it was a string.
    std::optional<std::string> Name() const { return ok_ && topIsObject_ ? name_ : std::nullopt; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    // Depth 1 is directly inside the outermost value, so a "scene" key deeper in the file does not
    // count.
    bool string(string_t& value) override {
        if (depth_ == 1 && sceneKey_) name_ = value;
        return true;
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& key) override {
        // Keys at greater depth leave the flag alone; the next key at the top level sets it anew.
        if (depth_ == 1) sceneKey_ = key == "scene";
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        ok_ = false;
        return false;
    }

private:
    // Under the top-level "scene" key, the last value counts, as in the document.
    bool Value() {
        // Called for values that are not strings, so in {"scene": "A", "scene": 3} the 3 takes the
        // "A" away and the file has no name.
        if (depth_ == 1 && sceneKey_) name_.reset();
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0) topIsObject_ = object;
        // Runs before the depth goes up, so that an object or a list given as the "scene" value
        // also clears the name.
        Value();
        // Returning false stops the parse at once, which keeps a very deeply nested file from
        // being read to its end.
        if (++depth_ > kMaxJsonDepth) {
            ok_ = false;
            return false;
        }
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    bool ok_ = true;
    bool topIsObject_ = false;
    bool sceneKey_ = false;
    std::optional<std::string> name_;
};

std::optional<std::string> SceneNameIn(const std::string& text) {
    SceneNameReader reader;
    try {
        if (!Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/true))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;  // the full read reports it
    }
    return reader.Name();
}

// The files an index is made of, in a fixed order: project.json, the scene files, the prefabs.
struct FolderFiles {
    std::vector<fs::path> scenes;
    std::vector<fs::path> prefabs;
    std::vector<AssetIndex::FileStamp> stamps;
};

// Lists the files with their sizes and write times without opening any. AssetIndex::Of compares
// the stamps with those of a kept index to see whether files were added, removed or changed.
FolderFiles ListFolder(const fs::path& root) {
    FolderFiles out;
    std::error_code ec;
    const auto stamp = [&](const fs::path& path) {
        // A failed query does not throw; the library's error value goes into the stamp instead.
        // The folder checks and walks below can still throw filesystem_error.
        AssetIndex::FileStamp s{path, fs::file_size(path, ec), fs::last_write_time(path, ec)};
        out.stamps.push_back(std::move(s));
    };
    const fs::path project = root / "project.json";
    if (fs::exists(project)) stamp(project);
    for (const char* folder : {"scenes", "stages"}) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
        // Directory order is not specified. Sorting keeps the stamps comparable between two
        // listings and settles which of two files with the same scene name comes first; "scenes"
        // is listed before "stages".
        std::sort(files.begin(), files.end());
        for (const auto& file : files) stamp(file);
        out.scenes.insert(out.scenes.end(), files.begin(), files.end());
    }
    const fs::path prefabs = root / "prefabs";
    if (fs::is_directory(prefabs)) {
        for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                out.prefabs.push_back(entry.path());
        }
        std::sort(out.prefabs.begin(), out.prefabs.end());
        for (const auto& file : out.prefabs) stamp(file);
    }
    return out;
}

// Adds the project's tags and layers to the built-in ones already in the index. Unknown keys and
// layer numbers outside 0 to 31 are errors.
void ReadProject(const fs::path& project, AssetIndex& index) {
    const Json j = ReadJsonFile(project);
    const ReadScope at(project.string(), "", nullptr, nullptr);
    if (!j.is_object()) at.Fail("expected an object");
    CheckKeys(j, at, {"tags", "layers"});
    if (j.contains("tags")) {
        std::vector<std::string> tags;
        FieldCodec<std::vector<std::string>>::Read(j["tags"], tags, at.At("tags"));
        index.tags.insert(tags.begin(), tags.end());
    }
    if (j.contains("layers")) {
        if (!j["layers"].is_object()) at.At("layers").Fail("expected { \"name\": number }");
        for (const auto& [name, value] : j["layers"].items()) {
            int layer = 0;
            FieldCodec<int>::Read(value, layer, at.At("layers").At(name));
            if (layer < 0 || layer > 31) at.At("layers").At(name).Fail("layer must be 0..31");
            index.layers[name] = layer;
        }
    }
}

}  // namespace

// Builds a new index from the folder. A missing folder throws, and an error in project.json is not
// caught here; an error in a scene file is only recorded in `problems`.
std::shared_ptr<const AssetIndex> AssetIndex::Read(const fs::path& root) {
    if (!fs::is_directory(root)) throw LoadError(root.string() + ": the assets folder does not exist");
    auto index = std::make_shared<AssetIndex>();
    index->root = root;
    // Taken before the files are listed and read, so that Of can tell which of them were written
    // too shortly before.
    index->madeAt = fs::file_time_type::clock::now();
    for (const char* tag : kBuiltInTags) index->tags.insert(tag);
    index->layers = kBuiltInLayers;
    FolderFiles files = ListFolder(root);
    index->stamps = std::move(files.stamps);

    const fs::path project = root / "project.json";
    if (fs::exists(project)) ReadingFile(project.string(), [&] { ReadProject(project, *index); });

    for (const auto& file : files.scenes) {
        try {
            std::optional<std::string> name;
            try {
                // The quick pass that builds no document. A file that cannot be opened is treated
                // like one without a name, and the full read below produces the message.
                name = SceneNameIn(FileText(file));
            } catch (const LoadError&) {
            }
            if (!name) {
                // Not a plain good file: the full read says what is wrong, as the scene will.
                const Json j = ReadJsonFile(file);
                if (!j.is_object() || !j.contains("scene") || !j["scene"].is_string()) {
                    throw LoadError(file.string() + ": /scene: a scene file needs \"scene\": \"Name\"");
                }
                name = j["scene"].get<std::string>();
            }
            if (auto it = index->scenes.find(*name); it != index->scenes.end()) {
                throw LoadError(file.string() + ": /scene: the scene " + Quote(*name) + " is also in " +
                                it->second.string());
            }
            index->scenes.emplace(*name, file);
        } catch (const LoadError& e) {
            // A broken file must not stop the game: its scene reports the error when asked for.
            index->problems.push_back(e.what());
            // Listed under its file name so that it can still be asked for. If scenes/a.json and
            // stages/b.json both name "Town", the second is listed as "b", and BuildScene("b")
            // then fails on the name. emplace leaves an entry that already has this name as it is.
            index->scenes.emplace(file.stem().string(), file);
        }
    }

    const fs::path prefabs = root / "prefabs";
    for (const auto& file : files.prefabs) {
        auto rel = file.lexically_relative(prefabs);
        // The name is the path below "prefabs" without the extension, with forward slashes on
        // every platform: prefabs/enemies/Bat.json becomes "enemies/Bat".
        rel.replace_extension();
        index->prefabs.emplace(rel.generic_string(), file);
    }
    return index;
}

// Returns a kept index when the folder's files are the same as when it was made, and otherwise
// reads a new one. The result is const and shared, so several databases can hold it at once.
std::shared_ptr<const AssetIndex> AssetIndex::Of(const fs::path& root) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<const AssetIndex>> made;
    std::error_code ec;
    // Makes different spellings of one folder meet in one entry; the path as given is the key when
    // that fails.
    fs::path key = fs::weakly_canonical(root, ec);
    if (ec) key = root;
    {
        const std::lock_guard lock(mutex);
        if (auto it = made.find(key); it != made.end() && fs::is_directory(root, ec)) {
            const AssetIndex& index = *it->second;
            bool same = false;
            try {
                same = ListFolder(root).stamps == index.stamps;
            } catch (const fs::filesystem_error&) {
            }
            // The index holds paths built from the root as it was spelled then. Another spelling
            // of the same folder therefore gets its own reading, so that its paths begin with the
            // root the caller gave.
            if (same && index.root == root) return it->second;
        }
    }
    std::shared_ptr<const AssetIndex> index = Read(root);
    // One recently written file is enough to keep the index out of the cache, since a second write
    // could leave its stamp unchanged. Such an index is still returned, and the next call reads
    // the folder again.
    const bool settled = std::all_of(index->stamps.begin(), index->stamps.end(), [&](const FileStamp& s) {
        return s.written + kSettled < index->madeAt;
    });
    const std::lock_guard lock(mutex);
    if (settled)
        made[key] = index;
    else
        made.erase(key);
    return index;
}

// --- AssetDatabase -------------------------------------------------------------------------------

AssetDatabase::AssetDatabase(fs::path root) : AssetDatabase(AssetIndex::Of(root)) {}

// root_ is read through index_, so index_ must be declared before it in the class. The problems
// are logged for each database made, also when the index itself is reused.
AssetDatabase::AssetDatabase(std::shared_ptr<const AssetIndex> index)
    : index_(std::move(index)), root_(index_->root) {
    // Registers this database with the services that every scope of its builders carries, so that
    // code reading a field can reach it.
    readerServices_.Set<AssetDatabase>(this);
    for (const auto& problem : index_->problems) Log::Error("{}", problem);
}

AssetDatabase::~AssetDatabase() = default;

bool AssetDatabase::HasScene(std::string_view name) const {
    return index_->scenes.contains(name);
}

std::vector<std::string> AssetDatabase::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : index_->scenes) names.push_back(name);
    return names;
}

// An empty path means that the scene is unknown; BuildScene and StringsIn both test for it. A
// scene file with an error may be found under its file name.
fs::path AssetDatabase::ScenePath(std::string_view name) const {
    auto it = index_->scenes.find(name);
    return it == index_->scenes.end() ? fs::path{} : it->second;
}

// Builds a new scene on each call and gives it to the caller; only the parsed document is shared.
// Throws LoadError for an unknown name or any error in the file.
std::unique_ptr<Scene> AssetDatabase::BuildScene(const std::string& name) {
    const fs::path path = ScenePath(name);
    if (path.empty()) throw LoadError("no scene named " + Quote(name));
    // Held until the build is over: the cache may replace its entry meanwhile, and `doc` refers
    // into this document.
    const std::shared_ptr<const Json> read = SharedDocument(path);
    const Json& doc = *read;
    const std::string file = path.string();
    return ReadingFile(file, [&] { return BuildSceneFrom(doc, file, name); });
}

std::unique_ptr<Scene> AssetDatabase::BuildSceneFrom(const Json& doc, const std::string& file,
                                                     const std::string& name) {
    const ReadScope at(file, "", nullptr, nullptr, &readerServices_);
    if (!doc.is_object()) at.Fail("expected a scene object");
    CheckKeys(doc, at, {"format", "scene", "objects"});
    CheckFormat(doc, at, kFormat);
    // contains comes first because a const document must not be indexed with a missing key. The
    // comparison also catches a file that was listed under its file name because of an error.
    if (!doc.contains("scene") || doc["scene"] != name)
        at.At("scene").Fail("expected \"scene\": " + Quote(name));
    auto scene = std::make_unique<Scene>(name);
    SceneBuilder builder(*this, file, scene.get());
    if (doc.contains("objects")) {
        const Json& list = doc["objects"];
        if (!list.is_array()) at.At("objects").Fail("expected a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each root joins the scene as soon as it is built; ResolveAll waits until all are in,
            // since a reference may name an object further down the list.
            scene->AddRoot(
                builder.BuildObject(list[i], builder.Scope("/objects/" + std::to_string(i), nullptr), false));
        }
    }
    builder.ResolveAll();
    return scene;
}

// Collects the string values a scene's file contains, following prefabs by name without building
// objects. Keys are not collected, and objects described as inactive are left out with everything
// below them. An unknown scene or an unreadable file adds nothing.
std::set<std::string> AssetDatabase::StringsIn(const std::string& scene) {
    std::set<std::string> out;
    std::set<fs::path> seen;  // each prefab file once, and never into itself
    // Declared before walkFile because the two call each other: a file is walked, and a prefab
    // found on the way opens the next file.
    std::function<void(const Json&, bool)> walk;
    const auto walkFile = [&](const fs::path& path, const char* top) {
        if (path.empty() || !seen.insert(path).second) return;
        try {
            const std::shared_ptr<const Json> doc = SharedDocument(path);
            if (doc->is_object() && doc->contains(top)) walk((*doc)[top], true);
        } catch (const LoadError&) {
            // Said when the scene is built.
        }
    };
    // `objects` is true where the value is an object description (or a list of them).
    walk = [&](const Json& j, bool objects) {
        if (j.is_string()) {
            out.insert(j.get<std::string>());
        } else if (j.is_array()) {
            for (const Json& item : j) walk(item, objects);
        } else if (j.is_object()) {
            if (objects) {
                // Only a literal false in the description itself skips the object. One switched
                // off through "set" is still walked, so the result may hold more than an active
                // scene uses.
                if (const auto active = j.find("active"); active != j.end() && *active == false) return;
                if (const auto prefab = j.find("prefab"); prefab != j.end() && prefab->is_string())
                    walkFile(PrefabPath(prefab->get<std::string>()), "object");
            }
            // The flag survives only under "children". Inside a component, "active" and "prefab"
            // are ordinary data: they neither skip anything nor open a file.
            for (const auto& [key, value] : j.items()) walk(value, objects && key == "children");
        }
    };
    walkFile(ScenePath(scene), "objects");
    return out;
}

// An exact name wins. Otherwise a bare file name is enough if it is unique: "Bat" finds
// "enemies/Bat", but with "bosses/Bat" also there the result is empty, as for an unknown prefab.
fs::path AssetDatabase::PrefabPath(std::string_view name) const {
    if (auto it = index_->prefabs.find(name); it != index_->prefabs.end()) return it->second;
    fs::path found;
    for (const auto& [key, path] : index_->prefabs) {
        if (path.stem() == name) {
            if (!found.empty()) return {};  // ambiguous: the full path is needed
            found = path;
        }
    }
    return found;
}

// Returns the prefab's template, building it on first use. Templates are kept under the name as it
// was asked for, so "Bat" and "enemies/Bat" each get their own. The reference stays good while
// templates_ holds the object; callers clone it rather than change it.
const Object& AssetDatabase::LoadPrefab(std::string_view name) {
    if (auto it = loadedPrefabs_.find(name); it != loadedPrefabs_.end()) return *it->second;
    const fs::path path = PrefabPath(name);
    if (path.empty())
        throw LoadError("no prefab named " + Quote(name) + " under " + (root_ / "prefabs").string());
    // The name is in this set while its file is being built, so meeting it again means that the
    // prefab leads back to itself, directly or through others. Without the check the calls would
    // never end.
    if (loadingPrefabs_.contains(name)) throw LoadError(path.string() + ": the prefab contains itself");
    loadingPrefabs_.emplace(name);
    // Takes the name out again on every way out, also when an exception passes. Otherwise a prefab
    // that failed once would be reported as containing itself on the next try.
    struct Done {
        std::set<std::string, std::less<>>& set;
        std::string key;
        ~Done() { set.erase(key); }
    } done{loadingPrefabs_, std::string(name)};

    const std::shared_ptr<const Json> read = SharedDocument(path);
    const Json& doc = *read;
    const std::string file = path.string();
    auto root = ReadingFile(file, [&] {
        const ReadScope at(file, "", nullptr, nullptr, &readerServices_);
        if (!doc.is_object()) at.Fail("expected a prefab object");
        CheckKeys(doc, at, {"format", "object"});
        CheckFormat(doc, at, kFormat);
        if (!doc.contains("object")) at.Fail("a prefab needs \"object\": {...}");
        // No scene is given and the object is built as the prefab root, so the file's paths
        // resolve inside the prefab only.
        SceneBuilder builder(*this, file, nullptr);
        auto built = builder.BuildObject(doc["object"], builder.Scope("/object", nullptr), true);
        builder.ResolveAll();
        return built;
    });
    // Stored only after the whole file has been built and checked, so a failed load leaves no
    // template behind and a later call tries again.
    Object& stored = templates_.AddRoot(std::move(root));
    loadedPrefabs_.emplace(std::string(name), &stored);
    return stored;
}

// For callers that can go on without the prefab: a LoadError is logged and becomes null, while
// other exceptions still pass.
const Object* AssetDatabase::TryLoadPrefab(std::string_view name) {
    try {
        return &LoadPrefab(name);
    } catch (const LoadError& e) {
        Log::Error("{}", e.what());
        return nullptr;
    }
}

std::vector<std::string> AssetDatabase::PrefabNames() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : index_->prefabs) names.push_back(name);
    return names;
}

bool AssetDatabase::IsTag(std::string_view tag) const {
    return index_->tags.contains(tag);
}

// -1 cannot be a real layer, as those run from 0 to 31; ReadLayer tests for a negative result.
int AssetDatabase::LayerNamed(std::string_view name) const {
    auto it = index_->layers.find(name);
    return it == index_->layers.end() ? -1 : it->second;
}

// --- Resources -----------------------------------------------------------------------------------

const Object* Resources::Load(const World& world, std::string_view name) {
    AssetDatabase* db = world.Service<AssetDatabase>();
    if (!db) {
        Log::Error("Resources::Load(\"{}\"): no asset database", name);
        return nullptr;
    }
    return db->TryLoadPrefab(name);
}

}  // namespace engine
