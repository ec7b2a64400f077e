#pragma once
// The interstitial ads of the game, on the scene object "Scripts": loaded when a stage is won,
// shown when the player moves on from the success screen.
#include <memory>

#include "engine/core/Component.h"
#include "engine/services/InterstitialAd.h"
#include "game/state/ObjectNames.h"

namespace game {

/// The setting that holds the ad unit identifier (no default: it belongs to the build).
inline constexpr const char* kAdUnitSetting = "adUnitId";
/// The persistent object that holds an ad while it is on screen.
inline constexpr const char* kShownAdName = "Interstitial Shown";

/// Holds the interstitial on screen until the player closes it. The ad is shown by "Next" on the
/// success screen, which leaves the stage menu (and its "Scripts") at the same moment: the ad must
/// not go with that scene. Lives in the persistent scene; destroyed when the ad closes or the next
/// ad is requested.
class ShownInterstitial : public engine::Component {
public:
    std::unique_ptr<engine::InterstitialAd> ad;
    static void Reflect(engine::Reflector<ShownInterstitial>&) {}
    void OnDestroy() override;
};

class AdManagerAdmob : public engine::Component {
public:
    std::unique_ptr<engine::InterstitialAd> interstitial;  // the ad requested last
    static void Reflect(engine::Reflector<AdManagerAdmob>& r);

    void OnDestroy() override;

    /// Discards the previous ad (also one still on screen) and starts loading a new one.
    void RequestInterstitial();
    static engine::AdRequest CreateAdRequest();
    /// Shows the loaded ad, or logs that none is ready. The shown ad is handed to a persistent
    /// ShownInterstitial, so `interstitial` is empty afterwards.
    void ShowInterstitial();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
};

}  // namespace game
