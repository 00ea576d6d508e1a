#include "engine/render/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/effects/particle_effect.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/terrain.hpp"
#include "engine/render/terrain_drawer.hpp"
#include "engine/render/view_detail.hpp"

namespace ic {

std::string shaderSource(bool gles, const char* body, const std::string& defines) {
    return std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                            : "#version 330 core\n") +
           defines + body;
}

namespace {

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(s, log.size(), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned linkProgram(bool gles, std::initializer_list<const char*> vertex,
                     std::initializer_list<const char*> fragment, std::string& error,
                     const std::string& defines) {
    auto join = [](std::initializer_list<const char*> parts) {
        std::string out;
        for (const char* p : parts) out += p;
        return out;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, shaderSource(gles, join(vertex).c_str(), defines), error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, shaderSource(gles, join(fragment).c_str(), defines), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(p, log.size(), nullptr, log.data());
        error = std::string("shaders do not link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

// Shadow map sides: hard edges, filtered edges.
constexpr int kHardShadowSize = 1024;
constexpr int kFilteredShadowSize = 2048;
// Frames a shadow caster must hold still before it joins the still casters' map.
constexpr int kSettleFrames = 30;
// The shadow map's centre moves in steps of this part of its half-width: between steps the
// still casters' map is kept however the camera moves.
constexpr float kShadowStepParts = 4;
// Opaque solids wider than this (the ground, terrain slabs) are drawn after the rest: they lie
// under nearly everything, so drawn first they would be shaded and then covered.
constexpr float kBackdropRadius = 60;

// Per instance: model matrix, colour, emissive.
struct Instance {
    glm::mat4 model;
    Color color;
    Vec3 emissive;
};
using Batches = std::array<std::vector<Instance>, kShapeCount>;  // per shape

// The lit programs, by what the solids they draw need. Props (small triangles) take their fog
// per vertex; those the shadow map covers look their shadow up per pixel, the rest are one
// colour per vertex. Backdrops (the ground, wide slabs, whose few triangles span the fog) and
// translucent solids fog per pixel.
enum Pass : std::size_t { kShadowed, kSunlit, kBackdrop, kPassCount };

// The shadow compare's depth bias, in both halves of the lighting: less for faces turned to
// the sun, more for grazing ones, where acne would show.
const char* kShadowBias = R"(
float shadowBias(float ndl) { return mix(0.0025, 0.0006, ndl); }
)";

// The vertex half of the lighting: the shadow map's texture space and the view depth.
const char* kLightingVertex = R"(
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
uniform vec3 uViewDir;
vec4 lightAndDepth(vec4 world) {
    return vec4((uLightViewProj * world).xyz * 0.5 + 0.5, dot(world.xyz - uCameraPos, uViewDir));
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec3 aEmissive;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
// Lit per vertex (the faces are flat or few-segment, and the light is directional), so a
// pixel only blends the ambient and sunlit colours by its shadow term and fogs the result.
// With VERTEX_FOG (props, whose triangles are small) the fog is folded into both colours
// here; without a shadow map as well, into one colour that the pixel takes as it is.
out vec3 vAmbient;
out vec3 vSunlit;
out float vAlpha;
out vec4 vLight;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 world = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    // Inverse-transpose of rotation x scale without an inverse: divide by the squared scale.
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
    float ndl = max(dot(n, -uSunDir), 0.0);
    vAmbient = aColor.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + aEmissive;
    vSunlit = aColor.rgb * uSunColor * ndl;
    vAlpha = aColor.a;
    vLight = lightAndDepth(world);
    vLight.z -= shadowBias(ndl);
#if VERTEX_FOG
    float fog = smoothstep(uFog.x, uFog.y, vLight.w);
    vAmbient = mix(vAmbient, uFogColor, fog);
    vSunlit *= 1.0 - fog;
#if SHADOW_TAPS == 0
    vAmbient += vSunlit;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// Lighting shared by solids and water.
const char* kLighting = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShadows;
uniform sampler2DShadow uShadowMap;
// lightPos: the point in the shadow map's texture space (the light's projection is
// orthographic, so no divide), and in w its depth along the view for the fog. Outside the
// map the edge texels are read, which no caster covers; past its far side the compare's
// reference is clamped to the far side, so only what lies behind a caster is shadowed.
float sunVisible(vec4 lightPos, float bias) {
    if (uShadows < 0.5) return 1.0;
    vec3 p = lightPos.xyz;
#if SHADOW_TAPS == 4
    // Four linear compares half a texel apart (each blends four depth tests): an edge
    // softened over about three texels.
    vec2 d = 0.5 / vec2(textureSize(uShadowMap, 0));
    float z = p.z - bias;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z)));
#elif SHADOW_TAPS == 1
    // One linear compare: the sampler blends four depth tests, which keeps the stair steps
    // of the smaller map off the edges.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
    return 1.0;
#endif
}
vec3 shade(vec3 albedo, vec3 n, vec4 lightPos) {
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float sun = ndl > 0.0 ? ndl * sunVisible(lightPos, shadowBias(ndl)) : 0.0;
    return albedo * (ambient + uSunColor * sun);
}
// Fog by depth along the view, which interpolates exactly across a triangle (a distance
// would not, and the ground is a few very large ones).
vec3 fogged(vec3 c, vec4 lightPos) {
    return mix(c, uFogColor, smoothstep(uFog.x, uFog.y, lightPos.w));
}
)";

const char* kLitFragment = R"(
in vec3 vAmbient;
in vec3 vSunlit;
in float vAlpha;
in vec4 vLight;
layout(location = 0) out vec4 fragColor;
void main() {
#if VERTEX_FOG && SHADOW_TAPS == 0
    fragColor = vec4(vAmbient, 1.0);
#elif VERTEX_FOG
    // The bias is in vLight already.
    fragColor = vec4(vAmbient + vSunlit * sunVisible(vLight, 0.0), 1.0);
#else
    vec3 c = vAmbient + vSunlit * sunVisible(vLight, 0.0);
    fragColor = vec4(fogged(c, vLight), vAlpha);
#endif
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky's colour in a direction: the gradient from the horizon up to the zenith and down to
// the ground, and the sun's wide glow; and the sun's disc, which only a pixel can draw.
const char* kSkyColour = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
vec3 skyGradient(vec3 d) {
    // Below the horizon the world's edge is lost in haze; only looking well down shows ground.
    // The powers are written out cheaply: y^0.6 as sqrt(y) bent towards y, s^12 by multiplying.
    float up = max(d.y, 0.0);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(up) * (0.8 + 0.2 * up))
                        : mix(uHorizon, uGround, smoothstep(0.1, 0.6, -d.y));
    float toSun = max(dot(d, -uSunDir), 0.0);
    float s2 = toSun * toSun;
    float s4 = s2 * s2;
    return c + uSunColor * (s4 * s4 * s4 * 0.12);
}
// s^600 as exp2(600 log2 s), with log2 s ~ (s - 1) / ln 2 near 1.
vec3 sunDisc(vec3 d) { return uSunColor * (exp2(865.6 * (max(dot(d, -uSunDir), 0.0) - 1.0)) * 2.0); }
)";

