#pragma once
// Typed save values as the save tool and scripted runs show and read them: the store's record kinds
// under readable type names, their stored payloads and their JSON form (int 3, bool true, string "…",
// int array [1,2], vector3 [x,y,z]).
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/SaveStore.h"

namespace engine::savevalues {

using Kind = SaveStore::Kind;

/// "int", "bool", "string", "int-array" or "vector3".
const char* TypeName(Kind kind);
/// The kind of a type name (also "intarray" and "int_array", "vec3"); nullopt when unknown.
std::optional<Kind> KindNamed(std::string_view name);
/// Every type name, for messages.
const char* TypeNames();

/// The JSON form of a stored payload, or nullopt when the payload does not have the kind's layout.
std::optional<nlohmann::json> Decode(Kind kind, std::string_view payload);
/// The stored payload of a JSON value of a kind, or nullopt with `error` saying what is wrong
/// ("expected an integer", "expected exactly three numbers", …).
std::optional<std::string> Encode(Kind kind, const nlohmann::json& value, std::string& error);
/// The JSON value a command-line text stands for: a string as written; any other type parsed as
/// JSON ("3", "true", "[1,2]", "[0,0,15]"). Nullopt with `error` when it does not parse.
std::optional<nlohmann::json> ParseText(Kind kind, std::string_view text, std::string& error);
/// A value as one line of output: strings as they are, the rest as compact JSON.
std::string Show(Kind kind, const nlohmann::json& value);

}  // namespace engine::savevalues
