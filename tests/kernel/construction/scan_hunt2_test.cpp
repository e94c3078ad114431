// HRBF height surfaces, plates and RBF N-sided patches over inputs their other tests do not draw:
// clouds permuted, translated, scaled or with their normal turned over (the same sheet each time);
// clouds with a wide hole in the middle, with a point given twice at two heights, with normals
// given both ways round, lying on a line, in rows far closer than their points or in strips down
// to 1e-8 of their length wide, on an integer grid a million out, or past the limit of records;
// plates on a skew quad given in every order; plates held far off their frame's plane; and RBF
// patches over loops of 9 to 12 sides. Each result is judged against a closed form over every
// cell of its net, or its refusal for naming why, with nothing stored.

#include "construction/plate_patch.h"
#include "curves/line_curve.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/hard_input_random.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using tolvane::test_support::cellParameters;
using tolvane::test_support::createHrbf;
using tolvane::test_support::farthestCoordinate;
using tolvane::test_support::gridSheet;
using tolvane::test_support::heightErrorOverEveryCell;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

class ScanHunt : public tolvane_test::RegistryTest {
protected:
    static const BSplineSurface& spline(int handle)
    {
        const auto* surface = dynamic_cast<const BSplineSurface*>(storedSurface(handle));
        EXPECT_NE(surface, nullptr);
        return *surface;
    }
    static void expectStarLoopPatchesReportTheMeasuredDeviation(bool planarLoops);
};

// A permutation of the points (the constraint stays), a translation and a scale of the whole
// cloud, and the constraint's normal turned over: every one is the same sheet, so each surface
// keeps to it as the original does, over every cell of its net.
TEST_F(ScanHunt, HrbfSheetsPermutedMovedScaledOrTurnedOverAreTheSameSheet)
{
    HardInputRandom random(8100);
    for (int k = 0; k < 3; ++k) {
        const HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, 100 + 30 * k);
        SCOPED_TRACE(testing::Message() << "draw " << k << ": " << sheet.family << " size " << sheet.size << " shift "
                                        << sheet.shift[0]);
        const double allowance = 1e-2 * sheet.size + 1e-12 * farthestCoordinate(sheet);
        // The same sheet's error, whatever the order or orientation it came in.
        const double same = 1e-6 * sheet.size + 1e-12 * farthestCoordinate(sheet);
        const int original = createHrbf(sheet);
        ASSERT_GT(original, 0) << tolvane_test::lastError();
        const double error = heightErrorOverEveryCell(spline(original), sheet);
        EXPECT_LE(error, allowance);

        HrbfSheet permuted = sheet;
        std::vector<int> order(static_cast<std::size_t>(sheet.count()));
        std::iota(order.begin(), order.end(), 0);
        for (std::size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[static_cast<std::size_t>(random.integer(0, static_cast<int>(i)))]);
        for (std::size_t i = 0; i < order.size(); ++i)
            std::copy_n(sheet.points.begin() + 3 * order[i], 3, permuted.points.begin() + 3 * static_cast<long>(i));
        const int fromPermuted = createHrbf(permuted);
        ASSERT_GT(fromPermuted, 0) << "permuted: " << tolvane_test::lastError();
        EXPECT_NEAR(heightErrorOverEveryCell(spline(fromPermuted), sheet), error, same) << "permuted";

        HrbfSheet turned = sheet;
        for (int c = 3; c < 6; ++c)
            turned.constraint[static_cast<std::size_t>(c)] = -turned.constraint[static_cast<std::size_t>(c)];
        const int fromTurned = createHrbf(turned);
        ASSERT_GT(fromTurned, 0) << "normal turned over: " << tolvane_test::lastError();
        EXPECT_NEAR(heightErrorOverEveryCell(spline(fromTurned), sheet), error, same) << "normal turned over";

        // Moved by a few sizes and scaled about its first point by 7: the closed form follows.
        const double scale = 7.0;
        const std::array<double, 3> move = {3.0 * sheet.size, -2.0 * sheet.size, 5.0 * sheet.size};
        const std::array<double, 3> pivot = {sheet.points[0], sheet.points[1], sheet.points[2]};
        const auto mapped = [&](const double* p, double* out) {
            for (int c = 0; c < 3; ++c)
                out[c] = pivot[static_cast<std::size_t>(c)] + scale * (p[c] - pivot[static_cast<std::size_t>(c)]) +
                         move[static_cast<std::size_t>(c)];
        };
        HrbfSheet moved = sheet;
        for (int i = 0; i < sheet.count(); ++i)
            mapped(sheet.points.data() + 3 * i, moved.points.data() + 3 * i);
        mapped(sheet.constraint.data(), moved.constraint.data());
        moved.size = scale * sheet.size;
        moved.height = [=](double x, double y) {
            const double sx = pivot[0] + (x - move[0] - pivot[0]) / scale;
            const double sy = pivot[1] + (y - move[1] - pivot[1]) / scale;
            return pivot[2] + scale * (sheet.height(sx, sy) - pivot[2]) + move[2];
        };
        for (int c = 0; c < 4; ++c) {
            const double base = c < 2 ? pivot[0] : pivot[1];
            const double by = c < 2 ? move[0] : move[1];
            const auto at = static_cast<std::size_t>(c);
            moved.box[at] = base + scale * (sheet.box[at] - base) + by;
        }
        const int fromMoved = createHrbf(moved);
        ASSERT_GT(fromMoved, 0) << "moved and scaled: " << tolvane_test::lastError();
        const double movedError = heightErrorOverEveryCell(spline(fromMoved), moved);
        EXPECT_NEAR(movedError / scale, error, 0.05 * error + same) << "moved and scaled";
    }
}