// The sky of an orthographic view, on a full-screen triangle: the view ray through each corner
// (rays between corners interpolate linearly).
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    fragColor = vec4(skyGradient(d) + sunDisc(d), 1.0);
}
)";

// The sky of a perspective view: a dome round the eye at the far plane, its colour worked out
// per vertex (every pixel no solid covers runs this, so it does nothing but pass it on); the sun's
// disc is a small square drawn over it.
const char* kSkyDomeVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewRotProj;  // the projection after the view's rotation alone
out vec3 vColor;
void main() {
    vColor = skyGradient(aPos);
    gl_Position = (uViewRotProj * vec4(aPos, 1.0)).xyww;
}
)";

const char* kSkyDomeFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sun's disc, added over the dome on a square 10 degrees either side of the sun (where the
// disc's light has fallen below a thousandth).
const char* kSunVertex = R"(
uniform mat4 uViewRotProj;
uniform vec3 uSunDir;
out vec3 vDir;
const vec2 kCorners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
    vec3 s = -uSunDir;
    vec3 side = normalize(cross(abs(s.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), s));
    vec3 up = cross(s, side);
    vec2 k = kCorners[gl_VertexID] * 0.18;
    vDir = s + side * k.x + up * k.y;
    gl_Position = (uViewRotProj * vec4(vDir, 1.0)).xyww;
}
)";

const char* kSunFragment = R"(
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(sunDisc(normalize(vDir)), 1.0); }
)";

const char* kWaterVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
uniform float uWaveHeight;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    float t = uTime;
    vec2 p = world.xz;
    float a = 0.7 * p.x + 0.3 * p.y + 1.3 * t;
    float b = -0.4 * p.x + 0.8 * p.y + 1.7 * t;
    world.y += uWaveHeight * 0.5 * (sin(a) + sin(b));
    float dx = uWaveHeight * 0.5 * (0.7 * cos(a) - 0.4 * cos(b));
    float dz = uWaveHeight * 0.5 * (0.3 * cos(a) + 0.8 * cos(b));
    vNormal = normalize(vec3(-dx, 1.0, -dz));
    vWorld = world.xyz;
    vLight = lightAndDepth(world);
    gl_Position = uViewProj * world;
}
)";

const char* kWaterFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uWaterColor;
uniform float uTime;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 p = vWorld.xz;
    // Small ripples on top of the vertex waves.
    vec3 n = normalize(vNormal + 0.05 * vec3(sin(p.x * 3.1 + uTime * 2.3), 0.0, cos(p.y * 2.7 - uTime * 1.9)));
    vec3 toEye = normalize(uCameraPos - vWorld);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 c = shade(uWaterColor.rgb, n, vLight);
    c = mix(c, uFogColor, fresnel * 0.6);
    vec3 h = normalize(toEye - uSunDir);
    c += uSunColor * pow(max(dot(n, h), 0.0), 120.0) * sunVisible(vLight, shadowBias(1.0));
    fragColor = vec4(fogged(c, vLight), mix(uWaterColor.a, 1.0, fresnel * 0.5));
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.4, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};
using ShapeMeshes = std::array<GpuMesh, kShapeCount>;

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

glm::mat4 localMatrix(const Object& o) {
    glm::mat4 m = glm::translate(glm::mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation());
    return glm::scale(m, o.localScale());
}

// Uniform locations, looked up once when a program is built.
struct LitUniforms {
    GLint viewProj = -1, lightViewProj = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1,
          cameraPos = -1, viewDir = -1, fogColor = -1, fog = -1, shadows = -1, shadowMap = -1;
    // Water only.
    GLint model = -1, time = -1, waveHeight = -1, waterColor = -1;
    LitUniforms() = default;
    explicit LitUniforms(GLuint p)
        : viewProj(glGetUniformLocation(p, "uViewProj")),
          lightViewProj(glGetUniformLocation(p, "uLightViewProj")),
          sunDir(glGetUniformLocation(p, "uSunDir")),
          sunColor(glGetUniformLocation(p, "uSunColor")),
          skyAmbient(glGetUniformLocation(p, "uSkyAmbient")),
          groundAmbient(glGetUniformLocation(p, "uGroundAmbient")),
          cameraPos(glGetUniformLocation(p, "uCameraPos")),
          viewDir(glGetUniformLocation(p, "uViewDir")),
          fogColor(glGetUniformLocation(p, "uFogColor")),
          fog(glGetUniformLocation(p, "uFog")),
          shadows(glGetUniformLocation(p, "uShadows")),
          shadowMap(glGetUniformLocation(p, "uShadowMap")),
          model(glGetUniformLocation(p, "uModel")),
          time(glGetUniformLocation(p, "uTime")),
          waveHeight(glGetUniformLocation(p, "uWaveHeight")),
          waterColor(glGetUniformLocation(p, "uWaterColor")) {}
};

struct SkyUniforms {
    GLint invViewProj = -1, viewRotProj = -1, zenith = -1, horizon = -1, ground = -1, sunDir = -1,
          sunColor = -1;
    SkyUniforms() = default;
    explicit SkyUniforms(GLuint p)
        : invViewProj(glGetUniformLocation(p, "uInvViewProj")),
          viewRotProj(glGetUniformLocation(p, "uViewRotProj")),
          zenith(glGetUniformLocation(p, "uZenith")),
          horizon(glGetUniformLocation(p, "uHorizon")),
          ground(glGetUniformLocation(p, "uGround")),
          sunDir(glGetUniformLocation(p, "uSunDir")),
          sunColor(glGetUniformLocation(p, "uSunColor")) {}
};

