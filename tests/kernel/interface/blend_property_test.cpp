// Blends between generated hard curves, over tensions of every sign: a blend that is made runs
// from the first curve's end to the second's start and keeps the continuity it is named for at
// both ends (tangent direction and sense for G1, the curvature vector too for G2), judged on the
// blend's own control points against the ends of the cases computed here; curves that already
// meet leave nothing to blend and are refused, with a reason.

#include "registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace ts = tolvane::test_support;
using ts::CurveCase;
using ts::Vec3;

namespace {

// The blend as a Bézier curve of its own control points.
CurveCase blendCase(int handle)
{
    std::vector<double> values(3 * 16);
    const int count = get_control_points(handle, values.data(), 16);
    CurveCase c;
    c.kind = ts::CurveKind::Bezier;
    for (int i = 0; i < count; ++i)
        c.points.push_back({values[3 * i], values[3 * i + 1], values[3 * i + 2]});
    c.degree = count - 1;
    return c;
}

double angle(const Vec3& a, const Vec3& b) { return std::atan2(ts::norm(ts::cross(a, b)), ts::dot(a, b)); }

Vec3 curvatureVector(const ts::CurveJet& j)
{
    const double speed2 = ts::dot(j.first, j.first);
    // κ N = (c'' - (c'' · T) T) / |c'|²
    const Vec3 t = ts::unit(j.first);
    return ts::scale(ts::sub(j.second, ts::scale(t, ts::dot(j.second, t))), 1.0 / speed2);
}

class BlendProperties : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(BlendProperties, BlendsKeepTheirContinuityAtBothEndsOrAreRefused)
{
    ts::HardCurveOptions options;
    options.smoothOnly = true;
    options.farShifts = false;
    options.lines = false;
    const auto firsts = ts::hardCurves(7605, 150, options);
    const auto seconds = ts::hardCurves(7606, 150, options);
    ts::HardInputRandom random(7607);
    static constexpr std::array<double, 8> kTension2 = {-1.5, -1.0, -0.5, 0.0, 0.3, 0.99, 1.0, 1.4};
    static constexpr std::array<double, 6> kTension1 = {-1.0, 0.0, 0.2, 1.0, 2.0, 5.0};
    static const char* const kContinuity[] = {"G0", "G1", "G2"};
    int made[3] = {0, 0, 0};
    int refused[3] = {0, 0, 0};
    for (std::size_t index = 0; index < firsts.size(); ++index) {
        const CurveCase& a = firsts[index];
        // The second curve starts a gap away from the first's end, or right on it.
        const bool meeting = random.chance(0.2);
        const ts::CurveJet endA = ts::jet(a, 1.0);
        const double scale = std::max(ts::size(a), 1e-3);
        const Vec3 target =
            meeting ? endA.point : ts::add(endA.point, ts::vectorOfLength(random, scale * random.uniform(0.2, 2.0)));
        CurveCase b = ts::shifted(seconds[index], ts::sub(target, ts::pointAt(seconds[index], 0.0)));
        const int first = ts::makeCurve(a);
        const int second = ts::makeCurve(b);
        ASSERT_GT(first, 0) << a.label;
        ASSERT_GT(second, 0) << b.label;
        const ts::CurveJet startB = ts::jet(b, 0.0);
        const double gap = ts::norm(ts::sub(startB.point, endA.point));
        for (int continuity = 0; continuity < 3; ++continuity) {
            const double t1 = kTension1[static_cast<std::size_t>(random.integer(0, 5))];
            const double t2 = kTension2[static_cast<std::size_t>(random.integer(0, 7))];
            const int symmetric = random.integer(0, 1);
            SCOPED_TRACE(testing::Message() << a.label << " to " << b.label << ", " << kContinuity[continuity]
                                            << ", tensions " << t1 << " / " << t2 << ", symmetric " << symmetric
                                            << (meeting ? ", curves that meet" : ""));
            const int blend = blend_curves(first, second, kContinuity[continuity], t1, t2, symmetric);
            if (meeting) {
                EXPECT_LE(blend, 0) << "a blend between curves that already meet";
            }
            if (blend <= 0) {
                EXPECT_FALSE(ts::lastErrorText().empty());
                ++refused[continuity];
                continue;
            }
            ++made[continuity];
            const CurveCase c = blendCase(blend);
            const ts::CurveJet from = ts::jet(c, 0.0);
            const ts::CurveJet to = ts::jet(c, 1.0);
            const double rounding = 1e-12 * std::max({1.0, ts::reach(a), ts::reach(b)});
            EXPECT_LT(ts::norm(ts::sub(from.point, endA.point)), rounding + 1e-12 * gap);
            EXPECT_LT(ts::norm(ts::sub(to.point, startB.point)), rounding + 1e-12 * gap);
            if (continuity >= 1) {
                EXPECT_GT(ts::norm(from.first), 0.0);
                EXPECT_GT(ts::norm(to.first), 0.0);
                EXPECT_LT(angle(from.first, endA.first), 1e-7) << "the blend leaves the first curve along another tangent";
                EXPECT_LT(angle(to.first, startB.first), 1e-7) << "the blend reaches the second curve along another tangent";
            }
            if (continuity == 2) {
                // Read from control points, a curvature carries their rounding over the square of
                // the end speed: a small tension leaves less of it.
                const auto bound = [&](const ts::CurveJet& end, const Vec3& k) {
                    return 1e-6 * std::max(1.0, ts::norm(k)) + rounding / ts::dot(end.first, end.first);
                };
                const Vec3 k0 = curvatureVector(endA), k1 = curvatureVector(startB);
                EXPECT_LT(ts::norm(ts::sub(curvatureVector(from), k0)), bound(from, k0));
                EXPECT_LT(ts::norm(ts::sub(curvatureVector(to), k1)), bound(to, k1));
            }
        }
        clear_all_curves();
    }
    for (int continuity = 0; continuity < 3; ++continuity) {
        std::cout << kContinuity[continuity] << " blends: " << made[continuity] << " made, " << refused[continuity]
                  << " refused" << std::endl;
        EXPECT_GT(made[continuity], 40) << kContinuity[continuity];
    }
}
