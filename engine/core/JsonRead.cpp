/*
 * Parses JSON text and checks the values read from it, so that a bad file ends in a message saying
 * what is wrong and where. ParseJson passes each parser event to a PathTracker, whose stack of
 * open containers gives the path for a LoadError. The readers and checks further down report
 * through the ReadScope they are given instead. They use the value right after a failed check, so
 * they count on Fail not returning.
 */
#include "engine/core/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ": the reader needs the rest.
std::string WithoutExceptionId(const char* what) {
    std::string text = what;
    // Text without the prefix, or without a "] " to end it, comes back unchanged.
    if (text.rfind("[json.exception.", 0) == 0) {
        if (auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

// Follows the parser through the document so that an error can say where it stopped, and stops
// it when arrays and objects nest too deep.
class PathTracker {
public:
    // A type of its own, so that ParseJson can tell it from the library's exceptions and report
    // the container's path.
    struct TooDeep {};

    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                StartValue();
                frames_.push_back({event == Json::parse_event_t::array_start, 0, {}, false});
                // Tested after the push: exactly kMaxJsonDepth open containers pass, and one more
                // throws while its frame is still on the stack, which PointerOfDeepest relies on.
                if (frames_.size() > static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
                break;
            case Json::parse_event_t::key:
                frames_.back().key = parsed.get<std::string>();
                frames_.back().inValue = true;
                break;
            case Json::parse_event_t::value:
                StartValue();
                EndValue();
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                // The frame goes first, so that EndValue acts on the parent, whose entry has just
                // ended.
                frames_.pop_back();
                EndValue();
                break;
        }
        // Returning false would make the parser drop the value from the result.
        return true;
    }

    /// Where the parser is: the containers it is inside and the entry it is reading.
    std::string Pointer() const {
        // For {"a": [10, x the parser stops at x with two frames: the object is in the value of
        // "a", and the array has begun one entry, so its next index is 1. The result is "/a/1".
        std::string out;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            if (f.array) {
                // The entry being read: the last one begun, or (innermost) the next one.
                out += "/" + std::to_string(innermost ? f.count : f.count - 1);
            } else if (f.inValue || !innermost) {
                // Between two entries the innermost object adds nothing, as its last key is
                // already done with.
                out += "/" + Escape(f.key);
            }
        }
        return out;
    }

    /// The path of the container that went one level too deep.
    std::string PointerOfDeepest() const {
        std::string out;
        // Leaves out the last frame, the container that was refused, since its parent's entry
        // already names it. StartValue counted it before the push, hence count - 1: with a limit
        // of 1, "[[" gives "/0".
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            out += "/" + (f.array ? std::to_string(f.count - 1) : Escape(f.key));
        }
        return out;
    }

private:
    struct Frame {
        bool array;
        std::size_t count;  // entries begun, in an array
        std::string key;    // the last key read, in an object
        bool inValue;       // the value of `key` is being read
    };

    void StartValue() {
        // Has to run before a container's own frame is pushed, or the container would count as an
        // entry of itself.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    }
    void EndValue() {
        if (!frames_.empty() && !frames_.back().array) frames_.back().inValue = false;
    }
    // Escapes a key as JSON Pointer does, so that a slash in it doesn't read as a new level:
    // "a/b~c" becomes "a~1b~0c".
    static std::string Escape(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }

    std::vector<Frame> frames_;
};

// Appends `j` to `out` until `out` holds more than `budget` characters; the recursion ends there
// too, as each level adds a character.
void AppendExcerpt(const Json& j, std::string& out, std::size_t budget) {
    // The budget is a point to stop at, not a hard limit: a long string is still added whole, and
    // Excerpt cuts the result.
    if (out.size() > budget) return;
    if (j.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& e : j) {
            if (out.size() > budget) return;
            if (!first) out += ", ";
            first = false;
            AppendExcerpt(e, out, budget);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            if (out.size() > budget) return;
            if (!first) out += ", ";
            first = false;
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
            AppendExcerpt(value, out, budget);
        }
        out += '}';
    } else {
        // Bytes that aren't valid UTF-8 are replaced, as dump would otherwise throw while an error
        // message is being built.
        out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
    // Lives outside the try block and is captured by reference, so the handlers can still ask it
    // where the parser stopped.
    PathTracker tracker;
    try {
        return Json::parse(
            text.begin(), text.end(),
            [&tracker](int depth, Json::parse_event_t event, Json& parsed) {
                return tracker(depth, event, parsed);
            },
            /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const PathTracker::TooDeep&) {
        throw LoadError(file + ": " + ShortPointer(tracker.PointerOfDeepest()) +
                        ": arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so its handler must stay ahead of the general
        // one.
        throw LoadError(file + ": " + ShortPointer(tracker.Pointer()) +
                        ": not valid JSON: " + WithoutExceptionId(e.what()));
    } catch (const Json::exception& e) {
        // A number beyond the range of a double ("number overflow parsing '1e309'").
        throw LoadError(file + ": " + ShortPointer(tracker.Pointer()) + ": " + WithoutExceptionId(e.what()));
    } catch (const std::out_of_range& e) {
        throw LoadError(file + ": " + ShortPointer(tracker.Pointer()) + ": number out of range: " + e.what());
    }
}

std::string ShortPointer(const std::string& pointer) {
    constexpr std::size_t kLongest = 160;
    // An empty pointer means the whole document, which would leave a gap in the message.
    if (pointer.empty()) return "/";
    if (pointer.size() <= kLongest) return pointer;
    return pointer.substr(0, kLongest) + "…";
}

std::string Excerpt(const Json& j) {
    std::string out;
    AppendExcerpt(j, out, kExcerptLength);
    if (out.size() <= kExcerptLength) return out;
    // Cut on a character boundary of the UTF-8 text.
    std::size_t cut = kExcerptLength;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    // The loop above moved the cut back past UTF-8 continuation bytes. If "é" (C3 A9) straddles
    // the limit, out[cut] is A9, the cut steps back to C3 and the whole character goes.
    out.resize(cut);
    return out + "…";
}

void detail::RethrowAsLoadError(const std::string& file) {
    try {
        // Throws the exception being handled again to sort it by type, so this may only be called
        // from inside a catch block; with none in flight the program terminates. Exceptions of
        // other kinds pass through unchanged.
        throw;
    } catch (const Json::exception& e) {
        throw LoadError(file + ": " + WithoutExceptionId(e.what()));
    } catch (const std::out_of_range& e) {
        throw LoadError(file + ": a value out of range: " + e.what());
    }
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "a value of an unknown kind";
    }
}

namespace detail {

double ReadNumber(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_number()) s.Fail("expected a number, got " + JsonTypeName(j));
    const double value = j.get<double>();
    // Checked as a double, before a caller can narrow the value to a smaller type.
    if (!std::isfinite(value) || std::fabs(value) > kLargestFieldNumber) {
        const std::string limit = std::to_string(static_cast<long long>(kLargestFieldNumber));
        s.Fail("the number " + Excerpt(j) + " is out of range (fields take -" + limit + ".." + limit + ")");
    }
    return value;
}

long long ReadWholeNumber(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_number()) s.Fail("expected a number, got " + JsonTypeName(j));
    // Goes by how the number is written: 3.0 is stored as a float and refused, though its value is
    // whole.
    if (!j.is_number_integer()) s.Fail("expected a whole number, got " + Excerpt(j));
    // Numbers without a minus sign are stored as unsigned, so they can exceed long long:
    // 9223372036854775808 would come out negative from the get below.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                    std::numeric_limits<long long>::max())) {
        s.Fail("the number " + Excerpt(j) + " is out of range");
    }
    return j.get<long long>();
}

