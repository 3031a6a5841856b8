/*
 * Turns a shape's id and a point count into that many points in space, for a fixed table of named
 * shapes. MakeShape finds the table entry and calls its maker, and most makers describe a curve, a
 * surface or a set of straight segments and pass it to a shared helper. The helpers measure
 * lengths, split the count with Shares and space the points with AlongPolyline, so the parts add
 * up to the count asked for. Makers keep no state between calls, and the two tables are built on
 * first use and then only read. Coordinates stay in each shape's own units: the sphere has radius
 * 1, while the lettering is 48.8 wide.
 */
#include "tools/shapes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>

#include "tools/sampling.h"

namespace tool {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double Phi = std::numbers::phi;

using Curve = std::function<Vec3(double t)>;              // t in [0, 1]
using Surface = std::function<Vec3(double u, double v)>;  // u, v in [0, 1]
using Segment = std::array<Vec3, 2>;

// Splits n into parts in proportion to weights (largest remainders), each part >= 0.
std::vector<uint32_t> Shares(uint32_t n, const std::vector<double>& weights)
{
    double total = 0;
    for (const double w : weights) total += std::max(w, 0.0);
    std::vector<uint32_t> parts(weights.size(), 0);
    if (weights.empty()) return parts;
    // With no positive weight there is nothing to be in proportion to, so the first part takes all
    // of n and the sum still holds. Writing the test as a negation also catches a total that is
    // not a number.
    if (!(total > 0)) {
        parts[0] = n;
        return parts;
    }
    std::vector<std::pair<double, size_t>> remainders;
    uint32_t given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Rounding down can only leave points over, which the loop below hands out. Shares(10, {1,
        // 1, 1}) gives 3.33 each, so 3 + 3 + 3 with one left, and the result is {4, 3, 3}.
        const double exact = n * std::max(weights[i], 0.0) / total;
        parts[i] = static_cast<uint32_t>(std::floor(exact));
        given += parts[i];
        remainders.push_back({exact - parts[i], i});
    }
    // Equal remainders keep their index order because the sort is stable, so earlier parts get the
    // spare points first and the result is the same on every run.
    std::stable_sort(remainders.begin(), remainders.end(), [](auto a, auto b) { return a.first > b.first; });
    // The modulus keeps the index inside the list should rounding ever leave more spare points
    // than there are parts.
    for (size_t k = 0; given < n; ++k, ++given) ++parts[remainders[k % remainders.size()].second];
    return parts;
}

// n points along a polyline, evenly by length; closed joins the last point to the first.
std::vector<Vec3> AlongPolyline(const std::vector<Vec3>& line, uint32_t n, bool closed)
{
    std::vector<Vec3> out;
    if (line.empty() || n == 0) return out;
    std::vector<Vec3> pts = line;
    // Repeating the first point at the end makes the closing stretch an ordinary segment, so its
    // length is counted and points can fall on it.
    if (closed) pts.push_back(line.front());
    // at[i] is the distance walked from the start to vertex i, so it never decreases and its last
    // entry is the whole length.
    std::vector<double> at(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i) at[i] = at[i - 1] + Length(pts[i] - pts[i - 1]);
    const double total = at.back();
    // A line of one point or of coinciding points has no length to divide by; returning n copies
    // keeps the promised count.
    if (!(total > 0)) return std::vector<Vec3>(n, line.front());
    // seg is kept between points rather than reset, since the wanted distance only grows. One pass
    // over the line therefore serves all n points.
    size_t seg = 1;
    for (uint32_t k = 0; k < n; ++k) {
        // A closed line divides by n, because a point at the full length would repeat the first
        // one; an open line divides by n - 1 so that both ends are hit. For length 12 and n = 4
        // the distances are 0, 3, 6, 9 when closed and 0, 4, 8, 12 when open. A single point on an
        // open line sits at its start, which avoids dividing by zero.
        const double s = closed ? total * k / n : (n == 1 ? 0 : total * k / (n - 1));
        while (seg + 1 < pts.size() && at[seg] < s) ++seg;
        const double span = at[seg] - at[seg - 1];
        // Segments of zero length give f = 0 instead of a division by zero, and the clamp absorbs
        // rounding that would carry s just past the end of the line.
        const double f = span > 0 ? std::clamp((s - at[seg - 1]) / span, 0.0, 1.0) : 0;
        out.push_back(pts[seg - 1] + (pts[seg] - pts[seg - 1]) * f);
    }
    return out;
}

// n points along curve(t), t from 0 to 1, evenly by arc length.
std::vector<Vec3> AlongCurve(const Curve& curve, uint32_t n, bool closed)
{
    // The curve is replaced by short chords, at least 4000 and 16 for each point wanted, so that
    // distance along the chords stands in for arc length. For n = 1400 that is 22400 chords.
    const uint32_t fine = std::max<uint32_t>(4000, 16 * n);
    std::vector<Vec3> line;
    line.reserve(fine + 1);
    for (uint32_t i = 0; i <= fine; ++i) {
        // The sample at t = 1 would equal the one at t = 0, and AlongPolyline adds the closing
        // point itself.
        if (closed && i == fine) break;
        line.push_back(curve(static_cast<double>(i) / fine));
    }
    return AlongPolyline(line, n, closed);
}

// n points spread over segments, each getting a share by its length; a segment's points
// include both its ends.
std::vector<Vec3> AlongSegments(const std::vector<Segment>& segments, uint32_t n)
{
    std::vector<double> lengths;
    for (const Segment& s : segments) lengths.push_back(Length(s[1] - s[0]));
    // Segments get whole shares, so a very short one may get no point, and a share of one lands on
    // the segment's first end. Where segments meet, the common corner can appear once for each of
    // them.
    const std::vector<uint32_t> shares = Shares(n, lengths);
    std::vector<Vec3> out;
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto part = AlongPolyline({segments[i][0], segments[i][1]}, shares[i], false);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// n points in `rows` rows of surface(u, v): row i at u = (i + 0.5) / rows (or i / rows
// when closedU), its points spread along v by arc length, each row getting a share by its
// length. Rows give the regular lines that read well on a turning cloud.
std::vector<Vec3> InRows(const Surface& surface, uint32_t n, uint32_t rows, bool closedU, bool closedV)
{
    // Makers compute rows by rounding a square root, which may give 0 for a small n; this lifts it
    // to 1 and also stops there being more rows than points. The inner max keeps the upper bound
    // from falling below the lower one when n is 0.
    rows = std::clamp<uint32_t>(rows, 1, std::max<uint32_t>(1, n));
    std::vector<std::vector<Vec3>> lines(rows);
    std::vector<double> lengths(rows, 0);
    constexpr int Fine = 256;
    for (uint32_t i = 0; i < rows; ++i) {
        // A closed u leaves out u = 1, which would repeat the row at 0. Otherwise rows sit at the
        // middle of their bands, which keeps them off u = 0 and u = 1, where several surfaces
        // shrink to a point. Four rows lie at 0, 0.25, 0.5, 0.75 when closed and at 0.125, 0.375,
        // 0.625, 0.875 when not.
        const double u = closedU ? static_cast<double>(i) / rows : (i + 0.5) / rows;
        for (int j = 0; j <= Fine; ++j) {
            if (closedV && j == Fine) break;
            lines[i].push_back(surface(u, static_cast<double>(j) / Fine));
        }
        for (size_t j = 1; j < lines[i].size(); ++j) lengths[i] += Length(lines[i][j] - lines[i][j - 1]);
        // The closing stretch has to be counted here because AlongPolyline will also walk it;
        // otherwise the shares would not match the lengths the points are spread over.
        if (closedV) lengths[i] += Length(lines[i].front() - lines[i].back());
    }
    const std::vector<uint32_t> shares = Shares(n, lengths);
    std::vector<Vec3> out;
    for (uint32_t i = 0; i < rows; ++i) {
        const auto part = AlongPolyline(lines[i], shares[i], closedV);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// n points over the mesh's surface, evenly by area.
std::vector<Vec3> OverMesh(const Model& mesh, uint32_t n, uint64_t seed)
{
    std::vector<Vec3> out;
    std::string error;
    // When sampling fails, n points at the origin take the place of the result and the error text
    // is dropped, so callers can rely on the count but do not learn of the failure.
    if (!SampleSurface(mesh, n, seed, out, error)) out.assign(n, Vec3{});
    return out;
}

// The two arguments must be different vectors, since insert may not read from the vector it is
// growing.
void Append(std::vector<Vec3>& to, const std::vector<Vec3>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A tube of the given radius around curve: rings of perRing points, evenly along it.
// The rings' frame is carried along the curve without twisting.
std::vector<Vec3> Tube(const Curve& curve, uint32_t n, double radius, uint32_t perRing, bool closed)
{
    // Limiting perRing to the range 1 to n keeps the next division valid and gives at least one
    // ring even for a tiny n.
    perRing = std::max<uint32_t>(1, std::min(perRing, n));
    const uint32_t rings = std::max<uint32_t>(1, n / perRing);
    const std::vector<Vec3> centres = AlongCurve(curve, rings, closed);
    // Points that do not fill a whole ring are spread one by one over the first rings. For n = 25
    // and perRing = 10 there are 2 rings, with 13 and 12 points.
    const std::vector<uint32_t> counts = Shares(n, std::vector<double>(rings, 1.0));
    std::vector<Vec3> out;
    // This vector outlives each pass of the loop on purpose: every ring starts from the normal of
    // the ring before it, so rings must be handled in order along the curve.
    Vec3 normal{0, 0, 1};
    for (uint32_t i = 0; i < rings; ++i) {
        const Vec3 next = centres[(i + 1) % rings];
        const Vec3 prev = centres[(i + rings - 1) % rings];
        // The direction comes from the two neighbouring centres. On an open curve the first and
        // last ring use their single neighbour, since wrapping round would point from one end of
        // the tube to the other.
        Vec3 tangent =
            (closed || (i > 0 && i + 1 < rings)) ? next - prev : (i == 0 ? next - centres[i] : centres[i] - prev);
        const double tl = Length(tangent);
        // A lone ring has itself as neighbour and so no direction; the x axis then stands in,
        // which avoids dividing by zero.
        tangent = tl > 0 ? tangent * (1 / tl) : Vec3{1, 0, 0};
        // Taking away the part along the tangent leaves the previous normal tilted just enough to
        // be perpendicular to the new direction, which is what keeps the frame from twisting.
        normal = normal - tangent * Dot(normal, tangent);
        // If the old normal ran along the tangent almost nothing is left of it, so a new one is
        // made. The axis for the cross product is picked by tangent.x so that it is never nearly
        // parallel to the tangent, which would give another vector close to zero.
        if (Length(normal) < 1e-6)
            normal = std::abs(tangent.x) < 0.9 ? Cross(tangent, {1, 0, 0}) : Cross(tangent, {0, 1, 0});
        normal = normal * (1 / Length(normal));
        const Vec3 binormal = Cross(tangent, normal);
        // Odd rings turn by half the angle between two points: with 10 points 36 degrees apart,
        // the turn is 18 degrees.
        const double twist = (i % 2) * Pi / counts[i];  // rings interleave
        for (uint32_t k = 0; k < counts[i]; ++k) {
            const double a = TwoPi * k / counts[i] + twist;
            out.push_back(centres[i] + normal * (radius * std::cos(a)) + binormal * (radius * std::sin(a)));
        }
    }
    return out;
}

// Every pair of vertices at the smallest distance: the edges of a regular solid.
std::vector<Segment> EdgesOf(const std::vector<Vec3>& vertices)
{
    // The vertices must all differ. Two equal ones would make the shortest distance 0, and the
    // strict comparison below would then find no edges at all.
    double shortest = 1e300;
    for (size_t i = 0; i < vertices.size(); ++i) {
        for (size_t j = i + 1; j < vertices.size(); ++j)
            shortest = std::min(shortest, Length(vertices[i] - vertices[j]));
    }
    std::vector<Segment> edges;
    for (size_t i = 0; i < vertices.size(); ++i) {
        for (size_t j = i + 1; j < vertices.size(); ++j) {
            // The small margin accepts edges whose computed lengths differ only by rounding, while
            // the next larger distance in the solids used here is far beyond it.
            if (Length(vertices[i] - vertices[j]) < shortest * 1.0001) edges.push_back({vertices[i], vertices[j]});
        }
    }
    return edges;
}

// Every sign combination of (a, b, c), without repeats where a part is 0.
std::vector<Vec3> Signs(double a, double b, double c)
{
    std::vector<Vec3> out;
    for (const double sa : {1.0, -1.0}) {
        // A zero part has no distinct negative, so its second pass is skipped. Signs(1, 0, 0)
        // gives 2 points, Signs(0, 1, Phi) gives 4 and Signs(1, 1, 1) gives 8, which keeps
        // vertices unique for EdgesOf.
        if (a == 0 && sa < 0) continue;
        for (const double sb : {1.0, -1.0}) {
            if (b == 0 && sb < 0) continue;
            for (const double sc : {1.0, -1.0}) {
                if (c == 0 && sc < 0) continue;
                out.push_back({sa * a, sb * b, sc * c});
            }
        }
    }
    return out;
}

// Cyclic permutations of every sign combination of (a, b, c).
std::vector<Vec3> CyclicSigns(double a, double b, double c)
{
    // The three parts should not all be equal, because the rotated copies would then repeat points
    // of the same set. The calls here give 6 vertices for (1, 0, 0) and 12 for (0, 1, Phi).
    std::vector<Vec3> out;
    for (const Vec3& p : Signs(a, b, c)) {
        out.push_back(p);
        out.push_back({p.z, p.x, p.y});
        out.push_back({p.y, p.z, p.x});
    }
    return out;
}

// Points along the edges of a regular solid.
std::vector<Vec3> Wireframe(const std::vector<Vec3>& vertices, uint32_t n)
{
    // The edges of a regular solid are equally long, so Shares gives them counts that differ by
    // one at most.
    return AlongSegments(EdgesOf(vertices), n);
}

// ---- the shapes ----

std::vector<Vec3> Sphere(uint32_t n)
{
    std::vector<Vec3> out;
    // Turning by the golden angle from one point to the next keeps neighbours from lining up in
    // columns.
    const double golden = Pi * (3 - std::sqrt(5.0));
    for (uint32_t k = 0; k < n; ++k) {
        // Equal steps in height cut a sphere into bands of equal area, so one point per step gives
        // an even spread. The half keeps points off the poles: for n = 2 the heights are 0.5 and
        // -0.5.
        const double y = 1 - 2 * (k + 0.5) / n;
        const double r = std::sqrt(std::max(0.0, 1 - y * y));
        out.push_back({r * std::cos(golden * k), y, r * std::sin(golden * k)});
    }
    return out;
}

// Rows are circles around the tube, and their number makes the gap between rows match the gap
// within one, since 2 pi R / rows = 2 pi r / (n / rows) gives rows squared = n R / r. For n = 2400
// that is 76 rows of about 32 points. The surface closes both ways, so both flags are true.
std::vector<Vec3> Torus(uint32_t n)
{
    constexpr double R = 1.0, r = 0.42;
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * R / r)));
    return InRows(
        [](double u, double v) {
            const double a = TwoPi * u, b = TwoPi * v;
            return Vec3{(R + r * std::cos(b)) * std::cos(a), r * std::sin(b), (R + r * std::cos(b)) * std::sin(a)};
        },
        n, rows, true, true);
}

// Six grids take at most 80 percent of the points and the edges take what is left. For n = 1400
// the side is 13, so the faces use 6 * 169 = 1014 points and the edges get 386.
std::vector<Vec3> Cube(uint32_t n)
{
    // A grid on every face, the rest on the twelve edges.
    const auto side = static_cast<uint32_t>(std::floor(std::sqrt(n * 0.8 / 6)));
    std::vector<Vec3> out;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double s : {-1.0, 1.0}) {
            for (uint32_t i = 0; i < side; ++i) {
                for (uint32_t j = 0; j < side; ++j) {
                    // Grid points lie at cell centres, so none falls on an edge, where the
                    // wireframe puts its own.
                    const double a = -1 + 2 * (i + 0.5) / side, b = -1 + 2 * (j + 0.5) / side;
                    // The fixed coordinate s goes to the face's axis while a and b fill the other
                    // two in order: (s, a, b), (a, s, b) and (a, b, s).
                    const double c[3] = {axis == 0 ? s : a, axis == 1 ? s : (axis == 0 ? a : b), axis == 2 ? s : b};
                    out.push_back({c[0], c[1], c[2]});
                }
            }
        }
    }
    // The subtraction is unsigned and relies on side having been rounded down, which keeps the
    // faces from using more than n points.
    Append(out, Wireframe(Signs(1, 1, 1), n - static_cast<uint32_t>(out.size())));
    return out;
}

// The vertices are alternate corners of a cube, all the same distance apart, so EdgesOf takes all
// six pairs.
std::vector<Vec3> Tetrahedron(uint32_t n) { return Wireframe({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, n); }

// Neighbouring vertices are sqrt(2) apart and opposite ones 2, so the shortest-distance rule picks
// the 12 edges and leaves out the three diagonals.
std::vector<Vec3> Octahedron(uint32_t n) { return Wireframe(CyclicSigns(1, 0, 0), n); }

// The 8 corners of a cube and 12 further points make the 20 vertices. The edges are 2 / Phi, about
// 1.24, long, which is shorter than the cube's side of 2, so no side of the cube is taken for an
// edge.
std::vector<Vec3> Dodecahedron(uint32_t n)
{
    std::vector<Vec3> v = Signs(1, 1, 1);
    Append(v, CyclicSigns(0, 1 / Phi, Phi));
    return Wireframe(v, n);
}

// The 12 vertices have edges of length 2, found as the shortest distance; there are 30, so n =
// 1200 puts 40 points on each.
std::vector<Vec3> Icosahedron(uint32_t n) { return Wireframe(CyclicSigns(0, 1, Phi), n); }

// The sixteen corners of the four-dimensional cube and its 32 edges, seen in perspective
// from a point on the w axis: a cube within a cube, corners joined.
std::vector<Vec3> Tesseract(uint32_t n)
{
    std::vector<std::array<double, 4>> corners;
    for (int bits = 0; bits < 16; ++bits) {
        // Each bit of the number picks the sign of one coordinate, so two corners share an edge
        // exactly when their numbers differ in one bit.
        corners.push_back({bits & 1 ? 1.0 : -1.0, bits & 2 ? 1.0 : -1.0, bits & 4 ? 1.0 : -1.0, bits & 8 ? 1.0 : -1.0});
    }
    // A small turn in the x-w plane gives the inner cube some depth of its own.
    const double a = 0.25;
    const auto project = [a](std::array<double, 4> p) {
        const double x = p[0] * std::cos(a) - p[3] * std::sin(a);
        const double w = p[0] * std::sin(a) + p[3] * std::cos(a);
        // The divisor must stay positive. After the turn w reaches at most sin(a) + cos(a), about
        // 1.22, so it is never below about 1.98; a stronger turn or a nearer viewpoint has to keep
        // that margin.
        const double f = 1 / (3.2 - w);
        return Vec3{x * f, p[1] * f, p[2] * f};
    };
    std::vector<Segment> edges;
    for (int i = 0; i < 16; ++i) {
        for (int bit = 0; bit < 4; ++bit) {
            const int j = i ^ (1 << bit);
            // Flipping a bit finds each edge from both its ends, and j > i keeps one of them: 16 *
            // 4 / 2 = 32. Joining projected corners is enough, because perspective keeps straight
            // lines straight.
            if (j > i) edges.push_back({project(corners[i]), project(corners[j])});
        }
    }
    return AlongSegments(edges, n);
}

// The curve is open, so the points include both ends, at heights -1.6 and 1.6.
std::vector<Vec3> Helix(uint32_t n)
{
    return AlongCurve(
        [](double t) {
            const double a = t * 5 * TwoPi;
            return Vec3{std::cos(a), 3.2 * t - 1.6, std::sin(a)};
        },
        n, false);
}

std::vector<Vec3> DoubleHelix(uint32_t n)
{
    constexpr double Turns = 2.5, Height = 4.4;
    const auto strand = [](double phase) {
        // The phase is captured by value because the returned function is used after this call has
        // ended.
        return [phase](double t) {
            const double a = t * Turns * TwoPi + phase;
            return Vec3{std::cos(a), Height * t - Height / 2, std::sin(a)};
        };
    };
    // For n = 1800 each strand gets 612 points and the rungs share 576.
    const std::vector<uint32_t> parts = Shares(n, {0.34, 0.34, 0.32});
    std::vector<Vec3> out = AlongCurve(strand(0), parts[0], false);
    Append(out, AlongCurve(strand(Pi * 0.8), parts[1], false));
    std::vector<Segment> rungs;
    constexpr int RungCount = 25;
    for (int k = 0; k < RungCount; ++k) {
        const double t = (k + 0.5) / RungCount;
        rungs.push_back({strand(0)(t) * 0.92, strand(Pi * 0.8)(t) * 0.92});
        // Scaling by 0.92 pulls the rung's ends inside the strands but also shrinks their height,
        // so the height is set again. The first rung, at t = 0.02, would otherwise move from
        // -2.112 to about -1.943.
        rungs.back()[0].y = rungs.back()[1].y = Height * t - Height / 2;
    }
    Append(out, AlongSegments(rungs, parts[2]));
    return out;
}

Vec3 TrefoilAt(double t)
{
    const double a = TwoPi * t;
    return {std::sin(a) + 2 * std::sin(2 * a), std::cos(a) - 2 * std::cos(2 * a), -std::sin(3 * a)};
}

// A closed tube needs a curve that ends where it began, which TrefoilAt does because its angles
// are whole multiples of one turn. For n = 3000 there are 300 rings of 10.
std::vector<Vec3> TrefoilKnot(uint32_t n) { return Tube(TrefoilAt, n, 0.38, 10, true); }

std::vector<Vec3> FigureEightKnot(uint32_t n)
{
    return Tube(
        [](double t) {
            const double a = TwoPi * t;
            return Vec3{(2 + std::cos(2 * a)) * std::cos(3 * a), (2 + std::cos(2 * a)) * std::sin(3 * a),
                        std::sin(4 * a) * 1.2};
        },
        n, 0.3, 10, true);
}

// The path goes 3 times round the y axis while circling 7 times round a ring of radius 2. With n =
// 2800 and 6 per ring there are 466 rings, and the 4 points over go to the first four.
std::vector<Vec3> TorusKnot(uint32_t n)
{
    return Tube(
        [](double t) {
            const double a = TwoPi * t;
            const double r = 2 + std::cos(7 * a);
            return Vec3{r * std::cos(3 * a), std::sin(7 * a), r * std::sin(3 * a)};
        },
        n, 0.18, 6, true);
}

// Each row is a straight line across the band, 0.9 long, and u carries it round once.
std::vector<Vec3> MoebiusStrip(uint32_t n)
{
    const auto rows = std::max<uint32_t>(2, static_cast<uint32_t>(std::lround(std::sqrt(n * 12.0))));
    return InRows(
        [](double u, double v) {
            const double a = TwoPi * u, w = 2 * v - 1;
            // The half angle turns the cross line by only half a turn over the full circle. At u =
            // 1 it lies on the line of u = 0 with its ends exchanged, so closing in u leaves no
            // gap and repeats no row.
            const double r = 1 + 0.45 * w * std::cos(a / 2);
            return Vec3{r * std::cos(a), 0.45 * w * std::sin(a / 2), r * std::sin(a)};
        },
        n, rows, true, false);
}

std::vector<Vec3> KleinBottle(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * 2.0)));
    return InRows(
        [](double s, double t) {
            // Here u covers only half a turn, which is enough to close the surface: at u = 0 and u
            // = pi the circle is the same one of radius 0.4, run in opposite directions.
            const double u = Pi * s, v = TwoPi * t;
            const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
            const double c2 = cu * cu, c3 = c2 * cu, c4 = c2 * c2, c5 = c4 * cu, c6 = c4 * c2, c7 = c6 * cu;
            const double x = -2.0 / 15 * cu * (3 * cv - 30 * su + 90 * c4 * su - 60 * c6 * su + 5 * cu * cv * su);
            const double y = -1.0 / 15 * su *
                             (3 * cv - 3 * c2 * cv - 48 * c4 * cv + 48 * c6 * cv - 60 * su + 5 * cu * cv * su -
                              5 * c3 * cv * su - 80 * c5 * cv * su + 80 * c7 * cv * su);
            const double z = 2.0 / 15 * (3 + 5 * cu * su) * sv;
            return Vec3{x, -y, z};
        },
        n, rows, true, true);
}