// An off-screen framebuffer: colour, and depth when asked for.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    void ensure(int w, int h, int s, bool withDepth) {
        if (fbo && w == width && h == height && s == samples && (depth != 0) == withDepth) return;
        release();
        width = w;
        height = h;
        samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = samples = 0;
    }
};

// A rectangle of texels, x0 and y0 in, x1 and y1 out.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    TexelRect join(const TexelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool overlaps(const TexelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    TexelRect clamped(int size) const {
        return {std::clamp(x0, 0, size), std::clamp(y0, 0, size), std::clamp(x1, 0, size),
                std::clamp(y1, 0, size)};
    }
};

// Joins rectangles that overlap until none do (a grown one may meet one it was checked against).
void mergeOverlapping(std::vector<TexelRect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size();) {
                if (!rects[i].overlaps(rects[j])) {
                    ++j;
                    continue;
                }
                rects[i] = rects[i].join(rects[j]);
                rects[j] = rects.back();
                rects.pop_back();
                merged = true;
                j = i + 1;
            }
    }
}

// FNV-1a over raw bytes: tells whether the shadow casters of this frame are those of the last.
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

RenderQuality RenderQuality::clamped() const {
    RenderQuality q = *this;
    q.msaa = msaa >= 4 ? 4 : msaa >= 2 ? 2 : 0;
    q.shadows = std::clamp(shadows, 0, 2);
    q.resolutionScale = std::isfinite(resolutionScale) ? std::clamp(resolutionScale, 0.5f, 1.0f) : 1.0f;
    return q;
}

struct Renderer::Impl {
    bool gles = false;
    // A rasteriser on the processor's threads: one that gains from the frame handed over in parts.
    bool software = false;
    RenderQuality quality;
    std::array<GLuint, kPassCount> lit{};
    GLuint shadow = 0, sky = 0, skyDome = 0, sunDisc = 0, water = 0, particle = 0;
    std::array<LitUniforms, kPassCount> litU;
    LitUniforms waterU;
    SkyUniforms skyU, skyDomeU, sunU;
    GpuMesh dome;
    GLint shadowViewProj = -1, particleViewProj = -1;
    std::array<ShapeMeshes, kShapeDetailCount> shapes;  // by ShapeDetail
    // Water grids by the cells along X, then along Z (indices into kWaterCells).
    std::array<std::array<GpuMesh, kWaterCells.size()>, kWaterCells.size()> grids;
    GLuint instanceBuffer = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleBuffer = 0;
    // Two maps of one size: the still casters alone, redrawn only when they or the light's
    // frustum change (which follows the camera in coarse steps), and the map the lit shader
    // reads, a copy of the still one with the moving casters drawn over it. With no moving
    // caster in reach the still map is read directly.
    GLuint shadowFbo = 0, shadowTexture = 0, stillFbo = 0, stillTexture = 0;
    int shadowSize = 0;
    bool readStill = false;              // the lit shader reads stillTexture this frame
    std::vector<TexelRect> movedTexels;  // where the moving casters were drawn into shadowTexture
    // What each map holds, so an unchanged frame keeps it.
    std::uint64_t stillKey = 0, shadowKey = 0;
    bool stillValid = false, shadowValid = false;
    // The 3D frame at the quality's scale and samples, and, when both are on (or with samples
    // on ES), the resolved frame at that size. With neither, the 3D frame is drawn straight into the window's
    // framebuffer (which the UI draws on and screenshots read): no full-screen copy.
    Target scene, resolved;
    bool drawn = false;
    int width = 0, height = 0;

    // Gathered each frame.
    // Everything in the scene, then what one view sees of it.
    struct Placed {
        std::vector<Instance> instances;
        std::vector<float> radii;
        void clear() {
            instances.clear();
            radii.clear();
        }
        void add(const Instance& inst, float radius) {
            instances.push_back(inst);
            radii.push_back(radius);
        }
    };
    std::array<Placed, kShapeCount> opaque, stillCasters, movingCasters;
    // A caster counts as moving from the frame its world matrix changes until it has held
    // still for kSettleFrames; only then is it drawn into the still map.
    struct Motion {
        glm::mat4 world{0};
        int stillFrames = 0;
        std::uint32_t seen = 0;
    };
    std::unordered_map<const MeshRenderer*, Motion> motion;
    std::uint32_t frameNumber = 0;
    // What the view being drawn sees: by pass, then by ShapeDetail.
    std::array<std::array<Batches, kShapeDetailCount>, kPassCount> visible;
    std::vector<std::pair<Shape, Instance>> translucent;
    struct WaterSurface {
        glm::mat4 model;
        const Water* water;
    };
    std::vector<WaterSurface> waters;
    std::vector<const ParticleEffect*> effects;
    TerrainDrawer terrain;
    const Sun* sun = nullptr;
    glm::mat4 sunRotation{1};
    const Sky* sky_ = nullptr;
    std::vector<const Camera*> cameras;  // of active objects, in scene order
    std::vector<float> particleData;
    std::vector<Instance> scratch;
    std::vector<std::pair<float, std::uint32_t>> byDistance;
    long triangles = 0;  // sent by drawBatches since the counter was last cleared

    bool direct() const { return quality.msaa == 0 && quality.resolutionScale >= 1; }
    GLuint sceneFbo() const { return direct() ? 0 : scene.fbo; }
    int sceneWidth() const { return direct() ? width : scene.width; }
    int sceneHeight() const { return direct() ? height : scene.height; }

