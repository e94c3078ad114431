#include "construction/plate_patch.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "support/hard_constructions.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::LineCurve;
using orn::geometry::plate::ContinuityOrder;
using orn::geometry::plate::GeomPlateSurface;
using orn::geometry::plate::GeomPlateSurfaceBuilder;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::RoundFrame;

constexpr double kHalfX = 1.5;
constexpr double kHalfY = 1.0;

// The saddle z = xy / 2 over [-1.5, 1.5] x [-1, 1]: biharmonic, with no second derivative across
// any edge of the rectangle, so of all height fields through its corners it bends least among
// those that agree with it wherever else they are held.
double saddle(double x, double y) { return 0.5 * x * y; }

// The straight chord between two points of the plane lifted onto the saddle: a quadratic in the
// chord's parameter, held exactly by a quadratic Bézier curve.
std::shared_ptr<Curve> saddleChord(double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const Point3D start(x0, y0, saddle(x0, y0));
    const Point3D end(x1, y1, saddle(x1, y1));
    const Point3D middle(x0 + 0.5 * dx, y0 + 0.5 * dy, saddle(x0, y0) + 0.25 * (dx * y0 + dy * x0));
    return std::make_shared<BSplineCurve>(std::vector<Point3D>{start, middle, end},
                                          std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

std::shared_ptr<Curve> line(const Point3D& a, const Point3D& b) { return std::make_shared<LineCurve>(a, b); }

std::vector<Point3D> rectangleCorners(double (*height)(double, double))
{
    return {{-kHalfX, -kHalfY, height(-kHalfX, -kHalfY)},
            {kHalfX, -kHalfY, height(kHalfX, -kHalfY)},
            {kHalfX, kHalfY, height(kHalfX, kHalfY)},
            {-kHalfX, kHalfY, height(-kHalfX, kHalfY)}};
}

double flat(double, double) { return 0.0; }

// The largest height error of the plate against the field, over a lattice of its parameters.
double deviationFrom(const GeomPlateSurface& plate, double (*height)(double, double))
{
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const Point3D p = plate.getSurface()->evaluate(i / 20.0, j / 20.0);
            worst = std::max(worst, std::abs(p.z() - height(p.x(), p.y())));
        }
    return worst;
}

// The plate's unit normal from central differences of its points.
Vector3D differencedNormal(const GeomPlateSurface& plate, double u, double v)
{
    const double h = 1e-5;
    const auto& s = *plate.getSurface();
    const Vector3D su(s.evaluate(u - h, v), s.evaluate(u + h, v));
    const Vector3D sv(s.evaluate(u, v - h), s.evaluate(u, v + h));
    return su.cross(sv).normalized();
}

TEST(PlateSurface, CornersAndChordsAnywhereOnASaddleGiveTheSaddle)
{
    // Boundary lines, or only the corners as points, with generated chords across the interior:
    // every constraint lies on the saddle, which is then the fairest plate through them.
    HardInputRandom random(104);
    for (int trial = 0; trial < 6; ++trial) {
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-6);
        const auto corners = rectangleCorners(&saddle);
        if (trial % 2 == 0) {
            for (int k = 0; k < 4; ++k)
                builder.addCurveConstraint(line(corners[k], corners[(k + 1) % 4]), ContinuityOrder::G0);
        } else {
            for (const Point3D& corner : corners)
                builder.addPointConstraint(corner, nullptr);
        }
        // Each chord comes with its mirror images in both axes, so that the constraints' plane of
        // least spread is the saddle's own and their rectangle the one the corners span.
        const int chords = random.integer(1, 3);
        for (int c = 0; c < chords; ++c) {
            const double x0 = random.uniform(-kHalfX, kHalfX), y0 = random.uniform(-kHalfY, kHalfY);
            const double x1 = random.uniform(-kHalfX, kHalfX), y1 = random.uniform(-kHalfY, kHalfY);
            for (const double sx : {-1.0, 1.0})
                for (const double sy : {-1.0, 1.0})
                    builder.addCurveConstraint(saddleChord(sx * x0, sy * y0, sx * x1, sy * y1), ContinuityOrder::G0);
        }
        ASSERT_TRUE(builder.performConstruction()) << "trial " << trial << ": " << builder.getSurface()->getError();
        EXPECT_TRUE(builder.isDone());
        EXPECT_LT(deviationFrom(*builder.getSurface(), &saddle), 1e-6) << "trial " << trial;
        EXPECT_LE(builder.getSurface()->getConstraintError(), 1e-6) << "trial " << trial;
    }
}

