/*
 * Turns field values into text and back, and reads them from JSON scene data. Scene values enter
 * through the codecs' read functions, which check the JSON type and range before storing; console
 * text goes through the parse functions, which build on the number parsers at the top. A value
 * that does not fit throws FieldError with a message that quotes or describes it, while
 * parseFloat, parseInt and parseHexColor report failure by returning false. The vector and colour
 * codecs collect their parts in locals first, so a refused value leaves the field as it was.
 */
#include "engine/core/field.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ic {

std::string formatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // The buffer is ample for the shortest form of any float, so this branch is only a fallback.
    if (ec != std::errc{}) return "nan";
    return std::string(buf, end);
}

bool parseFloat(std::string_view text, float& out) {
    // from_chars does not accept a leading plus sign, so "+1.5" has to lose it first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "1.5x", and isfinite is needed because
    // from_chars itself accepts "inf" and "nan". `out` is written only on success.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Use `out` only when this returns true: for "12x" from_chars has already stored 12 before the end
// check fails.
bool parseInt(std::string_view text, std::int32_t& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Runs of separators count as one, so "1, 2" gives two numbers and blank text gives an empty list.
// Callers that need a fixed count check the size themselves.
std::vector<float> parseFloats(std::string_view text) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        if (j > i) {
            float f;
            if (!parseFloat(text.substr(i, j - i), f))
                throw FieldError("not a number: '" + std::string(text.substr(i, j - i)) + "'");
            out.push_back(f);
        }
        i = j;
    }
    return out;
}

// Lists and objects are named by kind only, which keeps error lines short; texts and numbers are
// shown as written in JSON.
std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.dump();
        case Json::value_t::string:
            return "the text " + j.dump();
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return j.dump();
    }
}

namespace {

// A JSON number that a float holds: finite, at most about 3.4e38 in size.
float jsonFloat(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number, got " + describeJson(j));
    const double wide = j.get<double>();
    // The range is checked while the value is still a double, because converting one beyond the
    // float range, such as 1e39, is undefined.
    if (!std::isfinite(wide) || std::abs(wide) > std::numeric_limits<float>::max())
        throw FieldError("number out of range: " + j.dump());
    return static_cast<float>(wide);
}

}  // namespace

bool readRefPath(const Json& j, std::string& path) {
    if (j.is_null()) return false;
    if (!j.is_string()) throw FieldError("expected a path or null, got " + describeJson(j));
    path = j.get<std::string>();
    return true;
}

std::size_t readListLength(const Json& j) {
    if (!j.is_array()) throw FieldError("expected a list, got " + describeJson(j));
    return j.size();
}

// The index is not checked; it must stay below what readListLength returned. The reference points
// into `list`.
const Json& listElement(const Json& list, std::size_t index) { return list[index]; }

void FieldCodec<std::int32_t>::read(std::int32_t& v, const Json& j, ReadContext&) {
    // A number written with a fraction is refused even when it is whole, such as 3.0.
    if (!j.is_number_integer()) throw FieldError("expected an integer, got " + describeJson(j));
    // Read in 64 bits so that 2147483648 is refused by the range check instead of wrapping in the
    // cast.
    const auto wide = j.get<std::int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) throw FieldError("integer out of range: " + j.dump());
    v = static_cast<std::int32_t>(wide);
}

void FieldCodec<float>::read(float& v, const Json& j, ReadContext&) { v = jsonFloat(j); }

void FieldCodec<bool>::read(bool& v, const Json& j, ReadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + describeJson(j));
    v = j.get<bool>();
}

void FieldCodec<std::string>::read(std::string& v, const Json& j, ReadContext&) {
    if (!j.is_string()) throw FieldError("expected a text, got " + describeJson(j));
    v = j.get<std::string>();
}

namespace {

// Needs exactly N numbers. `out` may be partly filled when an element throws, so callers pass a
// local array.
template <int N>
void readFloats(float (&out)[N], const Json& j, std::string_view what) {
    if (!j.is_array() || j.size() != N)
        throw FieldError("expected " + std::string(what) + ", got " + describeJson(j));
    for (int i = 0; i < N; ++i) {
        // jsonFloat would refuse this too, but here the message can name the whole expected shape.
        if (!j[i].is_number()) throw FieldError("expected " + std::string(what) + ", got " + j.dump());
        out[i] = jsonFloat(j[i]);
    }
}

// The spaces match what parseFloats splits on, so formatted finite vectors and colours can be
// parsed again.
std::string joinFloats(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        if (!out.empty()) out += ' ';
        out += formatFloat(v);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(std::string_view t, Color& c) {
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return false;
    // Alpha stays 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    // Seven characters give three passes and nine give four. "#ff8000" becomes 1, 128/255 (about
    // 0.502), 0 with alpha 1.
    for (std::size_t i = 0; i * 2 + 1 < t.size(); ++i) {
        const int hi = hexDigit(t[1 + i * 2]), lo = hexDigit(t[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace

void FieldCodec<Vec3>::read(Vec3& v, const Json& j, ReadContext&) {
    float f[3];
    readFloats(f, j, "a vector [x, y, z]");
    v = {f[0], f[1], f[2]};
}
std::string FieldCodec<Vec3>::format(const Vec3& v) { return joinFloats({v.x, v.y, v.z}); }
void FieldCodec<Vec3>::parse(Vec3& v, std::string_view t, TextContext&) {
    const auto f = parseFloats(t);
    if (f.size() != 3) throw FieldError("expected three numbers, got '" + std::string(t) + "'");
    v = {f[0], f[1], f[2]};
}

void FieldCodec<Vec2>::read(Vec2& v, const Json& j, ReadContext&) {
    float f[2];
    readFloats(f, j, "a vector [x, y]");
    v = {f[0], f[1]};
}
std::string FieldCodec<Vec2>::format(const Vec2& v) { return joinFloats({v.x, v.y}); }
void FieldCodec<Vec2>::parse(Vec2& v, std::string_view t, TextContext&) {
    const auto f = parseFloats(t);
    if (f.size() != 2) throw FieldError("expected two numbers, got '" + std::string(t) + "'");
    v = {f[0], f[1]};
}

void FieldCodec<Color>::read(Color& v, const Json& j, ReadContext&) {
    if (j.is_string()) {
        if (!parseHexColor(j.get<std::string>(), v))
            throw FieldError("expected a colour \"#rrggbb\", got " + j.dump());
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        readFloats(f, j, "a colour [r, g, b(, a)]");
        v = {f[0], f[1], f[2], 1};
        return;
    }
    // Everything that is neither a text nor a list of three ends here, so wrong types and lengths
    // get their error from readFloats.
    float f[4];
    readFloats(f, j, "a colour [r, g, b(, a)]");
    v = {f[0], f[1], f[2], f[3]};
}
std::string FieldCodec<Color>::format(const Color& v) { return joinFloats({v.r, v.g, v.b, v.a}); }
void FieldCodec<Color>::parse(Color& v, std::string_view t, TextContext&) {
    // Text that is not a valid hex colour falls through to the number form, so "#12" fails in
    // parseFloats as not a number.
    if (parseHexColor(t, v)) return;
    const auto f = parseFloats(t);
    if (f.size() != 3 && f.size() != 4) throw FieldError("expected a colour, got '" + std::string(t) + "'");
    v = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

}  // namespace ic