// The sheet's points over the given unit coordinates (those of [-1, 1]² that the generator scales
// and shifts), its normal constraint kept.
HrbfSheet overUnitPoints(const HrbfSheet& like, const std::vector<std::array<double, 2>>& where)
{
    HrbfSheet sheet = like;
    sheet.points.clear();
    sheet.box = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& [u, v] : where) {
        const double x = like.shift[0] + like.size * u, y = like.shift[1] + like.size * v;
        sheet.points.insert(sheet.points.end(), {x, y, like.height(x, y)});
        sheet.box = {std::min(sheet.box[0], x), std::max(sheet.box[1], x), std::min(sheet.box[2], y),
                     std::max(sheet.box[3], y)};
    }
    return sheet;
}

// A refusal stores nothing and says why.
void expectRefused(const HrbfSheet& sheet, const std::string& cause)
{
    const int before = get_surfaces_count();
    EXPECT_EQ(createHrbf(sheet), 0) << cause;
    EXPECT_FALSE(tolvane_test::lastError().empty()) << cause;
    EXPECT_EQ(get_surfaces_count(), before) << cause;
}

// A grid with no points over a disc of 0.3 to 0.6 of its half-width in the middle: across the
// hole the surface keeps to the sheet as it does between points, over every cell of its net, or it
// is refused naming the figure it misses.
TEST_F(ScanHunt, HrbfSheetsAcrossAWideHoleKeepToTheSheet)
{
    HardInputRandom random(8200);
    for (int k = 0; k < 4; ++k) {
        const double radius = random.uniform(0.3, 0.6);
        const auto [size, shift] = std::pair{random.logUniform(1e-3, 1e3), tolvane::test_support::Point{0, 0, 0}};
        const HrbfSheet like = gridSheet(8200 + static_cast<std::uint64_t>(k) * 17, 4, size, shift);
        std::vector<std::array<double, 2>> where;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j) {
                const double u = -1 + i / 8.0, v = -1 + j / 8.0;
                if (std::hypot(u, v) > radius)
                    where.push_back({u, v});
            }
        const HrbfSheet sheet = overUnitPoints(like, where);
        SCOPED_TRACE(testing::Message() << "hole of radius " << radius << ": " << sheet.family << " size " << size);
        const int surface = createHrbf(sheet);
        if (surface <= 0) {
            EXPECT_NE(tolvane_test::lastError().find("strays"), std::string::npos) << tolvane_test::lastError();
            continue;
        }
        EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet), 1e-2 * size);
    }
}

