// Touches and scene-change requests that arrive while the loader is carrying out a transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/ConLoading.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "support/GameRun.h"

using namespace game;

namespace {

std::vector<std::string> touchJournal;

// A front scene's controller reduced to what the loader deals with: start-up at creation and the
// opening step when a transition has finished.
class ChangeProbe : public engine::Component {
public:
    static void Reflect(engine::Reflector<ChangeProbe>&) {}
    void Awake() override {
        CellFun::KeyHolderStep(*GetWorld(), engine::Resources::Load(*GetWorld(), "state/save_keys_holder"));
        CellFun::InitTheScene(*GetWorld());
    }
    void Update() override {
        if (!CellLib::animOnComplete) return;
        CellLib::animOnComplete = false;
        touchJournal.push_back("opening " + GetObject().GetScene()->Name());
    }
};

bool Idle() {
    return !CellLib::switchScene && CellLib::loadSceneName_A.empty() && CellLib::unLoadSceneName_A.empty() &&
           !CellLib::animOnComplete;
}

class TransitionTouchTest : public testing::Test {
protected:
    TransitionTouchTest() : game(Options()) {}
    static engine::HarnessOptions Options() {
        auto options = testing_support::FreshGameRun();
        engine::TypeRegistry::Instance().Register<ChangeProbe>("ChangeProbe");
        touchJournal.clear();
        return options;
    }
    engine::World& world() { return game.GetWorld(); }
    std::vector<std::string> Loaded(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (world().IsSceneLoaded(name)) out.push_back(name);
        return out;
    }
    void Tap(const std::string& path) {
        const engine::ScreenRect r = game.Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        world().GetSystem<engine::InputSystem>()->Script().Tap(engine::InputPoint::Screen(r.Center()));
        for (int i = 0; i < 6; ++i) game.Step();
    }
    engine::Harness game;
};

// The level select's Back leads to the menu; the menu's carousel settles (and its touches open)
// while the loader still waits behind the cover. A tap on the menu's Back then must neither reach
// the menu nor break the transition: the menu is shown and opens, and its Back works afterwards.
TEST_F(TransitionTouchTest, TheMenusBackTappedBehindTheCoverIsHeldOffAndTheMenuStillOpens) {
    CellFun::KeyHolderStep(world(), engine::Resources::Load(world(), "state/save_keys_holder"));
    CellFun::InitTheScene(world());
    game.Step(2);
    CellLib::animOnComplete = false;
    CellLib::touchMenuButton = "Chapter 01";
    CellFun::LoadingScene(world(), "3 Chapter", "Chapter 01", "", "");
    ASSERT_TRUE(game.RunUntil(Idle, 5));

    Tap("Canvas Chapter/Back");
    ASSERT_EQ(CellLib::loadSceneName_A, "2 Menu");
    const auto menuOpenBehindTheCover = [&] {
        auto* raycaster = game.Get("Canvas Menu").GetComponent<engine::GraphicRaycaster>();
        return raycaster && raycaster->IsEnabled();
    };
    ASSERT_TRUE(game.RunUntil([&] { return world().IsSceneLoaded("2 Menu"); }, 5));
    game.Step(2);  // the menu's start closes its touches
    ASSERT_FALSE(menuOpenBehindTheCover());
    ASSERT_TRUE(game.RunUntil(menuOpenBehindTheCover, 5)) << "the menu's first settle opens its touches";
    ASSERT_FALSE(CellLib::animOnComplete) << "still inside the transition";
    ASSERT_FALSE(CellLib::loadSceneName_A.empty());

    Tap("Canvas Menu/Back");
    EXPECT_EQ(CellLib::touchMenuButton, "2 Menu") << "the cover took the tap";
    ASSERT_TRUE(game.RunUntil(Idle, 5));
    EXPECT_EQ(Loaded({"1 Logo", "2 Menu", "3 Chapter", "Chapter 01"}), (std::vector<std::string>{"2 Menu"}));
    EXPECT_TRUE(menuOpenBehindTheCover());

    Tap("Canvas Menu/Back");
    EXPECT_EQ(CellLib::touchMenuButton, "1 Main");
    ASSERT_TRUE(game.RunUntil(Idle, 5));
    EXPECT_EQ(Loaded({"1 Logo", "2 Menu"}), (std::vector<std::string>{"1 Logo"}));
}

// A request made while a transition runs, at any of its stages, is carried out after it: the first
// transition does what it was asked, then the second one runs in full.
TEST_F(TransitionTouchTest, ARequestDuringATransitionIsCarriedOutAfterIt) {
    for (const char* name : {"Probe A", "Probe B", "Probe C"}) {
        world().RegisterScene(
            name, [](engine::Scene& s) { s.CreateObject("Controller").AddComponent<ChangeProbe>(); });
    }
    struct Moment {
        const char* name;
        double after;  // seconds after the first request
    };
    game.Load("Probe A");
    game.Step(3);
    for (const Moment& m : {Moment{"fading out", 0.1}, Moment{"waiting", 0.8}, Moment{"fading in", 1.45}}) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(game.RunUntil(Idle, 5));
        ASSERT_EQ(Loaded({"Probe A", "Probe B", "Probe C"}), (std::vector<std::string>{"Probe A"}));
        touchJournal.clear();
        CellFun::LoadingScene(world(), "Probe B", "", "Probe A", "");
        game.Advance(m.after);
        CellFun::LoadingScene(world(), "Probe C", "", "Probe B", "");
        ASSERT_TRUE(game.RunUntil(Idle, 8));
        EXPECT_EQ(Loaded({"Probe A", "Probe B", "Probe C"}), (std::vector<std::string>{"Probe C"}));
        EXPECT_EQ(touchJournal, (std::vector<std::string>{"opening Probe B", "opening Probe C"}));
        EXPECT_FALSE(ConLoading::imageTransitions->GetComponent<engine::Image>()->raycastTarget);
        // Back to the start for the next moment.
        CellFun::LoadingScene(world(), "Probe A", "", "Probe C", "");
    }
}

}  // namespace
