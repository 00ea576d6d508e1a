/*
 * Moves RGBA images between memory and PNG files through the stb libraries; either direction
 * returns false with a message naming the file, and a failed read leaves the caller's pixels as
 * they were.
 */
#include "engine/render/image_file.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace ic {

bool writePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error) {
    // Stops stb from reading past the buffer: 2 x 3 pixels need exactly 24 bytes. A default Pixels
    // fails here too.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
        error = "cannot write " + file.string() + ": no frame has been drawn";
        return false;
    }
    if (file.has_parent_path()) {
        // Errors here are dropped, since the write below then fails and reports.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(),
                        pixels.width * 4)) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& file, Pixels& pixels, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand to RGBA, whatever channel count the file holds.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = "cannot read the image " + file.string() + ": " + stbi_failure_reason();
        return false;
    }
    pixels.width = w;
    pixels.height = h;
    pixels.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace ic
