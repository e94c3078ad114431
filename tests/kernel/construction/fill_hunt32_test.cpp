// Plates over frames no other hunt draws: four sides along the parallels and meridians of a sphere
// (small circles, not great ones; one frame reaching to 1e-3 of the pole, its top side a
// thousandth of the others) and of a torus, on its outer side, its inner saddle-shaped side and
// across its top where the curvature changes sign, each side an exact rational arc; those frames
// drawn with sides run at speeds 1:10 to 1:1000 (the arc's weights moved without moving it), over
// knot ranges far from [0, 1], listed from another corner with one side reversed, and one side of
// the sphere's frame bent at an inner C0 kink of two great-circle arcs. Planar frames that are
// not four-sided: a triangle (one side split in two at its middle, a corner of 180 degrees) and
// pentagons (two sides joined at a kink of 108 or 176 degrees into one curve). Corners left open
// by just less and just more than the plate's tolerance, and four of a pentagon's five sides. At
// sizes 1, 1e-4 and 1e5 (the small and large a thousand sizes out), turned. A plate is judged by
// the sheet's closed form over every cell (distance and normal), by the sides sampled densely
// against its edges, by its tessellation against the surface's own evaluation, and a planar one by
// its plane, outline and the area its edges enclose; a refusal by the figure it names against the
// one drawn.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/sheet_cells.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::farRounding;
using tolvane::test_support::figureAfter;
using tolvane::test_support::identifier;
using tolvane::test_support::Placement;
using tolvane::test_support::plateError;
using tolvane::test_support::plateOf;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using Scene = tolvane::test_support::PlacedScene;

constexpr double kPi = std::numbers::pi;

constexpr const Scene& kUnit = tolvane::test_support::kUnitScene;
constexpr const Scene& kSmall = tolvane::test_support::kSmallFarScene;
constexpr const Scene& kLarge = tolvane::test_support::kLargeFarScene;

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    return scenePlacement(scene, seed, Vec3(-0.6, 1.0, 0.7));
}

// The torus of tube radius r about a circle of radius R about z (R = 0, r = 1: the unit sphere),
// at angle phi about z and psi round the tube, psi = 0 outermost.
struct Torus {
    double R;
    double r;

    Vec3 tubeCentre(const Vec3& q) const
    {
        const double rho = std::hypot(q.x(), q.y());
        return rho > 0.0 ? Vec3(R * q.x() / rho, R * q.y() / rho, 0.0) : Vec3::Zero();
    }
    double off(const Vec3& q) const { return std::abs((q - tubeCentre(q)).norm() - r); }
    Vec3 normal(const Vec3& q) const { return (q - tubeCentre(q)).normalized(); }
};

// How a side is drawn: its arc's weights moved by `speed` (w_k speed^k, the same curve run
// unevenly), over the knots [start, start + length].
struct Drawing {
    double speed = 1.0;
    double start = 0.0;
    double length = 1.0;
};

// The exact arc about `centre` of `radius` in the plane of the unit vectors e1, e2, from angle a0 to
// a1 (less than a half turn apart) as a rational quadratic.
int arcSide(const Placement& place, const Vec3& centre, double radius, const Vec3& e1, const Vec3& e2, double a0,
            double a1, const Drawing& drawing)
{
    const double half = 0.5 * (a1 - a0), mid = 0.5 * (a0 + a1);
    const auto at = [&](double a, double reach) { return Vec3(centre + reach * (std::cos(a) * e1 + std::sin(a) * e2)); };
    const double s = drawing.speed, k0 = drawing.start, k1 = drawing.start + drawing.length;
    return tolvane::test_support::placedNurbs3(place, {at(a0, radius), at(mid, radius / std::cos(half)), at(a1, radius)},
                                               {1.0, std::cos(half) * s, s * s}, {k0, k0, k0, k1, k1, k1}, 2);
}

// The great-circle arc of the unit sphere from p to q, as a control point and its weight.
std::pair<Vec3, double> greatArcMiddle(const Vec3& p, const Vec3& q)
{
    return {(p + q) / (1.0 + p.dot(q)), std::sqrt(0.5 * (1.0 + p.dot(q)))};
}

// A frame on a torus between phi0, phi1 and psi0, psi1: its sides in loop order (the parallel
// psi0, the meridian phi1, the parallel psi1 back, the meridian phi0 back), each drawn its way.
struct TorusFrame {
    const char* name;
    Torus torus;
    double phi0, phi1, psi0, psi1;
};

