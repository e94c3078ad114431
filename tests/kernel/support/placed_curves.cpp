/*
 * Carries curves from a loop's own coordinates into the world through a Placement, hands them to
 * the flat interface for integer handles, and reads points of those curves back. Drawing maps
 * points through world3 or Placement::world, while directions are only turned. Reading rests on
 * curveAt, which curvePoint, drawnOutline and coonsOf build on. Failed expectations are recorded
 * without stopping the caller, so a bad handle can still be returned.
 */
#include "support/placed_curves.h"

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tolvane::test_support {

Placement turnedPlacement(std::uint64_t seed, const Eigen::Vector3d& origin, double scale)
{
    HardInputRandom random(seed);
    return Placement{origin, anyTurn(random), scale, false};
}

std::string identifier(std::string name)
{
    // std::isalnum is undefined for negative values other than EOF, hence the cast. "1e-4 far"
    // becomes "1e_4_far".
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

Placement scenePlacement(const PlacedScene& scene, std::uint64_t seed, const Eigen::Vector3d& toward)
{
    // With a `toward` of length 1, the 1e-4 scene stands 0.1 out and the 1e5 scene 1e8 out; a
    // longer vector takes them further.
    const double far = scene.out * scene.scale;
    return turnedPlacement(seed, far * toward, scene.scale);
}

double farRounding(const Placement& place)
{
    // Dividing by the scale turns the world's rounding into loop units, and the 2 keeps the bound
    // above zero at the origin. At 1e3 sizes out it is 64 * 2.2e-16 * 1002, about 1.4e-11.
    return 64 * std::numeric_limits<double>::epsilon() * (place.origin.norm() / place.scale + 2);
}

Eigen::Vector3d world3(const Placement& place, const Eigen::Vector3d& q)
{
    return place.origin + place.scale * (place.turn * q);
}

Eigen::Vector3d local3(const Placement& place, const Eigen::Vector3d& w)
{
    // The transpose undoes the turn only while that matrix is orthogonal, so the scale has to stay
    // out of it and be divided off separately.
    return place.turn.transpose() * (w - place.origin) / place.scale;
}

int placedLine3(const Placement& place, const Eigen::Vector3d& from, const Eigen::Vector3d& to)
{
    const Eigen::Vector3d p = world3(place, from), q = world3(place, to);
    return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
}

int placedArc3(const Placement& place, const Eigen::Vector3d& centre, double radius, const Eigen::Vector3d& normal,
               const Eigen::Vector3d& axis, double from, double to)
{
    // The normal and axis are directions: they take neither the origin nor the scale, and the
    // radius is scaled by itself below. The angles need no change.
    const Eigen::Vector3d c = world3(place, centre), n = place.turn * normal, x = place.turn * axis;
    const int arc = create_arc_enhanced(c.x(), c.y(), c.z(), radius * place.scale, n.x(), n.y(), n.z(), x.x(), x.y(),
                                        x.z(), from, to);
    EXPECT_GT(arc, 0) << tolvane_test::lastError();
    return arc;
}

int placedNurbs3(const Placement& place, const std::vector<Eigen::Vector3d>& control,
                 const std::vector<double>& weights, const std::vector<double>& knots, int degree)
{
    std::vector<double> points;
    for (const Eigen::Vector3d& q : control) {
        const Eigen::Vector3d w = world3(place, q);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    // No count is passed for the weights, so there must be one for each control point.
    const int curve = create_curve_nurbs(points.data(), static_cast<int>(control.size()), weights.data(), knots.data(),
                                         static_cast<int>(knots.size()), degree);
    EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return curve;
}

std::vector<double> worldPoints(const Placement& place, const std::vector<Eigen::Vector2d>& points)
{
    std::vector<double> world;
    for (const Eigen::Vector2d& q : points) {
        const Eigen::Vector3d p = place.world(q);
        world.insert(world.end(), {p.x(), p.y(), p.z()});
    }
    return world;
}

int placedLine(const Placement& place, const Eigen::Vector2d& from, const Eigen::Vector2d& to)
{
    const Eigen::Vector3d p = place.world(from), q = place.world(to);
    return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
}

int placedArc(const Placement& place, const Eigen::Vector2d& centre, double radius, double from, double to)
{
    const Eigen::Vector3d c = place.world(centre);
    const Eigen::Vector3d n = place.normal();
    const Eigen::Vector3d axis = place.turn.col(0);
    return create_arc_enhanced(c.x(), c.y(), c.z(), radius * place.scale, n.x(), n.y(), n.z(), axis.x(), axis.y(),
                               axis.z(), from, to);
}

int placedBezier(const Placement& place, const std::vector<Eigen::Vector2d>& control)
{
    const std::vector<double> points = worldPoints(place, control);
    return create_curve_bezier(points.data(), static_cast<int>(control.size()));
}

// The spike is the polynomial whose roots are the nine points the side is read at in its span
// (its ends, its middle and their quarters), its tallest lobe `height`.
int hiddenSpikeSide(const Placement& place, double height, double interval)
{
    // Three spans share their end points: 9 control points lead in, 10 make the spike and 9 lead
    // out, 28 in all. The knots number 10 + 9 + 9 + 10 = 38, which is 28 + degree + 1 as a spline
    // needs.
    constexpr int degree = 9;
    std::vector<double> power{1.0}; // the product of (s - k / 8), lowest power first
    for (int k = 0; k <= 8; ++k) {
        std::vector<double> next(power.size() + 1, 0.0);
        // Multiplying by (s - k / 8) shifts the coefficients up one power and takes k / 8 of them
        // off in place: {0, 1} becomes {0, -1/8, 1} at k = 1.
        for (std::size_t j = 0; j < power.size(); ++j) {
            next[j + 1] += power[j];
            next[j] -= power[j] * k / 8.0;
        }
        power = next;
    }
    const auto value = [&](double x) {
        double v = 0.0;
        for (std::size_t j = power.size(); j-- > 0;)
            v = v * x + power[j];
        return v;
    };
    // The lobes differ in height and alternate in sign, so the peak is sampled by absolute value;
    // dividing by it below makes `height` the tallest lobe's.
    double tallest = 0.0;
    for (int k = 0; k <= 8000; ++k)
        tallest = std::max(tallest, std::abs(value(k / 8000.0)));
    std::vector<Eigen::Vector3d> control;
    for (int i = 0; i < degree; ++i)
        control.emplace_back(-1.0 + static_cast<double>(i) / degree, -1.0, 0.0);
    // Bernstein coefficients from the power basis: b_i = sum over j <= i of C(i, j) / C(9, j) a_j.
    const auto choose = [](int n, int k) { return std::tgamma(n + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0)); };
    // The first coefficient is the polynomial at 0 and the last its value at 1, both roots, so the
    // spike starts and ends at (0, -1) up to rounding. Those two points also complete the straight
    // spans, and all ten have x = 0, so the spike runs straight up and down.
    for (int i = 0; i <= degree; ++i) {
        double b = 0.0;
        for (int j = 0; j <= i; ++j)
            b += choose(i, j) / choose(degree, j) * power[static_cast<std::size_t>(j)];
        control.emplace_back(0.0, -1.0 + height * b / tallest, 0.0);
    }
    for (int i = 1; i <= degree; ++i)
        control.emplace_back(static_cast<double>(i) / degree, -1.0, 0.0);
    // Inner knots repeated `degree` times make each span a Bezier piece of its own, joined in
    // position only, so the spike does not bend the straight parts. Scaling all knots by
    // `interval` leaves the shape as it is.
    std::vector<double> knots(degree + 1, 0.0);
    knots.insert(knots.end(), degree, 0.5);
    knots.insert(knots.end(), degree, 0.5 + 1e-3);
    knots.insert(knots.end(), degree + 1, 1.0);
    for (double& k : knots)
        k *= interval;
    return placedNurbs3(place, control, std::vector<double>(control.size(), 1.0), knots, degree);
}

LoopChecksFound expectLoopChecksFind(std::vector<int> curves, double contact, bool meets, const std::string& truth)
{
    // Neither start value is a result the checks below accept, so a call that leaves `valid`
    // unwritten fails the expectation.
    int valid = -1;
    double gap = -1.0;
    EXPECT_EQ(validate_nsided_boundary_loop(curves.data(), static_cast<int>(curves.size()), contact, &valid, &gap), 0)
        << tolvane_test::lastError();
    EXPECT_EQ(valid, meets ? 0 : 1) << "validate_nsided_boundary_loop; truth " << truth;

    // This check takes its handles as doubles, which hold every int exactly.
    const std::vector<double> handles(curves.begin(), curves.end());
    NSidedValidationResult told{};
    char reasons[512] = {};
    validate_nsided_boundary_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, contact, &told, nullptr,
                                 nullptr, reasons, sizeof reasons);
    EXPECT_EQ(told.has_intersections, meets ? 1 : 0) << "validate_nsided_boundary_rbf: " << reasons << "; truth " << truth;
    EXPECT_EQ(told.is_closed, 1) << reasons;
    return {told, reasons};
}

Eigen::Vector3d curveAt(int curve, double share)
{
    // The two calls report success differently: 1 from the range, 0 from the evaluation.
    double start = 0.0, end = 1.0;
    EXPECT_EQ(get_curve_parameter_range(curve, &start, &end), 1);
    Eigen::Vector3d p;
    EXPECT_EQ(evaluate_curve_position(curve, start + share * (end - start), &p.x(), &p.y(), &p.z()), 0);
    return p;
}

Eigen::Vector3d coonsOf(const std::vector<int>& sides, double x, double y)
{
    // Sides 0 and 1 run along growing x and y, sides 2 and 3 back again, hence 1 - x and 1 - y. At
    // y = 0 the corner terms cancel the blend of sides 3 and 1 where the sides join, leaving side
    // 0 itself.
    const auto at = [&](std::size_t k, double t) { return curveAt(sides[k], t); };
    return (1 - y) * at(0, x) + y * at(2, 1 - x) + (1 - x) * at(3, 1 - y) + x * at(1, y) -
           ((1 - x) * (1 - y) * at(0, 0) + x * (1 - y) * at(0, 1) + x * y * at(2, 0) + (1 - x) * y * at(2, 1));
}

Eigen::Vector2d curvePoint(int curve, const Placement& place, double share)
{
    return place.local(curveAt(curve, share));
}

std::vector<Eigen::Vector2d> drawnOutline(const std::vector<int>& curves, const Placement& place, int perCurve)
{
    std::vector<Eigen::Vector2d> points;
    for (const int curve : curves)
        for (int k = 0; k < perCurve; ++k)
            points.push_back(curvePoint(curve, place, static_cast<double>(k) / perCurve));
    return points;
}

void appendArc(std::vector<Eigen::Vector2d>& outline, const Eigen::Vector2d& c, double r, double a, double b)
{
    // Rounding up keeps each step at 1e-3 or less: a quarter turn takes 1571 steps. Equal angles
    // add nothing, and b below a runs clockwise.
    const int steps = static_cast<int>(std::ceil(std::abs(b - a) / 1e-3));
    for (int k = 0; k < steps; ++k) {
        const double t = a + (b - a) * k / steps;
        outline.push_back(c + r * Eigen::Vector2d(std::cos(t), std::sin(t)));
    }
}

}  // namespace tolvane::test_support
