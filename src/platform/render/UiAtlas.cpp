/*
 * Builds one image that holds the font faces side by side and, beneath them, a grid of icons
 * computed from distance functions, followed by a chain of halved copies. Build loads the fonts
 * first, because their sizes set the atlas width and one icon borrows a bold glyph. Glyph copying
 * and icon painting then run at the same time on separate rows of the shared pixels, and the
 * halved copies wait for both. An icon goes from its recipe through a Painter's layers to the
 * pixels of its cell, and is later found by name.
 */
#include "platform/render/UiAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <glm/gtc/constants.hpp>

#include "platform/core/Concurrently.h"
#include "platform/core/Log.h"

namespace {

// Empty pixels on every side of a cell, which puts 4 between neighbouring sprites and keeps them
// apart when the image is filtered or halved.
constexpr int kPad = 2;
constexpr int kCellStride = UiAtlas::kSpriteCell + 2 * kPad;

// Signed distances in sprite space ([-1, 1] on both axes, y up); negative inside.
float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounding: the box is shrunk by r, measured, and grown again. With half (1,
// 1) and r 0.5, the point (1, 0) gives 0.5 - 0.5 = 0, on the edge, while the corner (1, 1) gives
// 0.71 - 0.5 = 0.21, outside.
float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Clamping h to the ends gives the stroke round caps. The two ends must differ, as their squared
// distance is the divisor.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge that a sideways
// ray from p crosses, so an odd number of crossings means inside. Points may run either way round,
// but there must be some, and no two in a row may be equal.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One end of each edge counts and the other does not, so a ray through a shared corner is
        // not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An arc of radius r about c, between the angles ±spread around +x.
float Arc(glm::vec2 p, glm::vec2 c, float r, float spread, float halfWidth) {
    const glm::vec2 q = p - c;
    const float angle = std::atan2(q.y, q.x);
    // Angles from atan2 stay within ±pi, so a spread above that gives the full ring.
    if (std::abs(angle) <= spread) return std::abs(glm::length(q) - r) - halfWidth;
    // Beyond the spread, the nearer end point decides, which rounds the ends of the arc.
    const glm::vec2 end1 = c + r * glm::vec2(std::cos(spread), std::sin(spread));
    const glm::vec2 end2 = c + r * glm::vec2(std::cos(spread), -std::sin(spread));
    return std::min(glm::length(p - end1), glm::length(p - end2)) - halfWidth;
}

// Layers of one sprite, applied in order to each pixel: paint covers with a grey level, erase
// cuts out.
struct Layer {
    enum class Kind { Paint, Erase } kind;
    std::function<float(glm::vec2)> coverage;  // 0..1
    float grey = 1;
};

// Collects layers for one sprite and evaluates them at a point. The order of the calls matters: an
// erase cuts what was added before it and leaves later paint whole.
class Painter {
public:
    explicit Painter(float pixel) : px(pixel) {}

    Painter& Paint(std::function<float(glm::vec2)> sdf, float grey = 1) {
        layers.push_back({Layer::Kind::Paint, Cover(std::move(sdf)), grey});
        return *this;
    }
    Painter& Erase(std::function<float(glm::vec2)> sdf) {
        layers.push_back({Layer::Kind::Erase, Cover(std::move(sdf)), 0});
        return *this;
    }
    // Takes coverage as it is, for soft falloffs and glyphs, which would lose their gradient in
    // the one-pixel edge that Cover makes.
    Painter& PaintCoverage(std::function<float(glm::vec2)> coverage, float grey) {
        layers.push_back({Layer::Kind::Paint, std::move(coverage), grey});
        return *this;
    }

    // Straight (not premultiplied) grey and alpha.
    glm::vec2 At(glm::vec2 p) const {
        float grey = 0, alpha = 0;  // grey premultiplied while composing
        for (const Layer& layer : layers) {
            const float c = layer.coverage(p);
            if (layer.kind == Layer::Kind::Paint) {
                // Full paint of grey 0.8 followed by grey 1 at half coverage gives 0.5 + 0.4 =
                // 0.9, with alpha still 1.
                grey = layer.grey * c + grey * (1 - c);
                alpha = c + alpha * (1 - c);
            } else {
                // Both shrink by the same factor, so the grey that remains at a cut edge keeps its
                // level after the division below.
                grey *= 1 - c;
                alpha *= 1 - c;
            }
        }
        // A pixel with next to no alpha counts as white, which avoids a division by zero and keeps
        // dark fringes away when it is blended with its neighbours.
        return {alpha > 1e-4f ? grey / alpha : 1.0f, alpha};
    }

private:
    std::function<float(glm::vec2)> Cover(std::function<float(glm::vec2)> sdf) const {
        // Copied out so that the function holds the number and not a pointer to this Painter.
        const float pixel = px;
        return [sdf = std::move(sdf), pixel](glm::vec2 p) {
            // The edge becomes a ramp one pixel wide: 0.5 on the outline, 1 from half a pixel
            // inside, 0 from half a pixel outside.
            return std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
        };
    }

    float px;
    std::vector<Layer> layers;
};

// Ten corners 36 degrees apart, alternating between the two radii and starting with an outer one
// straight up.
std::vector<glm::vec2> Star(glm::vec2 c, float outer, float inner) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

// The box and the cone overlap between x -0.45 and -0.38, so no seam shows between them.
void Speaker(Painter& p) {
    p.Paint([](glm::vec2 q) { return RoundBox(q, {-0.55f, 0}, {0.17f, 0.24f}, 0.05f); });
    p.Paint([](glm::vec2 q) {
        return Polygon(q, {{-0.45f, -0.24f}, {0.05f, -0.62f}, {0.05f, 0.62f}, {-0.45f, 0.24f}});
    });
}

void Phone(Painter& p) {
    p.Paint([](glm::vec2 q) {
        // Taking the absolute distance turns the filled box into its outline, here 0.12 wide.
        return std::abs(RoundBox(q, {0, 0}, {0.34f, 0.62f}, 0.12f)) - 0.06f;
    });
    p.Paint([](glm::vec2 q) { return Circle(q, {0, -0.44f}, 0.06f); });
}

// The same zigzag on both sides, mirrored by the sign of `side`. Its three strokes are joined with
// min in one layer, so their soft edges are not blended over one another at the bends.
void Waves(Painter& p) {
    for (float side : {-1.0f, 1.0f}) {
        p.Paint([side](glm::vec2 q) {
            const float x = side * 0.6f;
            return std::min(Segment(q, {x, 0.35f}, {x + side * 0.12f, 0.12f}, 0.05f),
                            std::min(Segment(q, {x + side * 0.12f, 0.12f}, {x, -0.12f}, 0.05f),
                                     Segment(q, {x, -0.12f}, {x + side * 0.12f, -0.35f}, 0.05f)));
        });
    }
}

// How one sprite is drawn, with its nine-slice border.
struct SpriteRecipe {
    const char* name;
    std::function<void(Painter&, const GlyphAtlas&)> draw;
    // A share of the sprite's side: the corner radius of 0.5 in "rounded", in a space 2 wide,
    // gives its 0.25.
    float border = 0;
    float borderUnits = 0;
};

// The bold glyph `c` filling a box of height `h` centred at `centre`, as coverage.
std::function<float(glm::vec2)> GlyphCoverage(const GlyphAtlas& font, uint32_t c, glm::vec2 centre,
                                              float h) {
    const GlyphAtlas::Glyph g = font.Get(c);
    // The floor of 1 keeps a glyph without height from dividing by zero. A glyph 31 pixels tall
    // drawn at 0.62 gets 0.02 units per pixel.
    const float scale = h / std::max(1.0f, g.size.y);  // sprite units per glyph pixel
    const glm::vec2 half = g.size * scale * 0.5f;
    const int side = font.side();
    // The function returned below keeps this pointer and not the pixels, so the font must outlive
    // it and stay unchanged meanwhile.
    const std::vector<uint8_t>* bitmap = &font.pixels();
    return [=](glm::vec2 p) {
        const glm::vec2 t = (p - centre + half) / (half * 2.0f);  // 0..1, y up
        if (t.x < 0 || t.x > 1 || t.y < 0 || t.y > 1 || side == 0) return 0.0f;
        // Texel centres lie at half positions, so 0.5 is taken off before the whole and fractional
        // parts are split.
        const float x = g.uvMin.x * static_cast<float>(side) + t.x * g.size.x - 0.5f;
        // Sprite y points up while bitmap rows run down, hence 1 - t.y.
        const float y = g.uvMin.y * static_cast<float>(side) + (1 - t.y) * g.size.y - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Neighbours past the bitmap's edge repeat its last row or column, which keeps the reads
        // below in range.
        auto at = [&](int xi, int yi) {
            xi = std::clamp(xi, 0, side - 1);
            yi = std::clamp(yi, 0, side - 1);
            return static_cast<float>(
                       (*bitmap)[static_cast<size_t>(yi) * static_cast<size_t>(side) +
                                 static_cast<size_t>(xi)]) /
                   255.0f;
        };
        // Blends the four nearest texels, first along each row and then between the two rows.
        const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
        const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    };
}

// The order sets each sprite's cell in the grid. "white" has to stay first, because FindSprite
// falls back to the front of the list.
std::vector<SpriteRecipe> Recipes() {
    using G = const GlyphAtlas&;
    // The constant -10 of "white" lies far inside everywhere, so the whole cell comes out opaque.
    return {
        {"white", [](Painter& p, G) { p.Paint([](glm::vec2) { return -10.0f; }); }},
        {"rounded",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, 0}, {1, 1}, 0.5f); });
         },
         0.25f, 24},
        {"panel",
         [](Painter& p, G) {
             // A darker lip along the bottom edge and a fine rim inside the border: a framed card
             // that stands off the screen.
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, 0}, {1, 1}, 0.5f); }, 0.8f);
             // The face spans y from -0.9 to 1, which leaves 0.1 of the darker shape beneath it
             // showing at the bottom.
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, 0.05f}, {1, 0.95f}, 0.5f); });
             p.Paint(
                 [](glm::vec2 q) {
                     return std::abs(RoundBox(q, {0, 0.05f}, {0.86f, 0.81f}, 0.38f)) - 0.02f;
                 },
                 0.88f);
         },
         0.3f, 44},
        {"shadow",
         [](Painter& p, G) {
             p.PaintCoverage(
                 [](glm::vec2 q) {
                     // Full inside the box and gone 0.42 beyond it. Along the axes that is 0.55 +
                     // 0.42 = 0.97, just short of the cell's edge, so the fade is not cut off.
                     const float d = RoundBox(q, {0, 0}, {0.55f, 0.55f}, 0.15f);
                     const float t = std::clamp(1 - d / 0.42f, 0.0f, 1.0f);
                     // Smoothstep: the slope is zero at both ends, so neither the start nor the
                     // end of the fade shows as a line.
                     return t * t * (3 - 2 * t);
                 },
                 0);
         },
         0.5f, 40},
        {"pill",
         [](Painter& p, G) { p.Paint([](glm::vec2 q) {
                                 // The radius stops short of 1 to leave room for the soft edge
                                 // within the cell.
                                 return Circle(q, {0, 0}, 0.98f);
                             }); }, 0.5f,
         1000},
        {"knob",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0}, 0.98f); }, 0.78f);
             // Raised and smaller, so the darker disc shows 0.18 at the bottom but 0.06 at the
             // top.
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0.06f}, 0.86f); });
         }},
        {"cross",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 return std::min(Segment(q, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.14f),
                                 Segment(q, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.14f));
             });
         }},
        {"circle",
         [](Painter& p, G) { p.Paint([](glm::vec2 q) {
                                 return Circle(q, {0, 0}, 0.98f);
                             }); }},
        {"ring",
         [](Painter& p, G) {
             // A band 0.14 to either side of radius 0.84, that is from 0.70 to 0.98.
             p.Paint([](glm::vec2 q) { return std::abs(Circle(q, {0, 0}, 0.84f)) - 0.14f; });
         }},
        {"particle",
         [](Painter& p, G) {
             p.PaintCoverage(
                 [](glm::vec2 q) {
                     // Capped at 1, since the cell's corners lie further out and a negative base
                     // with the power 1.5 gives no number.
                     const float r2 = std::min(1.0f, glm::dot(q, q));
                     return std::pow(1 - r2, 1.5f);
                 },
                 1);
         }},
        {"money",
         [](Painter& p, G bold) {
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, 0}, {0.98f, 0.62f}, 0.14f); });
             p.Paint(
                 [](glm::vec2 q) {
                     return std::abs(RoundBox(q, {0, 0}, {0.82f, 0.47f}, 0.08f)) - 0.03f;
                 },
                 0.72f);
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0}, 0.34f); }, 0.85f);
             // Fits in the disc, which is 0.68 across. This glyph is why the bold face must be
             // loaded before sprites are painted.
             p.PaintCoverage(GlyphCoverage(bold, '$', {0, 0}, 0.62f), 0.45f);
         }},
        {"gear",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 float d = Circle(q, {0, 0}, 0.66f);
                 // Turns the point into each tooth's own axes, so one box on the x axis serves for
                 // eight teeth. It starts at 0.78 - 0.18 = 0.60, inside the disc of 0.66, and so
                 // joins it.
                 for (int i = 0; i < 8; ++i) {
                     const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
                     const glm::vec2 dir{std::cos(a), std::sin(a)};
                     const glm::vec2 local{glm::dot(q, dir), glm::dot(q, glm::vec2(-dir.y, dir.x))};
                     d = std::min(d, RoundBox(local, {0.78f, 0}, {0.18f, 0.13f}, 0.04f));
                 }
                 return d;
             });
             // Comes after the paint, as an erase ahead of it would cut nothing.
             p.Erase([](glm::vec2 q) { return Circle(q, {0, 0}, 0.28f); });
         }},
        {"sound_on",
         [](Painter& p, G) {
             Speaker(p);
             // Both arcs share a centre at the cone's mouth and reach 0.8 radians, about 46
             // degrees, up and down.
             p.Paint([](glm::vec2 q) { return Arc(q, {0.05f, 0}, 0.38f, 0.8f, 0.06f); });
             p.Paint([](glm::vec2 q) { return Arc(q, {0.05f, 0}, 0.66f, 0.8f, 0.06f); });
         }},
        {"sound_off",
         [](Painter& p, G) {
             Speaker(p);
             p.Paint([](glm::vec2 q) {
                 return std::min(Segment(q, {0.3f, -0.25f}, {0.8f, 0.25f}, 0.07f),
                                 Segment(q, {0.3f, 0.25f}, {0.8f, -0.25f}, 0.07f));
             });
         }},
        {"vibration_on",
         [](Painter& p, G) {
             Phone(p);
             Waves(p);
         }},
        {"vibration_off",
         [](Painter& p, G) {
             Phone(p);
             // The cut is wider than the stroke painted into it, which leaves a clear gap of 0.16
             // - 0.07 = 0.09 on each side.
             p.Erase([](glm::vec2 q) {
                 return Segment(q, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.16f);
             });
             p.Paint([](glm::vec2 q) {
                 return Segment(q, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.07f);
             });
         }},
        {"arrow",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 // Subtracting from a distance grows the shape by that much and rounds its
                 // corners.
                 return Polygon(q, {{0, 0.95f}, {0.75f, 0.15f}, {-0.75f, 0.15f}}) - 0.03f;
             });
             // The shaft's top at -0.35 + 0.55 = 0.2 reaches into the head, whose base is at 0.15.
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, -0.35f}, {0.28f, 0.55f}, 0.08f); });
         }},
        {"man",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0.42f}, 0.3f); });
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, -0.58f}, {0.55f, 0.36f}, 0.3f); });
         }},
        {"woman",
         [](Painter& p, G) {
             // Painted first, so that it shows only as a grey rim around the smaller white disc
             // that follows.
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0.38f}, 0.42f); }, 0.7f);
             p.Paint([](glm::vec2 q) { return Circle(q, {0, 0.42f}, 0.28f); });
             p.Paint([](glm::vec2 q) {
                 return Polygon(q, {{0, 0.05f}, {0.6f, -0.95f}, {-0.6f, -0.95f}}) - 0.04f;
             });
         }},
        {"wash",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 // The triangle's lower corners lie 0.56 from the circle's centre, within its
                 // radius of 0.58, so the two join into a drop without corners sticking out.
                 return std::min(Circle(q, {0, -0.28f}, 0.58f),
                                 Polygon(q, {{0, 0.95f}, {0.5f, -0.02f}, {-0.5f, -0.02f}}));
             });
             p.Paint([](glm::vec2 q) { return Arc(q, {0, -0.28f}, 0.36f, 0.5f, 0.06f); }, 0.7f);
         }},
        {"bubble",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 // The tail starts at -0.4, above the box's lower edge at -0.55, so that the two
                 // overlap.
                 return std::min(RoundBox(q, {0, 0.15f}, {0.95f, 0.7f}, 0.35f),
                                 Polygon(q, {{-0.2f, -0.4f}, {0.25f, -0.4f}, {0, -0.95f}}));
             });
         }},
        {"star",
         [](Painter& p, G) {
             // Computed once here and copied into the function, which outlives this local and runs
             // for each pixel.
             const std::vector<glm::vec2> star = Star({0, -0.05f}, 0.98f, 0.42f);
             p.Paint([star](glm::vec2 q) { return Polygon(q, star); });
         }},
        {"check",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 return std::min(Segment(q, {-0.65f, 0.0f}, {-0.2f, -0.5f}, 0.14f),
                                 Segment(q, {-0.2f, -0.5f}, {0.7f, 0.6f}, 0.14f));
             });
         }},
        {"lock",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 // A spread of 10 gives the full ring; adding 1 below y 0.2 pushes that half out
                 // of reach and leaves an arch.
                 return Arc(q, {0, 0.2f}, 0.38f, 10.0f, 0.1f) + (q.y < 0.2f ? 1.0f : 0.0f);
             });
             // The legs carry the arch's ends down to -0.1, into the body, whose top is at 0.03.
             p.Paint([](glm::vec2 q) { return Segment(q, {-0.38f, 0.2f}, {-0.38f, -0.1f}, 0.1f); });
             p.Paint([](glm::vec2 q) { return Segment(q, {0.38f, 0.2f}, {0.38f, -0.1f}, 0.1f); });
             p.Paint([](glm::vec2 q) { return RoundBox(q, {0, -0.45f}, {0.62f, 0.48f}, 0.12f); });
             p.Paint([](glm::vec2 q) { return Circle(q, {0, -0.4f}, 0.12f); }, 0.55f);
         }},
        {"hand",
         [](Painter& p, G) {
             p.Paint([](glm::vec2 q) {
                 return RoundBox(q, {0.05f, -0.42f}, {0.5f, 0.45f}, 0.25f);
             });
             p.Paint([](glm::vec2 q) { return Segment(q, {-0.2f, -0.1f}, {-0.2f, 0.8f}, 0.17f); });
             p.Paint([](glm::vec2 q) {
                 return Segment(q, {-0.45f, -0.55f}, {-0.75f, -0.1f}, 0.14f);
             });
         }},
    };
}

