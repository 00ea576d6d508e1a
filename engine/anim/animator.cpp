/*
 * Plays boolean-driven clips that move, turn or scale objects in the hierarchy. Scene JSON is
 * checked and turned into clips first; onCreate then looks up each track's object and keeps a weak
 * pointer to it, in the same order as the tracks. From then on setBool only changes a clip's
 * direction, and onFrame moves its position towards 0 or 1 and has apply write the sampled poses.
 * Clips and state_ run in parallel by index, so the loops that read both also check the size of
 * state_, which can be shorter until onCreate or setBool sizes it.
 */
#include "engine/anim/animator.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace ic {

IC_REGISTER_COMPONENT(Animator);

void Animator::describe(Describe<Animator>& d) { d.field("Clips", &Animator::Clips); }

namespace {

Vec3 readVec3(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw FieldError(where + ": expected three numbers, got " + describeJson(j));
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

const char* propertyName(AnimTrack::Property p) {
    switch (p) {
        case AnimTrack::Property::Position:
            return "position";
        case AnimTrack::Property::Rotation:
            return "rotation";
        case AnimTrack::Property::Scale:
            return "scale";
    }
    return "?";
}

// Reads one track strictly: an unknown key is an error rather than ignored, so a misspelt optional
// key such as "times" cannot quietly fall back to its default.
AnimTrack readTrack(const Json& j) {
    if (!j.is_object()) throw FieldError("expected a track object, got " + describeJson(j));
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "property" && key != "keys" && key != "times")
            throw FieldError("unknown track key '" + key + "' (target, property, keys, times)");
    AnimTrack t;
    if (j.contains("target")) {
        if (!j["target"].is_string())
            throw FieldError("target: expected a path, got " + describeJson(j["target"]));
        t.target = j["target"].get<std::string>();
        // Both spellings of "the object itself" end as an empty target, the one form that resolve
        // and format test for.
        if (t.target == ".") t.target.clear();
    }
    const std::string property = j.value("property", std::string());
    if (property == "position")
        t.property = AnimTrack::Property::Position;
    else if (property == "rotation")
        t.property = AnimTrack::Property::Rotation;
    else if (property == "scale")
        t.property = AnimTrack::Property::Scale;
    else
        throw FieldError("property: expected position, rotation or scale, got '" + property + "'");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].size() < 2)
        throw FieldError("keys: expected a list of two or more poses");
    for (std::size_t i = 0; i < j["keys"].size(); ++i)
        t.keys.push_back(readVec3(j["keys"][i], "keys " + std::to_string(i)));
    if (j.contains("times")) {
        const Json& times = j["times"];
        if (!times.is_array() || times.size() != t.keys.size())
            throw FieldError("times: expected one number per key (" + std::to_string(t.keys.size()) + ")");
        // Starting below 0 lets a first time of 0 pass. Equal neighbours pass too, as only a
        // falling value is refused: 0, 0.5, 0.5, 1 makes the pose jump at the middle. The first
        // time need not be 0; sample holds the first key until it is reached.
        float last = -1;
        for (const auto& v : times) {
            if (!v.is_number()) throw FieldError("times: expected numbers, got " + describeJson(v));
            const float f = v.get<float>();
            if (f < 0 || f > 1 || f < last) throw FieldError("times: expected rising values from 0 to 1");
            t.times.push_back(last = f);
        }
    } else {
        // Three keys get the times 0, 0.5 and 1. The check for two or more keys above keeps the
        // divisor from being 0.
        for (std::size_t i = 0; i < t.keys.size(); ++i)
            t.times.push_back(static_cast<float>(i) / static_cast<float>(t.keys.size() - 1));
    }
    return t;
}

}  // namespace

