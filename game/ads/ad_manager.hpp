#pragma once
// The game's one contact with the advertising service. Created once per run, before the
// menu first starts, on an object that survives scene loads; every scene reaches it
// through Instance.

#include <string>

#include "engine/core/type_registry.hpp"
#include "game/ads/ad_service.hpp"

namespace ic::game {

class AdManager : public Component {
public:
    // The facade every caller uses; empty until the facade has started.
    static Ref<AdManager> Instance;

    // Ad-unit identifiers. Scene data may set them; one left empty or at its placeholder
    // is taken from its setting (ads.interstitial_id, ads.banner_id, ads.rewarded_id, ads.mrec_id).
    std::string InterstitialID;
    std::string bannerAdUnitID = "YOUR_BANNER_AD_UNIT_ID";
    std::string RewardVideoID = "YOUR_AD_UNIT_ID";
    std::string mrecAdUnitId = "YOUR_MREC_AD_UNIT_ID";

    static void describe(Describe<AdManager>& d);

    void onCreate() override;
    void onStart() override;

    void ShowInterstitial();
    void BannerShow();
    void ShowVideo();
    void ShowMrec();
    void HideMrec();

private:
    AdService* service() const;
    void takeSettings();

    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void InitializeRewardedAds();
    void InitializeMRecAds();

    // Reload rules.
    void OnInterstitialLoadFailedEvent();
    void OnInterstitialDisplayedEvent();
    void OnInterstitialHiddenEvent();
    void OnRewardedAdHiddenEvent();
    void OnRewardedAdFailedToDisplayEvent();

    // The key that identifies the game to the service. Only ever read from the setting
    // ads.sdk_key and never described, so neither scene data nor tools can show it.
    std::string SDK_Key;
    // A second start-up scene would bring a second facade; it stands down.
    bool standsDown_ = false;
};

// Asks the facade, when there is one, for an advertisement; without one the caller's
// other steps stand and the request is dropped.
inline void advertising(void (AdManager::*show)()) {
    if (AdManager* ads = AdManager::Instance.get()) (ads->*show)();
}

}  // namespace ic::game
