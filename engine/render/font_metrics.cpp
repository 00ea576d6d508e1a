/*
 * Measures text by summing glyph advances that stb_truetype reads from a font file held in memory.
 * Loading builds a complete new state before replacing the old one, so a failed load keeps the
 * earlier font. Measuring decodes UTF-8 one code point at a time and adds no kerning.
 */
#include "engine/render/font_metrics.hpp"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace ic {

struct FontMetrics::Impl {
    // The font info points into these bytes, so they must live as long as it and stay unchanged.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Defined here because destroying the pointer needs the complete Impl.
FontMetrics::FontMetrics() = default;
FontMetrics::~FontMetrics() = default;

bool FontMetrics::load(const std::filesystem::path& ttf, std::string& error) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) {
        error = "the UI font " + ttf.string() + " is missing (package fonts-dejavu-core)";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->data.empty() || !stbtt_InitFont(&impl->info, impl->data.data(), 0)) {
        error = "the UI font " + ttf.string() + " cannot be read";
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

namespace {

// The next code point of UTF-8 text; a broken byte reads as itself.
unsigned nextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    if (i + static_cast<std::size_t>(extra) >= s.size()) return byte(i++);  // cut short
    // The mask strips the length bits of the lead byte: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    // The caller must pass i below the size.
    unsigned cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3fu);
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

float FontMetrics::width(std::string_view text, float fontSize) const {
    // The guess counts bytes, not characters: 10 bytes at size 20 give 110.
    if (!impl_) return 0.55f * fontSize * static_cast<float>(text.size());
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned cp = nextCodePoint(text, i);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &bearing);
        w += static_cast<float>(advance) * scale;
    }
    return w;
}

}  // namespace ic