std::vector<Vec3> LorenzAttractor(uint32_t n)
{
    constexpr double Sigma = 10, Rho = 28, Beta = 8.0 / 3, Dt = 0.002;
    Vec3 p{1, 1, 1};
    const auto f = [](Vec3 q) { return Vec3{Sigma * (q.y - q.x), q.x * (Rho - q.z) - q.y, q.x * q.y - Beta * q.z}; };
    std::vector<Vec3> path;
    for (int i = 0; i < 30000; ++i) {
        // One classical fourth-order Runge-Kutta step: each slope is taken at a point reached with
        // the one before, so the four must be computed in this order.
        const Vec3 k1 = f(p), k2 = f(p + k1 * (Dt / 2)), k3 = f(p + k2 * (Dt / 2)), k4 = f(p + k3 * Dt);
        p = p + (k1 + k2 * 2 + k3 * 2 + k4) * (Dt / 6);
        // The first 1000 steps, 2 time units, are left out so that the run from the arbitrary
        // start to the attractor does not show. The system's z, less 25, becomes the height.
        if (i >= 1000) path.push_back({p.x, p.z - 25, p.y});
    }
    // The steps are even in time, not in distance; this respaces them so that fast stretches are
    // not left thin.
    return AlongPolyline(path, n, false);
}

