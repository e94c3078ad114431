// N-sided fills over squares whose first side makes a tooth within 1e-6 to 1e-3 of its parameter
// interval, judged by the exact outline: where the tooth leans forward the loop's Coons patch is
// made and every cell of a grid that reads between the side's knots faces one way and the cells
// cover the outline once; where it leans back that patch turns over, and where it reaches the
// opposite side the loop meets itself, and every fill refuses naming why, storing nothing. Checks
// that read a side at even steps of its parameter once saw a plain square in each.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fill_loops.h"
#include "support/surface_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::QuickTurn;
using tolvane::test_support::QuickTurnLoop;

class NSidedQuickTurns : public tolvane_test::RegistryTest {};

double cross2(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Whether every edge of the exact outline turns about the point counter-clockwise: the fans from
// it then tile the outline once.
bool seesTheOutline(const QuickTurnLoop& loop, const Eigen::Vector2d& c)
{
    for (std::size_t k = 0; k < loop.outline.size(); ++k)
        if (cross2(loop.outline[k] - c, loop.outline[(k + 1) % loop.outline.size()] - c) <= 0.0)
            return false;
    return true;
}

// Fractions of a patch's u that read between the first side's knots: even steps, the knots, and
// 16 steps across each of the tooth's short spans.
std::vector<double> readingFractions(const QuickTurnLoop& loop)
{
    std::vector<double> fractions = tolvane::test_support::evenFractions(400);
    const std::vector<double>& knots = loop.side_fractions;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k)
        for (int i = 0; i <= 16; ++i)
            fractions.push_back(knots[k] + (knots[k + 1] - knots[k]) * i / 16);
    std::sort(fractions.begin(), fractions.end());
    fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
    return fractions;
}

// The signed areas (plane coordinates, counter-clockwise positive) of the patches' cells over the
// reading fractions along u and 200 even steps along v: their sum and the least of them.
struct CellAreas {
    double sum = 0.0;
    double least = std::numeric_limits<double>::infinity();
};

CellAreas cellAreas(const QuickTurnLoop& loop, const std::vector<int>& patches)
{
    CellAreas cells;
    tolvane::test_support::forEveryCell(
        patches, readingFractions(loop), tolvane::test_support::evenFractions(200),
        [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c, const Eigen::Vector3d& e) {
            const double area = 0.5 * cross2(loop.local(c) - loop.local(a), loop.local(e) - loop.local(b));
            cells.sum += area;
            cells.least = std::min(cells.least, area);
        });
    return cells;
}

struct Fill {
    const char* name;
    int (*call)(int*, int, double*, int, int*, int*);
};

constexpr Fill kFills[] = {{"triangular", &create_nsided_triangular_patches},
                           {"quad-dominant", &create_nsided_quad_dominant_patches}};

TEST_F(NSidedQuickTurns, AToothLeaningForwardIsCoveredOnceFacingOneWay)
{
    HardInputRandom random(9620);
    for (int k = 0; k < 12; ++k) {
        const QuickTurnLoop loop = tolvane::test_support::quickTurnLoop(random, QuickTurn::LeansForward);
        SCOPED_TRACE(loop.name);
        std::vector<int> curves = loop.curve_ids;
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(curves.data(), 4, centre), 0) << tolvane_test::lastError();
        const Eigen::Vector2d c = loop.local({centre[0], centre[1], centre[2]});
        // Rounding of the points' coordinates, in plane units, across the cells of a side.
        const double rounding = 1e-13 * (1.0 + loop.origin.norm() / loop.scale);
        for (const Fill& fill : kFills) {
            SCOPED_TRACE(fill.name);
            std::vector<int> patches(8, 0);
            int count = -7;
            const int before = get_surfaces_count();
            const int code = fill.call(curves.data(), 4, centre, 0, patches.data(), &count);
            if (fill.call == &create_nsided_triangular_patches && !seesTheOutline(loop, c)) {
                EXPECT_EQ(code, -4);
                EXPECT_NE(tolvane_test::lastError().find("would not tile the hole once"), std::string::npos)
                    << tolvane_test::lastError();
                EXPECT_EQ(get_surfaces_count(), before);
                continue;
            }
            ASSERT_EQ(code, 0) << tolvane_test::lastError();
            patches.resize(static_cast<std::size_t>(count));
            const CellAreas cells = cellAreas(loop, patches);
            const double area = loop.area() / (loop.scale * loop.scale);
            EXPECT_NEAR(cells.sum, area, 1e-9 + rounding) << "the patches overlap or leave gaps";
            EXPECT_GE(cells.least, -rounding) << "a cell turns over";
        }
    }
}

