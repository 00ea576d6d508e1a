// The advertising facade over the house service: timing in unscaled time, fill from the
// seeded random source, handlers between frames, and the service key kept out of sight.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/type_registry.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/house_ads.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

using Format = HouseAds::Format;

// Drives the advertising service and its facade through whole frames and checks the log lines, the
// load counters and what can be closed on screen. Each test builds its own world, with both
// components on one root object, from a settings string and a random seed. It then steps frames,
// calls the facade through its static instance as game code would, and reads results from the
// service. A frame lasts 0.1 s here, so frame counts stand for exact durations.
struct AdsWorld : test::GameWorld {
    explicit AdsWorld(const std::string& settingsJson = "{}", std::uint64_t seed = 1)
        : GameWorld(settingsJson, seed) {
        Object& root = object("Advertising");
        service = &root.addComponent<HouseAds>();
        facade = &root.addComponent<AdManager>();
    }
    int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Neither pointer owns its component; both come from references returned by addComponent and
    // hold only while the root object lives.
    HouseAds* service;
    AdManager* facade;
};

TEST(HouseAds, LoadsCountUnscaledTimeSoAPausedGameStillFills) {
    AdsWorld w;
    w.engine.time().setTimeScale(0.00001f);
    // Nine frames make 0.9 s, just short of the 1 s default load; the tenth completes it. Counted
    // in scaled time, ten frames would add up to only 0.00001 s.
    w.frames(9);
    EXPECT_FALSE(w.service->ready(Format::interstitial));
    w.frames(1);
    EXPECT_TRUE(w.service->ready(Format::interstitial));
    EXPECT_TRUE(w.service->ready(Format::rewarded));
}

TEST(HouseAds, HandlersRunAfterTheFrameNotInsideTheCall) {
    AdsWorld w;
    w.frames(10);
    // Reading the lines also empties them, so this drops the start-up output and the next checks
    // see only what the show call causes.
    w.lines();
    AdManager::Instance->ShowInterstitial();
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
    EXPECT_EQ(w.service->counters(Format::interstitial).loads, 1);
    w.frames(1);
    EXPECT_EQ(w.lines(), std::vector<std::string>{"Ads Showing successfull"});
    EXPECT_EQ(w.service->counters(Format::interstitial).loads, 2);
}

TEST(HouseAds, FillFollowsTheRateAndTheSeed) {
    struct Case {
        const char* settings;
        // Both bounds are inclusive, so equal ones demand an exact count. At rate 0.5 about 15 of
        // 30 loads fail, and 5 to 25 leaves room for whichever sequence the seed gives.
        int minFailures, maxFailures;
    };
    // 30 interstitial loads, one every 0.5 s; each failure is logged and asked for again.
    const Case cases[] = {
        {R"({"ads": {"fill_rate": 1, "load_seconds": 0.5}})", 0, 0},
        {R"({"ads": {"fill_rate": 0, "load_seconds": 0.5}})", 30, 30},
        {R"({"ads": {"fill_rate": 0.5, "load_seconds": 0.5}})", 5, 25},
    };
    for (const Case& c : cases) {
        std::vector<std::string> runs[2];
        for (auto& lines : runs) {
            AdsWorld w(c.settings, 7);
            for (int i = 0; i < 30; ++i) {
                // Five frames of 0.1 s are exactly one 0.5 s load, so each pass settles one
                // request.
                w.frames(5);
                // A filled interstitial is shown and closed, so that the next load starts.
                if (w.service->ready(Format::interstitial)) {
                    AdManager::Instance->ShowInterstitial();
                    std::string why;
                    ASSERT_TRUE(w.service->closeOnScreen(why)) << why;
                }
            }
            lines = w.lines();
        }
        // Counting the first run is enough, because the comparison below requires the second to
        // match it line for line.
        const int failures =
            static_cast<int>(std::count(runs[0].begin(), runs[0].end(), "Ads failed to load"));
        EXPECT_GE(failures, c.minFailures) << c.settings;
        EXPECT_LE(failures, c.maxFailures) << c.settings;
        EXPECT_EQ(runs[0], runs[1]) << c.settings << ": the same seed gives the same run";
    }
}

TEST(HouseAds, AMalformedKeyServesNothingAndIsNeverWritten) {
    const std::string key = "not-a-key-4711";
    // The raw string pieces join into {"ads": {"sdk_key": "not-a-key-4711"}}.
    AdsWorld w(R"({"ads": {"sdk_key": ")" + key + R"("}})");
    w.frames(12);
    const auto lines = w.lines();
    EXPECT_EQ(w.count(lines, "Initialized"), 0);
    EXPECT_EQ(w.count(lines, "Ads failed to load"), 1);
    EXPECT_FALSE(w.service->ready(Format::rewarded));
    // The search is for a substring, so the key is caught even inside a longer message; the log
    // must name the setting but not its value.
    for (const auto& line : lines) EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("ads.sdk_key") != std::string::npos; }),
              lines.end());
    // Neither scene data nor the console can reach the key.
    EXPECT_EQ(TypeRegistry::instance().find("AdManager")->field("SDK_Key"), nullptr);
}

TEST(HouseAds, AWellFormedKeyInitialisesOnce) {
    AdsWorld w;
    w.frames(3);
    EXPECT_EQ(w.lines(), std::vector<std::string>{"Initialized"});
}

TEST(HouseAds, ASecondFacadeStandsDown) {
    AdsWorld w;
    w.frames(2);
    Object& again = w.object("Advertising");
    again.addComponent<HouseAds>();
    again.addComponent<AdManager>();
    // The first pair has already had two frames to register, so the newcomers must give way: the
    // banner and load counts stay at 1.
    w.frames(2);
    EXPECT_EQ(w.engine.service<HouseAds>(), w.service);
    EXPECT_EQ(AdManager::Instance.get(), w.facade);
    EXPECT_EQ(w.service->counters(Format::banner).created, 1);
    EXPECT_EQ(w.service->counters(Format::interstitial).loads, 1);
    // The duplicate is gone at the end of the frame.
    EXPECT_EQ(w.engine.roots().size(), 1u);
}

TEST(HouseAds, TheRewardedVideoClosesOnlyAfterItsCountDown) {
    AdsWorld w(R"({"ads": {"rewarded_seconds": 2}})");
    w.frames(10);
    AdManager::Instance->ShowVideo();
    std::string why;
    // After 1.9 s of the 2 s count-down 0.1 s remains, which the message rounds up to 1 s.
    w.frames(19);
    EXPECT_FALSE(w.service->closeOnScreen(why));
    EXPECT_EQ(why, "the rewarded video can be closed in 1 s");
    w.frames(1);
    EXPECT_TRUE(w.service->closeOnScreen(why)) << why;
    // The successful close took the video off the screen, so a second one fails with a different
    // reason.
    EXPECT_FALSE(w.service->closeOnScreen(why));
    EXPECT_EQ(why, "no full-screen advertisement is on screen");
}

}  // namespace
}  // namespace ic::game
