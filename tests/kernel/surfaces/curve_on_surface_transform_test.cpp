// Curves on turning surfaces under matrices: the domain curve stays in the surface's parameter
// plane, so the moved curve is the mapped curve only while the surface's image keeps its
// parameters. Under a similarity it does, and the curve follows; under a stretch the image is the
// exact rational form, of other parameters, and the matrix is refused with the gap it found.

#include "curves/analytic_curves_2d.h"
#include "surfaces/cone_surface.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point2D;
using orn::foundation::Point3D;
using orn::foundation::Transform3D;
using orn::foundation::Vector3D;
using orn::geometry::CurveOnSurface;
using orn::geometry::LinearCurve2D;
using orn::geometry::Surface;

// Draws one unit vector from the shared generator, so every call moves the random sequence on.
// Adding or reordering calls changes all later shapes and matrices of the same seed.
Vector3D randomAxis(tolvane::test_support::HardInputRandom& random)
{
    const auto a = random.unitVector();
    return Vector3D(a[0], a[1], a[2]);
}

// Pairs each kind's name, used only in failure traces, with a factory taking generator, centre and
// size. The factories draw the axis and any second length themselves, so the kinds consume
// different amounts of the random sequence.
std::vector<std::pair<std::string, std::function<std::shared_ptr<Surface>(tolvane::test_support::HardInputRandom&,
                                                                          const Point3D&, double)>>>
turningKinds()
{
    using R = tolvane::test_support::HardInputRandom;
    return {
        {"sphere", [](R& r, const Point3D& c, double s) { return std::make_shared<orn::geometry::SphereSurface>(c, s, randomAxis(r)); }},
        {"cylinder", [](R& r, const Point3D& c, double s) {
             return std::make_shared<orn::geometry::CylinderSurface>(c, randomAxis(r), s, s * r.uniform(0.2, 3.0)); }},
        {"cone", [](R& r, const Point3D& c, double s) {
             return std::make_shared<orn::geometry::ConeSurface>(c, randomAxis(r), s, s * r.uniform(0.2, 3.0)); }},
        {"torus", [](R& r, const Point3D& c, double s) {
             // The factor stays below 1, which keeps the last length shorter than the one before
             // it: for s = 10 it lies between 1 and 6.
             return std::make_shared<orn::geometry::TorusSurface>(c, randomAxis(r), s, s * r.uniform(0.1, 0.6)); }},
    };
}

} // namespace