TEST(PlateSurface, HoldsPointsAndTheirNormalsOffAFlatBoundary)
{
    // A flat frame with generated interior points raised off it, half of them with a tilted
    // normal: the plate passes through each and has each normal, though the frame alone is flat.
    HardInputRandom random(2206);
    const auto corners = rectangleCorners(&flat);
    for (int trial = 0; trial < 6; ++trial) {
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-6);
        for (int k = 0; k < 4; ++k)
            builder.addCurveConstraint(line(corners[k], corners[(k + 1) % 4]), ContinuityOrder::G0);
        struct Held {
            Point3D point;
            Vector3D normal;
            bool withNormal;
        };
        std::vector<Held> held;
        for (int p = 0; p < 1 + trial % 3; ++p) {
            const double z = random.uniform(-0.4, 0.4);
            const double y = random.uniform(-0.5, 0.5);
            const Point3D point(random.uniform(-0.6, 0.6) + 0.7 * (p - 1), y, z);
            const auto tilt = random.lastFirst<2>(-0.5, 0.5);
            const Vector3D normal(tilt[0], tilt[1], 1.0);
            held.push_back({point, normal.normalized(), random.chance(0.5)});
            builder.addPointConstraint(point, held.back().withNormal ? &held.back().normal : nullptr);
        }
        ASSERT_TRUE(builder.performConstruction()) << "trial " << trial << ": " << builder.getSurface()->getError();
        const GeomPlateSurface& plate = *builder.getSurface();
        for (const Held& h : held) {
            const auto [u, v] = plate.parameterOf(h.point);
            EXPECT_LT(plate.getSurface()->evaluate(u, v).distanceTo(h.point), 1e-6) << "trial " << trial;
            if (h.withNormal) {
                EXPECT_LT(differencedNormal(plate, u, v).cross(h.normal).magnitude(), 1e-6) << "trial " << trial;
            }
        }
        // The frame is still met.
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s <= 10; ++s) {
                const Point3D q(corners[k].asVector() + (corners[(k + 1) % 4].asVector() - corners[k].asVector()) * s / 10.0);
                const auto [u, v] = plate.parameterOf(q);
                EXPECT_LT(plate.getSurface()->evaluate(u, v).distanceTo(q), 1e-6) << "trial " << trial;
            }
    }

    GeomPlateSurfaceBuilder bare;
    for (int k = 0; k < 4; ++k)
        bare.addCurveConstraint(line(corners[k], corners[(k + 1) % 4]), ContinuityOrder::G0);
    ASSERT_TRUE(bare.performConstruction());
    EXPECT_LT(deviationFrom(*bare.getSurface(), &flat), 1e-9);
}

TEST(PlateSurface, FollowsCurvedBoundariesAndAnInteriorCurveToTheTolerance)
{
    // Cubic curves through generated waves: a frame and one curve across it. No closed form holds
    // the plate, but each curve is its own truth all along it, between the samples too.
    HardInputRandom random(4206);
    for (int trial = 0; trial < 3; ++trial) {
        const double a = random.uniform(0.1, 0.3), f = random.uniform(1.0, 3.0), g = random.uniform(1.0, 2.5);
        const auto wave = [&](double x, double y) { return a * std::sin(f * x + 1.0) * std::cos(g * y) + 0.1 * x * y; };
        const auto side = [&](double x0, double y0, double x1, double y1) {
            std::vector<Point3D> points;
            for (int k = 0; k < 7; ++k) {
                const double x = x0 + (x1 - x0) * k / 6.0, y = y0 + (y1 - y0) * k / 6.0;
                points.emplace_back(x, y, wave(x, y));
            }
            return std::make_shared<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, 3);
        };
        const double to_y = random.uniform(0.6, 0.9);
        const double to_x = random.uniform(0.7, 0.9);
        const double from_y = random.uniform(0.1, 0.4);
        const double from_x = random.uniform(0.1, 0.3);
        const std::vector<std::shared_ptr<Curve>> curves = {side(0, 0, 1, 0), side(0, 1, 1, 1), side(0, 0, 0, 1),
                                                            side(1, 0, 1, 1), side(from_x, from_y, to_x, to_y)};
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-4);
        for (const auto& curve : curves)
            builder.addCurveConstraint(curve, ContinuityOrder::G0);
        ASSERT_TRUE(builder.performConstruction()) << "trial " << trial << ": " << builder.getSurface()->getError();
        const GeomPlateSurface& plate = *builder.getSurface();
        for (std::size_t c = 0; c < curves.size(); ++c)
            for (int k = 0; k <= 200; ++k) {
                const Point3D q = curves[c]->evaluate(k / 200.0);
                const auto [u, v] = plate.parameterOf(q);
                EXPECT_LT(plate.pointAt(u, v).distanceTo(q), 1e-4) << "trial " << trial << " curve " << c << " at " << k;
            }
    }
}

TEST(PlateSurface, RefusesWhatNoHeightFieldMeets)
{
    const Point3D a(-1, -1, 0), b(1, 1, 0), c(-1, 1, 0), d(1, -1, 0);
    struct Case {
        std::string name;
        std::vector<std::shared_ptr<Curve>> curves;
        std::vector<Point3D> points;
        Vector3D normal; // for the last point, when not zero
        std::string error;
    };
    std::vector<Case> cases = {
        {"nothing", {}, {}, {}, "No constraints provided"},
        {"one straight curve", {line(a, b)}, {}, {}, "lie on one line"},
        // Two crossing diagonals at heights 0 and 0.5 where they cross: two heights over one place.
        {"crossing at two heights", {line(a, b), line(Point3D(-1, 1, 0.5), Point3D(1, -1, 0.5))}, {}, {}, "two of them lie 0.5 apart in height"},
        {"normal in the plane", {line(a, c), line(c, b), line(b, d), line(d, a)}, {Point3D(0, 0, 0)}, Vector3D(1, 0, 0), "normal lies in the plate's plane"},
    };
    // A frame round a unit cylinder, its rims arcs of more than a half turn: an arc past a half
    // turn folds over every plane, so that over the one the frame faces two of its sides lie one
    // above the other.
    for (const double turn : {1.2, 1.5, 1.9}) {
        const int spans = 16;
        const auto rim = [&](int i, double y) {
            const double t = std::numbers::pi * turn * i / spans;
            return Point3D(std::cos(t), y, std::sin(t));
        };
        Case curl{"a frame curled " + std::to_string(turn) + " half turns", {}, {}, {},
                  "The constraints contradict: two of them lie"};
        for (int i = 0; i < spans; ++i)
            for (const double y : {0.0, 2.0})
                curl.curves.push_back(line(rim(i, y), rim(i + 1, y)));
        curl.curves.push_back(line(rim(0, 0.0), rim(0, 2.0)));
        curl.curves.push_back(line(rim(spans, 0.0), rim(spans, 2.0)));
        cases.push_back(std::move(curl));
    }
    for (const Case& k : cases) {
        GeomPlateSurfaceBuilder builder;
        for (const auto& curve : k.curves)
            builder.addCurveConstraint(curve, ContinuityOrder::G0);
        for (std::size_t p = 0; p < k.points.size(); ++p)
            builder.addPointConstraint(k.points[p],
                                       p + 1 == k.points.size() && k.normal.magnitude() > 0.0 ? &k.normal : nullptr);
        EXPECT_FALSE(builder.performConstruction()) << k.name;
        EXPECT_FALSE(builder.isDone()) << k.name;
        EXPECT_NE(builder.getSurface()->getError().find(k.error), std::string::npos)
            << k.name << ": " << builder.getSurface()->getError();
    }
}

