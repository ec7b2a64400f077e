/*
 * Plays the game with random touches for a set amount of simulated time and reports whether it
 * survived, with counts and memory figures. Run hands over to MonkeyRun::Play, whose loop steps
 * the harness frame by frame, queues finger gestures in the input script and walks a rotation of
 * scenes through the game's own loader. After each frame it checks that scene changes finish.
 * Actions and changes pass through Note, which feeds the digest, the failure text and a static
 * buffer printed on a fatal signal. Exceptions become a failed report; fatal signals still end the
 * process.
 */
#include "tools/monkey/Monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/GameTypes.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define YAMAKAZE_MONKEY_SANITIZED 1
#endif

namespace monkey {

namespace {

using engine::InputPoint;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kStageMenuScene = "4 Game Scene Menu";
constexpr const char* kLevelSelectScene = "3 Chapter";
// Stays loaded alongside the others, so the lists of visited and on-screen scenes leave it out.
constexpr const char* kPersistentScene = "DontDestroyOnLoad";
constexpr int kFramesPerSecond = 60;
constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
constexpr std::size_t kActionsKept = 12;  // the last actions a failure message lists

// With start position 0, rfind can match only at the beginning, which makes it a prefix test.
bool IsStage(const std::string& name) {
    return name.rfind("Chapter ", 0) == 0 && game::CellLib::StageNumber(name) > 0;
}

// The prefix takes 8 characters and the chapter number 2, as in "Chapter 05". A stage name such as
// "Chapter 01 2" is longer and fails the length test.
bool IsBackdrop(const std::string& name) {
    return name.size() == 10 && name.rfind("Chapter ", 0) == 0 && game::CellLib::ChapterOf(name) > 0;
}

// For 125.5 seconds, whole is 125: that gives 2 minutes and 125.5 - 125 + 5 = 5.5 seconds, printed
// as 02:05.50. Hours are not split off, so minutes run past 59.
std::string Clock(double seconds) {
    const int whole = static_cast<int>(seconds);
    return fmt::format("{:02}:{:05.2f}", whole / 60, seconds - whole + whole % 60);
}

// Reads one field of the process status that Linux offers as text. The result is 0 when the file
// can't be opened or has no such field, so a 0 in the report means unknown.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(status, line)) {
        // The colon test keeps a key from matching a longer field name that starts with it. strtol
        // skips the blanks before the number and stops at the unit.
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
    return 0;
}

std::string Mb(long kb) {
    return fmt::format("{:.1f} MB", static_cast<double>(kb) / 1024.0);
}

// What a crash handler prints: kept up to date after every action, written with write(2) only.
std::array<char, 4096> crashContext{};

// Runs inside signal handlers, so it must not allocate memory or use streams. write may accept
// only part of the text, in which case the loop goes on from there; an error or a zero ends it. An
// empty buffer prints nothing.
void WriteCrashContext() {
    const std::size_t n = ::strnlen(crashContext.data(), crashContext.size());
    if (n == 0) return;
    const char* p = crashContext.data();
    for (std::size_t left = n; left > 0;) {
        const ssize_t written = ::write(STDERR_FILENO, p, left);
        if (written <= 0) break;
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}

// After printing, the default action is put back and the signal raised again, so the process still
// dies of the same signal and its parent sees the true cause.
extern "C" void OnFatalSignal(int signal) {
    WriteCrashContext();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The handlers belong to the process, not to a run, so several runs in one process install them
// once.
void InstallCrashReporting() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef YAMAKAZE_MONKEY_SANITIZED
    // The sanitizers catch the faults themselves; they call this before the process dies.
    __sanitizer_set_death_callback(WriteCrashContext);
    // Only the abort signal is taken here; handlers for the memory faults would replace the
    // sanitizer's own and lose its report.
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    for (const int s : signals) std::signal(s, OnFatalSignal);
    // Covers exceptions that leave a thread or a noexcept function and so never reach the catch in
    // Play. A terminate handler must not return, hence the abort.
    std::set_terminate([] {
        WriteCrashContext();
        std::abort();
    });
}

// A point a finger can go for, with what lies there.
struct Target {
    Vec2 screen;
    // Used only in the log. Empty when the point was chosen without looking at what lies there.
    std::string what;
};

// The object's name with at most two parents before it: an object D under A/B/C is written B/C/D,
// enough to find it without filling the log.
std::string ShortPath(const engine::Object& o) {
    std::string path = o.name;
    int depth = 0;
    for (const engine::Transform* t = o.transform.Parent(); t && depth < 2; t = t->Parent(), ++depth)
        path = t->GetObject().name + "/" + path;
    return path;
}

// State of a single run. The loop in Loop moves between three conditions: playing on a stop,
// waitingToChange_ while fingers are lifted, and changing_ until the loader is done. Random
// touches are sent only in the first.
class MonkeyRun {
public:
    MonkeyRun(const Options& options, std::ostream& out) : options_(options), out_(out) {
        // A seed sequence takes 32-bit words, so the 64-bit seed is split in two halves; seeds
        // that differ only in the upper half still give different runs.
        std::seed_seq seq{static_cast<std::uint32_t>(options.seed),
                          static_cast<std::uint32_t>(options.seed >> 32), 0x6d6b79u};
        random_.seed(seq);
    }

    // Runs once from start to report and doesn't throw for standard exceptions: they end up in the
    // report through Fail. The harness lives inside the try block, so it is destroyed on both ways
    // out before the closing figures are taken.
    Report Play() {
        const auto wallStart = std::chrono::steady_clock::now();
        InstallCrashReporting();
        try {
            game::RegisterGameTypes();
            // The game keeps state in statics such as CellLib's fields, which would otherwise
            // carry over from an earlier run in the same process and make equal seeds differ.
            game::ResetForFreshRun();
            engine::Harness game(HarnessOptionsOf(options_));
            game_ = &game;
            report_.scenesInAssets = static_cast<int>(game.Assets().SceneNames().size());
            rotation_ = Rotation(game.Assets());
            // A dwell given in the options wins. Otherwise the time is shared out so that the
            // rotation fits once: 60 minutes over 40 stops give 90 seconds each, before the limits
            // are applied.
            dwell_ = options_.dwellSeconds > 0
                         ? options_.dwellSeconds
                         : std::clamp(options_.minutes * 60.0 / static_cast<double>(rotation_.size()),
                                      kShortestDwell, kLongestDwell);
            // The caller's hook gets the world before any scene is loaded.
            if (options_.onStart) options_.onStart(game.GetWorld());
            Note(fmt::format("open \"{}\"", game::kFirstScene));
            game.Load(game::kFirstScene);
            // Taken with the first scene already loaded, so later growth is compared with a game
            // that is up and not with a bare process.
            report_.rssStartKb = ResidentKb();
            out_ << fmt::format(
                        "monkey: seed {}, {} simulated minutes, {} stops of {:.0f} s, rss at start {}\n",
                        options_.seed, options_.minutes, rotation_.size(), dwell_, Mb(report_.rssStartKb))
                 << std::flush;
            Loop();
            report_.passed = true;
            // The harness dies at the end of this block; the pointer must not outlive it.
            game_ = nullptr;
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        report_.rssEndKb = ResidentKb();
        report_.peakKb = PeakResidentKb();
        report_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // Emptying the buffer keeps a crash after the run from being reported as the monkey's.
        crashContext[0] = '\0';
        return report_;
    }

private:
    static engine::HarnessOptions HarnessOptionsOf(const Options& o) {
        engine::HarnessOptions h;
        h.assets = o.assets;
        h.seed = o.seed;
        h.dataDir = o.dataDir;
        h.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
        h.render = true;
        h.failOnError = true;
        h.screenWidth = o.screenWidth;
        h.screenHeight = o.screenHeight;
        return h;
    }

    engine::World& World() { return game_->GetWorld(); }
    // Unscaled time keeps running while the game is paused, so a pause opened by a random touch
    // can't stretch a stop or hide a stuck scene change.
    double Now() { return World().time.unscaledTime; }
    engine::InputScript& Script() { return World().GetSystem<engine::InputSystem>()->Script(); }

    void Loop() {
        // The run is measured in frames, not wall time: 2.5 minutes are 9000 frames however long
        // the machine takes, which keeps a seed repeatable.
        const auto total = static_cast<std::uint64_t>(std::llround(options_.minutes * kFramesPerMinute));
        arrivedAt_ = Now();
        nextActionFrame_ = World().time.frameCount;
        while (report_.frames < total) {
            // Once the dwell is over this holds on every frame, so NextStop is called repeatedly
            // until it has started the change.
            if (!changing_ && Now() - arrivedAt_ >= dwell_) NextStop();
            // Idle means that the last gesture has played out, so gestures from separate actions
            // don't overlap.
            if (!changing_ && !waitingToChange_ && Script().Idle() &&
                World().time.frameCount >= nextActionFrame_)
                Act();
            game_->Step();
            ++report_.frames;
            report_.simulatedSeconds = static_cast<double>(report_.frames) / kFramesPerSecond;
            Watch();
            if (report_.frames % kFramesPerMinute == 0) PrintMemory();
        }
    }

    // Scenes on screen, the loader's progress and a stuck scene change.
    void Watch() {
        for (const engine::Scene* s : World().LoadedScenes()) {
            if (s->Name() != kPersistentScene) report_.scenesVisited.insert(s->Name());
        }
        using game::CellLib;
        // Any name still set means that the loader has work left. All five fields have to be clear
        // before a change counts as finished.
        const bool busy = CellLib::switchScene || !CellLib::loadSceneName_A.empty() ||
                          !CellLib::loadSceneName_B.empty() || !CellLib::unLoadSceneName_A.empty() ||
                          !CellLib::unLoadSceneName_B.empty();
        if (!busy) {
            busySince_.reset();
            // The first quiet frame after a requested change is the arrival. Changes started by
            // the game itself leave changing_ false and don't restart the dwell.
            if (changing_) Arrived();
            // Nothing on screen but the loader, and nothing on the way: no touch can lead anywhere.
            if (!OnScreen().empty()) {
                emptySince_.reset();
            } else if (!emptySince_) {
                // A moment without scenes is allowed; only when it lasts longer than
                // kLongestSceneChange is it taken as a dead end.
                emptySince_ = Now();
            } else if (Now() - *emptySince_ > kLongestSceneChange) {
                throw std::runtime_error(
                    fmt::format("stuck: no scene but the loader since {}", Clock(*emptySince_)));
            }
            return;
        }
        if (!busySince_) {
            busySince_ = Now();
            // A change that begins while the monkey has none under way was caused by a touch or by
            // the game, and is counted apart.
            if (!changing_) ++report_.gameSceneChanges;
            // The names are copied at the start because the loader clears them as it goes, and the
            // failure text needs what was asked for.
            change_ =
                fmt::format("load \"{}\" \"{}\", unload \"{}\" \"{}\"", CellLib::loadSceneName_A,
                            CellLib::loadSceneName_B, CellLib::unLoadSceneName_A, CellLib::unLoadSceneName_B);
        }
        if (Now() - *busySince_ > kLongestSceneChange) {
            throw std::runtime_error(fmt::format(
                "stuck: the scene change ({}) asked for at {} has not finished after {:.0f} s; loaded: {}; "
                "time scale {}",
                change_, Clock(*busySince_), kLongestSceneChange, LoadedList(), World().time.timeScale));
        }
    }

    std::vector<std::string> OnScreen() {
        std::vector<std::string> names;
        for (const engine::Scene* s : World().LoadedScenes()) {
            if (s->Name() != kPersistentScene && s->Name() != game::kLoaderScene) names.push_back(s->Name());
        }
        return names;
    }

    std::string LoadedList() {
        const auto names = OnScreen();
        if (names.empty()) return "(none besides the loader)";
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
        return list;
    }

    // The next stop of the rotation, asked of the loader as a scene's own button would: touches
    // end first, time runs again, the location is set, and what is on screen is unloaded.
    void NextStop() {
        // Works in two phases over several calls. The first only lifts the fingers, so no drag is
        // carried into the next scene; later calls return until the script is idle.
        if (!waitingToChange_) {
            waitingToChange_ = true;
            Script().Clear();  // fingers still down are lifted on the next frame
            return;
        }
        using game::CellLib;
        // A change already asked for by the game is left to finish first, since a second request
        // would overwrite its names.
        if (!Script().Idle() || CellLib::switchScene || !CellLib::loadSceneName_A.empty()) return;
        waitingToChange_ = false;
        const Visit& v = rotation_[next_];
        // Wraps round to the title after the last stop, so long runs visit the scenes several
        // times.
        next_ = (next_ + 1) % rotation_.size();
        std::vector<std::string> unload = OnScreen();
        // The loader unloads two scenes; more on screen at once is not a state the game makes.
        for (std::size_t i = 2; i < unload.size(); ++i) {
            Note(fmt::format("note: more than two scenes on screen ({}); unloading \"{}\" directly",
                             LoadedList(), unload[i]));
            World().UnloadSceneAsync(unload[i]);
        }
        // Makes both entries exist for the call below: with one scene on screen the second becomes
        // an empty name, and names past the second, unloaded above, are dropped.
        unload.resize(2);
        game::CellFun::SetTimeScaleZero(World(), false);
        CellLib::touchMenuButton = v.location;
        game::CellFun::LoadingScene(World(), v.scene, v.beside, unload[0], unload[1]);
        // From here until Arrived no touches are sent, and the loader's work counts as the
        // monkey's own.
        changing_ = true;
        visit_ = v;
        ++report_.sceneChanges;
        Note(fmt::format("go to \"{}\"{} (leaving {})", v.scene,
                         v.beside.empty() ? "" : " + \"" + v.beside + "\"", LoadedList()));
    }

    void Arrived() {
        changing_ = false;
        arrivedAt_ = Now();
        // The loader going quiet doesn't prove that it loaded the right thing, so both scenes of
        // the visit are checked. Front scenes have no companion, and its empty name is skipped.
        for (const std::string& s : {visit_.scene, visit_.beside}) {
            if (!s.empty() && !World().IsSceneLoaded(s))
                throw std::runtime_error(fmt::format(
                    "the loader finished, but \"{}\" is not loaded (loaded: {})", s, LoadedList()));
        }
    }

    // Both ends are included, so Uniform(0, 99) gives 100 values. All random choices must come
    // through this generator in a fixed order, or a seed no longer repeats its run.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

    Vec2 ScreenSize() {
        return {static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)};
    }

    // Keeps drag ends one pixel inside the screen: at a width of 1080, an x of 1500 becomes 1079
    // and an x of -20 becomes 1.
    Vec2 Clamped(Vec2 p) {
        const Vec2 size = ScreenSize();
        return {std::clamp(p.x, 1.0f, size.x - 1), std::clamp(p.y, 1.0f, size.y - 1)};
    }

    bool OnScreen(Vec2 p) {
        const Vec2 size = ScreenSize();
        return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
    }

    // What takes touches now: the graphics of canvases with an enabled raycaster, and the
    // colliders of the world, at their centres on screen.
    std::vector<Target> Targets() {
        std::vector<Target> targets;
        engine::World& world = World();
        for (engine::Canvas* canvas : engine::Canvas::InDrawOrder(world)) {
            const auto* raycaster = canvas->GetObject().GetComponent<engine::GraphicRaycaster>();
            // Without an enabled raycaster a canvas takes no touches, so its graphics would be
            // wasted picks.
            if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
            std::vector<engine::CanvasItem> items;
            canvas->CollectGraphics(canvas->CanvasToScreen(), items);
            for (const engine::CanvasItem& item : items) {
                if (!item.graphic->raycastTarget) continue;
                // The centre is computed in canvas units and then carried to pixels; the filter
                // below works on the pixel position.
                const Vec2 centre = item.toScreen.Apply(
                    {item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2});
                if (OnScreen(centre)) targets.push_back({centre, ShortPath(item.graphic->GetObject())});
            }
        }
        if (const engine::Camera* camera = engine::Camera::Main(world)) {
            world.ForEachActive([&](engine::Object& o) {
                const auto* collider = o.GetComponent<engine::Collider2D>();
                // The return leaves only this object out; the walk over the others goes on.
                if (!collider || !collider->IsActiveAndEnabled()) return;
                // The object's own position stands for the collider, with z set to 0.
                const Vec2 at = camera->WorldToScreenPoint(Vec3{o.transform.Position().XY(), 0}).XY();
                if (OnScreen(at)) targets.push_back({at, ShortPath(o)});
            });
        }
        return targets;
    }

    // Somewhere to put a finger: most often on something that takes touches, else anywhere.
    Target PickPoint() {
        // 60 of 100 draws look for a target. When nothing on screen takes touches, these fall
        // through to a random point as well.
        if (Uniform(0, 99) < 60) {
            const std::vector<Target> targets = Targets();
            if (!targets.empty())
                return targets[static_cast<std::size_t>(Uniform(0, static_cast<int>(targets.size()) - 1))];
        }
        const Vec2 size = ScreenSize();
        // Values inside braces are evaluated from left to right, so x is always drawn before y and
        // a seed gives the same point.
        return {{Uniform(0.0f, size.x - 1), Uniform(0.0f, size.y - 1)}, ""};
    }

    Vec2 AnywhereNear(Vec2 from, float reach) {
        return Clamped({from.x + Uniform(-reach, reach), from.y + Uniform(-reach, reach)});
    }

    // Queues one gesture and returns at once; the steps in Loop play it. The start point is drawn
    // before the kind of gesture, and changing that order would change what a given seed does.
    void Act() {
        engine::InputScript& script = Script();
        const Target at = PickPoint();
        const auto point = [](Vec2 p) { return InputPoint::Screen(p); };
        // The limits below split 100 values into 35 taps, 10 long presses, 30 drags, 17 flicks and
        // 8 gestures with two fingers.
        const int kind = Uniform(0, 99);
        std::string what;
        if (kind < 35) {
            script.Tap(point(at.screen));
            what = "tap";
        } else if (kind < 45) {
            const int frames = Uniform(20, 90);
            const int finger = script.Press(point(at.screen));
            script.Hold(finger, frames).Release(finger);
            what = fmt::format("press {} frames", frames);
        } else if (kind < 75) {
            // Half of the drags stay within 350 pixels on each axis; the others go to a newly
            // picked point, often from one touchable thing to another.
            const Vec2 to = Uniform(0, 1) == 0 ? AnywhereNear(at.screen, 350) : PickPoint().screen;
            const int frames = Uniform(8, 60);
            const int finger = script.Press(point(at.screen));
            script.MoveTo(finger, point(to), frames).Hold(finger, Uniform(0, 10)).Release(finger);
            what = fmt::format("drag to ({:.0f}, {:.0f}) in {} frames", to.x, to.y, frames);
        } else if (kind < 92) {
            // A direction in radians over the full circle. The end is clamped to the screen, so a
            // flick near an edge is shorter than the length drawn.
            const float angle = Uniform(0.0f, 6.2831853f);
            const float length = Uniform(300.0f, 1200.0f);
            const Vec2 to =
                Clamped({at.screen.x + length * std::cos(angle), at.screen.y + length * std::sin(angle)});
            // Few frames make it fast: 300 pixels in 5 frames are 60 a frame, before clamping.
            // There is no hold before the release, so the finger leaves while moving.
            const int frames = Uniform(2, 5);
            const int finger = script.Press(point(at.screen));
            script.MoveTo(finger, point(to), frames).Release(finger);
            what = fmt::format("flick to ({:.0f}, {:.0f}) in {} frames", to.x, to.y, frames);
        } else {
            const Target second = PickPoint();
            const int frames = Uniform(15, 60);
            // Both fingers are queued without a step in between and share the same duration, so
            // they are down together.
            for (const Target& t : {at, second}) {
                const int finger = script.Press(point(t.screen));
                script.MoveTo(finger, point(AnywhereNear(t.screen, 400)), frames).Release(finger);
            }
            what =
                fmt::format("two fingers, the second at ({:.0f}, {:.0f}){}, for {} frames", second.screen.x,
                            second.screen.y, second.what.empty() ? "" : " on " + second.what, frames);
        }
        ++report_.actions;
        // Every scene on screen is credited with the action, whether or not the touch hit
        // something in it.
        for (const std::string& s : OnScreen()) report_.scenesTouched.insert(s);
        Note(fmt::format("{} at ({:.0f}, {:.0f}){}", what, at.screen.x, at.screen.y,
                         at.what.empty() ? "" : " on " + at.what));
        // The pause counts from now, not from the end of the gesture. A press of 90 frames with a
        // pause of 10 is followed as soon as the script is idle.
        nextActionFrame_ = World().time.frameCount + static_cast<std::uint64_t>(Uniform(3, 45));
    }

    // Records an action or a scene change: in the trace, in the last actions, in the crash context.
    void Note(const std::string& line) {
        // The game pointer is null outside the harness's life; frame 0 is written then.
        const std::string stamped = fmt::format("{} (frame {}) {}", Clock(report_.simulatedSeconds),
                                                game_ ? World().time.frameCount : 0, line);
        // The digest is a 64-bit FNV-1a hash over each line and a closing newline, so two runs can
        // be compared without keeping their traces. Unsigned bytes matter: a negative char would
        // flip the upper bits too.
        for (const unsigned char c : stamped)
            report_.traceDigest = (report_.traceDigest ^ c) * 0x100000001b3ull;
        report_.traceDigest = (report_.traceDigest ^ '\n') * 0x100000001b3ull;
        if (options_.trace) out_ << "monkey: " << stamped << "\n";
        last_.push_back(stamped);
        if (last_.size() > kActionsKept) last_.pop_front();
        // The whole text is built now, while allocating is still allowed, because a signal handler
        // can only copy out what is ready.
        const std::string context =
            fmt::format("\nmonkey crashed: seed {}, simulated {} (frame {})\n{}", options_.seed,
                        Clock(report_.simulatedSeconds), report_.frames, LastActions());
        // One byte is kept for the closing zero, so at most 4095 characters are copied.
        const std::size_t n = std::min(context.size(), crashContext.size() - 1);
        std::memcpy(crashContext.data(), context.data(), n);
        crashContext[n] = '\0';
    }

    std::string LastActions() const {
        std::string text = "last actions, oldest first:\n";
        for (const std::string& a : last_) text += "  " + a + "\n";
        return text;
    }

    // The stack has unwound by now and the harness is gone, so the pointer is cleared first and
    // the message uses only the run's own members.
    void Fail(const std::string& what) {
        game_ = nullptr;
        report_.passed = false;
        report_.failure =
            fmt::format("monkey failed: seed {}, simulated {} (frame {}): {}\n{}", options_.seed,
                        Clock(report_.simulatedSeconds), report_.frames, what, LastActions());
    }

    void PrintMemory() {
        std::string scenes;
        for (const auto& n : OnScreen()) scenes += (scenes.empty() ? "" : " + ") + n;
        out_
            << fmt::format(
                   "monkey: {} rss {} peak {} | actions {} scene changes {} (+ {} by the game) visited {}/{} "
                   "| {}\n",
                   Clock(report_.simulatedSeconds), Mb(ResidentKb()), Mb(PeakResidentKb()), report_.actions,
                   report_.sceneChanges, report_.gameSceneChanges, report_.scenesVisited.size(),
                   report_.scenesInAssets, scenes.empty() ? "(loader only)" : scenes)
            << std::flush;
    }

    // Held by reference, so the caller's options must live until Play returns.
    const Options& options_;
    std::ostream& out_;
    std::mt19937_64 random_;
    engine::Harness* game_ = nullptr;
    Report report_;
    std::vector<Visit> rotation_;
    // Rotation puts the title at index 0 and Play opens it directly, so the first change goes to
    // the stop after it.
    std::size_t next_ = 1;  // the title is where the run starts
    double dwell_ = kShortestDwell;
    double arrivedAt_ = 0;
    bool waitingToChange_ = false;
    bool changing_ = false;
    Visit visit_;
    // Set on the first busy frame and cleared on the first quiet one; a missing value means that
    // the loader is at rest.
    std::optional<double> busySince_;
    std::optional<double> emptySince_;
    std::string change_;
    std::uint64_t nextActionFrame_ = 0;
    std::deque<std::string> last_;
};

}  // namespace

// Sorts the scenes of the assets into visits, each made of a scene, a companion loaded beside it
// and a location. The order within a group is the one SceneNames gives, so equal assets give equal
// rotations.
std::vector<Visit> Rotation(const engine::AssetDatabase& assets) {
    std::vector<Visit> front, backdrops, stages;
    bool hasTitle = false;
    for (const std::string& name : assets.SceneNames()) {
        // The loader is not a place to visit, and the other two come along with a stage or a
        // backdrop, so none of them gets a stop of its own.
        if (name == game::kLoaderScene || name == kStageMenuScene || name == kLevelSelectScene) continue;
        if (IsStage(name)) {
            stages.push_back({name, kStageMenuScene, name});
        } else if (IsBackdrop(name)) {
            // Here the level select is the main scene and the backdrop its companion, while a
            // stage above is itself the main scene with the stage menu beside it.
            backdrops.push_back({kLevelSelectScene, name, name});
        } else if (name == game::kFirstScene) {
            hasTitle = true;
        } else {
            front.push_back({name, "", name});
        }
    }
    std::vector<Visit> all;
    if (hasTitle) all.push_back({game::kFirstScene, "", game::kFirstScene});
    // Front scenes come before backdrops and stages, so a run too short for the whole rotation
    // still covers them first.
    for (auto* part : {&front, &backdrops, &stages}) all.insert(all.end(), part->begin(), part->end());
    return all;
}

std::string Report::Summary(std::uint64_t seed) const {
    return fmt::format(
        "monkey {}: seed {}, simulated {} ({} frames) in {:.1f} s wall, {} actions, {} scene changes "
        "(+ {} by the game), scenes visited {}/{}, touched {}, rss start {} end {} peak {}",
        passed ? "passed" : "FAILED", seed, Clock(simulatedSeconds), frames, wallSeconds, actions,
        sceneChanges, gameSceneChanges, scenesVisited.size(), scenesInAssets, scenesTouched.size(),
        Mb(rssStartKb), Mb(rssEndKb), Mb(peakKb));
}

Report Run(const Options& options, std::ostream& out) {
    return MonkeyRun(options, out).Play();
}

long ResidentKb() {
    return StatusKb("VmRSS");
}

// The highest resident size the process has reached so far. It never falls, so with several runs
// in one process it includes the earlier ones.
long PeakResidentKb() {
    return StatusKb("VmHWM");
}

}  // namespace monkey
