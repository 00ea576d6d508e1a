// Every component type that the game's content names is registered in the game build,
// so a component source left out of its CMakeLists.txt fails here rather than when a
// player first opens the scene that uses it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/type_registry.hpp"

namespace ic {
namespace {

// The "type" of every component in an object tree, template or override.
void collectTypes(const nlohmann::json& j, std::set<std::string>& types) {
    if (j.is_object()) {
        if (auto it = j.find("components"); it != j.end() && it->is_array())
            for (const auto& c : *it)
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    types.insert(c["type"].get<std::string>());
        for (const auto& [key, value] : j.items()) collectTypes(value, types);
    } else if (j.is_array()) {
        for (const auto& e : j) collectTypes(e, types);
    }
}

TEST(Registration, EveryComponentTypeTheContentNamesIsRegistered) {
    std::set<std::string> types;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(IC_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        collectTypes(nlohmann::json::parse(in), types);
        ++files;
    }
    ASSERT_GT(files, 0) << "no content under " << IC_CONTENT_DIR;
    std::string missing;
    for (const auto& t : types)
        if (!TypeRegistry::instance().find(t)) missing += " " + t;
    EXPECT_TRUE(missing.empty()) << "content names component types that are not registered:" << missing;
}

}  // namespace
}  // namespace ic
