// Props that answer taps: the haystack, the signpost, and the short noises props make when tapped
// (a rustle of leaves, a wooden creak, a soft thump of hay, a knock on a sign).

#include "Art.h"
#include "Sounds.h"
#include "Synth.h"

#include <cmath>

namespace artgen {

namespace {

const Rgba kHay = hex("#e9c45a");
const Rgba kHayDark = hex("#c99a35");
const Rgba kWood = hex("#a8713f");
const Rgba kWoodLight = hex("#c98f55");

void haystack(Canvas& c) {
    // A dome of hay on a flat base, with a few straws sticking out.
    Shape dome = join(ellipse(80, 70, 68, 56), rect(80, 104, 70, 14, 10));
    c.outlined(dome, kHay, ink(), kLine);
    for (int i = 0; i < 7; ++i) {
        float x = 30 + float(i) * 16, bend = (i % 2 ? 6.0f : -6.0f);
        c.fill(within(capsule(x, 40 + float(i % 3) * 8, x + bend, 112, 1.6f), dome), kHayDark);
    }
    for (int i = 0; i < 4; ++i) {
        float x = 46 + float(i) * 22;
        c.outlined(capsule(x, 18 + float(i % 2) * 6, x + (i % 2 ? 8.0f : -8.0f), 6 + float(i % 2) * 6, 1.5f),
                   kHay, ink(), 1.2f);
    }
    c.soft(ellipse(58, 46, 20, 12), hex("#fff3c0", 0.5f), 10);
}

void signpost(Canvas& c) {
    // A post with an arrow-shaped board pointing right, a painted sheep's face on it.
    c.outlined(rect(48, 104, 7, 44, 2), kWood, ink(), kLine);
    Shape board = polygon({{10, 22}, {96, 22}, {118, 44}, {96, 66}, {10, 66}});
    c.outlined(board, kWoodLight, ink(), kLine);
    c.fill(capsule(18, 34, 88, 34, 1.5f), kWood);
    c.fill(capsule(18, 54, 88, 54, 1.5f), kWood);
    Shape wool =
        join(join(circle(44, 40, 10), circle(56, 38, 10)), join(circle(50, 50, 10), circle(62, 46, 9)));
    c.outlined(wool, hex("#ffffff"), ink(), 2);
    c.outlined(ellipse(70, 46, 7, 8), hex("#4a3a33"), ink(), 1.5f);
}

Samples rustle() {
    Samples out = noise(0.35f, 301, envelope(0.02f, 0.08f, 0.22f));
    bandPass(
        out, [](float t) { return 3200 - 2000 * t; }, 0.9f);
    Samples more = noise(0.25f, 302, envelope(0.01f, 0.04f, 0.18f));
    bandPass(more, constant(5200), 1.2f);
    mixInto(out, more, 0.06f, 0.6f);
    finish(out, 0.6f);
    return out;
}

Samples creak() {
    // A rubbing of wood: a saw tone whose pitch wobbles, filtered dark.
    Signal f = [](float t) { return 140 + 40 * std::sin(2 * 3.14159265f * 7 * t) + 60 * t; };
    Samples out = tone(0.5f, Wave::Saw, f, envelope(0.03f, 0.3f, 0.15f));
    lowPass(out, constant(1200), 1.5f);
    bandPass(out, constant(700), 1.2f);
    finish(out, 0.6f);
    return out;
}

Samples hayThump() {
    Samples out = tone(0.25f, Wave::Sine, line({{0, 120}, {0.25f, 60}}), envelope(0.003f, 0.03f, 0.18f));
    Samples straw = noise(0.3f, 303, envelope(0.005f, 0.05f, 0.2f));
    lowPass(straw, constant(2500));
    mixInto(out, straw, 0, 0.5f);
    finish(out, 0.7f);
    return out;
}

Samples knock() {
    Samples out;
    for (int k = 0; k < 2; ++k) {
        Samples hit =
            tone(0.12f, Wave::Triangle, line({{0, 420}, {0.12f, 300}}), envelope(0.001f, 0.01f, 0.09f));
        Samples click = noise(0.03f, 304 + uint32_t(k), envelope(0.001f, 0.002f, 0.02f));
        bandPass(click, constant(1800), 1.0f);
        mixInto(hit, click, 0, 0.7f);
        mixInto(out, hit, float(k) * 0.14f);
    }
    finish(out, 0.7f);
    return out;
}

} // namespace

void addToys(Recipes& out) {
    out.push_back({"haystack", 160, 128, 0.5f, 0.04f, 100, haystack});
    out.push_back({"signpost", 128, 152, 0.5f, 0.03f, 100, signpost});
}

void addToySounds(std::vector<Sound>& out) {
    out.push_back({"rustle", rustle()});
    out.push_back({"creak", creak()});
    out.push_back({"hay_thump", hayThump()});
    out.push_back({"knock", knock()});
}

} // namespace artgen