TEST(PlateSurface, TwoNormalsAtOnePointAreRefusedByAMissNoWorseThanTheFlatFrameLeaves)
{
    // Normals (a d, 1) and (b d, 1) at one point of a flat frame, d a unit direction in the plane:
    // no plate has both. The one nearest in slope there takes the mean slope, (a + b) / 2 along d,
    // and misses them by max |atan a − atan((a + b) / 2)|, |atan b − ...|; the flat frame alone
    // misses them by max(atan |a|, atan |b|). The miss named lies between the two.
    HardInputRandom random(2207);
    const auto corners = rectangleCorners(&flat);
    for (int trial = 0; trial < 2; ++trial) {
        const double a = random.uniform(-1.0, 1.0);
        const double sign = random.chance(0.5) ? 1 : -1;
        const double b = a + sign * random.uniform(0.1, 0.8);
        const double turn = random.uniform(0.0, 2.0 * std::numbers::pi);
        const double y = random.uniform(-0.7, 0.7);
        const Point3D point(random.uniform(-1.0, 1.0), y, 0.0);
        GeomPlateSurfaceBuilder builder;
        for (int k = 0; k < 4; ++k)
            builder.addCurveConstraint(line(corners[k], corners[(k + 1) % 4]), ContinuityOrder::G0);
        const Vector3D first(a * std::cos(turn), a * std::sin(turn), 1.0), second(b * std::cos(turn), b * std::sin(turn), 1.0);
        builder.addPointConstraint(point, &first);
        builder.addPointConstraint(point, &second);
        ASSERT_FALSE(builder.performConstruction());
        const std::string& error = builder.getSurface()->getError();
        const auto at = error.find("misses its constraints by ");
        ASSERT_NE(at, std::string::npos) << error;
        const double mean = std::atan(0.5 * (a + b));
        const double least = std::max(std::abs(std::atan(a) - mean), std::abs(std::atan(b) - mean));
        const double flatMiss = std::max(std::atan(std::abs(a)), std::atan(std::abs(b)));
        const double named = std::stod(error.substr(at + 26));
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << error << " a " << a << " b " << b);
        EXPECT_GE(named, least - 1e-6);
        EXPECT_LE(named, flatMiss + 1e-6);
    }
}

// A point held above a square frame's edge, at another height, gives two heights over one place,
// yet it tilts the constraints' plane a little, so that in that plane the two lie a hair apart:
// at the edge's middle the plate would be built as a cliff between them whose slope spreads over
// the whole frame (its normal at the middle lying almost in the frame's plane), and off the middle
// it was refused as a miss that named no height. Either way the refusal names the gap |h|.
TEST(PlateSurface, APointAboveAnEdgeAtAnotherHeightIsRefused)
{
    HardInputRandom random(2208);
    const Point3D square[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int trial = 0; trial < 4; ++trial) {
        GeomPlateSurfaceBuilder builder;
        for (int k = 0; k < 4; ++k)
            builder.addCurveConstraint(line(square[k], square[(k + 1) % 4]), ContinuityOrder::G0);
        const double h = random.eitherSign(random.uniform(0.1, 0.3));
        const Point3D above(trial % 2 == 0 ? 0.0 : random.uniform(-0.95, 0.95), -1.0, h);
        builder.addPointConstraint(above, nullptr);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " above (" << above.x() << ", -1) at " << h);
        const bool built = builder.performConstruction();
        EXPECT_FALSE(built) << "normal at the middle " << builder.getSurface()->normalAt(0.5, 0.5).z()
                            << " in z, the frame lying in z = 0";
        const std::string& error = builder.getSurface()->getError();
        const auto at = error.find("The constraints contradict: two of them lie ");
        ASSERT_NE(at, std::string::npos) << error;
        EXPECT_NEAR(std::stod(error.substr(at + 44)), std::abs(h), 1e-2 * std::abs(h)) << error;
    }
}

