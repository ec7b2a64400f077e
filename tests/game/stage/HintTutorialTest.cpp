// The hint tutorials (one panel "S1"), on every hint stage that has a stage file: opened with its
// stage menu as the level select opens it, the pending hint shows its panel, a tap on the panel
// hides it, neither step touches the input or the time scale, the hidden panel lets the player
// reach the props and the Tengu, and winning the stage retires the hint's save flag.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/flow/StageLauncher.h"
#include "game/props/DragControl.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellLib.h"
#include "game/state/Tutorials.h"
#include "support/GameRun.h"
#include "support/TouchPoints.h"

namespace game {
// Test names and failure messages show the stage, not the row's bytes.
void PrintTo(const StageTutorial& t, std::ostream* os) {
    *os << t.stage;
}
}  // namespace game

using namespace game;

namespace {

constexpr const char* kTutorial = "Teaching教學物件";

// The hint stages of the tutorial table whose stage file is in the assets.
std::vector<StageTutorial> HintStagesWithFiles() {
    const engine::AssetDatabase assets(YAMAKAZE_ASSETS_DIR);
    std::vector<StageTutorial> stages;
    for (const StageTutorial& t : kStageTutorials) {
        if (t.kind == StageTutorial::Kind::Hint && assets.HasScene(t.stage)) stages.push_back(t);
    }
    return stages;
}

class HintTutorial : public testing::TestWithParam<StageTutorial> {
protected:
    HintTutorial() : game(testing_support::FreshGameRun()) {}

    // Opens the stage with its stage menu and lets the opening play out (a chapter's first stage
    // shows its title card first).
    void Open() {
        const std::string stage = GetParam().stage;
        testing_support::RequestStage(game, stage);
        ASSERT_TRUE(game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 10));
        controller = game.GetWorld().FindObjectsOfType<ConGameScene>().front();
        game.Advance(7.5);
    }
    engine::Object* Panel() {
        engine::Object* tutorial = game.GetWorld().GetScene(GetParam().stage)->FindPath(kTutorial);
        engine::Transform* t = tutorial ? tutorial->transform.Find("S1") : nullptr;
        return t ? &t->GetObject() : nullptr;
    }
    bool Shown() { return Panel() && Panel()->ActiveInHierarchy(); }
    int Mask() {
        return engine::Camera::Main(game.GetWorld())
            ->GetComponent<engine::Physics2DRaycaster>()
            ->GetEventMask();
    }
    std::string Step(const char* step) const { return std::string(GetParam().steps) + " " + step; }
    engine::InputScript& input() { return game.GetWorld().GetSystem<engine::InputSystem>()->Script(); }
    // The first prop the player may move.
    engine::Object* MovableProp() {
        for (DragControl* d : game.GetWorld().FindObjectsOfType<DragControl>()) {
            if (d->dragEnabled) return &d->GetObject();
        }
        return nullptr;
    }

    engine::Harness game;
    ConGameScene* controller = nullptr;
};

TEST_P(HintTutorial, ThePanelShowsAndHidesWithoutTouchingInputOrTime) {
    Open();
    ASSERT_NE(Panel(), nullptr) << GetParam().stage << " has no hint panel \"S1\"";
    EXPECT_TRUE(Shown()) << "the stage menu starts step S0 with the stage's opening";
    EXPECT_EQ(Mask(), InputMaskOf(input::kSetUp)) << "the hint keeps the stage open: menu, Tengu, props";
    EXPECT_EQ(game.GetWorld().time.timeScale, 1.0f);

    // The player taps the panel: it asks for S1, which hides it.
    const engine::Vec3 p = Panel()->transform.Position();
    input().Tap(engine::InputPoint::World({p.x, p.y}));
    game.Step(6);
    EXPECT_FALSE(Shown()) << "a tap on the panel hides it";
    EXPECT_EQ(Mask(), InputMaskOf(input::kSetUp));
    EXPECT_EQ(game.GetWorld().time.timeScale, 1.0f);

    // Either step, requested again, changes neither input nor time and writes no input code.
    for (const char* step : {"S0", "S1"}) {
        SCOPED_TRACE(step);
        ConGameSceneMenu::eventStr.clear();
        controller->TeachingStep(Step(step));
        EXPECT_EQ(Shown(), std::string(step) == "S0");
        EXPECT_EQ(ConGameSceneMenu::eventStr, "");
        EXPECT_EQ(game.GetWorld().time.timeScale, 1.0f);
        game.Step(2);
        EXPECT_EQ(Mask(), InputMaskOf(input::kSetUp));
    }
}

TEST_P(HintTutorial, OnceHiddenThePanelLeavesThePropsAndTheTenguToThePlayer) {
    Open();
    ASSERT_NE(Panel(), nullptr);
    const engine::Vec3 where = Panel()->transform.Position();
    controller->TeachingStep(Step("S1"));
    game.Step(2);

    // A prop dragged to where the panel was lands there: nothing of the panel takes the touch.
    engine::Object* prop = MovableProp();
    ASSERT_NE(prop, nullptr);
    const engine::Vec3 from = prop->transform.Position();
    input().Drag(engine::InputPoint::World({from.x, from.y}), engine::InputPoint::World({where.x, where.y}),
                 20);
    game.Step(30);
    EXPECT_NEAR(prop->transform.Position().x, where.x, 0.05f);
    EXPECT_NEAR(prop->transform.Position().y, where.y, 0.05f);

    input().Tap(
        engine::InputPoint::Screen(testing_support::UncoveredPointOf(game, *controller->tenguPlayer.Get())));
    game.Step(4);
    EXPECT_EQ(Mask(), InputMaskOf(input::kRolling)) << "the touched Tengu turns: the roll has begun";
}

TEST_P(HintTutorial, WinningTheStageRetiresTheHint) {
    Open();
    engine::SaveStore& store = *game.GetWorld().Service<engine::SaveStore>();
    ASSERT_TRUE(store.GetBool(GetParam().flag)) << "a fresh save has the hint pending";
    controller->Success();
    game.Advance(12);
    EXPECT_FALSE(store.GetBool(GetParam().flag));
}

INSTANTIATE_TEST_SUITE_P(Stages, HintTutorial, testing::ValuesIn(HintStagesWithFiles()),
                         [](const testing::TestParamInfo<StageTutorial>& info) {
                             std::string name = info.param.stage;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

}  // namespace
