/*
 * Plays the advertising service with the game's own screens: loads are timers on an unscaled
 * clock, and shows switch prebuilt objects on. Calls change state at once, but outcomes are posted
 * as events and reach the handlers from onLateFrame, so no handler runs inside the call that
 * caused it. A full-screen format goes from loading to ready to shown to closed, with one card up
 * at a time; the banner and medium rectangle need only be created before they are shown. The first
 * instance provides the service, and a later one stands down.
 */
#include "game/ads/house_ads.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"

namespace ic::game {

namespace {

// What the house advertisements promote: the game's own modes and vehicles.
struct Creative {
    // Title and body fill the full-screen cards and the medium rectangle; the tagline is the
    // banner's line.
    const char* title;
    const char* body;
    const char* tagline;
};
constexpr Creative kCreatives[] = {
    {"Attack mode", "Fifteen strike missions. Reach the launch point, pick your target and fire.",
     "15 strike missions"},
    {"Cargo runs", "Eleven deliveries. Bring the load through and park it in the marked bay.",
     "11 cargo deliveries"},
    {"Free drive", "No clock and no target: take any truck out on the open road.", "drive with no clock"},
    {"Second truck", "Quicker off the line and sharper on the brakes. 2000 points in the garage.",
     "second truck: 2000 points"},
    {"Third truck", "The heaviest launcher in the convoy. 2500 points in the garage.",
     "third truck: 2500 points"},
};
constexpr std::size_t kCreativeCount = sizeof(kCreatives) / sizeof(kCreatives[0]);

// Indexed by the Format value in parseFormat and info, so the order here must follow the enum.
constexpr const char* kFormatNames[] = {"interstitial", "rewarded", "banner", "mrec"};
constexpr std::size_t kKeyLength = 86;
// Cards use orders 1000 to 1002 and strips 900 to 902: background first, then content, then what
// lies on the content. Keep the two ranges apart when adding layers.
constexpr std::int32_t kCardOrder = 1000;
constexpr std::int32_t kStripOrder = 900;

// Frame lengths come from 32-bit floats: a length counts as reached within their rounding,
// as the engine's waits do.
bool reached(double elapsed, double length) { return elapsed + 1e-9 + std::abs(length) * 1e-6 >= length; }

bool wellFormedKey(const std::string& key) {
    // Tests the form alone, not whether the key belongs to anyone. The characters are taken as
    // unsigned char because isalnum is undefined for negative values.
    return key.size() == kKeyLength &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

void HouseAds::describe(Describe<HouseAds>& d) { d.op("CloseAd", &HouseAds::CloseAd); }

bool HouseAds::parseFormat(std::string_view text, Format& format) {
    // The match is exact, including case, and format stays untouched when nothing matches.
    for (int i = 0; i < kFormats; ++i)
        if (text == kFormatNames[i]) {
            format = static_cast<Format>(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- life cycle

void HouseAds::onCreate() {
    if (auto* other = engine().service<AdService>(); other && other != this) {
        // A second start-up scene: the service of the first one keeps serving.
        standsDown_ = true;
        engine().destroy(object());
        return;
    }
    // Provided under both types: AdManager asks for the interface, the console commands for this
    // class.
    engine().provide<AdService>(this);
    engine().provide<HouseAds>(this);

    if (auto* settings = engine().service<Settings>()) {
        loadSeconds_ = settings->getNumber("ads.load_seconds").value_or(loadSeconds_);
        fillRate_ = settings->getNumber("ads.fill_rate").value_or(fillRate_);
        rewardedSeconds_ = settings->getNumber("ads.rewarded_seconds").value_or(rewardedSeconds_);
    }
    // The negated comparison also catches NaN, for which NaN >= 0 is false; a plain loadSeconds_ <
    // 0 would let it through. The two checks below are written the same way.
    if (!(loadSeconds_ >= 0)) {
        log().error("setting ads.load_seconds must be 0 or more; loads complete at once");
        loadSeconds_ = 0;
    }
    if (!(fillRate_ >= 0 && fillRate_ <= 1)) {
        log().error("setting ads.fill_rate must lie between 0 and 1; every load fills");
        fillRate_ = 1;
    }
    if (!(rewardedSeconds_ >= 0)) {
        log().error("setting ads.rewarded_seconds must be 0 or more; rewarded videos close at once");
        rewardedSeconds_ = 0;
    }
    // Only the serving instance gets here, so the screen references stay empty on one that stood
    // down; that is why other methods test them first.
    buildScreens();
}

void HouseAds::onDestroy() {
    // An instance that stood down must not withdraw the service of the first one, nor may this one
    // withdraw a successor that has since been provided.
    if (standsDown_ || engine().service<HouseAds>() != this) return;
    engine().provide<AdService>(nullptr);
    engine().provide<HouseAds>(nullptr);
}

void HouseAds::onLateFrame() {
    // Unscaled time lets loads and the reward countdown go on while the game's time is slowed or
    // stopped.
    const double dt = time().unscaledDeltaTime();
    clock_ += dt;
    // The rewardGiven_ flag limits the reward to one per show, although the card stays up until it
    // is closed.
    if (rewarded_.root && rewarded_.root->activeSelf() && !rewardGiven_) {
        rewardLeft_ -= dt;
        // With a length of 5 s and 0.000001 s left, 4.999999 plus the tolerance of about 0.000005
        // passes 5, so rounding does not cost an extra frame.
        if (reached(rewardedSeconds_ - rewardLeft_, rewardedSeconds_)) {
            rewardGiven_ = true;
            rewarded_.countdown->text = "Reward earned";
            rewarded_.close->setActive(true);
            // Copied now, because a handler that runs earlier in the batch may hand the slot to
            // another unit.
            const std::string id = slot(Format::rewarded).adUnitId;
            const AdInfo ad = info(Format::rewarded, rewarded_.title->text);
            post([this, id, ad] {
                if (rewardReceived_) rewardReceived_(id, Reward{"house reward", 1}, ad);
            });
        } else {
            // Rounded up so that the text does not read 0 while the player still waits: 4.2 s left
            // gives 5, 0.3 s gives 1.
            rewarded_.countdown->text =
                "Reward in " + std::to_string(static_cast<int>(std::ceil(rewardLeft_)));
        }
    }
    // Runs before the batch is taken, so a load that ends in this frame is also reported in this
    // frame.
    finishLoads();
    // Handlers may ask for more; what they post waits for the next frame.
    auto batch = std::move(events_);
    // A moved-from container has no promised content, so it is emptied before handlers start
    // posting to it again.
    events_.clear();
    for (auto& event : batch) event();
}

// ---------------------------------------------------------------- start-up

void HouseAds::setInitializedHandler(InitializedHandler handler) {
    initialized_handler_ = std::move(handler);
}

// Keeps just the verdict; the key is not stored.
void HouseAds::setSdkKey(const std::string& key) { keyValid_ = wellFormedKey(key); }

void HouseAds::initialize() {
    if (initialized_) return;
    // Set even when the key is refused, so later loads fail with -2 for the key and not with -1
    // for a missing start.
    initialized_ = true;
    if (!keyValid_) {
        // The key itself is never written anywhere.
        log().error(
            "the advertising key (setting ads.sdk_key) is not 86 letters, digits or underscores; "
            "no advertisements will load");
        return;
    }
    post([this] {
        // The handler is looked up when the event runs, so one set after initialize() but before
        // delivery is still called.
        if (initialized_handler_) initialized_handler_(SdkConfiguration{"house", true});
    });
}

// ---------------------------------------------------------------- loading

void HouseAds::requestLoad(Format format, const std::string& adUnitId) {
    // Counts requests, including repeated ones that start no load.
    ++counters_[index(format)].loads;
    Slot& s = slot(format);
    // A request for a different unit takes over the slot: the earlier load, or the advertisement
    // already loaded, is given up without an event.
    if ((s.loading || s.ready) && s.adUnitId == adUnitId) return;  // one load per unit at a time
    s.adUnitId = adUnitId;
    s.ready = false;
    s.loading = true;
    s.since = clock_;
}

void HouseAds::finishLoads() {
    for (Format format : {Format::interstitial, Format::rewarded}) {
        Slot& s = slot(format);
        // Success or failure is decided only once the load time has passed, so a refused key is
        // also reported after that wait. With 2 s, a request at clock 10 ends in the first frame
        // that reaches 12.
        if (!s.loading || !reached(clock_ - s.since, loadSeconds_)) continue;
        s.loading = false;
        ErrorInfo error;
        // The first cause that matches wins. A failure ordered through failNext is therefore used
        // up only by a load that has passed the start, key and identifier checks.
        if (!initialized_)
            error = {-1, "the service is not initialised"};
        else if (!keyValid_)
            error = {-2, "the service key was refused"};
        else if (s.adUnitId.empty())
            error = {-3, "no ad-unit identifier"};
        else if (s.failures > 0) {
            --s.failures;
            error = {204, "no fill"};
        } else if (fillRate_ < 1 && !(fillRate_ > 0 && engine().random().value() < fillRate_)) {
            // At a fill rate of 1 or 0 no random number is drawn. At 0.25 a draw of 0.1 fills,
            // while 0.25 or more does not.
            error = {204, "no fill"};
        }
        const std::string id = s.adUnitId;
        if (error.code != 0) {
            post([this, format, id, error] {
                auto& handler =
                    format == Format::interstitial ? interstitialLoadFailed_ : rewardedLoadFailed_;
                if (handler) handler(id, error);
            });
            // The slot is now neither loading nor ready, so the next request for the same unit
            // starts a fresh load.
            continue;
        }
        s.ready = true;
        // Interstitials have no loaded handler in the interface; callers learn of them through
        // isInterstitialReady.
        if (format == Format::rewarded) {
            const AdInfo ad = info(format);
            post([this, id, ad] {
                if (rewardedLoaded_) rewardedLoaded_(id, ad);
            });
        }
    }
}

bool HouseAds::ready(Format format) const {
    // The strips have slots too, used for their rotation of creatives, but they never load. Unlike
    // the interface's ready checks, this one leaves the counters alone, so a console query does
    // not disturb them.
    return (format == Format::interstitial || format == Format::rewarded) && slots_[index(format)].ready;
}

// Adds to the failures still pending; a negative count is taken as 0 and cannot cancel them.
void HouseAds::failNext(Format format, std::int32_t count) { slot(format).failures += std::max(count, 0); }

// ---------------------------------------------------------------- full-screen formats

void HouseAds::setInterstitialHandlers(ErrorHandler loadFailed, AdHandler displayed, AdHandler hidden) {
    interstitialLoadFailed_ = std::move(loadFailed);
    interstitialDisplayed_ = std::move(displayed);
    interstitialHidden_ = std::move(hidden);
}

void HouseAds::loadInterstitial(const std::string& adUnitId) { requestLoad(Format::interstitial, adUnitId); }

bool HouseAds::isInterstitialReady(const std::string& adUnitId) {
    ++counters_[index(Format::interstitial)].readyChecks;
    const Slot& s = slot(Format::interstitial);
    return s.ready && s.adUnitId == adUnitId;
}

void HouseAds::showInterstitial(const std::string& adUnitId) {
    Slot& s = slot(Format::interstitial);
    // Leaves without an event, since the interstitial handlers include none for a failed display.
    if (!s.ready || s.adUnitId != adUnitId || cardUp()) return;  // nothing to show, or the screen is taken
    // Clearing the flag lets the next load begin while the card is still up; otherwise requestLoad
    // would take it for a duplicate.
    s.ready = false;
    showCard(Format::interstitial, interstitial_);
    // Read after showCard, which picks the creative and writes its title.
    const AdInfo ad = info(Format::interstitial, interstitial_.title->text);
    post([this, adUnitId, ad] {
        if (interstitialDisplayed_) interstitialDisplayed_(adUnitId, ad);
    });
}

void HouseAds::setRewardedHandlers(AdHandler loaded, ErrorHandler loadFailed, AdHandler displayed,
                                   AdHandler clicked, AdHandler revenuePaid, AdHandler hidden,
                                   DisplayFailedHandler displayFailed, RewardHandler rewardReceived) {
    rewardedLoaded_ = std::move(loaded);
    rewardedLoadFailed_ = std::move(loadFailed);
    rewardedDisplayed_ = std::move(displayed);
    rewardedClicked_ = std::move(clicked);  // house advertisements have no click-through
    rewardedRevenuePaid_ = std::move(revenuePaid);
    rewardedHidden_ = std::move(hidden);
    rewardedDisplayFailed_ = std::move(displayFailed);
    rewardReceived_ = std::move(rewardReceived);
}

void HouseAds::loadRewardedAd(const std::string& adUnitId) { requestLoad(Format::rewarded, adUnitId); }

bool HouseAds::isRewardedAdReady(const std::string& adUnitId) {
    ++counters_[index(Format::rewarded)].readyChecks;
    const Slot& s = slot(Format::rewarded);
    return s.ready && s.adUnitId == adUnitId;
}

void HouseAds::showRewardedAd(const std::string& adUnitId) {
    Slot& s = slot(Format::rewarded);
    const AdInfo none = info(Format::rewarded);
    auto fail = [&](int code, std::string why) {
        post([this, adUnitId, code, why = std::move(why), none] {
            if (rewardedDisplayFailed_) rewardedDisplayFailed_(adUnitId, ErrorInfo{code, why}, none);
        });
    };
    if (!s.ready || s.adUnitId != adUnitId) return fail(-4, "no rewarded video is loaded");
    // Tested before the ready flag is cleared, so a video refused for this reason stays loaded and
    // can be shown later.
    if (cardUp()) return fail(-5, "another advertisement is on screen");
    s.ready = false;
    showCard(Format::rewarded, rewarded_);
    rewardLeft_ = rewardedSeconds_;
    rewardGiven_ = false;
    // Stays inactive until onLateFrame grants the reward, which keeps the player from closing the
    // video early.
    rewarded_.close->setActive(false);
    rewarded_.countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(rewardLeft_)));
    const AdInfo ad = info(Format::rewarded, rewarded_.title->text);
    post([this, adUnitId, ad] {
        if (rewardedDisplayed_) rewardedDisplayed_(adUnitId, ad);
        if (rewardedRevenuePaid_) rewardedRevenuePaid_(adUnitId, ad);  // house advertisements pay 0
    });
}

bool HouseAds::cardUp() const {
    return (interstitial_.root && interstitial_.root->activeSelf()) ||
           (rewarded_.root && rewarded_.root->activeSelf());
}

void HouseAds::showCard(Format format, Card& card) {
    // Each format keeps its own count and walks the five creatives in order: counts 0 to 4 show
    // each once, and 5 starts over with the first.
    const std::size_t pick = slot(format).nextCreative++ % kCreativeCount;
    card.title->text = kCreatives[pick].title;
    card.body->text = kCreatives[pick].body;
    card.root->setActive(true);
    ++counters_[index(format)].shows;
}

// Both cards' Close buttons call this, so it works out for itself which card is up. A rewarded
// card whose reward is still pending stays open.
void HouseAds::CloseAd() {
    if (interstitial_.root && interstitial_.root->activeSelf()) {
        interstitial_.root->setActive(false);
        const std::string id = slot(Format::interstitial).adUnitId;
        const AdInfo ad = info(Format::interstitial, interstitial_.title->text);
        post([this, id, ad] {
            if (interstitialHidden_) interstitialHidden_(id, ad);
        });
    } else if (rewarded_.root && rewarded_.root->activeSelf() && rewardGiven_) {
        rewarded_.root->setActive(false);
        const std::string id = slot(Format::rewarded).adUnitId;
        const AdInfo ad = info(Format::rewarded, rewarded_.title->text);
        post([this, id, ad] {
            if (rewardedHidden_) rewardedHidden_(id, ad);
        });
    }
}

bool HouseAds::closeOnScreen(std::string& why) {
    Card* card = interstitial_.root && interstitial_.root->activeSelf() ? &interstitial_
                 : rewarded_.root && rewarded_.root->activeSelf()       ? &rewarded_
                                                                        : nullptr;
    if (!card) {
        why = "no full-screen advertisement is on screen";
        return false;
    }
    // Checked here to give the waiting time, as the Close button is inactive until then; 3.4 s
    // left is reported as 4 s.
    if (card == &rewarded_ && !rewardGiven_) {
        why = "the rewarded video can be closed in " +
              std::to_string(static_cast<int>(std::ceil(rewardLeft_))) + " s";
        return false;
    }
    // Presses the real button instead of calling CloseAd, so the console takes the same path as a
    // player's tap and the button can give its own reason for refusing.
    return card->close->get<Button>()->press(&why);
}

// ---------------------------------------------------------------- banner and medium rectangle

void HouseAds::createBanner(const std::string& adUnitId, BannerPosition position) {
    // The strip already exists, hidden, from buildScreens; creating the banner records its unit
    // and puts it in place. This count also tells showBanner that a creation has taken place.
    ++counters_[index(Format::banner)].created;
    bannerUnit_ = adUnitId;
    auto* w = banner_->get<Image>();
    w->anchor = position == BannerPosition::TopCenter ? Vec2{0.5f, 1} : Vec2{1, 0};
    // The offsets are half the strip's 728 by 90 size, which lays it flush against the edge or
    // corner it is anchored to.
    w->position = position == BannerPosition::TopCenter ? Vec2{0, -45} : Vec2{-364, 45};
}

void HouseAds::setBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
    if (adUnitId != bannerUnit_) {
        log().error("advertising: no banner was created for ad unit '" + adUnitId + "'");
        return;
    }
    bannerBackground_->color = color;
}

void HouseAds::showBanner(const std::string& adUnitId) {
    // The count covers the time before the first createBanner, when an empty identifier would
    // equal the unit that has not been set yet.
    if (adUnitId != bannerUnit_ || counters_[index(Format::banner)].created == 0) {
        log().error("advertising: no banner was created for ad unit '" + adUnitId + "'");
        return;
    }
    // Moves on to the next tagline at each call, even if the banner is already up.
    bannerText_->text = std::string("IRON CONVOY\n") +
                        kCreatives[slot(Format::banner).nextCreative++ % kCreativeCount].tagline;
    banner_->setActive(true);
    ++counters_[index(Format::banner)].shows;
}

void HouseAds::createMRec(const std::string& adUnitId, BannerPosition position) {
    ++counters_[index(Format::mrec)].created;
    mrecUnit_ = adUnitId;
    auto* w = mrec_->get<Image>();
    w->anchor = position == BannerPosition::BottomRight ? Vec2{1, 0} : Vec2{0.5f, 1};
    // Half of the 300 by 250 size plus a margin of 20: 150 + 20 = 170 across and 125 + 20 = 145
    // up. At the top centre the same margin applies downwards only.
    w->position = position == BannerPosition::BottomRight ? Vec2{-170, 145} : Vec2{0, -145};
}

void HouseAds::showMRec(const std::string& adUnitId) {
    if (adUnitId != mrecUnit_ || counters_[index(Format::mrec)].created == 0) {
        log().error("advertising: no medium rectangle was created for ad unit '" + adUnitId + "'");
        return;
    }
    const Creative& c = kCreatives[slot(Format::mrec).nextCreative++ % kCreativeCount];
    mrecText_->text = std::string(c.title) + "\n" + c.body;
    mrec_->setActive(true);
    ++counters_[index(Format::mrec)].shows;
}

void HouseAds::hideMRec(const std::string& adUnitId) {
    if (adUnitId != mrecUnit_) {
        log().error("advertising: no medium rectangle was created for ad unit '" + adUnitId + "'");
        return;
    }
    mrec_->setActive(false);
}

bool HouseAds::shown(Format format) const {
    if (format == Format::banner) return banner_ && banner_->activeSelf();
    if (format == Format::mrec) return mrec_ && mrec_->activeSelf();
    // Full-screen formats are not covered here and give false even while their card is up.
    return false;
}

// ---------------------------------------------------------------- records and screens

AdInfo HouseAds::info(Format format, const std::string& creative) const {
    return AdInfo{slots_[index(format)].adUnitId, kFormatNames[index(format)], creative, 0};
}

Object& HouseAds::strip(const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Ref<Label>& text) {
    Object& o = engine().createObject(name, &object());
    // Switched off before anything is added, so the strip stays hidden until its first show.
    o.setActive(false);
    auto& background = o.addComponent<Image>();
    background.anchor = anchor;
    background.position = position;
    background.size = size;
    background.order = kStripOrder;
    background.color = {0.12f, 0.16f, 0.1f, 1};
    Object& t = engine().createObject("Text", &o);
    auto& label = t.addComponent<Label>();
    label.size = size;
    label.fontSize = 26;
    label.order = kStripOrder + 1;
    // Hands the label back to the caller, which rewrites its text at each show.
    text = Ref<Label>(label);
    return o;
}

HouseAds::Card HouseAds::buildCard(const std::string& name, bool withCountdown) {
    Card card;
    Object& root = engine().createObject(name, &object());
    root.setActive(false);
    card.root = Ref<Object>(root);
    auto& layer = root.addComponent<ModalLayer>();
    layer.size = {1280, 720};
    layer.order = kCardOrder;
    auto& background = root.addComponent<Image>();
    background.size = {1280, 720};
    background.order = kCardOrder;
    background.color = {0.1f, 0.13f, 0.08f, 1};

    auto label = [&](const std::string& n, Vec2 anchor, Vec2 position, Vec2 size, float font) -> Label& {
        auto& l = engine().createObject(n, &root).addComponent<Label>();
        l.anchor = anchor;
        l.position = position;
        l.size = size;
        l.fontSize = font;
        l.order = kCardOrder + 1;
        return l;
    };
    label("Tag", {0, 1}, {110, -40}, {200, 40}, 20).text = "Advertisement";
    card.title = Ref<Label>(label("Title", {0.5f, 0.5f}, {0, 120}, {960, 96}, 64));
    card.body = Ref<Label>(label("Body", {0.5f, 0.5f}, {0, -10}, {960, 160}, 32));
    // Only the rewarded card has a countdown; the code that writes to it relies on this and does
    // not test the reference.
    if (withCountdown) card.countdown = Ref<Label>(label("Countdown", {1, 1}, {-180, -50}, {220, 56}, 28));

    Object& close = engine().createObject("Close", &root);
    auto& button = close.addComponent<Button>();
    button.anchor = {1, 1};
    button.position = {-50, -50};
    button.size = {72, 72};
    button.order = kCardOrder + 2;
    button.label = "X";
    button.backAction = true;
    // Wired by name, so the text must match the operation that describe() registers.
    button.onTap.push_back(WiredCall{Ref<Component>(static_cast<Component&>(*this)), type(), "CloseAd", 0});
    card.close = Ref<Object>(close);
    return card;
}

// The house banner's look: a picture of the truck at the left, the line in the middle, a
// call to play at the right and a gold edge; the background keeps the colour it is given.
void HouseAds::decorateBanner(Object& banner) {
    auto image = [&](const std::string& n, Vec2 anchor, Vec2 position, Vec2 size, Color color) -> Image& {
        auto& i = engine().createObject(n, &banner).addComponent<Image>();
        i.anchor = anchor;
        i.position = position;
        i.size = size;
        i.color = color;
        i.order = kStripOrder + 1;
        return i;
    };
    image("Edge", {0.5f, 0}, {0, 3}, {728, 6}, {0.95f, 0.78f, 0.3f, 1});
    // Eight units larger than the picture in both directions and centred on the same point, which
    // leaves a gold rim 4 wide.
    image("Frame", {0, 0.5f}, {56, 0}, {104, 72}, {0.95f, 0.78f, 0.3f, 1});
    image("Picture", {0, 0.5f}, {56, 0}, {96, 64}, {1, 1, 1, 1}).file = "images/banner_emblem.png";
    Image& action = image("Action", {1, 0.5f}, {-72, 0}, {116, 52}, {0.95f, 0.78f, 0.3f, 1});
    auto& play = engine().createObject("Text", &action.object()).addComponent<Label>();
    play.size = {116, 52};
    play.text = "PLAY";
    play.fontSize = 26;
    play.color = {0.1f, 0.1f, 0.2f, 1};
    play.order = kStripOrder + 2;
    Label& line = *bannerText_;
    line.position = {-10, 0};
    // Fits the line between its neighbours: on the 728 wide strip it spans 134 to 574, the frame
    // ends at 108 and the action box starts at 598.
    line.size = {440, 80};
    line.fontSize = 24;
}

void HouseAds::buildScreens() {
    // The strip comes first because decorateBanner hangs its images on that object and reshapes
    // the label that strip() stored in bannerText_.
    banner_ = Ref<Object>(strip("Banner", {0.5f, 1}, {0, -45}, {728, 90}, bannerText_));
    decorateBanner(*banner_);
    // This finds the strip's own background, since the decorations are images on child objects;
    // setBannerBackgroundColor recolours it alone.
    bannerBackground_ = Ref<Image>(banner_->get<Image>());
    mrec_ = Ref<Object>(strip("MRec", {1, 0}, {-170, 145}, {300, 250}, mrecText_));
    interstitial_ = buildCard("Interstitial", false);
    rewarded_ = buildCard("Rewarded", true);
}

IC_REGISTER_COMPONENT(HouseAds);

}  // namespace ic::game
