/*
 * Plays interstitial ads without an ad network, as house ads built from the engine's own UI. An ad
 * from CreateInterstitial enters itself in its service's list; LoadAd sets a ready time,
 * BeginFrame ticks the ads until it has come, and Show builds an overlay whose buttons lead to Tap
 * and Close. The ad's callbacks, where set, report these steps. Ad and service may go in either
 * order: an ad takes itself off the list, and a dying service detaches the ads still on it.
 */
#include "engine/services/InterstitialAd.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetGender(AdRequest::Gender gender) {
    request_.gender = gender;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetBirthday(int year, int month, int day) {
    request_.birthYear = year;
    request_.birthMonth = month;
    request_.birthDay = day;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool tag) {
    request_.childDirected = tag;
    return *this;
}
// A later value for the same key replaces the earlier one, while keywords pile up.
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request_.extras[std::move(key)] = std::move(value);
    return *this;
}

namespace {
constexpr int kOverlayOrder = 900;  // over the game's canvases, under the transition cover

RectTransform& FillParent(Object& o) {
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return rect;
}
}  // namespace

// Goes from loading_ to loaded_ to shown (overlay_ set). loading_ and loaded_ are never both true,
// but the next ad may load while one is shown.
class LocalAdService::LocalAd final : public InterstitialAd {
public:
    LocalAd(LocalAdService& service, std::string unit) : service_(&service), unit_(std::move(unit)) {
        service_->ads_.push_back(this);
    }
    ~LocalAd() override {
        TakeDown();
        // The list holds plain pointers, so a dead ad left in it would still be ticked.
        if (service_) std::erase(service_->ads_, this);
    }

    void LoadAd(const AdRequest& request) override {
        if (!service_) return;
        service_->lastRequest_ = request;
        loading_ = true;
        loaded_ = false;
        // Unscaled time keeps the wait independent of the game's time scale. At 12.0 with
        // loadSeconds 0.5 the ad is ready in the first frame at 12.5 or later; another LoadAd
        // restarts the wait.
        readyAt_ = service_->world_.time.unscaledTime + service_->loadSeconds;
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        // A call refused because an overlay is up leaves loaded_ set, so the ad can be shown after
        // that one closes.
        if (!loaded_ || !service_ || overlay_) return;
        loaded_ = false;  // an interstitial is shown once
        BuildOverlay();
        if (onAdOpening) onAdOpening();
    }
    // Takes the overlay down without onAdClosed. The ad stays on the service's list until its
    // destructor runs.
    void Destroy() override {
        TakeDown();
        loading_ = loaded_ = false;
        onAdLoaded = nullptr;
        onAdFailedToLoad = nullptr;
        onAdOpening = onAdClosed = onAdLeavingApplication = nullptr;
    }

    // The flags are settled before a callback runs, so a handler can call Show, or LoadAd after a
    // failure, straight away.
    void Tick(double now) {
        if (!loading_ || now < readyAt_) return;
        loading_ = false;
        if (service_->failLoading) {
            if (onAdFailedToLoad) onAdFailedToLoad(service_->failMessage);
            return;
        }
        loaded_ = true;
        if (onAdLoaded) onAdLoaded();
    }
    Object* Overlay() const { return overlay_.Get(); }
    void Close() {
        if (!overlay_) return;
        // overlay_ is cleared before the event, so the handler already finds no ad shown.
        TakeDown();
        if (onAdClosed) onAdClosed();
    }
    void Tap() {
        if (!overlay_) return;
        Log::Info("house ad: the advertiser's page would open here");
        if (onAdLeavingApplication) onAdLeavingApplication();
    }
    // LoadAd and Show do nothing from here on; an overlay already up can still be closed, since
    // TakeDown needs only its handle.
    void Detach() { service_ = nullptr; }

private:
    void TakeDown() {
        if (Object* o = overlay_.Get(); o && o->GetWorld()) {
            o->SetActive(false);  // no click reaches a taken-down ad before it is gone
            o->GetWorld()->Destroy(*o);
        }
        overlay_ = {};
    }

