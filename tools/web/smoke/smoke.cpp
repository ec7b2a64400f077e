// Uses each library of the web prefix once, as the game does, and exits non-zero naming each
// that failed. Usage: smoke [FONT-FILE] (with none, SDL_ttf is only started).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unicode/uchar.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Raised only by Check; main turns it into the last line and the exit status.
int failures = 0;

// A failure is counted and does not stop the run, so one run names every library that fails. It
// returns void, which lets the helpers report and leave in one statement, as in "return
// Check(false, ...)".
void Check(bool ok, const std::string& what) {
    std::printf("smoke: %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// A picture written as PNG and read back: libpng, zlib and SDL_image both ways.
void CheckPng() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return Check(false, "SDL surface");
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    // The memory stream cannot grow, so this must hold the entire PNG. The picture is only 8 * 4 *
    // 4 = 128 bytes before compression.
    char buffer[4096];
    SDL_RWops* out = SDL_RWFromMem(buffer, sizeof buffer);
    // The 0 leaves the stream open after saving, because its position is read next as the size of
    // the PNG. The stream has to be closed only after that.
    const bool saved = IMG_SavePNG_RW(s, out, 0) == 0;
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    // Reads just the bytes written, not the whole buffer. The 1 hands the stream to the loader,
    // which closes it.
    SDL_Surface* back =
        saved ? IMG_LoadTyped_RW(SDL_RWFromConstMem(buffer, static_cast<int>(size)), 1, "PNG") : nullptr;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (back) {
        // The loader may choose another pixel layout; converting to 32 bits makes the Uint32 read
        // below valid.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
        if (rgba) SDL_GetRGBA(*static_cast<Uint32*>(rgba->pixels), rgba->format, &r, &g, &b, &a);
        SDL_FreeSurface(rgba);
    }
    // One pixel is enough, as the fill was uniform, and PNG is lossless, so the colours must match
    // exactly.
    Check(
        back && back->w == 8 && back->h == 4 && r == 10 && g == 200 && b == 30,
        fmt::format("PNG written ({} bytes) and read back: {}", size, back ? "same pixels" : IMG_GetError()));
    SDL_FreeSurface(back);
}

// Starts SDL_ttf in any case, and goes on to open, measure and draw only when a file is given.
void CheckFont(const char* file) {
    Check(TTF_Init() == 0, "SDL_ttf started");
    if (!file) return;
    TTF_Font* font = TTF_OpenFontIndex(file, 24, 0);
    if (!font) return Check(false, fmt::format("font {}: {}", file, TTF_GetError()));
    // Shaped by HarfBuzz: a line of Japanese and one of English.
    int wJa = 0, wEn = 0, h = 0;
    const bool ja = TTF_SizeUTF8(font, "風が車を回す", &wJa, &h) == 0;
    const bool en = TTF_SizeUTF8(font, "Wind", &wEn, &h) == 0;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "風が車を回す", SDL_Color{255, 255, 255, 255});
    // Six full-width characters at size 24 come to about 144 px, so the limit of 100 leaves room
    // for narrower fonts. The drawn width may fall one pixel short of the measured one. The null
    // test on text must stay before text->w.
    Check(ja && en && wJa > 5 * 20 && wEn > 0 && text && text->w >= wJa - 1,
          fmt::format("font {}: Japanese {} px wide, English {} px", file, wJa, wEn));
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
}

// Checks SQLite and then libsodium. Each step is joined to ok by &&, so after a failure the later
// library calls in that chain are skipped.
void CheckStore() {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE kv(k TEXT PRIMARY KEY, v BLOB); INSERT INTO kv VALUES('a', x'01');",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    int count = 0;
    // The callback stores the count through the void pointer and returns 0 by way of the comma;
    // any other value would make sqlite3_exec abort.
    ok = ok && sqlite3_exec(
                   db, "SELECT count(*) FROM kv",
                   [](void* n, int, char** v, char**) { return *static_cast<int*>(n) = std::atoi(v[0]), 0; },
                   &count, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    Check(ok && count == 1, fmt::format("SQLite {} in memory", sqlite3_libversion()));

    unsigned char key[crypto_auth_hmacsha256_KEYBYTES], mac[crypto_auth_hmacsha256_BYTES];
    // sodium_init gives 1 when it has already run and -1 on failure, so 0 or more counts as
    // started.
    const bool started = sodium_init() >= 0;
    if (started) randombytes_buf(key, sizeof key);
    const unsigned char message[] = "stage 1-1";
    // sizeof counts the closing null, so 10 bytes are signed; making and verifying must use the
    // same length.
    ok = started && crypto_auth_hmacsha256(mac, message, sizeof message, key) == 0 &&
         crypto_auth_hmacsha256_verify(mac, message, sizeof message, key) == 0;
    mac[0] ^= 1;
    // The test passes only if the altered code is refused, which catches a verify that accepts
    // everything.
    ok = ok && crypto_auth_hmacsha256_verify(mac, message, sizeof message, key) != 0;
    char hash[crypto_pwhash_STRBYTES];
    // The lowest cost limits keep this quick. The hash string carries its own salt and settings,
    // so verifying needs nothing but the password.
    ok = ok &&
         crypto_pwhash_str(hash, "pw", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) == 0 &&
         crypto_pwhash_str_verify(hash, "pw", 2) == 0;
    Check(ok, fmt::format("libsodium {}: random key, HMAC made and a changed one refused, Argon2id",
                          sodium_version_string()));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("web prefix check");
    std::string font;
    cli.add_option("font", font);
    CLI11_PARSE(cli, argc, argv);

    // With no flags SDL starts no subsystem, so neither a display nor a sound device is needed.
    Check(SDL_Init(0) == 0,
          fmt::format("SDL {}.{}.{} started", SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL));
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit is singled out.
    // Mix_Init below works the same way.
    Check((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0, "SDL_image has PNG");
    Check((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0,
          fmt::format("SDL_mixer has Ogg Vorbis ({})", Mix_GetError()));
    CheckPng();
    CheckFont(font.empty() ? nullptr : font.c_str());
    CheckStore();

    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);
    // Sixty steps of 1/60 s make one second. Speed is updated before position, so the fall is 10 *
    // (1/3600) * 1830, about 5.08 m, well past the 4 m limit.
    for (int i = 0; i < 60; ++i) world.Step(1.f / 60, 8, 3);
    Check(body->GetPosition().y < -4.f,
          fmt::format("Box2D: a ball fell {:.2f} m in a second", -body->GetPosition().y));

    // The last argument makes the parser skip comments, which strict JSON rejects; the one before
    // it lets errors throw.
    const auto json = nlohmann::json::parse(R"({"stage": "1-1", // comment
        "winds": [1, 2]})",
                                            nullptr, true, true);
    Check(json["winds"].size() == 2, "nlohmann-json with comments");
    // The unfinished object must make the parser throw. The flag turns true only if that exception
    // reaches the handler, so this tests exception support in the build as well as the parser.
    bool caught = false;
    try {
        (void)nlohmann::json::parse("{");
    } catch (const nlohmann::json::parse_error&) {
        caught = true;
    }
    Check(caught, "exceptions are caught");
    Check(u_charType(0x3002) == U_OTHER_PUNCTUATION, "ICU character properties");
    std::printf("smoke: %s\n",
                failures == 0 ? "every library works" : fmt::format("{} failed", failures).c_str());
    return failures == 0 ? 0 : 1;
}
