/*
 * Turns JSON files into AnimatorController and AnimationClip objects and keeps each one for the
 * library's lifetime. Load and LoadClip go through the same steps: look in their map, let FileOf
 * turn the name into a path, parse, and store the result once the whole read has succeeded.
 * ReadController collects parameters and state names before it reads transitions, because those
 * are stored as indices into both lists. A state's clip comes either from LoadClip, shared between
 * controllers, or from ReadClip, owned by the controller. The ReadScope handed down at each step
 * carries the file and JSON path for error messages.
 */
#include "engine/anim/AnimatorLibrary.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/JsonRead.h"

namespace engine {

namespace {

// Controllers and clip files are checked against this same number, so changing it affects both;
// inline clips have no "format" key.
constexpr int kFormat = 1;

// The separator depends on `out` still being empty, so the first name goes without one and an
// empty list gives an empty string.
std::string JoinQuoted(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + Quote(n);
    return out;
}

// Shared by key and event times, exit times, durations, speeds and clip lengths; 0 passes.
float ReadNonNegative(const Json& j, const ReadScope& at) {
    float v = 0;
    FieldCodec<float>::Read(j, v, at);
    if (v < 0) at.Fail("expected a number >= 0, got " + Excerpt(j));
    return v;
}

// The registered kind of the property picks the codec, not the type of the JSON value, so the keys
// of one curve all hold the same kind of value.
AnimValue ReadValue(AnimValueKind kind, const Json& j, const ReadScope& at) {
    switch (kind) {
        case AnimValueKind::Float: {
            float v = 0;
            FieldCodec<float>::Read(j, v, at);
            return v;
        }
        case AnimValueKind::Color: {
            Color c;
            FieldCodec<Color>::Read(j, c, at);
            return c;
        }
        case AnimValueKind::String: {
            std::string s;
            FieldCodec<std::string>::Read(j, s, at);
            return s;
        }
        case AnimValueKind::Bool: {
            bool b = false;
            FieldCodec<bool>::Read(j, b, at);
            return b;
        }
    }
    // Reached for a kind that no case handles. Nothing is returned after it, so this relies on
    // Fail throwing.
    at.Fail("unsupported value");
}

/// A curve's "property" after the short forms: "position", "scale", "rotation" and "position.x" are
/// the transform's, "active" the object's.
std::string FullPropertyName(const std::string& property) {
    if (property == "active") return "Object.active";
    // ReadCurve later splits at the first dot: "position.x" becomes "Transform.position.x" and is
    // looked up as "position.x" of "Transform". "rotation.x" is no short form; it stays as it is
    // and reads as property "x" of a type "rotation".
    if (property == "position" || property == "scale" || property == "rotation" ||
        property.rfind("position.", 0) == 0 || property.rfind("scale.", 0) == 0) {
        return "Transform." + property;
    }
    return property;
}

/// Reads one "curves" entry: one curve, or one per axis for "position" and "scale".
void ReadCurve(AnimationClip& clip, const Json& j, const ReadScope& at) {
    CheckKeys(j, at, {"path", "property", "keys", "step"});
    AnimationCurve base;
    // BindController reports a missing object or component after reading is over, by file and JSON
    // path, so each curve carries both.
    base.file = at.File();
    base.pointer = at.Pointer();
    if (j.contains("path")) FieldCodec<std::string>::Read(j["path"], base.path, at.At("path"));
    if (j.contains("step")) FieldCodec<bool>::Read(j["step"], base.stepped, at.At("step"));
    if (!j.contains("property")) at.Fail("missing \"property\"");
    std::string property;
    FieldCodec<std::string>::Read(j["property"], property, at.At("property"));
    const std::string full = FullPropertyName(property);
    const bool vector = full == "Transform.position" || full == "Transform.scale";

    // The curves keep these pointers into the registry instead of copies of the properties.
    std::vector<const AnimatedProperty*> channels;
    if (vector) {
        // substr(10) drops the ten characters of "Transform.", so "Transform.scale" looks up
        // "scale.x", "scale.y" and "scale.z".
        for (const char* axis : {".x", ".y", ".z"})
            channels.push_back(AnimationBindings::Instance().Find("Transform", full.substr(10) + axis));
    } else {
        // A name without a dot has no type part and counts as unknown.
        const auto dot = full.find('.');
        const AnimatedProperty* p = dot == std::string::npos ? nullptr
                                                             : AnimationBindings::Instance().Find(
                                                                   full.substr(0, dot), full.substr(dot + 1));
        if (!p) {
            at.At("property")
                .Fail("unknown property " + Quote(property) +
                      " (expected position, rotation, scale, active or a registered "
                      "\"Type.property\")");
        }
        channels.push_back(p);
    }
    // The single-property branch has already failed on a null, so this catches the axis lookups.
    // The registry has to be filled before clips are read.
    if (std::find(channels.begin(), channels.end(), nullptr) != channels.end())
        at.At("property").Fail("the transform properties are not registered (call RegisterAnimTypes)");

    if (!j.contains("keys")) at.Fail("missing \"keys\": [[time, value], ...]");
    const Json& keys = j["keys"];
    const ReadScope keysAt = at.At("keys");
    if (!keys.is_array() || keys.empty()) keysAt.Fail("expected a list of [time, value] keys");
    // One key list per channel; a vector key adds one entry with the same time to each of the
    // three.
    std::vector<std::vector<AnimationKey>> perChannel(channels.size());
    std::size_t axes = 0;  // of a vector curve: 2 or 3, the same for every key
    float previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ReadScope keyAt = keysAt.At(i);
        const Json& key = keys[i];
        if (!key.is_array() || key.size() != 2) keyAt.Fail("expected [time, value], got " + Excerpt(key));
        const float time = ReadNonNegative(key[0], keyAt.At(std::size_t{0}));
        // Equal times pass: keys at 0, 0.5, 0.5 and 1 are accepted, while 0.5 followed by 0.4 is
        // not. ReadClip relies on this order when it takes the last key as the end of a curve.
        if (i > 0 && time < previous)
            keyAt.At(std::size_t{0})
                .Fail("keys must be in time order: " + Excerpt(key[0]) + " comes after " +
                      fmt::format("{}", previous));
        previous = time;
        const Json& value = key[1];
        const ReadScope valueAt = keyAt.At(1);
        if (!vector) {
            perChannel[0].push_back({time, ReadValue(channels[0]->kind, value, valueAt)});
            continue;
        }
        Vec3 v;
        std::size_t n = 0;
        // A single number scales x and y alike and counts as two axes: 2 becomes {2, 2, 1} with n
        // = 2. Such keys may be mixed with [x, y] keys, but not with [x, y, z].
        if (value.is_number() && full == "Transform.scale") {
            float both = 1;
            FieldCodec<float>::Read(value, both, valueAt);
            v = {both, both, 1};
            n = 2;
        } else {
            FieldCodec<Vec3>::Read(value, v, valueAt);
            n = value.size();
        }
        // The first key settles the number of axes, so [0, 0] followed by [1, 1, 0] fails at the
        // second key.
        if (axes == 0) axes = n;
        if (n != axes)
            valueAt.Fail("every key of a curve sets the same axes: expected " + std::to_string(axes) +
                         " numbers, got " + Excerpt(value));
        perChannel[0].push_back({time, v.x});
        perChannel[1].push_back({time, v.y});
        perChannel[2].push_back({time, v.z});
    }
    // With two axes the z list collected above is dropped, so this entry yields no curve for z and
    // the object's own z is not written by it.
    const std::size_t count = vector ? axes : 1;
    for (std::size_t c = 0; c < count; ++c) {
        // Each axis becomes a curve of its own, with the same path, step flag and source location
        // as its siblings.
        AnimationCurve curve = base;
        curve.property = channels[c];
        curve.keys = std::move(perChannel[c]);
        clip.curves.push_back(std::move(curve));
    }
}

// Appends in file order; ReadClip sorts the list by time once all events are in. A missing "arg"
// leaves e.arg as it was constructed.
void ReadEvent(AnimationClip& clip, const Json& j, const ReadScope& at) {
    CheckKeys(j, at, {"time", "method", "arg"});
    AnimationEvent e;
    e.file = at.File();
    e.pointer = at.Pointer();
    if (!j.contains("time")) at.Fail("missing \"time\"");
    e.time = ReadNonNegative(j["time"], at.At("time"));
    if (!j.contains("method")) at.Fail("missing \"method\"");
    FieldCodec<std::string>::Read(j["method"], e.method, at.At("method"));
    if (e.method.empty()) at.At("method").Fail("expected a method name");
    if (j.contains("arg")) {
        std::string arg;
        FieldCodec<std::string>::Read(j["arg"], arg, at.At("arg"));
        e.arg = std::move(arg);
    }
    clip.events.push_back(std::move(e));
}

// Needs the controller's parameters and the names of all its states to be in place, since both are
// looked up here and stored as indices. The states' own clips and transitions may still be unread.
AnimatorTransition ReadTransition(const AnimatorController& controller, const Json& j, const ReadScope& at,
                                  bool anyState) {
    // "self" is a key for any-state transitions only; a state's own list does not offer it.
    if (anyState)
        CheckKeys(j, at, {"to", "when", "exitTime", "duration", "self"});
    else
        CheckKeys(j, at, {"to", "when", "exitTime", "duration"});
    AnimatorTransition t;
    if (!j.contains("to")) at.Fail("missing \"to\": the name of a state");
    std::string to;
    FieldCodec<std::string>::Read(j["to"], to, at.At("to"));
    t.target = controller.FindState(to);
    if (t.target < 0) {
        std::vector<std::string> names;
        for (const auto& s : controller.states) names.push_back(s.name);
        at.At("to").Fail("unknown state " + Quote(to) + " (states: " + JoinQuoted(names) + ")");
    }
    if (j.contains("when")) {
        const Json& when = j["when"];
        const ReadScope whenAt = at.At("when");
        if (!when.is_array())
            whenAt.Fail("expected a list of parameter names (\"!Name\": the bool is false)");
        for (std::size_t i = 0; i < when.size(); ++i) {
            std::string text;
            FieldCodec<std::string>::Read(when[i], text, whenAt.At(i));
            // "!Grounded" looks up "Grounded" and stores a condition with value false; plain
            // "Grounded" stores true. A leading "!" is never taken as part of the name.
            const bool negated = !text.empty() && text[0] == '!';
            const std::string name = negated ? text.substr(1) : text;
            const int index = controller.FindParameter(name);
            if (index < 0) whenAt.At(i).Fail("unknown parameter " + Quote(name));
            // A trigger condition holds when the trigger is set and has no opposite form, so a
            // stored false would have no meaning for it.
            if (negated && controller.parameters[index].kind == AnimatorParameterKind::Trigger)
                whenAt.At(i).Fail("trigger " + Quote(name) + " cannot be negated; only bools take \"!\"");
            t.conditions.push_back({index, !negated});
        }
    }
    if (j.contains("exitTime")) t.exitTime = ReadNonNegative(j["exitTime"], at.At("exitTime"));
    if (j.contains("duration")) t.duration = ReadNonNegative(j["duration"], at.At("duration"));
    if (j.contains("self")) FieldCodec<bool>::Read(j["self"], t.toSelf, at.At("self"));
    // Tests the result and not the keys, so an empty "when" list counts as no condition: with
    // "when": [] alone this fails, and adding "exitTime": 0 makes it pass, because the optional
    // then holds a value.
    if (t.conditions.empty() && !t.exitTime)
        at.Fail("a transition needs \"when\" conditions, an \"exitTime\" or both");
    return t;
}

}  // namespace