// A quadratic arch from (x0, y0) to (x1, y1) of the plane, its ends at height 0 and its middle at
// `rise`: over the segment between them, or bowed off it in x by `bow` at the middle.
std::shared_ptr<Curve> arch(double x0, double y0, double x1, double y1, double rise, double bow = 0.0)
{
    return std::make_shared<BSplineCurve>(
        std::vector<Point3D>{{x0, y0, 0.0}, {0.5 * (x0 + x1) + 2.0 * bow, 0.5 * (y0 + y1), 2.0 * rise}, {x1, y1, 0.0}},
        std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

TEST(PlateSurface, ConstraintsAtTwoHeightsOverOnePlaceAreRefusedWithTheirGapAndThoseThatAgreeAreMade)
{
    // A flat square frame and constraints over it. Where one lies over a place the frame (or a
    // curve on it) holds at height 0, at another height, it tilts the constraints' plane by its
    // own pull only, and the refusal names the height gap, known in closed form. What a designer
    // draws that agrees with the frame, over its interior, across it or near an edge at a height
    // the distance allows, is made and meets every constraint (gap 0), at 1e-4: the finest net
    // misses some of them by a few 1e-6 whether or not anything is judged to contradict.
    HardInputRandom random(2209);
    const Point3D square[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    struct Case {
        std::string name;
        std::vector<std::shared_ptr<Curve>> curves;
        std::vector<Point3D> points;
        double gap;
    };
    std::vector<Case> cases;
    const double kMade = 1e-4;
    for (int trial = 0; trial < 10; ++trial) {
        const double h = random.eitherSign(random.uniform(0.05, 1.0));
        const double along = random.uniform(-0.95, 0.95);
        const int corner = random.integer(0, 3);
        const Point3D& c = square[corner];
        cases.push_back({"above a corner", {}, {Point3D(c.x(), c.y(), h)}, std::abs(h)});
        // Within the tolerance beyond the edge in the plane: over the same place.
        cases.push_back({"a hair outside an edge", {}, {Point3D(1.0 + 4e-7, along, h)}, std::abs(h)});
        // A straight curve across the frame at height 0 and an arch, bowed in the plane, crossing it
        // where it is h (1 - along²) high: its height over y is 4 h t (1 - t) with y = 2t - 1.
        cases.push_back({"an arch across a flat curve",
                         {line(Point3D(-1, along, 0), Point3D(1, along, 0)), arch(-0.5, -1.0, -0.5, 1.0, h, 0.5)},
                         {},
                         std::abs(h) * (1.0 - along * along)});

        // Those that agree lie at most 0.3 off the frame's plane and half way from its middle to
        // its edges, where the finest net meets them.
        const double lift = random.eitherSign(random.uniform(0.05, 0.3));
        const double across = random.uniform(-0.5, 0.5);
        cases.push_back({"above the interior", {}, {Point3D(across, random.uniform(-0.5, 0.5), lift)}, 0.0});
        cases.push_back({"on an edge at its height", {}, {Point3D(along, -1, 0)}, 0.0});
        // Off an edge by 1e-4 to 0.1, inside or out, no steeper from it than 0.1; near a corner,
        // inside, as high as a surface that leaves both edges with a twist of at most 1.
        const double off = random.eitherSign(random.logUniform(1e-4, 0.1));
        cases.push_back({"near an edge at a height its distance allows",
                         {},
                         {Point3D(1 - off, along, off * random.uniform(-0.1, 0.1))},
                         0.0});
        // Beside an edge within the tolerance, inside, on a slope of 1.5 to 4 from it: a height
        // field leaves the edge so, no cliff.
        const double beside = random.uniform(1.05, 1.9) * kMade;
        cases.push_back({"beside an edge within the tolerance, on a steep slope from it",
                         {},
                         {Point3D(1 - beside, along, random.eitherSign(beside * random.uniform(1.5, 4.0)))},
                         0.0});
        cases.push_back({"near a corner at a height its distance allows",
                         {},
                         {Point3D(c.x() * (1 - std::abs(off)), c.y() * (1 - std::abs(off)), off * off * random.uniform(-1.0, 1.0))},
                         0.0});
        cases.push_back({"a flat line across the frame and beyond it", {line(Point3D(-1.4, along, 0), Point3D(1.4, along, 0))}, {}, 0.0});
        const double slope = random.uniform(0.1, 0.5);
        cases.push_back({"a line climbing across an edge at the edge's height",
                         {line(Point3D(across, -1.3, -0.3 * slope), Point3D(across, -0.4, 0.6 * slope))}, {}, 0.0});
        cases.push_back({"an arch from edge to edge", {arch(across, -1.0, across, 1.0, lift)}, {}, 0.0});
        // Each is lift (1 - across²) high where they cross.
        cases.push_back({"two arches crossing at one height",
                         {arch(-1.0, across, 1.0, across, lift), arch(across, -1.0, across, 1.0, lift)}, {}, 0.0});
    }
    for (const Case& k : cases) {
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(k.gap > 0.0 ? 1e-6 : kMade);
        for (int e = 0; e < 4; ++e)
            builder.addCurveConstraint(line(square[e], square[(e + 1) % 4]), ContinuityOrder::G0);
        for (const auto& curve : k.curves)
            builder.addCurveConstraint(curve, ContinuityOrder::G0);
        for (const Point3D& point : k.points)
            builder.addPointConstraint(point, nullptr);
        SCOPED_TRACE(k.name + ", gap " + std::to_string(k.gap));
        const bool built = builder.performConstruction();
        const GeomPlateSurface& plate = *builder.getSurface();
        const std::string& error = plate.getError();
        if (k.gap > 0.0) {
            EXPECT_FALSE(built);
            EXPECT_FALSE(builder.isDone());
            const auto at = error.find("The constraints contradict: two of them lie ");
            if (at == std::string::npos)
                ADD_FAILURE() << error;
            else
                EXPECT_NEAR(std::stod(error.substr(at + 44)), k.gap, 1e-2 * k.gap) << error;
            continue;
        }
        if (!built) {
            ADD_FAILURE() << error;
            continue;
        }
        for (const Point3D& point : k.points) {
            const auto [u, v] = plate.parameterOf(point);
            EXPECT_LE(plate.getSurface()->evaluate(u, v).distanceTo(point), kMade);
        }
        for (const auto& curve : k.curves)
            for (int s = 0; s <= 200; ++s) {
                const Point3D q = curve->evaluate(s / 200.0);
                const auto [u, v] = plate.parameterOf(q);
                EXPECT_LE(plate.getSurface()->evaluate(u, v).distanceTo(q), kMade) << "at " << s;
            }
    }
}

// A saddle z = k x y over the rectangle [-a, a] x [-b, b], in its own frame carried into the model
// by a rotation and a shift.
struct PlacedSaddle {
    double k, a, b;
    Point3D origin;
    Vector3D x, y, z;

    Point3D at(double u, double v) const { return origin + u * x + v * y + (k * u * v) * z; }
    // The largest of offBy over a lattice of the plate's parameters.
    double largestOffBy(const GeomPlateSurface& plate) const
    {
        double worst = 0.0;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j)
                worst = std::max(worst, offBy(plate.pointAt(i / 40.0, j / 40.0)));
        return worst;
    }
    // Turned any way and moved out to 1e4.
    void placeAnywhere(HardInputRandom& random)
    {
        const auto [zx, zy, zz] = random.unitVector();
        const auto [hx, hy, hz] = random.unitVector();
        z = Vector3D(zx, zy, zz);
        x = Vector3D(hx, hy, hz).cross(z).normalized();
        y = z.cross(x);
        const auto origin_drawn = random.lastFirst<3>(-1e4, 1e4);
        origin = Point3D(origin_drawn[0], origin_drawn[1], origin_drawn[2]);
    }
    // How far a model point lies off the saddle along the saddle's z, over its own place.
    double offBy(const Point3D& p) const
    {
        const Vector3D d(origin, p);
        return std::abs(d.dot(z) - k * d.dot(x) * d.dot(y));
    }
};

// Saddles z = k x y, k drawn from [least, most], held by their frame and by points on them a
// little inside the ends, where the slope between point and edge is the saddle's own: the saddle
// bends least among height fields through them, so it is the plate. On the fixed rectangle, or,
// `placed`, on rectangles of aspect 1 to 4 turned any way and moved out to 1e4.
void expectSteepSaddlesAreThePlate(std::uint64_t seed, int trials, double least, double most, bool placed)
{
    HardInputRandom random(seed);
    for (int trial = 0; trial < trials; ++trial) {
        PlacedSaddle saddle{random.uniform(least, most), kHalfX, kHalfY, Point3D(0, 0, 0), Vector3D(1, 0, 0),
                            Vector3D(0, 1, 0), Vector3D(0, 0, 1)};
        if (placed) {
            saddle.a = saddle.b * random.uniform(1.0, 4.0);
            saddle.placeAnywhere(random);
        }
        const double a = saddle.a, b = saddle.b;
        const Point3D frame[] = {saddle.at(-a, -b), saddle.at(a, -b), saddle.at(a, b), saddle.at(-a, b)};
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-5);
        for (int e = 0; e < 4; ++e)
            builder.addCurveConstraint(line(frame[e], frame[(e + 1) % 4]), ContinuityOrder::G0);
        const double inside = a - random.logUniform(0.01, 0.1);
        const double along = b * random.uniform(0.1, 0.8);
        // Mirrored in both axes, so that the plane and its rectangle stay the saddle's.
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0})
                builder.addPointConstraint(saddle.at(sx * inside, sy * along), nullptr);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << saddle.k << " over " << 2 * a << " x " << 2 * b);
        ASSERT_TRUE(builder.performConstruction()) << builder.getSurface()->getError();
        EXPECT_LT(saddle.largestOffBy(*builder.getSurface()), 1e-5);
    }
}

