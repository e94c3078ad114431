// Curves that lie along each other (a curve and its copy, the same curve twice, a circle and its
// exact rational form) meet once along their overlap, in every mode and far from the origin, and
// are answered at once; tolerances below what rounding leaves resolvable at the curves' size are
// refused with the floor named. A contact at the joint of a closed curve is one meeting. Curves
// that run a few tolerances apart meet nowhere, and where such curves cross at a shallow angle each
// crossing is one meeting; both are answered at once.

#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane_test::lastError;

using Point = std::array<double, 3>;

struct Record {
    Point point;
    double first;
    double second;
    double gap;
};

// The records of compute_curve_intersections; nothing when it refuses.
std::vector<Record> meetings(int first, int second, int mode, double tolerance, int* code = nullptr)
{
    std::vector<double> raw(7 * 64, 0.0);
    int count = 0;
    const int result = compute_curve_intersections(first, second, mode, tolerance, 0.0, 100, 1, 10, raw.data(), &count, 64);
    if (code != nullptr)
        *code = result;
    std::vector<Record> records;
    if (result != 0)
        return records;
    EXPECT_LE(count, 64);
    for (int k = 0; k < count && k < 64; ++k) {
        const double* r = &raw[7 * static_cast<std::size_t>(k)];
        records.push_back({{r[0], r[1], r[2]}, r[3], r[4], r[5]});
    }
    return records;
}

Point at(int curve, double t)
{
    Point p{};
    evaluate_curve_position(curve, t, &p[0], &p[1], &p[2]);
    return p;
}

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// What rounding leaves of a distance this far out.
double roundingAt(double scale) { return 64.0 * std::numeric_limits<double>::epsilon() * scale; }

// x = 3t with a wave in y and z, a clamped cubic, moved out by shift along (1, 1, 1).
int cubic(double shift)
{
    std::vector<double> points;
    for (int i = 0; i < 7; ++i)
        points.insert(points.end(), {shift + 0.5 * i, shift + std::sin(1.3 * i), shift + 0.3 * std::cos(2.1 * i)});
    return create_curve_bspline_clamped(points.data(), 7, 3);
}

// The circle of the given radius about (shift, shift, 0) in the XY plane as a quadratic rational
// spline of nine points (a parameterisation other than the angle's).
int rationalCircle(double shift, double radius = 1.0)
{
    const double w = std::sqrt(0.5);
    const double corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<double> points;
    std::vector<double> weights;
    for (int k = 0; k < 9; ++k) {
        points.insert(points.end(), {shift + radius * corners[k][0], shift + radius * corners[k][1], 0.0});
        weights.push_back(k % 2 == 0 ? 1.0 : w);
    }
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    return create_curve_nurbs(points.data(), 9, weights.data(), knots, 12, 2);
}

struct OverlapCase {
    std::string name;
    double scale;                                 // the farthest coordinate the curves reach, about
    std::function<std::array<int, 2>()> make;     // the two curves
};

std::vector<OverlapCase> overlapCases()
{
    std::vector<OverlapCase> cases;
    for (const double shift : {0.0, 4e4, 5e8}) {
        const std::string where = " at " + std::to_string(shift);
        const double scale = shift + 3.0;
        cases.push_back({"a cubic and its copy" + where, scale, [shift] {
                             return std::array<int, 2>{cubic(shift), cubic(shift)};
                         }});
        cases.push_back({"a cubic twice" + where, scale, [shift] {
                             const int curve = cubic(shift);
                             return std::array<int, 2>{curve, curve};
                         }});
        cases.push_back({"a circle and its rational form" + where, scale, [shift] {
                             return std::array<int, 2>{create_curve_circle(shift, shift, 0, 1, 0, 0, 1),
                                                       rationalCircle(shift)};
                         }});
        cases.push_back({"a circle twice" + where, scale, [shift] {
                             const int circle = create_curve_circle(shift, shift, 0, 1, 0, 0, 1);
                             return std::array<int, 2>{circle, circle};
                         }});
    }
    return cases;
}

class CurveOverlapsInBoundedTime : public tolvane_test::RegistryTest {};

