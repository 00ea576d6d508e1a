/*
 * Owns the game's SDL window and GL context and joins them to the engine: events go in as keys,
 * touches and menu moves, and drawn frames come out. open() builds everything and registers draw()
 * as the engine's draw callback, so a frame of the engine renders into the back buffer and
 * present() swaps it to the screen. Two flags, drawn and shown, tell present() and screenshot()
 * whether that buffer still holds a usable frame. Lines entered in the console overlay wait there
 * until runConsoleLines() executes them.
 */
#include "app/window.hpp"

#include "app/gamepad.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/render/console_overlay.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_painter.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/focus.hpp"
#include "engine/ui/tap_router.hpp"

namespace ic::app {

namespace {

// Where Debian's fonts-dejavu-core puts the UI font; a phone build ships its own.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Input's key names: SDL's names in lower case ("left shift", "f11"), the backquote by name.
std::string keyName(SDL_Keycode key) {
    if (key == SDLK_BACKQUOTE) return "backquote";
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The menu moves of the keyboard: arrows, Enter and Escape (the arrows drive as well).
std::optional<FocusMove> menuMove(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return FocusMove::Up;
        case SDLK_DOWN:
            return FocusMove::Down;
        case SDLK_LEFT:
            return FocusMove::Left;
        case SDLK_RIGHT:
            return FocusMove::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return FocusMove::Press;
        case SDLK_ESCAPE:
            return FocusMove::Back;
        default:
            return std::nullopt;
    }
}

std::optional<PadAxis> padAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::TriggerRight;
        default:
            return std::nullopt;
    }
}

std::optional<PadButton> padButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return std::nullopt;
    }
}

// SDL and Mesa load their X11 and driver libraries at run time and unload them when the
// window closes, which leaves the leak checker's report at exit without names to match
// scripts/lsan.supp against. Sanitizer builds keep every library loaded so far for good.
void keepLibrariesLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and is passed over. RTLD_NOLOAD loads
            // nothing new; it finds the library already in memory so that RTLD_NODELETE can pin
            // it.
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// The window's state, held on the heap through impl_, so the address captured by the pad's
// callback stays fixed for as long as the window lives.
struct GameWindow::Impl {
    Impl(Engine& e, Input& i) : engine(e), input(i), taps(e), pad(i, [this](FocusMove m) { navigate(m); }) {}

    Engine& engine;
    Input& input;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    bool sdlVideo = false;
    Renderer renderer;
    UiPainter painter;
    ConsoleOverlay overlay;
    TapRouter taps;
    // Keys sent to Input as pressed and not yet released. A key-up is passed on only if its name
    // is here, so a key that went down while the console was open causes no stray release.
    std::set<std::string> keysHeld;
    std::size_t logShown = 0;
    std::function<void()> fullscreenKey;
    Gamepad pad;
    // Open handles, owned here, by instance id, which is the id a removal event carries. All of
    // them feed the one pad.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    bool sdlPad = false;

    // A menu move from the keyboard or a controller, on the focus the app provides.
    void navigate(FocusMove move) {
        if (auto* focus = engine.service<Focus>()) focus->move(move, canvas());
    }
    void closeControllers() {
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        controllers.clear();
    }
    bool drawn = false;
    bool shown = false;  // the frame drawn has been swapped to the screen

    // In window units, the ones mouse events use; on a high-density display the drawable measured
    // in draw() can have more pixels.
    Vec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    Canvas canvas() const { return Canvas::forScreen(windowSize()); }
    // SDL's window point (Y down) as Input's screen pixel (Y up).
    Vec2 screenPoint(float x, float y) const { return {x, windowSize().y - y}; }

    // Clearing the set matters: the real key-ups still arrive later and must find nothing to
    // release a second time.
    void releaseEverything() {
        for (const std::string& k : keysHeld) input.release(k);
        keysHeld.clear();
        taps.releaseAll();
    }

    void pointerDown(int id, Vec2 p) {
        input.touchDown(id, p.x, p.y);
        const Canvas c = canvas();
        taps.down(id, c.toCanvas(p), c);
    }
    void pointerUp(int id, Vec2 p) {
        input.touchUp(id, p.x, p.y);
        const Canvas c = canvas();
        taps.up(id, c.toCanvas(p), c);
    }

