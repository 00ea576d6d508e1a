// Cost of loading a large scene file: 5,000 objects with a component or two each,
// some of them template instances, many of them referring to other objects.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/scratch.hpp"

namespace ic::bench {

// Follows another object; stands in for the game's components that hold references.
class Follower : public Component {
public:
    Ref<Object> target;
    float speed = 1;
    std::int32_t lane = 0;
    static void describe(Describe<Follower>& d) {
        d.field("target", &Follower::target).field("speed", &Follower::speed).field("lane", &Follower::lane);
    }
};
IC_REGISTER_COMPONENT(Follower);

constexpr int kObjects = 5000;

std::string itemName(int group, int item, int perGroup) {
    // A flat scene has only roots; otherwise item 0 is the group's root.
    if (perGroup == 1) return "Item" + std::to_string(group);
    return "Group" + std::to_string(group) + (item == 0 ? "" : "/Item" + std::to_string(item));
}

// content/build.json and content/scenes/Big.json with kObjects objects in `groups` root groups.
void writeContent(const std::filesystem::path& root, int groups) {
    const int perGroup = kObjects / groups;
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "build.json") << R"({ "scenes": ["Big"] })";

    Json crate = {{"components", Json::array({{{"type", "Label"}, {"text", "crate"}, {"fontSize", 18}},
                                              {{"type", "Follower"}, {"target", "."}, {"speed", 0.5}}})}};
    Json scene = {{"templates", {{"Crate", crate}}}, {"objects", Json::array()}};
    auto makeItem = [&](int g, int i) {
        const std::string name = perGroup == 1 ? "Item" + std::to_string(g) : "Item" + std::to_string(i);
        // Refers forward to the same item of the next group, so references resolve across the file.
        const std::string target = itemName((g + 1) % groups, i, perGroup);
        const Json position = {g * 4.0, 0.0, i * 2.5};
        if (i % 10 == 3) {
            return Json{{"template", "Crate"},
                        {"name", name},
                        {"position", position},
                        {"components", Json::array({{{"type", "Follower"}, {"target", target}}})}};
        }
        Json components =
            Json::array({{{"type", "Follower"}, {"target", target}, {"speed", 2.0}, {"lane", i % 3}}});
        if (i % 2 == 0) components.push_back({{"type", "Label"}, {"text", name}, {"size", {120, 32}}});
        return Json{{"name", name},
                    {"tag", i % 7 == 0 ? "Marker" : "Untagged"},
                    {"position", position},
                    {"rotation", {0.0, i * 3.0, 0.0}},
                    {"components", components}};
    };
    for (int g = 0; g < groups; ++g) {
        if (perGroup == 1) {
            scene["objects"].push_back(makeItem(g, g));  // the same mix of instances and components
            continue;
        }
        Json group = {{"name", "Group" + std::to_string(g)}, {"children", Json::array()}};
        for (int i = 1; i < perGroup; ++i) group["children"].push_back(makeItem(g, i));
        scene["objects"].push_back(std::move(group));
    }
    std::ofstream(root / "scenes" / "Big.json") << scene.dump(2);
}

std::size_t objectCount(const Engine& engine) {
    std::size_t n = 0;
    engine.forEachObject([&](Object&) { ++n; });
    return n;
}

// Engine::loadSceneNow into a fresh engine: read, build, resolve references, attach and
// run the created hooks. Tearing the engine down afterwards is not timed.
void BM_LoadScene(benchmark::State& state) {
    test::TempDir dir;
    writeContent(dir.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->setContentRoot(dir.path());
        std::string error;
        state.ResumeTiming();
        const bool loaded = engine->loadSceneNow("Big", &error);
        state.PauseTiming();
        if (!loaded || objectCount(*engine) != kObjects) {
            state.SkipWithError(loaded ? "wrong object count" : error.c_str());
            break;
        }
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
// 50 roots of 100 objects each, and a flat scene of 5,000 roots.
BENCHMARK(BM_LoadScene)->ArgName("roots")->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

// The file alone: parse, build the objects and resolve references, without an engine.
void BM_ReadSceneFile(benchmark::State& state) {
    test::TempDir dir;
    writeContent(dir.path(), static_cast<int>(state.range(0)));
    const auto file = dir.path() / "scenes" / "Big.json";
    for (auto _ : state) {
        SceneFile scene;
        std::string error;
        if (!readSceneFile(file, dir.path(), scene, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        scene = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadSceneFile)->ArgName("roots")->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

// Loading the scene again over itself: the old scene's teardown plus the new load. Each
// load is followed by one untimed frame, as in the game, so the components have started.
void BM_ReloadScene(benchmark::State& state) {
    test::TempDir dir;
    writeContent(dir.path(), static_cast<int>(state.range(0)));
    Engine engine;
    engine.setContentRoot(dir.path());
    std::string error;
    if (!engine.loadSceneNow("Big", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.frame(1.0 / 60.0);
    for (auto _ : state) {
        if (!engine.loadSceneNow("Big", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        engine.frame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadScene)->ArgName("roots")->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace ic::bench
