/*
 * Draws small cartoon scenes in software, encodes them as PNG and packs them with links into the
 * content that the promotion server answers from. sampleContent hands a scene function to picture,
 * which makes a fresh canvas, lets the function paint it from back to front and passes the pixels
 * to encodePng. There SDL_image writes through a custom SDL stream into a string. Pages and
 * adverts refer to pictures by the same names that key the picture map, so the two must change
 * together.
 */
#include "app/PromoServerSamples.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace app {

namespace {

// Channels run from 0 to 1. Keeping them as floats avoids rounding at each soft-edge blend; only
// rgba() turns them into bytes.
struct Colour {
    float r, g, b;
};

// Splits 0xRRGGBB into channels: 0xFFD54A gives 255, 213 and 74, so r is 1, g about 0.835 and b
// about 0.290. Bits above the lowest 24 are ignored.
constexpr Colour hex(uint32_t v) {
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f};
}

// A small software canvas with smooth-edged shapes; coordinates are in pixels, y downwards.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), Colour{1, 1, 1}) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // The shorter side, for sizes that must keep their proportions on wide and square pictures
    // alike: 320 on a 640 by 320 canvas, 256 on a 256 by 256 one.
    float unit() const { return float(std::min(w_, h_)); }

    // Replaces every pixel, so a scene must call it before it draws any shape.
    void gradient(Colour top, Colour bottom) {
        for (int y = 0; y < h_; ++y) {
            // The last row gets exactly the bottom colour: with 256 rows, row 255 gives t = 255 /
            // 255 = 1. The max keeps a one-row canvas from dividing by zero.
            float t = float(y) / float(std::max(1, h_ - 1));
            Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                     top.b + (bottom.b - top.b) * t};
            std::fill_n(px_.begin() + ptrdiff_t(y) * w_, w_, c);
        }
    }
    void ellipse(float cx, float cy, float rx, float ry, Colour c) {
        shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            // An approximate distance: the scaled radius minus 1, times the shorter radius. It is
            // exact for circles. With radii 20 and 10, a point 25 to the right of the centre gives
            // (1.25 - 1) * 10 = 2.5 although it is 5 away, so the soft edge is wider at the long
            // ends.
            return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
        });
    }
    void disc(float cx, float cy, float r, Colour c) { ellipse(cx, cy, r, r, c); }
    void rect(float x0, float y0, float x1, float y1, Colour c) {
        // The largest of the four side distances is below zero only inside all four sides. Beyond
        // a corner it is less than the true distance, which keeps the corners square instead of
        // rounded.
        shape(x0, y0, x1, y1, c,
              [=](float x, float y) { return std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1)); });
    }
    // A convex polygon, its corners in either winding order.
    void polygon(std::vector<std::pair<float, float>> pts, Colour c) {
        // Twice the signed area by the shoelace sum. With y downwards, a positive result means the
        // corners run clockwise on screen.
        float area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [x0, y0] = pts[i];
            auto [x1, y1] = pts[(i + 1) % pts.size()];
            area += x0 * y1 - x1 * y0;
        }
        // The edge test below gives negative values inside only for a positive area, so the other
        // winding is reversed first.
        if (area < 0) std::reverse(pts.begin(), pts.end());
        float x0 = pts[0].first, y0 = pts[0].second, x1 = x0, y1 = y0;
        for (auto [x, y] : pts)
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        shape(x0, y0, x1, y1, c, [pts](float x, float y) {
            // The largest signed distance to an edge: below zero inside every edge.
            float d = -1e9f;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                float ex = bx - ax, ey = by - ay, len = std::max(std::sqrt(ex * ex + ey * ey), 1e-6f);
                // For the edge from (0, 0) to (10, 0) and the point (5, 3), the cross product is
                // 30; divided by the length 10 and negated it gives -3, which is 3 pixels inside.
                d = std::max(d, (ex * (y - ay) - ey * (x - ax)) / len * -1.0f);
            }
            return d;
        });
    }
    // A disc with a bite taken out of it by a disc of the same size moved by (dx, dy).
    void crescent(float cx, float cy, float r, float dx, float dy, Colour c) {
        // The maximum of two distances is the overlap of two regions: inside the moon and outside
        // the bite. For r = 33 and a bite moved by 21, the moon's own centre gives max(-33, 12) =
        // 12, so it stays unpainted.
        shape(cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) {
            float inMoon = std::hypot(x - cx, y - cy) - r;
            float inBite = r - std::hypot(x - cx - dx, y - cy - dy);
            return std::max(inMoon, inBite);
        });
    }

    std::vector<uint32_t> rgba() const {
        std::vector<uint32_t> out(px_.size());
        // Clamping comes before scaling so that no value can wrap when it is cut to a byte; 0.5
        // becomes 127.5 and rounds to 128.
        auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (size_t i = 0; i < px_.size(); ++i) {
            const Colour& c = px_[i];
            // Bytes R, G, B, A in memory order.
            const uint8_t bytes[4] = {uint8_t(byte(c.r)), uint8_t(byte(c.g)), uint8_t(byte(c.b)), 255};
            // Copying the four bytes keeps their order in memory the same on little- and
            // big-endian machines, which is the layout SDL_PIXELFORMAT_RGBA32 names in encodePng.
            std::memcpy(&out[i], bytes, 4);
        }
        return out;
    }

