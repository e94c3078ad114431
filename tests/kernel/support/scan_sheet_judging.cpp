/*
 * Places a unit-sized height function as a sheet, measures how sample places cover it, and judges
 * the HRBF surface made from it. The gap and hull functions look only at the places, the bend
 * functions only at the height. judgedOnTheSheet makes the surface and records the outcome in a
 * SheetJudged, which the two expect functions then read.
 */
#include "support/scan_sheet_judging.h"

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "support/central_slopes.h"
#include "support/hrbf_sheet_measures.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane::test_support {

void placeUnitSheet(HrbfSheet& sheet, const UnitHeight& unitHeight, double shift, double size, double noise,
                    const double (&low)[2], const double (&high)[2], double normalU, double normalV)
{
    const double o = shift, s = size, nu = normalU, nv = normalV;
    const auto [hu, hv] = centralSlopes(unitHeight, nu, nv);
    const double length = std::hypot(hu, hv, 1.0);
    // The upward normal of z = h(u, v) is (-hu, -hv, 1) over its length. All three axes share one
    // shift and size, so the unit slopes hold for the placed sheet too.
    sheet.constraint = {o + s * nu, o + s * nv, o + s * unitHeight(nu, nv), -hu / length, -hv / length,
                        1.0 / length, 1.0};
    sheet.box = {o + s * low[0], o + s * high[0], o + s * low[1], o + s * high[1]};
    sheet.size = s;
    sheet.noise = noise * s;
    sheet.shift = {o, o, o};
    sheet.height = [unitHeight, o, s](double x, double y) { return o + s * unitHeight((x - o) / s, (y - o) / s); };
}

double widestGap(const std::vector<std::array<double, 2>>& at, const std::array<double, 4>& box, int steps,
                 const UnitRegion& within)
{
    double widest = 0.0;
    const auto& [u0, u1, v0, v1] = box;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            const double u = u0 + (u1 - u0) * i / steps, v = v0 + (v1 - v0) * j / steps;
            if (within && !within(u, v))
                continue;
            // Twice the distance to the nearest place is the width of the empty circle about this
            // grid point: between places at 0 and 1, the middle gives 1. With no places the gap is
            // infinite; `steps` must be positive.
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& p : at)
                nearest = std::min(nearest, std::hypot(p[0] - u, p[1] - v));
            widest = std::max(widest, 2.0 * nearest);
        }
    return widest;
}

// Builds the lower chain left to right, then the upper one back, giving a counter-clockwise hull
// without duplicates or points along an edge. It takes at least two places, as one alone comes
// back as an empty hull.
std::vector<std::array<double, 2>> hullOf(std::vector<std::array<double, 2>> at)
{
    using Place = std::array<double, 2>;
    std::sort(at.begin(), at.end());
    const auto turn = [](const Place& o, const Place& a, const Place& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<Place> hull(2 * at.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], at[i]) <= 0)
            --k;
        hull[k++] = at[i];
    }
    // `lower` keeps the upper chain from popping the point where the lower one ended.
    for (std::size_t i = at.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], at[i]) <= 0)
            --k;
        hull[k++] = at[i];
    }
    // The upper chain ends on the starting point again, which is dropped.
    hull.resize(k - 1);
    return hull;
}

bool nearTheHull(const std::vector<std::array<double, 2>>& hull, double u, double v, double margin)
{
    bool inside = true;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const std::array<double, 2>& a = hull[i];
        const std::array<double, 2>& b = hull[(i + 1) % hull.size()];
        const double du = b[0] - a[0], dv = b[1] - a[1], length2 = du * du + dv * dv;
        const double t = length2 > 0.0 ? std::clamp(((u - a[0]) * du + (v - a[1]) * dv) / length2, 0.0, 1.0) : 0.0;
        if (std::hypot(u - a[0] - t * du, v - a[1] - t * dv) <= margin)
            return true;
        // Being left of every edge means inside only for a counter-clockwise hull, as hullOf
        // gives.
        inside = inside && du * (v - a[1]) - dv * (u - a[0]) >= 0.0;
    }
    return inside;
}

double largestBend(const UnitHeight& height, double u, double v)
{
    // The step is fixed, so the height belongs in unit coordinates and must be defined 1e-3 beyond
    // the place.
    const double h = 1e-3;
    const double huu = (height(u + h, v) - 2 * height(u, v) + height(u - h, v)) / (h * h);
    const double hvv = (height(u, v + h) - 2 * height(u, v) + height(u, v - h)) / (h * h);
    const double huv = (height(u + h, v + h) - height(u + h, v - h) - height(u - h, v + h) + height(u - h, v - h)) /
                       (4 * h * h);
    // The larger absolute eigenvalue of the second derivatives, as |mean| plus radius: u² gives 1
    // + 1 = 2, and uv gives 0 + 1 = 1.
    return std::abs(0.5 * (huu + hvv)) + std::hypot(0.5 * (huu - hvv), huv);
}

double largestBendOverBox(const UnitHeight& height, const std::array<double, 4>& box)
{
    double bend = 0.0;
    const auto& [u0, u1, v0, v1] = box;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            bend = std::max(bend, largestBend(height, u0 + (u1 - u0) * i / 40.0, v0 + (v1 - v0) * j / 40.0));
    return bend;
}

SheetJudged judgedOnTheSheet(const HrbfSheet& sheet, double steepest, double gap, double allowed)
{
    SheetJudged j;
    const int surface = createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    j.made = spline != nullptr;
    if (!j.made) {
        j.reason = std::to_string(sheet.count()) + " points refused: " + tolvane_test::lastError();
        return j;
    }
    j.allowed = allowed;
    // A height error is longer than the distance across a slope, so it is divided by the steepest
    // slope's factor, then by the size: 0.05 at slope 0.75 and size 2 gives 0.05 / 1.25 / 2 =
    // 0.02.
    j.off = heightErrorOverEveryCell(*spline, sheet) / std::sqrt(1.0 + steepest * steepest) / sheet.size;
    j.reason = std::to_string(sheet.count()) + " points, widest gap " + std::to_string(gap);
    return j;
}

void expectMadeWithinItsAllowance(const SheetJudged& j)
{
    // `off` is measured only for a surface that was made, so this has to stop the function first.
    ASSERT_TRUE(j.made) << j.reason;
    EXPECT_LE(j.off, j.allowed) << j.reason << ": made " << j.off << " of the size off the sheet, " << j.allowed
                                << " allowed";
}

void expectRefusedNamingTheLimit(const SheetJudged& j)
{
    ASSERT_FALSE(j.made) << j.reason;
    EXPECT_NE(j.reason.find("1000"), std::string::npos) << j.reason;
}

} // namespace tolvane::test_support