    void BuildOverlay() {
        World& world = service_->world_;
        Scene* scene = world.ActiveScene();
        if (!scene) return;
        Object& root = scene->CreateObject("House Ad");
        // Keeps the ad on screen across a scene change, until it is closed.
        world.DontDestroyOnLoad(root);
        root.AddComponent<Canvas>().sortingOrder = kOverlayOrder;
        root.AddComponent<GraphicRaycaster>();

        Object& panel = scene->CreateObject("Panel");
        panel.transform.SetParent(&root.transform, false);
        FillParent(panel);
        auto& image = panel.AddComponent<Image>();
        image.color = {0.937f, 0.902f, 0.824f, 1};  // washi paper
        auto& tap = panel.AddComponent<Button>();
        // The listeners capture this ad, which is why its destructor takes the overlay down.
        tap.onClick.AddListener([this] { Tap(); });

        Object& text = scene->CreateObject("Text");
        text.transform.SetParent(&panel.transform, false);
        FillParent(text);
        auto& label = text.AddComponent<Text>();
        label.text = "山風 Yamakaze\n\nThe mountain wind waits for you.";
        label.color = {0.169f, 0.149f, 0.133f, 1};  // ink
        // Lets clicks on the text reach the panel's button behind it.
        label.raycastTarget = false;

        Object& close = scene->CreateObject("Close");
        close.transform.SetParent(&panel.transform, false);
        auto& rect = close.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = {1, 1};
        rect.pivot = {1, 1};
        rect.sizeDelta = {140, 140};
        close.transform.SetLocalPosition({-40, -40, 0});
        close.AddComponent<Image>().color = {0.169f, 0.149f, 0.133f, 1};
        close.AddComponent<Button>().onClick.AddListener([this] { Close(); });
        overlay_ = root.Ref();
    }

    LocalAdService* service_;
    std::string unit_;
    bool loading_ = false;
    bool loaded_ = false;
    double readyAt_ = 0;
    Handle<Object> overlay_;
};

// An AdClient that the world already has stays in place, and the destructor clears the entry only
// if it is this service.
LocalAdService::LocalAdService(World& world) : world_(world) {
    if (!world_.Service<AdClient>()) world_.SetService<AdClient>(this);
}

LocalAdService::~LocalAdService() {
    for (LocalAd* ad : ads_) ad->Detach();
    if (world_.Service<AdClient>() == this) world_.SetService<AdClient>(nullptr);
}

std::unique_ptr<InterstitialAd> LocalAdService::CreateInterstitial(const std::string& adUnitId) {
    return std::make_unique<LocalAd>(*this, adUnitId);
}

void LocalAdService::BeginFrame(World& world) {
    // If A's handler destroys B, the copy still holds B's pointer, but the search in ads_ misses
    // it and B is skipped. An ad created by a handler gets its first tick next frame.
    const auto ads = ads_;  // an event handler may destroy an ad
    for (LocalAd* ad : ads) {
        if (std::find(ads_.begin(), ads_.end(), ad) != ads_.end()) ad->Tick(world.time.unscaledTime);
    }
}

Object* LocalAdService::Overlay() const {
    for (LocalAd* ad : ads_) {
        if (Object* o = ad->Overlay()) return o;
    }
    return nullptr;
}

void LocalAdService::CloseShownAd() {
    for (LocalAd* ad : ads_) {
        if (ad->Overlay()) {
            ad->Close();
            // Leaves the loop at once, because the close handler may have changed ads_.
            return;
        }
    }
}

void LocalAdService::TapShownAd() {
    for (LocalAd* ad : ads_) {
        if (ad->Overlay()) {
            ad->Tap();
            return;
        }
    }
}

}  // namespace engine