TEST(PlateSurface, SteepButHonestPlatesStillBuild)
{
    // Steep saddles, up to slope 1.5.
    expectSteepSaddlesAreThePlate(2210, 4, 0.5, 0.85, false);

    // Two arches crossing at one height, on a flat frame: a curve network, met all along both.
    const auto flatFrame = rectangleCorners(&flat);
    for (const double rise : {0.3, 1.5}) {
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-4);
        for (int e = 0; e < 4; ++e)
            builder.addCurveConstraint(line(flatFrame[e], flatFrame[(e + 1) % 4]), ContinuityOrder::G0);
        const std::vector<std::shared_ptr<Curve>> arches = {arch(-kHalfX, 0, kHalfX, 0, rise),
                                                             arch(0, -kHalfY, 0, kHalfY, rise)};
        for (const auto& a : arches)
            builder.addCurveConstraint(a, ContinuityOrder::G0);
        ASSERT_TRUE(builder.performConstruction()) << "rise " << rise << ": " << builder.getSurface()->getError();
        const GeomPlateSurface& plate = *builder.getSurface();
        for (const auto& a : arches)
            for (int s = 0; s <= 200; ++s) {
                const Point3D q = a->evaluate(s / 200.0);
                const auto [u, v] = plate.parameterOf(q);
                EXPECT_LT(plate.pointAt(u, v).distanceTo(q), 1e-4) << "rise " << rise << " at " << s;
            }
    }
}

// A square frame spreads alike every way in its plane, so the direction of its widest spread is
// rounding's choice; the plate's rectangle is the smallest holding the frame, and so the square
// itself, whose saddle bends least of all height fields through its sides. Turned any way, moved
// out to 1e4, with k from 0.5 to 8.
TEST(PlateSurface, SquareFramesOnASaddleGiveTheSaddleHoweverTurned)
{
    HardInputRandom random(4406);
    for (int trial = 0; trial < 12; ++trial) {
        PlacedSaddle saddle{random.uniform(0.5, 8.0), 1.0, 1.0, Point3D(0, 0, 0), Vector3D(1, 0, 0),
                            Vector3D(0, 1, 0), Vector3D(0, 0, 1)};
        saddle.placeAnywhere(random);
        const Point3D frame[] = {saddle.at(-1, -1), saddle.at(1, -1), saddle.at(1, 1), saddle.at(-1, 1)};
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(1e-5);
        for (int e = 0; e < 4; ++e)
            builder.addCurveConstraint(line(frame[e], frame[(e + 1) % 4]), ContinuityOrder::G0);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << saddle.k);
        ASSERT_TRUE(builder.performConstruction()) << builder.getSurface()->getError();
        EXPECT_LT(saddle.largestOffBy(*builder.getSurface()), 1e-5);
    }
}