// Needs one time per key, in order, which readTrack ensures. Outside the range of times the
// nearest end key is held, so nothing is extrapolated.
Vec3 AnimTrack::sample(float t) const {
    if (keys.empty()) return Vec3(0);
    if (t <= times.front()) return keys.front();
    if (t >= times.back()) return keys.back();
    // Stops at the first key whose time is not below t, then blends from the key before it. With
    // times 0, 0.5, 1 and t = 0.75, i becomes 2, the span is 0.5 and f is 0.5, halfway between the
    // last two keys.
    std::size_t i = 1;
    while (i + 1 < times.size() && times[i] < t) ++i;
    const float span = times[i] - times[i - 1];
    const float f = span > 0 ? (t - times[i - 1]) / span : 1.0f;
    return glm::mix(keys[i - 1], keys[i], f);
}

void FieldCodec<AnimClip>::read(AnimClip& v, const Json& j, ReadContext&) {
    if (!j.is_object()) throw FieldError("expected a clip object, got " + describeJson(j));
    for (const auto& [key, value] : j.items())
        if (key != "flag" && key != "duration" && key != "easing" && key != "on" && key != "tracks")
            throw FieldError("unknown clip key '" + key + "' (flag, duration, easing, on, tracks)");
    // Starts from the defaults, so optional keys left out do not keep values from an earlier read
    // and tracks are not appended to old ones.
    v = AnimClip{};
    if (!j.contains("flag") || !j["flag"].is_string() || j["flag"].get<std::string>().empty())
        throw FieldError("flag: expected the flag's name");
    v.flag = j["flag"].get<std::string>();
    if (j.contains("duration")) {
        if (!j["duration"].is_number() || j["duration"].get<float>() <= 0)
            throw FieldError("duration: expected seconds above 0, got " + describeJson(j["duration"]));
        v.duration = j["duration"].get<float>();
    }
    const std::string easing = j.value("easing", std::string("linear"));
    if (easing != "linear" && easing != "smooth")
        throw FieldError("easing: expected linear or smooth, got '" + easing + "'");
    v.smooth = easing == "smooth";
    if (j.contains("on")) {
        if (!j["on"].is_boolean())
            throw FieldError("on: expected true or false, got " + describeJson(j["on"]));
        v.on = j["on"].get<bool>();
    }
    if (!j.contains("tracks") || !j["tracks"].is_array() || j["tracks"].empty())
        throw FieldError("tracks: expected a list of one or more tracks");
    for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
        // Errors from readTrack do not say which track they concern, so the clip's flag and the
        // track index are put in front, as in "clip 'IsUp' track 0: keys: ...".
        try {
            v.tracks.push_back(readTrack(j["tracks"][i]));
        } catch (const FieldError& e) {
            throw FieldError("clip '" + v.flag + "' track " + std::to_string(i) + ": " + e.what());
        }
    }
}

// Gives a one-line summary of flag, duration and then target.property for each track; the object
// itself shows as ".". Key poses, times, easing and "on" are left out, so a clip cannot be rebuilt
// from it.
std::string FieldCodec<AnimClip>::format(const AnimClip& v) {
    std::string out = v.flag + ":" + formatFloat(v.duration) + "s";
    for (const auto& t : v.tracks)
        out += std::string(":") + (t.target.empty() ? "." : t.target) + "." + propertyName(t.property);
    return out;
}

Object* Animator::resolve(const std::string& path) const {
    return path.empty() ? &object() : object().find(path);
}

void Animator::onCreate() {
    // Flags set before the object first became active keep their value.
    state_.resize(Clips.size());
    for (std::size_t c = 0; c < Clips.size(); ++c) {
        Playing& p = state_[c];
        // Cleared first because targets must match the clip's tracks one to one; entries left over
        // from an earlier call would shift the indexes.
        p.targets.clear();
        for (const auto& track : Clips[c].tracks) {
            Object* target = resolve(track.target);
            if (!target)
                log().error("Animator on '" + object().path() + "': clip '" + Clips[c].flag +
                            "' has no object '" + track.target + "' to move");
            // A missing object still takes a slot, as an empty pointer, so later tracks keep their
            // index and apply just skips this one.
            p.targets.push_back(target ? target->weak_from_this() : std::weak_ptr<Object>());
        }
        if (Clips[c].on) {
            p.position = 1;
            p.forward = true;
            // The end pose has to be written here: onFrame passes over a clip that is already at
            // its goal.
            apply(c);
        }
    }
}