    // The lit and water programs for the quality's shadow edges.
    bool buildLitPrograms(std::string& error) {
        const int taps = quality.shadows == 2 ? 4 : quality.shadows == 1 ? 1 : 0;
        auto defines = [](int shadowTaps, bool vertexFog) {
            return "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n#define VERTEX_FOG " +
                   (vertexFog ? "1" : "0") + "\n";
        };
        auto litProgram = [&](int shadowTaps, bool vertexFog) {
            return linkProgram(gles, {kShadowBias, kLightingVertex, kLitVertex},
                               {kShadowBias, kLighting, kLitFragment}, error, defines(shadowTaps, vertexFog));
        };
        std::array<GLuint, kPassCount> built{};
        built[kShadowed] = litProgram(taps, true);
        built[kSunlit] = litProgram(0, true);
        built[kBackdrop] = litProgram(taps, false);
        const GLuint w = linkProgram(gles, {kShadowBias, kLightingVertex, kWaterVertex},
                                     {kShadowBias, kLighting, kWaterFragment}, error, defines(taps, false));
        if (!w || std::find(built.begin(), built.end(), 0u) != built.end()) {
            for (GLuint p : built)
                if (p) glDeleteProgram(p);
            if (w) glDeleteProgram(w);
            return false;
        }
        for (std::size_t i = 0; i < kPassCount; ++i) {
            if (lit[i]) glDeleteProgram(lit[i]);
            lit[i] = built[i];
            litU[i] = LitUniforms(lit[i]);
        }
        if (water) glDeleteProgram(water);
        water = w;
        waterU = LitUniforms(water);
        return true;
    }

    // The shadow maps for the quality: their size (compares are linear at both).
    bool ensureShadowMap(std::string& error) {
        const int size = quality.shadows == 2 ? kFilteredShadowSize : kHardShadowSize;
        if (shadowTexture && size == shadowSize) return true;
        releaseShadowMaps();
        shadowSize = size;
        return depthMap(shadowTexture, shadowFbo, size, error) &&
               depthMap(stillTexture, stillFbo, size, error);
    }

    void releaseShadowMaps() {
        for (GLuint* fbo : {&shadowFbo, &stillFbo})
            if (*fbo) glDeleteFramebuffers(1, fbo), *fbo = 0;
        for (GLuint* texture : {&shadowTexture, &stillTexture})
            if (*texture) glDeleteTextures(1, texture), *texture = 0;
        shadowSize = 0;
        stillValid = shadowValid = false;
    }

