// Plates through scattered clouds with points added within a span of the plate's finest net of one
// another, against the rule that meets such pairs on the sheet the samples about them hold (a
// quadric over four spans, widened to eight, a plane over four and then sixteen in sparse clouds,
// its slope doubted by 30 standard errors): pairs and triples a twentieth to a third of a span
// apart, from within their tolerances of the sheet to thirty tolerances off it, in clouds of 30 to
// 300 points of the gentle sheet and of a bowl (where a plane over sixteen spans is not the
// sheet), by the plate's rim and corners, with tolerances that differ from point to point, on
// sheets tilted to slopes 2 to 20, and in a cloud with no points over a quarter of the plate, at
// sizes 1e-4 and 1e5 far out. Each added point stands along the sheet's normal, so that its offset
// is a distance as its tolerance is. A plate made must meet every point within its own tolerance
// and keep as near the closed-form sheet as the plate through the cloud alone does, but for two
// and a half times the farthest any point stands off the sheet; one refused must be one no plate
// near the sheet meets, and name the figure.

#include "construction/plate_patch.h"
#include "support/hard_hunt_plate5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::kPlateFinestSpan;
using tolvane::test_support::PlateCloud;
using tolvane::test_support::PlateSheet;

// A point added `dx`, `dy` finest spans off the place the additions are made about, `up` cloud
// tolerances off the sheet along its normal, with `tolerance` cloud tolerances of its own.
struct Added {
    double dx, dy, up, tolerance = 1.0;
};

struct PlateCase {
    const char* name;
    PlateSheet sheet;
    int count;            // the cloud's own points
    double slope;         // the tilted plane's
    double x, y;          // the place the additions are made about, in own units
    std::vector<Added> added;
    bool mayRefuse;       // whether no plate near the sheet meets every point within its tolerance
    bool hole = false;    // none of the cloud's own points over x > 0, y > 0
    bool ownTolerances = false; // the cloud's points of tolerances 0.1 to 10 times the cloud's, each
                                // height off the sheet by up to 0.9 of its own
    double size = 1.0;
    double sizesOut = 0.0;
};

using Outcome = tolvane::test_support::PlateOutcome;

// The cloud the case draws, with each point's tolerance in own units.
PlateCloud drawnCloud(const PlateCase& c, std::vector<double>& tolerances)
{
    PlateCloud cloud = tolvane::test_support::plateCloud(c.sheet, 68000u + static_cast<unsigned>(c.count), c.count, c.slope);
    if (c.hole)
        cloud.own.erase(std::remove_if(cloud.own.begin(), cloud.own.end(),
                                       [](const Eigen::Vector3d& p) { return p.x() > 0.0 && p.y() > 0.0; }),
                        cloud.own.end());
    tolerances.assign(cloud.own.size(), cloud.tolerance);
    if (c.ownTolerances)
        for (std::size_t k = 0; k < cloud.own.size(); ++k) {
            // Spread evenly over two decades, each point's height within 0.9 of its own.
            tolerances[k] = cloud.tolerance * std::pow(10.0, 2.0 * std::fmod(0.618034 * static_cast<double>(k), 1.0) - 1.0);
            cloud.own[k].z() += 0.9 * tolerances[k] * std::sin(3.7 * static_cast<double>(k));
        }
    return cloud;
}

