/*
 * Plays a stage headlessly from a written solution and judges the outcome; the layout search, the
 * out-hole proof and the text and JSON reports are built on that. PlayStage is the centre: it
 * resets the game's state, runs an Attempt and turns an exception into the error of the
 * StageResult. The Attempt opens the stage, checks the layout, drags the props into place with a
 * scripted finger, taps the Tengu and steps frames until a win, a reset or the time limit. Search
 * repeats PlayStage with other placements, ProveOutHoles with other seeds.
 */
#include "tools/stagecheck/StageCheck.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/props/DragControl.h"
#include "game/props/PropTags.h"
#include "game/props/SettingMineIn.h"
#include "game/props/SettingMineOut.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/TenguControl.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "tools/stagecheck/Areas.h"

namespace stagecheck {

namespace fs = std::filesystem;
using engine::Json;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kLoaderScene = "5 Loading Audio";
constexpr const char* kStageMenuScene = "4 Game Scene Menu";
constexpr const char* kSolutionSuffix = ".solution.jsonc";
// What the stage menu opens while the stage is being set up: the menu, the props and the Tengu.
constexpr const char* kSetUpCode = game::input::kSetUp;
constexpr int kDragFrames = 20;
// The playing field random placements are drawn from (the camera shows x +-5.6, y +-10; the
// stage menu's control strip covers y >= 8.5, and a prop reaches 0.9 from its centre).
constexpr float kFieldHalfWidth = 5.0f;
constexpr float kFieldBottom = -8.5f;
// The control strip's lower edge at 8.5 less a prop's reach of 0.9 gives 7.6, so a prop drawn at
// the very top of the range just meets the strip.
constexpr float kFieldTop = 7.6f;
constexpr const char* kGoalTag = "Finish";
// The largest distance in world units between the asked and the reached position before Place
// throws. It is wider than the 0.01 grid that Search rounds its positions to.
constexpr float kPlacementTolerance = 0.05f;

// The world camera mask of a four-digit input code, as the stage menu applies it.
std::uint32_t MaskOf(const std::string& code) {
    return static_cast<std::uint32_t>(game::InputMaskOf(code));
}

// Null when there is no main camera or the camera carries no such raycaster. ApplyCode then does
// nothing and Mask reports 0, so neither needs a camera to exist yet.
engine::Physics2DRaycaster* WorldRaycaster(engine::World& world) {
    engine::Camera* camera = engine::Camera::Main(world);
    return camera ? camera->GetComponent<engine::Physics2DRaycaster>() : nullptr;
}

// Objects of the loaded scenes with exactly this name.
std::vector<Object*> ObjectsNamed(engine::World& world, const std::string& name) {
    std::vector<Object*> found;
    // Visits active objects only, so a prop that is switched off counts as not there, and Place
    // reports 0 objects of that name.
    world.ForEachActive([&](Object& o) {
        if (o.name == name) found.push_back(&o);
    });
    return found;
}

// Climbs from `o` through its parents until it meets `ancestor`. A hit on a child's collider
// therefore counts as a hit on the prop that owns it; a null `o` gives false.
bool IsSelfOrAncestor(const Object& ancestor, const Object* o) {
    for (; o; o = o->transform.Parent() ? &o->transform.Parent()->GetObject() : nullptr) {
        if (o == &ancestor) return true;
    }
    return false;
}

// A world point on `target` where a press reaches it through the event system, as a finger's would
// (touch areas overlap; the stage menu's controls lie over the stage). Tries the centre, then rings.
std::optional<Vec2> PressPointOn(engine::World& world, const Object& target) {
    auto* events = world.GetSystem<engine::EventSystem>();
    const engine::Camera* camera = engine::Camera::Main(world);
    if (!events || !camera) return std::nullopt;
    const Vec2 centre = target.transform.Position().XY();
    // The raycast goes through the event system, so whatever lies in front (a control, a
    // neighbouring prop) takes the hit and the point is refused, even if it is inside the target's
    // own collider.
    const auto reaches = [&](Vec2 p) {
        const Object* hit = events->RaycastAt(world, camera->WorldToScreenPoint(Vec3{p, 0}).XY()).GetObject();
        return hit && IsSelfOrAncestor(target, hit);
    };
    if (reaches(centre)) return centre;
    // Rings grow by 0.2 from the centre with 16 points each, 22.5 degrees apart, so the first
    // point found is on the nearest ring that has one. For a centre of (1, 2), step 4 of the first
    // ring is a quarter turn and tries (1, 2.2).
    for (float radius = 0.2f; radius <= 3.0f; radius += 0.2f) {
        for (int step = 0; step < 16; ++step) {
            const float a = static_cast<float>(step) * 3.14159265f / 8.0f;
            const Vec2 p{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
            if (reaches(p)) return p;
        }
    }
    return std::nullopt;
}

// The graphics of the stage menu's canvases that take touches (an enabled interface raycaster)
// which catch touches or are drawn (not fully transparent), on screen, in world units: the controls
// and their frame, which the stage must keep clear.
std::vector<Area> ControlAreas(engine::World& world, const engine::Camera& camera) {
    std::vector<Area> areas;
    const Area view = ViewArea(camera);
    for (engine::Canvas* canvas : engine::Canvas::InDrawOrder(world)) {
        const Object& root = canvas->GetObject();
        // The stage may have canvases of its own; those are part of the stage and not something it
        // must keep clear of.
        if (!root.GetScene() || root.GetScene()->Name() != kStageMenuScene) continue;
        const auto* raycaster = root.GetComponent<engine::GraphicRaycaster>();
        if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
        std::vector<engine::CanvasItem> items;
        canvas->CollectGraphics(canvas->CanvasToScreen(), items);
        for (const engine::CanvasItem& item : items) {
            // Either property is enough to keep a graphic: a transparent one that takes touches
            // still blocks a finger, and a drawn one that takes none still hides the stage.
            if (!item.graphic->raycastTarget && item.graphic->color.a <= 0) continue;
            const engine::UiRect& r = item.rect;
            // The area is named by the object's path because CheckSetUp looks the object up again
            // by that name to see whether it is a button.
            Area a{PathOf(item.graphic->GetObject()), {}, {}};
            bool first = true;
            // The four corners are transformed one by one and then boxed, since a rotated or
            // flipped canvas item may have its lowest world point at a different corner than its
            // rectangle has.
            for (const Vec2 corner :
                 {r.Min(), Vec2{r.x + r.width, r.y}, r.Max(), Vec2{r.x, r.y + r.height}}) {
                const Vec2 w = camera.ScreenToWorldPoint(Vec3{item.toScreen.Apply(corner), 0}).XY();
                // The first corner seeds both bounds. Without this the initial values would take
                // part in the min and max and stretch the box towards them.
                if (first) a.lo = a.hi = w;
                first = false;
                a.lo = {std::min(a.lo.x, w.x), std::min(a.lo.y, w.y)};
                a.hi = {std::max(a.hi.x, w.x), std::max(a.hi.y, w.y)};
            }
            if (a.Valid() && a.Overlaps(view)) areas.push_back(std::move(a));
        }
    }
    return areas;
}

std::string Point(Vec2 p) {
    return fmt::format("({:.2f}, {:.2f})", p.x, p.y);
}

// The scene file's name without its extension, used to name screenshots. A stage the asset
// database has no file for falls back to its own name.
std::string StemOf(const std::string& stage, const fs::path& assets) {
    const fs::path file = engine::AssetDatabase(assets).ScenePath(stage);
    return file.empty() ? stage : file.stem().string();
}

// The index of an assets folder, read once per process while its files were settled when it was
// made (as AssetIndex::Of keeps one): the checker's attempts play the same files, so each need not
// list and stamp the whole folder again. A stage or prefab edited during a run is still read
// anew (documents are checked against their files); a file added or removed meanwhile is not seen.
std::shared_ptr<const engine::AssetIndex> IndexOf(const fs::path& assets) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<const engine::AssetIndex>> kept;
    // The lock is held while the index is built, so threads asking for the same folder at once
    // wait for one listing instead of each making their own. The entries are keyed by the path as
    // written, so two spellings of one folder are two entries.
    const std::lock_guard lock(mutex);
    if (const auto it = kept.find(assets); it != kept.end()) return it->second;
    std::shared_ptr<const engine::AssetIndex> index = engine::AssetIndex::Of(assets);
    constexpr auto kSettled = std::chrono::seconds(2);
    // A file written within two seconds before the listing might change again without a visible
    // change of its time stamp. Written at 10.0 and listed at 11.5, it fails the test since 12.0
    // is not below 11.5; the index is then returned but not kept, and the next call lists the
    // folder again.
    const bool settled = std::all_of(index->stamps.begin(), index->stamps.end(), [&](const auto& stamp) {
        return stamp.written + kSettled < index->madeAt;
    });
    if (settled) kept.emplace(assets, index);
    return index;
}

// A new, empty data folder for one game of the checker (its save store, settings and keys),
// removed with all it holds when the game is over: each attempt starts from a fresh folder of its
// own, as a first start of the game does.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        // The process id keeps checkers running side by side apart, and the counter keeps the
        // attempts within one process apart.
        path_ = ScratchRoot() / fmt::format("yamakaze-check-{}-{}", ::getpid(), ++counter);
        std::error_code ec;
        // A process that ended without running destructors may have left a folder under a reused
        // process id; an attempt must not start from its old save data. Nothing to remove is the
        // normal case, so the error code is ignored.
        fs::remove_all(path_, ec);
        fs::create_directories(path_);  // throws, naming the folder, when it cannot be made
    }
    ~ScratchFolder() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor, which would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Not copyable, because two owners of one path would each delete it, the first while the other
    // still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// One attempt: a headless game with the loader scene and the stage, and the stage menu's part
