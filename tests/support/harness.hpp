#pragma once
// A headless engine for unit tests: scenes from tests/content, the log kept off
// standard error and read back as the list of events the test components wrote.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "tests/support/testkit.hpp"

#ifndef IC_TEST_CONTENT_DIR
#define IC_TEST_CONTENT_DIR "tests/content"
#endif

namespace ic::test {

inline constexpr double kFrame = 1.0 / 60.0;

class Harness {
public:
    Harness() {
        engine.setContentRoot(IC_TEST_CONTENT_DIR);
        engine.loadBuildList();
        Probe::pokes = 0;
        Probe::spot.reset();
    }

    // Loads at once; on failure `error` says why.
    bool load(std::string_view scene) {
        error.clear();
        return engine.loadSceneNow(scene, &error);
    }

    void frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) engine.frame(seconds);
    }

    // Log lines written since the previous call.
    std::vector<std::string> take() {
        const auto& lines = engine.log().lines();
        if (taken_ > lines.size()) taken_ = 0;
        std::vector<std::string> out(lines.begin() + static_cast<std::ptrdiff_t>(taken_), lines.end());
        taken_ = lines.size();
        return out;
    }

    Object& object(std::string_view path) const {
        Object* o = engine.findPath(path);
        if (!o) throw std::logic_error("no object at '" + std::string(path) + "'");
        return *o;
    }

    template <class T>
    T& get(std::string_view path) const {
        T* c = object(path).get<T>();
        if (!c) throw std::logic_error("'" + std::string(path) + "' has no such component");
        return *c;
    }

    Engine engine;
    std::string error;

private:
    std::size_t taken_ = 0;
};

// The lines that contain `part`, in order.
inline std::vector<std::string> only(const std::vector<std::string>& lines, std::string_view part) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace ic::test
