/*
 * Answers small JSON questions about a running world and, in the browser build, carries calls
 * between the page's script and the game. A request goes from yamakaze_probe through Probe, which
 * parses it, to Answer, which picks the reply by the "do" field. The browser functions share one
 * record of the attached world and its callbacks: Attach fills it and Detach empties it. Without a
 * world in that record, probes get an error and file notices are dropped.
 */
#include "engine/app/WebPage.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "engine/app/SaveValues.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#ifdef YAMAKAZE_HAS_INPUT
#include "engine/input/InputSystem.h"
#endif
#ifdef YAMAKAZE_HAS_AUDIO
#include <SDL_mixer.h>

#include "engine/audio/AudioSystem.h"
#endif
#if YAMAKAZE_WEB
#include <emscripten.h>
#endif

namespace engine {
namespace {

using Json = nlohmann::json;

Json Error(const std::string& what) {
    return Json{{"error", what}};
}

// A point as the script files write it: {"object": path}, {"world": [x, y]} or {"screen": [x, y]}.
std::optional<ScriptPoint> PointOf(const Json& at) {
    // When several kinds are present, "object" is taken before "world" and "world" before
    // "screen". An "object" that is not a string is passed over, but a malformed "world" ends the
    // search with no point even if a good "screen" follows.
    if (!at.is_object()) return std::nullopt;
    ScriptPoint p;
    if (const auto o = at.find("object"); o != at.end() && o->is_string()) {
        p.kind = ScriptPoint::Kind::Object;
        p.object = o->get<std::string>();
        return p;
    }
    for (const auto& [name, kind] :
         {std::pair{"world", ScriptPoint::Kind::World}, std::pair{"screen", ScriptPoint::Kind::Screen}}) {
        const auto v = at.find(name);
        if (v == at.end()) continue;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            return std::nullopt;
        p.kind = kind;
        p.value = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        return p;
    }
    return std::nullopt;
}

// A missing field, a field of another type and an empty string all come back as "", which is why
// the callers test only for empty.
std::string Text(const Json& request, const char* field) {
    const auto v = request.find(field);
    return v != request.end() && v->is_string() ? v->get<std::string>() : std::string();
}

Json Answer(World& world, const ScriptHooks& hooks, const Json& request) {
    const std::string what = Text(request, "do");
    if (what == "where") {
        const auto at = request.find("at");
        const std::optional<ScriptPoint> point = at == request.end() ? std::nullopt : PointOf(*at);
        if (!point)
            return Error(
                "\"where\" needs \"at\": {\"object\": path}, {\"world\": [x, y]} or {\"screen\": [x, y]}");
        // A runner with an empty script, made for this request alone: a failed Locate leaves its
        // runner failed, and the next request must not inherit that.
        ScriptRunner runner(Script{}, hooks);
        const std::optional<Vec2> found = runner.Locate(world, *point);
        if (!found) {
            // What went wrong, without the step it would name in a script.
            const std::string& failure = runner.Failure();
            // The failure reads like: script FILE: step 1 ("kind"): what. The first "): " closes
            // the step's part, and skipping its three characters leaves only "what".
            const auto cut = failure.find("): ");
            return Error(cut == std::string::npos ? failure : failure.substr(cut + 3));
        }
        // The display's pixels, origin bottom-left; the page turns them into its own coordinates.
        return Json{{"x", found->x},
                    {"y", found->y},
                    {"width", world.display.width},
                    {"height", world.display.height}};
    }
    if (what == "active") {
        const std::string path = Text(request, "object");
        if (path.empty()) return Error("\"active\" needs \"object\"");
        return Json{{"active", ScriptRunner::FindActive(world, path) != nullptr}};
    }
    if (what == "scene") {
        const std::string name = Text(request, "scene");
        if (name.empty()) return Error("\"scene\" needs \"scene\"");
        return Json{{"loaded", world.IsSceneLoaded(name)}};
    }
    if (what == "save") {
        const std::string key = Text(request, "key");
        if (key.empty()) return Error("\"save\" needs \"key\"");
        const auto* store = world.Service<SaveStore>();
        if (!store) return Error("the world has no save store");
        const SaveStore::StoredValue stored = store->Read(key);
        if (stored.state == SaveStore::ValueState::Missing)
            return Json{{"value", nullptr}, {"state", "missing"}};
        // The payload is decoded only for a verified value; every state other than missing and
        // verified is answered as "tampered".
        if (stored.state != SaveStore::ValueState::Verified)
            return Json{{"value", nullptr}, {"state", "tampered"}};
        // The game's own type for the key wins, and the stored type stands in when there is no
        // hook or the hook does not know the key.
        const SaveStore::Kind kind =
            (hooks.saveKind ? hooks.saveKind(key) : std::nullopt).value_or(stored.kind);
        // A value stored as another type than the game expects is not converted: it gets the same
        // "unreadable" answer as a payload that does not decode.
        const auto value = kind == stored.kind ? savevalues::Decode(kind, stored.payload) : std::nullopt;
        if (!value) return Json{{"value", nullptr}, {"state", "unreadable"}};
        return Json{{"value", *value}, {"state", "verified"}};
    }
    if (what == "transitions") {
        // Without the hook the count is 0, so a page cannot tell that case from a game that has
        // finished no transition yet.
        return Json{{"count", hooks.transitionsFinished ? hooks.transitionsFinished() : 0}};
    }
    if (what == "frames") {
        return Json{{"frames", world.time.frameCount}, {"gameSeconds", world.time.unscaledTime}};
    }
    if (what == "fingers") {
#ifdef YAMAKAZE_HAS_INPUT
        // A build without input and a world without the system both fall through to the same error
        // below.
        if (const auto* input = world.GetSystem<InputSystem>()) return Json{{"count", input->TouchCount()}};
#endif
        return Error("the world has no input system");
    }
    if (what == "music") {
#ifdef YAMAKAZE_HAS_AUDIO
        // Whether a piece sounds on the music stream (the page's sound starts at the first touch).
        if (const auto* audio = world.GetSystem<AudioSystem>())
            return Json{{"playing", !audio->IsSilent() && Mix_PlayingMusic() != 0}};
#endif
        return Error("the world has no audio system");
    }
    return Error("unknown request \"" + what +
                 "\" (known: where, active, scene, save, transitions, frames, fingers, music)");
}

#if YAMAKAZE_WEB
struct Attached {
    World* world = nullptr;
    ScriptHooks hooks;
    std::function<void()> pumpEvents;
    std::function<void()> flush;
};
// The one record behind the browser entry points, made on first use. The exported C functions
// further down reach it too, so they must stay in this source file.
Attached& Page() {
    static Attached page;
    return page;
}
#endif

}  // namespace

std::string WebPage::Probe(World& world, const ScriptHooks& hooks, const std::string& request) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is no object,
    // so the next line answers both cases.
    const Json parsed = Json::parse(request, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return Error("a request is a JSON object").dump();
    return Answer(world, hooks, parsed).dump();
}

#if YAMAKAZE_WEB
EM_JS(void, yamakaze_tell_page_attached, (), {
    if (Module.yamakazeAttached) Module.yamakazeAttached();
});
EM_JS(void, yamakaze_tell_page_first_frame, (), {
    if (Module.yamakazeFirstFrame) Module.yamakazeFirstFrame();
});
EM_JS(void, yamakaze_tell_page_ended, (int code), {
    if (Module.yamakazeEnded) Module.yamakazeEnded(code);
});

// Keeps a plain pointer to the world, so Detach or Ended must run before the world is destroyed.
// The record is filled before the page is told, because the page's callback runs at once and may
// already probe.
void WebPage::Attach(World& world, ScriptHooks hooks, std::function<void()> pumpEvents,
                     std::function<void()> flush) {
    Page() = {&world, std::move(hooks), std::move(pumpEvents), std::move(flush)};
    yamakaze_tell_page_attached();
}

void WebPage::Detach() {
    Page() = {};
}

void WebPage::FirstFrame() {
    yamakaze_tell_page_first_frame();
}

// Detaches first, so that a probe made from the page's callback finds no game rather than a world
// that is going away.
void WebPage::Ended(int exitCode) {
    Detach();
    yamakaze_tell_page_ended(exitCode);
}
#else
void WebPage::Attach(World&, ScriptHooks, std::function<void()>, std::function<void()>) {}
void WebPage::Detach() {}
void WebPage::FirstFrame() {}
void WebPage::Ended(int) {}
#endif

}  // namespace engine

