#pragma once
// Web pages the game opens. Their addresses are settings, so a build can point them
// elsewhere without touching content or code.

#include <string_view>

namespace ic {
class Component;
}

namespace ic::game {

namespace links {
inline constexpr std::string_view privacy_policy = "links.privacy_policy";
inline constexpr std::string_view developer_page = "links.developer_page";
inline constexpr std::string_view store_page = "links.store_page";
// The five other games, in PromoGame1 ... PromoGame5 order.
inline constexpr std::string_view promo[] = {"links.promo1", "links.promo2", "links.promo3", "links.promo4",
                                             "links.promo5"};
}  // namespace links

// Opens the page named by `setting` in the player's browser. A setting that is missing or
// not a text is one error line naming it; the browser itself refuses anything but http(s).
void openLink(const Component& from, std::string_view setting);

}  // namespace ic::game
