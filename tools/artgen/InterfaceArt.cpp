// Screen pictures and markers: enclosure counter icons, the won-level star, buttons (a locked one too),
// the title ribbon, the trophy, the destination marker, the whistle indicator and the floor shadow.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

// Paints screen pictures from simple shapes at fixed pixel positions, with y growing downwards.
// What a drawing function paints later lies over what it painted earlier, so the order of calls
// decides what shows. addInterface draws nothing itself: it adds a recipe per picture, holding the
// name, size, pivot, scale and the function to call. The buttons share one base, and each symbol
// is passed in as a callable and drawn on top.
const float kPi = 3.14159265f;

// A little sheep face-on, for icons.
void sheepFace(Canvas& c, float x, float y, float s, const Rgba& wool, const Rgba& line) {
    // The eight puffs sit 45 degrees apart on a 15 by 13 oval and are joined with the core before
    // drawing, so the outline runs once round the whole fleece. At s = 1 the first puff is centred
    // at (x + 15, y - 4).
    Shape fluff = circle(x, y - 4 * s, 16 * s);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * kPi / 4;
        fluff = join(fluff, circle(x + std::cos(a) * 15 * s, y - 4 * s + std::sin(a) * 13 * s, 8 * s));
    }
    c.outlined(fluff, wool, line, kLine * s);
    c.outlined(ellipse(x, y + 6 * s, 11 * s, 13 * s), hex("#5b4a44"), line, kLine * s);
    c.fill(circle(x - 4.5f * s, y + 3 * s, 2.6f * s), hex("#ffffff"));
    c.fill(circle(x + 4.5f * s, y + 3 * s, 2.6f * s), hex("#ffffff"));
    c.fill(circle(x - 4 * s, y + 3.5f * s, 1.3f * s), ink());
    c.fill(circle(x + 5 * s, y + 3.5f * s, 1.3f * s), ink());
}

void iconEmpty(Canvas& c) {
    c.outlined(circle(48, 48, 42), hex("#ffffff", 0.3f), hex("#3a2f2b", 0.45f), 3);
    Shape fluff = circle(48, 44, 18);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * kPi / 4;
        fluff = join(fluff, circle(48 + std::cos(a) * 17, 44 + std::sin(a) * 15, 9));
    }
    c.fill(ringOf(fluff, 2), hex("#3a2f2b", 0.45f));
}

void iconFull(Canvas& c) {
    c.outlined(circle(48, 48, 42), hex("#8fd16a"), ink(), kLine);
    sheepFace(c, 48, 46, 1.05f, hex("#f8f5ee"), ink());
}

Shape star(float x, float y, float outer, float inner) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, even ones on the outer radius and odd ones on the inner.
        // Starting at -90 degrees puts the first tip straight up: star(48, 50, 42, 19) begins at
        // (48, 8).
        float a = -kPi / 2 + float(i) * kPi / 5, r = i % 2 ? inner : outer;
        p.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
    }
    return polygon(p);
}

// The face is centred at (80, 78) with radius 68, so symbols are laid out around that point, not
// the middle of the 160-pixel picture.
void button(Canvas& c, const Rgba& face, const std::function<void(Canvas&)>& symbol) {
    c.fill(circle(80, 86, 70), hex("#000000", 0.18f)); // drop shadow
    c.outlined(circle(80, 78, 68), face, ink(), kLine * 1.4f);
    c.soft(within(ellipse(70, 50, 46, 28), circle(80, 78, 68)), hex("#ffffff", 0.35f), 18);
    // The plain round button passes nullptr, and calling an empty std::function would throw.
    if (symbol) symbol(c);
}

const Rgba kWhite = hex("#ffffff");

// A closed padlock, centred on (x, y).
void padlock(Canvas& c, float x, float y) {
    // The shackle's closed lower end reaches y + 8, and the body, painted next from y - 5 down,
    // hides it.
    c.outlined(ringOf(join(rect(x, y - 14, 17, 14, 16), rect(x, y - 2, 17, 10)), 4.5f), hex("#d8dde3"), ink(),
               kLine * 0.8f);
    c.outlined(rect(x, y + 16, 26, 21, 6), hex("#f3c64a"), ink(), kLine);
    c.outlined(join(circle(x, y + 12, 5), rect(x, y + 20, 2.5f, 7, 1)), hex("#6e5a3a"), ink(), 1.5f);
}

// A ribbon banner with folded tails, wide enough for a title.
void ribbon(Canvas& c) {
    const Rgba face = hex("#ef5a6f"), fold = hex("#c23f55");
    for (float side : {-1.0f, 1.0f}) {
        // side mirrors the tail about x = 256. On the right x is 476, so the tail runs from 446 to
        // 506 with its notch at 486, and the band painted later covers its first 10 pixels.
        float x = 256 + side * 220;
        Shape tail = polygon({{x - side * 30, 58},
                              {x + side * 30, 58},
                              {x + side * 10, 92},
                              {x + side * 30, 126},
                              {x - side * 30, 126}});
        c.outlined(tail, fold, ink(), kLine);
    }
    Shape band = join(rect(256, 76, 200, 44, 10),
                      polygon({{56, 40}, {256, 28}, {456, 40}, {456, 112}, {256, 124}, {56, 112}}));
    c.outlined(band, face, ink(), kLine * 1.3f);
    c.soft(within(rect(256, 50, 190, 12, 6), band), hex("#ffffff", 0.3f), 10);
}