#if YAMAKAZE_WEB
// What the page's script calls (tools/web/page.js).
extern "C" {

// One probe request; the answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* yamakaze_probe(const char* request) {
    // Static, so that the pointer handed to the page outlives this call; the next request
    // overwrites the text.
    static std::string answer;
    auto& page = engine::Page();
    // A null request becomes an empty text, which Probe answers with an error as it does any other
    // text that is not an object.
    answer = page.world ? engine::WebPage::Probe(*page.world, page.hooks, request ? request : "")
                        : R"({"error":"the game is not running"})";
    return answer.c_str();
}

// A file the page fetches after the start (tools/web/page.js: the music) is on its way, or has
// arrived and been written at `path`.
EMSCRIPTEN_KEEPALIVE void yamakaze_file_expected(const char* path) {
#ifdef YAMAKAZE_HAS_AUDIO
    auto& page = engine::Page();
    if (!page.world || !path) return;
    if (auto* audio = page.world->GetSystem<engine::AudioSystem>()) audio->Library().ExpectLate(path);
#else
    (void)path;
#endif
}

EMSCRIPTEN_KEEPALIVE void yamakaze_file_arrived(const char* path) {
#ifdef YAMAKAZE_HAS_AUDIO
    auto& page = engine::Page();
    if (!page.world || !path) return;
    if (auto* audio = page.world->GetSystem<engine::AudioSystem>()) audio->ClipArrived(path);
#else
    (void)path;
#endif
}

// The page is being hidden or left: the events waiting (the window hidden) are handled now, as no
// frame may come, and the save is written.
EMSCRIPTEN_KEEPALIVE void yamakaze_page_hidden() {
    // The events go first, since handling them may still change what is to be saved; the flush
    // then writes the result. After Detach both callbacks are empty and nothing happens.
    auto& page = engine::Page();
    if (page.pumpEvents) page.pumpEvents();
    if (page.flush) page.flush();
}
}
#endif