// One point given again at another height, 1e-4 to 1e-1 of the size off, over the same place or
// 1e-7 of the size beside it: no sheet passes through both, or only as a cliff, so the cloud is
// refused naming the miss, and nothing is stored.
TEST_F(ScanHunt, HrbfPointsGivenTwiceAtTwoHeightsAreRefused)
{
    HardInputRandom random(8300);
    for (int k = 0; k < 8; ++k) {
        HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, 120);
        const int twice = random.integer(0, sheet.count() - 1);
        const double gap = std::pow(10.0, -1 - k % 4) * sheet.size;
        const double beside = k < 4 ? 0.0 : 1e-7 * sheet.size;
        sheet.points.insert(sheet.points.end(), {sheet.points[3 * twice] + beside, sheet.points[3 * twice + 1],
                                                 sheet.points[3 * twice + 2] + gap});
        SCOPED_TRACE(testing::Message() << "gap " << gap << " beside " << beside << ": " << sheet.family << " size "
                                        << sheet.size);
        expectRefused(sheet, "two heights over one place");
        EXPECT_NE(tolvane_test::lastError().find("misses"), std::string::npos) << tolvane_test::lastError();
    }
}

// Points on one line of the x-y plane, or 1e-9 of the size off it, span no sheet: refused, naming
// how little they spread across it.
TEST_F(ScanHunt, HrbfCloudsOnALineAreRefused)
{
    HardInputRandom random(8400);
    for (int k = 0; k < 4; ++k) {
        const HrbfSheet like = tolvane::test_support::hrbfSheet(random, 4);
        const double slope = random.uniform(-2, 2);
        const double off = k % 2 == 0 ? 0.0 : 1e-9;
        std::vector<std::array<double, 2>> where;
        for (int i = 0; i < 40; ++i) {
            const double t = -0.5 + i / 40.0;
            where.push_back({t, slope * t * 0.5 + (i % 2 == 0 ? off : -off)});
        }
        const HrbfSheet sheet = overUnitPoints(like, where);
        SCOPED_TRACE(testing::Message() << "off the line by " << off << ": " << sheet.family << " size " << sheet.size);
        expectRefused(sheet, "collinear");
        EXPECT_NE(tolvane_test::lastError().find(" across and "), std::string::npos) << tolvane_test::lastError();
    }
}

// Rows 1e-3 apart, points in a row 0.1 apart (of the size): each point's nearest neighbours lie
// across the rows, on a line. The surface is made and keeps to the sheet over the thin strip.
TEST_F(ScanHunt, HrbfRowsFarCloserThanTheirPointsKeepToTheSheet)
{
    HardInputRandom random(8500);
    for (int k = 0; k < 4; ++k) {
        const HrbfSheet like = tolvane::test_support::hrbfSheet(random, 4);
        const double y0 = random.uniform(-0.9, 0.9);
        std::vector<std::array<double, 2>> where;
        for (int r = 0; r < 12; ++r)
            for (int i = 0; i <= 20; ++i)
                where.push_back({-1 + 0.1 * i, y0 + 1e-3 * r});
        const HrbfSheet sheet = overUnitPoints(like, where);
        SCOPED_TRACE(testing::Message() << sheet.family << " size " << sheet.size << " shift " << sheet.shift[0]);
        const int surface = createHrbf(sheet);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet),
                  1e-2 * sheet.size + 1e-12 * farthestCoordinate(sheet));
    }
}

// A 20 x 20 grid of integer coordinates a million out (spacing 1): made and on its sheet.
TEST_F(ScanHunt, HrbfIntegerGridsAMillionOutKeepToTheSheet)
{
    for (const std::uint64_t seed : {8601u, 8611u, 8621u}) {
        const HrbfSheet sheet = gridSheet(seed, 400, 9.5, {1e6 + 9.5, 1e6 + 9.5, 0.0});
        ASSERT_EQ(sheet.points[0], 1e6);
        SCOPED_TRACE(testing::Message() << sheet.family << " seed " << seed);
        const int surface = createHrbf(sheet);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet), 1e-3 * sheet.size + 1e-12 * 1e6);
    }
}