TEST(CurveOnSurfaceTransform, FollowsASimilarityAndRefusesAStretchOfTheParameters)
{
    // Fixed seeds make a failure repeatable. Three seeds, four kinds and three matrices give 36
    // cases.
    for (const std::uint64_t seed : {41u, 42u, 43u}) {
        tolvane::test_support::HardInputRandom random(seed);
        for (const auto& [name, make] : turningKinds()) {
            // Sizes spread evenly over six decades, so tolerances and shifts below must scale with
            // the size instead of being fixed lengths.
            const double size = random.logUniform(1e-3, 1e3);
            const bool far = random.chance(0.5);
            // The shift is drawn even when it goes unused, so the later draws do not depend on
            // which way the coin fell.
            const auto shift = random.farShift();
            const Point3D centre = far ? Point3D(shift[0], shift[1], shift[2]) : Point3D(0, 0, 0);
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << name << " of size " << size << " at ("
                                            << centre.x() << ", " << centre.y() << ", " << centre.z() << ")");
            const std::shared_ptr<Surface> surface = make(random, centre, size);
            const auto d = surface->getParameterDomain();
            // Maps fractions of the domain to parameters: 0 gives the lower bound, 1 the upper,
            // whatever range the kind uses.
            const auto inside = [&](double fu, double fv) {
                return Point2D(d.uMin + fu * (d.uMax - d.uMin), d.vMin + fv * (d.vMax - d.vMin));
            };
            // A segment of the parameter plane across most of the domain, off the knots.
            const double endV = random.uniform(0.7, 0.95);
            // With startU at most 0.2 and endU at least 0.8, the segment covers at least 0.6 of
            // the u range; in v it covers at least 0.7 - 0.3 = 0.4. Both parameters therefore vary
            // along the curve.
            const double endU = random.uniform(0.8, 0.95);
            const double startV = random.uniform(0.05, 0.3);
            const double startU = random.uniform(0.05, 0.2);
            const CurveOnSurface curve(
                std::make_shared<LinearCurve2D>(inside(startU, startV), inside(endU, endV)), 1, surface);
            const double angle = random.uniform(-3.0, 3.0);
            // The translation is multiplied by the size to stay in proportion: a surface of size
            // 0.001 moves by (0.001, -0.002, 0.0005).
            const Transform3D turn = Transform3D::rotation(randomAxis(random), angle)
                                         .compose(Transform3D::translation(Vector3D(1.0, -2.0, 0.5) * size));
            const double scale = random.uniform(0.5, 2.0);
            // Despite its name, this value is passed as the third factor of the stretch. The
            // factors are at most 0.8, exactly 1 and at least 1.5, so no two are equal and the
            // matrix cannot be a similarity.
            const double stretchY = random.uniform(0.3, 0.8);
            const double stretchX = random.uniform(1.5, 3.0);
            // The sum of absolute coordinates is at least the centre's distance from the origin,
            // and 8 sizes are added for the extent of the shape.
            const double farthest = std::abs(centre.x()) + std::abs(centre.y()) + std::abs(centre.z()) + 8 * size;
            // Takes the larger of a share of the size and a rounding allowance that grows with the
            // distance from the origin. At size 1 around the origin the second term is about
            // 2.3e-13, so 1e-9 holds; with coordinates summing to 1e6 it is about 2.8e-8 and takes
            // over.
            const double tolerance = std::max(1e-9 * size, 64 * 2.2e-16 * 2 * farthest);
            const auto range = curve.getParameterInterval();
            // A rigid motion keeps every kind's parameters; a uniform scale changes the length
            // parameters of cylinders and cones, and a stretch those of every turning kind.
            const struct {
                // The two flags give three outcomes: false/false demands a moved curve, true/false
                // accepts either a curve or a refusal, and true/true demands the refusal.
                const char* label;
                Transform3D matrix;
                bool mayRefuse;
                bool mustRefuse;
            } cases[] = {
                {"rigid motion", turn, false, false},
                {"uniform scale", turn.compose(Transform3D::scaling(scale, scale, scale)), true, false},
                {"stretch", turn.compose(Transform3D::scaling(stretchX, 1.0, stretchY)), true, true},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.label);
                std::unique_ptr<orn::geometry::Curve> moved;
                try {
                    // Only std::invalid_argument counts as a refusal; an exception of another type
                    // escapes the handler and fails the test.
                    moved = curve.transform(c.matrix);
                } catch (const std::invalid_argument& refusal) {
                    EXPECT_TRUE(c.mayRefuse) << refusal.what();
                    // The reason is checked too, so a refusal on some other ground does not pass
                    // for the expected one.
                    EXPECT_NE(std::string(refusal.what()).find("other parameters"), std::string::npos) << refusal.what();
                    // After a refusal there is no moved curve to measure, so the loop goes on to
                    // the next matrix.
                    continue;
                }
                EXPECT_FALSE(c.mustRefuse) << "a stretch of a turning surface kept the curve's parameters";
                ASSERT_NE(moved, nullptr);
                double worst = 0.0;
                for (int i = 0; i <= 64; ++i) {
                    // The shift of 0.37 keeps the samples off both ends and off round fractions:
                    // they run from about 0.0057 to 0.9903 of the interval.
                    const double t = range.start + (range.end - range.start) * (i + 0.37) / 65.0;
                    worst = std::max(worst, c.matrix.transform(curve.evaluate(t)).distanceTo(moved->evaluate(t)));
                }
                EXPECT_LT(worst, tolerance * 4) << "a point of the moved curve off the mapped curve";
            }
        }
    }
}
