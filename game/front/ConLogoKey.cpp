/*
 * Hashes and checks the developer password with libsodium, and refuses both when the library
 * cannot start.
 */
#include "game/front/ConLogoKey.h"

#include <sodium.h>

namespace game {

namespace {
bool SodiumReady() {
    // sodium_init gives 1 when already initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

std::string HashDeveloperKey(std::string_view password) {
    if (!SodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

bool VerifyDeveloperKey(std::string_view hash, std::string_view password) {
    // A hash string with its terminator fits in crypto_pwhash_STRBYTES, so longer input cannot be
    // one.
    if (!SodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string terminated(hash);  // crypto_pwhash_str_verify reads a C string
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace game
