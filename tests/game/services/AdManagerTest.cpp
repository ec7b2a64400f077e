/*
 * Drives the ad manager through requesting, loading, showing and closing an interstitial, against
 * the engine's local ad service. An ad has to be requested and given time to load before it can be
 * shown; showing it earlier only logs a line. The tests move game time forward by hand and judge
 * the result by the captured log lines and by the overlay the service reports. The manager lives
 * in a scene of its own, so that a test can unload it while an ad is pending or on screen.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/services/InterstitialAd.h"
#include "game/GameTypes.h"
#include "game/services/AdManagerAdmob.h"

using namespace game;

namespace {

class AdManagerTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        // A second scene stays loaded when a test unloads "Scripts Scene", so the world is not
        // left without one.
        game.GetWorld().CreateScene("Test");
        ads = &game.GetWorld()
                   .CreateScene("Scripts Scene")
                   .CreateObject(kScriptsObjectName)
                   .AddComponent<AdManagerAdmob>();
        service = game.GetWorld().GetSystem<engine::LocalAdService>();
        ASSERT_NE(service, nullptr);
    }
    // The sink holds a pointer to this fixture. It has to go before the members are destroyed:
    // `lines` is declared last and so dies first, and a line logged while `game` is taken down
    // would be written to a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }
    bool Logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    engine::Harness game;
    AdManagerAdmob* ads = nullptr;
    engine::LocalAdService* service = nullptr;
    std::vector<std::string> lines;
};

TEST_F(AdManagerTest, ARequestCarriesTheFixedTargetingAndLoadsAfterAMoment) {
    ads->RequestInterstitial();
    const engine::AdRequest& r = service->LastRequest();
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, engine::AdRequest::Gender::Male);
    // Packs the date into one number for a single check: 1985 * 10000 + 1 * 100 + 1 = 19850101.
    EXPECT_EQ(r.birthYear * 10000 + r.birthMonth * 100 + r.birthDay, 19850101);
    EXPECT_FALSE(r.childDirected);
    EXPECT_EQ(r.extras.at("color_bg"), "9B30FF");

    ads->ShowInterstitial();
    EXPECT_TRUE(Logged("Interstitial is not ready yet")) << "shown before the load completed";
    EXPECT_EQ(service->Overlay(), nullptr);
    game.Advance(1.0);
    EXPECT_TRUE(Logged("HandleInterstitialLoaded event received"));
    ads->ShowInterstitial();
    EXPECT_TRUE(Logged("HandleInterstitialOpened event received"));
    ASSERT_NE(service->Overlay(), nullptr);
    service->TapShownAd();
    EXPECT_TRUE(Logged("HandleInterstitialLeftApplication event received"));
    service->CloseShownAd();
    EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
    // The overlay is checked only after a frame has run, which gives the closing time to remove
    // its objects.
    game.Step();
    EXPECT_EQ(service->Overlay(), nullptr);
}

TEST_F(AdManagerTest, AFailedLoadIsOnlyLoggedAndANewRequestDiscardsTheOldAd) {
    service->failLoading = true;
    service->failMessage = "No fill";
    ads->RequestInterstitial();
    game.Advance(1.0);
    EXPECT_TRUE(Logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    ads->ShowInterstitial();
    EXPECT_TRUE(Logged("Interstitial is not ready yet"));

    service->failLoading = false;
    // The second request comes before any time passes, so the first ad is dropped while still
    // loading and must not report later.
    ads->RequestInterstitial();
    ads->RequestInterstitial();
    // Emptied so that the count below covers only the two requests just made.
    lines.clear();
    game.Advance(1.0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HandleInterstitialLoaded event received"), 1)
        << "only the ad requested last reports";
}

TEST_F(AdManagerTest, AnAdOnScreenStaysUntilThePlayerClosesItWhenTheSceneThatShowedItUnloads) {
    // "Next" on the success screen shows the ad and leaves the stage menu, whose "Scripts" carries
    // the ad manager, in the same moment: the ad must outlive the scene until it is closed.
    ads->RequestInterstitial();
    game.Advance(1.0);
    ads->ShowInterstitial();
    ASSERT_NE(service->Overlay(), nullptr);
    game.GetWorld().UnloadSceneAsync("Scripts Scene");
    game.Advance(1.5);
    ASSERT_EQ(game.GetWorld().Find(kScriptsObjectName), nullptr) << "the scene with the ad manager is gone";
    ASSERT_NE(service->Overlay(), nullptr) << "the ad is still on screen";
    EXPECT_NE(game.GetWorld().Find("House Ad/Panel/Close"), nullptr) << "with its close button";
    service->CloseShownAd();
    // The event is still logged although the manager's scene is gone, so the closing must not
    // depend on the manager being alive.
    EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
    game.Step(2);
    EXPECT_EQ(service->Overlay(), nullptr);
    int left = 0;
    // Active objects are counted two frames apart. Equal counts mean that nothing is still being
    // removed or added after the close.
    game.GetWorld().ForEachActive([&](engine::Object&) { ++left; });
    game.Step(2);
    int after = 0;
    game.GetWorld().ForEachActive([&](engine::Object&) { ++after; });
    EXPECT_EQ(left, after) << "nothing of the closed ad is left behind to pile up";
}

TEST_F(AdManagerTest, ANewRequestTakesDownAnAdStillOnScreen) {
    ads->RequestInterstitial();
    game.Advance(1.0);
    ads->ShowInterstitial();
    ASSERT_NE(service->Overlay(), nullptr);
    // Showing hands the ad over and leaves the manager's own pointer null. That is why unloading
    // the manager's scene does not take a shown ad with it.
    EXPECT_EQ(ads->interstitial, nullptr) << "the shown ad is held elsewhere";
    ads->RequestInterstitial();
    game.Step(2);
    EXPECT_EQ(service->Overlay(), nullptr) << "one ad at a time";
    EXPECT_EQ(game.GetWorld().Find(kShownAdName), nullptr);
    game.Advance(1.0);
    ads->ShowInterstitial();
    EXPECT_NE(service->Overlay(), nullptr) << "the new one shows";
}

TEST_F(AdManagerTest, AnAdNotShownGoesWithTheSceneThatRequestedIt) {
    ads->RequestInterstitial();
    game.Advance(1.0);
    game.GetWorld().UnloadSceneAsync("Scripts Scene");
    // The ad was loaded but not shown, so the manager still owned it and it goes with the scene.
    game.Advance(0.5);
    EXPECT_EQ(service->Overlay(), nullptr);
    lines.clear();
    // Another second passes after the log is emptied, so that a late event of the discarded ad
    // would have time to appear.
    game.Advance(1.0);
    EXPECT_TRUE(lines.empty()) << "no event of a discarded ad";
}

}  // namespace
