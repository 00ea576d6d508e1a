#pragma once
// Console commands for the house advertising service:
//   ads FORMAT COUNTER   interstitial|rewarded: loads, ready-checks, shows, ready
//                        banner|mrec: created, shown, shows
//   ads-close            the player closes the full-screen advertisement on screen
//   ads-fail FORMAT N    the next N loads of interstitial|rewarded fail

namespace ic {
class Console;
class Engine;
}  // namespace ic

namespace ic::game {

void addAdsCommands(Console& console, Engine& engine);

}  // namespace ic::game