Vec3 onTorus(const Torus& t, double phi, double psi)
{
    const double rho = t.R + t.r * std::cos(psi);
    return Vec3(rho * std::cos(phi), rho * std::sin(phi), t.r * std::sin(psi));
}

int parallel(const Placement& place, const TorusFrame& f, double psi, double from, double to, const Drawing& d)
{
    return arcSide(place, Vec3(0, 0, f.torus.r * std::sin(psi)), f.torus.R + f.torus.r * std::cos(psi), Vec3::UnitX(),
                   Vec3::UnitY(), from, to, d);
}

int meridian(const Placement& place, const TorusFrame& f, double phi, double from, double to, const Drawing& d)
{
    const Vec3 radial(std::cos(phi), std::sin(phi), 0.0);
    return arcSide(place, f.torus.R * radial, f.torus.r, radial, Vec3::UnitZ(), from, to, d);
}

// The sphere's parallel psi0 from phi0 to phi1 bent at its middle: two great-circle arcs through
// the point of latitude psi0 - dip half way along, joined by a double knot.
int kinkedParallel(const Placement& place, const TorusFrame& f, double dip)
{
    const Vec3 a = onTorus(f.torus, f.phi0, f.psi0), b = onTorus(f.torus, f.phi1, f.psi0);
    const Vec3 m = onTorus(f.torus, 0.5 * (f.phi0 + f.phi1), f.psi0 - dip);
    const auto [c0, w0] = greatArcMiddle(a, m);
    const auto [c1, w1] = greatArcMiddle(m, b);
    return tolvane::test_support::placedNurbs3(place, {a, c0, m, c1, b}, {1, w0, 1, w1, 1},
                                               {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2);
}

enum class Drawn { Even, Gentle, Uneven, OneSideFast, FarKnots, RotatedReversed, Kinked };

const char* drawnName(Drawn d)
{
    switch (d) {
    case Drawn::Even: return "even";
    case Drawn::Gentle: return "gentle 1 to 10";
    case Drawn::Uneven: return "uneven";
    case Drawn::OneSideFast: return "one side 1 to 100";
    case Drawn::FarKnots: return "far knots";
    case Drawn::RotatedReversed: return "listed from the third corner, one reversed";
    case Drawn::Kinked: return "kinked side";
    }
    return "";
}

// Whether every side runs along its arc by the angle, as the sheet's own parameters do.
bool runsEvenly(Drawn d) { return d == Drawn::Even || d == Drawn::FarKnots || d == Drawn::RotatedReversed; }

// The frame's sides as they are handed to the plate.
std::vector<int> torusSides(const Placement& place, const TorusFrame& f, Drawn drawn)
{
    // Weights from 0.1 to 10 or from 1e-3 to 1e3 (speed² is the far end's), and knots far from
    // [0, 1], some ranges long and some a thousandth.
    std::vector<Drawing> drawings(4);
    if (drawn == Drawn::Gentle)
        drawings = {{std::sqrt(10.0), 0, 1}, {std::sqrt(0.1), 0, 1}, {std::sqrt(3.0), 0, 1}, {std::sqrt(1.0 / 3), 0, 1}};
    else if (drawn == Drawn::Uneven)
        drawings = {{std::sqrt(1e3), 0, 1}, {std::sqrt(1e-3), 0, 1}, {30.0, 0, 1}, {1.0 / 30.0, 0, 1}};
    else if (drawn == Drawn::OneSideFast)
        drawings[0].speed = 10.0;
    else if (drawn == Drawn::FarKnots)
        drawings = {{1, 1e5, 7}, {1, -3e4, 1e-3}, {1, 1e6, 1e-3}, {1, -250, 600}};
    std::vector<int> sides{drawn == Drawn::Kinked ? kinkedParallel(place, f, 0.12)
                                                  : parallel(place, f, f.psi0, f.phi0, f.phi1, drawings[0]),
                           meridian(place, f, f.phi1, f.psi0, f.psi1, drawings[1]),
                           parallel(place, f, f.psi1, f.phi1, f.phi0, drawings[2]),
                           meridian(place, f, f.phi0, f.psi1, f.psi0, drawings[3])};
    if (drawn == Drawn::RotatedReversed) {
        std::rotate(sides.begin(), sides.begin() + 2, sides.end());
        sides[1] = reverse_curve(sides[1]);
        EXPECT_GT(sides[1], 0) << tolvane_test::lastError();
    }
    return sides;
}

// The plates drawn: the plain Coons interpolant, and faired at G0, G1 and G2.
struct PlateKind {
    int order;
    bool fair;
};
const PlateKind kPlateKinds[] = {{0, false}, {0, true}, {1, true}, {2, true}};

std::string kindName(const PlateKind& k) { return "G" + std::to_string(k.order) + (k.fair ? " faired" : " plain"); }

// Over 60 x 60 cells of the plate: how far it stands off the torus, in the frame's own units, and
// which way it faces against the torus's normal.
tolvane::test_support::SheetCells measureOnSheet(const orn::geometry::Surface& s, const Placement& place,
                                                 const Torus& torus)
{
    return tolvane::test_support::measureSheetCells(
        s, place, [&](const Vec3& q) { return torus.normal(q); }, [&](const Vec3& q) { return torus.off(q); }, 60);
}

// The plate's tessellation against the surface's own evaluation: the farthest a vertex lies from
// the surface's point at its grid parameters (world units); the least cosine between a vertex's
// normal and du x dv there, and apart from those where du and dv line up (a frame's corner of 180
// degrees), with the sheet's own normal `truth` (world) turned the way the plate faces; and the least cosine between
// a triangle as wound and du x dv at its centre.
struct TessellationMeasure {
    double apart = 0.0;
    double least_normal = 1.0;
    double least_singular_normal = 1.0; // where du and dv line up
    double least_winding = 1.0;
};

using WorldNormal = std::function<Vec3(const Vec3&)>;

TessellationMeasure measureTessellation(int plate, const orn::geometry::Surface& s, const WorldNormal& truth)
{
    constexpr int kRes = 17;
    std::vector<double> vertices(3 * kRes * kRes), normals(3 * kRes * kRes);
    std::vector<int> indices(6 * (kRes - 1) * (kRes - 1));
    TessellationMeasure m;
    const int count = tessellate_plate_surface(plate, vertices.data(), normals.data(), indices.data(), kRes * kRes,
                                               static_cast<int>(indices.size()), kRes, kRes);
    EXPECT_EQ(count, static_cast<int>(indices.size()));
    if (count != static_cast<int>(indices.size()))
        return m;
    const auto d = s.getParameterDomain();
    const auto vertex = [&](int k) { return Vec3(vertices[3 * k], vertices[3 * k + 1], vertices[3 * k + 2]); };
    const auto uv = [&](int k) {
        return Vec2(d.uMin + d.uLength() * (k / kRes) / (kRes - 1), d.vMin + d.vLength() * (k % kRes) / (kRes - 1));
    };
    const auto across = [&](const Vec2& at) {
        const auto e = s.evaluateDerivatives(at.x(), at.y(), 1);
        return std::pair{Vec3(e.du.asVector().cross(e.dv.asVector())), e.du.magnitude() * e.dv.magnitude()};
    };
    const Vec3 middle = across(Vec2(d.uMin + 0.5 * d.uLength(), d.vMin + 0.5 * d.vLength())).first;
    for (int k = 0; k < kRes * kRes; ++k) {
        const Vec3 at = s.evaluate(uv(k).x(), uv(k).y()).asVector();
        m.apart = std::max(m.apart, (vertex(k) - at).norm());
        const auto [n, lengths] = across(uv(k));
        const Vec3 sheet = truth(at);
        const bool singular = n.norm() <= 1e-6 * lengths;
        const Vec3 wanted = singular ? (sheet.dot(middle) < 0 ? -sheet : sheet) : n.normalized();
        const Vec3 given(normals[3 * k], normals[3 * k + 1], normals[3 * k + 2]);
        double& least = singular ? m.least_singular_normal : m.least_normal;
        least = std::min(least, given.dot(wanted) / given.norm());
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3 a = vertex(indices[t]), b = vertex(indices[t + 1]), c = vertex(indices[t + 2]);
        const Vec3 wound = (b - a).cross(c - a);
        const Vec3 n = across((uv(indices[t]) + uv(indices[t + 1]) + uv(indices[t + 2])) / 3).first;
        m.least_winding = std::min(m.least_winding, wound.dot(n) / (wound.norm() * n.norm()));
    }
    return m;
}

const orn::geometry::Surface* surfaceOf(int plate)
{
    const auto surfaces = tolvane::test_support::patchSurfaces({plate});
    return surfaces.size() == 1 ? surfaces.front() : nullptr;
}

// The plate's four edges round, `chords` even steps of its parameters each, back to the start.
std::vector<Vec3> edgeLoop(const orn::geometry::Surface& s, int chords)
{
    const auto d = s.getParameterDomain();
    std::vector<Vec3> loop;
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k < chords; ++k) {
            const double t = static_cast<double>(k) / chords;
            const double u = edge == 0 ? t : edge == 1 ? 1.0 : edge == 2 ? 1.0 - t : 0.0;
            const double v = edge == 0 ? 0.0 : edge == 1 ? t : edge == 2 ? 1.0 : 1.0 - t;
            loop.push_back(s.evaluate(d.uMin + u * d.uLength(), d.vMin + v * d.vLength()).asVector());
        }
    loop.push_back(loop.front());
    return loop;
}

