#include "game/services/AdManagerAdmob.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"

namespace game {

void AdManagerAdmob::Reflect(engine::Reflector<AdManagerAdmob>& r) {
    r.Method("RequestInterstitial", &AdManagerAdmob::RequestInterstitial)
        .Method("ShowInterstitial", &AdManagerAdmob::ShowInterstitial);
}

void AdManagerAdmob::OnDestroy() {
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
}

void AdManagerAdmob::RequestInterstitial() {
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    engine::AdClient* client = GetWorld()->Service<engine::AdClient>();
    if (!client) return;
    const engine::Settings* settings = GetWorld()->Service<engine::Settings>();
    const std::string unit = settings ? settings->Get(kAdUnitSetting) : std::string{};
    if (unit.empty()) {
        engine::Log::InfoOnce("no ad unit identifier is set (setting \"{}\"): showing house ads only",
                              kAdUnitSetting);
    }
    interstitial = client->CreateInterstitial(unit);
    const auto self = Ref<AdManagerAdmob>();
    interstitial->onAdLoaded = [self] {
        if (auto* m = self.Get()) m->HandleInterstitialLoaded();
    };
    interstitial->onAdFailedToLoad = [self](const std::string& message) {
        if (auto* m = self.Get()) m->HandleInterstitialFailedToLoad(message);
    };
    interstitial->onAdOpening = [self] {
        if (auto* m = self.Get()) m->HandleInterstitialOpened();
    };
    interstitial->onAdClosed = [self] {
        if (auto* m = self.Get()) m->HandleInterstitialClosed();
    };
    interstitial->onAdLeavingApplication = [self] {
        if (auto* m = self.Get()) m->HandleInterstitialLeftApplication();
    };
    interstitial->LoadAd(CreateAdRequest());
}

engine::AdRequest AdManagerAdmob::CreateAdRequest() {
    return engine::AdRequestBuilder()
        .AddKeyword("game")
        .SetGender(engine::AdRequest::Gender::Male)
        .SetBirthday(1985, 1, 1)
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void AdManagerAdmob::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
    else
        engine::Log::Info("Interstitial is not ready yet");
}

void AdManagerAdmob::HandleInterstitialLoaded() {
    engine::Log::Info("HandleInterstitialLoaded event received");
}

void AdManagerAdmob::HandleInterstitialFailedToLoad(const std::string& message) {
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
}

void AdManagerAdmob::HandleInterstitialOpened() {
    engine::Log::Info("HandleInterstitialOpened event received");
}

void AdManagerAdmob::HandleInterstitialClosed() {
    engine::Log::Info("HandleInterstitialClosed event received");
}

void AdManagerAdmob::HandleInterstitialLeftApplication() {
    engine::Log::Info("HandleInterstitialLeftApplication event received");
}

}  // namespace game
