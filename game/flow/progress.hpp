#pragma once
// What outlives a scene: the keys of the persistent store, the values they hold and
// the scene names with the build order. Every component that reads or writes progress
// takes its names from here, so a key is spelled once. The cross-scene selection
// statics belong to the classes that own them (MainMenu, GameUI).

#include <cstdint>
#include <string>
#include <string_view>

namespace ic::game {

namespace keys {
// The player's balance: earned by completing levels, spent in the garage.
inline constexpr std::string_view Score = "Score";
// Level number last picked in the menu (attack or cargo mode).
inline constexpr std::string_view Levels = "Levels";
// Attack level completed most recently, and the highest one seen at a menu start.
inline constexpr std::string_view Unlock = "Unlock";
inline constexpr std::string_view UnlockStatus = "UnlockStatus";
// Cargo level finished most recently, and the highest one seen.
inline constexpr std::string_view Unlock1 = "Unlock1";
inline constexpr std::string_view UnlockStatus1 = "UnlockStatus1";
// 1 once the privacy notice has been accepted.
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
// Vehicle last confirmed in a garage (never read back).
inline constexpr std::string_view vehicle_id = "vehicle_id";
// Balance of the stand-alone vehicle selection screen, and its play presses.
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view play_click_count = "play_click_count";

// Purchase state of a vehicle: "car" and its id, no separator ("car1").
inline std::string car(std::int32_t id) { return "car" + std::to_string(id); }
inline constexpr std::string_view bought = "bought";
// The fallback every reader of a car key passes.
inline constexpr std::string_view unbought = "unbought";
}  // namespace keys

namespace scenes {
// Build list: number 0 is the start-up screen, number 1 the menu.
inline constexpr int StartupNumber = 0;
inline constexpr int MenuNumber = 1;
inline constexpr std::string_view MianMenu = "1-MianMenu";
inline constexpr std::string_view GamePlay = "2-GamePlay";     // attack levels
inline constexpr std::string_view GamePlay1 = "2-GamePlay 1";  // free drive
inline constexpr std::string_view GamePlay2 = "2-GamePlay 2";  // cargo and parking levels
inline constexpr std::string_view Levelselection = "Levelselection";
inline constexpr std::string_view MainMenu = "MainMenu";  // the stand-alone vehicle screen's menu
}  // namespace scenes

}  // namespace ic::game