// The farthest any of 401 even points along each side lies from the plate's four edges, followed
// by 2,000 chords each: a measure of the gap that needs no closest-point search on the surface,
// which a corner where du and dv line up (a frame's corner of 180 degrees) leaves singular.
double farthestFromTheEdges(const orn::geometry::Surface& s, const std::vector<int>& sides)
{
    const std::vector<Vec3> edges = edgeLoop(s, 2000);
    double farthest = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 400; ++k) {
            const Vec3 p = tolvane::test_support::curveAt(side, k / 400.0);
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
                const Vec3 ab = edges[i + 1] - edges[i];
                const double w = ab.squaredNorm() > 0.0 ? std::clamp((p - edges[i]).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
                nearest = std::min(nearest, (edges[i] + w * ab - p).norm());
            }
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

// Each kind of plate over the sides made at the tolerance and judged; a kind refused fails.
void forEachPlate(const std::vector<int>& sides, double tolerance,
                  const std::function<void(const PlateKind&, int, const orn::geometry::Surface&)>& judge)
{
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        const int plate = plateOf(sides, tolerance, kind.order, kind.fair);
        const auto* s = plate > 0 ? surfaceOf(plate) : nullptr;
        if (s == nullptr) {
            ADD_FAILURE() << "refused: " << plateError();
            continue;
        }
        judge(kind, plate, *s);
    }
}

