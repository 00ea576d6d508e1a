#pragma once
// Our own advertising service: house advertisements for the game's modes and vehicles.
//
// It lives beside AdManager on the object that survives scene loads and offers itself as
// the engine's AdService. Loads complete after `ads.load_seconds` of unscaled time and fill
// at the rate `ads.fill_rate` (drawn from the game's seeded random source). Every handler
// runs after the game's frame updates, never inside a call the game makes. An interstitial
// is a full-screen card with a close button; a rewarded video is a card that counts down
// `ads.rewarded_seconds` before its close button appears; both take every tap while up.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ads/ad_service.hpp"

namespace ic::game {

class HouseAds : public Component, public AdService {
public:
    enum class Format { interstitial, rewarded, banner, mrec };
    static constexpr int kFormats = 4;

    // What the service has been asked and has done, per format (for tools and tests).
    struct Counters {
        std::int32_t loads = 0;        // load requests received
        std::int32_t readyChecks = 0;  // is-ready questions
        std::int32_t shows = 0;        // advertisements put on screen (banner, mrec: show requests served)
        std::int32_t created = 0;      // banner and mrec creations
    };

    static void describe(Describe<HouseAds>& d);

    void onCreate() override;
    void onLateFrame() override;
    void onDestroy() override;

    // ---- AdService
    void setInitializedHandler(InitializedHandler handler) override;
    void setSdkKey(const std::string& key) override;
    void initialize() override;
    void setInterstitialHandlers(ErrorHandler loadFailed, AdHandler displayed, AdHandler hidden) override;
    void loadInterstitial(const std::string& adUnitId) override;
    bool isInterstitialReady(const std::string& adUnitId) override;
    void showInterstitial(const std::string& adUnitId) override;
    void createBanner(const std::string& adUnitId, BannerPosition position) override;
    void setBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
    void showBanner(const std::string& adUnitId) override;
    void setRewardedHandlers(AdHandler loaded, ErrorHandler loadFailed, AdHandler displayed,
                             AdHandler clicked, AdHandler revenuePaid, AdHandler hidden,
                             DisplayFailedHandler displayFailed, RewardHandler rewardReceived) override;
    void loadRewardedAd(const std::string& adUnitId) override;
    bool isRewardedAdReady(const std::string& adUnitId) override;
    void showRewardedAd(const std::string& adUnitId) override;
    void createMRec(const std::string& adUnitId, BannerPosition position) override;
    void showMRec(const std::string& adUnitId) override;
    void hideMRec(const std::string& adUnitId) override;

    // ---- for the console and tests
    const Counters& counters(Format format) const { return counters_[index(format)]; }
    // A full-screen format's advertisement is loaded and waiting to be shown.
    bool ready(Format format) const;
    // The banner or medium rectangle is on screen.
    bool shown(Format format) const;
    // The next `count` loads of a full-screen format fail.
    void failNext(Format format, std::int32_t count);
    // The player closes the full-screen advertisement on screen; false, with the reason,
    // when there is none or its close button is not there yet.
    bool closeOnScreen(std::string& why);
    static bool parseFormat(std::string_view text, Format& format);

    // The close button of the card on screen.
    void CloseAd();

private:
    struct Slot {
        std::string adUnitId;
        bool loading = false;
        double since = 0;  // service clock when the load began
        bool ready = false;
        std::int32_t failures = 0;  // forced failures still to come
        std::size_t nextCreative = 0;
    };
    struct Card {
        Ref<Object> root;
        Ref<Label> title;
        Ref<Label> body;
        Ref<Label> countdown;
        Ref<Object> close;
    };

    static int index(Format f) { return static_cast<int>(f); }
    Slot& slot(Format f) { return slots_[index(f)]; }
    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    void requestLoad(Format format, const std::string& adUnitId);
    void finishLoads();
    void showCard(Format format, Card& card);
    bool cardUp() const;
    AdInfo info(Format format, const std::string& creative = {}) const;
    void buildScreens();
    Card buildCard(const std::string& name, bool withCountdown);
    void decorateBanner(Object& banner);
    Object& strip(const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Ref<Label>& text);

    // Settings, read once.
    double loadSeconds_ = 1;
    double fillRate_ = 1;
    double rewardedSeconds_ = 5;

    bool initialized_ = false;
    bool keyValid_ = false;
    double clock_ = 0;  // unscaled seconds this service has run
    std::array<Slot, kFormats> slots_;
    std::array<Counters, kFormats> counters_;
    std::vector<std::function<void()>> events_;

    InitializedHandler initialized_handler_;
    ErrorHandler interstitialLoadFailed_;
    AdHandler interstitialDisplayed_, interstitialHidden_;
    AdHandler rewardedLoaded_, rewardedDisplayed_, rewardedClicked_, rewardedRevenuePaid_, rewardedHidden_;
    ErrorHandler rewardedLoadFailed_;
    DisplayFailedHandler rewardedDisplayFailed_;
    RewardHandler rewardReceived_;

    // What is on screen.
    Card interstitial_, rewarded_;
    Ref<Object> banner_;
    Ref<Label> bannerText_;
    Ref<Image> bannerBackground_;
    Ref<Object> mrec_;
    Ref<Label> mrecText_;
    std::string bannerUnit_, mrecUnit_;
    double rewardLeft_ = 0;  // count-down of the rewarded card on screen
    bool rewardGiven_ = false;
    bool standsDown_ = false;
};

}  // namespace ic::game
