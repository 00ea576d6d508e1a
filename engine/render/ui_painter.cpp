/*
 * Turns the UI items that show into commands on Dear ImGui's background draw list. prepare() has
 * to run before draw(), which reads the item list as prepare() left it. Fills and outlines go
 * through a small GL program and text and images through ImGui's own; the switches between them
 * are callbacks that run when the list is rendered, after draw() has returned. Textures and the
 * plain program are made on first use and kept until shutdown(), which needs the GL context
 * current.
 */
#include "engine/render/ui_painter.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/content_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/focus.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

namespace {

// The atlas is rasterised large and scaled down: labels go up to title size.
constexpr float kAtlasFontSize = 64;

ImU32 packed(const Color& c, float alphaScale = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

// A factor above 1 lightens and may push a channel past 1, such as 0.8 * 1.6 = 1.28; packed() then
// clamps it to full.
Color shaded(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The rings of a chosen button (a level tile) and of the keyboard's or controller's focus.
constexpr Color kSelectedRing{0.95f, 0.83f, 0.42f, 1};
constexpr Color kFocusRing{1, 1, 1, 0.95f};

// An RGBA texture clamped at its edges, sampled with `filter` both ways.
GLuint uploadedTexture(int width, int height, const std::uint8_t* rgba, GLint filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // GL's default minifying filter reads mipmaps, and only level 0 is uploaded here, so without a
    // filter set the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rows are tightly packed; the alignment is global GL state that another upload may have
    // changed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

}  // namespace

// On failure font_ stays null and draw() falls back to ImGui's current font. The existence check
// comes first so that its message can name the package to install.
bool UiPainter::loadFont(const std::filesystem::path& ttf, std::string& error) {
    if (!std::filesystem::exists(ttf)) {
        error = "the UI font " + ttf.string() + " is missing (package fonts-dejavu-core)";
        return false;
    }
    ImFontConfig config;
    config.OversampleH = 2;
    font_ = ImGui::GetIO().Fonts->AddFontFromFileTTF(ttf.string().c_str(), kAtlasFontSize, &config);
    if (!font_) {
        error = "the UI font " + ttf.string() + " cannot be read";
        return false;
    }
    return true;
}

const UiPainter::Texture& UiPainter::texture(Engine& engine, const std::string& file,
                                             const std::string& widget) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    // The entry is made before loading, so a failed image is remembered as well: it is logged once
    // and not read again each frame. References into a std::map stay valid when later images are
    // added.
    Texture& t = textures_[file];
    // Images come from the content folder only, also when the console set the name.
    std::string error = contentNameProblem(file);
    Pixels pixels;
    if (!error.empty() || !readPng(engine.contentRoot() / file, pixels, error)) {
        engine.log().error("image '" + widget + "': " + error);
        t.failed = true;
        return t;
    }
    t.id = uploadedTexture(pixels.width, pixels.height, pixels.rgba.data(), GL_LINEAR);
    return t;
}

unsigned UiPainter::plainTexture() {
    // Zero means not made yet, both at the start and after shutdown().
    if (plain_) return plain_;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    plain_ = uploadedTexture(1, 1, white, GL_NEAREST);
    return plain_;
}

void UiPainter::bindPlainProgram() {
    // ImGui's program is the one in use here: its attribute slots and projection are taken over.
    GLint imgui = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &imgui);
    // Either slot is -1 when no program is bound or the program has no attribute of that name.
    const GLint position = imgui ? glGetAttribLocation(imgui, "Position") : -1;
    const GLint color = imgui ? glGetAttribLocation(imgui, "Color") : -1;
    // Without both slots the plain program cannot share ImGui's vertex layout, so the attempt is
    // given up for good.
    if (!plainProgram_ && !plainFailed_ && (position < 0 || color < 0)) plainFailed_ = true;
    if (!plainProgram_ && !plainFailed_) {
        // Built in ImGui's attribute slots, so that its vertex layout feeds this program too.
        const std::string attributes = "layout(location = " + std::to_string(position) +
                                       ") in vec2 Position;\nlayout(location = " + std::to_string(color) +
                                       ") in vec4 Color;\n";
        std::string error;
        plainProgram_ = linkProgram(!epoxy_is_desktop_gl(),
                                    {attributes.c_str(),
                                     "uniform mat4 ProjMtx;\n"
                                     "out vec4 Frag_Color;\n"
                                     "void main() {\n"
                                     "    Frag_Color = Color;\n"
                                     "    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);\n"
                                     "}\n"},
                                    {"in vec4 Frag_Color;\n"
                                     "layout(location = 0) out vec4 Out_Color;\n"
                                     "void main() { Out_Color = Frag_Color; }\n"},
                                    error);
        // A failed build is remembered too, or each later callback would try to compile it again.
        plainFailed_ = plainProgram_ == 0;
        if (plainProgram_) plainProjection_ = glGetUniformLocation(plainProgram_, "ProjMtx");
    }
    // ImGui's program stays bound in this case; it multiplies the colour by the white texel that
    // draw() pushed, so the fills still show in their colour.
    if (!plainProgram_) return;
    GLfloat projection[16];
    // Copied at each switch, since the projection changes with the display size.
    glGetUniformfv(static_cast<GLuint>(imgui), glGetUniformLocation(imgui, "ProjMtx"), projection);
    glUseProgram(plainProgram_);
    glUniformMatrix4fv(plainProjection_, 1, GL_FALSE, projection);
}

void UiPainter::usePlainProgram(ImDrawList& list) {
    // The flag follows the list being built, so a run of fills adds one callback and not one per
    // rectangle.
    if (plainActive_) return;
    // The callback runs when the backend renders the list. It carries this pointer, so the painter
    // must still exist by then.
    list.AddCallback(
        [](const ImDrawList*, const ImDrawCmd* cmd) {
            static_cast<UiPainter*>(cmd->UserCallbackData)->bindPlainProgram();
        },
        this);
    plainActive_ = true;
}

void UiPainter::useImGuiProgram(ImDrawList& list) {
    if (!plainActive_) return;
    // This is a marker that the backend recognises, answering it by setting up its whole render
    // state again.
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    plainActive_ = false;
}

std::optional<Color> UiPainter::prepare(const Engine& engine, Vec2 screen) {
    list_.update(engine, Canvas::forScreen(screen));
    return list_.backdrop();
}

void UiPainter::draw(Engine& engine, Vec2 screen) {
    const Canvas canvas = Canvas::forScreen(screen);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    // Canvas y runs upwards and screen y downwards, so the rectangle's top becomes the smaller y.
    // With scale 2 and a screen 720 high, y from 10 to 50 becomes 620 to 700.
    auto toScreen = [&](const UiRect& r) {
        return std::pair{ImVec2(r.min.x * canvas.scale, screen.y - r.max.y * canvas.scale),
                         ImVec2(r.max.x * canvas.scale, screen.y - r.min.y * canvas.scale)};
    };
    // Text wrapped at word boundaries to the rectangle's width, each line aligned on its own,
    // the block centred vertically.
    auto text = [&](const std::string& s, float size, const Color& color, Label::Align align, ImVec2 a,
                    ImVec2 b) {
        if (s.empty()) return;
        // The floors of one pixel keep the font scale and the wrap width above zero in a tiny
        // rectangle.
        const float px = std::max(size * canvas.scale, 1.0f);
        const float width = std::max(b.x - a.x, 1.0f);
        // Word wrapping takes a factor of the font's loaded size, so 32 pixels with a 64 pixel
        // font is 0.5. The size is read from the font because it may be the fallback.
        const float scale = px / font->FontSize;
        std::vector<std::pair<const char*, const char*>> lines;
        for (const char* at = s.c_str(); *at;) {
            const char* lineEnd = at;
            while (*lineEnd && *lineEnd != '\n') ++lineEnd;
            // Each turn takes one output line from the current paragraph, which ends at a newline
            // or at the end of the string.
            const char* cut = font->CalcWordWrapPositionA(scale, at, lineEnd, width);
            if (cut == at) cut = lineEnd;  // a word wider than the box stays whole
            lines.emplace_back(at, cut);
            at = cut;
            while (*at == ' ') ++at;
            // A newline is consumed together with the line it ends, and a blank line still takes
            // its height: "a", two newlines and "b" give three lines, the middle one empty.
            if (*at == '\n' && at == lineEnd) ++at;
        }
        const float lineHeight = px;
        // Two lines of 20 in a box from 100 to 160 start at (260 - 40) / 2 = 110. A block taller
        // than the box spills over equally at both ends.
        float y = (a.y + b.y - lineHeight * static_cast<float>(lines.size())) * 0.5f;
        for (const auto& [from, to] : lines) {
            const float w = font->CalcTextSizeA(px, FLT_MAX, 0, from, to).x;
            const float x = align == Label::Align::Left    ? a.x
                            : align == Label::Align::Right ? b.x - w
                                                           : (a.x + b.x - w) * 0.5f;
            // Glyphs need the atlas read, which the plain program leaves out. After the first line
            // this adds nothing.
            useImGuiProgram(*list);
            list->AddText(font, px, ImVec2(x, y), packed(color), from, to);
            y += lineHeight;
        }
    };
    const Focus* focus = engine.service<Focus>();
    const Button* focused = focus ? focus->focused(canvas) : nullptr;
    const auto plain = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(plainTexture()));
    // Fills and outlines on the plain texture, text on the atlas.
    auto fill = [&](ImVec2 a, ImVec2 b, ImU32 color, float rounding) {
        // The white texture is pushed even so, because ImGui's program samples it when the plain
        // one could not be built.
        usePlainProgram(*list);
        list->PushTextureID(plain);
        list->AddRectFilled(a, b, color, rounding);
        list->PopTextureID();
    };
    auto outline = [&](ImVec2 a, ImVec2 b, ImU32 color, float rounding, float thickness) {
        usePlainProgram(*list);
        list->PushTextureID(plain);
        list->AddRect(a, b, color, rounding, 0, thickness);
        list->PopTextureID();
    };
    // The flag is set while a list is being rendered, so the failure is reported by a later
    // draw(), and just once.
    if (plainFailed_ && !plainReported_) {
        engine.log().error("ui: the program for plain fills did not build; they are drawn textured");
        plainReported_ = true;
    }
    // A new list starts under ImGui's program. A flag left true would keep the first fill from
    // adding its callback.
    plainActive_ = false;
    for (const UiDrawList::Item& item : list_.shown()) {
        const UiRect& rect = item.rect;
        const auto [a, b] = toScreen(rect);
        if (item.kind == WidgetKind::Image) {
            const auto* image = static_cast<const Image*>(item.widget);
            // A fully transparent image is skipped before its file is looked at, so the file is
            // not loaded for it.
            if (image->color.a <= 0) continue;
            if (!image->file.empty()) {
                const Texture& t = texture(engine, image->file, image->object().path());
                if (!t.failed) {
                    useImGuiProgram(*list);
                    list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t.id)), a, b,
                                   ImVec2(0, 0), ImVec2(1, 1), packed(image->color));
                    continue;
                }
            }
            // Reached by panels without a file and by images that failed to load, which show as a
            // rectangle in their colour.
            fill(a, b, packed(image->color), 0);
        } else if (item.kind == WidgetKind::Button) {
            const auto* button = static_cast<const Button*>(item.widget);
            // Corners are limited to 30% of the height, so that a low button is not all corner: at
            // scale 1 a height of 20 gives 6, not 8.
            const float rounding = std::min(8 * canvas.scale, (b.y - a.y) * 0.3f);
            const float fade = button->interactable ? 1.0f : 0.45f;
            const Color face = button->held ? shaded(button->color, 0.65f) : button->color;
            fill(a, b, packed(face, fade), rounding);
            // The edge is lighter than the face at rest and darker while held.
            outline(a, b, packed(shaded(button->color, button->held ? 0.4f : 1.6f), fade), rounding,
                    std::max(1.5f * canvas.scale, 1.0f));
            if (button == focused) {
                // The focus ring lies 6 units out and the selection ring 3, both 3 thick at scale
                // 1, so a button can show the two side by side. Adding the offset to the rounding
                // keeps the corners concentric.
                const float ring = 6 * canvas.scale;
                outline(ImVec2(a.x - ring, a.y - ring), ImVec2(b.x + ring, b.y + ring), packed(kFocusRing),
                        rounding + ring, std::max(3 * canvas.scale, 2.0f));
            }
            if (button->selected) {
                const float ring = 3 * canvas.scale;
                outline(ImVec2(a.x - ring, a.y - ring), ImVec2(b.x + ring, b.y + ring),
                        packed(kSelectedRing, fade), rounding + ring, std::max(ring, 2.0f));
            }
            // A label fits its button: shrunk to the width when it would not.
            float size = std::min(rect.size().y * 0.5f, 30.0f);
            if (!button->label.empty()) {
                // Measured in canvas units, as the size is; text() applies the scale later. Width
                // grows in step with size, so one correction is enough: at size 30 a label 110
                // wide with 88 of room becomes 30 * 0.8 = 24.
                const float natural = font->CalcTextSizeA(size, FLT_MAX, 0, button->label.c_str()).x;
                const float room = rect.size().x * 0.88f;
                if (natural > room) size *= room / natural;
            }
            // Only the label moves down while the button is held; the face and its rings stay in
            // place.
            const ImVec2 nudge = button->held ? ImVec2(0, 1.5f * canvas.scale) : ImVec2(0, 0);
            Color label = button->labelColor;
            label.a *= fade;
            text(button->label, size, label, Label::Align::Center, ImVec2(a.x + nudge.x, a.y + nudge.y),
                 ImVec2(b.x + nudge.x, b.y + nudge.y));
        } else if (item.kind == WidgetKind::Label) {
            const auto* label = static_cast<const Label*>(item.widget);
            text(label->text, label->fontSize, label->color, label->align, a, b);
        }
    }
    // The lists drawn after this one (notices, the console) expect ImGui's state.
    useImGuiProgram(*list);
}

// Handles return to zero, so a second call deletes nothing and a later draw() makes the textures
// and the program again. plainFailed_ is kept, so a program that did not build is not tried again.
void UiPainter::shutdown() {
    for (auto& [file, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (plain_) glDeleteTextures(1, &plain_);
    plain_ = 0;
    if (plainProgram_) glDeleteProgram(plainProgram_);
    plainProgram_ = 0;
}

}  // namespace ic
