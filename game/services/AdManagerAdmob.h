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

class AdManagerAdmob : public engine::Component {
public:
    std::unique_ptr<engine::InterstitialAd> interstitial;  // the ad requested last
    static void Reflect(engine::Reflector<AdManagerAdmob>& r);

    void OnDestroy() override;

    /// Discards the previous ad and starts loading a new one.
    void RequestInterstitial();
    static engine::AdRequest CreateAdRequest();
    /// Shows the loaded ad, or logs that none is ready.
    void ShowInterstitial();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
};

}  // namespace game
