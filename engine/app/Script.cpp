/*
 * Turns the text of a script into checked ScriptStep values, or throws a ScriptError at the first
 * thing that is wrong. ReadScript loads the bytes and passes them to ParseScript, which checks the
 * outer object and gives each element of "steps" to its own StepReader. The reader looks up the
 * step's "do" name in kKinds, refuses fields that the row does not list, then fills in the members
 * that belong to the kind. Its messages start at "step N"; ParseScript catches them and puts
 * "script FILE: " in front.
 */
#include "engine/app/Script.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>

#include "engine/core/Display.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Kind = ScriptStep::Kind;

// ParseScript accepts just this value. Its messages spell the 1 out, so they have to change
// together with it.
constexpr int kFormat = 1;
// Stands in when a drag or move has no "seconds"; a written 0 is kept as 0.
constexpr double kDefaultMotionSeconds = 0.3;

// Ties a kind to its name in the file and to the fields a step may have. The list says what is
// allowed, while StepReader::Read decides which of them are required.
struct KindInfo {
    Kind kind;
    const char* name;
    std::initializer_list<const char*> fields;  // besides "do"
};

// Read searches this table by name and ScriptStep::KindName by kind, and the lists of step names
// in messages come from it too. A new kind needs a row here as well as a case in Read: without the
// row its name is refused as an unknown step.
const std::initializer_list<KindInfo> kKinds = {
    {Kind::WaitScene, "waitScene", {"scene", "timeout"}},
    {Kind::WaitTransition, "waitTransition", {"timeout"}},
    {Kind::Tap, "tap", {"at"}},
    {Kind::Drag, "drag", {"from", "to", "seconds", "hold"}},
    {Kind::Press, "press", {"fingers"}},
    {Kind::Move, "move", {"fingers", "seconds"}},
    {Kind::Release, "release", {"fingers"}},
    {Kind::Wait, "wait", {"seconds"}},
    {Kind::WaitActive, "waitActive", {"object", "timeout"}},
    {Kind::Screenshot, "screenshot", {"file"}},
    {Kind::ExpectSave, "expectSave", {"key", "equals"}},
    {Kind::Log, "log", {"text"}},
};

std::string Quoted(std::string_view s) {
    return '"' + std::string(s) + '"';
}

// Joins quoted names for a sentence: three names give "a", "b" or "c", two give "a" or "b", and a
// single one stands without a separator.
template <class Names>
std::string OneOf(const Names& names, const char* last = " or ") {
    std::string out;
    std::size_t i = 0;
    const std::size_t count = std::size(names);
    for (const auto& name : names) {
        if (i > 0) out += i + 1 == count ? last : ", ";
        out += Quoted(name);
        ++i;
    }
    return out;
}

std::string AllKindNames() {
    std::vector<std::string> names;
    for (const KindInfo& k : kKinds) names.emplace_back(k.name);
    return OneOf(names);
}

// Coordinates arrive here as floats widened to double, so 0.1 prints with the digits of the
// nearest float, 0.10000000149011612.
std::string Number(double v) {
    return fmt::format("{}", v);
}

// Reads one step, throwing the message's tail (after `script FILE: `).
class StepReader {
public:
    StepReader(const Json& j, int number) : j_(j), number_(number) {}

