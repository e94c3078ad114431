/*
 * Supplies the curves and surfaces that the record tests write out, read back and compare. Three
 * functions return tables of cases, each pairing a name with a callable, so an object is built
 * when a test calls it and two calls give separate objects. The helpers before the tables make the
 * shared ingredients: a spline curve and surface, arches that meet in networks, rational arcs, and
 * a rotation applied to a finished object. Many cases nest the same helper's result, so changing a
 * helper's numbers changes several cases at once.
 */
#pragma once

// One object of every kind the records hold, each built the way the kernel builds it (frames
// turned about a skew axis, several spans, rational weights, nested objects), for the record tests.

#include "construction/advanced_gordon_surface.h"
#include "construction/coons_patch.h"
#include "construction/gordon_surface.h"
#include "construction/loft_surface.h"
#include "construction/through_curve_network_surface.h"
#include "curves/analytic_curves_2d.h"
#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/bspline_curve_2d.h"
#include "curves/circle_curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/path_guided_sweep_surface.h"
#include "surfaces/pipe_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/revolve_surface.h"
#include "construction/ruled_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"
#include "trimming/trimmed_surface/rectangular_trimmed_surface.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orn::io::record_cases {

using namespace orn::geometry;
using foundation::Point2D;
using foundation::Point3D;
using foundation::Transform3D;
using foundation::Vector3D;
namespace trimmed = orn::geometry::trimmed_surface;

inline constexpr double kPi = std::numbers::pi;

inline std::shared_ptr<BSplineCurve> wavyCurve()
{
    // Five control points at degree 3 need 5 + 3 + 1 = 9 knots. Four equal knots at each end pin
    // the curve to its first and last points, (0, 0, 0) and (4, 0, 0), and the single knot at 0.4
    // splits it into two spans of unequal length.
    return std::make_shared<BSplineCurve>(
        std::vector<Point3D>{{0, 0, 0}, {1, 2, 0.5}, {2, -1, 0.25}, {3, 1.5, -0.5}, {4, 0, 0}},
        std::vector<double>{0, 0, 0, 0, 0.4, 1, 1, 1, 1}, 3);
}

inline std::shared_ptr<BSplineSurface> wavySurface()
{
    // The outer index runs along u and the inner along v, so the 4 by 5 net needs 4 + 2 + 1 = 7
    // knots at degree 2 in u and 5 + 3 + 1 = 9 at degree 3 in v.
    std::vector<std::vector<Point3D>> net(4, std::vector<Point3D>(5));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            // The height is not symmetric in i and j, so a net read back transposed would differ:
            // net[1][2] has z = 0.3 sin 5, about -0.288, while net[2][1] has 0.3 sin 4, about
            // -0.227.
            net[i][j] = Point3D(i, j, 0.3 * std::sin(i + 2.0 * j));
        }
    }
    return std::make_shared<BSplineSurface>(net, std::vector<double>{0, 0, 0, 0.5, 1, 1, 1},
                                            std::vector<double>{0, 0, 0, 0, 0.3, 1, 1, 1, 1}, 2, 3);
}

// A quadratic Bézier curve whose middle control point is lifted by `rise`. The curve itself climbs
// only half as far, since the middle point's share at t is 2t(1 - t), which is 0.5 at t = 0.5.
// Because that point sits over the midpoint, x and y move evenly with t, and a rise of 0 gives a
// straight segment.
inline std::shared_ptr<Curve> arch(const Point3D& from, const Point3D& to, double rise)
{
    const Point3D middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, (from.z() + to.z()) / 2 + rise);
    return std::make_shared<BezierCurve>(std::vector<Point3D>{from, middle, to});
}

// A network of three arches each way over [0, 2]²: the middle U arch rises by 1, the middle V
// arch meets it at its crest.
inline std::pair<std::vector<std::shared_ptr<Curve>>, std::vector<std::shared_ptr<Curve>>> archNetwork()
{
    std::vector<std::shared_ptr<Curve>> u;
    std::vector<std::shared_ptr<Curve>> v;
    // The curves must really cross. U curve i at t = j / 2 and V curve j at t = i / 2 both reach
    // (j, i): at the centre both stand at z = 0.5, and at the other eight crossings both are at z
    // = 0. Changing one rise without the other breaks the centre crossing.
    for (int i = 0; i < 3; ++i) {
        u.push_back(arch(Point3D(0, i, 0), Point3D(2, i, 0), i == 1 ? 1.0 : 0.0));
        v.push_back(arch(Point3D(i, 0, 0), Point3D(i, 2, 0), i == 1 ? 1.0 : 0.0));
    }
    return {u, v};
}