// played by the checker while that scene is not there.
class Attempt {
public:
    // `data_` is not named here but is declared before `game_`, so it already exists when its path
    // is passed to MakeOptions. Solution and options are kept as references and must outlive the
    // attempt.
    Attempt(const Solution& solution, const CheckOptions& options)
        : solution_(solution), options_(options), game_(MakeOptions(options, data_.Path())) {}

    // Plays the whole attempt in a fixed order and fills `result` as it goes. What makes the
    // attempt impossible (a missing scene, a locked prop, a tap that does nothing) is thrown; a
    // game that is played but lost ends with `result.ending`, and broken layout rules are gathered
    // in `result.problems` without stopping play.
    void Run(StageResult& result) {
        engine::World& world = game_.GetWorld();
        if (!game_.Assets().HasScene(solution_.stage))
            throw std::runtime_error("no stage scene named \"" + solution_.stage + "\"");
        if (!options_.stageAlone && game_.Assets().HasScene(kStageMenuScene)) {
            OpenWithMenu();
            result.withMenu = true;
        } else {
            if (game_.Assets().HasScene(kLoaderScene)) game_.Load(kLoaderScene);
            game_.Load(solution_.stage);
        }
        menuLoaded_ = world.IsSceneLoaded(kStageMenuScene);
        // A stage loaded without its menu may have no camera of its own. One is needed before the
        // first frames, since presses, masks and the drawn areas all go through the main camera.
        if (!engine::Camera::Main(world)) {
            const Object* camera = engine::Resources::Load(world, kCameraPrefab);
            if (!camera) throw std::runtime_error("no main camera and no prefab \"stage/camera\"");
            world.Instantiate(*camera);
        }
        Frames(2);  // Start of every component
        // Without the menu nobody else sets the camera's event mask, and the props and the Tengu
        // are to be pressed under the set-up code. With the menu loaded, OpenWithMenu has already
        // waited for that mask.
        if (!menuLoaded_) ApplyCode(kSetUpCode);

        controller_ = world.FindObjectsOfType<game::ConGameScene>().empty()
                          ? nullptr
                          : world.FindObjectsOfType<game::ConGameScene>().front();
        if (!controller_) throw std::runtime_error("the stage has no ConGameScene");
        // Chapter and stage count from 1 while the table counts from 0, so chapter 2, stage 3
        // reads `debrisQuantity[1][2]`. The range test below must come before that read, as a name
        // that gives no valid pair would index outside the table.
        const int chapter = game::CellLib::ChapterOf(solution_.stage);
        const int stage = game::CellLib::StageOf(solution_.stage);
        if (chapter < 1 || chapter > game::CellLib::kChapters || stage < 1 ||
            stage > game::CellLib::kStagesPerChapter)
            throw std::runtime_error("\"" + solution_.stage + "\" is not a stage name");
        result.expected = game::CellLib::debrisQuantity[chapter - 1][stage - 1];
        // The fragments tagged in the scene must match the table, because the table's number
        // becomes `result.expected`, against which the final count is compared.
        const auto placed = world.FindGameObjectsWithTag(game::tags::kDebris).size();
        if (static_cast<int>(placed) != result.expected) {
            throw std::runtime_error(
                fmt::format("the stage holds {} fragments, its count is {}", placed, result.expected));
        }
        // Must run before the placements: it records the controls that the later checks use, and
        // it judges the props where the stage itself puts them.
        CheckSetUp(result);
        Shot("start");

        for (const PropPlacement& p : solution_.props) Place(p);
        CheckPlaced(result);
        Shot("setup");

        TapTengu();
        CheckFigures(result);
        // Read after TapTengu has let its script run out, so the limit and `gameSeconds` count
        // from a few frames after the touch itself.
        const double tapTime = world.time.time;
        // The win counter is static and is compared with its value before play, so a win is a rise
        // of the counter, whatever number it started from.
        const int before = game::ConGameScene::successCount;
        // A positive limit in the options overrides the one in the solution.
        const double limit = options_.timeLimit > 0 ? options_.timeLimit : solution_.timeLimit;
        Object* ball = controller_->ballPlayer.Get();
        bool ballSeen = false;
        const Holes holes = HolesIn(world);
        bool inHole = false;  // the ball sat in a thunder-in hole at the end of the last frame
        // A limit of 30 s gives 30 * 60 * 4 + 600 = 7800 frames, four times what 60 frames a
        // second would need plus a margin. The time test in the loop normally ends play long
        // before that.
        const int frameCap = static_cast<int>(limit * 60.0 * 4) + 600;  // also ends a stalled clock
        for (int frame = 0; frame < frameCap; ++frame) {
            Frames(1);
            // The win is tested before the ball is looked at, so a ball that is hidden in the
            // winning frame is not taken for a reset.
            if (game::ConGameScene::successCount > before) {
                result.won = true;
                break;
            }
            const bool ballShown = ball && ball->ActiveInHierarchy();
            if (ballShown) ballSeen = true;
            if (ballShown && !ballUnderControl_) CheckBall(*ball, result);
            if (ballShown) NoteThunderExit(holes, ball->transform.Position().XY(), inHole, result);
            if (ballShown && options_.recordPath && frame % 3 == 0)
                result.path.push_back(ball->transform.Position().XY());
            result.fragmentsPeak = std::max(result.fragmentsPeak, game::CellLib::tmpGetDebrisQuantity);
            // A ball that is not yet shown just after the tap is no loss; only one that was seen
            // and then disappears has been reset.
            if (ballSeen && !ballShown) {
                result.ending = "reset";
                break;
            }
            if (world.time.time - tapTime >= limit) {
                result.ending = "time limit";
                break;
            }
        }
        // Reached without an ending when the frame cap ran out, which is reported like the time
        // limit.
        if (!result.won && result.ending.empty()) result.ending = "time limit";
        // Count and time are taken before CheckSuccessScreen, which runs more frames and compares
        // `result.fragments` with the expected number.
        result.fragments = game::CellLib::tmpGetDebrisQuantity;
        result.gameSeconds = world.time.time - tapTime;
        if (result.won && menuLoaded_) CheckSuccessScreen(result);
        Shot("end");
        result.simulatedSeconds = world.time.unscaledTime;
    }

private:
    // The thunder holes of the stage, read where they are every frame (a hole may be a prop).
    struct Holes {
        std::vector<const Object*> in;
        std::vector<std::pair<const Object*, OutHole>> out;
    };