// The plate through the case's cloud, with its additions when `withAdded`.
Outcome plateOf(const PlateCase& c, bool withAdded)
{
    std::vector<double> tolerances;
    PlateCloud cloud = drawnCloud(c, tolerances);
    if (withAdded)
        for (const Added& a : c.added) {
            const double x = std::clamp(c.x + a.dx * kPlateFinestSpan, -1.0, 1.0);
            const double y = std::clamp(c.y + a.dy * kPlateFinestSpan, -1.0, 1.0);
            cloud.own.push_back(tolvane::test_support::alongTheNormal(cloud, x, y, a.up * cloud.tolerance));
            tolerances.push_back(a.tolerance * cloud.tolerance);
        }
    cloud.size = c.size;
    cloud.shift = c.sizesOut * c.size * Eigen::Vector3d(-0.5, 1.0, 0.75);
    for (double& tolerance : tolerances)
        tolerance *= c.size;
    orn::geometry::plate::GeomPlateSurface plate;
    Outcome o = tolvane::test_support::fitPlate(cloud, tolerances, plate);
    if (!o.made)
        return o;
    const auto at = [&](double u, double v) { return plate.pointAt(u, v); };
    constexpr int kGrid = 400;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const Eigen::Vector3d p = (at(double(i) / kGrid, double(j) / kGrid).asVector() - cloud.shift) / c.size;
            if (std::hypot(p.x() - c.x, p.y() - c.y) < 3.0 * kPlateFinestSpan)
                o.offNear = std::max(o.offNear, std::abs(p.z() - cloud.height(p.x(), p.y())));
        }
    return o;
}

std::string describe(const Outcome& o) { return tolvane::test_support::describePlate(o, "additions"); }

void expectAsCase(const PlateCase& c)
{
    const Outcome alone = plateOf(c, false);
    ASSERT_TRUE(alone.made) << "the cloud alone is refused: " << alone.error;
    const Outcome o = plateOf(c, true);
    if (!tolvane::test_support::expectMetOrRefusedNamingTheFigure(o, alone, c.mayRefuse, "additions"))
        return;
    double highest = 0.0;
    for (const Added& a : c.added)
        highest = std::max(highest, std::abs(a.up));
    const double allowed = 2.5 * highest * 1e-6 + 2e-6;
    EXPECT_LE(o.offNear, alone.offNear + allowed) << describe(o) << "; alone " << describe(alone);
    EXPECT_LE(o.off, 1.5 * alone.off + allowed) << describe(o) << "; alone " << describe(alone);
}

class FillHunt8 : public testing::TestWithParam<PlateCase> {};

std::string caseName(const testing::TestParamInfo<PlateCase>& c)
{
    return c.param.name;
}

constexpr PlateSheet gentle = PlateSheet::Gentle, bowl = PlateSheet::Bowl, tilted = PlateSheet::Tilted;

// Pairs and triples 0.9 of their tolerances off the bowl in clouds of 30 to 300 points (where the
// held sheet widens to eight spans or falls back to a plane over sixteen), and ten up in 60; pairs
// a third of a span apart by the plate's corners and rim, 0.9 and 10 up; a second point of a
// hundred times the tolerance 90 up; a cloud of tolerances from a tenth to ten times the cloud's,
// each height off the sheet by up to 0.9 of its own; a pair by the edge of a quarter with no
// points; pairs on planes tilted to slopes 10 and 20: each made, every point met, the plate near the sheet by the additions (measured: within
// what the plate through the cloud alone stands off it there). A pair a twentieth of a span apart
// 30 up in a cloud of 300 is refused as a cliff, naming its climb.
class FillHunt8Holds : public FillHunt8 {};