AnimatorLibrary::AnimatorLibrary(std::filesystem::path root) : root_(std::move(root)) {}
AnimatorLibrary::~AnimatorLibrary() = default;

// "props/wind" gives <folder>/props/wind.json. Parts are compared whole, so "a..b" passes, while
// "a/../b" is refused even though it would end up inside the folder. `what` only words the
// messages.
std::filesystem::path AnimatorLibrary::FileOf(std::string_view name, const std::filesystem::path& folder,
                                              std::string_view what) const {
    const std::filesystem::path relative{std::string(name)};
    const bool escapes = std::any_of(relative.begin(), relative.end(),
                                     [](const auto& part) { return part == ".." || part == "."; });
    if (name.empty() || relative.is_absolute() || escapes || name.find('\\') != std::string_view::npos) {
        throw LoadError(std::string(what) + " name " + Quote(name) + " is not a path below " +
                        folder.string());
    }
    auto path = folder / (std::string(name) + ".json");
    if (!std::filesystem::is_regular_file(path))
        throw LoadError(path.string() + ": no " + std::string(what) + " named " + Quote(name));
    return path;
}

// The map is keyed by the name as given. When reading throws, nothing is stored here and a later
// call reads the file again, though named clips that were loaded on the way stay in clips_.
const AnimatorController& AnimatorLibrary::Load(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return *it->second;
    const auto path = FileOf(name, root_, "animator controller");
    // Keeps the document alive while `j` refers into it.
    const std::shared_ptr<const Json> read = SharedDocument(path);
    const Json& j = *read;
    auto controller = ReadingFile(path.string(), [&] {
        return ReadController(std::string(name), j, ReadScope(path.string(), "", nullptr, nullptr));
    });
    return *controllers_.emplace(std::string(name), std::move(controller)).first->second;
}

