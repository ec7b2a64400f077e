// yamakaze-look-drag: opens a stage with its stage menu, headless, and saves a picture at each moment
// a player meets while arranging props: a prop held mid-drag, held over a locked prop, held over
// a thunder-out hole (one is added for the picture when the stage has none), held under the
// control strip, dropped onto the locked prop, and the ball lost in the death zone.
//
//   yamakaze-look-drag --stage "Chapter 01 5" --out docs/look
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/Physics2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/props/DragControl.h"
#include "game/props/PropTags.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "tools/look/LookRun.h"

namespace fs = std::filesystem;
using engine::Object;
using engine::Vec2;

namespace {

constexpr int kDragFrames = 20;
constexpr int kHoldFrames = 12;

class Look {
public:
    Look(const std::string& stage, fs::path out) : stage_(stage), out_(std::move(out)), game_(Options()) {}

    void Run() {
        Open();
        engine::World& world = game_.GetWorld();
        std::vector<Object*> movable;
        Object* locked = nullptr;
        for (const char* tag : {game::tags::kWind, game::tags::kFire, game::tags::kWater}) {
            for (Object* o : world.FindGameObjectsWithTag(tag)) {
                if (game::DragControl::IsMovable(*o))
                    movable.push_back(o);
                else if (!locked)
                    locked = o;
            }
        }
        if (movable.empty()) throw std::runtime_error("\"" + stage_ + "\" has no movable prop");
        Object& prop = *movable.front();
        const Vec2 start = prop.transform.Position().XY();

        Shot("start");
        // Held mid-drag, over open ground.
        const int finger = Script().Press(engine::InputPoint::World(start));
        Script()
            .MoveTo(finger, engine::InputPoint::World({-1.2f, -2.5f}), kDragFrames)
            .Hold(finger, kHoldFrames);
        Run(finger);
        Shot("held");
        // Held over a thunder-out hole.
        const Vec2 hole{2.6f, 1.0f};
        if (world.FindGameObjectsWithTag(game::tags::kMineOut).empty()) AddHole(hole);
        const Vec2 onHole =
            world.FindGameObjectsWithTag(game::tags::kMineOut).front()->transform.Position().XY();
        // Away from the hole and just back into its reach, so that the hole is the last overlap
        // that began (the drop acts on the latest overlap only, and a prop's trigger reaches far).
        Script()
            .MoveTo(finger, engine::InputPoint::World(onHole + Vec2{0.3f, 0.2f}), kDragFrames)
            .MoveTo(finger, engine::InputPoint::World(onHole + Vec2{0.3f, -4.4f}), kDragFrames)
            .MoveTo(finger, engine::InputPoint::World(onHole + Vec2{0.3f, -3.0f}), kDragFrames)
            .Hold(finger, kHoldFrames);
        Run(finger);
        Shot("held_on_hole");
        Object* recorded = game::CellLib::tmpPropsCollider.Get();
        std::cout << "over the hole, the overlap record is " << (recorded ? recorded->Path() : "empty")
                  << "\n";
        // Held under the control strip.
        Script()
            .MoveTo(finger, engine::InputPoint::World({-3.5f, 9.2f}), kDragFrames)
            .Hold(finger, kHoldFrames);
        Run(finger);
        Shot("held_refused");
        if (locked) {
            // Held over the locked prop, then dropped onto it.
            const Vec2 onLocked = locked->transform.Position().XY() + Vec2{0.35f, -0.25f};
            Script()
                .MoveTo(finger, engine::InputPoint::World(onLocked), kDragFrames)
                .Hold(finger, kHoldFrames);
            Run(finger);
            Shot("held_over_locked");
            Script().Release(finger);
            Run(finger);
            game_.Advance(0.3);
            Shot("dropped_on_locked");
        } else {
            Script().Release(finger);
            Run(finger);
        }

        // The ball lost: tap the Tengu and wait for the death zone.
        auto* con = world.FindObjectsOfType<game::ConGameScene>().front();
        Object* tengu = con->tenguPlayer.Get();
        Script().Tap(engine::InputPoint::World(tengu->transform.Position().XY() + Vec2{0, 0.6f}));
        const bool lost = game_.RunUntil([&] { return world.Find("Tengu Miss Splash") != nullptr; }, 30);
        if (!lost) {
            std::cout << "the ball was not lost in 30 s\n";
            return;
        }
        game_.Advance(0.12);
        Shot("miss");
        game_.Advance(0.6);
        Shot("after_miss");
    }

private:
    static engine::HarnessOptions Options() {
        engine::HarnessOptions h = look::PictureOptions();
        h.failOnError = true;  // a stage that reports an error has nothing to show
        return h;
    }

    engine::InputScript& Script() { return game_.GetWorld().GetSystem<engine::InputSystem>()->Script(); }

    void Run(int) {
        for (int guard = 0; !Script().Idle() && guard < 600; ++guard) game_.Step(1);
    }

    void Open() {
        engine::World& world = game_.GetWorld();
        game::StageLauncher::Install(world, stage_);
        game_.Load(game::kStageLauncherScene);
        if (engine::SaveStore* store = world.Service<engine::SaveStore>()) {
            store->SetInt(game::save::kSaveStage, game::CellLib::StageNumber(stage_) - 1);
            for (const char* key : game::save::kTrueByDefault) {
                if (std::string_view(key).rfind("teaching_Game", 0) == 0) store->SetBool(key, false);
            }
        }
        const bool open = game_.RunUntil(
            [&] {
                engine::Camera* camera = engine::Camera::Main(world);
                auto* raycaster = camera ? camera->GetComponent<engine::Physics2DRaycaster>() : nullptr;
                // The stage menu, the props and the Tengu take touches.
                return world.IsSceneLoaded(stage_) && raycaster &&
                       raycaster->GetEventMask() == game::InputMaskOf(game::input::kSetUp);
            },
            20.0);
        if (!open) throw std::runtime_error("the stage never opened its props to the player");
        game_.Advance(1.0);
    }

    void AddHole(Vec2 at) {
        engine::World& world = game_.GetWorld();
        const Object* hole = engine::Resources::Load(world, "props/thunder_out");
        if (!hole) throw std::runtime_error("no prefab \"props/thunder_out\"");
        Object* any = world.FindGameObjectsWithTag(game::tags::kWind).front();
        engine::Transform* parent = any->transform.Parent();
        Object& added = world.Instantiate(*hole, parent);
        added.transform.SetPosition({at.x, at.y, 0});
        game_.Step(2);
    }

    void Shot(const char* moment) {
        fs::create_directories(out_);
        const fs::path file = out_ / fmt::format("{}.png", moment);
        if (!look::SavePicture(game_, file)) throw std::runtime_error("could not save " + file.string());
    }

    std::string stage_;
    fs::path out_;
    engine::Harness game_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string stage = "Chapter 01 5";
    std::string out = "look";
    CLI::App cli{"Pictures of a held prop and of a lost ball, headless"};
    cli.add_option("--stage", stage, "The stage to open");
    cli.add_option("--out", out, "Folder for the PNG files");
    CLI11_PARSE(cli, argc, argv);
    look::FreshRun();
    try {
        Look(stage, out).Run();
    } catch (const std::exception& e) {
        std::cerr << "yamakaze-look-drag: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