// Saddles steeper than those above, whose rise over their frame (2 k a b) passes their width: the
// frame's plane of least spread then stands upright through the long axis and lays the two long
// sides one above the other, yet the frame faces the saddle's own plane, over which the saddle is
// a height field meeting every constraint. k of 1 to 2.5 on the fixed rectangle, then up to 40 on
// rectangles of aspect 1 to 4 turned any way and far out.
TEST(PlateSurface, SaddlesSteeperThanTheirWidthAreMade)
{
    expectSteepSaddlesAreThePlate(4402, 6, 1.0, 2.5, false);
    expectSteepSaddlesAreThePlate(4403, 12, 1.0, 8.0, true);
    expectSteepSaddlesAreThePlate(4404, 8, 8.0, 40.0, true);
}

TEST(PlateSurface, EvaluatesOnlyWhenBuiltAndClampsToItsSquare)
{
    GeomPlateSurface plate;
    EXPECT_FALSE(plate.evaluateAt(0.5, 0.5).valid);
    EXPECT_EQ(plate.pointAt(0.5, 0.5).distanceTo(Point3D(0, 0, 0)), 0.0);
    EXPECT_EQ((plate.normalAt(0.5, 0.5).asVector() - Vector3D(0, 0, 1).asVector()).norm(), 0.0);
    for (const Point3D& corner : rectangleCorners(&saddle))
        plate.addPointConstraint(orn::geometry::plate::PointConstraint(corner));
    ASSERT_TRUE(plate.buildSurface()) << plate.getError();
    const auto inside = plate.evaluateAt(1.0, 0.5);
    const auto beyond = plate.evaluateAt(1.5, 0.5);
    ASSERT_TRUE(beyond.valid);
    EXPECT_EQ(beyond.point.distanceTo(inside.point), 0.0);
    // The saddle's normal, (-y/2, -x/2, 1) normalised, either way round.
    const Point3D p = plate.pointAt(0.3, 0.8);
    const Vector3D n = Vector3D(-0.5 * p.y(), -0.5 * p.x(), 1.0).normalized();
    EXPECT_LT(plate.normalAt(0.3, 0.8).cross(n).magnitude(), 1e-6);
    double bounds[4] = {};
    plate.getUVBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_EQ((std::vector<double>(bounds, bounds + 4)), (std::vector<double>{0, 1, 0, 1}));
}

TEST(PlateSurface, ClearingConstraintsLeavesNothingToBuildFrom)
{
    const auto corners = rectangleCorners(&saddle);
    GeomPlateSurfaceBuilder builder;
    for (const Point3D& corner : corners)
        builder.addPointConstraint(corner, nullptr);
    ASSERT_TRUE(builder.performConstruction());
    GeomPlateSurface& plate = *builder.getSurface();
    EXPECT_EQ(plate.getPointConstraints().size(), 4u);
    plate.clearConstraints();
    EXPECT_FALSE(plate.isBuilt());
    EXPECT_TRUE(plate.getPointConstraints().empty());
    EXPECT_FALSE(plate.buildSurface());

    // The builder's queues are the surface's constraints on each construction, not added again.
    ASSERT_TRUE(builder.performConstruction());
    EXPECT_EQ(plate.getPointConstraints().size(), 4u);
    builder.clearConstraints();
    EXPECT_FALSE(builder.performConstruction());
    EXPECT_EQ(plate.getError(), "No constraints provided");
}

TEST(PlateSurface, CarriedSettingsLeaveThePlateAsItWasAndQualityFollowsTheBuild)
{
    const auto corners = rectangleCorners(&saddle);
    GeomPlateSurfaceBuilder plain, carried;
    EXPECT_TRUE(carried.isEnergyMinimizationEnabled());
    for (const Point3D& corner : corners) {
        plain.addPointConstraint(corner, nullptr);
        carried.addPointConstraint(corner, nullptr);
    }
    EXPECT_EQ(carried.getConstructionQuality(), 0.0);
    carried.enableEnergyMinimization(false);
    carried.setTolerance(1e-5);
    ASSERT_TRUE(plain.performConstruction());
    ASSERT_TRUE(carried.performConstruction());
    EXPECT_FALSE(carried.isEnergyMinimizationEnabled());
    EXPECT_EQ(carried.getSurface()->getPositionTolerance(), 1e-5);
    EXPECT_DOUBLE_EQ(carried.getSurface()->getCurvatureTolerance(), 1e-4);
    EXPECT_EQ(carried.getConstructionQuality(), 0.875);

    // Tolerances on the surface itself are carried too: a rebuild gives the same plate.
    GeomPlateSurface& surface = *carried.getSurface();
    surface.setTolerances(1e-1, 1.0);
    ASSERT_TRUE(surface.buildSurface());
    EXPECT_EQ(surface.getPositionTolerance(), 1e-1);
    for (const double u : {0.0, 0.3, 0.71, 1.0})
        for (const double v : {0.0, 0.45, 1.0})
            EXPECT_LT(surface.pointAt(u, v).distanceTo(plain.getSurface()->pointAt(u, v)), 1e-12) << u << ", " << v;

    carried.clearConstraints();
    EXPECT_FALSE(carried.performConstruction());
    EXPECT_EQ(carried.getConstructionQuality(), 0.0);
}

