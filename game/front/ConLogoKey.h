#pragma once
// The developer password is never kept in clear: the setting "developModeKeyHash" holds an
// Argon2id hash string ("$argon2id$v=19$m=...,t=...,p=...$salt$hash", libsodium crypto_pwhash_str),
// and an entered password is checked against it. Make the string with `yamakaze --hash-password`
// (reads the password from standard input, prints the hash).
#include <string>
#include <string_view>

namespace game {

/// The setting that holds the developer password's hash.
inline constexpr const char* kDevelopModeKeyHashSetting = "developModeKeyHash";
/// The setting that allows the developer mode at all ("true" or "1"; off unless set).
inline constexpr const char* kDevelopModeSetting = "developMode";

/// An Argon2id hash string of `password` (a fresh random salt each call); "" if hashing failed.
std::string HashDeveloperKey(std::string_view password);
/// True when `password` matches `hash`; false for an empty or malformed hash.
bool VerifyDeveloperKey(std::string_view hash, std::string_view password);

}  // namespace game
