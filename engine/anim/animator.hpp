#pragma once
// An animation controller: boolean flags by name, each playing the clips bound to
// it. Setting a flag true plays its clips forwards towards their end pose; setting
// it false plays them back towards their first pose, from wherever they are. Clips
// advance in scaled game time in the frame hook, headless too, so physics and
// triggers see the moved objects.
//
// Scene data:
//   { "type": "Animator",
//     "Clips": [ { "flag": "IsUp", "duration": 1.5, "easing": "smooth",
//                  "tracks": [ { "target": "Arm", "property": "rotation",
//                                "keys": [[0, 0, 0], [-70, 0, 0]], "times": [0, 1] } ] } ] }
//   target:   path of a descendant ("" or "." for the object itself)
//   property: "position", "rotation" (pitch, yaw, roll degrees, interpolated as angles so
//             turns past 180 work) or "scale"; local values
//   keys:     two or more poses; "times" (optional, 0..1 of the clip, rising) spaces them,
//             evenly by default
//   easing:   "linear" (default) or "smooth" (eases in and out)
//   "on": true starts the flag set, with its clips at their end pose.
// A clip only writes its tracks while it moves, so objects keep their scene pose
// until a flag first changes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/field.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

struct AnimTrack {
    enum class Property { Position, Rotation, Scale };
    std::string target;
    Property property = Property::Position;
    std::vector<Vec3> keys;
    std::vector<float> times;  // one per key, rising from 0 to 1

    // The pose at `t` (0..1 of the clip).
    Vec3 sample(float t) const;
};

struct AnimClip {
    std::string flag;
    float duration = 1;
    bool smooth = false;
    bool on = false;
    std::vector<AnimTrack> tracks;
};

template <>
struct FieldCodec<AnimClip> {
    static constexpr std::string_view name = "animation clip";
    static void read(AnimClip& v, const Json& j, ReadContext&);
    static std::string format(const AnimClip& v);
    static void parse(AnimClip&, std::string_view, TextContext&) {
        throw FieldError("an animation clip is set in the scene data, not from text");
    }
    static void copy(AnimClip& d, const AnimClip& s, const RemapContext&) { d = s; }
};

class Animator : public Component {
public:
    static void describe(Describe<Animator>& d);

    std::vector<AnimClip> Clips;

    // Sets a flag; its clips start playing towards the new value. false (with an error
    // line naming the object) when no clip uses the flag.
    bool setBool(std::string_view flag, bool value);
    // false for a flag no clip uses.
    bool getBool(std::string_view flag) const;
    bool hasFlag(std::string_view flag) const;
    // Where the first clip of the flag is, 0 (first pose) .. 1 (end pose); -1 for an unknown flag.
    float progress(std::string_view flag) const;
    // Some clip is still on its way.
    bool moving() const;

    void onCreate() override;
    void onFrame() override;

private:
    struct Playing {
        float position = 0;  // 0..1
        bool forward = false;
        std::vector<std::weak_ptr<Object>> targets;
    };
    void apply(std::size_t clip);
    Object* resolve(const std::string& path) const;

    std::vector<Playing> state_;
};

}  // namespace ic
