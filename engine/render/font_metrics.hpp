#pragma once
// Widths of UI text in the UI font without a GL context: the layout check measures
// labels with it headless as the painter lays them out in the window.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ic {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontMetrics {
public:
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // False with a reason when the font cannot be read.
    bool load(const std::filesystem::path& ttf, std::string& error);
    bool loaded() const { return impl_ != nullptr; }
    // The advance width of a line of UTF-8 text at a font size (pixels of the same unit); before
    // a load, a rough guess.
    float width(std::string_view text, float fontSize) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ic
