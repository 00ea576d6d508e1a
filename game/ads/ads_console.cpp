/*
 * Adds console words that read the house advertising service's counters and state, close the
 * full-screen advertisement and make coming loads fail. The service is looked up when a word is
 * run, not when it is registered, so the words can be added before the service exists. Bad input
 * or a refused request ends in a ConsoleError.
 */
#include "game/ads/ads_console.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field.hpp"
#include "game/ads/house_ads.hpp"

namespace ic::game {

namespace {

HouseAds& service(Engine& engine) {
    auto* ads = engine.service<HouseAds>();
    // Throwing here lets callers use the returned reference without a null check.
    if (!ads) throw ConsoleError("no advertising service is running (it starts with the start-up scene)");
    return *ads;
}

HouseAds::Format format(const std::string& text, bool fullScreenOnly) {
    HouseAds::Format f{};
    // "banner" parses but is not full screen: with fullScreenOnly set it falls through to the
    // error, otherwise the second parse below accepts it.
    const bool fullScreen = HouseAds::parseFormat(text, f) &&
                            (f == HouseAds::Format::interstitial || f == HouseAds::Format::rewarded);
    if (fullScreen || (!fullScreenOnly && HouseAds::parseFormat(text, f))) return f;
    throw ConsoleError(fullScreenOnly
                           ? "the format is interstitial or rewarded, not '" + text + "'"
                           : "the format is interstitial, rewarded, banner or mrec, not '" + text + "'");
}

std::string counter(HouseAds& ads, HouseAds::Format f, const std::string& name) {
    const auto& c = ads.counters(f);
    const bool fullScreen = f == HouseAds::Format::interstitial || f == HouseAds::Format::rewarded;
    // Answered first because it is the one counter both groups share; the remaining names depend
    // on the format, so "loads" for a banner is an error.
    if (name == "shows") return std::to_string(c.shows);
    if (fullScreen) {
        if (name == "loads") return std::to_string(c.loads);
        if (name == "ready-checks") return std::to_string(c.readyChecks);
        if (name == "ready") return ads.ready(f) ? "true" : "false";
        throw ConsoleError("a full-screen format counts loads, ready-checks, shows or ready, not '" + name +
                           "'");
    }
    if (name == "created") return std::to_string(c.created);
    if (name == "shown") return ads.shown(f) ? "true" : "false";
    throw ConsoleError("banner and mrec count created, shown or shows, not '" + name + "'");
}

}  // namespace

void addAdsCommands(Console& console, Engine& engine) {
    console.addQuery("ads", [&engine](const Console::Args& args) {
        if (args.size() != 2) throw ConsoleError("usage: ads FORMAT COUNTER");
        return counter(service(engine), format(args[0], false), args[1]);
    });
    console.addAction("ads-close", [&engine](const Console::Args& args) {
        if (!args.empty()) throw ConsoleError("usage: ads-close");
        std::string why;
        if (!service(engine).closeOnScreen(why)) throw ConsoleError(why);
    });
    console.addAction("ads-fail", [&engine](const Console::Args& args) {
        if (args.size() != 2) throw ConsoleError("usage: ads-fail FORMAT N");
        const HouseAds::Format f = format(args[0], true);
        std::int32_t n = 0;
        // Zero is accepted and changes nothing. Counts add up in failNext: 2 followed by 3 leaves
        // five loads to fail.
        if (!parseInt(args[1], n) || n < 0)
            throw ConsoleError("ads-fail needs a count of 0 or more, not '" + args[1] + "'");
        service(engine).failNext(f, n);
    });
}

}  // namespace ic::game
