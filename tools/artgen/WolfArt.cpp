// The wolf's voice beyond its howl, growl and yelp: a sniff in the bushes while it lies in wait, a sly
// snicker when it spots a sheep, a cartoon snap when it grabs one and a "nom-nom" with a burp when it
// gets away with it. Cartoonish on purpose: the wolf is a rascal, not a fright.

#include "Sounds.h"
#include "Synth.h"

#include <cmath>

namespace artgen {

namespace {

const float kPi = 3.14159265f;

// Two short sniffs of breathy noise through the nose.
Samples sniff() {
    Samples out;
    for (int i = 0; i < 2; ++i) {
        Samples s = noise(0.14f, 91 + uint32_t(i), envelope(0.03f, 0.05f, 0.04f));
        bandPass(s, line({{0, 1800}, {0.14f, 2600}}), 2.5f);
        mixInto(out, s, 0.2f * float(i));
    }
    finish(out, 0.6f);
    return out;
}

// "Heh-heh-heh": three falling nasal syllables.
Samples snicker() {
    Samples out;
    for (int i = 0; i < 3; ++i) {
        const float f0 = 420 - 40 * float(i);
        Samples s =
            tone(0.11f, Wave::Saw, line({{0, f0}, {0.11f, f0 * 0.85f}}), envelope(0.008f, 0.05f, 0.04f));
        bandPass(s, constant(1200), 2);
        mixInto(out, s, 0.14f * float(i));
    }
    finish(out, 0.7f);
    return out;
}

// A quick upward "hup!" and a woody clack of the jaws.
Samples snap() {
    Samples out = tone(0.12f, Wave::Triangle, line({{0, 300}, {0.12f, 900}}), envelope(0.005f, 0.04f, 0.04f));
    Samples clack = noise(0.05f, 97, envelope(0.001f, 0.004f, 0.012f));
    bandPass(clack, constant(1500), 4);
    mixInto(out, clack, 0.12f, 1.2f);
    finish(out, 0.75f);
    return out;
}

// "Nom-nom-nom" on a closed-mouth hum, then a small burp.
Samples munch() {
    Samples out;
    for (int i = 0; i < 3; ++i) {
        Samples s = tone(0.16f, Wave::Sine, line({{0, 210}, {0.16f, 180}}), envelope(0.02f, 0.08f, 0.04f));
        mixInto(s, tone(0.16f, Wave::Sine, line({{0, 420}, {0.16f, 360}}), envelope(0.02f, 0.08f, 0.04f)), 0,
                0.3f);
        mixInto(out, s, 0.2f * float(i));
    }
    Signal wobble = [](float t) { return 120 * (1 + 0.15f * std::sin(2 * kPi * 30 * t)); };
    Samples burp = tone(0.3f, Wave::Saw, wobble, envelope(0.02f, 0.15f, 0.08f));
    lowPass(burp, constant(500), 1.5f);
    mixInto(out, burp, 0.7f, 0.8f);
    finish(out, 0.75f);
    return out;
}

} // namespace

void addWolfSounds(std::vector<Sound>& out) {
    out.push_back({"wolf_sniff", sniff()});
    out.push_back({"wolf_snicker", snicker()});
    out.push_back({"wolf_snap", snap()});
    out.push_back({"wolf_munch", munch()});
}

} // namespace artgen
