/*
 * Draws the console panel with ImGui, keeps a bounded history and queues submitted lines. An
 * entered line goes both into the history, as an echo, and into a queue that takeEntered empties.
 * The focus and scroll flags are requests set by other calls and used up by the next draw of the
 * open panel.
 */
#include "engine/render/console_overlay.hpp"

#include <imgui.h>

namespace ic {

namespace {
constexpr std::size_t kHistoryLines = 300;
constexpr float kFontSize = 17;

// The key that opens the panel must not end up in its input line.
int dropBackquote(ImGuiInputTextCallbackData* data) { return data->EventChar == '`' ? 1 : 0; }
}  // namespace

bool ConsoleOverlay::loadFont(const std::filesystem::path& ttf, std::string& error) {
    // A failed load leaves the font null, and draw then keeps ImGui's current font.
    font_ = std::filesystem::exists(ttf)
                ? ImGui::GetIO().Fonts->AddFontFromFileTTF(ttf.string().c_str(), kFontSize)
                : nullptr;
    if (!font_) error = "the console font " + ttf.string() + " cannot be read";
    return font_ != nullptr;
}

void ConsoleOverlay::toggle() {
    open_ = !open_;
    // Closing also cancels a focus request not yet served.
    focus_ = open_;
}

void ConsoleOverlay::print(std::string line) {
    history_.push_back(std::move(line));
    while (history_.size() > kHistoryLines) history_.pop_front();
    scroll_ = true;
}

std::vector<std::string> ConsoleOverlay::takeEntered() {
    std::vector<std::string> out;
    out.swap(entered_);
    return out;
}

void ConsoleOverlay::draw() {
    if (!open_) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y * 0.4f));
    ImGui::SetNextWindowBgAlpha(0.82f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (font_) ImGui::PushFont(font_);
    if (ImGui::Begin("Console", nullptr, flags)) {
        // The negative child height below leaves exactly this much room for the input row.
        const float inputHeight = ImGui::GetFrameHeightWithSpacing();
        ImGui::BeginChild("history", ImVec2(0, -inputHeight));
        for (const std::string& line : history_) ImGui::TextUnformatted(line.c_str());
        // A request made while the panel was closed waits, so opening it shows the newest line.
        if (scroll_) ImGui::SetScrollHereY(1.0f);
        scroll_ = false;
        ImGui::EndChild();
        ImGui::PushItemWidth(-1);
        const ImGuiInputTextFlags inputFlags =
            ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCharFilter;
        if (ImGui::InputText("##command", input_, sizeof input_, inputFlags, dropBackquote)) {
            if (input_[0]) {
                print("> " + std::string(input_));
                entered_.emplace_back(input_);
            }
            input_[0] = 0;
            // Enter takes the focus from the field, so ask for it back, even after an empty line.
            focus_ = true;
        }
        // The offset -1 means the item just submitted, so this must directly follow the input
        // field.
        if (focus_) ImGui::SetKeyboardFocusHere(-1);
        focus_ = false;
        ImGui::PopItemWidth();
    }
    // ImGui needs End even when Begin returned false.
    ImGui::End();
    if (font_) ImGui::PopFont();
}

}  // namespace ic