// The plate's edges pass through the sides, the tessellation is the surface, and nothing folds.
void expectMeetsItsSidesAndTessellates(int plate, const orn::geometry::Surface& s, const std::vector<int>& sides,
                                       double tolerance, const WorldNormal& truth)
{
    EXPECT_LE(farthestFromTheEdges(s, sides), tolerance) << "a side lies off the plate's edges";
    const TessellationMeasure t = measureTessellation(plate, s, truth);
    const double size = s.getBoundingBox().diagonal().magnitude();
    EXPECT_LE(t.apart, 1e-9 * size + 64 * std::numeric_limits<double>::epsilon() * (s.getBoundingBox().center().asVector().norm() + size))
        << "the tessellation leaves the surface";
    EXPECT_GT(t.least_normal, 0.999) << "a tessellated normal strays from the surface's";
    EXPECT_GT(t.least_winding, 0.0) << "a triangle is wound against the surface";
}

// The diagonal of the box about the sides, in the frame's own units.
double frameDiagonal(const Placement& place, const std::vector<int>& sides)
{
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    for (const int side : sides)
        for (int k = 0; k <= 200; ++k) {
            const Vec3 q = local3(place, tolvane::test_support::curveAt(side, k / 200.0));
            low = low.cwiseMin(q);
            high = high.cwiseMax(q);
        }
    return (high - low).norm();
}

struct SheetCase {
    TorusFrame frame;
    Drawn drawn;
    Scene scene;
};

class PlateOnSheet : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<SheetCase> {};