// Evaluates the recipe once per pixel of the cell. `cell` is the top-left pixel inside the
// padding, and nothing outside the cell is written, which is what lets several cells be painted at
// once.
void PaintCell(const SpriteRecipe& recipe, const GlyphAtlas& font, std::vector<uint8_t>& pixels,
               int atlasWidth, glm::ivec2 cell) {
    // The sprite space is 2 wide, so this is one pixel's size in it and thus the width of a soft
    // edge.
    const float pixel = 2.0f / static_cast<float>(UiAtlas::kSpriteCell);
    Painter painter(pixel);
    recipe.draw(painter, font);
    for (int y = 0; y < UiAtlas::kSpriteCell; ++y)
        for (int x = 0; x < UiAtlas::kSpriteCell; ++x) {
            // Sampled at pixel centres, with y turned over because rows run downwards.
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                              1.0f - (static_cast<float>(y) + 0.5f) * pixel};
            const glm::vec2 ga = painter.At(p);
            const size_t to = (static_cast<size_t>(cell.y + y) * static_cast<size_t>(atlasWidth) +
                               static_cast<size_t>(cell.x + x)) *
                              UiAtlas::kChannels;
            // Rounded to the nearest level: 0.5 * 255 = 127.5 becomes 128.
            pixels[to] = static_cast<uint8_t>(std::lround(std::clamp(ga.x, 0.0f, 1.0f) * 255.0f));
            pixels[to + 1] =
                static_cast<uint8_t>(std::lround(std::clamp(ga.y, 0.0f, 1.0f) * 255.0f));
        }
}

}  // namespace

