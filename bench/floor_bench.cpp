// The floor program: about the least a frame of this size can cost on the machine at hand.
// 2,000 lit boxes in one instanced draw call over a cleared 1280 x 720 window, each frame
// finished and shown, timed like the game's --bench-frames (median and 95th percentile
// after 10 frames to warm up). bench/scene_table.sh divides the game's figures by these.
//   iron-convoy-floor [FRAMES]      default 600

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The window, the viewport and the aspect ratio in viewProj all take their size from these two, so
// a change here keeps the three in step.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Both the number of places uploaded and the instance count of the draw, so the draw never reads
// past the place buffer. With 50 columns it makes 40 rows.
constexpr int kBoxes = 2000;
constexpr int kColumns = 50;

// Each box spins about its own upright axis: the position is turned first and moved to its place
// after. The turn has no scale, so the same matrix serves for the normal. The attribute locations
// 0, 1 and 2 must match those main() sets up.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPlace;  // xyz position, w turn
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vNormal;
void main() {
    float a = aPlace.w + uTime;
    mat3 turn = mat3(cos(a), 0.0, -sin(a), 0.0, 1.0, 0.0, sin(a), 0.0, cos(a));
    vNormal = turn * aNormal;
    gl_Position = uViewProj * vec4(turn * aPos + aPlace.xyz, 1.0);
}
)";

// The light direction is fixed in world space, so a side's shade changes as its box turns. Sides
// facing away keep 0.35; a top face, with a dot product of about 0.894, gets about 0.93.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
out vec4 fragColor;
void main() {
    float light = 0.35 + 0.65 * max(dot(normalize(vNormal), normalize(vec3(0.4, 1.0, 0.3))), 0.0);
    fragColor = vec4(vec3(0.55, 0.6, 0.5) * light, 1.0);
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts the message to this size and ends it with a zero.
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, log.size(), nullptr, log.data());
        std::fprintf(stderr, "iron-convoy-floor: shader: %s\n", log.data());
    }
    return s;
}

// A unit box: 24 vertices (position, normal), 36 indices.
void box(std::vector<float>& vertices, std::vector<unsigned>& indices) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Corners are not shared between sides, because each side needs its own flat normal: 6 sides
    // of 4 corners give the 24 vertices. Sides come in pairs, plus then minus, so f / 2 is the
    // axis: f = 3 is axis 1 with sign -1, the bottom.
    for (int f = 0; f < 6; ++f) {
        const int axis = f / 2;
        const float sign = n[f][axis];
        // The other two axes in cyclic order, so that u cross v points along +axis. The winding
        // below relies on this.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // Six floats make one vertex, so this is the index of the side's first corner: 0, 4, 8 and
        // so on. It must be read before the corners are added.
        const unsigned base = static_cast<unsigned>(vertices.size() / 6);
        for (int k = 0; k < 4; ++k) {
            float p[3];
            p[axis] = 0.5f * sign;
            // k walks round the square in (u, v): (-,-), (+,-), (+,+), (-,+).
            p[u] = (k == 1 || k == 2) ? 0.5f : -0.5f;
            p[v] = (k >= 2) ? 0.5f : -0.5f;
            vertices.insert(vertices.end(), {p[0], p[1], p[2], n[f][0], n[f][1], n[f][2]});
        }
        // Wound counter-clockwise seen from outside.
        if (sign > 0)
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Column-major perspective looking from `eye` at `at`, OpenGL clip space.
std::array<float, 16> viewProj(const float eye[3], const float at[3]) {
    float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f) c /= fl;
    // Up is +y, so the view must not point straight up or down: the cross product would be zero
    // and the division below would fail. For main()'s camera f is (0, -0.28, -0.96) and s becomes
    // (1, 0, 0).
    float s[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};  // f x up
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s) c /= sl;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    // The rows are right, up and backward, since GL looks down -z; the last column moves the eye
    // to the origin. Each group of four values is one column.
    const float view[16] = {s[0],
                            u[0],
                            -f[0],
                            0,
                            s[1],
                            u[1],
                            -f[1],
                            0,
                            s[2],
                            u[2],
                            -f[2],
                            0,
                            -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                            -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                            f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2],
                            1};
    const float nearZ = 0.5f, farZ = 300.0f;
    // A vertical field of view of 60 degrees, so t is about 1.732; dividing it by the aspect ratio
    // keeps boxes square on the wide window.
    const float t = 1.0f / std::tan(0.5f * 60.0f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const float proj[16] = {t / aspect,
                            0,
                            0,
                            0,
                            0,
                            t,
                            0,
                            0,
                            0,
                            0,
                            (farZ + nearZ) / (nearZ - farZ),
                            -1,
                            0,
                            0,
                            2 * farZ * nearZ / (nearZ - farZ),
                            0};
    // Projection times view, so the view applies first. The sums build up in place and need the
    // zeroed start.
    std::array<float, 16> out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) out[c * 4 + r] += proj[k * 4 + r] * view[c * 4 + k];
    return out;
}

