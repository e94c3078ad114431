/*
 * Checks boundary ribbons, which are triples of curves holding a surface side's points and its
 * first and second derivatives across that side, and the surface built from four such triples. A
 * patch handle goes through extraction once per side, the twelve curve handles land in one array,
 * and that array feeds the Hermite construction. Extracted curves and rebuilt surfaces are both
 * compared with derivatives evaluated directly on the source surface. Sides are numbered 0 and 1
 * for the ends of u, 2 and 3 for the ends of v, and the curve of a given kind sits at index 3 *
 * side + kind.
 */
#include "interface/bad_input_support.h"
#include "curves/curve.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using orn::geometry::Curve;
using orn::geometry::Surface;

// The four interior values are not multiples of 1/7, so they fall between eight equally spaced
// samples and test the curve itself rather than its sample points. The values 0 and 1 add the
// corners, where two sides meet.
const std::vector<double> kOffGrid = {0.0, 0.113, 0.37, 0.5, 0.8123, 1.0};

class RibbonApi : public tolvane_test::RegistryTest {
protected:
    // A bicubic Bézier patch with an uneven net: every boundary, cross derivative and second cross
    // derivative is a cubic in the running parameter.
    static int bicubic()
    {
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Three coordinates are appended per control point, with j running fastest. For i
                // = 1, j = 2 the point is (1.4, 1.8, 0.7), the last from 0.3 * (13 % 5) - 0.2.
                net.insert(net.end(), {i + 0.1 * j * j, j - 0.2 * i, 0.3 * ((i * 7 + j * 3) % 5) - 0.1 * i * j});
            }
        }
        return create_surface_bspline_clamped(net.data(), 4, 4, 3, 3);
    }
    // The looked-up pointer is dereferenced at once, so a test has to establish that the handle is
    // good before calling this.
    static const Surface& surface(int h) { return *orn_internal::getSurfaceAs<Surface>(h); }
    static const Curve& curve(int h) { return *orn_internal::getCurveAs<Curve>(h); }
    // Point, first and second derivative across boundary b at running parameter s of [0, 1].
    static std::array<Eigen::Vector3d, 3> across(const Surface& s, int b, double t)
    {
        // Sides 0 and 1 pin u and let t run along v; sides 2 and 3 do the reverse. Side 3 at t =
        // 0.37 gives (0.37, 1). The pinned values hold only for a surface whose domain is the unit
        // square.
        const double u = b == 0 ? 0.0 : b == 1 ? 1.0 : t;
        const double v = b == 2 ? 0.0 : b == 3 ? 1.0 : t;
        const auto e = s.evaluateDerivatives(u, v, 2);
        // The derivative is taken towards increasing u or v on both opposite sides, so it points
        // into the patch at 0 and out of it at 1. Ribbons follow the same sign convention.
        return {e.point.asVector(), (b < 2 ? e.du : e.dv).asVector(), (b < 2 ? e.duu : e.dvv).asVector()};
    }
};

TEST_F(RibbonApi, RibbonsCarryTheBoundaryDerivativesAndTheHermiteSurfaceMatchesThem)
{
    const int patch = bicubic();
    ASSERT_GT(patch, 0);
    std::array<int, 12> ribbons{};
    for (int b = 0; b < 4; ++b) {
        ASSERT_EQ(extract_surface_derivative_ribbon(patch, b, 8, ribbons.data() + 3 * b), 0) << tolvane_test::lastError();
        for (double t : kOffGrid) {
            const auto truth = across(surface(patch), b, t);
            for (int kind = 0; kind < 3; ++kind) {
                EXPECT_LT((curve(ribbons[3 * b + kind]).evaluate(t).asVector() - truth[kind]).norm(), 1e-9)
                    << "boundary " << b << " kind " << kind << " at " << t;
            }
        }
    }
    // Six is the smallest count that can hold point, first and second derivative at both ends of a
    // direction. The unequal pair would expose an exchange of the two counts.
    for (const auto& [nu, nv] : {std::pair{6, 6}, std::pair{8, 11}}) {
        const int hermite = create_hermite_surface_4sided(ribbons.data(), nu, nv);
        ASSERT_GT(hermite, 0) << tolvane_test::lastError();
        for (int b = 0; b < 4; ++b) {
            for (double t : kOffGrid) {
                const auto want = across(surface(patch), b, t);
                const auto got = across(surface(hermite), b, t);
                for (int kind = 0; kind < 3; ++kind) {
                    // Adding 1 to the norm keeps the bound usable where the wanted vector is close
                    // to zero, and makes it relative where the vector is long.
                    EXPECT_LT((got[kind] - want[kind]).norm(), 1e-8 * (1 + want[kind].norm()))
                        << nu << "x" << nv << " boundary " << b << " kind " << kind << " at " << t;
                }
            }
        }
    }
}

TEST_F(RibbonApi, ACylindersRibbonEqualsItsDerivativesScaledToAUnitParameterAcross)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 3.0);
    std::array<int, 3> ribbon{};
    ASSERT_EQ(extract_surface_derivative_ribbon(cylinder, 2, 20, ribbon.data()), 0) << tolvane_test::lastError();
    const Surface& s = surface(cylinder);
    const auto domain = s.getParameterDomain();
    const auto interval = curve(ribbon[0]).getParameterInterval();
    // The ribbon keeps the surface's own u range along the side; only the direction across it is
    // rescaled to unit length.
    EXPECT_DOUBLE_EQ(interval.start, domain.uMin);
    EXPECT_DOUBLE_EQ(interval.end, domain.uMax);
    for (int k = 0; k < 20; ++k) {
        const double u = domain.uMin + (domain.uMax - domain.uMin) * k / 19.0;
        const auto e = s.evaluateDerivatives(u, domain.vMin, 2);
        EXPECT_LT(curve(ribbon[0]).evaluate(u).distanceTo(e.point), 1e-9);
        // v runs over the height 3: per unit of a parameter over [0, 1], 3 and 9 times the derivatives.
        EXPECT_LT((curve(ribbon[1]).evaluate(u).asVector() - 3.0 * e.dv.asVector()).norm(), 1e-9);
        EXPECT_LT((curve(ribbon[2]).evaluate(u).asVector() - 9.0 * e.dvv.asVector()).norm(), 1e-9);
    }
}

