/*
 * Loads one interstitial at a time and, on showing it, moves it to a persistent object so that it
 * outlives the scene. RequestInterstitial has to come first, and until loading has finished
 * ShowInterstitial only logs. Ownership passes from the manager to a ShownInterstitial, and
 * whichever holds the ad destroys it. Each showing uses up the ad, so the next one needs a new
 * request.
 */
#include "game/services/AdManagerAdmob.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"

namespace game {

void AdManagerAdmob::Reflect(engine::Reflector<AdManagerAdmob>& r) {
    r.Method("RequestInterstitial", &AdManagerAdmob::RequestInterstitial)
        .Method("ShowInterstitial", &AdManagerAdmob::ShowInterstitial);
}

namespace {

void LogLoaded() {
    engine::Log::Info("HandleInterstitialLoaded event received");
}
void LogFailedToLoad(const std::string& message) {
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
}
void LogOpened() {
    engine::Log::Info("HandleInterstitialOpened event received");
}
void LogClosed() {
    engine::Log::Info("HandleInterstitialClosed event received");
}
void LogLeftApplication() {
    engine::Log::Info("HandleInterstitialLeftApplication event received");
}

}  // namespace

void ShownInterstitial::OnDestroy() {
    if (ad) ad->Destroy();
    ad.reset();
}

void AdManagerAdmob::OnDestroy() {
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
}

void AdManagerAdmob::RequestInterstitial() {
    // The old ad goes before the client is looked up, so a world without an ad client leaves the
    // manager holding none.
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    if (engine::Object* shown = GetWorld()->Find(kShownAdName)) {
        if (auto* keeper = shown->GetComponent<ShownInterstitial>(); keeper && keeper->ad) {
            // Emptying the keeper's pointer here makes its own OnDestroy find nothing, so the ad
            // is not destroyed twice.
            keeper->ad->Destroy();
            keeper->ad.reset();
        }
        GetWorld()->Destroy(*shown);
    }
    engine::AdClient* client = GetWorld()->Service<engine::AdClient>();
    if (!client) return;
    const engine::Settings* settings = GetWorld()->Service<engine::Settings>();
    const std::string unit = settings ? settings->Get(kAdUnitSetting) : std::string{};
    // A missing settings service also ends up as an empty identifier; it is logged but does not
    // stop the request.
    if (unit.empty()) {
        engine::Log::InfoOnce("no ad unit identifier is set (setting \"{}\"): showing house ads only",
                              kAdUnitSetting);
    }
    interstitial = client->CreateInterstitial(unit);
    // The events only log; they need no manager, so an ad that outlives it still reports.
    interstitial->onAdLoaded = LogLoaded;
    interstitial->onAdFailedToLoad = LogFailedToLoad;
    interstitial->onAdOpening = LogOpened;
    interstitial->onAdClosed = LogClosed;
    interstitial->onAdLeavingApplication = LogLeftApplication;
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
    if (!interstitial || !interstitial->IsLoaded()) {
        engine::Log::Info("Interstitial is not ready yet");
        return;
    }
    engine::World& world = *GetWorld();
    engine::Object& holder = GetObject().GetScene()->CreateObject(kShownAdName);
    world.DontDestroyOnLoad(holder);
    auto& keeper = holder.AddComponent<ShownInterstitial>();
    // After the move `interstitial` is null: a second call logs and returns, and the manager's
    // OnDestroy leaves the ad on screen alone.
    keeper.ad = std::move(interstitial);
    // Replaces the log-only handler from the request, hence the explicit LogClosed. It captures a
    // handle, not a pointer, so a close event that comes after the holder has gone only logs.
    keeper.ad->onAdClosed = [holderRef = holder.Ref()] {
        LogClosed();
        if (engine::Object* o = holderRef.Get()) o->GetWorld()->Destroy(*o);
    };
    keeper.ad->Show();
}

void AdManagerAdmob::HandleInterstitialLoaded() {
    LogLoaded();
}

void AdManagerAdmob::HandleInterstitialFailedToLoad(const std::string& message) {
    LogFailedToLoad(message);
}

void AdManagerAdmob::HandleInterstitialOpened() {
    LogOpened();
}

void AdManagerAdmob::HandleInterstitialClosed() {
    LogClosed();
}

void AdManagerAdmob::HandleInterstitialLeftApplication() {
    LogLeftApplication();
}

}  // namespace game