    // Checks the shape, the step name, the field names and the values, in that order. A misspelt
    // required field is therefore reported as unknown and not as missing: {"do": "tap", "att": …}
    // complains about "att".
    ScriptStep Read() {
        if (!j_.is_object()) Fail("", "expected an object {\"do\": …}, got " + JsonTypeName(j_));
        if (!j_.contains("do")) Fail("do", "missing (one of " + AllKindNames() + ")");
        if (!j_["do"].is_string()) Fail("do", "expected a step name (one of " + AllKindNames() + ")");
        // Kept before the lookup so that Fail can name the step from here on, even one that is not
        // in the table.
        name_ = j_["do"].get<std::string>();
        const auto info =
            std::find_if(kKinds.begin(), kKinds.end(), [&](const KindInfo& k) { return name_ == k.name; });
        if (info == kKinds.end()) Fail("do", "unknown step (one of " + AllKindNames() + ")");
        // Without this check a typo in an optional field such as "timeout" would go unnoticed and
        // the default would apply.
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (it.key() == "do") continue;
            if (std::find_if(info->fields.begin(), info->fields.end(),
                             [&](const char* f) { return it.key() == f; }) == info->fields.end()) {
                std::vector<std::string> fields(info->fields.begin(), info->fields.end());
                Fail(it.key(),
                     "unknown field (the fields of \"" + name_ + "\" are " + OneOf(fields, " and ") + ")");
            }
        }
        // Members that do not belong to the kind keep their defaults from ScriptStep.
        ScriptStep step;
        step.kind = info->kind;
        step.number = number_;
        switch (step.kind) {
            case Kind::WaitScene:
                step.scene = Name("scene");
                step.timeout = Timeout();
                break;
            case Kind::WaitTransition:
                step.timeout = Timeout();
                break;
            case Kind::Tap:
                step.at = Point("at", Required("at"));
                break;
            case Kind::Drag:
                step.from = Point("from", Required("from"));
                step.to = Point("to", Required("to"));
                step.seconds = Seconds("seconds", kDefaultMotionSeconds);
                step.hold = Seconds("hold", 0);
                break;
            case Kind::Press:
            case Kind::Move:
                step.fingers = Fingers();
                // A press takes no "seconds"; its row in kKinds has already refused one.
                if (step.kind == Kind::Move) step.seconds = Seconds("seconds", kDefaultMotionSeconds);
                break;
            case Kind::Release:
                step.release = FingerNames();
                break;
            case Kind::Wait:
                // Seconds would quietly fall back to 0 for a missing field, so a wait asks for the
                // field first.
                Required("seconds");
                step.seconds = Seconds("seconds", 0);
                break;
            case Kind::WaitActive:
                step.object = Name("object");
                step.timeout = Timeout();
                break;
            case Kind::Screenshot:
                step.file = Name("file");
                break;
            case Kind::ExpectSave:
                step.key = Name("key");
                step.equals = Required("equals");
                // No save type has null or an object as its JSON form. Whether the value fits the
                // type of this key is checked when the step runs, since the type is not known
                // here.
                if (step.equals.is_null() || step.equals.is_object())
                    Fail("equals", "expected a number, true or false, a string or an array, got " +
                                       JsonTypeName(step.equals));
                break;
            case Kind::Log: {
                const Json& text = Required("text");
                if (!text.is_string()) Fail("text", "expected a string, got " + JsonTypeName(text));
                step.text = text.get<std::string>();
                break;
            }
        }
        return step;
    }

private:
    // Builds messages such as `step 3 ("tap"): field "at": missing`. The name is left out until
    // Read has set it, and the field part when `field` is empty.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        std::string where = "step " + std::to_string(number_);
        if (!name_.empty()) where += " (" + Quoted(name_) + ")";
        if (!field.empty()) where += ": field " + Quoted(field);
        throw ScriptError(where + ": " + what);
    }

    // The reference points into the document. The key is tested first because operator[] on a
    // const JSON object must not be given a missing key.
    const Json& Required(const char* field) const {
        if (!j_.contains(field)) Fail(field, "missing");
        return j_[field];
    }

    std::string Name(const char* field) const {
        const Json& v = Required(field);
        if (!v.is_string()) Fail(field, "expected a string, got " + JsonTypeName(v));
        if (v.get<std::string>().empty()) Fail(field, "an empty name names nothing");
        return v.get<std::string>();
    }

    // The fallback covers an absent field only; a field that is present has to be a valid number,
    // so null is an error. is_number() comes first because get<double>() on another type throws a
    // JSON exception, which ParseScript does not catch.
    double Seconds(const char* field, double fallback) const {
        if (!j_.contains(field)) return fallback;
        const Json& v = j_[field];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
            Fail(field, "expected a number of seconds >= 0, got " + Excerpt(v));
        return v.get<double>();
    }

    // Unlike Seconds this refuses 0. The 30 matches the default of ScriptStep::timeout.
    double Timeout() const {
        if (!j_.contains("timeout")) return 30;
        const Json& v = j_["timeout"];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
            Fail("timeout", "expected a number of seconds > 0, got " + Excerpt(v));
        return v.get<double>();
    }

    // `field` is used for messages alone and may be a path such as "fingers/a". The object must
    // have exactly one key, which selects the kind of point.
    ScriptPoint Point(const std::string& field, const Json& v) const {
        const char* kNeeds = "needs one of \"screen\", \"world\", \"object\"";
        if (!v.is_object() || v.empty()) Fail(field, kNeeds);
        if (v.size() > 1) {
            std::vector<std::string> keys;
            for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
            Fail(field, std::string(kNeeds) + ", only one (got " + OneOf(keys, " and ") + ")");
        }
        const std::string key = v.begin().key();
        const Json& value = v.begin().value();
        ScriptPoint p;
        if (key == "object") {
            if (!value.is_string() || value.get<std::string>().empty())
                Fail(field, "\"object\" needs an object's name or path, got " + Excerpt(value));
            p.kind = ScriptPoint::Kind::Object;
            p.object = value.get<std::string>();
            return p;
        }
        if (key != "screen" && key != "world") Fail(field, std::string(kNeeds) + ", got " + Quoted(key));
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            Fail(field, Quoted(key) + " needs two numbers [x, y], got " + Excerpt(value));
        p.value = {value[0].get<float>(), value[1].get<float>()};
        // Tested after the conversion, because a finite double such as 1e300 is too large for a
        // float and becomes infinity.
        if (!std::isfinite(p.value.x) || !std::isfinite(p.value.y))
            Fail(field, Quoted(key) + " needs two finite numbers, got " + Excerpt(value));
        if (key == "screen") {
            p.kind = ScriptPoint::Kind::Screen;
            // The edges count as inside, so both 0 and the full reference width or height are
            // accepted. World points have no such bounds.
            if (p.value.x < 0 || p.value.y < 0 || p.value.x > Display::kReferenceWidth ||
                p.value.y > Display::kReferenceHeight)
                Fail(field, "screen point " + Excerpt(value) + " is outside the " +
                                std::to_string(Display::kReferenceWidth) + " x " +
                                std::to_string(Display::kReferenceHeight) + " screen");
        } else {
            p.kind = ScriptPoint::Kind::World;
        }
        return p;
    }

    // The pairs come out sorted by finger name, as nlohmann::json keeps its object keys, and not
    // in the order of the file.
    std::vector<std::pair<std::string, ScriptPoint>> Fingers() const {
        const Json& v = Required("fingers");
        if (!v.is_object() || v.empty())
            Fail("fingers", "expected an object of finger name: point, such as {\"a\": {\"world\": [0, 0]}}");
        std::vector<std::pair<std::string, ScriptPoint>> out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key().empty()) Fail("fingers", "a finger's name cannot be empty");
            out.emplace_back(it.key(), Point("fingers/" + it.key(), it.value()));
        }
        return out;
    }

    std::vector<std::string> FingerNames() const {
        const Json& v = Required("fingers");
        if (!v.is_array() || v.empty())
            Fail("fingers", "expected an array of finger names, such as [\"a\", \"b\"]");
        std::vector<std::string> out;
        // The runner checks that all names are down before it lifts one. A repeated name would
        // pass that check and then be lifted again after its entry was erased.
        std::set<std::string> seen;
        for (const Json& name : v) {
            if (!name.is_string() || name.get<std::string>().empty())
                Fail("fingers", "expected finger names, got " + Excerpt(name));
            if (!seen.insert(name.get<std::string>()).second)
                Fail("fingers", "finger " + Quoted(name.get<std::string>()) + " is named twice");
            out.push_back(name.get<std::string>());
        }
        return out;
    }

    // Refers to an element of the document that ParseScript holds, so a reader must not outlive
    // it.
    const Json& j_;
    int number_;
    std::string name_;
};

}  // namespace

