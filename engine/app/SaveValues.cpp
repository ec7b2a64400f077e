/*
 * Converts saved values between the store's raw bytes, JSON and the text a person types or reads.
 * Writing goes from ParseText, which only checks syntax, to Encode, which checks type and range;
 * reading goes from Decode to Show. Bad input yields nullopt instead of an exception, and on the
 * writing side also a message in `error`. The functions keep no state, and the helpers at the top
 * fix the byte layout for both directions.
 */
#include "engine/app/SaveValues.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::savevalues {

namespace {

// The store keeps integers as four little-endian bytes and floats by their IEEE bits the same way.
std::string Int32Bytes(std::int32_t v) {
    // Unsigned, so the shifts bring in zeros for negative values too. 258 becomes the bytes 02 01
    // 00 00, and -2 becomes fe ff ff ff.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
}

std::int32_t BytesInt32(const char* p) {
    // Goes through unsigned char because plain char may be signed: a byte ff would then widen to
    // ffffffff and swamp the other three in the OR.
    const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<std::int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

std::string FloatBytes(float f) {
    std::uint32_t bits = 0;
    // Copies the bit pattern without converting the number: 1.0 is 3f800000, stored as 00 00 80
    // 3f.
    std::memcpy(&bits, &f, sizeof bits);
    return Int32Bytes(static_cast<std::int32_t>(bits));
}

float BytesFloat(const char* p) {
    const auto bits = static_cast<std::uint32_t>(BytesInt32(p));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool IsInt32(const nlohmann::json& v) {
    // Unsigned values are compared as they are. Read as a signed 64-bit number,
    // 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    // Refuses numbers held as floating point, even whole ones such as 1.0.
    if (!v.is_number_integer()) return false;
    const auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
}

bool IsFiniteFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Checked as a double, before narrowing: 1e39 is finite as a double but lies beyond the
    // largest float. Integers pass too, so [1, 2, 3] is a valid vector3.
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

}  // namespace

// KindNamed accepts each of the names given here, so a printed name can be typed back in.
const char* TypeName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Bool:
            return "bool";
        case Kind::String:
            return "string";
        case Kind::IntArray:
            return "int-array";
        case Kind::Vector3:
            return "vector3";
    }
    return "?";
}

std::optional<Kind> KindNamed(std::string_view name) {
    if (name == "int") return Kind::Int;
    if (name == "bool") return Kind::Bool;
    if (name == "string") return Kind::String;
    // The extra spellings are for input only; TypeName gives the first one. Matching is
    // case-sensitive.
    if (name == "int-array" || name == "intarray" || name == "int_array") return Kind::IntArray;
    if (name == "vector3" || name == "vec3") return Kind::Vector3;
    return std::nullopt;
}

const char* TypeNames() {
    // Kept by hand in step with TypeName: a new kind has to be added in both, and in KindNamed.
    return "int, bool, string, int-array, vector3";
}

// The payload carries no type of its own, so the caller names the kind and the size is the main
// check. A payload that does not fit gives nullopt, never a partly filled value.
std::optional<nlohmann::json> Decode(Kind kind, std::string_view payload) {
    switch (kind) {
        case Kind::String:
            return nlohmann::json(std::string(payload));
        case Kind::Int:
            if (payload.size() != 4) return std::nullopt;
            return nlohmann::json(BytesInt32(payload.data()));
        case Kind::Bool:
            if (payload.size() != 1 || (payload[0] != 0 && payload[0] != 1)) return std::nullopt;
            return nlohmann::json(payload[0] == 1);
        case Kind::IntArray: {
            // An empty payload is valid and gives an empty array; 8 bytes give two integers, and 6
            // bytes are refused.
            if (payload.size() % 4 != 0) return std::nullopt;
            nlohmann::json out = nlohmann::json::array();
            for (std::size_t i = 0; i < payload.size(); i += 4) out.push_back(BytesInt32(payload.data() + i));
            return out;
        }
        case Kind::Vector3:
            if (payload.size() != 12) return std::nullopt;
            {
                // The shortest text that reads back as the same float: 0.1, not 0.10000000149011612.
                nlohmann::json out = nlohmann::json::array();
                for (int i = 0; i < 3; ++i) {
                    const float f = BytesFloat(payload.data() + 4 * i);
                    // JSON has no NaN or infinity, and the parse below would throw on their text.
                    if (!std::isfinite(f)) return std::nullopt;
                    out.push_back(nlohmann::json::parse(fmt::format("{}", f)));
                }
                return out;
            }
    }
    return std::nullopt;
}

// In the first switch, a break means the value has the wrong type and leads to the general message
// in the second switch. Faults with a more exact message, such as a bad array element, set it and
// return directly. `error` is left alone on success.
std::optional<std::string> Encode(Kind kind, const nlohmann::json& value, std::string& error) {
    switch (kind) {
        case Kind::String:
            if (!value.is_string()) break;
            return value.get<std::string>();
        case Kind::Int:
            if (!IsInt32(value)) break;
            return Int32Bytes(value.get<std::int32_t>());
        case Kind::Bool:
            if (!value.is_boolean()) break;
            // Built by count, since a string made from the literal "\0" would be empty rather than
            // one zero byte.
            return std::string(1, value.get<bool>() ? '\x01' : '\0');
        case Kind::IntArray: {
            if (!value.is_array()) break;
            std::string out;
            for (std::size_t i = 0; i < value.size(); ++i) {
                // The position counts from 0: [1, 2.5] reports element 1. The bytes gathered so
                // far are dropped.
                if (!IsInt32(value[i])) {
                    error = "element " + std::to_string(i) + " is not a 32-bit integer";
                    return std::nullopt;
                }
                out += Int32Bytes(value[i].get<std::int32_t>());
            }
            return out;
        }
        case Kind::Vector3: {
            if (!value.is_array() || value.size() != 3) {
                error = "expected exactly three numbers [x, y, z]";
                return std::nullopt;
            }
            std::string out;
            for (std::size_t i = 0; i < 3; ++i) {
                if (!IsFiniteFloat(value[i])) {
                    error = "element " + std::to_string(i) + " is not a finite number";
                    return std::nullopt;
                }
                out += FloatBytes(value[i].get<float>());
            }
            return out;
        }
    }
    switch (kind) {
        case Kind::String:
            error = "expected a string";
            break;
        case Kind::Int:
            error = "expected an integer from -2147483648 to 2147483647";
            break;
        case Kind::Bool:
            error = "expected true or false";
            break;
        case Kind::IntArray:
            error = "expected an array of integers";
            break;
        // Not reached: the vector3 case above returns on each path with its own message.
        case Kind::Vector3:
            break;
    }
    return std::nullopt;
}

// Strings are taken as typed, without JSON quotes, so 12 stays the text "12". For other kinds any
// well-formed JSON passes: "true" for an int gets through here and is turned down by Encode.
std::optional<nlohmann::json> ParseText(Kind kind, std::string_view text, std::string& error) {
    if (kind == Kind::String) return nlohmann::json(std::string(text));
    // With exceptions off, bad syntax such as "[1," comes back as a discarded value, tested next.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        error = "\"" + std::string(text) + "\" is not a " + TypeName(kind) + " value";
        return std::nullopt;
    }
    return value;
}

// The counterpart of ParseText: strings are shown bare, other values as compact JSON such as
// [1,2,3], which ParseText can read again.
std::string Show(Kind kind, const nlohmann::json& value) {
    if (kind == Kind::String && value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace engine::savevalues
