// The game's sound effects, synthesised. Each is a short mono clip at 22 050 Hz.

#include "Sounds.h"

#include "Synth.h"

#include <cmath>

namespace artgen {

namespace {

// Builds each clip from layers: a tone or noise shaped by signals, which are functions of time in
// seconds giving pitch, loudness or filter frequency. Filters change a layer in place, so running
// one before or after mixInto decides which layers it colours. finish comes last, once everything
// is mixed. allSounds runs the builders on its first call and keeps the resulting list.
const float kPi = 3.14159265f;

// Both signals are captured by copy, so the product can outlive the arguments.
Signal times(Signal a, Signal b) {
    return [a, b](float t) { return a(t) * b(t); };
}

// "Baa": a buzzy voice with a quick flutter, through two vowel formants.
Samples bleat(float pitch, float seconds) {
    // A 3% wobble six times a second, over a fall of 12% by the end: 330 Hz finishes near 290.
    Signal f = [=](float t) {
        return pitch * (1 + 0.03f * std::sin(2 * kPi * 6 * t)) * (1 - 0.12f * t / seconds);
    };
    Signal flutter = [](float t) { return 0.65f + 0.35f * std::sin(2 * kPi * 22 * t); };
    Samples voice =
        tone(seconds, Wave::Saw, f, times(envelope(0.04f, seconds * 0.55f, seconds * 0.18f), flutter));
    // Each filter needs its own copy of the voice, and the unfiltered one is kept to be mixed in
    // faintly.
    Samples a = voice, b = voice;
    bandPass(a, constant(850), 4);
    bandPass(b, constant(1300), 5);
    Samples out = a;
    mixInto(out, b, 0, 0.7f);
    mixInto(out, voice, 0, 0.08f);
    finish(out);
    return out;
}

// A shepherd's two-note whistle: up, a breath, then down.
Samples whistle() {
    Samples out;
    auto note = [&](float at, float from, float to, float len) {
        Signal f = [=](float t) {
            return from + (to - from) * std::min(1.0f, t / len) + 25 * std::sin(2 * kPi * 9 * t);
        };
        mixInto(out, tone(len, Wave::Sine, f, envelope(0.02f, len * 0.6f, len * 0.15f)), at);
        Samples breath = noise(len, 5, envelope(0.02f, len * 0.5f, len * 0.2f));
        // The note's own f steers the filter, so the breath slides with the pitch.
        bandPass(breath, f, 6);
        mixInto(out, breath, at, 0.25f);
    };
    note(0, 1500, 2500, 0.26f);
    note(0.32f, 2450, 1750, 0.32f);
    finish(out, 0.8f);
    return out;
}

Samples splash() {
    Samples out = noise(0.6f, 9, envelope(0.005f, 0.03f, 0.14f));
    bandPass(out, line({{0, 2600}, {0.5f, 500}}), 1.2f);
    for (int i = 0; i < 4; ++i) {
        // The remainder scatters the bubbles' pitches instead of letting them climb steadily: 0,
        // 330, 660 and 990 % 700 = 290 give 900, 1230, 1560 and 1190 Hz.
        float at = 0.05f + float(i) * 0.07f, f0 = 900 + float(i * 330 % 700);
        mixInto(out,
                tone(0.06f, Wave::Sine, line({{0, f0}, {0.06f, f0 * 1.8f}}), envelope(0.002f, 0.01f, 0.015f)),
                at, 0.5f);
    }
    finish(out);
    return out;
}

// Kinds 0 to 2 have their own case and any other value gets snow. The cases only fill out; the
// shared finish follows the switch.
Samples footstep(int kind) {
    Samples out;
    switch (kind) {
    case 0: { // grass: a soft swish
        out = noise(0.14f, 21, envelope(0.008f, 0.02f, 0.035f));
        bandPass(out, line({{0, 4200}, {0.12f, 2400}}), 1.0f);
        break;
    }
    case 1: { // water: a slap and a bubble
        out = noise(0.2f, 22, envelope(0.004f, 0.02f, 0.05f));
        lowPass(out, constant(1800));
        mixInto(out, tone(0.07f, Wave::Sine, line({{0, 420}, {0.07f, 980}}), envelope(0.004f, 0.02f, 0.02f)),
                0.03f, 0.7f);
        break;
    }
    case 2: { // mud: a low squelch
        out = noise(0.24f, 23, envelope(0.01f, 0.05f, 0.06f));
        lowPass(out, constant(420), 2);
        Signal wobble = [](float t) { return 0.6f + 0.4f * std::sin(2 * kPi * 28 * t); };
        mixInto(out,
                tone(0.2f, Wave::Sine, line({{0, 190}, {0.2f, 85}}),
                     times(envelope(0.01f, 0.06f, 0.05f), wobble)),
                0, 0.8f);
        break;
    }
    default: { // snow: a crunch of tiny grains
        Noise grainTimes(24);
        out.assign(size_t(0.18f * kSampleRate), 0.0f);
        for (int i = 0; i < 16; ++i) {
            // Halving and adding a half turns -1..1 into 0..1, so grains start between 0.01 and
            // 0.14 s. Each grain takes two values in turn, time then level, so an extra draw would
            // shift the whole pattern.
            float at = 0.01f + (grainTimes.next() * 0.5f + 0.5f) * 0.13f;
            mixInto(out, noise(0.006f, 30 + uint32_t(i), envelope(0.0005f, 0.001f, 0.0015f)), at,
                    0.6f + 0.4f * grainTimes.next());
        }
        bandPass(out, constant(2600), 0.8f);
        break;
    }
    }
    finish(out, 0.7f);
    return out;
}

Samples howl() {
    Signal f = [](float t) {
        // The pieces meet without a step: up from 300 to 520 Hz by 0.45 s, held to 1.1 s, then
        // down to 370 Hz at 1.6 s, the clip's end.
        float base = t < 0.45f ? 300 + 220 * (t / 0.45f) : (t < 1.1f ? 520 : 520 - 150 * (t - 1.1f) / 0.5f);
        return base * (1 + 0.012f * std::sin(2 * kPi * 5 * t));
    };
    Samples out = tone(1.6f, Wave::Sine, f, envelope(0.25f, 0.9f, 0.2f));
    Signal f2 = [f](float t) { return f(t) * 2; };
    mixInto(out, tone(1.6f, Wave::Sine, f2, envelope(0.25f, 0.9f, 0.2f)), 0, 0.25f);
    finish(out, 0.75f);
    return out;
}

Samples growl() {
    // Swings the loudness between 0.1 and 1 thirty-one times a second, on the tone and the noise
    // alike, so they pulse as one.
    Signal rumble = [](float t) { return 0.55f + 0.45f * std::sin(2 * kPi * 31 * t); };
    Samples out =
        tone(0.8f, Wave::Saw, line({{0, 95}, {0.8f, 80}}), times(envelope(0.05f, 0.5f, 0.12f), rumble));
    mixInto(out, noise(0.8f, 41, times(envelope(0.05f, 0.5f, 0.12f), rumble)), 0, 0.3f);
    lowPass(out, constant(700), 1.2f);
    finish(out, 0.8f);
    return out;
}

Samples yelp() {
    Samples out = tone(0.28f, Wave::Triangle, line({{0, 900}, {0.07f, 1400}, {0.28f, 700}}),
                       envelope(0.01f, 0.1f, 0.06f));
    finish(out, 0.75f);
    return out;
}

Samples click() {
    Samples out = noise(0.04f, 51, envelope(0.0005f, 0.002f, 0.003f));
    highPass(out, constant(2000));
    mixInto(out, tone(0.04f, Wave::Sine, constant(2200), envelope(0.001f, 0.002f, 0.008f)), 0, 0.6f);
    finish(out, 0.6f);
    return out;
}

Samples pop() {
    Samples out = tone(0.09f, Wave::Sine, line({{0, 650}, {0.07f, 190}}), envelope(0.002f, 0.02f, 0.02f));
    mixInto(out, noise(0.02f, 61, envelope(0.001f, 0.003f, 0.004f)), 0, 0.3f);
    finish(out, 0.8f);
    return out;
}

// A brassy note: a few harmonics, slightly detuned, with a short swell.
Samples brass(float f, float len, float vibrato) {
    Samples out;
    for (int h = 1; h <= 5; ++h) {
        Signal fh = [=](float t) { return f * float(h) * (1 + vibrato * std::sin(2 * kPi * 5.5f * t)); };
        mixInto(out, tone(len, Wave::Sine, fh, envelope(0.03f, len * 0.7f, len * 0.12f)), 0, 1.0f / float(h));
    }
    // Returned without finish because the caller mixes several notes first. The harmonics' levels
    // add up to 1 + 1/2 + 1/3 + 1/4 + 1/5, about 2.28.
    return out;
}

Samples fanfare() {
    Samples out;
    const float notes[] = {523.25f, 659.25f, 783.99f};
    // Notes start 0.15 s apart and last 0.16 s, so each overlaps the next by 0.01 s and the third
    // runs into the chord at 0.45 s.
    for (int i = 0; i < 3; ++i)
        mixInto(out, brass(notes[i], 0.16f, 0), 0.15f * float(i));
    mixInto(out, brass(1046.5f, 0.65f, 0.006f), 0.45f);
    mixInto(out, brass(783.99f, 0.65f, 0.006f), 0.45f, 0.5f);
    finish(out, 0.8f);
    return out;
}

Samples boing() {
    Signal f = [](float t) {
        // The pitch rises from 140 towards 400 Hz, fast and then slower, while the 8% wobble dies
        // away.
        return (140 + 260 * (1 - std::exp(-t * 12))) *
               (1 + 0.08f * std::sin(2 * kPi * 14 * t) * std::exp(-t * 4));
    };
    Samples out = tone(0.45f, Wave::Triangle, f, envelope(0.003f, 0.05f, 0.12f));
    finish(out, 0.75f);
    return out;
}

Samples sparkle() {
    Samples out;
    Noise n(71);
    for (int i = 0; i < 9; ++i) {
        float f = 2000 + (n.next() * 0.5f + 0.5f) * 2200, at = float(i) * 0.055f;
        mixInto(out, tone(0.16f, Wave::Sine, constant(f), envelope(0.002f, 0.01f, 0.04f)), at, 0.6f);
    }
    finish(out, 0.7f);
    return out;
}

Samples horn(float f1, float f2, int toots, float len) {
    Samples out;
    for (int k = 0; k < toots; ++k) {
        Samples t = tone(len, Wave::Square, constant(f1), envelope(0.02f, len * 0.7f, len * 0.1f));
        mixInto(t, tone(len, Wave::Square, constant(f2), envelope(0.02f, len * 0.7f, len * 0.1f)), 0, 0.8f);
        lowPass(t, constant(f2 * 2.5f), 0.8f);
        // A gap of 0.08 s separates the toots: with len 0.3 the second starts at 0.38 s.
        mixInto(out, t, float(k) * (len + 0.08f));
    }
    finish(out, 0.75f);
    return out;
}

// Wind in the sails: filtered noise swelling twice a loop, made to repeat without a seam.
Samples windmillLoop() {
    Signal swell = [](float t) { return 0.55f + 0.45f * std::sin(2 * kPi * t / 1.0f); };
    // The 0.25 s beyond 2 s is the length given to makeLoop below. Two seconds hold two whole
    // swells, so loudness and filter frequency match where the loop repeats.
    Samples out = noise(2.25f, 81, swell);
    bandPass(
        out, [](float t) { return 500 + 250 * std::sin(2 * kPi * t / 1.0f); }, 0.9f);
    Samples creak = tone(0.12f, Wave::Saw, line({{0, 160}, {0.12f, 120}}), envelope(0.01f, 0.05f, 0.03f));
    lowPass(creak, constant(900));
    // The creaks are a second apart, and from 1.5 s to 0.5 s of the next round is a second again,
    // so they stay even. Mix them in before makeLoop.
    mixInto(out, creak, 0.5f, 0.25f);
    mixInto(out, creak, 1.5f, 0.25f);
    makeLoop(out, 0.25f);
    finish(out, 0.6f, false);
    return out;
}

} // namespace

const std::vector<Sound>& allSounds() {
    // Built once, on the first call; later calls return the same vector, so the reference stays
    // valid until the program ends.
    static const std::vector<Sound> sounds = [] {
        std::vector<Sound> s;
        s.push_back({"bleat", bleat(330, 0.7f)});
        s.push_back({"bleat_high", bleat(480, 0.45f)});
        s.push_back({"bleat_low", bleat(250, 0.8f)});
        s.push_back({"whistle", whistle()});
        s.push_back({"splash", splash()});
        s.push_back({"footstep_grass", footstep(0)});
        s.push_back({"footstep_water", footstep(1)});
        s.push_back({"footstep_mud", footstep(2)});
        s.push_back({"footstep_snow", footstep(3)});
        s.push_back({"wolf_howl", howl()});
        s.push_back({"wolf_growl", growl()});
        s.push_back({"wolf_yelp", yelp()});
        addWolfSounds(s);
        s.push_back({"click", click()});
        s.push_back({"pop", pop()});
        s.push_back({"fanfare", fanfare()});
        s.push_back({"boing", boing()});
        s.push_back({"sparkle", sparkle()});
        s.push_back({"train_horn", horn(440, 554.37f, 2, 0.3f)});
        s.push_back({"boat_horn", horn(138.6f, 207.7f, 1, 0.9f)});
        s.push_back({"windmill_loop", windmillLoop()});
        addToySounds(s);
        return s;
    }();
    return sounds;
}

} // namespace artgen