std::vector<Vec3> SpiralGalaxy(uint32_t n)
{
    // The generator starts from a fixed seed on each call, so the same n gives the same galaxy.
    // Every draw uses the next number in its sequence, so adding or moving one changes all points
    // after it.
    Rng rng(0x6A1A);
    const auto gauss = [&rng] {
        // The lower bound keeps the logarithm finite if a draw is 0. Together the two draws make
        // one normally distributed value by the Box-Muller method.
        const double u = std::max(rng.Unit(), 1e-12), v = rng.Unit();
        return std::sqrt(-2 * std::log(u)) * std::cos(TwoPi * v);
    };
    // For n = 10921 the exact parts are 1965.78, 6989.44 and 1965.78. Rounding down leaves two
    // points over, which go to the larger remainders, giving 1966, 6989 and 1966.
    const std::vector<uint32_t> parts = Shares(n, {0.18, 0.64, 0.18});
    std::vector<Vec3> out;
    for (uint32_t i = 0; i < parts[0]; ++i) {  // the bulge
        out.push_back({gauss() * 0.16, gauss() * 0.08, gauss() * 0.16});
    }
    for (uint32_t i = 0; i < parts[1]; ++i) {  // two logarithmic arms
        const double t = std::pow(rng.Unit(), 0.8);
        const double r = 0.12 + 0.9 * t;
        // Even points go to one arm and odd points to the other, half a turn away. The logarithm
        // winds from angle 0 at r = 0.12 to about 6.7 radians, just over a full turn, at r = 1.02,
        // and the angular scatter halves on the way out.
        const double a = (i % 2) * Pi + std::log(r / 0.12) / 0.32 + gauss() * 0.18 * (1 - 0.5 * t);
        const double spread = 0.05 + 0.05 * t;
        out.push_back({r * std::cos(a) + gauss() * spread, gauss() * 0.03, r * std::sin(a) + gauss() * spread});
    }
    for (uint32_t i = 0; i < parts[2]; ++i) {  // the faint disc between the arms
        // The square root spreads points evenly by area: a quarter of the draws fall within half
        // the radius, as a quarter of the area does.
        const double r = std::sqrt(rng.Unit()) * 1.05, a = TwoPi * rng.Unit();
        out.push_back({r * std::cos(a), gauss() * 0.025, r * std::sin(a)});
    }
    return out;
}