// Copies a face to column x at the top of the atlas, with distances in the first channel and plain
// coverage in the second. The atlas size and pixels must be set before, as both the indexes and
// the place depend on them.
void UiAtlas::PlaceFont(const GlyphAtlas& font, int x, FontPlace& place) {
    const int side = font.side();
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const size_t to = (static_cast<size_t>(row) * static_cast<size_t>(atlasWidth) +
                               static_cast<size_t>(x + col)) *
                              kChannels;
            const size_t from =
                static_cast<size_t>(row) * static_cast<size_t>(side) + static_cast<size_t>(col);
            pixels[to] = font.distances()[from];
            pixels[to + 1] = font.pixels()[from];
        }
    // A position within the font times `scale` plus `offset` gives its position in the atlas. A
    // face 512 wide at x 1024 of 1536 gets an offset of 0.67 and a scale of 0.33 across.
    place.offset = {static_cast<float>(x) / static_cast<float>(atlasWidth), 0.0f};
    place.scale = {static_cast<float>(side) / static_cast<float>(atlasWidth),
                   static_cast<float>(side) / static_cast<float>(atlasHeight)};
}

void UiAtlas::DrawSprites(int top) {
    const std::vector<SpriteRecipe> recipes = Recipes();
    const int perRow = atlasWidth / kCellStride;
    std::vector<glm::ivec2> cells;
    spriteList.clear();
    for (size_t i = 0; i < recipes.size(); ++i) {
        // Cells fill row by row: with 10 to a row, sprite 12 lands in column 2 of row 1.
        const int cellX = static_cast<int>(i) % perRow * kCellStride + kPad;
        const int cellY = top + static_cast<int>(i) / perRow * kCellStride + kPad;
        cells.push_back({cellX, cellY});
        Sprite sprite;
        sprite.name = recipes[i].name;
        // Half a pixel in, so that filtering never reaches the neighbouring cell.
        const float inset = 0.5f;
        sprite.uvMin = {(static_cast<float>(cellX) + inset) / static_cast<float>(atlasWidth),
                        (static_cast<float>(cellY) + inset) / static_cast<float>(atlasHeight)};
        sprite.uvMax = {
            (static_cast<float>(cellX + kSpriteCell) - inset) / static_cast<float>(atlasWidth),
            (static_cast<float>(cellY + kSpriteCell) - inset) / static_cast<float>(atlasHeight)};
        sprite.border = recipes[i].border;
        sprite.borderUnits = recipes[i].borderUnits;
        spriteList.push_back(std::move(sprite));
    }
    // Each sprite fills a cell of its own, so two threads share the painting.
    auto paint = [&](size_t first) {
        // Steps of two split the work: one call takes the even sprites, the other the odd ones.
        // Both read the finished `cells` and write to separate pixels.
        for (size_t i = first; i < recipes.size(); i += 2)
            PaintCell(recipes[i], font(TextFace::Bold), pixels, atlasWidth, cells[i]);
    };
    std::future<void> odd = Concurrently(paint, 1);
    paint(0);
    // The wait must come before the return, as the other thread uses this function's locals by
    // reference. It also passes on an exception thrown there.
    odd.get();
}