// Two sides running along x come first, then two along y. Opposite sides run the same way, and the
// four meet exactly at the corners (0, 0, 0), (2, 0, 0), (0, 2, 0) and (2, 2, 0) whatever their
// rises, because a rise leaves the ends alone.
inline std::vector<std::shared_ptr<Curve>> coonsSides()
{
    return {arch(Point3D(0, 0, 0), Point3D(2, 0, 0), 0.5), arch(Point3D(0, 2, 0), Point3D(2, 2, 0), -0.3),
            arch(Point3D(0, 0, 0), Point3D(0, 2, 0), 0.2), arch(Point3D(2, 0, 0), Point3D(2, 2, 0), 0.4)};
}

// The arc of the circle from angle `from` through `sweep` in the parameter plane as a rational
// quadratic spline of `spans` equal pieces: each piece's middle control point is where its ends'
// tangents meet, weighted by the cosine of half its angle, and the pieces join at double knots.
inline std::shared_ptr<BSplineCurve2D> rationalArc(const Point2D& centre, double radius, double from, double sweep,
                                                   int spans)
{
    // Half the angle of one piece. It must stay below a right angle in size, since its cosine is
    // both a weight and a divisor: a full turn needs at least three spans. With four, half is π/4,
    // the middle weight is about 0.707 and the middle control point lies at about 1.414 times the
    // radius.
    const double half = sweep / spans / 2;
    const auto at = [&](double angle, double reach) {
        return Point2D(centre.x() + reach * std::cos(angle), centre.y() + reach * std::sin(angle));
    };
    std::vector<Point2D> controls{at(from, radius)};
    std::vector<double> weights{1.0};
    std::vector<double> knots{0, 0, 0};
    for (int k = 0; k < spans; ++k) {
        const double start = from + 2 * half * k;
        controls.push_back(at(start + half, radius / std::cos(half)));
        controls.push_back(at(start + 2 * half, radius));
        weights.insert(weights.end(), {std::cos(half), 1.0});
        // Knots count up by one per piece, so the parameter runs over [0, spans]. Inner joints get
        // two knots and the last gets three to clamp the end. Four spans give 0 0 0 1 1 2 2 3 3 4
        // 4 4, which is 12 knots for 9 control points at degree 2.
        knots.insert(knots.end(), k + 1 < spans ? 2 : 3, k + 1.0);
    }
    return std::make_shared<BSplineCurve2D>(controls, knots, 2, weights);
}

// An object turned about a skew axis, so that its frame is no longer the one its constructor picks.
template <typename Object>
std::shared_ptr<Object> turned(std::shared_ptr<Object> object)
{
    // Works on the object passed in and returns the same pointer, so the caller's object is turned
    // too. The matrix has to be set before it is applied.
    object->setMatrix(Transform3D::rotation(Vector3D(1, 2, 3).normalized(), 0.7));
    object->applyMatrix();
    return object;
}

// The test suites build their test names from `name`, turning characters other than letters and
// digits into underscores. Names within one table must therefore still differ after that: "a b"
// and "a-b" would clash.
struct CurveCase {
    const char* name;
    std::function<std::shared_ptr<Curve>()> make;
};

struct SurfaceCase {
    const char* name;
    std::function<std::shared_ptr<Surface>()> make;
};