// A hyperbolic paraboloid z' = h x' y' / (a b) over [0, a] x [0, b] in a frame turned and moved at
// random: its four edges are lines, and it is the bilinear patch of its corners.
struct SkewQuad {
    double a = 1, b = 1, h = 1;
    Eigen::Matrix3d turn = Eigen::Matrix3d::Identity();
    Eigen::Vector3d shift = Eigen::Vector3d::Zero();
    Eigen::Vector3d at(double x, double y) const { return turn * Eigen::Vector3d(x, y, h * x * y / (a * b)) + shift; }
    // The height error of a model point over the saddle, in the saddle's frame.
    double offSaddle(const Point3D& p) const
    {
        const Eigen::Vector3d q = turn.transpose() * (Eigen::Vector3d(p.x(), p.y(), p.z()) - shift);
        return std::abs(q.z() - h * q.x() * q.y() / (a * b));
    }
};

SkewQuad skewQuad(HardInputRandom& random)
{
    SkewQuad quad;
    const double size = random.logUniform(1e-3, 1e3);
    quad.a = size;
    quad.b = size * random.uniform(0.2, 1.0);
    quad.h = size * random.uniform(-2.0, 2.0);
    const auto q = random.lastFirst<4>(-1, 1);
    quad.turn = Eigen::Quaterniond(q[0], q[1], q[2], q[3])
                    .normalized()
                    .toRotationMatrix();
    if (random.chance(0.5)) {
        const auto shift = random.lastFirst<3>(-1e3, 1e3);
        quad.shift = Eigen::Vector3d(shift[0], shift[1], shift[2]) * size;
    }
    return quad;
}

int lineBetween(const Eigen::Vector3d& p, const Eigen::Vector3d& q)
{
    return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
}

std::string plateError()
{
    char buffer[512] = {};
    get_plate_last_error(buffer, sizeof buffer);
    return buffer;
}

// The plate of a skew quad's four lines is the saddle itself at every continuity order, with the
// sides given in the Coons order, as a loop either way round, reversed one by one or shuffled: the
// saddle is biharmonic with no second derivative along its edges' normals, so no fairing moves it.
TEST_F(ScanHunt, PlatesOfASkewQuadAreItsSaddleInEveryOrderOfTheirSides)
{
    HardInputRandom random(8700);
    for (int k = 0; k < 4; ++k) {
        const SkewQuad quad = skewQuad(random);
        const Eigen::Vector3d p00 = quad.at(0, 0), p10 = quad.at(quad.a, 0), p11 = quad.at(quad.a, quad.b),
                              p01 = quad.at(0, quad.b);
        const double far = std::max({p00.cwiseAbs().maxCoeff(), p11.cwiseAbs().maxCoeff(), quad.a});
        // Sides as a loop, each either way round, then in four orders.
        const std::array<std::pair<Eigen::Vector3d, Eigen::Vector3d>, 4> loop = {
            std::pair{p00, p10}, std::pair{p10, p11}, std::pair{p11, p01}, std::pair{p01, p00}};
        const std::array<std::array<int, 4>, 4> orders = {{{0, 1, 2, 3}, {0, 2, 3, 1}, {3, 2, 1, 0}, {2, 0, 1, 3}}};
        for (int draw = 0; draw < 4; ++draw) {
            std::array<int, 4> sides{};
            for (int s = 0; s < 4; ++s) {
                const auto side = orders[static_cast<std::size_t>(draw)][static_cast<std::size_t>(s)];
                const auto& [from, to] = loop[static_cast<std::size_t>(side)];
                sides[static_cast<std::size_t>(s)] = random.chance(0.5) ? lineBetween(from, to) : lineBetween(to, from);
            }
            for (const int order : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "quad " << k << " size " << quad.a << " order of sides " << draw
                                                << " continuity " << order);
                PlateSurfaceParams params{{sides[0], sides[1], sides[2], sides[3]}, order, 1e-7 * quad.a + 1e-13 * far,
                                          1e-3, 50, 1, 3, 1.0};
                const int plate = create_enhanced_surface(&params);
                ASSERT_GT(plate, 0) << plateError();
                const BSplineSurface& surface = spline(plate);
                double worst = 0.0;
                for (const double u : cellParameters(surface.getUKnotVector()))
                    for (const double v : cellParameters(surface.getVKnotVector()))
                        worst = std::max(worst, quad.offSaddle(surface.evaluate(u, v)));
                EXPECT_LE(worst, 1e-9 * quad.a + 1e-13 * far);
                PlateQualityMetrics metrics{};
                ASSERT_EQ(analyze_surface_quality(plate, &metrics), 1);
                EXPECT_LE(metrics.max_position_error, 1e-9 * quad.a + 1e-13 * far);
            }
        }
    }
}

