#pragma once
// An RGBA picture and the shapes drawn on it. Shapes are signed distance functions in pixels (negative
// inside), so every edge gets one pixel of anti-aliasing and outlines are the same shape grown.

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
// "#rrggbb" with an optional alpha.
Rgba hex(const char* code, float alpha = 1);
Rgba mix(const Rgba& a, const Rgba& b, float t);

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    std::function<float(float, float)> distance; // pixels, negative inside
    Box box;                                     // where it can be inside
};

// Picture coordinates: x right, y down, in pixels; (0, 0) is the top-left corner.
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
// A rectangle centred at (cx, cy) with half sizes, corner radius and rotation (degrees, clockwise).
Shape rect(float cx, float cy, float hw, float hh, float radius = 0, float degrees = 0);
// A line from (x0, y0) to (x1, y1) with round ends, `r` wide on each side.
Shape capsule(float x0, float y0, float x1, float y1, float r);
Shape polygon(std::vector<std::pair<float, float>> points);
Shape join(const Shape& a, const Shape& b);    // union
Shape cut(const Shape& a, const Shape& b);     // a without b
Shape within(const Shape& a, const Shape& b);  // intersection
Shape grow(const Shape& a, float by);          // outline offset
Shape ringOf(const Shape& a, float halfWidth); // the band around a's edge
Shape shifted(const Shape& a, float dx, float dy);

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, const Rgba& c);
    // The shape in `c` with an outline `width` pixels wide in `line` around it.
    void outlined(const Shape& s, const Rgba& c, const Rgba& line, float width);
    // A soft shape: full `c` deep inside, fading to nothing over `soft` pixels at the edge.
    void soft(const Shape& s, const Rgba& c, float soft);
    // The same shape drawn at every offset of a tile so that the picture repeats seamlessly.
    void fillTiled(const Shape& s, const Rgba& c);
    void clear(const Rgba& c);
    // Mirrors left to right (sprites made for one facing, shown for the other).
    void mirror();
    // Gives fully transparent pixels the colour of their visible neighbours, so that filtering at the
    // edges does not darken them.
    void bleedEdges();

    const Rgba& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    // 8-bit RGBA rows, top first.
    std::vector<unsigned char> bytes() const;

private:
    void blend(int x, int y, const Rgba& c, float coverage);
    int w_, h_;
    std::vector<Rgba> px_;
};

} // namespace artgen