// Also runs in the middle of a Load, through ReadStateClip; it adds to clips_ alone, so the
// controller map does not change under its caller.
const AnimationClip& AnimatorLibrary::LoadClip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return *it->second;
    const auto path = FileOf(name, root_ / "clips", "animation clip");
    const std::shared_ptr<const Json> read = SharedDocument(path);
    const Json& j = *read;
    auto clip = ReadingFile(path.string(), [&] {
        return ReadClip(std::string(name), j, ReadScope(path.string(), "", nullptr, nullptr), true);
    });
    // The map holds unique_ptrs and no entry is ever removed, so a state can keep this address for
    // as long as the library lives.
    return *clips_.emplace(std::string(name), std::move(clip)).first->second;
}

std::vector<std::string> AnimatorLibrary::ControllerNames() const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing root gives an empty list, not an error.
    if (!std::filesystem::is_directory(root_, ec)) return out;
    const auto clips = root_ / "clips";
    // An error while stepping to the next entry ends the walk, and the names found up to then are
    // returned.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Skips <root>/clips itself; a folder such as props/clips is still walked.
        if (it->is_directory() && it->path() == clips) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Gives the form that Load takes: <root>/props/wind.json becomes "props/wind", with
        // forward slashes on every platform.
        auto relative = std::filesystem::relative(it->path(), root_).replace_extension();
        out.push_back(relative.generic_string());
    }
    // Directory iteration has no specified order, so sorting is what makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Transitions and defaultState hold positions in the parameter and state vectors, so neither list