    static Holes HolesIn(engine::World& world) {
        Holes holes;
        for (const auto* in : world.FindObjectsOfType<game::SettingMineIn>())
            holes.in.push_back(&in->GetObject());
        for (const auto* out : world.FindObjectsOfType<game::SettingMineOut>()) {
            holes.out.push_back(
                {&out->GetObject(), OutHole{out->GetObject().name, out->BindId, out->BundleId}});
        }
        return holes;
    }

    // A thunder-in hole holds the ball, frozen at its centre, then puts it on the centre of an
    // out-hole in one step: a ball that sat in an in-hole and now lies on an out-hole came out of it.
    static void NoteThunderExit(const Holes& holes, Vec2 at, bool& inHole, StageResult& result) {
        // The exit distance is the tighter one because the ball is put exactly on the out-hole's
        // centre, so a ball merely rolling past is less likely to match. A ball held in an in-hole
        // last frame and now 0.01 from an out-hole is noted; at 0.03 it is not.
        constexpr float kAtCentre = 0.02f;
        constexpr float kHeld = 0.05f;
        const auto near = [&](const Object* hole, float distance) {
            return (hole->transform.Position().XY() - at).Length() <= distance;
        };
        if (inHole) {
            for (const auto& [object, hole] : holes.out) {
                if (near(object, kAtCentre)) {
                    result.thunderExits.push_back(hole);
                    break;
                }
            }
        }
        // Updated last, so that the test above sees the state of the frame before. Once the ball
        // has left the in-hole this turns false, and one passage is noted once.
        inHole = std::any_of(holes.in.begin(), holes.in.end(),
                             [&](const Object* hole) { return near(hole, kHeld); });
    }