std::vector<Vec3> Seashell(uint32_t n)
{
    // Rings around the shell's tube, closer together where it is thin.
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * 3.0)));
    return InRows(
        [](double s, double t) {
            // The shell winds three times as v goes to 6 pi, and s = 0.25 is already halfway
            // there. At v = 0 the ring shrinks to a point, which the half-step rows of InRows
            // avoid.
            const double v = 6 * Pi * std::sqrt(s), u = TwoPi * t;
            const double e1 = std::exp(v / (6 * Pi)), e2 = std::exp(v / (3 * Pi));
            const double c = std::cos(u / 2) * std::cos(u / 2);
            return Vec3{2 * (1 - e1) * std::cos(v) * c, 1 - e2 - std::sin(u) + e1 * std::sin(u),
                        2 * (-1 + e1) * std::sin(v) * c};
        },
        n, rows, false, true);
}

// The wire is open, so Tube takes the direction at its two ends from one neighbour each. For n =
// 2500 there are 357 rings of 7, and the one point over goes to the first ring.
std::vector<Vec3> Spring(uint32_t n)
{
    return Tube(
        [](double t) {
            const double a = t * 7 * TwoPi;
            return Vec3{std::cos(a), 3.6 * t - 1.8, std::sin(a)};
        },
        n, 0.14, 7, false);
}