private:
    // Paints `c` where the signed distance is below zero, with a one-pixel soft edge.
    void shape(float x0, float y0, float x1, float y1, Colour c,
               const std::function<float(float, float)>& distance) {
        // The box grows by a pixel to hold the soft edge and is then cut to the canvas, so shapes
        // may hang over the border, as the hills centred below the bottom do. A shape wholly
        // outside leaves an empty range.
        int ix0 = std::max(0, int(std::floor(x0 - 1))), iy0 = std::max(0, int(std::floor(y0 - 1)));
        int ix1 = std::min(w_ - 1, int(std::ceil(x1 + 1))), iy1 = std::min(h_ - 1, int(std::ceil(y1 + 1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                // Coverage is sampled at the pixel's centre: a distance of -0.5 or less paints
                // fully, 0 paints half and 0.5 or more paints nothing.
                float a = std::clamp(0.5f - distance(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
                if (a <= 0) continue;
                Colour& p = px_[size_t(y) * size_t(w_) + size_t(x)];
                p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
            }
    }

    int w_, h_;
    std::vector<Colour> px_;
};

constexpr Colour kWhite = hex(0xFFFFFF), kInk = hex(0x3A3A48), kSun = hex(0xFFD54A);

// Both pupils shift right and down by the same amount, so the two eyes look in one direction.
// `gap` is the distance from the middle to each eye, half the spacing between them.
void eyes(Canvas& k, float cx, float cy, float gap, float r) {
    for (float side : {-1.0f, 1.0f}) {
        k.disc(cx + side * gap, cy, r, kWhite);
        k.disc(cx + side * gap + r * 0.2f, cy + r * 0.15f, r * 0.55f, kInk);
    }
}

// `s` scales the whole animal around (cx, cy), which is the middle of the wool; the head sticks
// out to the right, to about 0.96 * s. Legs come first so that the wool covers their tops, and the
// eyes must follow the head.
void sheep(Canvas& k, float cx, float cy, float s, Colour wool = kWhite) {
    for (float side : {-0.45f, -0.15f, 0.2f, 0.45f})
        k.rect(cx + side * s - 0.05f * s, cy + 0.2f * s, cx + side * s + 0.05f * s, cy + 0.55f * s, kInk);
    const float puffs[][3] = {{-0.45f, 0.05f, 0.3f}, {-0.2f, -0.15f, 0.32f}, {0.15f, -0.18f, 0.32f},
                              {0.45f, 0.0f, 0.3f},   {-0.25f, 0.18f, 0.3f},  {0.2f, 0.18f, 0.3f},
                              {0.0f, 0.0f, 0.38f}};
    for (auto& p : puffs)
        k.disc(cx + p[0] * s, cy + p[1] * s, p[2] * s, wool);
    k.ellipse(cx + 0.7f * s, cy - 0.1f * s, 0.26f * s, 0.22f * s, kInk);
    eyes(k, cx + 0.72f * s, cy - 0.14f * s, 0.1f * s, 0.07f * s);
    k.ellipse(cx + 0.55f * s, cy - 0.28f * s, 0.1f * s, 0.05f * s, kInk);
}

// Positions are fractions of width and height while round things take their size from unit(), so
// the sun stays a circle on the wide banner: centre (544, 64) and radius 38.4 at 640 by 320.
void meadow(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0x8FD3FF), hex(0xD9F2FF));
    k.disc(w * 0.85f, h * 0.2f, u * 0.12f, kSun);
    k.ellipse(w * 0.25f, h * 1.05f, w * 0.55f, h * 0.45f, hex(0x7CCB5A));
    k.ellipse(w * 0.8f, h * 1.1f, w * 0.5f, h * 0.45f, hex(0x66B84A));
    sheep(k, w * 0.35f, h * 0.68f, u * 0.28f);
    sheep(k, w * 0.68f, h * 0.78f, u * 0.2f, hex(0xFFE9F2));
}

void pond(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0xA7E3FF), hex(0xE8F8FF));
    k.ellipse(w * 0.5f, h * 0.95f, w * 0.7f, h * 0.45f, hex(0x7CCB5A));
    k.ellipse(w * 0.5f, h * 0.75f, w * 0.4f, h * 0.16f, hex(0x4AA8E8));
    k.ellipse(w * 0.5f, h * 0.66f, u * 0.2f, u * 0.13f, hex(0xFFD23F));
    k.disc(w * 0.62f, h * 0.52f, u * 0.1f, hex(0xFFD23F));
    // The beak follows the head because its left side lies inside the head's disc and has to show
    // on top of it.
    k.polygon({{w * 0.69f, h * 0.5f}, {w * 0.69f, h * 0.56f}, {w * 0.78f, h * 0.54f}}, hex(0xFF8A3D));
    k.disc(w * 0.64f, h * 0.5f, u * 0.02f, kInk);
}