// Each plate is made, meets its sides to the tolerance asked and faces the sheet's way over every
// cell. The plain Coons interpolant and the G1 and G2 plates, which keep its tangents across the
// sides (the sheet's, to the blend's error), stay within 1.5% of the frame's diagonal of the sheet
// and within 25 degrees of its normal; the G0 plate, held by its sides alone, sags towards the
// flattest surface through them: it is held within a tenth of the diagonal, about the least depth
// of these frames below the sheet's tangent plane at their middles (0.085 to 0.18 of the
// diagonal), and within 60 degrees of the sheet's normal.
// So is every plate of sides run unevenly or bent at a kink: the Coons blend pairs points of
// opposite sides that do not face one another across the sheet (the plain one then stands up to
// 2.8% of the diagonal off it), and a kink is no tangent plane of the sheet.
TEST_P(PlateOnSheet, KeepsNearTheSheetMeetingItsSides)
{
    const SheetCase& c = GetParam();
    const Placement place = scenePlace(c.scene, 3200 + static_cast<std::uint64_t>(c.drawn));
    const std::vector<int> sides = torusSides(place, c.frame, c.drawn);
    const double tolerance = 1e-6 * place.scale, diagonal = frameDiagonal(place, sides);
    forEachPlate(sides, tolerance, [&](const PlateKind& kind, int plate, const orn::geometry::Surface& s) {
        const auto m = measureOnSheet(s, place, c.frame.torus);
        const bool free = (kind.fair && kind.order == 0) || !runsEvenly(c.drawn);
        EXPECT_GT(m.facing(), free ? 0.5 : std::cos(25.0 * kPi / 180))
            << "facing from " << m.least_facing << " to " << m.most_facing;
        EXPECT_LE(m.off, (free ? 0.1 : 0.015) * diagonal + farRounding(place)) << "the plate leaves the sheet";
        expectMeetsItsSidesAndTessellates(plate, s, sides, tolerance + farRounding(place) * place.scale,
                                          [&](const Vec3& w) { return Vec3(place.turn * c.frame.torus.normal(local3(place, w))); });
    });
}

const TorusFrame kSphere{"sphere parallels 0.3 to 0.9", {0.0, 1.0}, -0.5, 0.5, 0.3, 0.9};
const TorusFrame kOuter{"torus outer", {2.0, 0.7}, -0.4, 0.4, -0.6, 0.6};
const TorusFrame kInner{"torus inner", {2.0, 0.7}, -0.4, 0.4, kPi - 0.6, kPi + 0.6};
const TorusFrame kTop{"torus over its top", {2.0, 0.7}, -0.3, 0.3, 0.9, 2.2};
// Up to 1e-3 short of the pole: a top side a thousandth of the others.
const TorusFrame kNearPole{"sphere to 1e-3 of the pole", {0.0, 1.0}, -0.5, 0.5, 0.3, 0.5 * kPi - 1e-3};

std::string sheetCaseName(const ::testing::TestParamInfo<SheetCase>& info)
{
    return identifier(std::string(info.param.frame.name) + "_" + drawnName(info.param.drawn) + "_" +
                      info.param.scene.name);
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt32, PlateOnSheet,
    ::testing::Values(SheetCase{kSphere, Drawn::Even, kUnit}, SheetCase{kSphere, Drawn::Gentle, kLarge},
                      SheetCase{kSphere, Drawn::FarKnots, kSmall}, SheetCase{kSphere, Drawn::RotatedReversed, kUnit},
                      SheetCase{kOuter, Drawn::Even, kSmall}, SheetCase{kOuter, Drawn::Gentle, kUnit},
                      SheetCase{kOuter, Drawn::FarKnots, kLarge}, SheetCase{kOuter, Drawn::RotatedReversed, kSmall},
                      SheetCase{kInner, Drawn::Even, kLarge}, SheetCase{kInner, Drawn::Gentle, kSmall},
                      SheetCase{kInner, Drawn::FarKnots, kUnit}, SheetCase{kInner, Drawn::RotatedReversed, kLarge},
                      SheetCase{kTop, Drawn::Even, kUnit}, SheetCase{kTop, Drawn::Gentle, kLarge},
                      SheetCase{kTop, Drawn::RotatedReversed, kSmall}, SheetCase{kNearPole, Drawn::Even, kUnit},
                      SheetCase{kNearPole, Drawn::RotatedReversed, kLarge}, SheetCase{kSphere, Drawn::Kinked, kUnit},
                      SheetCase{kSphere, Drawn::Kinked, kLarge}),
    sheetCaseName);

// Sides run at speeds 1e-3 to 1e3 (weights to 1e3): the Coons blend of them as drawn folds, at
// (u, v) = (0.003 to 0.008, 0.9 to 0.96), that of the same arcs read by their length is sound.
INSTANTIATE_TEST_SUITE_P(
    FillHunt32ReadByLength, PlateOnSheet,
    ::testing::Values(SheetCase{kSphere, Drawn::Uneven, kLarge}, SheetCase{kOuter, Drawn::Uneven, kUnit},
                      SheetCase{kInner, Drawn::Uneven, kSmall}, SheetCase{kTop, Drawn::Uneven, kLarge}),
    sheetCaseName);