// The side gets 72 percent of the points and the base the rest, 936 and 364 for n = 1300. Row
// circles grow with u, and InRows gives longer rows more points, so the tip is not crowded.
std::vector<Vec3> Cone(uint32_t n)
{
    const std::vector<uint32_t> parts = Shares(n, {0.72, 0.28});
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * 0.72 / 4)));
    std::vector<Vec3> out = InRows(
        [](double u, double v) {
            const double r = u, a = TwoPi * v;
            return Vec3{r * std::cos(a), 1 - 2 * u, r * std::sin(a)};
        },
        parts[0], rows, false, true);
    Append(out, InRows(
                    [](double u, double v) {
                        const double a = TwoPi * v;
                        return Vec3{u * std::cos(a), -1, u * std::sin(a)};
                    },
                    parts[1], std::max<uint32_t>(1, rows / 2), false, true));
    return out;
}

std::vector<Vec3> Saddle(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n / 2.0)));
    const Surface s = [](double u, double v) {
        const double x = 2 * u - 1, z = 2 * v - 1;
        return Vec3{x, 0.8 * (x * x - z * z), z};
    };
    const std::vector<uint32_t> parts = Shares(n, {1, 1});
    std::vector<Vec3> out = InRows(s, parts[0], rows, false, false);
    // The second half swaps the parameters, so its rows run across those of the first and the two
    // make a net. For n = 1800 each direction has 30 rows of about 30 points.
    Append(out, InRows([&s](double u, double v) { return s(v, u); }, parts[1], rows, false, false));
    return out;
}