    static bool depthMap(GLuint& texture, GLuint& fbo, int size, std::string& error) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) error = "the shadow map framebuffer is incomplete";
        return complete;
    }

    void ensureTargets(int w, int h) {
        width = w;
        height = h;
        const int sw =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * quality.resolutionScale)));
        const int sh =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * quality.resolutionScale)));
        if (direct()) {
            scene.release();
            resolved.release();
            return;
        }
        scene.ensure(sw, sh, quality.msaa, true);
        // ES resolves samples only into a buffer of the very same format, which the window's need
        // not be: there the samples are resolved off screen first.
        if (quality.msaa > 0 && (gles || sw != w || sh != h))
            resolved.ensure(sw, sh, 0, false);
        else
            resolved.release();
    }

    // The 3D frame onto the window's framebuffer: samples resolved, then scaled up.
    void finishScene() {
        if (direct()) return;
        const Target* from = &scene;
        if (resolved.fbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.fbo);
            glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, resolved.width, resolved.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = &resolved;
        }
        const bool sameSize = from->width == width && from->height == height;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, from->width, from->height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }

    // `lit`: the normals and the instance attributes too (the lit and shadow programs' meshes);
    // else positions alone (the sky's dome).
    void upload(GpuMesh& mesh, const MeshData& data, bool lit = true) {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ibo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.count = static_cast<GLsizei>(data.indices.size());
        if (lit) {
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            // Instance attributes point into the shared instance buffer; bound per batch.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            for (GLuint i = 2; i <= 7; ++i) {
                glEnableVertexAttribArray(i);
                glVertexAttribDivisor(i, 1);
            }
        }
        glBindVertexArray(0);
    }

    void pointInstances(std::size_t first) {
        const auto base = first * sizeof(Instance);
        auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
        glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, emissive)));
    }

    void gather(const Engine& engine) {
        for (auto& v : opaque) v.clear();
        for (auto& v : stillCasters) v.clear();
        for (auto& v : movingCasters) v.clear();
        translucent.clear();
        waters.clear();
        effects.clear();
        terrain.clear();
        sun = nullptr;
        sky_ = nullptr;
        cameras.clear();
        ++frameNumber;
        for (const auto& root : engine.roots()) walk(*root, glm::mat4(1));
        // Forget renderers gone from the scene now and then (their addresses may come back).
        if (frameNumber % 256 == 0)
            std::erase_if(motion, [&](const auto& m) { return m.second.seen != frameNumber; });
    }

    // Whether a caster moved lately; new renderers count as still (most are level layout,
    // and one that then moves joins the moving ones the next frame).
    bool moving(const MeshRenderer& mesh, const glm::mat4& world) {
        auto [it, fresh] = motion.try_emplace(&mesh);
        Motion& m = it->second;
        m.seen = frameNumber;
        if (fresh) {
            m.world = world;
            m.stillFrames = kSettleFrames;
        } else if (m.world != world) {
            m.world = world;
            m.stillFrames = 0;
        } else if (m.stillFrames < kSettleFrames) {
            ++m.stillFrames;
        }
        return m.stillFrames < kSettleFrames;
    }

    void walk(const Object& o, const glm::mat4& parent) {
        if (!o.activeInHierarchy()) return;
        const glm::mat4 world = parent * localMatrix(o);
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) {
                const Instance inst{world, mesh->color, rgb(mesh->emissive)};
                const auto s = static_cast<std::size_t>(mesh->shape);
                const float radius = boundingRadius(mesh->shape, world);
                if (mesh->color.a < 0.999f)
                    translucent.emplace_back(mesh->shape, inst);
                else
                    opaque[s].add(inst, radius);
                if (mesh->castShadows && mesh->color.a > 0.5f)
                    (moving(*mesh, world) ? movingCasters : stillCasters)[s].add(inst, radius);
            } else if (const auto* w = dynamic_cast<const Water*>(c.get())) {
                waters.push_back({world, w});
            } else if (const auto* t = dynamic_cast<const Terrain*>(c.get())) {
                terrain.add(*t, world);
            } else if (const auto* p = dynamic_cast<const ParticleEffect*>(c.get())) {
                if (!p->particles().empty()) effects.push_back(p);
            } else if (const auto* s = dynamic_cast<const Sun*>(c.get())) {
                if (!sun) sun = s, sunRotation = world;
            } else if (const auto* k = dynamic_cast<const Sky*>(c.get())) {
                if (!sky_) sky_ = k;
            } else if (const auto* camera = dynamic_cast<const Camera*>(c.get())) {
                cameras.push_back(camera);
            }
        }
        for (const auto& child : o.children()) walk(*child, world);
    }

    // Calls `f` on every batch of `visible`: each pass, detail and shape.
    template <class F>
    void eachBatch(F&& f) const {
        for (const auto& pass : visible)
            for (const Batches& detail : pass)
                for (const auto& batch : detail) f(batch);
    }

    // How a view sorts the instances it sees.
    struct Sorting {
        // Sizes on screen; none for the shadow maps, where the detail goes by distance alone.
        ScreenScale screen;
        // The shadow map's projection, for a view with shadows: props outside it are drawn sunlit.
        const glm::mat4* shadowBox = nullptr;
        // Each batch front to back, so that the depth test rejects hidden pixels before they
        // are shaded.
        bool nearFirst = false;
    };

    // The instances inside a view, per shape, into `visible` by pass and detail: the software
    // rasteriser spends most of a frame on vertices and on the pixel blocks that triangles
    // touch, so what no view sees is never sent, what is far gets the coarse meshes and what
    // is a few pixels across the coarsest.
    void cull(const std::array<Placed, kShapeCount>& placed, const glm::mat4& viewProj, const Vec3& eye,
              const Sorting& sorting) {
        const Frustum f = frustumOf(viewProj);
        for (auto& pass : visible)
            for (Batches& detail : pass)
                for (auto& batch : detail) batch.clear();
        for (std::size_t s = 0; s < placed.size(); ++s) {
            const Placed& p = placed[s];
            for (std::size_t i = 0; i < p.instances.size(); ++i) {
                const Vec3 centre(p.instances[i].model[3]);
                const float radius = p.radii[i];
                if (!sphereInside(f, centre, radius)) continue;
                const auto detail = shapeDetail(radius, glm::distance(centre, eye), sorting.screen);
                if (!detail) continue;
                const Pass pass =
                    radius > kBackdropRadius ? kBackdrop
                    : sorting.screen.pixels > 0 &&
                            (!sorting.shadowBox || outsideShadowMap(*sorting.shadowBox, centre, radius))
                        ? kSunlit
                        : kShadowed;
                visible[pass][static_cast<std::size_t>(*detail)][s].push_back(p.instances[i]);
            }
            if (!sorting.nearFirst) continue;
            for (auto& pass : visible)
                for (auto& detail : pass) sortNearFirst(detail[s], eye);
        }
    }

    void sortNearFirst(std::vector<Instance>& batch, const Vec3& eye) {
        if (batch.size() < 2) return;
        byDistance.clear();
        for (std::uint32_t i = 0; i < batch.size(); ++i)
            byDistance.emplace_back(glm::distance(Vec3(batch[i].model[3]), eye), i);
        std::sort(byDistance.begin(), byDistance.end());
        scratch.clear();
        for (const auto& [d, i] : byDistance) scratch.push_back(batch[i]);
        batch.swap(scratch);
    }

    std::uint64_t culledKey(const glm::mat4& lightViewProj, std::uint64_t seed) const {
        std::uint64_t h = hashBytes(&lightViewProj, sizeof lightViewProj, seed);
        eachBatch([&](const std::vector<Instance>& b) {
            const std::size_t n = b.size();
            h = hashBytes(&n, sizeof n, h);
            h = hashBytes(b.data(), b.size() * sizeof(Instance), h);
        });
        return h;
    }

    // The texels of the shadow map that the culled instances' bounding spheres cover, with a
    // texel around for the linear compare, overlapping ones merged.
    std::vector<TexelRect> culledTexels(const glm::mat4& lightViewProj) const {
        // The light's projection is orthographic: a world length scales alike in x and y.
        const float perMetre =
            glm::length(Vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0])) * 0.5f *
            static_cast<float>(shadowSize);
        std::vector<TexelRect> out;
        eachBatch([&](const std::vector<Instance>& b) {
            for (const Instance& inst : b) {
                const glm::vec4 p = lightViewProj * inst.model[3];
                const float x = (p.x * 0.5f + 0.5f) * static_cast<float>(shadowSize);
                const float y = (p.y * 0.5f + 0.5f) * static_cast<float>(shadowSize);
                const float r = boundingRadius(Shape::Capsule, inst.model) * perMetre + 2;
                const TexelRect t =
                    TexelRect{static_cast<int>(std::floor(x - r)), static_cast<int>(std::floor(y - r)),
                              static_cast<int>(std::ceil(x + r)), static_cast<int>(std::ceil(y + r))}
                        .clamped(shadowSize);
                if (!t.empty()) out.push_back(t);
            }
        });
        mergeOverlapping(out);
        return out;
    }

    bool culledEmpty() const {
        bool empty = true;
        eachBatch([&](const std::vector<Instance>& b) { empty = empty && b.empty(); });
        return empty;
    }

    // One pass of what was culled, each detail with its meshes; `coarse`: the few-segment
    // meshes near by as well (shadows, whose softened edges do not show the facets).
    int drawCulled(Pass pass, bool coarse = false) {
        int calls = 0;
        for (std::size_t d = 0; d < kShapeDetailCount; ++d) {
            const std::size_t mesh = coarse && d == static_cast<std::size_t>(ShapeDetail::Near)
                                         ? static_cast<std::size_t>(ShapeDetail::Far)
                                         : d;
            calls += drawBatches(visible[pass][d], shapes[mesh]);
        }
        return calls;
    }

    // Every pass of what was culled (into the shadow maps, with one program).
    int drawAllCulled(bool coarse) {
        int calls = 0;
        for (std::size_t p = 0; p < kPassCount; ++p) calls += drawCulled(static_cast<Pass>(p), coarse);
        return calls;
    }

    int drawBatches(const Batches& batches, const ShapeMeshes& meshes) {
        std::vector<Instance>& all = scratch;
        all.clear();
        for (const auto& b : batches) all.insert(all.end(), b.begin(), b.end());
        if (all.empty()) return 0;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(),
                     GL_STREAM_DRAW);
        int calls = 0;
        std::size_t first = 0;
        for (std::size_t s = 0; s < batches.size(); ++s) {
            if (batches[s].empty()) continue;
            glBindVertexArray(meshes[s].vao);
            pointInstances(first);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[s].count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batches[s].size()));
            triangles += static_cast<long>(meshes[s].count / 3) * static_cast<long>(batches[s].size());
            first += batches[s].size();
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }

    // The sky of a view where no solid was drawn (the depth test passes at the far plane only):
    // the dome and the sun's disc added over it in a perspective view, a full-screen triangle in
    // an orthographic one. Leaves blending off. Returns the draw calls.
    int drawSky(const glm::mat4& proj, const glm::mat4& view, const Sky& sk, const Vec3& sunDir,
                const Vec3& sunColor) {
        auto colours = [&](const SkyUniforms& u) {
            glUniform3fv(u.zenith, 1, &rgb(sk.zenith)[0]);
            glUniform3fv(u.horizon, 1, &rgb(sk.horizon)[0]);
            glUniform3fv(u.ground, 1, &rgb(sk.ground)[0]);
            glUniform3fv(u.sunDir, 1, &sunDir[0]);
            glUniform3fv(u.sunColor, 1, &sunColor[0]);
        };
        if (!screenScale(proj, 1).perspective) {
            glUseProgram(sky);
            const glm::mat4 inv = glm::inverse(proj * view);
            glUniformMatrix4fv(skyU.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
            colours(skyU);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            return 1;
        }
        const glm::mat4 viewRotProj = proj * glm::mat4(glm::mat3(view));
        glUseProgram(skyDome);
        glUniformMatrix4fv(skyDomeU.viewRotProj, 1, GL_FALSE, glm::value_ptr(viewRotProj));
        colours(skyDomeU);
        glBindVertexArray(dome.vao);
        glDrawElements(GL_TRIANGLES, dome.count, GL_UNSIGNED_INT, nullptr);
        triangles += dome.count / 3;
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glUseProgram(sunDisc);
        glUniformMatrix4fv(sunU.viewRotProj, 1, GL_FALSE, glm::value_ptr(viewRotProj));
        colours(sunU);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
        return 2;
    }

    // Brings the shadow maps up to date for the first view: the still map when its casters or
    // the light's frustum changed, the read map when the moving casters did. Returns the draw
    // calls; `drawn` tells whether either map was drawn.
    int drawShadowMap(const glm::mat4& lightViewProj, const Vec3& eye, bool& drawn) {
        cull(stillCasters, lightViewProj, eye, {});
        const std::uint64_t still = culledKey(lightViewProj, 1469598103934665603ull);
        int calls = 0;
        drawn = false;
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        // Front faces culled: the far side of a solid casts, which keeps acne off lit faces.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glUseProgram(shadow);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glViewport(0, 0, shadowSize, shadowSize);
        if (!(stillValid && still == stillKey)) {
            stillKey = still;
            stillValid = true;
            shadowValid = false;
            drawn = true;
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            // The map's outermost texels stay clear: points outside the map read them (the
            // texture clamps to its edge) and are lit without a test of their own.
            glEnable(GL_SCISSOR_TEST);
            glScissor(1, 1, shadowSize - 2, shadowSize - 2);
            calls += drawAllCulled(true);
        }
        cull(movingCasters, lightViewProj, eye, {});
        readStill = culledEmpty();
        if (!readStill) {
            const std::uint64_t key = culledKey(lightViewProj, still);
            if (!(shadowValid && key == shadowKey)) {
                // Only the texels under the moving casters, then and now, are copied back from
                // the still map (a few rectangles, one per cluster of casters: traffic spreads
                // over the map); the whole map when that one changed.
                const std::vector<TexelRect> now = culledTexels(lightViewProj);
                std::vector<TexelRect> copy{TexelRect{0, 0, shadowSize, shadowSize}};
                if (shadowValid) {
                    copy = now;
                    copy.insert(copy.end(), movedTexels.begin(), movedTexels.end());
                    mergeOverlapping(copy);
                }
                movedTexels = now;
                shadowKey = key;
                shadowValid = true;
                drawn = true;
                glDisable(GL_SCISSOR_TEST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
                for (const TexelRect& c : copy)
                    glBlitFramebuffer(c.x0, c.y0, c.x1, c.y1, c.x0, c.y0, c.x1, c.y1, GL_DEPTH_BUFFER_BIT,
                                      GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
                glEnable(GL_SCISSOR_TEST);
                glScissor(1, 1, shadowSize - 2, shadowSize - 2);
                calls += drawAllCulled(true);
            }
        }
        glCullFace(GL_BACK);
        return calls;
    }

    GLuint shadowRead() const { return readStill ? stillTexture : shadowTexture; }

    // The shadow map's view and projection for a camera: a box around the part of its view
    // nearest to it, `reach` metres deep.
    glm::mat4 lightBox(const Vec3& eye, const Vec3& forward, const Vec3& sunDir, float reach) const {
        reach = std::max(reach, 1.0f);
        // The centre moves in whole steps (so the still casters' map is kept between them);
        // the box is widened by the most a step leaves the wanted centre off.
        const float step = reach * 0.6f / kShadowStepParts;
        const float radius = reach * 0.6f + step * 0.71f;
        Vec3 centre = eye + forward * (reach * 0.4f);
        const Vec3 up = std::abs(sunDir.y) > 0.99f ? kForward : kUp;
        glm::mat4 lightView = glm::lookAtLH(Vec3(0), sunDir, up);
        // Steps of whole shadow texels, so shadows do not crawl when the map moves.
        const float texel = 2 * radius / static_cast<float>(shadowSize);
        const float snap = std::max(std::round(step / texel), 1.0f) * texel;
        glm::vec4 c = lightView * glm::vec4(centre, 1);
        c.x = std::round(c.x / snap) * snap;
        c.y = std::round(c.y / snap) * snap;
        c.z = std::round(c.z / snap) * snap;
        centre = Vec3(glm::inverse(lightView) * c);
        lightView = glm::lookAtLH(centre - sunDir * (radius * 2), centre, up);
        return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 4) * lightView;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

bool Renderer::init(bool gles, std::string& error) {
    Impl& r = *impl_;
    r.gles = gles;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    r.software = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
    if (!r.buildLitPrograms(error)) return false;
    r.shadow = linkProgram(gles, {kShadowVertex}, {kShadowFragment}, error);
    if (r.shadow) r.sky = linkProgram(gles, {kSkyVertex}, {kSkyColour, kSkyFragment}, error);
    if (r.sky) r.skyDome = linkProgram(gles, {kSkyColour, kSkyDomeVertex}, {kSkyDomeFragment}, error);
    if (r.skyDome) r.sunDisc = linkProgram(gles, {kSunVertex}, {kSkyColour, kSunFragment}, error);
    if (!r.sunDisc) return false;
    if (r.sky) r.particle = linkProgram(gles, {kParticleVertex}, {kParticleFragment}, error);
    if (!r.particle) return false;
    r.skyU = SkyUniforms(r.sky);
    r.skyDomeU = SkyUniforms(r.skyDome);
    r.sunU = SkyUniforms(r.sunDisc);
    r.upload(r.dome, makeSkyDome(), false);
    r.shadowViewProj = glGetUniformLocation(r.shadow, "uLightViewProj");
    r.particleViewProj = glGetUniformLocation(r.particle, "uViewProj");

    glGenBuffers(1, &r.instanceBuffer);
    for (std::size_t s = 0; s < kShapeCount; ++s) {
        for (std::size_t d = 0; d < kShapeDetailCount; ++d)
            r.upload(r.shapes[d][s], makeShape(static_cast<Shape>(s), static_cast<ShapeDetail>(d)));
    }
    for (std::size_t x = 0; x < kWaterCells.size(); ++x)
        for (std::size_t z = 0; z < kWaterCells.size(); ++z)
            r.upload(r.grids[x][z], makeGrid(kWaterCells[x], kWaterCells[z]));
    glGenVertexArrays(1, &r.emptyVao);

    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleBuffer);
    glBindVertexArray(r.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleBuffer);
    constexpr GLsizei kStride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return r.ensureShadowMap(error);
}

void Renderer::setQuality(const RenderQuality& wanted) {
    Impl& r = *impl_;
    const RenderQuality q = wanted.clamped();
    if (q == r.quality) return;
    const bool edges = q.shadows != r.quality.shadows;
    r.quality = q;
    std::string error;
    // The sources are those init built: they build again, or the old programs stay.
    if (edges && r.lit[kShadowed]) r.buildLitPrograms(error);
    if (r.shadowTexture) r.ensureShadowMap(error);
}

const RenderQuality& Renderer::quality() const { return impl_->quality; }

void Renderer::shutdown() {
    Impl& r = *impl_;
    for (GLuint p : {r.lit[kShadowed], r.lit[kSunlit], r.lit[kBackdrop], r.shadow, r.sky, r.skyDome,
                     r.sunDisc, r.water, r.particle})
        if (p) glDeleteProgram(p);
    r.lit = {};
    r.shadow = r.sky = r.skyDome = r.sunDisc = r.water = r.particle = 0;
    auto freeMesh = [](GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = {};
    };
    for (auto& detail : r.shapes)
        for (auto& m : detail) freeMesh(m);
    for (auto& row : r.grids)
        for (auto& g : row) freeMesh(g);
    freeMesh(r.dome);
    r.terrain.release();
    glDeleteBuffers(1, &r.instanceBuffer);
    glDeleteVertexArrays(1, &r.emptyVao);
    glDeleteVertexArrays(1, &r.particleVao);
    glDeleteBuffers(1, &r.particleBuffer);
    r.releaseShadowMaps();
    r.scene.release();
    r.resolved.release();
    r.instanceBuffer = r.emptyVao = r.particleVao = r.particleBuffer = 0;
}

void Renderer::drawFrame(Engine& engine, int width, int height) {
    Impl& r = *impl_;
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    r.ensureTargets(width, height);
    r.gather(engine);
    for (const auto& b : r.opaque) stats_.objects += static_cast<int>(b.instances.size());
    stats_.objects += static_cast<int>(r.translucent.size());

    const Sun fallbackSun;
    const Sky fallbackSky;
    const Sun& sun = r.sun ? *r.sun : fallbackSun;
    const Sky& sky = r.sky_ ? *r.sky_ : fallbackSky;
    // Without a sun object, light falls from high in front and to the left.
    const Vec3 sunDir = glm::normalize(r.sun ? Vec3(r.sunRotation * glm::vec4(kForward, 0))
                                             : Vec3(fromEuler({50, 30, 0}) * kForward));
    const Vec3 sunColor = rgb(sun.color) * sun.intensity;
    const bool shadowsOn = sun.shadows && r.quality.shadows > 0;
    const int sceneWidth = r.sceneWidth(), sceneHeight = r.sceneHeight();
    r.drawn = true;

    // One shadow map, around the first view: other views read the same map with its matrix
    // (what lies outside it is lit). Drawn before the frame is cleared, so that the clear and the
    // frame's solids reach the rasteriser together.
    const auto cameras = camerasToDraw(r.cameras);
    glm::mat4 lightViewProj(1);
    if (!cameras.empty()) {
        const Object& first = cameras.front()->object();
        lightViewProj = r.lightBox(first.position(), first.forward(), sunDir, sun.shadowDistance);
        if (shadowsOn) {
            r.triangles = 0;
            stats_.drawCalls += r.drawShadowMap(lightViewProj, first.position(), stats_.shadowMapDrawn);
            stats_.shadowTriangles = r.triangles;
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, r.sceneFbo());
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const Camera* camera : cameras) {
        const auto scaled = [](float f, int size) {
            return static_cast<int>(std::lround(f * static_cast<float>(size)));
        };
        const int vx = scaled(camera->viewportPosition.x, sceneWidth);
        const int vy = scaled(camera->viewportPosition.y, sceneHeight);
        const int vw = std::max(1, scaled(camera->viewportSize.x, sceneWidth));
        const int vh = std::max(1, scaled(camera->viewportSize.y, sceneHeight));
        const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
        const glm::mat4 view = camera->view();
        const glm::mat4 proj = camera->projection(aspect);
        const glm::mat4 viewProj = proj * view;
        const Vec3 eye = camera->object().position();
        const Vec3 forward = camera->object().forward();

        r.triangles = 0;

        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);

        auto lighting = [&](GLuint p, const LitUniforms& u) {
            glUseProgram(p);
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
            glUniform3fv(u.sunDir, 1, &sunDir[0]);
            glUniform3fv(u.sunColor, 1, &sunColor[0]);
            glUniform3fv(u.skyAmbient, 1, &rgb(sun.skyAmbient)[0]);
            glUniform3fv(u.groundAmbient, 1, &rgb(sun.groundAmbient)[0]);
            glUniform3fv(u.cameraPos, 1, &eye[0]);
            glUniform3fv(u.viewDir, 1, &forward[0]);
            glUniform3fv(u.fogColor, 1, &rgb(sky.horizon)[0]);
            glUniform2f(u.fog, sky.fogStart, std::max(sky.fogEnd, sky.fogStart + 0.01f));
            glUniform1f(u.shadows, shadowsOn ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, r.shadowRead());
            glUniform1i(u.shadowMap, 0);
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        // Props the shadow map covers, terrain (fogged per vertex too), props beyond the map,
        // backdrops: near to far within each.
        const ScreenScale screen = screenScale(proj, vh);
        r.cull(r.opaque, viewProj, eye, {screen, shadowsOn ? &lightViewProj : nullptr, true});
        lighting(r.lit[kShadowed], r.litU[kShadowed]);
        stats_.drawCalls += r.drawCulled(kShadowed);
        stats_.drawCalls += r.terrain.draw(viewProj, r.triangles);
        lighting(r.lit[kSunlit], r.litU[kSunlit]);
        stats_.drawCalls += r.drawCulled(kSunlit);
        // The props go to a software rasteriser now: its threads shade them while this one sends
        // the rest of the frame (frame times also spread much less). A tiled GPU would instead
        // end its pass over the frame here and read it back in.
        if (r.software) glFlush();
        lighting(r.lit[kBackdrop], r.litU[kBackdrop]);
        stats_.drawCalls += r.drawCulled(kBackdrop);

        // The sky where nothing was drawn: after the solids, so covered pixels are never shaded.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        stats_.drawCalls += r.drawSky(proj, view, sky, sunDir, sunColor);
        glDepthFunc(GL_LESS);

        // Translucent solids and water: blended over the opaque scene, far to near.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!r.translucent.empty()) {
            lighting(r.lit[kBackdrop], r.litU[kBackdrop]);
            std::sort(r.translucent.begin(), r.translucent.end(), [&](const auto& a, const auto& b) {
                return glm::distance(Vec3(a.second.model[3]), eye) >
                       glm::distance(Vec3(b.second.model[3]), eye);
            });
            std::array<std::vector<Instance>, kShapeCount> one;
            for (const auto& [shape, inst] : r.translucent) {
                for (auto& v : one) v.clear();
                one[static_cast<std::size_t>(shape)].push_back(inst);
                stats_.drawCalls += r.drawBatches(one, r.shapes[static_cast<std::size_t>(ShapeDetail::Near)]);
            }
        }
        if (!r.waters.empty()) {
            glDisable(GL_CULL_FACE);
            lighting(r.water, r.waterU);
            const float t = static_cast<float>(engine.time().time());
            const Frustum frustum = frustumOf(viewProj);
            for (const auto& w : r.waters) {
                const auto cells = waterCells(frustum, w.model, std::abs(w.water->waveHeight), eye, screen);
                if (!cells) continue;
                const GpuMesh& grid = r.grids[cells->x][cells->z];
                glBindVertexArray(grid.vao);
                glUniformMatrix4fv(r.waterU.model, 1, GL_FALSE, glm::value_ptr(w.model));
                glUniform1f(r.waterU.waveHeight, w.water->waveHeight);
                glUniform1f(r.waterU.time, t * w.water->waveSpeed);
                const Color& c = w.water->color;
                glUniform4f(r.waterU.waterColor, c.r, c.g, c.b, c.a);
                glDrawElements(GL_TRIANGLES, grid.count, GL_UNSIGNED_INT, nullptr);
                r.triangles += grid.count / 3;
                ++stats_.drawCalls;
            }
        }
        if (!r.effects.empty()) {
            glDisable(GL_CULL_FACE);
            glUseProgram(r.particle);
            glUniformMatrix4fv(r.particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            const Vec3 right = camera->object().right();
            const Vec3 up = camera->object().up();
            glBindVertexArray(r.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, r.particleBuffer);
            for (bool additive : {false, true}) {
                auto& data = r.particleData;
                data.clear();
                for (const ParticleEffect* e : r.effects) {
                    if (e->additive() != additive) continue;
                    for (const auto& p : e->particles()) {
                        const float h = p.size * 0.5f;
                        const std::array<Vec2, 6> corners{Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1},
                                                          Vec2{-1, -1}, Vec2{1, 1},  Vec2{-1, 1}};
                        for (const Vec2& k : corners) {
                            const Vec3 at = p.position + (right * k.x + up * k.y) * h;
                            data.insert(data.end(), {at.x, at.y, at.z, k.x, k.y, p.color.r, p.color.g,
                                                     p.color.b, p.color.a});
                        }
                    }
                }
                if (data.empty()) continue;
                glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                             data.data(), GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 9));
                ++stats_.drawCalls;
            }
            glBindVertexArray(0);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        stats_.triangles += r.triangles;
    }

    if (cameras.empty()) {
        // No camera: the sky alone, seen looking at the horizon.
        glDisable(GL_DEPTH_TEST);
        const glm::mat4 proj = glm::perspectiveLH_NO(
            glm::radians(60.0f), static_cast<float>(sceneWidth) / static_cast<float>(sceneHeight), 0.3f,
            1000.0f);
        glDisable(GL_CULL_FACE);
        stats_.drawCalls += r.drawSky(proj, glm::lookAtLH(Vec3(0), kForward, kUp), sky, sunDir, sunColor);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    r.finishScene();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void Renderer::drawBackdrop(int width, int height, const Color& color) {
    Impl& r = *impl_;
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    r.ensureTargets(width, height);
    r.drawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool Renderer::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    const Impl& r = *impl_;
    if (!r.drawn) return false;
    width = r.width;
    height = r.height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace ic