// Fault: a frame whose sides are the same arcs as above, one side alone run at 1:100 ("one side
// 1:100"), which the plate refuses though the Coons patch of its sides, as the same point sets
// drawn evenly, is sound: refused as missing its boundary by 2.8e-5 (1e-6 asked); at 1:10 it is
// made. Run no more than a
// hundredfold unevenly, the side is blended as drawn, and speedGradedKnots grades the net by its
// speed, yet a bicubic net of at most 64 controls follows a rational arc run at 1:100 only so far.
// A sound plate exists: the same arc drawn evenly is met to 2.9e-7.
INSTANTIATE_TEST_SUITE_P(DISABLED_FillHunt32, PlateOnSheet, ::testing::Values(SheetCase{kOuter, Drawn::OneSideFast, kUnit}),
                         sheetCaseName);

// A planar frame drawn as four curves of a polygon of other than four corners: its points in the
// frame's plane, and the curves that run through them.
struct PlanarFrame {
    const char* name;
    std::vector<Vec2> polygon;
    // For each curve, how many of the polygon's sides it runs along (one line, or a polyline bent
    // at the polygon's corners, its inner knots at these shares of its interval).
    std::vector<std::vector<double>> joins;
};

std::vector<int> planarSides(const Placement& place, const PlanarFrame& f)
{
    std::vector<int> sides;
    std::size_t corner = 0;
    for (const auto& inner : f.joins) {
        std::vector<Vec3> control;
        for (std::size_t k = 0; k <= inner.size() + 1; ++k) {
            const Vec2 p = f.polygon[(corner + k) % f.polygon.size()];
            control.emplace_back(p.x(), p.y(), 0.0);
        }
        std::vector<double> knots{0.0, 0.0};
        knots.insert(knots.end(), inner.begin(), inner.end());
        knots.insert(knots.end(), {1.0, 1.0});
        sides.push_back(tolvane::test_support::placedNurbs3(place, control, std::vector<double>(control.size(), 1.0),
                                                            knots, 1));
        corner += inner.size() + 1;
    }
    return sides;
}

struct PlanarCase {
    PlanarFrame frame;
    Scene scene;
};

class PlateOverPlanarFrame : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<PlanarCase> {};

// A triangle (one side split at its middle, a corner of 180 degrees) and pentagons (two of their
// sides one polyline bent at an inner C0 kink, its knot even or at a fifth) are frames of four
// curves: every plate is the region itself, in its plane, facing one way over every cell (the
// polyhedron of its nodes), its edges through the sides and enclosing the polygon's area, so
// covering it once.
TEST_P(PlateOverPlanarFrame, IsTheRegionOnce)
{
    const PlanarCase& c = GetParam();
    const Placement place = scenePlace(c.scene, 3300);
    const std::vector<int> sides = planarSides(place, c.frame);
    const double area = tolvane::test_support::shoelace(c.frame.polygon);
    const double tolerance = 1e-6 * place.scale, bound = 1e-6 + farRounding(place);
    forEachPlate(sides, tolerance, [&](const PlateKind&, int plate, const orn::geometry::Surface& s) {
        const auto fill =
            tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(c.frame.polygon), {plate});
        EXPECT_TRUE(fill.least_facing > 0.0 || fill.most_facing < 0.0)
            << "a cell turns over: facing from " << fill.least_facing << " to " << fill.most_facing;
        std::vector<Vec2> outline;
        for (const Vec3& w : edgeLoop(s, 4000))
            outline.push_back(place.local(w));
        EXPECT_NEAR(std::abs(tolvane::test_support::shoelace(outline)), area, 1e-6 * area)
            << "the plate's edges enclose other than the polygon";
        EXPECT_LE(fill.off, bound) << "the plate leaves the plane";
        EXPECT_LE(fill.outside, bound) << "the plate leaves the outline";
        expectMeetsItsSidesAndTessellates(plate, s, sides, tolerance + farRounding(place) * place.scale,
                                          [&](const Vec3&) { return place.normal(); });
    });
}