TEST_F(RibbonApi, TheHermiteSurfaceOfANonUnitDomainsRibbonsMeetsItAlongItsSides)
{
    // The bicubic patch of the fixture's net over u in [0, 4] and v in [-1, 1.5].
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {i + 0.1 * j * j, j - 0.2 * i, 0.3 * ((i * 7 + j * 3) % 5) - 0.1 * i * j});
        }
    }
    // Each vector has 4 + 3 + 1 = 8 knots, with the end values repeated four times so that the
    // patch reaches its boundary control points.
    const double uKnots[] = {0, 0, 0, 0, 4, 4, 4, 4}, vKnots[] = {-1, -1, -1, -1, 1.5, 1.5, 1.5, 1.5};
    const int patch = create_surface_bspline(net.data(), 4, 4, uKnots, 8, vKnots, 8, 3, 3);
    ASSERT_GT(patch, 0) << tolvane_test::lastError();
    std::array<int, 12> ribbons{};
    for (int b = 0; b < 4; ++b) {
        ASSERT_EQ(extract_surface_derivative_ribbon(patch, b, 8, ribbons.data() + 3 * b), 0) << tolvane_test::lastError();
    }
    const int hermite = create_hermite_surface_4sided(ribbons.data(), 8, 8);
    ASSERT_GT(hermite, 0) << tolvane_test::lastError();
    // Along its four sides the Hermite surface on [0, 1]² takes the patch's points and its cross
    // derivatives per unit of [0, 1] (4 and 16 times across u, 2.5 and 6.25 times across v).
    for (int b = 0; b < 4; ++b) {
        // The chain rule gives the domain's length across the side as the factor: 4 - 0 for the u
        // sides, 1.5 - (-1) for the v sides. The second derivative takes it squared.
        const double scale = b < 2 ? 4.0 : 2.5;
        for (double t : kOffGrid) {
            const double s = b == 0 ? 0.0 : b == 1 ? 1.0 : t;
            const double r = b == 2 ? 0.0 : b == 3 ? 1.0 : t;
            // Maps the unit square onto the patch's domain: s = 0.5, r = 1 becomes u = 2, v = 1.5.
            const auto e = surface(patch).evaluateDerivatives(4 * s, -1 + 2.5 * r, 2);
            const auto want = std::array<Eigen::Vector3d, 3>{
                e.point.asVector(), scale * (b < 2 ? e.du : e.dv).asVector(), scale * scale * (b < 2 ? e.duu : e.dvv).asVector()};
            const auto got = across(surface(hermite), b, t);
            for (int kind = 0; kind < 3; ++kind) {
                EXPECT_LT((got[kind] - want[kind]).norm(), 1e-8 * (1 + want[kind].norm()))
                    << "boundary " << b << " kind " << kind << " at " << t;
            }
        }
    }
}

TEST_F(RibbonApi, RefusesBadInputAndStoresNothing)
{
    const int patch = bicubic();
    std::array<int, 12> ribbons{};
    for (int b = 0; b < 4; ++b) {
        ASSERT_EQ(extract_surface_derivative_ribbon(patch, b, 6, ribbons.data() + 3 * b), 0);
    }
    std::array<int, 12> broken = ribbons;
    // Index 7 is 3 * 2 + 1, the first-derivative curve of side 2, which is the slot the error text
    // has to name below.
    broken[7] = 0;
    std::array<int, 12> surfaceInside = ribbons;
    // This handle is live but belongs to a surface, so the refusal must come from its kind and not
    // from a failed lookup.
    surfaceInside[0] = patch;
    int out[3];
    tolvane_test::expectAllRejected({
        {"one sample", [&] { return extract_surface_derivative_ribbon(patch, 0, 1, out); }, -1},
        {"boundary 4", [&] { return extract_surface_derivative_ribbon(patch, 4, 8, out); }, -2},
        {"null output", [&] { return extract_surface_derivative_ribbon(patch, 0, 8, nullptr); }, -3},
        {"unknown surface", [&] { return extract_surface_derivative_ribbon(4242, 0, 8, out); }, -4},
        {"curve handle as surface", [&] { return extract_surface_derivative_ribbon(ribbons[0], 0, 8, out); }, -4},
        {"5 x 8 net", [&] { return create_hermite_surface_4sided(ribbons.data(), 5, 8); }, -1},
        {"huge net", [&] { return create_hermite_surface_4sided(ribbons.data(), 6, 1 << 30); }, -1},
        {"null handles", [&] { return create_hermite_surface_4sided(nullptr, 6, 6); }, -2},
        {"surface among ribbons", [&] { return create_hermite_surface_4sided(surfaceInside.data(), 6, 6); }, -2},
    });
    EXPECT_EQ(create_hermite_surface_4sided(broken.data(), 6, 6), -2);
    // The message is read straight after the refused call, because another failing call in between
    // could replace it.
    EXPECT_NE(tolvane_test::lastError().find("V_MIN tangent (0)"), std::string::npos);
}

} // namespace
