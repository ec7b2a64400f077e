#pragma once
// The interstitial ad client: full-screen ads between screens. The game talks to it through these
// interfaces; `LocalAdService` is the implementation that ships (house ads of our own, drawn as an
// overlay), with a switch that makes loading fail so every path can be tested.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

/// What an ad request asks for: targeting values passed through to the service.
struct AdRequest {
    enum class Gender { Unknown, Male, Female };
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& SetGender(AdRequest::Gender gender);
    AdRequestBuilder& SetBirthday(int year, int month, int day);
    AdRequestBuilder& TagForChildDirectedTreatment(bool tag);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

/// One interstitial ad. The events fire on the game thread during a frame.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the ad if it is loaded; the game goes on underneath.
    virtual void Show() = 0;
    /// Takes the ad down (if shown) and drops it; no event fires afterwards.
    virtual void Destroy() = 0;
};

/// Makes interstitial ads for an ad unit identifier. A world's client is its AdClient service
/// (world.Service<AdClient>()): the local one unless another was installed first.
class AdClient {
public:
    virtual ~AdClient() = default;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

/// House ads of our own: "loads" after a short real-time delay, shows a full-screen overlay with a
/// close button in the world's persistent scene, and raises the five events.
class LocalAdService final : public WorldSystem, public AdClient {
public:
    float loadSeconds = 0.5f;  ///< real seconds a load takes
    bool failLoading = false;  ///< tests: every load fails
    std::string failMessage = "No fill";

    explicit LocalAdService(World& world);
    ~LocalAdService() override;

    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    void BeginFrame(World& world) override;

    /// The last request any of its ads was loaded with (tests check the targeting).
    const AdRequest& LastRequest() const { return lastRequest_; }
    /// The overlay of the ad being shown, or nullptr.
    Object* Overlay() const;
    /// Closes the ad being shown as its close button would.
    void CloseShownAd();
    /// Taps the ad itself (not the close button): the player leaves for the advertiser.
    void TapShownAd();

private:
    class LocalAd;
    friend class LocalAd;
    World& world_;
    std::vector<LocalAd*> ads_;
    AdRequest lastRequest_;
};

}  // namespace engine