std::vector<Vec2> regularPolygon(int corners)
{
    std::vector<Vec2> polygon;
    for (int k = 0; k < corners; ++k)
        polygon.emplace_back(std::cos(2 * kPi * k / corners), std::sin(2 * kPi * k / corners));
    return polygon;
}

const PlanarFrame kTriangle{"triangle split side", {{0, 0}, {0.5, 0}, {1, 0}, {0.3, 0.8}}, {{}, {}, {}, {}}};
const PlanarFrame kPentagon{"pentagon kinked even", regularPolygon(5), {{}, {}, {0.5}, {}}};
const PlanarFrame kPentagonFifth{"pentagon kinked at a fifth", regularPolygon(5), {{0.2}, {}, {}, {}}};
// A pentagon of one long side and a corner of 176 degrees in the polyline.
const PlanarFrame kFlatKink{"pentagon kink of 176 degrees", {{0, 0}, {1, 0}, {1, 1}, {0.5, 1.0175}, {0, 1}},
                            {{}, {}, {0.5}, {}}};

std::string planarCaseName(const ::testing::TestParamInfo<PlanarCase>& info)
{
    return identifier(std::string(info.param.frame.name) + "_" + info.param.scene.name);
}

INSTANTIATE_TEST_SUITE_P(FillHunt32, PlateOverPlanarFrame,
                         ::testing::Values(PlanarCase{kTriangle, kUnit}, PlanarCase{kTriangle, kLarge},
                                           PlanarCase{kPentagon, kSmall}, PlanarCase{kPentagon, kUnit},
                                           PlanarCase{kPentagonFifth, kLarge}, PlanarCase{kFlatKink, kUnit},
                                           PlanarCase{kFlatKink, kSmall}),
                         planarCaseName);

struct OpenCorner {
    const char* name;
    double share; // of the tolerance, the gap two corners are left open by
    bool preset;  // the G2 preset at a tolerance set as a share of the frame's size
    Scene scene;
};

class PlateOverOpenCorners : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<OpenCorner> {};

