#pragma once
// PNG files: screenshots out, UI images in.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ic {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first
};

// False with a reason naming the file.
bool writePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error);
bool readPng(const std::filesystem::path& file, Pixels& pixels, std::string& error);

}  // namespace ic