TEST(PlateSurface, G2AssessmentIsTheNormalCurvatureGapAlongAnyCurve)
{
    // On the flat plate, a parabola (t, y0, k t²) bends off with normal curvature 2k / (1 + 4 k² t²),
    // largest at t = 0; a circle in the plane and, on the saddle, any chord lifted onto it lie on
    // the plate to second order, constraint or not.
    GeomPlateSurfaceBuilder flatBuilder;
    for (const Point3D& corner : rectangleCorners(&flat))
        flatBuilder.addPointConstraint(corner, nullptr);
    ASSERT_TRUE(flatBuilder.performConstruction());
    const GeomPlateSurface& flatPlate = *flatBuilder.getSurface();
    for (const double k : {0.1, 0.8, 2.5}) {
        const auto parabola = std::make_shared<BSplineCurve>(
            std::vector<Point3D>{{-1, 0.3, k}, {0, 0.3, -k}, {1, 0.3, k}}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
        EXPECT_NEAR(flatPlate.assessG2Continuity(*parabola, 21), 2.0 * k, 1e-9 * k) << "k " << k;
    }
    const auto rim = std::make_shared<BSplineCurve>(
        std::vector<Point3D>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
    EXPECT_LT(flatPlate.assessG2Continuity(*rim, 15), 1e-9);
    EXPECT_EQ(flatPlate.assessG2Continuity(*rim, 1), std::numeric_limits<double>::max());

    GeomPlateSurfaceBuilder saddleBuilder;
    for (const Point3D& corner : rectangleCorners(&saddle))
        saddleBuilder.addPointConstraint(corner, nullptr);
    const auto held = saddleChord(-1.2, -0.8, 1.0, 0.9);
    saddleBuilder.addG2CurveConstraint(held, 0.5);
    for (const auto& mirrored : {saddleChord(1.2, -0.8, -1.0, 0.9), saddleChord(-1.2, 0.8, 1.0, -0.9),
                                 saddleChord(1.2, 0.8, -1.0, -0.9)})
        saddleBuilder.addG1CurveConstraint(mirrored, Vector3D(1, 0, 0));
    ASSERT_TRUE(saddleBuilder.performConstruction());
    const GeomPlateSurface& saddlePlate = *saddleBuilder.getSurface();
    EXPECT_TRUE(saddlePlate.getCurveConstraints().front().has_curvatures);
    EXPECT_LT(saddlePlate.assessG2Continuity(*held, 25), 1e-6);
    EXPECT_LT(saddlePlate.assessG2Continuity(*saddleChord(1.4, -0.9, -0.3, 0.7), 25), 1e-6);
    // A straight diagonal through the saddle's centre: the saddle bends by 0.5 across it there and
    // less everywhere else along it.
    EXPECT_NEAR(saddlePlate.assessG2Continuity(*line(Point3D(-1, -1, 0), Point3D(1, 1, 0)), 25), 0.5, 1e-6);
}


// A flat frame with an S-shaped curve that leaves it across an edge and comes back, or a line
// climbing across an edge, each at the height a plate leaving the edge on its slope has there:
// a plate reported made meets the curve within its tolerance at every one of 20001 samples,
// between the plate's own check samples too, where one once strayed 7 % past the tolerance
// between its 257; one that cannot is refused naming its miss.
TEST(PlateSurface, AMadePlateMeetsItsCurvesBetweenItsOwnSamples)
{
    HardInputRandom random(4401);
    const Point3D square[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int trial = 0; trial < 16; ++trial) {
        const double tolerance = trial % 2 == 0 ? 1e-6 : 1e-4;
        const double x0 = random.uniform(-0.6, 0.6);
        const double slope = random.uniform(0.1, 1.5);
        std::shared_ptr<Curve> curve;
        if (trial % 4 < 2) {
            std::vector<Point3D> controls;
            for (int k = 0; k <= 6; ++k) {
                const double y = -1 + 0.4 * std::cos(2 * std::numbers::pi * k / 6.0);
                controls.emplace_back(x0 + 0.1 * (k - 3), y, slope * (y + 1));
            }
            curve = std::make_shared<BSplineCurve>(
                controls, std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, 3);
        } else {
            curve = line(Point3D(x0, -1.3, -0.3 * slope), Point3D(x0, -0.4, 0.6 * slope));
        }
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(tolerance);
        for (int e = 0; e < 4; ++e)
            builder.addCurveConstraint(line(square[e], square[(e + 1) % 4]), ContinuityOrder::G0);
        builder.addCurveConstraint(curve, ContinuityOrder::G0);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", slope " << slope << ", tolerance " << tolerance);
        if (!builder.performConstruction()) {
            EXPECT_NE(builder.getSurface()->getError().find("The plate misses its constraints by"), std::string::npos)
                << builder.getSurface()->getError();
            continue;
        }
        const GeomPlateSurface& plate = *builder.getSurface();
        double worst = 0.0;
        for (int k = 0; k <= 20000; ++k) {
            const Point3D q = curve->evaluate(k / 20000.0);
            const auto [u, v] = plate.parameterOf(q);
            worst = std::max(worst, plate.getSurface()->evaluate(u, v).distanceTo(q));
        }
        EXPECT_LE(worst, tolerance);
    }
}

// The distance of a point from the plate, by brute force: the nearest node of a lattice over its
// square, then a pattern search about it with halving steps.
double distanceFromPlate(const GeomPlateSurface& plate, const Point3D& q)
{
    const auto& s = *plate.getSurface();
    const int n = 40;
    double best = std::numeric_limits<double>::infinity(), u = 0.0, v = 0.0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            if (const double d = s.evaluate(i / double(n), j / double(n)).distanceTo(q); d < best) {
                best = d;
                u = i / double(n);
                v = j / double(n);
            }
    for (double step = 1.0 / n; step > 1e-12;) {
        bool moved = false;
        for (const auto& [du, dv] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}}) {
            const double a = std::clamp(u + du * step, 0.0, 1.0), b = std::clamp(v + dv * step, 0.0, 1.0);
            if (const double d = s.evaluate(a, b).distanceTo(q); d < best) {
                best = d;
                u = a;
                v = b;
                moved = true;
            }
        }
        if (!moved)
            step *= 0.5;
    }
    return best;
}