// The sphere's frame with its meridian phi1 moved off by a gap (both its corners open by it): within
// the tolerance the plate is made and meets every side to the tolerance; beyond it the plate is
// refused, naming the gap drawn.
TEST_P(PlateOverOpenCorners, IsMadeWithinTheToleranceAndRefusedNamingTheGapBeyond)
{
    const OpenCorner& c = GetParam();
    const Placement place = scenePlace(c.scene, 3400);
    const std::vector<int> even = torusSides(place, kSphere, Drawn::Even);
    const double share = 1e-4, tolerance = c.preset ? share * frameDiagonal(place, even) * place.scale : 1e-5 * place.scale;
    const double gap = c.share * tolerance;
    const Vec3 off = Vec3(1, 2, 2) / 3 * gap / place.scale;
    const Vec3 radial(std::cos(kSphere.phi1), std::sin(kSphere.phi1), 0.0);
    std::vector<int> sides = even;
    sides[1] = arcSide(place, off, 1.0, radial, Vec3::UnitZ(), kSphere.psi0, kSphere.psi1, Drawing{});
    if (c.preset)
        set_plate_tolerances(share, 1e-3);
    const int plate = c.preset ? create_g2_coons_patch(sides[0], sides[1], sides[2], sides[3])
                               : plateOf(sides, tolerance, 2, true);
    const std::string reason = plate > 0 ? "" : plateError();
    initialize_plate_module();
    if (c.share < 1.0) {
        ASSERT_GT(plate, 0) << reason;
        const auto* s = surfaceOf(plate);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(farthestFromTheEdges(*s, sides), tolerance + farRounding(place) * place.scale)
            << "a side lies off the plate's edges";
        EXPECT_GT(measureOnSheet(*s, place, kSphere.torus).facing(), std::cos(25.0 * kPi / 180));
    } else {
        ASSERT_LE(plate, 0) << "made over corners open by " << gap << " at a tolerance of " << tolerance;
        EXPECT_NEAR(figureAfter(reason, "left open by "), gap, 0.01 * gap) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(FillHunt32, PlateOverOpenCorners,
                         ::testing::Values(OpenCorner{"half", 0.5, false, kUnit}, OpenCorner{"nine_tenths", 0.9, false, kLarge},
                                           OpenCorner{"eleven_tenths", 1.1, false, kSmall},
                                           OpenCorner{"twice", 2.0, false, kUnit},
                                           OpenCorner{"preset_half", 0.5, true, kLarge},
                                           OpenCorner{"preset_twice", 2.0, true, kUnit}),
                         [](const ::testing::TestParamInfo<OpenCorner>& drawn) {
                             return std::string(drawn.param.name) + "_" + identifier(drawn.param.scene.name);
                         });

class PlateOfFourOfFive : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Scene> {};

// Four of a regular pentagon's five sides close no frame: the plate is refused naming the gap the
// missing side leaves, its length (2 sin 36 degrees of the radius).
TEST_P(PlateOfFourOfFive, IsRefusedNamingTheMissingSidesLength)
{
    const Placement place = scenePlace(GetParam(), 3500);
    const PlanarFrame chain{"", regularPolygon(5), {{}, {}, {}, {}}};
    const std::vector<int> sides = planarSides(place, chain);
    const double length = 2 * std::sin(kPi / 5) * place.scale;
    ASSERT_LE(plateOf(sides, 1e-6 * place.scale, 1, true), 0);
    EXPECT_NEAR(figureAfter(plateError(), "left open by "), length, 0.01 * length) << plateError();
}

INSTANTIATE_TEST_SUITE_P(FillHunt32, PlateOfFourOfFive, ::testing::Values(kUnit, kSmall, kLarge),
                         [](const ::testing::TestParamInfo<Scene>& drawn) { return identifier(drawn.param.name); });

class PlateAtAStraightCorner : public PlateOverPlanarFrame {};

// Where a frame's corner is straight (the triangle's split side) du and dv of the plate line up, and
// the plate's normal there is the limit of its normals about it: the plane's.
TEST_P(PlateAtAStraightCorner, HasThePlanesNormal)
{
    const PlanarCase& c = GetParam();
    const Placement place = scenePlace(c.scene, 3300);
    const std::vector<int> sides = planarSides(place, c.frame);
    forEachPlate(sides, 1e-6 * place.scale, [&](const PlateKind&, int plate, const orn::geometry::Surface& s) {
        const TessellationMeasure t = measureTessellation(plate, s, [&](const Vec3&) { return place.normal(); });
        EXPECT_GT(t.least_singular_normal, 0.999) << "the normal at the straight corner strays from the plane's";
    });
}

// Fault: at the triangle's corner of 180 degrees, (u, v) = (1, 0), evaluate_plate_surface (and so
// the tessellation) gives a normal at cos 0.739 to the plane's at size 1 and at cos -0.419 at
// 1e5 far out, the same for every kind: du x dv there is rounding (3e-15 and 1e-11 of |du| |dv|)
// and is normalised as it is, while 1e-9 into the plate its normal is the plane's to 1e-4.
// evaluate_plate_surface (plate_api.cpp) hands on the surface's normal of a vanishing du x dv.
INSTANTIATE_TEST_SUITE_P(FillHunt32, PlateAtAStraightCorner,
                         ::testing::Values(PlanarCase{kTriangle, kUnit}, PlanarCase{kTriangle, kLarge}),
                         planarCaseName);

class PlateOnUnevenSides : public PlateOnSheet {};

// Sides run at speeds a thousand times apart (their arcs' weights moved, the speeds at their ends
// then speed^2 apart) over a frame of four right corners on a convex sheet: a plate that folds is
// refused for the sides' speeds, and not for the frame, which neither turns back nor bends in.
TEST_P(PlateOnUnevenSides, IsRefusedNamingTheSidesSpeedsNotTheFrame)
{
    const SheetCase& c = GetParam();
    const Placement place = scenePlace(c.scene, 3200 + static_cast<std::uint64_t>(c.drawn));
    const std::vector<int> sides = torusSides(place, c.frame, c.drawn);
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        if (plateOf(sides, 1e-6 * place.scale, kind.order, kind.fair) > 0)
            continue; // a plate made is judged against the sheet by PlateOnSheet
        const std::string reason = plateError();
        EXPECT_EQ(reason.find("frame turns back"), std::string::npos) << reason;
        EXPECT_NEAR(figureAfter(reason, "speeds up to "), 1e3, 10.0) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(FillHunt32, PlateOnUnevenSides,
                         ::testing::Values(SheetCase{kSphere, Drawn::Uneven, kLarge}, SheetCase{kOuter, Drawn::Uneven, kUnit},
                                           SheetCase{kInner, Drawn::Uneven, kSmall}, SheetCase{kTop, Drawn::Uneven, kLarge}),
                         sheetCaseName);

} // namespace
