// The scene and template reader on arbitrary bytes: it must refuse what it cannot use with an
// error, never crash, hang or leak. Every engine and game component type is linked in, so field
// data reaches the codecs it names; includes resolve in the test content folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/scene_file.hpp"
#include "tests/fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = ic::fuzz::writeInput("scenes/Fuzz.json", data, size);
    ic::SceneFile scene;
    std::string error;
    if (!ic::readSceneFile(file, IC_FUZZ_CONTENT_DIR, scene, error) && error.empty()) __builtin_trap();
    return 0;
}