bool UiAtlas::Build(const std::string& regularPath, const std::string& boldPath,
                    const std::string& roundedPath) {
    problem.clear();
    // The atlas is the longest step of a start: the fonts bake at once, and the glyphs are
    // copied while the sprites are painted.
    GlyphAtlas& regular = fonts[Index(TextFace::Regular)];
    GlyphAtlas& bold = fonts[Index(TextFace::Bold)];
    GlyphAtlas& rounded = fonts[Index(TextFace::Rounded)];
    std::future<bool> regularLoaded =
        Concurrently([&] { return regular.Load(regularPath, kGlyphPixels); });
    // This face alone gets the bold file's path as a further argument.
    std::future<bool> roundedLoaded =
        Concurrently([&] { return rounded.Load(roundedPath, kGlyphPixels, 512, boldPath); });
    const bool boldLoaded = bold.Load(boldPath, kGlyphPixels);
    // Both background loads are collected before the first return below, because they refer to
    // this call's locals and arguments.
    const bool roundedRead = roundedLoaded.get();
    if (!regularLoaded.get()) {
        problem = regular.error();
        return false;
    }
    if (!boldLoaded) {
        problem = bold.error();
        return false;
    }
    // A missing rounded face does not fail the build. The check follows the one for bold, so what
    // is copied here has loaded.
    if (!roundedRead) {
        Log::Write(rounded.error() + "; rounded texts are drawn in the bold face");
        rounded = bold;
    }
    const size_t spriteCount = Recipes().size();
    atlasWidth = 0;
    int fontHeight = 0;
    // The faces stand side by side, so widths add up while the tallest sets the height of the font
    // area.
    for (const GlyphAtlas& face : fonts) {
        atlasWidth += face.side();
        fontHeight = std::max(fontHeight, face.side());
    }
    // Needs the faces together to be at least one kCellStride wide, as this is a divisor next.
    const int perRow = atlasWidth / kCellStride;
    // Rounded up: 25 sprites at 10 to a row give (25 + 9) / 10 = 3 rows.
    const int rows = static_cast<int>((spriteCount + static_cast<size_t>(perRow) - 1) /
                                      static_cast<size_t>(perRow));
    atlasHeight = fontHeight + rows * kCellStride;
    // Sized once before the threads start, since growing it later would move the memory they write
    // to. The zeros leave the padding transparent.
    pixels.assign(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight) * kChannels,
                  0);
    // Writes rows above fontHeight while DrawSprites writes those from fontHeight down, so the two
    // share `pixels` without a lock.
    std::future<void> glyphs = Concurrently([&] {
        int x = 0;
        for (size_t i = 0; i < kFaces; ++i) {
            PlaceFont(fonts[i], x, places[i]);
            x += fonts[i].side();
        }
    });
    DrawSprites(fontHeight);
    // The halved copies read the whole image, so the glyphs must be in place first.
    glyphs.get();
    MakeMipLevels();
    return true;
}