inline std::vector<CurveCase> curveCases()
{
    return {
        {"line", [] { return std::make_shared<LineCurve>(Point3D(1, 2, 3), Point3D(-4, 5, 0.5)); }},
        {"arc",
         [] {
             return turned(std::make_shared<CircleCurve>(Point3D(1, 0, 2), 2.5, Vector3D(0, 0, 1), 0.3, 2.9));
         }},
        {"ellipse",
         [] {
             // The two directions are at right angles, as (1, 1, 0) · (0, 0, 1) = 0; the reader
             // refuses an ellipse whose major axis lies along its normal. The range also begins
             // below zero.
             return std::make_shared<EllipseCurve>(Point3D(0, 1, 0), 3.0, 1.25, Vector3D(1, 1, 0), -0.5, 4.0,
                                                   Vector3D(0, 0, 1));
         }},
        {"bspline", [] { return wavyCurve(); }},
        {"nurbs",
         [] {
             // The last weight is 0.6 rather than 1, so the end weights are unequal and have to
             // survive the round trip along with the inner ones. Four points at degree 2 take
             // seven knots, with one inner knot at 0.7.
             return std::make_shared<NurbsCurve>(std::vector<Point3D>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 1}},
                                                 std::vector<double>{1, std::sqrt(0.5), 1, 0.6},
                                                 std::vector<double>{0, 0, 0, 0.7, 1, 1, 1}, 2);
         }},
        {"bezier",
         [] {
             return std::make_shared<BezierCurve>(std::vector<Point3D>{{0, 0, 0}, {1, 3, 0}, {3, -1, 2}, {4, 0, 0}});
         }},
        {"normal offset",
         [] {
             return std::make_shared<OffsetCurve>(
                 std::make_shared<CircleCurve>(Point3D(0, 0, 0), 3.0, Vector3D(0, 0, 1), 0.0, 2.0), 0.75);
         }},
        {"offset along a direction",
         [] { return std::make_shared<OffsetCurve>(wavyCurve(), 1.5, Vector3D(0.2, 0.3, 1.0)); }},
        {"iso curve on a surface",
         [] { return std::shared_ptr<Curve>(CurveOnSurface::createFromIsoCurve('u', 0.35, 0.1, 0.9, 40007,
                                                                               wavySurface())); }},
        {"spline on a sphere",
         [] {
             // A single clamped span stays within the hull of its control points, so u keeps to
             // 0.1 to 4.0 and v to -1.0 to 1.1.
             auto domain = std::make_shared<BSplineCurve2D>(std::vector<Point2D>{{0.1, -1.0}, {2.0, 0.2}, {4.0, 1.1}},
                                                            std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
             return std::make_shared<CurveOnSurface>(
                 domain, 40002, turned(std::make_shared<SphereSurface>(Point3D(1, 2, 3), 4.0)));
         }},
        {"segment on a plane",
         [] {
             // The record with surface number -1 that the read tests expect to be refused
             // describes this same segment and plane, so a real number such as 40003 is what makes
             // this one readable.
             return std::make_shared<CurveOnSurface>(
                 std::make_shared<LinearCurve2D>(Point2D(0.5, 0.25), Point2D(3.0, 1.5)), 40003,
                 std::make_shared<PlaneSurface>(Point3D(0, 0, 1), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 4, 2));
         }},
    };
}

// Curves on surfaces whose parameter-plane curves are of the kinds the cases above leave out: a
// rational spline (whose weights the record must keep) and a circle. (Kept apart so that what
// the record tests draw for the cases above stays as it was.)
inline std::vector<CurveCase> domainCurveCases()
{
    return {
        {"rational arc on a plane",
         [] {
             // Three pieces over 1.5π make each a quarter turn, with middle weights cos(π/4). The
             // circle spans 1.25 to 2.75 in u and 0.25 to 1.75 in v, inside the plane's 4 by 2
             // extent.
             return std::make_shared<CurveOnSurface>(
                 rationalArc(Point2D(2.0, 1.0), 0.75, 0.4, 1.5 * kPi, 3), 40008,
                 turned(std::make_shared<PlaneSurface>(Point3D(0, 0, 1), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 4, 2)));
         }},
        {"arc on a cylinder",
         [] {
             return std::make_shared<CurveOnSurface>(
                 std::make_shared<CircularCurve2D>(Point2D(3.0, 1.5), 0.5, -0.3, 2.2), 40009,
                 turned(std::make_shared<CylinderSurface>(Point3D(0, 1, 0), Vector3D(0, 0, 1), 1.5, 4.0)));
         }},
    };
}

