// Rebuilds of generated conics to a tolerance: the rebuilt curve stays within the distance
// tolerance of the source everywhere (judged against the case's own points), and a closed source
// (full circles and ellipses, exact rational ones) gives a closed result whose tangent runs on
// across the seam.

#include "interface/registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ts = tolvane::test_support;
using ts::CurveCase;
using ts::Vec3;

namespace {

class RebuildProperties : public tolvane_test::RegistryTest {};

double angle(const Vec3& a, const Vec3& b) { return std::atan2(ts::norm(ts::cross(a, b)), ts::dot(a, b)); }

// Closed cases of every kind (circles, ellipses up to 1:20, exact rational ones on odd domains),
// and open arcs beside them.
std::vector<CurveCase> rebuildCases()
{
    ts::HardInputRandom random(7613);
    std::vector<CurveCase> cases;
    for (int k = 0; k < 160; ++k) {
        const Vec3 centre = ts::vectorOfLength(random, random.chance(0.3) ? 1e4 : random.uniform(0, 5));
        const Vec3 normal = random.unitVector();
        const Vec3 axis = ts::unit(ts::cross(normal, random.unitVector()));
        const double a = random.logUniform(1e-2, 1e2);
        const double b = a * random.logUniform(0.05, 1.0);
        switch (k % 4) {
        case 0:
            cases.push_back(ts::arcCase(centre, a, normal, axis, 0.0, 2.0 * M_PI));
            break;
        case 1:
            cases.push_back(ts::ellipseCase(centre, a, b, normal, axis, 0.0, 2.0 * M_PI));
            break;
        case 2: {
            const auto domain = random.domain();
            cases.push_back(ts::nurbsEllipseCase(centre, a, random.chance(0.5) ? a : b, normal, axis, domain));
            break;
        }
        default:
            cases.push_back(ts::arcCase(centre, a, normal, axis, 0.3, 0.3 + random.uniform(0.5, 6.0)));
            break;
        }
    }
    return cases;
}

} // namespace

TEST_F(RebuildProperties, RebuiltCurvesStayWithinToleranceAndClosedOnesStayClosed)
{
    ts::HardInputRandom random(7615);
    int closed = 0;
    for (const CurveCase& c : rebuildCases()) {
        const double size = ts::size(c);
        const double g0 = std::array<double, 3>{1e-3, 1e-4, 1e-5}[random.integer(0, 2)] * size;
        SCOPED_TRACE(testing::Message() << c.label << ", tolerance " << g0);
        const int source = ts::makeCurve(c);
        ASSERT_GT(source, 0) << ts::lastErrorText();
        const int rebuilt = rebuild_existing_curve(source, g0, 0.1, 3, 0);
        if (rebuilt <= 0) {
            EXPECT_FALSE(ts::lastErrorText().empty());
            clear_all_curves();
            continue;
        }
        double worst = 0.0;
        for (const Vec3& p : ts::kernelSamples(rebuilt, 300))
            worst = std::max(worst, ts::distanceTo(c, p));
        EXPECT_LE(worst, 1.01 * g0 + 1e-13 * ts::reach(c)) << "the rebuilt curve leaves the source";
        if (c.closed) {
            ++closed;
            const auto [t0, t1] = ts::kernelRange(rebuilt);
            const Vec3 start = ts::kernelPoint(rebuilt, t0);
            const Vec3 end = ts::kernelPoint(rebuilt, t1);
            EXPECT_LE(ts::norm(ts::sub(start, end)), 1e-12 * std::max(1.0, ts::reach(c))) << "a closed source opened";
            Vec3 first{}, last{};
            ASSERT_EQ(get_curve_tangent(rebuilt, t0, &first[0], &first[1], &first[2]), 0);
            ASSERT_EQ(get_curve_tangent(rebuilt, t1, &last[0], &last[1], &last[2]), 0);
            EXPECT_LT(angle(first, last), 1e-8) << "the tangent jumps at the seam";
        }
        clear_all_curves();
    }
    EXPECT_GE(closed, 100);
}