bool Animator::hasFlag(std::string_view flag) const {
    return std::any_of(Clips.begin(), Clips.end(), [&](const AnimClip& c) { return c.flag == flag; });
}

// Changes only the direction of each clip bound to the flag; the poses follow in onFrame. Position
// is kept, so a clip turned round at 0.4 takes 0.4 of its duration to get back.
bool Animator::setBool(std::string_view flag, bool value) {
    // May run before onCreate, when there is no state yet. New entries start at position 0,
    // playing backwards, which is at rest.
    if (state_.size() != Clips.size()) state_.resize(Clips.size());
    bool found = false;
    for (std::size_t c = 0; c < Clips.size(); ++c) {
        if (Clips[c].flag != flag) continue;
        found = true;
        state_[c].forward = value;
    }
    if (!found) log().error("Animator on '" + object().path() + "' has no flag '" + std::string(flag) + "'");
    return found;
}

bool Animator::getBool(std::string_view flag) const {
    for (std::size_t c = 0; c < Clips.size() && c < state_.size(); ++c)
        if (Clips[c].flag == flag) return state_[c].forward;
    return false;
}

float Animator::progress(std::string_view flag) const {
    for (std::size_t c = 0; c < Clips.size(); ++c)
        if (Clips[c].flag == flag) return c < state_.size() ? state_[c].position : 0.0f;
    // Lies outside 0..1, so callers can tell an unknown flag from a clip resting at its first
    // pose.
    return -1;
}

bool Animator::moving() const {
    for (const auto& p : state_)
        if (p.forward ? p.position < 1 : p.position > 0) return true;
    return false;
}

void Animator::onFrame() {
    const float dt = time().deltaTime();
    for (std::size_t c = 0; c < Clips.size() && c < state_.size(); ++c) {
        Playing& p = state_[c];
        const float goal = p.forward ? 1.0f : 0.0f;
        // The exact comparison works because the clamp below lands precisely on 0 or 1. The frame
        // that reaches the goal still calls apply, so the end pose is written before the clip goes
        // quiet.
        if (p.position == goal) continue;
        // Position is a share of the clip: with a duration of 1.5 s, a frame of 0.15 s moves it by
        // 0.1. The division relies on read refusing durations of 0 or less.
        const float step = dt / Clips[c].duration;
        p.position = p.forward ? std::min(1.0f, p.position + step) : std::max(0.0f, p.position - step);
        apply(c);
    }
}

void Animator::apply(std::size_t c) {
    const AnimClip& clip = Clips[c];
    const Playing& p = state_[c];
    // Smooth easing maps 0, 0.25, 0.5 and 1 to 0, about 0.16, 0.5 and 1, so motion is slow at both
    // ends while the stored position stays linear.
    const float t = clip.smooth ? p.position * p.position * (3 - 2 * p.position) : p.position;
    for (std::size_t i = 0; i < clip.tracks.size() && i < p.targets.size(); ++i) {
        const auto target = p.targets[i].lock();
        // Targets are not owned and may go away while the clip plays; only their track is skipped
        // and the others carry on.
        if (!target || target->destroyPending()) continue;
        const AnimTrack& track = clip.tracks[i];
        const Vec3 pose = track.sample(t);
        switch (track.property) {
            case AnimTrack::Property::Position:
                target->setLocalPosition(pose);
                break;
            case AnimTrack::Property::Rotation:
                target->setLocalEulerAngles(pose);
                break;
            case AnimTrack::Property::Scale:
                target->setLocalScale(pose);
                break;
        }
    }
}

}  // namespace ic