void night(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0x1E2A5A), hex(0x4A5FA8));
    const float stars[][2] = {{0.1f, 0.15f}, {0.3f, 0.08f}, {0.5f, 0.2f},
                              {0.2f, 0.35f}, {0.42f, 0.4f}, {0.9f, 0.45f}};
    for (auto& s : stars)
        k.disc(w * s[0], h * s[1], u * 0.018f, hex(0xFFF3B0));
    // The bite moves right and up, which leaves the lit part of the moon at the lower left.
    k.crescent(w * 0.78f, h * 0.22f, u * 0.13f, u * 0.07f, -u * 0.04f, hex(0xFFF3B0));
    k.ellipse(w * 0.5f, h * 1.05f, w * 0.7f, h * 0.4f, hex(0x2F6B4A));
    sheep(k, w * 0.45f, h * 0.75f, u * 0.24f, hex(0xE6E9FF));
}

void orchard(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0xBDE8FF), hex(0xF2FBFF));
    k.ellipse(w * 0.5f, h * 1.0f, w * 0.7f, h * 0.3f, hex(0x86D05E));
    k.rect(w * 0.45f, h * 0.45f, w * 0.55f, h * 0.85f, hex(0x8B5A2B));
    const float crown[][3] = {
        {0.5f, 0.3f, 0.22f}, {0.33f, 0.42f, 0.17f}, {0.67f, 0.42f, 0.17f}, {0.5f, 0.47f, 0.16f}};
    // The crown overlaps the top of the trunk, and the apples overlap the crown, so these three
    // steps must keep their order.
    for (auto& c : crown)
        k.disc(w * c[0], h * c[1], u * c[2], hex(0x3FA34D));
    const float apples[][2] = {{0.38f, 0.3f}, {0.58f, 0.24f}, {0.64f, 0.46f}, {0.45f, 0.5f}, {0.3f, 0.47f}};
    for (auto& a : apples)
        k.disc(w * a[0], h * a[1], u * 0.05f, hex(0xE8413C));
}

void snow(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0x9CCBEA), hex(0xE4F1FA));
    k.ellipse(w * 0.5f, h * 1.05f, w * 0.8f, h * 0.4f, kWhite);
    float cx = w * 0.5f, cy = h * 0.66f;
    for (float side : {-1.0f, 1.0f}) {
        // The ears reach down to 0.17 * u above cy while the head's top is at 0.25 * u, so the
        // head drawn later hides their lower ends.
        k.ellipse(cx + side * u * 0.07f, cy - u * 0.33f, u * 0.05f, u * 0.16f, hex(0xF4F4F8));
        k.ellipse(cx + side * u * 0.07f, cy - u * 0.33f, u * 0.025f, u * 0.11f, hex(0xFFB6C8));
    }
    k.ellipse(cx, cy + u * 0.08f, u * 0.2f, u * 0.16f, hex(0xF4F4F8));
    k.disc(cx, cy - u * 0.12f, u * 0.13f, hex(0xF4F4F8));
    eyes(k, cx, cy - u * 0.14f, u * 0.05f, u * 0.03f);
    k.disc(cx, cy - u * 0.08f, u * 0.018f, hex(0xFF8FA8));
}

void garden(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0xC8F0FF), hex(0xFFF8E0));
    k.ellipse(w * 0.5f, h * 1.0f, w * 0.8f, h * 0.3f, hex(0x79C95B));
    const Colour petals[] = {hex(0xFF7EB6), hex(0xB08CFF), hex(0xFF9F43)};
    const float flowers[][3] = {{0.25f, 0.55f, 0.1f}, {0.55f, 0.42f, 0.13f}, {0.8f, 0.6f, 0.09f}};
    for (int i = 0; i < 3; ++i) {
        float fx = w * flowers[i][0], fy = h * flowers[i][1], r = u * flowers[i][2];
        k.rect(fx - r * 0.1f, fy, fx + r * 0.1f, h * 0.95f, hex(0x3E9E45));
        for (int p = 0; p < 6; ++p) {
            // Six petals stand 60 degrees apart at distance r. Neighbours are r apart with radius
            // 0.6 * r, so they overlap; the gap left in the middle reaches out to about 0.53 * r,
            // which the centre disc of 0.55 * r just covers.
            float a = float(p) * 3.14159265f / 3.0f;
            k.disc(fx + std::cos(a) * r, fy + std::sin(a) * r, r * 0.6f, petals[i]);
        }
        k.disc(fx, fy, r * 0.55f, kSun);
    }
}

