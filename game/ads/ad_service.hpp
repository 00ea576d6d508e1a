#pragma once
// What the game asks of an advertising service: exactly the operations AdManager uses.
// Loads run in the background; their outcome arrives through the handlers, which the
// service calls on the game's thread between frames, or through the ready checks.

#include <functional>
#include <string>

#include "engine/core/math.hpp"

namespace ic::game {

// What the service reports once it is ready.
struct SdkConfiguration {
    std::string serviceName;
    bool testMode = false;
};

// The advertisement an event is about.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string format;    // "interstitial", "rewarded", "banner", "mrec"
    std::string creative;  // what it shows
    double revenue = 0;
};

// Why a load or a show failed.
struct ErrorInfo {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomRight };

class AdService {
public:
    using AdHandler = std::function<void(const std::string& adUnitId, const AdInfo&)>;
    using ErrorHandler = std::function<void(const std::string& adUnitId, const ErrorInfo&)>;
    using DisplayFailedHandler =
        std::function<void(const std::string& adUnitId, const ErrorInfo&, const AdInfo&)>;
    using RewardHandler = std::function<void(const std::string& adUnitId, const Reward&, const AdInfo&)>;
    using InitializedHandler = std::function<void(const SdkConfiguration&)>;

    virtual ~AdService() = default;

    // Start-up: the key comes before initialise; loads may be asked for at once after it.
    virtual void setInitializedHandler(InitializedHandler handler) = 0;
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initialize() = 0;

    // Interstitials.
    virtual void setInterstitialHandlers(ErrorHandler loadFailed, AdHandler displayed, AdHandler hidden) = 0;
    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    virtual bool isInterstitialReady(const std::string& adUnitId) = 0;
    virtual void showInterstitial(const std::string& adUnitId) = 0;

    // The banner: created hidden, then coloured and shown.
    virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void setBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;
    virtual void showBanner(const std::string& adUnitId) = 0;

    // Rewarded videos.
    virtual void setRewardedHandlers(AdHandler loaded, ErrorHandler loadFailed, AdHandler displayed,
                                     AdHandler clicked, AdHandler revenuePaid, AdHandler hidden,
                                     DisplayFailedHandler displayFailed, RewardHandler rewardReceived) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool isRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void showRewardedAd(const std::string& adUnitId) = 0;

    // The medium rectangle: created hidden, shown and hidden on request.
    virtual void createMRec(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void showMRec(const std::string& adUnitId) = 0;
    virtual void hideMRec(const std::string& adUnitId) = 0;
};

}  // namespace ic::game