// may be reordered or shortened after this.
std::unique_ptr<AnimatorController> AnimatorLibrary::ReadController(const std::string& name,
                                                                    const JsonValue& in,
                                                                    const ReadScope& at) {
    const Json& j = *in;
    CheckKeys(j, at, {"format", "parameters", "default", "states", "any"});
    CheckFormat(j, at, kFormat);
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    c->file = at.File();

    if (j.contains("parameters")) {
        const Json& params = j["parameters"];
        const ReadScope paramsAt = at.At("parameters");
        if (!params.is_object())
            paramsAt.Fail("expected { \"Name\": \"trigger\" | \"bool\" | true | false }");
        for (const auto& [key, value] : params.items()) {
            AnimatorParameter p;
            p.name = key;
            if (value == "trigger") {
                p.kind = AnimatorParameterKind::Trigger;
            } else if (value == "bool" || value.is_boolean()) {
                p.kind = AnimatorParameterKind::Bool;
                // true gives a bool that starts true; false and "bool" both give one that starts
                // false. Testing is_boolean first keeps get<bool> away from the string.
                p.defaultValue = value.is_boolean() && value.get<bool>();
            } else {
                paramsAt.At(key).Fail("expected \"trigger\", \"bool\", true or false, got " + Excerpt(value));
            }
            c->parameters.push_back(std::move(p));
        }
    }

    if (!j.contains("states")) at.Fail("missing \"states\"");
    const Json& states = j["states"];
    const ReadScope statesAt = at.At("states");
    if (!states.is_object() || states.empty())
        statesAt.Fail("expected { \"StateName\": { ... } } with a state");
    // Names first, so transitions may lead to states written further down.
    for (const auto& [key, value] : states.items()) {
        AnimatorState s;
        s.name = key;
        c->states.push_back(std::move(s));
    }
    // No state is added from here on, so `state` stays a valid reference while ReadStateClip
    // appends to inlineClips and ReadTransition searches the list.
    for (auto& state : c->states) {
        const Json& s = states[state.name];
        const ReadScope stateAt = statesAt.At(state.name);
        CheckKeys(s, stateAt, {"clip", "speed", "transitions"});
        if (s.contains("clip")) state.clip = ReadStateClip(*c, state.name, s["clip"], stateAt.At("clip"));
        if (s.contains("speed")) state.speed = ReadNonNegative(s["speed"], stateAt.At("speed"));
        if (s.contains("transitions")) {
            const Json& list = s["transitions"];
            const ReadScope listAt = stateAt.At("transitions");
            if (!list.is_array()) listAt.Fail("expected a list of transitions");
            for (std::size_t i = 0; i < list.size(); ++i)
                state.transitions.push_back(ReadTransition(*c, list[i], listAt.At(i), false));
        }
    }

    // Required even though defaultState begins as 0: the start state is named, never taken from
    // the order of the states.
    if (!j.contains("default")) at.Fail("missing \"default\": the name of the state to start in");
    std::string first;
    FieldCodec<std::string>::Read(j["default"], first, at.At("default"));
    c->defaultState = c->FindState(first);
    if (c->defaultState < 0) at.At("default").Fail("unknown state " + Quote(first));

    if (j.contains("any")) {
        const Json& list = j["any"];
        const ReadScope listAt = at.At("any");
        if (!list.is_array()) listAt.Fail("expected a list of transitions");
        for (std::size_t i = 0; i < list.size(); ++i)
            c->anyState.push_back(ReadTransition(*c, list[i], listAt.At(i), true));
    }
    return c;
}

