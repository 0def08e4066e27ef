/*
 * Reads animation clips from JSON and works out which time and frame a playing clip shows.
 * readClip checks the key names, then has helpers fill the frames, curves and events, and settles
 * the length last, because the default length depends on what they read. Reading stops at the
 * first problem, with the error in the context and the clip possibly half filled. The playback
 * methods rely on what reading has ensured: a length above 0 and frame times that increase.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/ReadScope.h"
#include "engine/audio/SoundClip.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

// `j` must be an object, since array items have no key; the callers here test that first. The
// error lists what would have been accepted: a key "tme" in a frame gives `unknown key "tme"
// (expected time, sprite)`.
bool onlyKeys(const Json& j, ReadContext& ctx, std::initializer_list<const char*> allowed,
              const std::set<std::string>& alsoAllowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = alsoAllowed.count(it.key()) > 0;
        for (const char* a : allowed)
            known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed)
            list += std::string(list.empty() ? "" : ", ") + a;
        for (const auto& a : alsoAllowed)
            list += ", " + a;
        return ctx.failText("unknown key \"" + it.key() + "\" (expected " + list + ")");
    }
    return true;
}

// With length 2, a looping clip turns 5 into 1 and 4 into 0, while one that does not loop holds 5
// at 2. 3.9999995 wraps to 1.9999995, which is within the tolerance of the end and so gives 0. The
// length must be above 0, or fmod has no valid result.
double AnimationClip::sampleTime(double playingTime) const {
    if (playingTime <= 0) return 0;
    if (!loop) return std::min(playingTime, double(length));
    double t = std::fmod(playingTime, double(length));
    // A time a hair below a whole loop shows the loop's start, as the events do.
    return length - t <= kClipTimeEpsilon ? 0.0 : t;
}

// The last frame whose time has come wins, so the times must increase: with frames at 0, 0.1 and
// 0.2, t = 0.15 gives 1. The first frame is also shown before its own time, since the search
// starts from index 0 without testing it.
int AnimationClip::frameAt(double t) const {
    int shown = frames.empty() ? -1 : 0;
    for (size_t i = 1; i < frames.size(); ++i)
        if (double(frames[i].time) <= t + kClipTimeEpsilon) shown = int(i);
    return shown;
}

namespace {

bool readTime(const Json& j, ReadContext& ctx, float& out) {
    // isfinite also catches NaN, which the test for negative numbers lets through.
    if (!j.is_number() || j.get<double>() < 0 || !std::isfinite(j.get<double>()))
        return ctx.fail("expected a time in seconds, 0 or more", j);
    out = float(j.get<double>());
    return true;
}

bool readSprite(const Json& j, ReadContext& ctx, std::shared_ptr<Sprite>& out) {
    if (!j.is_string()) return ctx.fail("expected a sprite name", j);
    return Codec<std::shared_ptr<Sprite>>::read(j, out, ctx);
}

bool readChannel(const Json& j, ReadContext& ctx, TransformChannel& out) {
    static const std::pair<const char*, TransformChannel> names[] = {
        {"position.x", TransformChannel::PositionX}, {"position.y", TransformChannel::PositionY},
        {"position.z", TransformChannel::PositionZ}, {"rotation.x", TransformChannel::RotationX},
        {"rotation.y", TransformChannel::RotationY}, {"rotation.z", TransformChannel::RotationZ},
        {"scale.x", TransformChannel::ScaleX},       {"scale.y", TransformChannel::ScaleY},
        {"scale.z", TransformChannel::ScaleZ}};
    if (j.is_string())
        for (auto& [n, c] : names)
            if (j.get<std::string>() == n) return out = c, true;
    // Reached by a value that is not text as well as by an unknown name; a match has already set
    // `out` and returned.
    return ctx.fail("expected position.x|y|z, rotation.x|y|z (Euler degrees) or scale.x|y|z", j);
}

// The order of the tests matters: an integer is a number too, so it is tried first. That way 3
// becomes an int and 3.0 a float.
bool readArg(const Json& j, ReadContext& ctx, Value& out) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = int(j.get<int64_t>());
    else if (j.is_number())
        out = float(j.get<double>());
    else if (j.is_string())
        out = j.get<std::string>();
    else if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    else if (j.is_object() && j.size() == 1 && (j.contains("sound") || j.contains("sprite"))) {
        bool sound = j.contains("sound");
        const Json& name = sound ? j["sound"] : j["sprite"];
        if (!name.is_string()) return ctx.fail("expected an asset name", name);
        std::string err;
        auto asset = ctx.findAsset(sound ? typeid(SoundClip) : typeid(Sprite), name.get<std::string>(), err);
        if (!asset) return ctx.failText(err);
        // The cast has to name the same type that was asked of findAsset above; only then is the
        // pointer turned into one to the common Asset base.
        if (sound)
            out = std::shared_ptr<Asset>(std::static_pointer_cast<SoundClip>(asset));
        else
            out = std::shared_ptr<Asset>(std::static_pointer_cast<Sprite>(asset));
    } else
        return ctx.fail("expected a bool, a number, a text, a vector [x, y, z], {\"sound\": name} or "
                        "{\"sprite\": name}",
                        j);
    return true;
}

// Frames come in two forms: "sprites", a plain list spaced evenly by frameRate, or "frames", with
// a time for each. Having neither is fine, as a clip may consist of curves or events alone.
bool readFrames(const Json& j, ReadContext& ctx, AnimationClip& out) {
    if (j.contains("sprites") && j.contains("frames"))
        return ctx.failText("give either \"sprites\" or \"frames\", not both");
    if (j.contains("sprites")) {
        // Frames per second when "sprites" comes without a "frameRate".
        float rate = 10;
        if (j.contains("frameRate")) {
            ReadScope s(ctx, "frameRate");
            const Json& r = j["frameRate"];
            if (!r.is_number() || r.get<double>() <= 0)
                return ctx.fail("expected frames per second, more than 0", r);
            rate = float(r.get<double>());
        }
        ReadScope s(ctx, "sprites");
        const Json& list = j["sprites"];
        if (!list.is_array() || list.empty())
            return ctx.fail("expected a non-empty array of sprite names", list);
        for (size_t i = 0; i < list.size(); ++i) {
            ReadScope e(ctx, "", i);
            SpriteKey k;
            // Computed from the index rather than by adding up steps, so rounding does not build
            // up. Eight sprites at rate 10 start at 0, 0.1 and so on to 0.7, and the clip lasts
            // 0.8 unless it gives a length.
            k.time = float(double(i) / rate);
            if (!readSprite(list[i], ctx, k.sprite)) return false;
            out.frames.push_back(std::move(k));
        }
        // Every frame lasts 1/rate, the last one too.
        if (!j.contains("length")) out.length = float(double(list.size()) / rate);
        return true;
    }
    if (j.contains("frameRate")) return ctx.failText("\"frameRate\" goes with \"sprites\"");
    if (!j.contains("frames")) return true;
    ReadScope s(ctx, "frames");
    const Json& list = j["frames"];
    if (!list.is_array() || list.empty())
        return ctx.fail("expected a non-empty array of {\"time\", \"sprite\"}", list);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadScope e(ctx, "", i);
        const Json& f = list[i];
        if (!f.is_object() || !f.contains("sprite"))
            return ctx.fail("expected {\"time\": seconds, \"sprite\": name}", f);
        if (!onlyKeys(f, ctx, {"time", "sprite"})) return false;
        SpriteKey k;
        if (f.contains("time")) {
            ReadScope t(ctx, "time");
            if (!readTime(f["time"], ctx, k.time)) return false;
        }
        // A missing "time" leaves 0, so only the first frame can go without one: a second frame at
        // 0 is refused. Frames are not sorted, unlike events.
        if (!out.frames.empty() && k.time <= out.frames.back().time)
            return ctx.fail("expected frame times that increase", f);
        ReadScope sp(ctx, "sprite");
        if (!readSprite(f["sprite"], ctx, k.sprite)) return false;
        out.frames.push_back(std::move(k));
    }
    return true;
}

bool readCurves(const Json& list, ReadContext& ctx, AnimationClip& out) {
    if (!list.is_array()) return ctx.fail("expected an array of {\"path\", \"property\", \"curve\"}", list);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadScope e(ctx, "", i);
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("property") || !c.contains("curve"))
            return ctx.fail("expected {\"path\": child, \"property\": \"position.y\", \"curve\": keys}", c);
        if (!onlyKeys(c, ctx, {"path", "property", "curve"})) return false;
        std::string path;
        if (c.contains("path")) {
            ReadScope p(ctx, "path");
            if (!c["path"].is_string())
                return ctx.fail("expected a path below the animated object", c["path"]);
            path = c["path"].get<std::string>();
        }
        ChannelCurve cc;
        {
            // The braces close this scope before the one for "curve" opens, so the two stand side
            // by side and not one inside the other.
            ReadScope p(ctx, "property");
            if (!readChannel(c["property"], ctx, cc.channel)) return false;
        }
        {
            ReadScope p(ctx, "curve");
            if (!Codec<Curve>::read(c["curve"], cc.curve, ctx)) return false;
            // Tested while the "curve" scope is still open, so the error belongs to that key.
            if (cc.curve.empty()) return ctx.fail("expected at least one key", c["curve"]);
        }
        // Entries with the same path share one track, even when others stand between them: paths
        // "arm", "" and "arm" give two tracks, the first with two curves.
        auto track =
            std::find_if(out.tracks.begin(), out.tracks.end(), [&](auto& t) { return t.path == path; });
        // Inserting may move the whole vector, so the iterator is taken anew from insert().
        if (track == out.tracks.end()) track = out.tracks.insert(out.tracks.end(), TransformTrack{path, {}});
        // Looks only within the same path; two objects may each have a curve for position.x.
        for (auto& existing : track->curves)
            if (existing.channel == cc.channel) return ctx.failText("this property already has a curve");
        track->curves.push_back(std::move(cc));
    }
    return true;
}

// Only "call" is required. An event without a "time" happens at 0, and the other keys keep the
// defaults of AnimationEvent.
bool readEvents(const Json& list, ReadContext& ctx, AnimationClip& out) {
    if (!list.is_array()) return ctx.fail("expected an array of {\"time\", \"call\"}", list);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadScope e(ctx, "", i);
        const Json& ev = list[i];
        if (!ev.is_object() || !ev.contains("call") || !ev["call"].is_string() ||
            ev["call"].get<std::string>().empty())
            return ctx.fail("expected {\"time\": seconds, \"call\": operation name}", ev);
        if (!onlyKeys(ev, ctx, {"time", "call", "arg", "path", "required"})) return false;
        AnimationEvent a;
        a.call = ev["call"].get<std::string>();
        if (ev.contains("time")) {
            ReadScope t(ctx, "time");
            if (!readTime(ev["time"], ctx, a.time)) return false;
        }
        if (ev.contains("arg")) {
            ReadScope t(ctx, "arg");
            if (!readArg(ev["arg"], ctx, a.arg)) return false;
        }
        if (ev.contains("path")) {
            ReadScope t(ctx, "path");
            if (!Codec<std::string>::read(ev["path"], a.path, ctx)) return false;
        }
        if (ev.contains("required")) {
            ReadScope t(ctx, "required");
            if (!Codec<bool>::read(ev["required"], a.required, ctx)) return false;
        }
        out.events.push_back(std::move(a));
    }
    // Events may be written in any order. The stable sort keeps the written order for equal times:
    // a at 0.5, b at 0.2 and c at 0.5 become b, a, c. readClip then relies on the last event being
    // the latest.
    std::stable_sort(out.events.begin(), out.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}

} // namespace

// Pass a fresh clip: a missing key leaves what `out` already holds, and frames, curves and events
// are added to its lists.
bool readClip(const Json& j, ReadContext& ctx, AnimationClip& out, const std::set<std::string>& otherKeys) {
    if (!j.is_object()) return ctx.fail("expected an object", j);
    if (!onlyKeys(j, ctx,
                  {"length", "loop", "frameRate", "sprites", "frames", "spriteTarget", "curves", "events"},
                  otherKeys))
        return false;
    if (j.contains("loop")) {
        ReadScope s(ctx, "loop");
        if (!Codec<bool>::read(j["loop"], out.loop, ctx)) return false;
    }
    if (j.contains("spriteTarget")) {
        ReadScope s(ctx, "spriteTarget");
        if (!Codec<std::string>::read(j["spriteTarget"], out.spriteTarget, ctx)) return false;
    }
    // For "sprites" this may already set the length, which is why the default further down skips
    // such clips.
    if (!readFrames(j, ctx, out)) return false;
    if (j.contains("curves")) {
        ReadScope s(ctx, "curves");
        if (!readCurves(j["curves"], ctx, out)) return false;
    }
    if (j.contains("events")) {
        ReadScope s(ctx, "events");
        if (!readEvents(j["events"], ctx, out)) return false;
    }
    if (j.contains("length")) {
        ReadScope s(ctx, "length");
        const Json& l = j["length"];
        // Written as "not above 0" so that NaN is refused as well.
        if (!l.is_number() || !(l.get<double>() > 0))
            return ctx.fail("expected a length in seconds, more than 0", l);
        out.length = float(l.get<double>());
    } else if (!j.contains("sprites")) {
        // The last thing that happens in the clip; one second for a clip that is a single pose.
        float last = 0;
        // Frame times increase, so the last frame is the latest.
        if (!out.frames.empty()) last = out.frames.back().time;
        for (auto& t : out.tracks)
            for (auto& c : t.curves)
                last = std::max(last, c.curve.length());
        if (!out.events.empty()) last = std::max(last, out.events.back().time);
        // Frames at 0 and 0.4, a curve of length 0.6 and an event at 0.5 give 0.6. A single frame
        // at 0 gives 1, which keeps the length above 0.
        out.length = last > 0 ? last : 1.0f;
    }
    // Matters when a length was given: eight sprites at rate 10 with length 0.5 fail at frame 6,
    // which starts at 0.6, while frame 5 at 0.5 still passes. Frames are counted from 0.
    for (size_t i = 0; i < out.frames.size(); ++i)
        if (out.frames[i].time > out.length + kClipTimeEpsilon)
            return ctx.failText("frame " + std::to_string(i) + " starts after the clip's length");
    // Can fail without a given length too: eight sprites at rate 10 make 0.8 seconds, and an event
    // at 1 does not extend that. Curves are not tested, so their keys may run past the end.
    for (auto& e : out.events)
        if (e.time > out.length + kClipTimeEpsilon)
            return ctx.failText("event \"" + e.call + "\" comes after the clip's length");
    return true;
}

} // namespace eng