using orn::geometry::plate::ContinuityOrder;
using orn::geometry::plate::CurveConstraint;
using orn::geometry::plate::GeomPlateSurface;
using orn::geometry::plate::PointConstraint;

// A square frame in a plane, and one point over its middle 0.1 to 30 of its side off that plane:
// the plate is made through the frame and the point within their tolerance, or refused naming the
// figure, and the error it reports is the one measured on it.
TEST_F(ScanHunt, PlatesThroughAPointFarOffTheirFrameMeetItAndReportTheMeasuredError)
{
    HardInputRandom random(8800);
    for (int k = 0; k < 6; ++k) {
        const double side = random.logUniform(1e-2, 1e2);
        const double lift = side * std::pow(10.0, random.uniform(-1.0, 1.5));
        const auto q = random.lastFirst<4>(-1, 1);
        const Eigen::Matrix3d turn = Eigen::Quaterniond(q[0], q[1], q[2], q[3])
                                         .normalized()
                                         .toRotationMatrix();
        const auto model = [&](double x, double y, double z) {
            const Eigen::Vector3d q = turn * Eigen::Vector3d(x, y, z);
            return Point3D(q.x(), q.y(), q.z());
        };
        const std::array<Point3D, 4> corners = {model(0, 0, 0), model(side, 0, 0), model(side, side, 0),
                                                model(0, side, 0)};
        GeomPlateSurface plate;
        std::vector<std::shared_ptr<orn::geometry::Curve>> frame;
        for (int c = 0; c < 4; ++c) {
            frame.push_back(std::make_shared<orn::geometry::LineCurve>(corners[static_cast<std::size_t>(c)],
                                                                       corners[static_cast<std::size_t>((c + 1) % 4)]));
            plate.addCurveConstraint(CurveConstraint(frame.back(), ContinuityOrder::G0));
        }
        const auto top_drawn = random.lastFirst<2>(0.3, 0.7);
        const Point3D top = model(top_drawn[0] * side, top_drawn[1] * side, lift);
        PointConstraint held(top);
        held.tolerance = 1e-6 * side;
        plate.addPointConstraint(held);
        SCOPED_TRACE(testing::Message() << "side " << side << " lift " << lift);
        if (!plate.buildSurface()) {
            EXPECT_NE(plate.getError().find("misses"), std::string::npos) << plate.getError();
            continue;
        }
        // The point's distance from the plate, by the nearest of a fine lattice refined by the
        // plate's own parameter of its foot.
        const auto [u, v] = plate.parameterOf(top);
        const double atTop = (plate.pointAt(u, v).asVector() - top.asVector()).norm();
        double onFrame = 0.0;
        for (const auto& curve : frame)
            for (int s = 0; s <= 200; ++s) {
                const Point3D p = curve->evaluate(s / 200.0);
                const auto [pu, pv] = plate.parameterOf(p);
                onFrame = std::max(onFrame, (plate.pointAt(pu, pv).asVector() - p.asVector()).norm());
            }
        EXPECT_LE(atTop, held.tolerance);
        EXPECT_LE(onFrame, 1e-6 * side);
        const double measured = std::max(atTop, onFrame);
        EXPECT_GE(plate.getConstraintError(), 0.5 * measured);
        EXPECT_LE(plate.getConstraintError(), std::max(2.0 * measured, 1e-12 * side));
    }
}