// A string names a clip that the library owns and other controllers may share; an object is a clip
// written in place, owned by this controller through inlineClips. The caller gets a plain pointer
// in both cases and must not delete it.
const AnimationClip* AnimatorLibrary::ReadStateClip(AnimatorController& controller, const std::string& state,
                                                    const JsonValue& in, const ReadScope& at) {
    const Json& j = *in;
    if (j.is_string()) {
        const auto clipName = j.get<std::string>();
        try {
            return &LoadClip(clipName);
        } catch (const LoadError& e) {
            // Wraps the clip's own message in one that points at the state naming it, so both
            // places can be found.
            at.Fail("in clip " + Quote(clipName) + ": " + e.what());
        }
    }
    if (!j.is_object()) at.Fail("expected the name of a clip or a clip { \"curves\": ..., \"events\": ... }");
    // State "Idle" of controller "tengu" gets a clip named "tengu/Idle". When the vector grows it
    // moves the unique_ptrs and not the clips, so pointers handed out earlier stay valid.
    controller.inlineClips.push_back(ReadClip(controller.name + "/" + state, j, at, false));
    return controller.inlineClips.back().get();
}

// Reads clip files and inline clips alike; `isFile` decides whether "format" is allowed and
// checked, since an inline clip is covered by its controller's.
std::unique_ptr<AnimationClip> AnimatorLibrary::ReadClip(std::string name, const JsonValue& in,
                                                         const ReadScope& at, bool isFile) {
    const Json& j = *in;
    if (isFile) {
        CheckKeys(j, at, {"format", "length", "loop", "curves", "events"});
        CheckFormat(j, at, kFormat);
    } else {
        CheckKeys(j, at, {"length", "loop", "curves", "events"});
    }
    auto clip = std::make_unique<AnimationClip>();
    clip->name = std::move(name);
    clip->file = at.File();
    clip->pointer = at.Pointer();
    if (j.contains("loop")) FieldCodec<bool>::Read(j["loop"], clip->loop, at.At("loop"));
    if (j.contains("curves")) {
        const Json& list = j["curves"];
        if (!list.is_array()) at.At("curves").Fail("expected a list of curves");
        for (std::size_t i = 0; i < list.size(); ++i) ReadCurve(*clip, list[i], at.At("curves").At(i));
    }
    if (j.contains("events")) {
        const Json& list = j["events"];
        if (!list.is_array()) at.At("events").Fail("expected a list of events");
        for (std::size_t i = 0; i < list.size(); ++i) ReadEvent(*clip, list[i], at.At("events").At(i));
        // Being stable, the sort keeps events with equal times in the order in which they were
        // written.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    float end = 0;
    // back() needs a key to exist: ReadCurve refuses an empty list, and its time order makes the
    // last key the latest.
    for (const auto& curve : clip->curves) end = std::max(end, curve.keys.back().time);
    for (const auto& e : clip->events) end = std::max(end, e.time);
    // Without "length" the clip ends at its last key or event: keys up to 0.5 and an event at 0.8
    // give 0.8. With neither curves nor events it is 0.
    clip->length = end;
    if (j.contains("length")) {
        const float length = ReadNonNegative(j["length"], at.At("length"));
        // A longer length is fine and extends the clip past its last key. The tolerance lets a
        // length fall slightly short of `end`, and the written value is then kept as it is.
        if (length + static_cast<float>(kEventTolerance) < end)
            at.At("length").Fail("the clip is " + Excerpt(j["length"]) +
                                 " s long but has a key or event at " + fmt::format("{}", end) + " s");
        clip->length = length;
    }
    return clip;
}

}  // namespace engine