    // Opens the stage with its stage menu through the loader, as a player who has done the
    // tutorials, and waits until the opening has handed the props and the Tengu to the player.
    void OpenWithMenu() {
        engine::World& world = game_.GetWorld();
        // The launcher scene is installed under its own name first, since the Load that follows
        // asks for that scene and not for the stage.
        game::StageLauncher::Install(world, solution_.stage);
        game_.Load(game::kStageLauncherScene);
        if (engine::SaveStore* store = world.Service<engine::SaveStore>()) {
            // The saved stage is set one below this one, so that a win has to raise it to this
            // stage's number; CheckSuccessScreen tests for exactly that.
            store->SetInt(game::save::kSaveStage, game::CellLib::StageNumber(solution_.stage) - 1);
            for (const char* key : game::save::kTrueByDefault) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test. It switches off the tutorial keys and leaves the other keys that
                // are true by default alone.
                if (std::string_view(key).rfind("teaching_Game", 0) == 0) store->SetBool(key, false);
            }
        }
        const bool open = game_.RunUntil(
            [&] {
                // Both scenes being loaded is not enough: the opening may still be running. The
                // event mask reaching the set-up code is the sign that the props and the Tengu may
                // be pressed.
                return world.IsSceneLoaded(solution_.stage) && world.IsSceneLoaded(kStageMenuScene) &&
                       Mask() == MaskOf(kSetUpCode);
            },
            20.0);
        if (!open) throw std::runtime_error("the stage menu never opened the stage for play");
    }

    // After the win: the stage menu's seal, and the progress it saved.
    void CheckSuccessScreen(StageResult& result) {
        engine::World& world = game_.GetWorld();
        // The outcome of the wait is not tested. If the button does not come within the limit, the
        // seal and the store are read as they stand, and the result shows what is lacking.
        game_.RunUntil([&] { return world.Find("Canvas Success/SuccessNext") != nullptr; }, 15.0);
        if (engine::Object* seal = world.Find("Canvas Success/Seal")) {
            if (auto* image = seal->GetComponent<engine::Image>()) result.seal = image->sprite.Name();
        }
        const engine::SaveStore* store = world.Service<engine::SaveStore>();
        if (!store) return;
        const int n = game::CellLib::StageNumber(solution_.stage);
        const auto story = store->GetIntArray(game::save::kSaveStory);
        const bool counted = store->GetInt(game::save::kSaveStage) == n;
        const bool allFound = result.fragments == result.expected;
        // The story entry must be 2 exactly when all fragments were found. For stage number 5 with
        // 3 expected, 3 found needs `story[4]` to be 2, and 2 found needs it to be something else;
        // a list shorter than 5 entries counts as not saved. The size is tested first, so the
        // index stays in range.
        const bool storyOk =
            static_cast<int>(story.size()) >= n && (story[static_cast<std::size_t>(n - 1)] == 2) == allFound;
        result.progressSaved = counted && storyOk;
    }

    // Static because it runs in the constructor's initialiser list, before `game_` and the members
    // after it exist. Rendering is switched on only when screenshots are wanted.
    static engine::HarnessOptions MakeOptions(const CheckOptions& options, const fs::path& dataDir) {
        engine::HarnessOptions h;
        h.dataDir = dataDir;
        h.assets = options.assets;
        h.assetIndex = IndexOf(options.assets);
        h.seed = options.seed;
        h.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
        h.render = !options.screenshotDir.empty();
        return h;
    }

    // Runs frames and, without the stage menu, does what it would with the stage's input codes.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // With `stutterEvery` at 10, frames 10, 20 and 30 are one long tick of
            // `stutterSeconds` and the others are normal steps. The counter runs over the whole
            // attempt, so the rhythm carries on between calls; with 0 it is not advanced at all.
            if (options_.stutterEvery > 0 && ++frames_ % options_.stutterEvery == 0)
                game_.GetWorld().Tick(options_.stutterSeconds);
            else
                game_.Step();
            if (menuLoaded_) continue;
            std::string& mail = game::ConGameSceneMenu::eventStr;
            // The stage posts its input codes as text in this static string. Only text that parses
            // as such a code is applied and cleared; other mail is left where it is. With the menu
            // loaded the loop skips this, as the menu reads the mail itself.
            if (const std::optional<std::string> code = game::ParseControlRaycaster(mail)) {
                ApplyCode(*code);
                mail.clear();
            }
        }
    }

    void ApplyCode(const std::string& code) {
        if (auto* raycaster = WorldRaycaster(game_.GetWorld())) raycaster->eventMask = MaskOf(code);
    }

    std::uint32_t Mask() {
        auto* raycaster = WorldRaycaster(game_.GetWorld());
        return raycaster ? raycaster->eventMask : 0;
    }

    engine::InputScript& Script() { return game_.GetWorld().GetSystem<engine::InputSystem>()->Script(); }

    void RunScript() {
        // Gives up quietly after 600 frames; Place and TapTengu find out by testing the prop's
        // position and the animator. The two further frames let the components react to the last
        // release.
        for (int guard = 0; !Script().Idle() && guard < 600; ++guard) Frames(1);
        Frames(2);
    }

    // Drags one prop as a player would, so a layout counts only if a finger can make it. Props are
    // placed in the order of the solution, and each press sees the props already moved, so the
    // order of the list can decide whether a prop can still be reached.
    void Place(const PropPlacement& p) {
        engine::World& world = game_.GetWorld();
        const auto named = ObjectsNamed(world, p.name);
        if (named.size() != 1) {
            throw std::runtime_error(fmt::format(
                "{} objects named \"{}\" (a placed prop needs a unique name)", named.size(), p.name));
        }
        Object& prop = *named.front();
        if (!game::DragControl::IsMovable(prop)) throw std::runtime_error("\"" + p.name + "\" is locked");
        const auto press = PressPointOn(world, prop);
        if (!press) throw std::runtime_error("no point of \"" + p.name + "\" can be pressed");
        const int finger = Script().Press(engine::InputPoint::World(*press));
        // The finger travels to the target itself even if it pressed the prop off centre, so the
        // test below expects the prop's own position to end up under the finger.
        Script()
            .MoveTo(finger, engine::InputPoint::World(p.position), kDragFrames)
            .Hold(finger, 2)
            .Release(finger);
        RunScript();
        const Vec2 at = prop.transform.Position().XY();
        // A drag can end elsewhere than the finger, so the result is measured: 0.04 away passes,
        // 0.06 throws with the pressed point in the message.
        if ((at - p.position).Length() > kPlacementTolerance) {
            throw std::runtime_error(fmt::format("\"{}\" ended at {} instead of {} (pressed at {})", p.name,
                                                 Point(at), Point(p.position), Point(*press)));
        }
    }

    void TapTengu() {
        Object* tengu = controller_->tenguPlayer.Get();
        if (!tengu) throw std::runtime_error("the stage controller has no Tengu");
        const auto press = PressPointOn(game_.GetWorld(), *tengu);
        if (!press) throw std::runtime_error("no point of the Tengu can be tapped");
        Script().Tap(engine::InputPoint::World(*press));
        RunScript();
        // The script running out does not prove that the Tengu took the tap. The animator's flag
        // does, and without it the attempt would wait for a ball until the time limit.
        const auto* animator = tengu->GetComponent<engine::Animator>();
        if (!animator || !animator->GetBool(game::kTurned))
            throw std::runtime_error("the tap at " + Point(*press) + " did not turn the Tengu");
    }

    // The layout rules at set-up: the controls' widths; the Tengu, the goal, the fragments and the
    // movable props where the stage puts them clear of every control; each movable prop takes a
    // press at its drawn centre.
    void CheckSetUp(StageResult& result) {
        engine::World& world = game_.GetWorld();
        const engine::Camera* camera = engine::Camera::Main(world);
        // Without the menu the list stays empty, so the width, Clear and CheckBall rules find
        // nothing to report; the press checks still run.
        if (menuLoaded_ && camera) controls_ = ControlAreas(world, *camera);
        for (const Area& c : controls_) {
            const Object* o = world.Find(c.name);
            // Only buttons have to be wide enough for a finger; the frames and pictures in the
            // same list are there to be kept clear.
            if (!o || !o->GetComponent<engine::Button>()) continue;
            const float width = c.hi.x - c.lo.x;
            if (width < kMinControlWidth) {
                result.problems.push_back(
                    fmt::format("the control \"{}\" is {:.2f} world units wide (at least {:.1f})", c.name,
                                width, kMinControlWidth));
            }
        }
        if (Object* tengu = controller_->tenguPlayer.Get()) Clear(DrawnArea(*tengu, "the Tengu"), result);
        for (Object* goal : world.FindGameObjectsWithTag(kGoalTag))
            Clear(DrawnArea(*goal, "the goal \"" + goal->name + "\""), result);
        for (Object* fragment : world.FindGameObjectsWithTag(game::tags::kDebris))
            Clear(DrawnArea(*fragment, "the fragment \"" + fragment->name + "\""), result);
        for (Object* prop : MovablePropsIn(world)) {
            Clear(DrawnArea(*prop, "\"" + prop->name + "\" where the stage puts it"), result);
            CheckPress(*prop, "where the stage puts it", result);
        }
    }

    // After the placements: every movable prop clear of the controls and pressable at its centre.
    void CheckPlaced(StageResult& result) {
        engine::World& world = game_.GetWorld();
        for (const PropPlacement& p : solution_.props) {
            const auto named = ObjectsNamed(world, p.name);
            // Place has already thrown for a name not held by exactly one object, so this skips a
            // prop only if the set of active objects has changed since.
            if (named.size() != 1) continue;
            Clear(DrawnArea(*named.front(), "\"" + p.name + "\" at its solution position"), result);
            CheckPress(*named.front(), "at its solution position", result);
        }
    }

    // Once the Tengu is touched: the revealed figures wholly on screen, clear of the controls and
    // apart from the goal, the Tengu, the fragments and the props where the player put them.
    void CheckFigures(StageResult& result) {
        engine::World& world = game_.GetWorld();
        const engine::Camera* camera = engine::Camera::Main(world);
        Object* reveal = controller_->reveal.Get();
        // A stage without a reveal object has no figures to judge.
        if (!reveal || !camera) return;
        const Area view = ViewArea(*camera);
        // Gathered after the placements and the tap, so the props are measured where the player
        // left them and the Tengu as it looks once touched.
        std::vector<Area> avoid;
        if (Object* tengu = controller_->tenguPlayer.Get()) avoid.push_back(DrawnArea(*tengu, "the Tengu"));
        for (Object* goal : world.FindGameObjectsWithTag(kGoalTag))
            avoid.push_back(DrawnArea(*goal, "the goal \"" + goal->name + "\""));
        // A figure over a prop the player has just placed would hide it and reset the ball there.
        for (Object* prop : MovablePropsIn(world))
            avoid.push_back(DrawnArea(*prop, "\"" + prop->name + "\" where the player put it"));
        for (Object* fragment : world.FindGameObjectsWithTag(game::tags::kDebris))
            avoid.push_back(DrawnArea(*fragment, "the fragment \"" + fragment->name + "\""));
        for (int i = 0; i < reveal->transform.ChildCount(); ++i) {
            const Object& figure = reveal->transform.GetChild(i)->GetObject();
            // The reveal's direct children are taken one by one; a child that is not shown covers
            // nothing and is passed over.
            if (!figure.ActiveInHierarchy()) continue;
            const Area drawn = DrawnArea(figure, "the revealed figure \"" + PathOf(figure) + "\"");
            if (!drawn.Inside(view)) result.problems.push_back(drawn.name + " is not wholly on screen");
            Clear(drawn, result);
            for (const Area& a : avoid) {
                if (drawn.Overlaps(a)) result.problems.push_back(drawn.name + " lies over " + a.name);
            }
        }
    }

    // The ball in play: the first frame it rolls under a control is a problem (one per attempt).
    void CheckBall(const Object& ball, StageResult& result) {
        const Area drawn = DrawnArea(ball, "the ball");
        for (const Area& c : controls_) {
            if (!drawn.Overlaps(c)) continue;
            const Vec2 at = ball.transform.Position().XY();
            result.problems.push_back(fmt::format(
                "the ball's path passes under the control \"{}\" at ({:.2f}, {:.2f})", c.name, at.x, at.y));
            // Run stops calling this method once the flag is set. Otherwise a ball rolling along a
            // control would add a problem every frame.
            ballUnderControl_ = true;
            return;
        }
    }

    // Adds one problem for each control the area overlaps, so an object under two controls is
    // reported twice, with both names.
    void Clear(const Area& drawn, StageResult& result) {
        for (const Area& c : controls_) {
            if (drawn.Overlaps(c))
                result.problems.push_back(drawn.name + " lies under the control \"" + c.name + "\"");
        }
    }

    // A press at the prop's drawn centre, through the event system as a finger would: the prop (or
    // a child of it) must take it, not a neighbour, the Tengu or a control.
    void CheckPress(const Object& prop, const std::string& when, StageResult& result) {
        engine::World& world = game_.GetWorld();
        auto* events = world.GetSystem<engine::EventSystem>();
        const engine::Camera* camera = engine::Camera::Main(world);
        if (!events || !camera) return;
        const Vec2 centre = prop.transform.Position().XY();
        const Vec2 screen = camera->WorldToScreenPoint(Vec3{centre, 0}).XY();
        const Object* hit = events->RaycastAt(world, screen).GetObject();
        // Stricter than PressPointOn, which also tries points around the centre: a prop may be
        // dragged successfully by its edge and still be reported here.
        if (hit && IsSelfOrAncestor(prop, hit)) return;
        result.problems.push_back(fmt::format("a press on \"{}\" at its centre {} {} reaches {}", prop.name,
                                              Point(centre), when,
                                              hit ? "\"" + PathOf(*hit) + "\"" : "nothing"));
    }

    static std::vector<Object*> MovablePropsIn(engine::World& world) {
        std::vector<Object*> props;
        world.ForEachActive([&](Object& o) {
            if (game::DragControl::IsMovable(o)) props.push_back(&o);
        });
        return props;
    }

    void Shot(const char* moment) {
        if (options_.screenshotDir.empty()) return;
        fs::create_directories(options_.screenshotDir);
        const fs::path file =
            options_.screenshotDir / (StemOf(solution_.stage, options_.assets) + "_" + moment + ".png");
        // A picture that cannot be saved throws, so it ends up as the error of the result instead
        // of being silently absent.
        if (!game_.Screenshot(file)) throw std::runtime_error("could not save " + file.string());
    }

    const Solution& solution_;
    const CheckOptions& options_;
    ScratchFolder data_;  // made before the game and removed after it
    engine::Harness game_;
    long frames_ = 0;  // frames played by Frames, for CheckOptions::stutterEvery
    bool menuLoaded_ = false;
    bool ballUnderControl_ = false;
    // Null until Run has found the stage's controller, and Run throws when there is none, so the
    // methods it calls afterwards use it without a test.
    game::ConGameScene* controller_ = nullptr;
    std::vector<Area> controls_;  // the stage menu's controls at set-up, in world units
};