// The upper bound is unsigned so that the limit of a 64-bit unsigned field can be printed too.
void FailWholeNumberRange(const ReadScope& s, long long value, long long low, unsigned long long high) {
    s.Fail("the number " + std::to_string(value) + " is out of range (" + std::to_string(low) + ".." +
           std::to_string(high) + ")");
}

std::string ReadEnumName(const JsonValue& in, const ReadScope& s, const std::string& choices) {
    const Json& j = *in;
    // Only the kind is checked here; the choices serve the message, and matching the name against
    // them is left to the caller.
    if (!j.is_string()) s.Fail("expected one of " + choices + ", got " + JsonTypeName(j));
    return j.get<std::string>();
}

void ReadList(const JsonValue& in, const ReadScope& s, std::size_t size,
              const std::function<void(std::size_t)>& resize,
              const std::function<void(std::size_t, const JsonValue&)>& item) {
    const Json& j = *in;
    if (size == kAnySize) {
        if (!j.is_array()) s.Fail("expected an array, got " + JsonTypeName(j));
    } else if (!j.is_array() || j.size() != size) {
        s.Fail("expected an array of " + std::to_string(size) + " values");
    }
    // Makes room before the first item is read, so that item can write straight to its index. An
    // empty array still calls resize, with 0.
    resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) item(i, j[i]);
}

std::optional<std::string> ReadObjectPath(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    // Null gives no path at all, while an empty string is returned as a path.
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) s.Fail("expected the path of an object, got " + JsonTypeName(j));
    return j.get<std::string>();
}

}  // namespace detail

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

void CheckKeys(const Json& j, const ReadScope& at, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) at.Fail("expected an object, got " + JsonTypeName(j));
    for (const auto& [key, value] : j.items()) {
        // Only keys that are present are checked; a missing one is not reported here.
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string list;
        // For the allowed keys "a" and "b" this builds "a, b".
        for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        at.At(key).Fail("unknown key " + Quote(key) + " (expected one of " + list + ")");
    }
}

void CheckFormat(const Json& j, const ReadScope& at, int format) {
    // contains is false for anything but an object, so an array or a plain number is reported here
    // as well.
    if (!j.contains("format")) at.Fail("missing \"format\": " + std::to_string(format));
    const Json& given = j["format"];
    // The kind is tested first because get would throw on a string. Comparing as long long keeps a
    // huge number from being cut down to a matching int.
    if (!given.is_number_integer() || given.get<long long>() != format) {
        at.At("format").Fail("unsupported format " + Excerpt(given) +
                             " (this build reads \"format\": " + std::to_string(format) + ")");
    }
}

}  // namespace engine
