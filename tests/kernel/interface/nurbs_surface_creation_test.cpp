// Rational surfaces from a caller's net, weights and knots: the weights shape the surface (a
// half cylinder of two exact quarter arcs), and bad input stores nothing.
#include "surface_test_support.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace tolvane_test;

namespace {

constexpr double kRadius = 2.0;
// Each arc needs three points and the two share the middle one, so 3 + 3 - 1 = 5.
constexpr int kNu = 5; // two quadratic quarter arcs around the z axis
constexpr int kNv = 4; // a cubic line along z

struct HalfCylinder {
    std::vector<double> net; // V index fastest
    std::vector<double> weights;
    // A knot vector holds count + degree + 1 values: 5 + 2 + 1 = 8 here and 4 + 3 + 1 = 8 for V.
    // The knot 0.5 is doubled, matching the degree, so the surface passes through the middle row
    // of the net where the arcs meet.
    std::vector<double> uKnots{0, 0, 0, 0.5, 0.5, 1, 1, 1};
    std::vector<double> vKnots{0, 0, 0, 0, 1, 1, 1, 1};
};

HalfCylinder halfCylinder()
{
    // The middle weight of an exact quarter arc is cos 45°.
    const double w = std::sqrt(0.5);
    const double xy[kNu][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const double uWeights[kNu] = {1, w, 1, w, 1};
    HalfCylinder c;
    for (int i = 0; i < kNu; ++i)
        for (int j = 0; j < kNv; ++j) {
            // Points are stored as plain positions, not multiplied by their weights. The corner
            // rows lie off the cylinder, at 2·√2 from the axis, and the weights draw the surface
            // back in.
            c.net.insert(c.net.end(), {kRadius * xy[i][0], kRadius * xy[i][1], 3.0 * j});
            c.weights.push_back(uWeights[i]);
        }
    return c;
}

class NurbsSurfaceCreation : public RegistryTest {};

} // namespace

TEST_F(NurbsSurfaceCreation, WeightsPutEverySampleOnTheCylinder)
{
    const HalfCylinder c = halfCylinder();
    const int handle = create_surface_nurbs(c.net.data(), kNu, kNv, c.weights.data(), c.uKnots.data(), 8,
                                            c.vKnots.data(), 8, 2, 3);
    ASSERT_GT(handle, 0) << lastErrorText();
    for (double u : {0.0, 0.1, 0.25, 0.4, 0.5, 0.77, 1.0})
        for (double v : {0.0, 0.3, 1.0}) {
            const auto p = pointAt(handle, u, v);
            // At u = 0.25 the basis is 1/4, 1/2, 1/4, so x = y = 2·(0.25 + 0.5w)/(0.5 + 0.5w) =
            // 1.4142, at distance 2 from the axis. With equal weights x and y would be 1.5, at
            // distance 2.12.
            EXPECT_NEAR(std::hypot(p[0], p[1]), kRadius, 1e-12) << u << ", " << v;
            // The rows stand at z = 0, 3, 6, 9; evenly spaced, they make the cubic linear in v.
            EXPECT_NEAR(p[2], 9.0 * v, 1e-12);
        }
    expectNear3(pointAt(handle, 0.5, 0.0), {0.0, kRadius, 0.0}, 1e-12);
    int nu = 0, nv = 0;
    std::vector<double> net(3 * kNu * kNv);
    ASSERT_EQ(get_surface_control_points(handle, net.data(), kNu * kNv, &nu, &nv), kNu * kNv);
    EXPECT_EQ(nu, kNu);
    EXPECT_EQ(nv, kNv);
    // Exact equality: the net must come back as it was given, with no weight multiplied in.
    EXPECT_EQ(net, c.net);
}

TEST_F(NurbsSurfaceCreation, RefusesBadInputAndStoresNothing)
{
    struct Case {
        const char* name;
        // Damages a fresh copy of the valid input; the two integers are the U and V degrees.
        std::function<void(HalfCylinder&, int&, int&)> spoil;
    };
    const std::vector<Case> cases = {
        {"zero weight", [](HalfCylinder& c, int&, int&) { c.weights[3] = 0.0; }},
        {"negative weight", [](HalfCylinder& c, int&, int&) { c.weights[0] = -1.0; }},
        {"NaN weight", [](HalfCylinder& c, int&, int&) { c.weights[7] = std::nan(""); }},
        {"infinite point", [](HalfCylinder& c, int&, int&) { c.net[5] = INFINITY; }},
        {"decreasing knots", [](HalfCylinder& c, int&, int&) { c.uKnots[3] = 0.9; }},
        {"short knot vector", [](HalfCylinder& c, int&, int&) { c.vKnots.pop_back(); }},
        {"degree at the count", [](HalfCylinder&, int& p, int&) { p = kNu; }},
        {"degree 0", [](HalfCylinder&, int&, int& q) { q = 0; }},
    };
    for (const Case& bad : cases) {
        // Rebuilt for each case, so that exactly one defect is present and a refusal can be put
        // down to it.
        HalfCylinder c = halfCylinder();
        int p = 2, q = 3;
        bad.spoil(c, p, q);
        // The knot counts come from the vectors, so the shortened one is passed honestly as 7
        // where 4 + 3 + 1 = 8 are needed.
        EXPECT_EQ(create_surface_nurbs(c.net.data(), kNu, kNv, c.weights.data(), c.uKnots.data(),
                                       static_cast<int>(c.uKnots.size()), c.vKnots.data(),
                                       static_cast<int>(c.vKnots.size()), p, q),
                  -1)
            << bad.name;
    }
    const HalfCylinder c = halfCylinder();
    // Missing weights are refused too, not taken as all ones.
    EXPECT_EQ(create_surface_nurbs(c.net.data(), kNu, kNv, nullptr, c.uKnots.data(), 8, c.vKnots.data(), 8, 2, 3), -1);
    EXPECT_EQ(get_surfaces_count(), 0);
}

TEST_F(NurbsSurfaceCreation, WeightsReadBackInNetOrderWithTheirCountFirst)
{
    const HalfCylinder c = halfCylinder();
    const int handle = create_surface_nurbs(c.net.data(), kNu, kNv, c.weights.data(), c.uKnots.data(), 8,
                                            c.vKnots.data(), 8, 2, 3);
    ASSERT_GT(handle, 0) << lastErrorText();
    // No valid weight is negative, so -1 marks an entry that was not written.
    std::vector<double> weights(kNu * kNv, -1.0);
    int count = 0;
    EXPECT_EQ(get_surface_weights(handle, weights.data(), 3, &count), -2); // too small: count only
    EXPECT_EQ(count, kNu * kNv);
    EXPECT_EQ(weights[0], -1.0);
    ASSERT_EQ(get_surface_weights(handle, weights.data(), count, &count), 0);
    EXPECT_EQ(weights, c.weights);
    // An unknown handle and a null buffer have separate codes, -3 and -1.
    EXPECT_EQ(get_surface_weights(handle + 1000, weights.data(), count, &count), -3);
    EXPECT_EQ(get_surface_weights(handle, nullptr, count, &count), -1);

    const double bezierNet[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
    const int polynomial = create_surface_bezier(bezierNet, 2, 2);
    ASSERT_GT(polynomial, 0);
    // This surface was made without weights, which is reported as -7 and not as a list of ones.
    EXPECT_EQ(get_surface_weights(polynomial, weights.data(), count, &count), -7);

    // A quarter circle of degree 2: three points, 3 + 2 + 1 = 6 knots. The curve call is held to
    // the same codes as the surface call.
    const double arc[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double arcWeights[] = {1, std::sqrt(0.5), 1};
    const double arcKnots[] = {0, 0, 0, 1, 1, 1};
    const int curve = create_curve_nurbs(arc, 3, arcWeights, arcKnots, 6, 2);
    ASSERT_GT(curve, 0);
    std::vector<double> curveWeights(3);
    ASSERT_EQ(get_curve_weights(curve, curveWeights.data(), 3, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(curveWeights, std::vector<double>(std::begin(arcWeights), std::end(arcWeights)));
    EXPECT_EQ(get_curve_weights(curve, curveWeights.data(), 2, &count), -2);
    const int line = create_curve_line(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(get_curve_weights(line, curveWeights.data(), 3, &count), -7);
    EXPECT_EQ(get_curve_weights(curve + 1000, curveWeights.data(), 3, &count), -3);
}
