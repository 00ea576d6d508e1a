#pragma once
// A headless engine with the services the game's components use, objects built in code,
// and the log kept off standard error and read back line by line.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/browser/browser.hpp"
#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"
#include "engine/store/store.hpp"

namespace ic::game::test {

class GameWorld {
public:
    // `settingsJson` is laid over the built-in settings, as a player's file would be.
    explicit GameWorld(const std::string& settingsJson = "{}", std::uint64_t seed = 1) {
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("ic-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir_);
        engine.random().reseed(seed);
        std::ofstream(dir_ / "settings.json") << settingsJson;
        std::string error;
        if (!settings.overlay(dir_ / "settings.json", error)) throw std::runtime_error(error);
        store = std::make_unique<Store>(dir_ / "data", engine.log());
        engine.provide(&settings);
        engine.provide(store.get());
        engine.provide(&browser);
        engine.provide(&audio);
    }
    ~GameWorld() {
        engine.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i) engine.frame(seconds);
    }

    Object& object(const std::string& name, Object* parent = nullptr, bool active = true) {
        Object& o = engine.createObject(name, parent);
        o.setActive(active);
        return o;
    }

    // Log lines written since the previous call.
    std::vector<std::string> lines() {
        const auto& all = engine.log().lines();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(taken_), all.end());
        taken_ = all.size();
        return out;
    }

    Engine engine;
    Settings settings;
    std::unique_ptr<Store> store;
    Browser browser{engine.log(), false};
    Audio audio;

private:
    std::filesystem::path dir_;
    std::size_t taken_ = 0;
};

}  // namespace ic::game::test