std::vector<Vec3> WaveSurface(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n / 1.5)));
    return InRows(
        [](double u, double v) {
            const double x = 2 * u - 1, z = 2 * v - 1, r = std::sqrt(x * x + z * z);
            return Vec3{x, 0.22 * std::cos(9 * r) * std::exp(-1.5 * r), z};
        },
        n, rows, false, false);
}

// The frequencies 3, 4 and 5 are whole numbers, so the curve returns to its start after one turn
// and can be spaced as closed.
std::vector<Vec3> LissajousCurve(uint32_t n)
{
    return AlongCurve(
        [](double t) {
            const double a = TwoPi * t;
            return Vec3{std::sin(3 * a + Pi / 2), std::sin(4 * a), std::sin(5 * a + Pi / 4)};
        },
        n, true);
}

std::vector<Vec3> Heart(uint32_t n)
{
    // Heart-shaped outlines, larger towards the middle: slices of the heart at even depths.
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n / 5.0)));
    return InRows(
        [](double s, double t) {
            const double u = Pi * s, v = TwoPi * t;
            // Only the width shrinks with sin(u); the height of the outline is the same in every
            // slice. At u = 0 it would flatten to a line, which the half-step rows avoid.
            return Vec3{std::sin(u) * (15 * std::sin(v) - 4 * std::sin(3 * v)),
                        15 * std::cos(v) - 5 * std::cos(2 * v) - 2 * std::cos(3 * v) - std::cos(4 * v),
                        8 * std::cos(u)};
        },
        n, rows, false, true);
}

std::vector<Vec3> Star(uint32_t n)
{
    // A five-pointed star in the x-y plane, raised to a point on either side.
    Model m;
    // Even vertices are the five tips and odd ones the notches between them, going round from the
    // top. The two peaks must be added after these ten, because the triangles and ridges refer to
    // them as 10 and 11.
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 == 0 ? 1.0 : 0.42, a = Pi / 2 + k * Pi / 5;
        m.vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    m.vertices.push_back({0, 0, 0.32});
    m.vertices.push_back({0, 0, -0.32});
    for (uint32_t k = 0; k < 10; ++k) {
        m.triangles.push_back({10, k, (k + 1) % 10});
        // The back triangles list the rim in the opposite order, so that the winding faces
        // outwards on both sides.
        m.triangles.push_back({11, (k + 1) % 10, k});
    }
    const std::vector<uint32_t> parts = Shares(n, {0.75, 0.25});
    // The fixed seed makes the scattered face points the same for the same n. The remaining
    // quarter goes to the 10 outline edges and the 20 ridges up to the peaks.
    std::vector<Vec3> out = OverMesh(m, parts[0], 14);
    std::vector<Segment> ridges;
    for (int k = 0; k < 10; ++k) {
        ridges.push_back({m.vertices[k], m.vertices[(k + 1) % 10]});
        ridges.push_back({m.vertices[k], m.vertices[10]});
        ridges.push_back({m.vertices[k], m.vertices[11]});
    }
    Append(out, AlongSegments(ridges, parts[1]));
    return out;
}

std::vector<Vec3> Globe(uint32_t n)
{
    constexpr int Meridians = 12, Parallels = 9;
    std::vector<double> weights;
    for (int m = 0; m < Meridians; ++m) weights.push_back(Pi);
    // A parallel is weighted by its full circumference, 2 pi at the equator where p = 5, but a
    // meridian by pi, half its own. Points on meridians therefore stand about twice as far apart.
    // Starting at p = 1 leaves out the pole, where the circle has no size.
    for (int p = 1; p <= Parallels; ++p) weights.push_back(TwoPi * std::sin(Pi * p / (Parallels + 1)));
    const std::vector<uint32_t> shares = Shares(n, weights);
    std::vector<Vec3> out;
    for (int m = 0; m < Meridians; ++m) {
        // Each meridian is a full circle through both poles, so spreading them over half a turn is
        // enough; the other half would repeat them.
        const double a = Pi * m / Meridians;
        Append(out, AlongCurve(
                        [a](double t) {
                            const double b = TwoPi * t;
                            return Vec3{std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
                        },
                        shares[m], true));
    }
    for (int p = 1; p <= Parallels; ++p) {
        const double lat = Pi * p / (Parallels + 1);
        Append(out, AlongCurve(
                        [lat](double t) {
                            const double b = TwoPi * t;
                            return Vec3{std::sin(lat) * std::cos(b), std::cos(lat), std::sin(lat) * std::sin(b)};
                        },
                        shares[Meridians + p - 1], true));
    }
    return out;
}

std::vector<Vec3> WineGlass(uint32_t n)
{
    // The profile from the rim down: radius and height.
    const std::vector<std::array<double, 2>> profile = {
        {0.62, 1.55}, {0.66, 1.3},  {0.66, 1.0},  {0.6, 0.72},  {0.46, 0.46}, {0.26, 0.26}, {0.08, 0.12},
        {0.05, 0.0},  {0.05, -0.5}, {0.05, -1.0}, {0.1, -1.18}, {0.36, -1.3}, {0.5, -1.36}};
    // Entry i is the length of the profile from the rim to point i, which lets u run evenly along
    // the outline instead of from point to point.
    std::vector<double> along = {0};
    for (size_t i = 1; i < profile.size(); ++i) {
        along.push_back(along.back() +
                        std::hypot(profile[i][0] - profile[i - 1][0], profile[i][1] - profile[i - 1][1]));
    }
    const auto at = [&](double u) {
        const double s = u * along.back();
        size_t i = 1;
        while (i + 1 < profile.size() && along[i] < s) ++i;
        // Neighbouring profile points must differ, or this divides by zero. The loop above stops
        // at the last stretch, and the clamp takes care of rounding there.
        const double f = std::clamp((s - along[i - 1]) / (along[i] - along[i - 1]), 0.0, 1.0);
        return std::array<double, 2>{profile[i - 1][0] + f * (profile[i][0] - profile[i - 1][0]),
                                     profile[i - 1][1] + f * (profile[i][1] - profile[i - 1][1])};
    };
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * 1.2)));
    return InRows(
        [&at](double u, double v) {
            const auto rh = at(u);
            const double a = TwoPi * v;
            return Vec3{rh[0] * std::cos(a), rh[1], rh[0] * std::sin(a)};
        },
        n, rows, false, true);
}