// `where` names the file and the place in it, so that the message leads straight to the faulty
// entry.
Vec2 ReadPoint(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(where + ": expected [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

}  // namespace

// Chosen once per process. The memory-backed folder is preferred, as each attempt makes and
// deletes a folder here; it must be both writable and searchable to create entries in it.
// Otherwise the system's temporary folder is used, and `/tmp` if that cannot be found out.
const fs::path& ScratchRoot() {
    static const fs::path root = [] {
        std::error_code ec;
        const fs::path memory = "/dev/shm";
        if (fs::is_directory(memory, ec) && ::access(memory.c_str(), W_OK | X_OK) == 0) return memory;
        fs::path temp = fs::temp_directory_path(ec);
        return ec ? fs::path("/tmp") : temp;
    }();
    return root;
}

std::vector<std::string> StageScenes(const fs::path& assets) {
    std::vector<std::pair<std::string, std::string>> byFile;  // file name, scene
    const engine::AssetDatabase db(assets);
    for (const auto& name : db.SceneNames()) {
        const fs::path file = db.ScenePath(name);
        if (file.parent_path().filename() == "stages") byFile.emplace_back(file.filename().string(), name);
    }
    // Sorted by file name as text, not by scene name, so a file starting with "10" comes before
    // one starting with "2".
    std::sort(byFile.begin(), byFile.end());
    std::vector<std::string> names;
    for (auto& [file, name] : byFile) names.push_back(std::move(name));
    return names;
}

// Gives the path beside the scene file without looking whether a solution exists there:
// `stages/one.x` leads to `stages/one.solution.jsonc`. An unknown stage gives an empty path.
fs::path SolutionFile(const fs::path& assets, const std::string& stage) {
    const fs::path file = engine::AssetDatabase(assets).ScenePath(stage);
    if (file.empty()) return {};
    return file.parent_path() / (file.stem().string() + kSolutionSuffix);
}

Solution ReadSolution(const fs::path& file) {
    Json j;
    try {
        j = engine::ReadJsonFile(file);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    const std::string at = file.string();
    if (!j.is_object()) throw std::runtime_error(at + ": expected an object");
    // Unknown keys are refused, so that a misspelt "timelimit" is reported instead of being
    // ignored in favour of the default limit.
    for (const auto& [key, _] : j.items()) {
        if (key != "format" && key != "stage" && key != "timeLimit" && key != "props")
            throw std::runtime_error(at + ": /" + key + ": unknown key");
    }
    // `contains` comes first because `[]` on a Json that is not const would insert a missing key
    // as null.
    if (!j.contains("format") || j["format"] != 1) throw std::runtime_error(at + ": /format: expected 1");
    if (!j.contains("stage") || !j["stage"].is_string())
        throw std::runtime_error(at + ": /stage: expected the stage's scene name");
    Solution s;
    s.stage = j["stage"].get<std::string>();
    if (j.contains("timeLimit")) {
        if (!j["timeLimit"].is_number() || j["timeLimit"].get<double>() <= 0)
            throw std::runtime_error(at + ": /timeLimit: expected a positive number of seconds");
        s.timeLimit = j["timeLimit"].get<double>();
    }
    // The list is required even when there is nothing to place; such a stage has an empty list,
    // while `timeLimit` may be left out and keeps the default of Solution.
    if (!j.contains("props") || !j["props"].is_array())
        throw std::runtime_error(at + ": /props: expected a list");
    for (std::size_t i = 0; i < j["props"].size(); ++i) {
        const Json& p = j["props"][i];
        const std::string where = fmt::format("{}: /props/{}", at, i);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("position"))
            throw std::runtime_error(where + ": expected { \"name\": ..., \"position\": [x, y] }");
        for (const auto& [key, _] : p.items()) {
            if (key != "name" && key != "position")
                throw std::runtime_error(where + "/" + key + ": unknown key");
        }
        s.props.push_back({p["name"].get<std::string>(), ReadPoint(p["position"], where + "/position")});
    }
    return s;
}

StageResult PlayStage(const Solution& solution, const CheckOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    StageResult result;
    result.stage = solution.stage;
    game::RegisterGameTypes();
    // The win count, the fragment count and the mail string are static and outlive an Attempt, so
    // the reset has to come before the next one is built.
    game::ResetForFreshRun();
    try {
        Attempt attempt(solution, options);
        // What Run had filled in before it threw stays in the result beside the error. The attempt
        // is destroyed at the end of the block, so closing the game and deleting its folder count
        // towards `wallMs`.
        attempt.Run(result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    result.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

namespace {

// Options of a fresh headless game that loads a stage alone, only to read it (its data folder is
// one the harness makes and removes).
engine::HarnessOptions ReadingRun(const CheckOptions& options) {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    engine::HarnessOptions h;
    h.assets = options.assets;
    h.assetIndex = IndexOf(options.assets);
    h.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    return h;
}

}  // namespace

std::vector<std::string> MovableProps(const std::string& stage, const CheckOptions& options) {
    engine::Harness game(ReadingRun(options));
    game.Load(stage);
    std::vector<std::string> names;
    // Read straight after loading, with no frame stepped. Two movable props of the same name are
    // both listed, and Place would then refuse that name.
    game.GetWorld().ForEachActive([&](Object& o) {
        if (game::DragControl::IsMovable(o)) names.push_back(o.name);
    });
    return names;
}

std::vector<OutHole> ThunderOutHoles(const std::string& stage, const CheckOptions& options) {
    // The variable hides nothing needed below: a name in front of `::` is looked up among
    // namespaces and types, so `game::` still means the namespace.
    engine::Harness game(ReadingRun(options));
    game.Load(stage);
    std::vector<OutHole> holes;
    for (const auto* out : game.GetWorld().FindObjectsOfType<game::SettingMineOut>())
        holes.push_back({out->GetObject().name, out->BindId, out->BundleId});
    // Ordered by group and then by hole number, so reports do not depend on the order in which the
    // world hands out its objects.
    std::sort(holes.begin(), holes.end(), [](const OutHole& a, const OutHole& b) {
        return std::pair(a.group, a.hole) < std::pair(b.group, b.hole);
    });
    game::ResetForFreshRun();
    return holes;
}

// True when one group has two different hole numbers. Holes 1/1 and 1/2 offer a choice; 1/1 and
// 2/1 do not, and neither do two objects that are both 1/1.
bool HasOutHoleChoice(const std::vector<OutHole>& holes) {
    for (const OutHole& a : holes) {
        for (const OutHole& b : holes) {
            if (a.group == b.group && a.hole != b.hole) return true;
        }
    }
    return false;
}

// Plays the solution with rising seeds until each out-hole of every group the ball passed through
// has been used, or `maxRuns` is reached. `seeds` and `runs` grow together, entry for entry, which
// FormatProof relies on.
OutHoleProof ProveOutHoles(const Solution& solution, const CheckOptions& options, int maxRuns,
                           const StageResult* first) {
    OutHoleProof proof;
    std::vector<OutHole>& holes = proof.holes;
    try {
        holes = ThunderOutHoles(solution.stage, options);
    } catch (const std::exception& e) {
        // A stage that cannot be read still yields one run, carrying the error, so the report has
        // a stage name and a reason to show.
        StageResult broken;
        broken.stage = solution.stage;
        broken.error = e.what();
        proof.seeds.push_back(options.seed);
        proof.runs.push_back(broken);
        return proof;
    }
    const auto used = [&](const OutHole& h) {
        for (const StageResult& r : proof.runs) {
            if (std::find(r.thunderExits.begin(), r.thunderExits.end(), h) != r.thunderExits.end())
                return true;
        }
        return false;
    };
    // A group counts as entered once the ball has come out of one of its holes. Groups the
    // solution does not use are thus not demanded.
    const auto entered = [&](int group) {
        return std::any_of(holes.begin(), holes.end(),
                           [&](const OutHole& h) { return h.group == group && used(h); });
    };
    // With holes 1/1, 1/2, 2/1 and 2/2 and a ball that has so far come out of 1/1 only, just 1/2
    // is missing: group 2 was not entered.
    const auto unreached = [&] {
        std::vector<OutHole> missing;
        for (const OutHole& h : holes) {
            if (entered(h.group) && !used(h)) missing.push_back(h);
        }
        return missing;
    };
    CheckOptions run = options;
    // At least one run is played, even for a `maxRuns` of 0 or less. From a seed of 7 the runs use
    // 7, 8, 9 and so on.
    for (int i = 0; i < std::max(maxRuns, 1); ++i) {
        run.seed = options.seed + static_cast<std::uint64_t>(i);
        proof.seeds.push_back(run.seed);
        // A result the caller already has stands in for the first run and saves playing it again.
        // It is filed under `options.seed`, so it must come from this solution with that seed.
        proof.runs.push_back(i == 0 && first ? *first : PlayStage(solution, run));
        // One run is enough when no group offers a choice, or when the ball used no thunder hole
        // at all, since nothing is then missing.
        if (!HasOutHoleChoice(holes) || unreached().empty()) break;
    }
    proof.unreached = unreached();
    return proof;
}

std::string FormatProof(const OutHoleProof& proof) {
    const std::string stage = proof.runs.empty() ? std::string() : proof.runs.front().stage;
    std::vector<std::string> used;
    for (const StageResult& r : proof.runs) {
        for (const OutHole& h : r.thunderExits) {
            const std::string name = fmt::format("\"{}\" ({}/{})", h.name, h.group, h.hole);
            // Each hole is named once, in the order first used, however many runs came out of it.
            if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
        }
    }
    std::string line = fmt::format("{:<14} out-holes {} in {} run{}: came out of {}", stage,
                                   proof.Passed() ? "proved" : "NOT proved", proof.runs.size(),
                                   proof.runs.size() == 1 ? "" : "s",
                                   used.empty() ? "none" : fmt::format("{}", fmt::join(used, ", ")));
    for (std::size_t i = 0; i < proof.runs.size(); ++i) {
        if (!proof.runs[i].Passed())
            line += fmt::format("\n    seed {} fails: {}", proof.seeds[i], FormatResult(proof.runs[i]));
    }
    for (const OutHole& h : proof.unreached) {
        line += fmt::format("\n    out-hole \"{}\" (group {}, number {}) never reached in {} runs", h.name,
                            h.group, h.hole, proof.runs.size());
    }
    return line;
}

int Search(const std::string& stage, int tries, const CheckOptions& options,
           const std::function<void(const Solution&, const StageResult&)>& onWin) {
    const auto names = MovableProps(stage, options);
    CheckOptions alone = options;
    alone.stageAlone = true;  // the stage menu's opening would only slow the search down
    // The same seed draws the same placements as long as the props come in the same order, because
    // x and then y are drawn for each name in turn.
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<float> x(-kFieldHalfWidth, kFieldHalfWidth);
    std::uniform_real_distribution<float> y(kFieldBottom, kFieldTop);
    int wins = 0;
    for (int i = 0; i < tries; ++i) {
        Solution s;
        s.stage = stage;
        for (const auto& name : names) {
            // Rounded to hundredths before play, so that the position SolutionJson writes is the
            // one that was tried: 3.14159 is played and saved as 3.14.
            const float px = std::round(x(random) * 100) / 100;
            const float py = std::round(y(random) * 100) / 100;
            s.props.push_back({name, {px, py}});
        }
        // Every try uses the same game seed, so tries differ only in their placements. One that
        // cannot be set up, for instance because a prop is covered by another, returns with an
        // error and the search goes on.
        const StageResult r = PlayStage(s, alone);
        if (r.Passed()) {
            ++wins;
            if (onWin) onWin(s, r);
        }
    }
    return wins;
}

std::string FormatResult(const StageResult& r) {
    std::string line = fmt::format("{:<14} {:<4} fragments {}/{}  {:6.2f} s  {:7.1f} ms", r.stage,
                                   r.won ? "won" : "lost", r.fragments, r.expected, r.gameSeconds, r.wallMs);
    // At most one of these is added: an error outranks the ending of a lost game, and seal and
    // progress are shown only for a win with the menu. A win without the menu adds nothing.
    if (!r.error.empty())
        line += "  error: " + r.error;
    else if (!r.won)
        line += "  (" + r.ending + ")";
    else if (r.withMenu)
        line += fmt::format("  seal {}  progress {}", r.seal.empty() ? "none" : r.seal,
                            r.progressSaved ? "saved" : "NOT saved");
    if (!r.thunderExits.empty()) {
        line += "  out of";
        for (const OutHole& h : r.thunderExits)
            line += fmt::format(" \"{}\" ({}/{})", h.name, h.group, h.hole);
    }
    for (const std::string& problem : r.problems) line += "\n    rule: " + problem;
    return line;
}

std::string ResultJson(const StageResult& r) {
    Json j = {{"stage", r.stage},
              {"won", r.won},
              {"fragments", r.fragments},
              {"expected", r.expected},
              {"gameSeconds", r.gameSeconds},
              {"wallMs", r.wallMs},
              {"passed", r.Passed()},
              {"withMenu", r.withMenu},
              {"seal", r.seal},
              {"progressSaved", r.progressSaved}};
    // From here on, keys are added only when there is something to tell, so a reader must expect
    // them to be absent. `fragmentsPeak` goes with the recorded path, and `ending` appears only
    // for a loss without an error.
    if (!r.problems.empty()) j["problems"] = r.problems;
    if (!r.path.empty()) {
        Json path = Json::array();
        // Widened to double before rounding; a float written directly would show its conversion
        // error, such as 1.2300000190734863 for 1.23.
        for (const Vec2 p : r.path)
            path.push_back({std::round(static_cast<double>(p.x) * 100) / 100,
                            std::round(static_cast<double>(p.y) * 100) / 100});
        j["path"] = path;
        j["fragmentsPeak"] = r.fragmentsPeak;
    }
    if (!r.thunderExits.empty()) {
        Json exits = Json::array();
        for (const OutHole& h : r.thunderExits)
            exits.push_back({{"name", h.name}, {"group", h.group}, {"hole", h.hole}});
        j["thunderExits"] = exits;
    }
    if (!r.error.empty()) j["error"] = r.error;
    if (!r.won && r.error.empty()) j["ending"] = r.ending;
    // No indent keeps each result on one line. Bytes that are not valid UTF-8, say in an error
    // text, are replaced instead of making `dump` throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes the keys that ReadSolution requires, on one line. The time limit is left out, so a
// solution read back has the default one.
std::string SolutionJson(const Solution& s) {
    Json props = Json::array();
    const auto round2 = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    // The inner pair of numbers becomes a JSON array, the `[x, y]` that ReadPoint expects, while
    // the outer pairs, which start with a string, become an object.
    for (const auto& p : s.props)
        props.push_back({{"name", p.name}, {"position", {round2(p.position.x), round2(p.position.y)}}});
    Json j = {{"format", 1}, {"stage", s.stage}, {"props", props}};
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace stagecheck