// Each level averages blocks of 2 by 2 pixels from the one before, channel by channel, until
// kMipLevels are made or a level is a single pixel. The full-size image is not among the levels.
void UiAtlas::MakeMipLevels() {
    mips.clear();
    const std::vector<uint8_t>* source = &pixels;
    int sourceWidth = atlasWidth, sourceHeight = atlasHeight;
    for (int level = 0; level < kMipLevels && (sourceWidth > 1 || sourceHeight > 1); ++level) {
        MipLevel next;
        // An odd size drops its last row or column, and a side that has reached 1 stays there.
        next.width = std::max(1, sourceWidth / 2);
        next.height = std::max(1, sourceHeight / 2);
        next.greyAlpha.resize(static_cast<size_t>(next.width) * static_cast<size_t>(next.height) *
                              kChannels);
        auto at = [&](int x, int y, int channel) {
            // Matters once a side is 1: the second sample would lie outside, so the first is used
            // again.
            x = std::min(x, sourceWidth - 1);
            y = std::min(y, sourceHeight - 1);
            return static_cast<int>(
                (*source)[(static_cast<size_t>(y) * static_cast<size_t>(sourceWidth) +
                           static_cast<size_t>(x)) *
                              kChannels +
                          static_cast<size_t>(channel)]);
        };
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x)
                for (int c = 0; c < kChannels; ++c) {
                    const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                    at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                    // Adding 2 rounds to the nearest: a sum of 3 gives 5 / 4 = 1, where plain
                    // division would give 0 and darken level after level.
                    next.greyAlpha[(static_cast<size_t>(y) * static_cast<size_t>(next.width) +
                                    static_cast<size_t>(x)) *
                                       kChannels +
                                   static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
                }
        mips.push_back(std::move(next));
        // Set anew after each push_back, as the vector may have moved its levels while growing.
        source = &mips.back().greyAlpha;
        sourceWidth = mips.back().width;
        sourceHeight = mips.back().height;
    }
}

// An unknown name yields the first sprite, so a caller can draw without checking. The reference
// holds until the next Build, which clears the list.
const UiAtlas::Sprite& UiAtlas::FindSprite(std::string_view name) const {
    // Static, so that the reference stays valid when nothing has been built yet.
    static const Sprite none;
    for (const Sprite& sprite : spriteList)
        if (sprite.name == name) return sprite;
    return spriteList.empty() ? none : spriteList.front();  // "white"
}

// Tells a missing name apart from a real match, which the fallback in FindSprite hides.
bool UiAtlas::HasSprite(std::string_view name) const {
    return std::any_of(spriteList.begin(), spriteList.end(),
                       [name](const Sprite& s) { return s.name == name; });
}