// Boy's surface after Bryant and Kusner: the images of circles about the unit disc's centre.
std::vector<Vec3> BoysSurface(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n / 4.0)));
    return InRows(
        [](double s, double t) {
            using C = std::complex<double>;
            // The square root makes the circles enclose evenly growing areas of the disc, and the
            // factor keeps them inside its rim.
            const C w = std::polar(0.999 * std::sqrt(s), TwoPi * t);
            const C w3 = w * w * w, w4 = w3 * w, w6 = w3 * w3;
            const C d = w6 + std::sqrt(5.0) * w3 - 1.0;
            const double g1 = -1.5 * (w * (1.0 - w4) / d).imag();
            const double g2 = -1.5 * (w * (1.0 + w4) / d).real();
            const double g3 = ((1.0 + w6) / d).imag() - 0.5;
            const double g = g1 * g1 + g2 * g2 + g3 * g3;
            // Dividing by the squared length turns the surface inside out through the unit sphere,
            // which brings its far-flung parts, where d comes near zero, close to the origin. The
            // disc's centre has g3 = -0.5 and g = 0.25, so it lands at height -2.
            return Vec3{g1 / g, g3 / g, g2 / g};
        },
        n, rows, false, true);
}

// The strokes of the letters of TESSERIUM on a grid 4 wide and 6 high.
std::vector<std::vector<std::array<double, 2>>> LetterStrokes(char c)
{
    // Each inner list is one stroke drawn without lifting the pen, and its neighbouring points are
    // joined in order. A letter not listed has no strokes and would leave a gap in the word.
    switch (c) {
    case 'T': return {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}};
    case 'E': return {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}};
    case 'S':
        return {{{4, 5.2},
                 {3.3, 6},
                 {0.8, 6},
                 {0, 5.2},
                 {0, 3.9},
                 {0.8, 3.1},
                 {3.2, 2.9},
                 {4, 2.1},
                 {4, 0.8},
                 {3.2, 0},
                 {0.7, 0},
                 {0, 0.8}}};
    case 'R': return {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{2, 3}, {4, 0}}};
    case 'I': return {{{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}, {{1, 0}, {3, 0}}};
    case 'U': return {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}};
    case 'M': return {{{0, 0}, {0, 6}, {2, 3}, {4, 6}, {4, 0}}};
    default: return {};
    }
}

std::vector<Vec3> TesseriumText(uint32_t n)
{
    const std::string word = "TESSERIUM";
    constexpr double Pitch = 5.6;
    // Letters are 4 wide with 1.6 between them, so nine take 5.6 * 8 + 4 = 48.8. Half of this and
    // half the height are subtracted below to centre the word on the origin.
    const double width = Pitch * (word.size() - 1) + 4;
    std::vector<Segment> strokes;
    for (size_t i = 0; i < word.size(); ++i) {
        for (const auto& line : LetterStrokes(word[i])) {
            for (size_t k = 1; k < line.size(); ++k) {
                // Every piece of a stroke is added twice, at two depths, which makes the two
                // layers.
                for (const double z : {-0.7, 0.7}) {
                    strokes.push_back({Vec3{Pitch * i + line[k - 1][0] - width / 2, line[k - 1][1] - 3, z},
                                       Vec3{Pitch * i + line[k][0] - width / 2, line[k][1] - 3, z}});
                }
            }
        }
    }
    return AlongSegments(strokes, n);
}

std::vector<Vec3> Hyperboloid(uint32_t n)
{
    constexpr int Lines = 28;
    std::vector<Segment> rulings;
    for (int k = 0; k < Lines; ++k) {
        const double a = TwoPi * k / Lines;
        for (const double turn : {1.0, -1.0}) {
            const auto at = [a, turn](double t) {
                // The line touches the unit circle at t = 0 and moves straight along its tangent
                // while rising, so its distance from the axis is sqrt(1 + t * t), about 1.56 at
                // the ends. The sign of turn gives the second family, leaning the other way;
                // together there are 56 lines.
                return Vec3{std::cos(a) - turn * t * std::sin(a), 1.3 * t, std::sin(a) + turn * t * std::cos(a)};
            };
            rulings.push_back({at(-1.2), at(1.2)});
        }
    }
    return AlongSegments(rulings, n);
}

// For n = 2000 the nucleus gets 400 points and the orbits 534, 533 and 533. The nucleus is the
// sphere scaled down.
std::vector<Vec3> Atom(uint32_t n)
{
    const std::vector<uint32_t> parts = Shares(n, {0.2, 0.8});
    std::vector<Vec3> out;
    for (const Vec3& p : Sphere(parts[0])) out.push_back(p * 0.18);
    const std::vector<uint32_t> orbits = Shares(parts[1], {1, 1, 1});
    for (int k = 0; k < 3; ++k) {
        // The ellipses are turned by 0, 60 and 120 degrees within the x-y plane; a further step to
        // 180 would fall on the first one again.
        const double tilt = Pi / 3 * k;
        Append(out, AlongCurve(
                        [tilt](double t) {
                            const double a = TwoPi * t;
                            const Vec3 p{1.0 * std::cos(a), 0.36 * std::sin(a), 0};
                            return Vec3{p.x * std::cos(tilt) - p.y * std::sin(tilt),
                                        p.x * std::sin(tilt) + p.y * std::cos(tilt), p.z};
                        },
                        orbits[k], true));
    }
    return out;
}

// Rows are circles of growing radius in the parameter plane, up to 1.25, and longer ones receive
// more points. The formula's saddle-shaped part, u * u - v * v, is used as the height.
std::vector<Vec3> EnneperSurface(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n / 5.0)));
    return InRows(
        [](double s, double t) {
            const double r = 1.25 * s, a = TwoPi * t;
            const double u = r * std::cos(a), v = r * std::sin(a);
            return Vec3{u - u * u * u / 3 + u * v * v, u * u - v * v, v - v * v * v / 3 + v * u * u};
        },
        n, rows, false, true);
}