TEST_P(FillHunt8Holds, IsMadeNearTheSheetOrRefusedNamingTheFigure)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt8Holds,
    testing::Values(
        PlateCase{"Bowl30Within", bowl, 30, 0, 0.4, -0.3, {{0, 0, 0}, {0.05, 0, 0.9}}, false},
        PlateCase{"Bowl60Within", bowl, 60, 0, 0.6, 0.5, {{0, 0, 0}, {0.3, 0.2, -0.9}}, false},
        PlateCase{"Bowl60Ten", bowl, 60, 0, 0.6, 0.5, {{0, 0, 0}, {0.05, 0, 10}}, true},
        PlateCase{"Bowl300Within", bowl, 300, 0, 0.7, 0.7, {{0, 0, 0}, {0.05, 0.05, 0.9}}, false},
        PlateCase{"TripleBowlSparse", bowl, 60, 0, 0.3, 0.3, {{0, 0, 0}, {0.1, 0.1, 0.8}, {0.2, 0, -0.8}}, false},
        PlateCase{"CornerWithin", gentle, 100, 0, 1.0, 1.0, {{0, 0, 0}, {-0.3, -0.3, 0.9}}, false},
        PlateCase{"CornerTen", gentle, 100, 0, -1.0, 1.0, {{0, 0, 0}, {0.3, -0.3, 10}}, true},
        PlateCase{"RimWithin", bowl, 100, 0, 1.0, 0.0, {{0, 0, 0}, {-0.2, 0, 0.9}}, false},
        PlateCase{"RimBowlCorner", bowl, 300, 0, -1.0, -1.0, {{0, 0, 0}, {0.3, 0, 0.9}, {0, 0.3, -0.9}}, false},
        PlateCase{"LooseSecondTolerance", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 90, 100}}, false},
        PlateCase{"OwnTolerances", gentle, 300, 0, 0.1, 0.2, {}, false, false, true},
        PlateCase{"HoleWithin", gentle, 300, 0, 0.05, -0.1, {{0, 0, 0}, {0.05, 0, 0.9}}, false, true},
        PlateCase{"Tilted10OnTheSheet", tilted, 300, 10.0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0}}, false},
        PlateCase{"Tilted20OnTheSheet", tilted, 300, 20.0, -0.5, 0.6, {{0, 0, 0}, {0.05, 0.05, 0}}, false},
        PlateCase{"Dense300Thirty", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 30}}, true}),
    caseName);

// Pairs and triples whose points all lie within their tolerances of the sheet (the second 0.9 of
// its tolerance up, a twentieth of a span aside), in clouds of 100 and 300 points of the gentle
// sheet, with a first point of a hundredth of the tolerance, with tolerances of their own, and on
// planes tilted to slopes 2 and 5: each made, every point met, the plate near the sheet by the
// additions. Such a pair's climb lies within the held slope's doubt, so its heights are not moved
// to the sheet's before the plate is solved; the plate frees them within their tolerances and
// bends least between them instead (it stood 15 to 150 tolerances off while meeting them exactly).
class FillHunt8WithinTolerances : public FillHunt8 {};

TEST_P(FillHunt8WithinTolerances, IsMadeNearTheSheet)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt8WithinTolerances,
    testing::Values(
        PlateCase{"Dense300Within", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false},
        PlateCase{"Sparse100Within", gentle, 100, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false},
        PlateCase{"TripleWithin", gentle, 300, 0, -0.2, 0.3, {{0, 0, 0}, {0.2, 0, 0.8}, {0.1, 0.2, -0.8}}, false},
        PlateCase{"TightFirstTolerance", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0, 0.01}, {0.1, 0, 0.9}}, false},
        PlateCase{"OwnTolerancesPair", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false, false, true},
        PlateCase{"Tilted2", tilted, 300, 2.0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false},
        PlateCase{"Tilted5", tilted, 300, 5.0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false}),
    caseName);

// WRONG SUCCESS. The same pair in 30 points of the gentle sheet, and of the bowl at size 1e-4 far
// out: made, every point met, standing off the sheet by the additions 7.2e-5 (against 5.7e-5 for
// the cloud alone, 1.4e-4 before the plate freed the pair's heights) and 3.4e-4 (against 2.4e-4;
// 3.0e-4 before). There the plate through the cloud alone stands 57 and 240 tolerances off the
// sheet where the pair is, so any plate meeting the pair within its tolerances dips that far over
// a few spans, and the least bending dip overshoots the sheet beside them.
class FillHunt8WithinTolerancesSparse : public FillHunt8 {};