    void handle(const SDL_Event& e, bool& quit) {
        const ImGuiIO& io = ImGui::GetIO();
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                // Play goes on without focus; only what is held down is let go.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat) break;
                const SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_BACKQUOTE) {
                    overlay.toggle();
                    // While the console is open, new key presses stop short of the game, so a key
                    // held at this moment is let go rather than left driving behind it.
                    if (overlay.open()) releaseEverything();
                    break;
                }
                // Sits above the capture test so that F11 works while text is typed into the
                // console.
                if (key == SDLK_F11) {
                    if (fullscreenKey) {
                        fullscreenKey();
                    } else {
                        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    break;
                }
                // Only presses are held back; SDL_KEYUP has no such test, so a key pressed before
                // ImGui took the keyboard is still released.
                if (overlay.open() || io.WantCaptureKeyboard) break;
                if (const auto move = menuMove(key)) navigate(*move);
                const std::string name = keyName(key);
                if (keysHeld.insert(name).second) input.press(name);
                break;
            }
            case SDL_KEYUP: {
                const std::string name = keyName(e.key.keysym.sym);
                if (keysHeld.erase(name)) input.release(name);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // SDL counts downward motion as positive; the sign is turned to match the Y-up
                // screen pixels.
                input.mouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
                if (e.motion.state & SDL_BUTTON_LMASK) {
                    const Vec2 p =
                        screenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    input.touchMove(0, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // A press that ImGui claims stays with it. The release below has no such test, so
                // a touch begun in the game ends even when the button is let go over an ImGui
                // window.
                if (io.WantCaptureMouse) break;
                pointerDown(0, screenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointerUp(0, screenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEWHEEL:
                if (!io.WantCaptureMouse) input.mouseWheel(e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers are touches 1 and up; touch 0 is the mouse.
                const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
                const Vec2 size = windowSize();
                // Finger positions come as fractions of the window with Y down: in a 1280 by 720
                // window, (0.25, 0.25) becomes x 320, y 0.75 * 720 = 540.
                const Vec2 p{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
                if (e.type == SDL_FINGERDOWN)
                    pointerDown(id, p);
                else if (e.type == SDL_FINGERUP)
                    pointerUp(id, p);
                else
                    input.touchMove(id, p.x, p.y);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device, "which" is a device index and not an instance id, so the
                // map key is read from the opened handle. A controller that fails to open is left
                // out.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                    controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // The controllers share one pad, so losing one lets go of whatever the others held
                // too. Devices that never opened are not in the map and change nothing.
                if (auto it = controllers.find(e.cdevice.which); it != controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    controllers.erase(it);
                    pad.disconnected();
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                // SDL's range is -32768 to 32767, so a full left push comes out just past -1 and
                // Gamepad caps it.
                if (const auto axis = padAxis(e.caxis.axis))
                    pad.axis(*axis, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const auto button = padButton(e.cbutton.button))
                    pad.button(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default:
                break;
        }
    }
};

GameWindow::GameWindow(Engine& engine, Input& input) : impl_(std::make_unique<Impl>(engine, input)) {}

// First the engine loses its way to draw, then what lives in the GL context is shut down while
// that context still exists, and the context goes before its window. The handles are tested
// because open() can have failed partway or never run.
GameWindow::~GameWindow() {
    Impl& w = *impl_;
    w.engine.setDrawCallback(nullptr);
    if (w.engine.service<Renderer>() == &w.renderer) w.engine.provide<Renderer>(nullptr);
    if (w.context) {
        w.painter.shutdown();
        w.renderer.shutdown();
    }
    if (w.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (w.context) SDL_GL_DeleteContext(w.context);
    if (w.window) SDL_DestroyWindow(w.window);
    w.closeControllers();
    if (w.sdlPad) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (w.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool GameWindow::open(const WindowConfig& config, std::string& error) {
    Impl& w = *impl_;
    // Fingers arrive as touches of their own; no mouse events made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        return false;
    }
    w.sdlVideo = true;
    // Controllers are optional: without the subsystem the game plays with keys and touches.
    // Those plugged in already arrive as added devices with the first events.
    w.sdlPad = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const bool gles = config.render.api == RenderApi::Gles3;
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws straight into the window: it needs the depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    w.window = SDL_CreateWindow("Iron Convoy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(config.width, 64), std::max(config.height, 64), flags);
    if (!w.window) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        error = std::string("cannot create an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    // ES names itself in its version text ("OpenGL ES 3.2 Mesa ..."); desktop GL does not.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w.engine.log().write(std::string("render: ") + (gles ? "" : "OpenGL ") + (version ? version : "unknown"));
    w.renderer.setQuality(config.render.quality);
    if (!w.renderer.init(gles, error)) return false;
    w.engine.provide<Renderer>(&w.renderer);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!w.overlay.loadFont(kDefaultFont, error) || !w.painter.loadFont(kDefaultFont, error)) return false;
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    // The shader version has to match the context created above: GLSL ES 3.00 for gles3, GLSL 3.30
    // core for gl33.
    ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core");
    // Registered late, since a frame of the engine can call draw() from now on, and that uses the
    // renderer, the painter and both ImGui backends.
    w.engine.setDrawCallback([this] { draw(); });
    keepLibrariesLoaded();
    return true;
}

// ImGui sees each event first. A quit request does not cut the loop short: the queue is still
// drained, and only then is false returned. The size is passed on after the events, so a resize
// among them reaches Input before the next frame.
bool GameWindow::pumpEvents() {
    Impl& w = *impl_;
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        w.handle(e, quit);
    }
    const Vec2 size = w.windowSize();
    w.input.setScreenSize(size.x, size.y);
    return !quit;
}

namespace {

// One notice at the foot of the screen while progress cannot be saved; it goes once a write succeeds.
void drawSaveNotice(const Engine& engine) {
    const Store* store = engine.service<Store>();
    if (!store || !store->saveProblem()) return;
    const std::string text = "Progress could not be saved: " + *store->saveProblem() +
                             (store->persistent() ? ". The next save tries again." : ".");
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // Centred, with the text's foot 28 above the edge: a 400-wide text in a 1280-wide window
    // starts at x 440. The box adds 14 at the sides and 8 above and below, so it ends 20 above the
    // edge.
    const ImVec2 at((io.DisplaySize.x - size.x) * 0.5f, io.DisplaySize.y - size.y - 28);
    // The foreground list lies over ImGui's windows, so the open console cannot hide the notice.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled({at.x - 14, at.y - 8}, {at.x + size.x + 14, at.y + size.y + 8},
                        IM_COL32(128, 24, 24, 230), 6);
    list->AddText(at, IM_COL32_WHITE, text.c_str());
}

}  // namespace

// Runs inside the engine's frame through the callback, and directly from present() and
// screenshot() when the last drawing cannot be used. The renderer works in drawable pixels, while
// the painter gets window units.
void GameWindow::draw() {
    Impl& w = *impl_;
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(w.window, &fw, &fh);
    const Vec2 points = w.windowSize();
    if (const auto backdrop = w.painter.prepare(w.engine, points))
        w.renderer.drawBackdrop(fw, fh, *backdrop);
    else
        w.renderer.drawFrame(w.engine, fw, fh);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    w.painter.draw(w.engine, points);
    drawSaveNotice(w.engine);
    w.overlay.draw();
    ImGui::Render();
    // ImGui's backend draws into whatever framebuffer is bound, so the window's own is selected,
    // over its whole area.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fw, fh);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    w.drawn = true;
    w.shown = false;
}

void GameWindow::present() {
    Impl& w = *impl_;
    // Draws when nothing new is waiting: before the first frame, or when the last one was already
    // swapped and the back buffer's contents are no longer defined.
    if (!w.drawn || w.shown) draw();
    SDL_GL_SwapWindow(w.window);
    w.shown = true;
}

bool GameWindow::screenshot(const std::string& file, std::string& error) {
    Pixels pixels;
    // After a swap the back buffer holds nothing certain: the same state drawn again.
    if (impl_->drawn && impl_->shown) draw();
    if (!impl_->drawn || !impl_->renderer.readFrame(pixels.rgba, pixels.width, pixels.height)) {
        error = "cannot write " + file + ": no frame has been drawn yet";
        return false;
    }
    // Nothing is swapped here, so the frame stays due and a later present() still shows it.
    return writePng(file, pixels, error);
}

// Blocks until GL has carried out the frame's commands, so a time taken afterwards includes the
// drawing and not just its submission.
void GameWindow::finish() const { glFinish(); }

const Renderer::Stats& GameWindow::renderStats() const { return impl_->renderer.stats(); }

Vec2 GameWindow::size() const { return impl_->windowSize(); }

void GameWindow::setFullscreen(bool on) {
    const bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Acts only on a change of mode, because applySettings() in app/main.cpp can call this after a
    // change to some other setting.
    if (full != on) SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::onFullscreenKey(std::function<void()> handler) { impl_->fullscreenKey = std::move(handler); }

// Log lines from earlier are shown first; then each entered command runs and its answer is printed
// ahead of the log lines it caused.
void GameWindow::runConsoleLines(Console& console) {
    Impl& w = *impl_;
    const auto showLog = [&] {
        const auto& lines = w.engine.log().lines();
        // A log shorter than the count already shown has been cut back: with 40 shown and 3 left,
        // all 3 are printed from the start.
        if (w.logShown > lines.size()) w.logShown = 0;
        for (; w.logShown < lines.size(); ++w.logShown) w.overlay.print(lines[w.logShown]);
    };
    showLog();
    for (const std::string& line : w.overlay.takeEntered()) {
        // Caught per line, so a bad command prints its error and the lines after it still run.
        try {
            const Console::Result r = console.execute(line);
            if (r.outcome == Console::Outcome::Answer)
                w.overlay.print(r.text);
            else if (r.outcome == Console::Outcome::Failed)
                w.overlay.print("FAIL: got " + r.text);
            else
                w.overlay.print("ok");
        } catch (const ConsoleError& e) {
            w.overlay.print(std::string("error: ") + e.what());
        }
        showLog();
    }
}

// Seconds from an arbitrary start: only the difference between two calls means anything.
double GameWindow::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace ic::app