std::vector<Vec3> DinisSurface(uint32_t n)
{
    const auto rows = static_cast<uint32_t>(std::lround(std::sqrt(n * 1.5)));
    return InRows(
        [](double s, double t) {
            // v starts at 0.08 because the logarithm below runs to minus infinity as v nears 0; at
            // the start it is about -3.2. u makes two turns, and the term 0.2 * u lifts the sheet
            // as it winds.
            const double u = 4 * Pi * s, v = 0.08 + 1.9 * t;
            return Vec3{std::cos(u) * std::sin(v), std::cos(v) + std::log(std::tan(v / 2)) + 0.2 * u - 1.2,
                        std::sin(u) * std::sin(v)};
        },
        n, rows, false, false);
}

// Seeds in Vogel's sunflower pattern, facing the viewer on a gently curved disc.
std::vector<Vec3> Sunflower(uint32_t n)
{
    std::vector<Vec3> out;
    const double golden = Pi * (3 - std::sqrt(5.0));
    for (uint32_t k = 0; k < n; ++k) {
        // The square root gives every seed the same area of disc, and the golden angle keeps seeds
        // from lining up in spokes.
        const double r = std::sqrt((k + 0.5) / n), a = golden * k;
        out.push_back({r * std::cos(a), r * std::sin(a), -0.25 * r * r});
    }
    return out;
}

// Ties the description callers see to the maker that builds the points, so adding a shape means
// one maker and one table row.
struct Shape {
    ShapeInfo info;
    std::vector<Vec3> (*make)(uint32_t n);
};

// The table is built once, on the first call, and its order is the order in which BuiltInShapes
// lists the shapes. Ids must be unique, since both lookups stop at the first match.
const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = {
        {{"sphere", "Sphere", 1500, "points spread evenly over a sphere"}, Sphere},
        {{"torus", "Torus", 2400, "a ring of rings"}, Torus},
        {{"cube", "Cube", 1400, "face grids and edges of a cube"}, Cube},
        {{"tetrahedron", "Tetrahedron", 420, "the edges of the regular tetrahedron"}, Tetrahedron},
        {{"octahedron", "Octahedron", 640, "the edges of the regular octahedron"}, Octahedron},
        {{"dodecahedron", "Dodecahedron", 1500, "the edges of the regular dodecahedron"}, Dodecahedron},
        {{"icosahedron", "Icosahedron", 1200, "the edges of the regular icosahedron"}, Icosahedron},
        {{"tesseract", "Tesseract", 1800, "the four-dimensional cube in perspective"}, Tesseract},
        {{"helix", "Helix", 900, "five turns of a helix"}, Helix},
        {{"double-helix", "Double Helix", 1800, "two strands joined by rungs"}, DoubleHelix},
        {{"trefoil-knot", "Trefoil Knot", 3000, "a tube tied in the trefoil knot"}, TrefoilKnot},
        {{"figure-eight-knot", "Figure-8 Knot", 3000, "a tube tied in the figure-eight knot"}, FigureEightKnot},
        {{"torus-knot", "Torus Knot", 2800, "the (3, 7) torus knot"}, TorusKnot},
        {{"moebius-strip", "Moebius Strip", 2000, "a band with a half twist"}, MoebiusStrip},
        {{"klein-bottle", "Klein Bottle", 3600, "the bottle without an inside"}, KleinBottle},
        {{"lorenz-attractor", "Lorenz Attractor", 4000, "the path of the Lorenz system"}, LorenzAttractor},
        {{"spiral-galaxy", "Galaxy", 10921, "a spiral galaxy: a bulge, two arms and a faint disc"}, SpiralGalaxy},
        {{"seashell", "Seashell", 3500, "a spiral shell"}, Seashell},
        {{"spring", "Spring", 2500, "a coiled wire"}, Spring},
        {{"cone", "Cone", 1300, "a cone on its base"}, Cone},
        {{"saddle", "Saddle", 1800, "the saddle z = x^2 - y^2"}, Saddle},
        {{"wave-surface", "Wave Surface", 3000, "ripples fading from the centre"}, WaveSurface},
        {{"lissajous-curve", "Lissajous Curve", 1400, "a closed curve of three frequencies"}, LissajousCurve},
        {{"heart", "Heart", 2600, "a heart"}, Heart},
        {{"star", "Star", 1500, "a five-pointed star with ridges"}, Star},
        {{"globe", "Globe", 2600, "meridians and parallels"}, Globe},
        {{"wine-glass", "Wine Glass", 2600, "a glass on its stem"}, WineGlass},
        {{"boys-surface", "Boy's Surface", 4000, "the projective plane in three dimensions"}, BoysSurface},
        {{"tesserium", "TESSERIUM", 2600, "the word TESSERIUM in two layers"}, TesseriumText},
        {{"hyperboloid", "Hyperboloid", 1800, "the straight lines that make a hyperboloid"}, Hyperboloid},
        {{"atom", "Atom", 2000, "a nucleus and three orbits"}, Atom},
        {{"enneper-surface", "Enneper Surface", 2600, "a minimal surface"}, EnneperSurface},
        {{"dinis-surface", "Dini's Surface", 3200, "a twisted pseudosphere"}, DinisSurface},
        {{"sunflower", "", 10922, "sunflower seeds facing the viewer (unnamed)"}, Sunflower},
    };
    return shapes;
}

}  // namespace

// Copies the descriptions out of the table once, leaving the makers private. The list is never
// changed afterwards, so references into it stay valid while the program runs.
const std::vector<ShapeInfo>& BuiltInShapes()
{
    static const std::vector<ShapeInfo> infos = [] {
        std::vector<ShapeInfo> v;
        for (const Shape& s : Shapes()) v.push_back(s.info);
        return v;
    }();
    return infos;
}

// The result points into the list BuiltInShapes keeps, so the caller must not free it and may hold
// on to it. An unknown id gives null, which has to be checked.
const ShapeInfo* FindShape(const std::string& id)
{
    for (const ShapeInfo& s : BuiltInShapes()) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// An unknown id gives an empty list, whatever n is, and so does n = 0 for a known one; FindShape
// tells the two apart.
std::vector<Vec3> MakeShape(const std::string& id, uint32_t n)
{
    for (const Shape& s : Shapes()) {
        if (s.info.id != id) continue;
        std::vector<Vec3> points = s.make(n);
        // This fixes the count at n whatever the maker returned: extra points are cut off, missing
        // ones repeat the last point, and an empty result is filled with the origin.
        points.resize(n, points.empty() ? Vec3{} : points.back());
        return points;
    }
    return {};
}

}  // namespace tool