// User plus system time of the whole process, including any threads the graphics driver runs in
// it. Only the difference between two calls is used.
double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    if (argc > 1) {
        const std::string text = argv[1];
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
        // The end check turns down trailing text such as "600x", which from_chars alone would
        // accept as 600; a number too large for an int sets ec.
        if (ec != std::errc{} || end != text.data() + text.size() || frames < 1) {
            std::fprintf(stderr, "usage: iron-convoy-floor [FRAMES]  (a whole number above 0, got '%s')\n",
                         argv[1]);
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "iron-convoy-floor: %s\n", SDL_GetError());
        return 2;
    }
    // These requests only affect windows created afterwards, so they come before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "iron-convoy-floor: %s\n", SDL_GetError());
        return 2;
    }
    // Asks for swaps that do not wait for the display; otherwise a 60 Hz screen would hold every
    // frame to about 16.7 ms and hide its cost.
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    // The glUniform calls below write to the program in use, so it has to be current first.
    glUseProgram(program);

    std::vector<float> vertices;
    std::vector<unsigned> indices;
    box(vertices, indices);
    // A field of boxes 3 m apart seen from above at an angle, filling the view.
    std::vector<float> places;
    for (int i = 0; i < kBoxes; ++i) {
        const float x = static_cast<float>(i % kColumns) * 3.0f - kColumns * 1.5f;
        const float z = -static_cast<float>(i / kColumns) * 3.0f;
        // Box 57 is column 7 of row 1: x = 21 - 75 = -54, z = -3. The turn differs by 0.37 radians
        // from box to box, and at 3 m apart spinning boxes cannot touch.
        places.insert(places.end(), {x, 0.0f, z, static_cast<float>(i) * 0.37f});
    }
    GLuint vao = 0, buffers[3] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(3, buffers);
    // From here the vertex array records the attribute layouts and the index buffer. Each
    // glVertexAttribPointer takes the array buffer bound at that moment, so the order of binds and
    // pointers matters.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(places.size() * sizeof(float)), places.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Steps the place once per box instead of once per vertex; this is what lets one draw call put
    // the boxes in different places.
    glVertexAttribDivisor(2, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
                 indices.data(), GL_STATIC_DRAW);

    const float eye[3] = {0, 14, 8};
    const float target[3] = {0, 0, -40};
    const auto vp = viewProj(eye, target);
    // Set once, as the camera never moves. The matrix is already column-major, hence no transpose.
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, vp.data());
    const GLint timeAt = glGetUniformLocation(program, "uTime");
    glEnable(GL_DEPTH_TEST);
    // Back faces are dropped by GL's default rule that counter-clockwise is the front, which the
    // winding in box() follows.
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.55f, 0.67f, 0.8f, 1);

    constexpr int kWarmUp = 10;
    std::vector<double> ms;
    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    double processorStart = 0;
    for (int i = 0; i < kWarmUp + frames; ++i) {
        // Read before the first counted frame, so start-up and warm-up stay out of the processor
        // figure.
        if (i == kWarmUp) processorStart = processorSeconds();
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        // Events are drained and ignored to keep the window responsive; this is part of the timed
        // frame.
        while (SDL_PollEvent(&e)) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Time follows the frame number, not the clock, so a slow and a fast machine draw the same
        // sequence of pictures.
        glUniform1f(timeAt, static_cast<float>(i) / 60.0f);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr,
                                kBoxes);
        SDL_GL_SwapWindow(window);
        // Waits until the GPU is done, so the time covers the drawing itself and not just the
        // queueing of commands.
        glFinish();
        if (i >= kWarmUp)
            ms.push_back(static_cast<double>(SDL_GetPerformanceCounter() - start) / tick * 1000);
    }
    // At least one frame is counted, since frames is 1 or more, so this division and the lookups
    // below have a sample to work on.
    const double processorMs = (processorSeconds() - processorStart) * 1000 / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        // Nearest sample in the sorted list, without interpolation. For 600 frames the median is
        // index 300 and the 95th percentile is 569.05 + 0.5, cut to index 569.
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1) + 0.5))];
    };
    std::printf(
        "floor benchmark: %zu frames of %d boxes in 1 draw call, median %.2f ms, 95th percentile %.2f ms, "
        "worst %.2f ms, processor %.2f ms a frame\n",
        ms.size(), kBoxes, at(0.5), at(0.95), ms.back(), processorMs);

    // GL objects go while their context still exists, then the context, then its window.
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