// A rim's widest points in the plate's plane fall between the samples its rectangle is taken
// from, where the circle bows past them by up to 1.2e-3 of its radius: the rectangle still holds
// every arc, and the plate meets each arc and the cap's top at every size and far out.
TEST(PlateSurface, RoundFramesAreMetWhereverTheirWidestPointsFall)
{
    HardInputRandom random(4405);
    for (int draw = 0; draw < 24; ++draw) {
        const RoundFrame frame = tolvane::test_support::hardRoundFrame(random);
        SCOPED_TRACE(frame.description);
        GeomPlateSurfaceBuilder builder;
        builder.setTolerance(frame.tolerance());
        const auto arcs = frame.arcs();
        for (const auto& a : arcs)
            builder.addCurveConstraint(a, ContinuityOrder::G0);
        const Point3D top(frame.top().x(), frame.top().y(), frame.top().z());
        if (frame.rise > 0.0)
            builder.addPointConstraint(top, nullptr);
        ASSERT_TRUE(builder.performConstruction()) << builder.getSurface()->getError();
        const GeomPlateSurface& plate = *builder.getSurface();
        double worst = frame.rise > 0.0 ? distanceFromPlate(plate, top) : 0.0;
        for (const auto& a : arcs)
            for (int k = 0; k <= 96; ++k)
                worst = std::max(worst, distanceFromPlate(plate, a->evaluate(k / 96.0)));
        EXPECT_LE(worst, frame.tolerance());
    }
}


// A frame as wide for its reach is made alike at every size: the test of constraints lying on one
// line follows their reach and the rounding of their coordinates, not a fixed floor, so a strip of
// 1:10⁶ is made at 1e-4 as at 1e4, and met there to its tolerance.
TEST(PlateSurface, ThinFramesAreMadeAtEverySize)
{
    for (const double size : {1e-4, 1e-2, 1.0, 1e4})
        for (const double shift : {0.0, 10.0 * size}) {
            SCOPED_TRACE(::testing::Message() << "size " << size << ", shift " << shift);
            const double tolerance = 1e-5 * size;
            const Point3D corners[] = {{shift - size, shift, 0.2 * size},
                                       {shift + size, shift, -0.1 * size},
                                       {shift + size, shift + 2e-6 * size, -0.1 * size},
                                       {shift - size, shift + 2e-6 * size, 0.2 * size}};
            GeomPlateSurfaceBuilder builder;
            builder.setTolerance(tolerance);
            std::vector<std::shared_ptr<Curve>> sides;
            for (int k = 0; k < 4; ++k) {
                sides.push_back(line(corners[k], corners[(k + 1) % 4]));
                builder.addCurveConstraint(sides.back(), ContinuityOrder::G0);
            }
            ASSERT_TRUE(builder.performConstruction()) << builder.getSurface()->getError();
            double worst = 0.0;
            for (const auto& side : sides)
                for (int k = 0; k <= 32; ++k)
                    worst = std::max(worst, distanceFromPlate(*builder.getSurface(), side->evaluate(k / 32.0)));
            EXPECT_LE(worst, tolerance);
        }
}

} // namespace


namespace {

// Frames on the sheets z = a x² + b xy + c y² that hardQuadraticSheetFrame draws: rectangles one
// to three sizes off the sheet's axis, so that one side climbs at a slope of up to 10, sized 1e-2
// to 1e2, turned any way and far out. Each sheet is a height field over its own plane, so a plate
// spans each frame: every one is made, meets each side (the rectangle's edge lifted onto the
// sheet) within the tolerance between 400 samples of it, and over the rectangle stays within the
// heights the frame spans on the sheet, widened by half their range. The plate bends least, and
// only the bilinear sheets among these do so themselves: how far it stands off the sheet is told.
TEST(PlateSurface, FramesClimbingSteeplyOffTheSheetsAxisAreMade)
{
    for (const std::uint64_t seed : {5150u, 77u, 901u}) {
        HardInputRandom random(seed);
        for (int trial = 0; trial < 40; ++trial) {
            const auto frame = tolvane::test_support::hardQuadraticSheetFrame(random);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " trial " << trial << ": " << frame.description);
            GeomPlateSurfaceBuilder builder;
            builder.setTolerance(frame.tolerance());
            for (int e = 0; e < 4; ++e)
                builder.addCurveConstraint(frame.side(e), ContinuityOrder::G0);
            ASSERT_TRUE(builder.performConstruction()) << builder.getSurface()->getError();
            const GeomPlateSurface& plate = *builder.getSurface();
            const auto sheetHeight = [&](const Point3D& p) {
                return (Eigen::Vector3d(p.x(), p.y(), p.z()) - frame.origin).dot(frame.z);
            };
            double missed = 0.0, low = std::numeric_limits<double>::infinity(), high = -low;
            for (int e = 0; e < 4; ++e)
                for (int s = 0; s <= 400; ++s) {
                    const Point3D q = frame.side(e)->evaluate(s / 400.0);
                    const auto [u, v] = plate.parameterOf(q);
                    missed = std::max(missed, plate.pointAt(u, v).distanceTo(q));
                    low = std::min(low, sheetHeight(q));
                    high = std::max(high, sheetHeight(q));
                }
            EXPECT_LE(missed, frame.tolerance());
            double off = 0.0, beyond = 0.0;
            for (int i = 0; i <= 80; ++i)
                for (int j = 0; j <= 80; ++j) {
                    const Point3D p = plate.pointAt(i / 80.0, j / 80.0);
                    const Eigen::Vector3d q(p.x(), p.y(), p.z());
                    if (!frame.inside(q, 0.0))
                        continue;
                    off = std::max(off, frame.offSheet(q));
                    beyond = std::max({beyond, low - sheetHeight(p), sheetHeight(p) - high});
                }
            EXPECT_LE(beyond, 0.5 * (high - low)) << "off the sheet by " << off;
        }
    }
}

} // namespace
