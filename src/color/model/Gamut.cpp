/*
 * Holds two descriptions of what can be printed. Six hue corners in Lab serve MapModelIntoGamut,
 * which keeps the hue and moves a colour to the nearest point of a triangle; a closed surface of
 * planes and edges serves ClipToPrintableGamut and UpperSurfaceLevel. Both are shared state that
 * has to be built before the queries, and built again when the conversions behind them change. No
 * query may run on another thread meanwhile. Until the surface is built, clipping returns its
 * point unchanged and the level is 0.
 */
#include "color/model/Gamut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/model/ColorGrids.h"

namespace kv {
namespace {

struct Fraction {
    int64_t numerator = 0;
    int64_t denominator = 1;

    // Halves both until the denominator has at most so many bits.
    Fraction CutTo(int bits) const {
        // This keeps later products small at little cost in precision. The denominator must be
        // positive. {3000000, 4000000} cut to 18 bits is halved four times to {187500, 250000},
        // and Of(200) is still 150.
        Fraction cut = *this;
        while (cut.denominator >> bits > 0) cut = {cut.numerator >> 1, cut.denominator >> 1};
        return cut;
    }
    int Of(int value) const { return int(value * numerator / denominator); }
};

// The hues

struct HueCorner {
    Lab12 color;
    uint16_t angle = 0;
};

constexpr int kHueCount = 6;
constinit std::array<HueCorner, kHueCount> hues;  // by rising angle

// In Lab a blue turns purple as it loses chroma. Between these two calls its hue is a straighter line.
Lab12 AdjustBlueChroma(Lab12 lab) {
    // With b at -1/4 of kModelOne, an a of 400 becomes 300, and RestoreBlueChroma makes it 400
    // again. It divides by a factor from the b it is given, which mapping may have changed.
    if (lab.a > 0 && lab.b < 0) lab.a = Times12(lab.a, kModelOne + lab.b);
    return lab;
}

Lab12 RestoreBlueChroma(Lab12 lab) {
    const int factor = kModelOne + lab.b;
    if (lab.a > 0 && lab.b < 0) lab.a = (lab.a * kModelOne + factor / 2) / factor;
    return lab;
}

// The most colourful printable colour of that hue: on the chord between the two corners around it.
Lab12 BoundaryAtHue(int a, int b) {
    const int below =
        int(std::ranges::lower_bound(hues, PseudoAngle(a, b), {}, &HueCorner::angle) - hues.begin());
    // The corners form a ring: an angle below the first or above the last falls between hues[5]
    // and hues[0].
    const Lab12 from = hues[(below + kHueCount - 1) % kHueCount].color, to = hues[below % kHueCount].color;
    const Lab12 chord{to.lightness - from.lightness, to.a - from.a, to.b - from.b};

    // Where the ray from gray through (a, b) crosses the chord, as a fraction of the chord. From
    // (100, 0) to (0, 100), the direction (50, 50) gives 5000 / 10000, so the point (50, 50).
    Fraction way{from.a * b - from.b * a, chord.b * a - chord.a * b};
    // The comparisons below hold for a positive denominator only.
    if (way.denominator < 0) way = {-way.numerator, -way.denominator};
    if (way.numerator <= 0 || way.denominator == 0) return from;
    if (way.numerator >= way.denominator) return to;
    way = way.CutTo(18);
    return {from.lightness + way.Of(chord.lightness), from.a + way.Of(chord.a), from.b + way.Of(chord.b)};
}

// At one hue the gamut is the triangle of black, white and the boundary. False for a colour inside it.
bool MapIntoHueGamut(Lab12& lab) {
    const Lab12 boundary = BoundaryAtHue(lab.a, lab.b);
    // Colours lighter than the boundary are held against its line to white, the others against its
    // line to black.
    const int tip = boundary.lightness < lab.lightness ? Lab12::kWhite : 0;
    const int rise = lab.lightness - tip, boundaryRise = boundary.lightness - tip;
    const auto chroma = [](const Lab12& color) { return std::abs(color.a) + std::abs(color.b); };
    // Compares chroma per step of lightness, multiplied out to avoid a division. A neutral colour
    // has no chroma and so always counts as inside.
    if (chroma(boundary) * std::abs(rise) >= chroma(lab) * std::abs(boundaryRise)) return false;

    // Projects the colour onto the line from the tip through the boundary. From black, with the
    // boundary at lightness 2000 and a = 1000, a colour at lightness 1000 and a = 600 gives
    // 2600000 / 5000000, so lightness 1040 and a = 520.
    const Fraction way =
        Fraction{boundaryRise * rise + boundary.a * lab.a + boundary.b * lab.b,
                 boundaryRise * boundaryRise + boundary.a * boundary.a + boundary.b * boundary.b}
            .CutTo(18);
    const int lightness = tip + way.Of(boundaryRise);
    // Beyond the boundary the line leaves the triangle, and the boundary itself is the nearest
    // point.
    const bool beforeBoundary = tip == 0 ? lightness < boundary.lightness : lightness > boundary.lightness;
    lab = beforeBoundary ? Lab12{lightness, way.Of(boundary.a), way.Of(boundary.b)} : boundary;
    return true;
}

// The surface

using Vector = CornerTriple;

Vector operator-(const Vector& p, const Vector& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

int64_t Dot(const Vector& p, const Vector& q) {
    return int64_t{p[0]} * q[0] + int64_t{p[1]} * q[1] + int64_t{p[2]} * q[2];
}

Vector Cross(const Vector& p, const Vector& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}

constexpr int kUnitLength = 0x4000;

struct GamutPlane {
    Vector normal{};       // outward, of kUnitLength
    int64_t distance = 0;  // from the origin, times kUnitLength

    Vector PushInside(Vector point) const {
        // Less than a quarter of a unit beyond the plane counts as inside. At 10 units beyond,
        // this is 40, and 40 times a normal component of 0x4000, shifted by 16, takes off 10.
        const int64_t beyond = std::max<int64_t>(Dot(point, normal) - distance, 0) >> 12;
        for (int axis = 0; axis < 3; ++axis) point[axis] -= int((beyond * normal[axis] + 0x8000) >> 16);
        return point;
    }

    // From 0 at the origin to kModelOne on the plane.
    int Level(const Vector& point) const {
        const int64_t depth = distance - Dot(point, normal);
        // A plane through the origin, or one that faces it from outside, has no scale to measure
        // on and gives 0.
        if (distance <= 0 || depth >= distance) return 0;
        if (depth <= 0) return kModelOne;
        const Fraction share = Fraction{depth, distance}.CutTo(19);
        return kModelOne - int((share.numerator * kModelOne + share.denominator / 2) / share.denominator);
    }
};

struct GamutEdge {
    Vector from{};
    Vector to{};

    Vector NearestTo(const Vector& point) const {
        const Vector direction = to - from;
        const Fraction way{Dot(point - from, direction), Dot(direction, direction)};
        // An edge of no length ends here as well, before its zero denominator is used.
        if (way.numerator <= 0) return from;
        if (way.numerator >= way.denominator) return to;
        const int share = way.CutTo(17).Of(kUnitLength);
        Vector nearest = from;
        for (int axis = 0; axis < 3; ++axis) nearest[axis] += (share * direction[axis] + 0x2000) >> 14;
        return nearest;
    }
};

struct GamutSurface {
    // AddQuad adds two planes, so the three faces around the dark corner, added first, fill 0 to 5
    // and those around the paper follow.
    static constexpr int kFirstUpperPlane = 6;

    void AddTriangle(const Vector& a, const Vector& b, const Vector& c) {
        // Neighbouring triangles run along their common edge in opposite directions, so it is kept
        // once: 18 edges for the twelve triangles, if no corners coincide.
        for (const GamutEdge& edge : {GamutEdge{a, b}, {b, c}, {c, a}}) {
            const auto isReverse = [&](const GamutEdge& e) { return e.from == edge.to && e.to == edge.from; };
            if (std::ranges::none_of(edges, isReverse)) edges.push_back(edge);
        }
        // The order of the corners decides which side is outward. A triangle without area gets a
        // zero normal, and its plane then pushes nothing.
        Vector normal = Cross(b - a, c - a);
        const double length = std::max(std::sqrt(double(Dot(normal, normal))), 1.0);
        for (int& component : normal) component = int(std::lround(double(component) * kUnitLength / length));
        planes.push_back({normal, Dot(normal, a)});
    }

    // The corners do not lie in one plane. The fold has to bulge outward, or its planes would cut off
    // printable colours.
    void AddQuad(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
        // Negative when d lies on the inner side of the plane through a, b and c; the fold then
        // runs from a to c, otherwise from b to d.
        if (Dot(Cross(b - a, c - a), d - a) < 0) {
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        } else {
            AddTriangle(a, b, d);
            AddTriangle(b, c, d);
        }
    }

    std::vector<GamutPlane> planes;
    std::vector<GamutEdge> edges;
};

constinit GamutSurface surface;

}  // namespace

void BuildGamutHues() {
    constexpr CMYKBytes kInks[kHueCount] = {{255, 0, 0, 255},   {255, 255, 0, 255}, {0, 255, 0, 255},
                                            {0, 255, 255, 255}, {0, 0, 255, 255},   {255, 0, 255, 255}};
    for (int hue = 0; hue < kHueCount; ++hue) {
        // The corners are stored with the blue adjustment, so colours have to be adjusted alike
        // before they are compared with them.
        const Lab12 color = AdjustBlueChroma(ModelToLab(CMYKBytesToModel(kInks[hue])));
        hues[hue] = {color, PseudoAngle(color.a, color.b)};
    }
    std::ranges::stable_sort(hues, {}, &HueCorner::angle);
}

void BuildGamutSurface() {
    const auto print = [](bool cyan, bool magenta, bool yellow) {
        return CMYKToModel(
            {cyan ? 0 : kModelOne, magenta ? 0 : kModelOne, yellow ? 0 : kModelOne, kModelOne});
    };
    const Vector paper = print(0, 0, 0), dark = print(1, 1, 1);
    const Vector cyan = print(1, 0, 0), magenta = print(0, 1, 0), yellow = print(0, 0, 1);
    const Vector red = print(0, 1, 1), green = print(1, 0, 1), blue = print(1, 1, 0);

    // The order of the faces matters to kFirstUpperPlane, and the order of corners within a face
    // to the direction of its normal.
    surface = {};
    surface.AddQuad(dark, blue, cyan, green);
    surface.AddQuad(dark, red, magenta, blue);
    surface.AddQuad(dark, green, yellow, red);
    surface.AddQuad(paper, magenta, red, yellow);
    surface.AddQuad(paper, yellow, green, cyan);
    surface.AddQuad(paper, cyan, blue, magenta);
}

// True when the colour was printable, and is left as it was, or when it moved by no more than the
// tolerance. A false result still leaves the mapped colour in `color`.
bool MapModelIntoGamut(ModelTriple& color) {
    const Lab12 wanted = ModelToLab(color);
    Lab12 mapped = AdjustBlueChroma(wanted);
    if (!MapIntoHueGamut(mapped)) return true;
    mapped = RestoreBlueChroma(mapped);
    color = LabToModel(mapped);
    return LabClose(wanted, mapped);
}

bool LabClose(const Lab12& p, const Lab12& q) {
    // Lightness is scaled down before it is weighed against a and b. At a tolerance of 64, a
    // difference of 64 in a alone passes, and one of 165 in lightness.
    const Vector difference{(p.lightness - q.lightness) * 100 / 255, p.a - q.a, p.b - q.b};
    const int tolerance = 16 * (SeparationTablesFromFile() ? 8 : 4);
    return Dot(difference, difference) <= tolerance * tolerance;
}

CornerTriple ClipToPrintableGamut(const CornerTriple& point) {
    bool outside = false;
    for (const GamutPlane& plane : surface.planes) {
        const Vector pushed = plane.PushInside(point);
        if (pushed == point) continue;
        outside = true;
        // A push onto one plane is the answer if it satisfies all the others. Its own plane is
        // exempt, as rounding may leave the point slightly beyond it.
        const auto accepts = [&](const GamutPlane& other) {
            return &other == &plane || other.PushInside(pushed) == pushed;
        };
        if (std::ranges::all_of(surface.planes, accepts)) return pushed;
    }
    if (!outside) return point;

    // No face holds the nearest point, so it lies on an edge or at a corner.
    Vector best = point;
    int64_t least = INT64_MAX;
    for (const GamutEdge& edge : surface.edges) {
        const Vector nearest = edge.NearestTo(point);
        if (const int64_t distance = Dot(nearest - point, nearest - point); distance < least) {
            least = distance;
            best = nearest;
        }
    }
    return best;
}

int UpperSurfaceLevel(const CornerTriple& point) {
    int level = 0;
    // The plane with the highest level is the first that a ray from the origin through the point
    // meets. A level of 3/4 means that the point can grow by 4/3 before it reaches the surface.
    for (size_t plane = GamutSurface::kFirstUpperPlane; plane < surface.planes.size(); ++plane)
        level = std::max(level, surface.planes[plane].Level(point));
    return level;
}

// Rises with the true angle but needs no trigonometry; a full turn is 65536. The signs and the
// diagonal fold any direction into the first eighth: (-1, -2) goes by way of (2, 1), which gives
// 4096, then 12288, 20480 and finally 45056.
uint16_t PseudoAngle(int x, int y) {
    constexpr int kQuarter = 16384;
    if (y < 0) return uint16_t(-PseudoAngle(x, -y));
    if (x < 0) return uint16_t(2 * kQuarter - PseudoAngle(-x, y));
    if (y > x) return uint16_t(kQuarter - PseudoAngle(y, x));
    return x == 0 ? 0 : uint16_t(y * (kQuarter / 2) / x);
}

}  // namespace kv