// A loop of 9 to 12 lines round a star-shaped polygon (radii 0.6 to 1 of its size, turned
// evenly), in a plane turned and moved at random, or lifted off it by a bowl z = c r² at its
// corners: the first four loops of the draw are planar, the last four bowls. A planar loop's patch
// is its plane over every cell of its net; every patch's reported boundary deviation is the
// closest distance to it measured from 201 points along each line, and it says it meets its
// tolerance exactly when that distance is within it.
void ScanHunt::expectStarLoopPatchesReportTheMeasuredDeviation(bool planarLoops)
{
    HardInputRandom random(8900);
    for (int k = 0; k < 8; ++k) {
        const int sides = 9 + k % 4;
        const bool planar = k < 4;
        const double size = random.logUniform(1e-2, 1e2);
        const auto q = random.lastFirst<4>(-1, 1);
        const Eigen::Matrix3d turn = Eigen::Quaterniond(q[0], q[1], q[2], q[3])
                                         .normalized()
                                         .toRotationMatrix();
        const auto shift_drawn = random.lastFirst<3>(-10, 10);
        const Eigen::Vector3d shift =
            Eigen::Vector3d(shift_drawn[0], shift_drawn[1], shift_drawn[2]) * size;
        const double bowl = planar ? 0.0 : random.uniform(0.1, 0.4);
        std::vector<Eigen::Vector3d> corners;
        for (int c = 0; c < sides; ++c) {
            const double angle = 2 * std::numbers::pi * (c + random.uniform(-0.2, 0.2)) / sides;
            const double r = random.uniform(0.6, 1.0);
            corners.push_back(turn * (size * Eigen::Vector3d(r * std::cos(angle), r * std::sin(angle), bowl * r * r)) +
                              shift);
        }
        if (planar != planarLoops)
            continue;
        std::vector<double> handles;
        for (int c = 0; c < sides; ++c)
            handles.push_back(lineBetween(corners[static_cast<std::size_t>(c)],
                                          corners[static_cast<std::size_t>((c + 1) % sides)]));
        const double tolerance = 1e-3 * size;
        int handle = -1;
        NSidedQualityMetrics metrics{};
        char error[512] = {};
        SCOPED_TRACE(testing::Message() << sides << " sides, size " << size << (planar ? ", planar" : ", bowl ")
                                        << bowl);
        ASSERT_EQ(create_nsided_patch_rbf(handles.data(), sides, nullptr, nullptr, nullptr, 12, 12, 0.5, 0, 0, 0,
                                          tolerance, 0, 0, 1e-6 * size, &handle, &metrics, error, sizeof error),
                  0)
            << error;
        const BSplineSurface& surface = spline(handle);
        if (planar) {
            const Eigen::Vector3d normal = turn.col(2);
            double worst = 0.0;
            for (const double u : cellParameters(surface.getUKnotVector()))
                for (const double v : cellParameters(surface.getVKnotVector())) {
                    const Point3D p = surface.evaluate(u, v);
                    worst = std::max(worst, std::abs(normal.dot(Eigen::Vector3d(p.x(), p.y(), p.z()) - shift)));
                }
            EXPECT_LE(worst, 1e-9 * size);
        }
        double measured = 0.0;
        for (int c = 0; c < sides; ++c)
            for (int s = 0; s <= 200; ++s) {
                const Eigen::Vector3d q = corners[static_cast<std::size_t>(c)] +
                                          (corners[static_cast<std::size_t>((c + 1) % sides)] -
                                           corners[static_cast<std::size_t>(c)]) *
                                              (s / 200.0);
                double x = 0, y = 0, z = 0, u = 0, v = 0;
                ASSERT_EQ(project_point_to_surface_unified(q.x(), q.y(), q.z(), handle, "closest_point", 0, 0, 0,
                                                           1e-12 * size, &x, &y, &z, &u, &v),
                          1);
                measured = std::max(measured, std::hypot(x - q.x(), y - q.y(), z - q.z()));
            }
        EXPECT_NEAR(metrics.max_deviation, measured, 0.1 * measured + 1e-9 * size);
        EXPECT_EQ(metrics.meets_tolerances, measured <= tolerance ? 1 : 0) << measured;
    }
}