// Along an overlap the curves never part by the tolerance, so the overlap is one meeting, its
// record a point of both curves within the tolerance.
TEST_F(CurveOverlapsInBoundedTime, CurvesAlongEachOtherMeetOnceInEveryMode)
{
    for (const OverlapCase& overlap : overlapCases()) {
        const auto [first, second] = overlap.make();
        ASSERT_GT(first, 0) << overlap.name << ": " << lastError();
        ASSERT_GT(second, 0) << overlap.name << ": " << lastError();
        for (const double relative : {1e-15, 1e-14, 1e-10, 1e-6}) {
            const double tolerance = relative * overlap.scale;
            for (const int mode : {0, 1, 2}) {
                SCOPED_TRACE(overlap.name + ", tolerance " + std::to_string(tolerance) + ", mode " +
                             std::to_string(mode));
                int code = 0;
                const std::vector<Record> found = meetings(first, second, mode, tolerance, &code);
                ASSERT_EQ(code, 0) << lastError();
                ASSERT_EQ(found.size(), 1u);
                const Record& m = found.front();
                const double slack = tolerance + roundingAt(overlap.scale);
                EXPECT_LE(distance(at(first, m.first), at(second, m.second)), slack);
                EXPECT_LE(m.gap, slack);
                EXPECT_LE(distance(at(first, m.first), m.point), slack);
            }
        }
        clear_all_curves();
    }
}

// A stretch shared by two different curves is one meeting, inside the shared stretch; the curve
// parts from the other beyond it.
TEST_F(CurveOverlapsInBoundedTime, APartlySharedStretchIsOneMeetingInsideIt)
{
    for (const double shift : {0.0, 1e4}) {
        SCOPED_TRACE(shift);
        const int longer = create_curve_line(shift, shift, 0, shift + 2, shift, 0);
        const int shorter = create_curve_line(shift + 1, shift, 0, shift + 3, shift, 0);
        const std::vector<Record> found = meetings(longer, shorter, 0, 1e-9 * (shift + 3));
        ASSERT_EQ(found.size(), 1u) << lastError();
        EXPECT_GE(found[0].point[0] - shift, 1.0 - 1e-6);
        EXPECT_LE(found[0].point[0] - shift, 2.0 + 1e-6);
        EXPECT_NEAR(found[0].point[1], shift, 1e-6);
        clear_all_curves();
    }
}

// Tolerances below four units in the last place of the farthest coordinate are refused at once
// with that floor named, in every mode and for trims too; at the floor the call is answered.
TEST_F(CurveOverlapsInBoundedTime, TolerancesBelowRoundingAreRefusedWithTheFloor)
{
    for (const double shift : {0.0, 4e4}) {
        const int first = cubic(shift);
        const int copy = cubic(shift);
        const int curves = get_curve_count();
        for (const double tolerance : {1e-300, 1e-40, 1e-20, 1e-16 * (shift + 1.0)}) {
            SCOPED_TRACE(std::to_string(shift) + " " + std::to_string(tolerance));
            for (const int mode : {0, 1, 2}) {
                int code = 0;
                EXPECT_TRUE(meetings(first, copy, mode, tolerance, &code).empty());
                EXPECT_EQ(code, -1);
                EXPECT_NE(lastError().find("the least two curves are found to meet within"), std::string::npos)
                    << lastError();
            }
            const int boundary[] = {copy};
            EXPECT_EQ(trim_curve_with_boundaries_c(first, boundary, 1, 1, tolerance), -1);
            EXPECT_NE(lastError().find("4 units in the last place"), std::string::npos) << lastError();
            EXPECT_EQ(get_curve_count(), curves);
        }
        EXPECT_EQ(meetings(first, copy, 0, 1e-15 * (shift + 4.0)).size(), 1u) << lastError();
        clear_all_curves();
    }
}

// A curve among its own boundaries is refused by the trim as by its validation; a trim by a copy
// or a circle's rational form is answered at once.
TEST_F(CurveOverlapsInBoundedTime, TrimsByTheCurveItselfAreRefusedAndByACopyAnswered)
{
    const int curve = cubic(4e4);
    const int copy = cubic(4e4);
    const int circle = create_curve_circle(0, 0, 0, 1, 0, 0, 1);
    const int rational = rationalCircle(0.0);
    for (const int own : {curve, circle}) {
        const int curves = get_curve_count();
        const int boundaries[] = {copy, own};
        EXPECT_EQ(trim_curve_with_boundaries_c(own, boundaries, 2, 1, 1e-8), -1);
        EXPECT_EQ(lastError(), "Cannot trim curve with itself");
        char message[64] = {};
        EXPECT_EQ(validate_trim_operation_c(own, boundaries, 2, message, sizeof message), 0);
        EXPECT_STREQ(message, "Cannot trim curve with itself");
        EXPECT_EQ(get_curve_count(), curves);
    }
    for (const double tolerance : {1e-8, 1e-10}) {
        const int byCopy[] = {copy};
        EXPECT_GE(trim_curve_with_boundaries_c(curve, byCopy, 1, 1, tolerance), 0) << lastError();
        const int byRational[] = {rational};
        EXPECT_GE(trim_curve_with_boundaries_c(circle, byRational, 1, 0, tolerance), 0) << lastError();
    }
}