inline std::vector<SurfaceCase> surfaceCases()
{
    return {
        {"bspline", [] { return wavySurface(); }},
        {"nurbs",
         [] {
             const auto base = wavySurface();
             std::vector<std::vector<double>> weights(4, std::vector<double>(5, 1.0));
             // Only two weights differ from 1, one below and one above it, at places that do not
             // mirror each other, so weights stored in the wrong order would change the surface.
             weights[1][2] = 0.4;
             weights[2][3] = 2.5;
             return std::make_shared<NurbsSurface>(base->getControlPoints(), weights, base->getUKnotVector(),
                                                   base->getVKnotVector(), 2, 3);
         }},
        {"bezier",
         [] {
             // Two rows of three points give degree 1 one way and 2 the other, so mixing up the
             // two directions cannot go unnoticed.
             return std::make_shared<BezierSurface>(std::vector<std::vector<Point3D>>{
                 {{0, 0, 0}, {0, 1, 1}, {0, 2, 0}}, {{1, 0, 1}, {1, 1, 2}, {1, 2, -1}}});
         }},
        {"plane",
         [] { return std::make_shared<PlaneSurface>(Point3D(1, 2, 3), Vector3D(1, 1, 0), Vector3D(0, 0, 1), 2, 5); }},
        {"sphere", [] { return turned(std::make_shared<SphereSurface>(Point3D(1, -2, 0.5), 3.0)); }},
        {"cylinder",
         [] { return turned(std::make_shared<CylinderSurface>(Point3D(0, 1, 0), Vector3D(0, 0, 1), 1.5, 4.0)); }},
        {"cone", [] { return turned(std::make_shared<ConeSurface>(Point3D(0, 0, 5), Vector3D(0, 1, 1), 2.0, 3.0)); }},
        {"torus",
         [] { return turned(std::make_shared<TorusSurface>(Point3D(2, 0, 0), Vector3D(0, 0, 2), 5.0, 1.0)); }},
        {"extrusion",
         [] { return std::make_shared<ExtrudeSurface>(wavyCurve()->clone(), Vector3D(0.1, 0.2, 1.0), 3.5); }},
        {"revolution",
         [] {
             // The profile keeps a distance of 2 to 3 from the z axis, so the surface has no point
             // on its axis, and the angles 0.25 to 4.0 cover only part of a turn.
             return std::make_shared<RevolveSurface>(
                 std::make_unique<LineCurve>(Point3D(2, 0, 0), Point3D(3, 0, 4)), Point3D(0, 0, 0),
                 Vector3D(0, 0, 1), 0.25, 4.0);
         }},
        {"normal offset", [] { return std::make_shared<OffsetSurface>(wavySurface(), 0.4); }},
        {"offset along a direction",
         [] { return std::make_shared<OffsetSurface>(turned(std::make_shared<SphereSurface>(Point3D(), 2.0)), 1.0,
                                                     Vector3D(1, 0, 1)); }},
        {"ruled",
         [] {
             return std::make_shared<RuledSurface>(
                 std::make_unique<LineCurve>(Point3D(0, 0, 0), Point3D(4, 0, 0)), wavyCurve()->clone(), 0.3, true,
                 false);
         }},
        {"loft",
         [] {
             // The sections are owned through unique_ptr, which cannot be copied out of a braced
             // list, so they are pushed one at a time and the vector is then moved into the
             // surface. Shared curves are cloned to get an owned copy. The three sections are of
             // three different curve classes.
             std::vector<std::unique_ptr<Curve>> sections;
             sections.push_back(wavyCurve()->clone());
             sections.push_back(arch(Point3D(0, 0, 2), Point3D(4, 0, 2.5), 1.0)->clone());
             sections.push_back(std::make_unique<LineCurve>(Point3D(0, 1, 4), Point3D(4, -1, 4)));
             return std::make_shared<LoftSurface>(std::move(sections), LoftContinuity::G1, LoftMethod::Smooth,
                                                  false, 0.2, 1.1);
         }},
        {"sweep along a path",
         [] {
             return std::make_shared<PathGuidedSweepSurface>(
                 std::make_unique<CircleCurve>(Point3D(0, 0, 0), 0.5, Vector3D(1, 0, 0), 0.0, 2 * kPi), wavyCurve(),
                 0.3, 1.2, 0.1, true, true);
         }},
        {"pipe", [] { return std::make_shared<PipeSurface>(wavyCurve(), 0.35, 0.2, true); }},
        {"coons patch",
         [] { return std::make_shared<CoonsPatch>(coonsSides(), 1e-6, CoonsPatch::G0, 5); }},
        {"constrained coons patch",
         [] {
             auto patch = std::make_shared<CoonsPatch>(coonsSides(), 1e-6, CoonsPatch::G1, 4);
             // These constraints are set after construction, for indices 0 and 3 only, so the
             // record has to carry state that the constructor arguments alone would not restore.
             patch->setG1Constraint(0, CoonsPatch::G1Constraint(Vector3D(0, 1, 1), 1.0));
             patch->setG1Constraint(3, CoonsPatch::G1Constraint(Vector3D(-1, 0, 0.5), 0.5));
             return patch;
         }},
        {"gordon",
         [] {
             const auto [u, v] = archNetwork();
             return std::make_shared<BasicGordonSurface>(u, v, 1e-6);
         }},
        {"gordon placed at its curves' crossings",
         [] {
             // U arches at v = 0, 0.3, 1 (y = 2v), each rising to 0.5; V lines at u = 0, 0.7, 1 (x = 2u)
             // at the arches' heights there.
             std::vector<std::shared_ptr<Curve>> u;
             std::vector<std::shared_ptr<Curve>> v;
             const std::vector<double> uAt = {0.0, 0.3, 1.0}, vAt = {0.0, 0.7, 1.0};
             for (double at : uAt) {
                 u.push_back(arch(Point3D(0, 2 * at, 0), Point3D(2, 2 * at, 0), 1.0));
             }
             for (double at : vAt) {
                 // This is the height of an arch of rise 1 at t = `at`, so each V line meets all
                 // three U arches: at 0.7 it is 2 · 0.7 · 0.3 = 0.42, and one crossing is (1.4,
                 // 0.6, 0.42). If the rise given to the U arches changes, this formula must be
                 // scaled with it, or the curves miss each other by far more than the 1e-9 passed
                 // below.
                 const double z = 2 * at * (1 - at);
                 v.push_back(arch(Point3D(2 * at, 0, z), Point3D(2 * at, 2, z), 0.0));
             }
             return std::make_shared<AdvancedGordonSurface>(u, v, 1e-9, uAt, vAt);
         }},
        {"gordon for continuity",
         [] {
             const auto [u, v] = archNetwork();
             return std::make_shared<AdvancedGordonSurface>(u, v, 1e-6);
         }},
        {"gordon with continuity requests",
         [] {
             const auto [u, v] = archNetwork();
             auto surface = std::make_shared<AdvancedGordonSurface>(u, v, 1e-6);
             surface->addG1Constraint(BoundaryType::VMin, Vector3D(0, 1, 0.5), 2.0);
             surface->addG2Constraint(BoundaryType::UMax, 0.25, 1.0);
             return surface;
         }},
        {"through a curve network",
         [] {
             // The binding is not const, unlike in the cases above, so that std::move really moves
             // the two vectors; from a const binding it would quietly copy them.
             auto [u, v] = archNetwork();
             return std::make_shared<ThroughCurveNetworkSurface>(std::move(u), std::move(v), 1e-6);
         }},
        {"window trimmed",
         [] {
             return std::make_shared<trimmed::RectangularTrimmedSurface>(
                 turned(std::make_shared<CylinderSurface>(Point3D(0, 0, 0), Vector3D(0, 0, 1), 2.0, 3.0)), 0.5, 4.0,
                 0.25, 2.5, true, true);
         }},
        {"wire trimmed",
         [] {
             auto surface = std::make_shared<trimmed::WireTrimmedSurface>(wavySurface(),
                                                                          trimmed::TrimmedSurfaceOptions(), 40003);
             // The holes lie inside this loop and apart from each other: the circle covers 0.25 to
             // 0.55 in u and 0.35 to 0.65 in v, while the rectangle starts at u = 0.6.
             surface->addOuterLoop(surface->createRectangularLoop(0.05, 0.95, 0.1, 0.9));
             surface->addCircularHole(Point2D(0.4, 0.5), 0.15);
             surface->addRectangularHole(0.6, 0.8, 0.2, 0.35);
             return surface;
         }},
        {"wire trimmed by a rational loop",
         [] {
             auto surface = std::make_shared<trimmed::WireTrimmedSurface>(
                 std::make_shared<PlaneSurface>(Point3D(1, 2, 3), Vector3D(1, 1, 0), Vector3D(0, 0, 1), 2, 5),
                 trimmed::TrimmedSurfaceOptions(), 40010);
             surface->addOuterLoop(surface->createRectangularLoop(0.1, 1.9, 0.2, 4.8));
             trimmed::TrimLoop hole;
             hole.isClosed = true;
             // The hole's curve carries the same surface number, 40010, and the same base surface
             // as the trimmed surface it cuts. Its circle covers 0.4 to 1.6 by 1.9 to 3.1, inside
             // the outer loop.
             hole.curves.push_back(std::make_shared<CurveOnSurface>(rationalArc(Point2D(1.0, 2.5), 0.6, 0.0, 2 * kPi, 4),
                                                                    40010, surface->getBaseSurface()));
             for (int k = 0; k < 32; ++k) {
                 // The four-piece arc runs over [0, 4], so the samples are 1/8 apart, eight to a
                 // quarter, and every joint is among them. The last is at 3.875; the point at 4
                 // would repeat the first, and `isClosed` marks the loop as closed instead.
                 hole.points.push_back(hole.curves.front()->getUVCoordinates(4.0 * k / 32));
             }
             surface->addComplexMultiHolePattern({hole});
             return surface;
         }},
    };
}

} // namespace orn::io::record_cases