void boat(Canvas& k) {
    float w = float(k.width()), h = float(k.height()), u = k.unit();
    k.gradient(hex(0x9FDBFF), hex(0xE6F7FF));
    k.disc(w * 0.15f, h * 0.2f, u * 0.1f, kSun);
    k.rect(0, h * 0.7f, w, h, hex(0x3C9BE0));
    float cx = w * 0.5f, base = h * 0.7f;
    // The hull spans the waterline at `base`, from 0.08 * u above it to 0.06 * u below, so the
    // water is painted before it.
    k.polygon({{cx - u * 0.32f, base - u * 0.08f},
               {cx + u * 0.32f, base - u * 0.08f},
               {cx + u * 0.22f, base + u * 0.06f},
               {cx - u * 0.22f, base + u * 0.06f}},
              hex(0xE8573C));
    k.rect(cx - u * 0.015f, base - u * 0.45f, cx + u * 0.015f, base - u * 0.08f, hex(0x8B5A2B));
    k.polygon({{cx + u * 0.03f, base - u * 0.43f},
               {cx + u * 0.03f, base - u * 0.12f},
               {cx + u * 0.26f, base - u * 0.12f}},
              kWhite);
    for (int i = 0; i < 5; ++i)
        k.ellipse(w * (0.1f + 0.2f * float(i)), h * 0.8f, u * 0.07f, u * 0.015f, hex(0x8FD0FF));
}

std::string picture(void (*draw)(Canvas&), int w, int h) {
    Canvas k(w, h);
    draw(k);
    return encodePng(k.rgba(), w, h);
}

// An SDL stream that appends whatever is written to a string.
SDL_RWops* stringWriter(std::string& out) {
    // The stream only borrows `out`, which must outlive it. The callbacks capture nothing, as SDL
    // needs plain function pointers, and find the string through data1.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) {
        return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
        // Only "where am I" is meaningful for an append-only stream.
        return whence == RW_SEEK_CUR && offset == 0 ? Sint64(s->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        // SDL counts whole objects here, not bytes, so n reports that everything was written.
        return n;
    };
    // Frees the stream object alone; the string stays with the caller.
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

} // namespace

std::string encodePng(const std::vector<uint32_t>& rgba, int width, int height) {
    // One value per pixel is required: a shorter vector would let SDL read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height)) return {};
    IMG_Init(IMG_INIT_PNG);
    // The surface uses the vector's memory without copying it, so `rgba` has to stay alive until
    // the surface is freed. A row takes width * 4 bytes, with no padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    std::string png;
    SDL_RWops* out = stringWriter(png);
    // The 0 tells SDL_image not to close the stream, which is closed once below whether or not
    // saving worked.
    bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return ok ? png : std::string();
}

PromoServerContent sampleContent() {
    struct Sample {
        const char* id;
        const char* slug;
        void (*draw)(Canvas&);
    };
    // Order matters: the first entry becomes the banner and index 6 is the one used for the
    // adverts.
    const Sample apps[] = {
        {"meadowfriends", "meadow-friends", meadow}, {"duckpond", "duck-pond", pond},
        {"starrysheep", "starry-sheep", night},      {"appleorchard", "apple-orchard", orchard},
        {"snowbunny", "snow-bunny", snow},           {"flowergarden", "flower-garden", garden},
        {"littleboat", "little-boat", boat},
    };
    auto store = [](const Sample& s) {
        return std::string("market://details?id=org.example.woolvale.") + s.id;
    };

    PromoServerContent c;
    // References into a std::map stay valid as other entries are added, so `page` can be kept
    // through the loop.
    auto& page = c.pages["pubGOOGLE"];
    for (size_t i = 0; i < std::size(apps); ++i) {
        const Sample& s = apps[i];
        std::string name = std::string(s.slug) + ".png";
        // The banner is wide, the small pictures square.
        c.pictures[name] = i == 0 ? picture(s.draw, 640, 320) : picture(s.draw, 256, 256);
        page.push_back({name, store(s)});
    }
    const Sample& advertised = apps[6];
    // The advertised app is drawn a second time at its own size, so the map ends with eight
    // pictures: seven for the page and this one, shared by the three adverts.
    c.pictures["advert.png"] = picture(advertised.draw, 512, 256);
    c.adverts["android"] = {"advert.png", store(advertised)};
    c.adverts["amazon"] = {"advert.png",
                           std::string("amzn://apps/android?p=org.example.woolvale.") + advertised.id};
    c.adverts["*"] = {"advert.png", std::string("https://example.org/woolvale/") + advertised.slug};
    return c;
}

} // namespace app