TEST_F(ScanHunt, RbfPatchesOverPlanarLoopsOfNineToTwelveSidesAreTheirPlaneAndReportTheMeasuredDeviation)
{
    expectStarLoopPatchesReportTheMeasuredDeviation(true);
}

// The bowls' patches lean over the fitting plane along their sides, where a reading straight
// over the plane overstates their deviation up to five times.
TEST_F(ScanHunt, RbfPatchesOverBowlLoopsOfNineToTwelveSidesReportTheMeasuredDeviation)
{
    expectStarLoopPatchesReportTheMeasuredDeviation(false);
}

// Two normals given on one sheet, one of them turned over: they ask for the sheet facing both ways,
// so the cloud is refused naming the given normals, and nothing is stored.
TEST_F(ScanHunt, HrbfNormalsGivenBothWaysRoundAreRefused)
{
    HardInputRandom random(8450);
    for (int k = 0; k < 3; ++k) {
        HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, 100);
        // The sheet's own normal again at a fit point, turned over.
        const double x = sheet.points[0], y = sheet.points[1], h = 1e-6 * sheet.size;
        const double hx = (sheet.height(x + h, y) - sheet.height(x - h, y)) / (2 * h);
        const double hy = (sheet.height(x, y + h) - sheet.height(x, y - h)) / (2 * h);
        const double length = std::sqrt(hx * hx + hy * hy + 1);
        sheet.constraint.insert(sheet.constraint.end(),
                                {x, y, sheet.points[2], hx / length, hy / length, -1 / length, 1.0});
        SCOPED_TRACE(testing::Message() << sheet.family << " size " << sheet.size);
        expectRefused(sheet, "normals both ways round");
        EXPECT_NE(tolvane_test::lastError().find("the given normals point both up and down"), std::string::npos)
            << tolvane_test::lastError();
    }
}

// Exactly 1000 records, the limit, make the sheet (its constraint and 999 fit points, a grid
// short of one point); one more fit point is refused naming the limit before any fit, storing
// nothing.
TEST_F(ScanHunt, HrbfRecordsUpToTheLimitAreMadeAndPastItRefusedNamingIt)
{
    HrbfSheet sheet = gridSheet(8460, 1000, 1.0, {0, 0, 0});
    std::vector<double> records(sheet.constraint.begin(), sheet.constraint.end());
    for (int i = 0; i < sheet.count(); ++i)
        records.insert(records.end(), {sheet.points[3 * i], sheet.points[3 * i + 1], sheet.points[3 * i + 2], 0.0,
                                       0.0, 0.0, 0.5});
    ASSERT_EQ(records.size(), 7u * 1001u);
    SCOPED_TRACE(sheet.family);
    EXPECT_EQ(create_rbf_surface_with_point_normal_constraints(records.data(), 1001), 0);
    EXPECT_NE(tolvane_test::lastError().find("At most 1000"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(get_surfaces_count(), 0);

    sheet.points.resize(3 * 999);
    const int surface = create_rbf_surface_with_point_normal_constraints(records.data(), 1000);
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet), 1e-3 * sheet.size);
}

// Three rows of 41 points along x, 0.05 of the size apart, the rows `width` of the size apart: a
// strip on the sheet.
HrbfSheet strip(HardInputRandom& random, double width)
{
    const HrbfSheet like = tolvane::test_support::hrbfSheet(random, 4);
    const double y0 = random.uniform(-0.9, 0.8);
    std::vector<std::array<double, 2>> where;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i <= 40; ++i)
            where.push_back({-1 + 0.05 * i, y0 + width * r});
    return overUnitPoints(like, where);
}