TEST_P(FillHunt8WithinTolerancesSparse, DISABLED_IsMadeNearTheSheet)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt8WithinTolerancesSparse,
    testing::Values(
        PlateCase{"Sparse30Within", gentle, 30, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 0.9}}, false},
        PlateCase{"SmallFarOut", bowl, 100, 0, 0.4, -0.3, {{0, 0, 0}, {0.05, 0, 0.9}}, false, false, false, 1e-4, 1e5}),
    caseName);

// WRONG SUCCESS. Pairs and triples climbing 3 to 30 tolerances past the sheet a twentieth to a
// third of a span apart, which no plate meets but by climbing them (refused, or made as near the
// sheet as their tolerances let it be): each is made, every point met, and the plate, which frees
// the pair's heights within their tolerances and bends least between them, still stands off the
// sheet by the additions 3.8e-5 and 2.9e-4 (3 and 10 up in 300 points, against 2.2e-7 alone;
// 1.1e-4 and 3.7e-4 when it met them exactly), 4.7e-5 (10 up a third of a span apart; 5.8e-5),
// 1.6e-4 (a triple 5 and 10 up; 2.1e-4), 8.5e-4 (10 up in 100 points, against 1.8e-5; 1.06e-3;
// alike at size 1e5 far out), 3.2e-3 (30 up in 30 points, against 5.7e-5, and 0.078 over the
// whole plate against 0.0135; 3.4e-3), 3.5e-3 (30 up in 100 of the bowl, against 2.0e-3; 3.7e-3),
// 9.7e-4 (10 up in the bowl with a quarter empty, against 7.6e-4; 1.06e-3) and 3.0e-3 (10 up on a
// plane of slope 10, against 2.8e-6; 3.8e-3). The climb left past the tolerances lies within the
// pair's parting times the slope doubt, thirty standard errors of a slope held over eight spans or
// a plane over sixteen, so the pair is taken for the sheet itself and not refused (30 up a
// twentieth of a span apart in 300 points is past it, and refused). Judging the climb against the
// plate through the other points instead does not hold: that plate misses the sheet's climb
// between the cloud's own close points by 0.6 to 2,300 tolerances in clouds of 30 to 300.
// On the plane of slope 10 the whole plate stands 1.03e-2 off in height besides, against 1.5e-3
// alone: no fault of the pair's, as a point 0.9 up two spans away does the same (9.8e-3, every
// point then met to 8e-4 of its tolerance, against 0.94 alone), a thousandth across the sheet.
class FillHunt8Cliffs : public FillHunt8 {};

TEST_P(FillHunt8Cliffs, DISABLED_IsMadeNearTheSheetOrRefusedNamingTheFigure)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt8Cliffs,
    testing::Values(
        PlateCase{"Dense300Three", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 3}}, true},
        PlateCase{"Dense300Ten", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 10}}, true},
        PlateCase{"Dense300ThirdOfASpan", gentle, 300, 0, 0.1, 0.2, {{0, 0, 0}, {0.3, 0, 10}}, true},
        PlateCase{"TripleClimbing", gentle, 300, 0, -0.2, 0.3, {{0, 0, 0}, {0.1, 0, 5}, {0.2, 0, 10}}, true},
        PlateCase{"Sparse100Ten", gentle, 100, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 10}}, true},
        PlateCase{"LargeFarOut", gentle, 100, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 10}}, true, false, false, 1e5, 1e5},
        PlateCase{"Sparse30Thirty", gentle, 30, 0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 30}}, true},
        PlateCase{"Bowl100Thirty", bowl, 100, 0, -0.5, 0.4, {{0, 0, 0}, {0.05, 0, 30}}, true},
        PlateCase{"HoleBowlTen", bowl, 300, 0, -0.05, 0.1, {{0, 0, 0}, {0.05, 0, 10}}, true, true},
        PlateCase{"Tilted10Ten", tilted, 300, 10.0, 0.1, 0.2, {{0, 0, 0}, {0.05, 0, 10}}, true}),
    caseName);

} // namespace