void trophy(Canvas& c) {
    const Rgba gold = hex("#ffd54a"), dark = hex("#d9a520");
    Shape cup = join(polygon({{52, 28}, {140, 28}, {128, 96}, {96, 116}, {64, 96}}), circle(96, 80, 34));
    Shape handles = join(ringOf(ellipse(50, 62, 22, 24), 6), ringOf(ellipse(142, 62, 22, 24), 6));
    // Handles and cup are joined before outlining, so no line is drawn where they meet.
    c.outlined(join(handles, cup), gold, ink(), kLine * 1.3f);
    c.fill(within(ringOf(ellipse(50, 62, 22, 24), 2), rect(36, 62, 14, 30)), dark);
    c.outlined(join(rect(96, 130, 12, 18, 3), rect(96, 160, 44, 14, 5)), gold, ink(), kLine * 1.3f);
    c.fill(rect(96, 168, 40, 4, 2), dark);
    c.soft(within(ellipse(76, 56, 12, 26), cup), hex("#ffffff", 0.6f), 8);
    Shape s = star(96, 66, 20, 9);
    c.outlined(s, hex("#fff3c4"), dark, 2);
}

void marker(Canvas& c) {
    c.fill(ringOf(ellipse(48, 70, 36, 18), 4), hex("#ffb84a"));
    c.fill(ringOf(ellipse(48, 70, 22, 11), 3), hex("#ffd98a"));
    Shape pin = join(circle(48, 26, 16), polygon({{34, 32}, {48, 66}, {62, 32}}));
    c.outlined(pin, hex("#ff8a3d"), ink(), kLine);
    c.outlined(circle(48, 26, 6), kWhite, ink(), 1.5f);
}

// Each stem starts level with its head and ends at the beam: from 28 + 14 = 42 up to 28 - 14 = 14
// on the left, from 38 up to 10 on the right.
void whistleIndicator(Canvas& c) {
    c.outlined(circle(32, 32, 26), hex("#ffe37b"), ink(), kLine);
    // A note: two heads joined by a beam.
    c.fill(join(join(ellipse(24, 42, 6, 4.5f), ellipse(42, 38, 6, 4.5f)),
                join(join(rect(29, 28, 1.8f, 14), rect(47, 24, 1.8f, 14)),
                     polygon({{27, 14}, {49, 10}, {49, 16}, {27, 20}}))),
           ink());
}

} // namespace

void addInterface(Recipes& out) {
    auto ui = [&](std::string name, int w, int h, std::function<void(Canvas&)> draw) {
        out.push_back({std::move(name), w, h, 0.5f, 0.5f, 100, std::move(draw)});
    };
    ui("icon_sheep_empty", 96, 96, iconEmpty);
    ui("icon_sheep_full", 96, 96, iconFull);
    ui("icon_star", 96, 96, [](Canvas& c) {
        c.outlined(star(48, 50, 42, 19), hex("#ffd54a"), ink(), kLine);
        c.soft(within(circle(40, 36, 16), star(48, 50, 42, 19)), hex("#ffffff", 0.5f), 10);
    });
    ui("button_round", 160, 160, [](Canvas& c) { button(c, hex("#8fd16a"), nullptr); });
    ui("button_play", 160, 160, [](Canvas& c) {
        button(c, hex("#8fd16a"), [](Canvas& k) {
            k.outlined(polygon({{62, 44}, {116, 78}, {62, 112}}), kWhite, ink(), kLine);
        });
    });
    ui("button_back", 160, 160, [](Canvas& c) {
        button(c, hex("#ffb84a"), [](Canvas& k) {
            k.outlined(join(polygon({{40, 78}, {76, 46}, {76, 110}}), rect(92, 78, 28, 12, 4)), kWhite, ink(),
                       kLine);
        });
    });
    ui("button_home", 160, 160, [](Canvas& c) {
        button(c, hex("#8fcaf3"), [](Canvas& k) {
            k.outlined(join(polygon({{38, 80}, {80, 42}, {122, 80}}), rect(80, 96, 30, 22, 3)), kWhite, ink(),
                       kLine);
            // Painted in the button's face colour so the door looks cut out; change both colours
            // together.
            k.fill(rect(80, 106, 8, 12, 2), hex("#8fcaf3"));
        });
    });
    ui("button_close", 160, 160, [](Canvas& c) {
        button(c, hex("#ef5a6f"), [](Canvas& k) {
            k.outlined(join(capsule(54, 52, 106, 104, 8), capsule(106, 52, 54, 104, 8)), kWhite, ink(),
                       kLine);
        });
    });
    ui("button_more", 160, 160, [](Canvas& c) {
        button(c, hex("#c9a6f0"), [](Canvas& k) {
            // i % 2 picks the column and i / 2, an integer division, the row: i = 3 lands at (98,
            // 96).
            for (int i = 0; i < 4; ++i)
                k.outlined(rect(62 + float(i % 2) * 36, 60 + float(i / 2) * 36, 13, 13, 4), kWhite, ink(),
                           kLine * 0.8f);
        });
    });
    ui("button_locked", 160, 160,
       [](Canvas& c) { button(c, hex("#b9c0c7"), [](Canvas& k) { padlock(k, 80, 80); }); });
    ui("button_sheep", 160, 160, [](Canvas& c) {
        button(c, hex("#ffe37b"), [](Canvas& k) { sheepFace(k, 80, 76, 1.5f, hex("#f8f5ee"), ink()); });
    });
    ui("ribbon", 512, 160, ribbon);
    ui("trophy", 192, 192, trophy);
    // The pivot is counted from the bottom edge: 96 * (1 - 0.27) is about 70, the centre of the
    // ground rings. It cannot go through ui, which fixes the pivot in the middle.
    out.push_back({"marker", 96, 96, 0.5f, 0.27f, 100, marker});
    ui("whistle_indicator", 64, 64, whistleIndicator);
    ui("shadow", 128, 64, [](Canvas& c) { c.soft(ellipse(64, 32, 60, 28), hex("#000000", 0.35f), 22); });
}

} // namespace artgen