// Strips of 1:100 to 1:1000 are made and keep to the sheet over the strip.
TEST_F(ScanHunt, HrbfStripsOfThreeCloseRowsKeepToTheSheet)
{
    HardInputRandom random(9200);
    for (const double width : {1e-2, 5e-3, 2e-3, 1e-3}) {
        SCOPED_TRACE(testing::Message() << "rows " << width << " of the size apart");
        const HrbfSheet sheet = strip(random, width);
        const int surface = createHrbf(sheet);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet), 1e-3 * sheet.size);
    }
}

// The same strips with rows 1e-4 to 1e-8 of the size apart are made on their sheet, or refused
// naming the strip and its width. A refusal once said only that "a normal lies in the x-y plane",
// as if the points lay on no sheet: the normal estimated at a point from its 8 nearest neighbours
// (two across the rows, six along its own) is the direction of their least spread, and across the
// rows (1e-4 of the size) it is less than the sheet's bend off its chord over the six along.
TEST_F(ScanHunt, HrbfStripsOfRowsFarCloserThanTheBendAreMadeOrRefusedNamingTheWidth)
{
    HardInputRandom random(9210);
    for (const double width : {1e-4, 1e-5, 1e-6, 1e-7, 1e-8}) {
        SCOPED_TRACE(testing::Message() << "rows " << width << " of the size apart");
        const HrbfSheet sheet = strip(random, width);
        const int surface = createHrbf(sheet);
        if (surface > 0)
            EXPECT_LE(heightErrorOverEveryCell(spline(surface), sheet), 1e-3 * sheet.size);
        else
            for (const char* named : {"strip", " across and ", "fit point"})
                EXPECT_NE(tolvane_test::lastError().find(named), std::string::npos) << tolvane_test::lastError();
    }
}

// A symmetric skew quad, corners (±a, ±b, ±h) with the heights alternating, turned and moved at
// random: the frame faces along the saddle's axis, over which z = h x y / (a b) is biharmonic with
// no second derivative across its edges, so it is the plate of the four lines, in whatever order
// and direction they are given.
TEST_F(ScanHunt, ThinPlatesOfASymmetricSkewQuadAreItsSaddleInEveryOrderOfItsLines)
{
    HardInputRandom random(9300);
    for (int k = 0; k < 6; ++k) {
        SkewQuad quad = skewQuad(random);
        quad.h *= 0.5;
        const auto corner = [&](double sx, double sy) {
            const Eigen::Vector3d p = quad.at(sx * quad.a, sy * quad.b);
            return Point3D(p.x(), p.y(), p.z());
        };
        const std::array<Point3D, 4> corners = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        std::array<int, 4> order = {0, 1, 2, 3};
        for (int i = 3; i > 0; --i)
            std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(random.integer(0, i))]);
        GeomPlateSurface plate;
        for (const int side : order) {
            Point3D from = corners[static_cast<std::size_t>(side)];
            Point3D to = corners[static_cast<std::size_t>((side + 1) % 4)];
            if (random.chance(0.5))
                std::swap(from, to);
            plate.addCurveConstraint(
                CurveConstraint(std::make_shared<orn::geometry::LineCurve>(from, to), ContinuityOrder::G0));
        }
        SCOPED_TRACE(testing::Message() << "quad " << k << " size " << quad.a << " lines in order " << order[0]
                                        << order[1] << order[2] << order[3]);
        ASSERT_TRUE(plate.buildSurface()) << plate.getError();
        const BSplineSurface& surface = *plate.getSurface();
        double worst = 0.0;
        for (const double u : cellParameters(surface.getUKnotVector()))
            for (const double v : cellParameters(surface.getVKnotVector())) {
                // The saddle's own frame is centred on the quad here, not at its first corner.
                const Point3D p = surface.evaluate(u, v);
                const Eigen::Vector3d q = quad.turn.transpose() * (Eigen::Vector3d(p.x(), p.y(), p.z()) - quad.shift);
                worst = std::max(worst, std::abs(q.z() - quad.h * q.x() * q.y() / (quad.a * quad.b)));
            }
        EXPECT_LE(worst, 1e-8 * (quad.a + std::abs(quad.h)) + 1e-12 * quad.shift.cwiseAbs().maxCoeff());
    }
}

} // namespace