std::string ScriptPoint::Describe() const {
    switch (kind) {
        case Kind::Screen:
            return "screen [" + Number(value.x) + ", " + Number(value.y) + "]";
        case Kind::World:
            return "world [" + Number(value.x) + ", " + Number(value.y) + "]";
        case Kind::Object:
            return object;
    }
    // Reached only when `kind` holds a value outside the enum.
    return {};
}

// Returns a string literal from kKinds, so the pointer stays valid; a kind without a row gives
// "?".
const char* ScriptStep::KindName(Kind kind) {
    for (const KindInfo& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

// ScriptRunner takes a new transition count at the start of these steps, so a kind added here also
// moves the point from which waitTransition counts.
bool ScriptStep::IsInput() const {
    return kind == Kind::Tap || kind == Kind::Drag || kind == Kind::Press || kind == Kind::Move ||
           kind == Kind::Release;
}

Script ParseScript(std::string_view text, const std::string& file) {
    const std::string prefix = "script " + file + ": ";
    Json doc;
    try {
        // The parser is given "script FILE" as the document's name, so its message is passed on
        // without the prefix.
        doc = ParseJson(text, "script " + file);
    } catch (const LoadError& e) {
        throw ScriptError(e.what());
    }
    const auto fail = [&](const std::string& what) { throw ScriptError(prefix + what); };
    if (!doc.is_object())
        fail("expected an object {\"format\": 1, \"steps\": […]}, got " + JsonTypeName(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "format" && it.key() != "steps")
            fail("field " + Quoted(it.key()) + ": unknown field (the fields are \"format\" and \"steps\")");
    }
    if (!doc.contains("format")) fail("field \"format\": missing (expected 1)");
    // JSON numbers compare by value, so 1.0 passes as well, while the string "1" does not.
    if (doc["format"] != kFormat)
        fail("field \"format\": " + Excerpt(doc["format"]) +
             " is not a script format this game reads (expected 1)");
    if (!doc.contains("steps") || !doc["steps"].is_array())
        fail("field \"steps\": expected an array of steps");
    Script script;
    script.file = file;
    int number = 0;
    // The first broken step ends the parse. An empty array is accepted and gives a script without
    // steps, which the runner passes on its first frame.
    for (const Json& j : doc["steps"]) {
        try {
            // Counted up before the reader is built, so the first step is number 1.
            script.steps.push_back(StepReader(j, ++number).Read());
        } catch (const ScriptError& e) {
            fail(e.what());
        }
    }
    return script;
}

Script ReadScript(const std::filesystem::path& path) {
    // Opened as binary so that the parser gets the bytes as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("script " + path.string() + ": cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ScriptError("script " + path.string() + ": cannot be read");
    return ParseScript(text, path.string());
}

}  // namespace engine
