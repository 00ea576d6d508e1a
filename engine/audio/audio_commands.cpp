/*
 * Registers the sound words on the console. Words that take a path find their SoundSource through
 * source(), while the play counts, clip list and master volume come from the engine's Audio.
 * Queries return text and actions change something; wrong arguments end in a ConsoleError, thrown
 * before anything is changed.
 */
#include "engine/audio/audio_commands.hpp"

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field.hpp"
#include "engine/core/object.hpp"

namespace ic {

namespace {

// Never returns without a component: an object that has no SoundSource raises an error giving the
// object's own path.
SoundSource& source(Console& console, const std::string& path) {
    Object& o = console.resolvePath(path);
    auto* s = o.get<SoundSource>();
    if (!s) throw ConsoleError("'" + o.path() + "' has no SoundSource");
    return *s;
}

}  // namespace

void addAudioCommands(Console& console) {
    console.addQuery("audio", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: audio PATH enabled|playing|oneshots|volume");
        // The path is resolved before the question is looked at, so with both wrong the path error
        // is the one reported.
        SoundSource* s = &source(console, a[0]);
        const std::string& what = a[1];
        if (what == "enabled") return std::string(s->enabled() ? "true" : "false");
        if (what == "playing") return std::string(s->playing() ? "true" : "false");
        if (what == "oneshots") return std::to_string(s->oneShots());
        if (what == "volume") return formatFloat(s->mixedVolume());
        throw ConsoleError("audio answers enabled, playing, oneshots or volume, not '" + what + "'");
    });
    console.addAction("audio-enable", [&console](const Console::Args& a) {
        // Only the exact words true and false pass, so the comparison below cannot take a typo for
        // false.
        if (a.size() != 2 || (a[1] != "true" && a[1] != "false"))
            throw ConsoleError("usage: audio-enable PATH true|false");
        source(console, a[0]).setEnabled(a[1] == "true");
    });
    console.addAction("audio-oneshot", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: audio-oneshot PATH CLIP");
        // Checked before the path, so an unknown clip name is an error here and does not reach
        // playOneShot.
        if (!isSoundClip(a[1])) throw ConsoleError("no sound clip '" + a[1] + "'");
        source(console, a[0]).playOneShot(a[1]);
    });
    console.addQuery("audio-plays", [&console](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: audio-plays CLIP");
        // Without this check a misspelt name would answer 0, just like a clip that has not been
        // played yet.
        if (!isSoundClip(a[0])) throw ConsoleError("no sound clip '" + a[0] + "'");
        return std::to_string(console.engine().require<Audio>().playCount(a[0]));
    });
    console.addQuery("audio-clips", [&console](const Console::Args& a) {
        if (!a.empty()) throw ConsoleError("usage: audio-clips");
        Audio& audio = console.engine().require<Audio>();
        std::string out;
        for (const auto& name : soundClipNames()) {
            // The first lookup synthesises the whole bank if nothing has played yet. A name with
            // no clip is listed with length 0.
            const Pcm* c = audio.clip(name);
            if (!out.empty()) out += ' ';
            out += name + ':' + formatFloat(c ? c->seconds() : 0.0f);
        }
        return out;
    });
    console.addQuery("volume", [&console](const Console::Args& a) {
        if (!a.empty()) throw ConsoleError("usage: volume");
        return formatFloat(console.engine().require<Audio>().volume());
    });
}

}  // namespace ic