// A line touching a circle within the tolerance where the circle's joint lies is one contact, in
// either order and far from the origin; its gap is the closed-form one.
TEST_F(CurveOverlapsInBoundedTime, AContactAtTheJointOfAClosedCurveIsOneMeeting)
{
    for (const double shift : {0.0, 1e4, 1e6}) {
        for (const double startAngle : {0.5 * std::numbers::pi, 0.5 * std::numbers::pi + 1e-9, 0.5 * std::numbers::pi - 1e-5}) {
            SCOPED_TRACE(std::to_string(shift) + " " + std::to_string(startAngle));
            // The circle starts (and closes) at the angle given, next to its contact with the line.
            const int circle = create_curve_circle_enhanced(shift, shift, 0, 1.0, 0, 0, 1, std::cos(startAngle),
                                                            std::sin(startAngle), 0);
            const int line = create_curve_line(shift - 2, shift + 1.03, 0, shift + 2, shift + 1.03, 0);
            ASSERT_GT(circle, 0);
            ASSERT_GT(line, 0);
            for (const bool circleFirst : {true, false}) {
                const std::vector<Record> found =
                    circleFirst ? meetings(circle, line, 0, 0.06) : meetings(line, circle, 0, 0.06);
                ASSERT_EQ(found.size(), 1u) << (circleFirst ? "circle first" : "line first");
                EXPECT_NEAR(found[0].gap, 0.03, 1e-9 + roundingAt(shift));
                // Along a tangent contact the gap grows with the square of the distance from it, so
                // rounding δ of the gap leaves the contact's place uncertain by √(2δ) on a unit circle.
                EXPECT_NEAR(found[0].point[0], shift, 1e-6 + std::sqrt(2.0 * roundingAt(shift)));
                EXPECT_NEAR(found[0].point[1], shift + 1.015, 1e-9 + roundingAt(shift));
            }
            clear_all_curves();
        }
    }
}

// A clamped cubic whose control points run x = shift + 0.5i (so x grows along it and it never
// meets itself) with a wave in y, in the plane z = shift + lift + tilt (x - shift - 1.5). Being
// affine in x, that height holds along the whole curve, so a lifted or tilted copy stays exactly
// that far above the flat one.
int planarCubic(double shift, double lift, double tilt)
{
    std::vector<double> points;
    for (int i = 0; i < 7; ++i) {
        const double x = 0.5 * i;
        points.insert(points.end(), {shift + x, shift + std::sin(1.3 * i), shift + lift + tilt * (x - 1.5)});
    }
    return create_curve_bspline_clamped(points.data(), 7, 3);
}

struct NearlyParallelCase {
    std::string name;
    std::function<std::array<int, 2>(double shift, double tolerance)> make;
    // Whether a point of the first curve is within the given reach of the second, in closed form.
    std::function<bool(const Point& p, double shift, double tolerance, double reach)> onSecond;
    int crossings;
};

double heightAbove(const Point& p, double shift) { return std::abs(p[2] - shift); }

double offCircle(const Point& p, double cx, double cy, double radius)
{
    return std::abs(std::hypot(p[0] - cx, p[1] - cy, p[2]) - radius);
}

