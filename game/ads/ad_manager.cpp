/*
 * Stands between the game and the advertising service. On creation it fills in the ad-unit
 * identifiers, registers its handlers, starts the service, then creates or loads each format;
 * later the game calls the show methods through Instance, while the handlers ask for the next
 * full-screen advertisement. The service is looked up anew for each use, and the handlers hold a
 * Ref, so an event that arrives after the facade is gone does nothing.
 */
#include "game/ads/ad_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"

namespace ic::game {

Ref<AdManager> AdManager::Instance;

namespace {
// Marks an identifier that scene data left at its default, such as "YOUR_AD_UNIT_ID"; takeSettings
// treats it like an empty one.
constexpr std::string_view kPlaceholderPrefix = "YOUR_";

// A service handler that runs `event` on the facade while it exists; the records the
// service passes are not needed.
template <class... Record>
auto handler(const Ref<AdManager>& self, void (AdManager::*event)()) {
    // The record types come from the template arguments, so member functions without parameters
    // can serve handlers of different signatures. The Ref is tested at call time because the
    // service may keep the handler longer than the facade lives.
    return [self, event](const std::string&, const Record&...) {
        if (AdManager* facade = self.get()) (facade->*event)();
    };
}
template <class... Record>
auto ignored() {
    return [](const std::string&, const Record&...) {};
}
}  // namespace

void AdManager::describe(Describe<AdManager>& d) {
    d.field("InterstitialID", &AdManager::InterstitialID)
        .field("bannerAdUnitID", &AdManager::bannerAdUnitID)
        .field("RewardVideoID", &AdManager::RewardVideoID)
        .field("mrecAdUnitId", &AdManager::mrecAdUnitId);
    d.op("ShowInterstitial", &AdManager::ShowInterstitial)
        .op("BannerShow", &AdManager::BannerShow)
        .op("ShowVideo", &AdManager::ShowVideo)
        .op("ShowMrec", &AdManager::ShowMrec)
        .op("HideMrec", &AdManager::HideMrec);
    d.staticField("Instance", &AdManager::Instance);
}

// Null on a facade that stood down even while a service is running, so its show methods and reload
// rules fall through without effect.
AdService* AdManager::service() const { return standsDown_ ? nullptr : engine().service<AdService>(); }

void AdManager::takeSettings() {
    auto* settings = engine().service<Settings>();
    auto fill = [&](std::string& id, std::string_view setting) {
        // A value supplied by the scene wins. "YOUR_BANNER_AD_UNIT_ID" matches the prefix at
        // position 0 and goes on to the setting, while "abc" gives npos and returns here. A
        // missing or empty setting leaves the identifier as it was.
        if (!id.empty() && id.rfind(kPlaceholderPrefix, 0) != 0) return;
        if (auto value = settings ? settings->getText(setting) : std::nullopt; value && !value->empty())
            id = *value;
    };
    fill(InterstitialID, "ads.interstitial_id");
    fill(bannerAdUnitID, "ads.banner_id");
    fill(RewardVideoID, "ads.rewarded_id");
    fill(mrecAdUnitId, "ads.mrec_id");
    SDK_Key = settings ? settings->getText("ads.sdk_key").value_or("") : "";
}

void AdManager::onCreate() {
    if (Instance && Instance.get() != this) {
        // Its creation step must run once per run: a second facade stands down.
        standsDown_ = true;
        engine().destroy(object());
        return;
    }
    // The Initialize methods called below use service() unchecked and rely on this test having
    // passed.
    AdService* ads = service();
    if (!ads) {
        log().error("AdManager on '" + object().path() +
                    "': no advertising service; no advertisements this run");
        return;
    }
    takeSettings();
    const Ref<AdManager> self(*this);
    ads->setInitializedHandler([self](const SdkConfiguration&) {
        if (AdManager* facade = self.get()) facade->log().write("Initialized");
    });
    // HouseAds judges the key here and acts on the verdict inside initialize().
    ads->setSdkKey(SDK_Key);
    ads->initialize();
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeRewardedAds();
    InitializeMRecAds();
}

void AdManager::onStart() {
    // The guard keeps a facade that stood down from replacing the first one.
    if (!standsDown_) Instance = Ref<AdManager>(*this);
}

void AdManager::InitializeInterstitialAds() {
    const Ref<AdManager> self(*this);
    service()->setInterstitialHandlers(handler<ErrorInfo>(self, &AdManager::OnInterstitialLoadFailedEvent),
                                       handler<AdInfo>(self, &AdManager::OnInterstitialDisplayedEvent),
                                       handler<AdInfo>(self, &AdManager::OnInterstitialHiddenEvent));
    service()->loadInterstitial(InterstitialID);
}

void AdManager::InitializeBannerAds() {
    service()->createBanner(bannerAdUnitID, BannerPosition::TopCenter);
    // Has to follow createBanner: HouseAds rejects a colour for a unit it has not created.
    service()->setBannerBackgroundColor(bannerAdUnitID, Color{0, 0, 1, 1});
}

void AdManager::InitializeRewardedAds() {
    const Ref<AdManager> self(*this);
    service()->setRewardedHandlers(
        ignored<AdInfo>(), ignored<ErrorInfo>(), ignored<AdInfo>(), ignored<AdInfo>(), ignored<AdInfo>(),
        handler<AdInfo>(self, &AdManager::OnRewardedAdHiddenEvent),
        handler<ErrorInfo, AdInfo>(self, &AdManager::OnRewardedAdFailedToDisplayEvent),
        ignored<Reward, AdInfo>());
    service()->loadRewardedAd(RewardVideoID);
}

void AdManager::InitializeMRecAds() { service()->createMRec(mrecAdUnitId, BannerPosition::BottomRight); }

void AdManager::OnInterstitialLoadFailedEvent() {
    log().write("Ads failed to load");
    // Asks again after each failure; in HouseAds the new attempt waits out the full load time
    // before its outcome arrives.
    if (AdService* ads = service()) ads->loadInterstitial(InterstitialID);
}

void AdManager::OnInterstitialDisplayedEvent() {
    log().write("Ads Showing successfull");
    // Showing uses up the loaded interstitial, so the next one is fetched while this one is still
    // on screen. The request made on hiding then usually finds that load running or done, and
    // HouseAds merely counts it.
    if (AdService* ads = service()) ads->loadInterstitial(InterstitialID);
}

void AdManager::OnInterstitialHiddenEvent() {
    if (AdService* ads = service()) ads->loadInterstitial(InterstitialID);
}

void AdManager::OnRewardedAdHiddenEvent() {
    if (AdService* ads = service()) ads->loadRewardedAd(RewardVideoID);
}

void AdManager::OnRewardedAdFailedToDisplayEvent() {
    if (AdService* ads = service()) ads->loadRewardedAd(RewardVideoID);
}

void AdManager::ShowInterstitial() {
    AdService* ads = service();
    if (ads && ads->isInterstitialReady(InterstitialID)) ads->showInterstitial(InterstitialID);
}

void AdManager::BannerShow() {
    if (AdService* ads = service()) ads->showBanner(bannerAdUnitID);
}

void AdManager::ShowVideo() {
    AdService* ads = service();
    // Without this check a show with nothing loaded would come back as a display failure and
    // trigger a reload.
    if (ads && ads->isRewardedAdReady(RewardVideoID)) ads->showRewardedAd(RewardVideoID);
}

void AdManager::ShowMrec() {
    if (AdService* ads = service()) ads->showMRec(mrecAdUnitId);
}

void AdManager::HideMrec() {
    if (AdService* ads = service()) ads->hideMRec(mrecAdUnitId);
}

IC_REGISTER_COMPONENT(AdManager);

}  // namespace ic::game
