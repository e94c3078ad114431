// Matrices applied to generated curves and to normal offsets of them, through the pending matrix
// (set_curve_matrix, apply_curve_matrix) and through transform_curve: under rotations, similarities,
// mirrors, unequal scales and shears the result is the image of the curve, every point of it on
// M(curve) and every point of M(curve) on it. The truth maps points computed here.

#include "registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace ts = tolvane::test_support;
using ts::CurveCase;
using ts::Vec3;

namespace {

using Matrix = ts::AffineMatrix;
using ts::mapPoint;

Matrix compose(const std::array<double, 9>& linear, const Vec3& shift)
{
    return {linear[0], linear[1], linear[2], shift[0], linear[3], linear[4], linear[5], shift[1],
            linear[6], linear[7], linear[8], shift[2], 0,         0,         0,         1};
}

// A rotation about a random axis, then one of: nothing, a uniform scale, a mirror, an unequal
// scale, a shear, a strong reduction.
std::pair<Matrix, std::string> randomMatrix(ts::HardInputRandom& random)
{
    const Vec3 a = random.unitVector();
    const double t = random.uniform(-M_PI, M_PI), c = std::cos(t), s = std::sin(t), k = 1 - c;
    std::array<double, 9> r = {c + a[0] * a[0] * k,        a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s,
                               a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k,        a[1] * a[2] * k - a[0] * s,
                               a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k};
    struct Extra {
        std::array<double, 9> linear;
        const char* kind;
    };
    static const Extra kExtras[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, "rotation"},
        {{2.5, 0, 0, 0, 2.5, 0, 0, 0, 2.5}, "similarity"},
        {{1, 0, 0, 0, -1, 0, 0, 0, 1}, "mirror"},
        {{3, 0, 0, 0, 1, 0, 0, 0, 0.5}, "unequal scale"},
        {{1, 0.8, 0, 0, 1, 0.3, 0, 0, 1}, "shear"},
        {{0.005, 0, 0, 0, 0.005, 0, 0, 0, 0.005}, "strong reduction"},
    };
    const Extra& chosen = kExtras[random.integer(0, 5)];
    const std::array<double, 9>& extra = chosen.linear;
    const std::string kind = chosen.kind;
    std::array<double, 9> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int q = 0; q < 3; ++q)
                m[3 * i + j] += extra[3 * i + q] * r[3 * q + j];
    return {compose(m, ts::vectorOfLength(random, random.uniform(0, 5))), kind};
}

// The normal offset's exact point: base + d (T × n), n the base's plane normal turned to +z.
Vec3 offsetPoint(const CurveCase& c, const Vec3& n, double d, double s)
{
    const ts::CurveJet j = ts::jet(c, std::clamp(s, 1e-12, 1.0 - 1e-12));
    return ts::add(j.point, ts::scale(ts::unit(ts::cross(j.first, n)), d));
}

class TransformProperties : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(TransformProperties, EveryRouteGivesTheImageOfCurvesAndOffsets)
{
    ts::HardCurveOptions options;
    options.planarOnly = true;
    options.smoothOnly = true;
    options.farShifts = false;
    options.lines = false;
    ts::HardInputRandom random(7611);
    int index = 0;
    for (const CurveCase& c : ts::hardCurves(7612, 100, options)) {
        SCOPED_TRACE(c.label);
        const auto [m, kind] = randomMatrix(random);
        const Vec3 n = ts::orientedPlaneNormal(c);
        const double size = ts::size(c);
        // A normal offset well inside the radius of curvature, or the curve itself.
        const bool offset = index++ % 2 == 0 && ts::norm(n) > 0.0;
        double d = 0.0;
        if (offset) {
            double smallestRadius = std::numeric_limits<double>::infinity();
            for (int i = 0; i <= 1000; ++i) {
                const ts::CurveJet j = ts::jet(c, std::clamp(i / 1000.0, 1e-9, 1 - 1e-9));
                const double v = ts::norm(j.first);
                smallestRadius = std::min(smallestRadius, v * v * v / ts::norm(ts::cross(j.first, j.second)));
            }
            d = std::min(0.3 * smallestRadius, 0.2 * size) * (random.chance(0.5) ? 1 : -1);
            if (std::abs(d) < 2e-4)
                continue;
        }
        const std::function<Vec3(double)> source = [&](double s) {
            return offset ? offsetPoint(c, n, d, s) : ts::pointAt(c, s);
        };
        const ts::SampledCurve image([&, m = m](double s) { return mapPoint(m, source(s)); }, 600);
        // A normal offset under a non-similar map becomes its spline, fitted within the kernel's
        // default 1e-6 and then stretched by the map (at most 3 here).
        const double tolerance = std::max(3e-5 * size, 4e-6);
        for (int route = 0; route < 2; ++route) {
            SCOPED_TRACE(testing::Message() << kind << (offset ? ", normal offset" : "")
                                            << (route == 0 ? ", pending matrix" : ", transform_curve"));
            const int base = ts::makeCurve(c);
            ASSERT_GT(base, 0);
            const int curve = offset ? create_curve_normal_offset(base, d) : base;
            if (curve <= 0) {
                // A bend sharper than the sampling above saw: the offset is refused for folding.
                EXPECT_NE(ts::lastErrorText().find("folds"), std::string::npos) << ts::lastErrorText();
                continue;
            }
            int result = curve;
            if (route == 0) {
                ASSERT_EQ(set_curve_matrix(curve, m.data()), 0);
                if (apply_curve_matrix(curve) != 0) {
                    EXPECT_FALSE(ts::lastErrorText().empty());
                    continue; // refused with a reason: the curve keeps what it was
                }
            } else {
                result = transform_curve(curve, m.data());
                if (result <= 0) {
                    EXPECT_FALSE(ts::lastErrorText().empty());
                    continue;
                }
            }
            double worst = 0.0;
            for (const Vec3& p : ts::kernelSamples(result, 60))
                worst = std::max(worst, image.distance(p));
            EXPECT_LT(worst, tolerance) << "a point of the result off the image";
            const auto [r0, r1] = ts::kernelRange(result);
            const ts::SampledCurve made(
                [&, r0 = r0, r1 = r1](double s) { return ts::kernelPoint(result, r0 + s * (r1 - r0)); }, 400);
            double uncovered = 0.0;
            for (int i = 0; i <= 30; ++i)
                uncovered = std::max(uncovered, made.distance(image.at(i / 30.0)));
            EXPECT_LT(uncovered, tolerance) << "a part of the image missing from the result";
        }
        clear_all_curves();
    }
}