std::vector<NearlyParallelCase> nearlyParallelCases()
{
    std::vector<NearlyParallelCase> cases;
    for (const double apart : {3.0, 30.0}) {
        const std::string tolerances = std::to_string(static_cast<int>(apart)) + " tolerances";
        cases.push_back({"a cubic and its copy lifted by " + tolerances,
                         [apart](double shift, double tolerance) {
                             return std::array<int, 2>{planarCubic(shift, 0.0, 0.0),
                                                       planarCubic(shift, apart * tolerance, 0.0)};
                         },
                         [apart](const Point&, double, double tolerance, double reach) {
                             return apart * tolerance <= reach;
                         },
                         0});
        cases.push_back({"a circle and one wider by " + tolerances,
                         [apart](double shift, double tolerance) {
                             return std::array<int, 2>{create_curve_circle(shift, shift, 0, 1, 0, 0, 1),
                                                       create_curve_circle(shift, shift, 0, 1 + apart * tolerance, 0, 0, 1)};
                         },
                         [apart](const Point& p, double shift, double tolerance, double reach) {
                             return offCircle(p, shift, shift, 1 + apart * tolerance) <= reach;
                         },
                         0});
        cases.push_back({"a rational circle and a circle narrower by " + tolerances,
                         [apart](double shift, double tolerance) {
                             return std::array<int, 2>{rationalCircle(shift),
                                                       create_curve_circle(shift, shift, 0, 1 - apart * tolerance, 0, 0, 1)};
                         },
                         [apart](const Point& p, double shift, double tolerance, double reach) {
                             return offCircle(p, shift, shift, 1 - apart * tolerance) <= reach;
                         },
                         0});
    }
    // Tilted by 20 tolerances over the curve's half length the copy stays within 20 tolerances of
    // the flat cubic and crosses it once, where the tilt passes through zero; so does a copy at a
    // shallow but resolvable angle.
    for (const double slope : {20.0 / 1.5, 0.0}) {
        cases.push_back({slope > 0.0 ? "a cubic and its copy tilted by 20 tolerances" : "a cubic and its copy tilted by 1e-5",
                         [slope](double shift, double tolerance) {
                             const double tilt = slope > 0.0 ? slope * tolerance : 1e-5;
                             return std::array<int, 2>{planarCubic(shift, 0.0, 0.0), planarCubic(shift, 0.0, tilt)};
                         },
                         [slope](const Point& p, double shift, double tolerance, double reach) {
                             const double tilt = slope > 0.0 ? slope * tolerance : 1e-5;
                             // The second curve is tilt |x - shift - 1.5| above the plane of the first.
                             return tilt * std::abs(p[0] - shift - 1.5) <= reach && heightAbove(p, shift) <= reach;
                         },
                         1});
    }
    // Unit circles whose centres are 20 tolerances apart cross twice, at right angles to the line
    // of the centres, and stay within 20 tolerances of each other all round.
    cases.push_back({"two circles 20 tolerances off centre",
                     [](double shift, double tolerance) {
                         return std::array<int, 2>{create_curve_circle(shift, shift, 0, 1, 0, 0, 1),
                                                   create_curve_circle(shift + 20 * tolerance, shift, 0, 1, 0, 0, 1)};
                     },
                     [](const Point& p, double shift, double tolerance, double reach) {
                         return offCircle(p, shift + 20 * tolerance, shift, 1.0) <= reach;
                     },
                     2});
    return cases;
}

class NearlyParallelCurvesInBoundedTime : public tolvane_test::RegistryTest {};

// Curves a few tolerances apart all along meet nowhere; where they cross at a shallow angle each
// crossing is one meeting, a point within the tolerance of both curves by their closed forms, and
// a trim by the other curve answers too. Scales and tolerances run from a unit model at 1e-12 to
// one 4e4 away at 1e-8.
TEST_F(NearlyParallelCurvesInBoundedTime, CurvesAFewTolerancesApartMeetOnlyWhereTheyCross)
{
    struct Where {
        double shift;
        double tolerance;
    };
    for (const Where where : {Where{0.0, 1e-12}, Where{0.0, 1e-8}, Where{4e4, 1e-8}}) {
        for (const NearlyParallelCase& pair : nearlyParallelCases()) {
            SCOPED_TRACE(pair.name + " at " + std::to_string(where.shift) + ", tolerance " +
                         std::to_string(where.tolerance));
            const auto [first, second] = pair.make(where.shift, where.tolerance);
            ASSERT_GT(first, 0) << lastError();
            ASSERT_GT(second, 0) << lastError();
            const double reach = where.tolerance + roundingAt(where.shift + 3.0);
            for (const int mode : {0, 1, 2}) {
                SCOPED_TRACE(mode);
                int code = 0;
                const std::vector<Record> found = meetings(first, second, mode, where.tolerance, &code);
                ASSERT_EQ(code, 0) << lastError();
                ASSERT_EQ(found.size(), static_cast<std::size_t>(pair.crossings));
                for (const Record& m : found) {
                    const Point p = at(first, m.first);
                    EXPECT_LE(distance(p, at(second, m.second)), reach);
                    EXPECT_TRUE(pair.onSecond(p, where.shift, where.tolerance, reach))
                        << p[0] << " " << p[1] << " " << p[2];
                }
                // Two crossings of the circles lie on either side of the line of their centres.
                if (found.size() == 2) {
                    EXPECT_LT((found[0].point[1] - where.shift) * (found[1].point[1] - where.shift), 0.0);
                }
            }
            const int boundary[] = {second};
            EXPECT_GE(trim_curve_with_boundaries_c(first, boundary, 1, 0, where.tolerance), 0) << lastError();
            clear_all_curves();
        }
    }
}

} // namespace