TEST_F(NSidedQuickTurns, AToothLeaningBackIsRefusedByEveryFillAsTurningOver)
{
    HardInputRandom random(9630);
    for (int k = 0; k < 12; ++k) {
        const QuickTurnLoop loop = tolvane::test_support::quickTurnLoop(random, QuickTurn::LeansBack);
        SCOPED_TRACE(loop.name);
        std::vector<int> curves = loop.curve_ids;
        int valid = -1;
        double gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 4, 1e-6 * loop.scale, &valid, &gap), 0);
        EXPECT_EQ(valid, 1) << "the loop does not meet itself";
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(curves.data(), 4, centre), 0) << tolvane_test::lastError();
        ASSERT_FALSE(seesTheOutline(loop, loop.local({centre[0], centre[1], centre[2]})));
        for (const Fill& fill : kFills) {
            SCOPED_TRACE(fill.name);
            std::vector<int> patches(8, 0);
            int count = -7;
            const int before = get_surfaces_count();
            EXPECT_EQ(fill.call(curves.data(), 4, centre, 0, patches.data(), &count), -4);
            const std::string reason = tolvane_test::lastError();
            EXPECT_TRUE(reason.find("folds over itself") != std::string::npos ||
                        reason.find("turns over") != std::string::npos)
                << reason;
            EXPECT_EQ(get_surfaces_count(), before);
            EXPECT_EQ(count, -7);
        }
    }
}

TEST_F(NSidedQuickTurns, AToothReachingAcrossIsALoopThatMeetsItself)
{
    HardInputRandom random(9640);
    for (int k = 0; k < 12; ++k) {
        const QuickTurnLoop loop = tolvane::test_support::quickTurnLoop(random, QuickTurn::ReachesAcross);
        SCOPED_TRACE(loop.name);
        std::vector<int> curves = loop.curve_ids;
        int valid = -1;
        double gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 4, 1e-6 * loop.scale, &valid, &gap), 0);
        EXPECT_EQ(valid, 0);
        const std::vector<double> handles(curves.begin(), curves.end());
        NSidedValidationResult checked{};
        EXPECT_EQ(validate_nsided_boundary_rbf(handles.data(), 4, nullptr, 1e-3 * loop.scale, &checked, nullptr,
                                               nullptr, nullptr, 0),
                  TOLVANE_NSIDED_INVALID_BOUNDARY);
        EXPECT_EQ(checked.has_intersections, 1);
        free_nsided_validation_results(&checked);
        double centre[3] = {};
        EXPECT_EQ(calculate_nsided_centroid(curves.data(), 4, centre), -4);
        const Eigen::Vector3d inside = loop.origin + loop.scale * (0.2 * loop.e1 + 0.5 * loop.e2);
        double from[3] = {inside.x(), inside.y(), inside.z()};
        for (const Fill& fill : kFills) {
            SCOPED_TRACE(fill.name);
            std::vector<int> patches(8, 0);
            int count = -7;
            const int before = get_surfaces_count();
            EXPECT_EQ(fill.call(curves.data(), 4, from, 0, patches.data(), &count), -4);
            EXPECT_NE(tolvane_test::lastError().find("The loop meets itself: curve 0 meets curve 2"), std::string::npos)
                << tolvane_test::lastError();
            EXPECT_EQ(get_surfaces_count(), before);
            EXPECT_EQ(count, -7);
        }
    }
}

} // namespace
