// G2 multi-patch surfaces over networks whose sides are split at nodes where two curves meet in
// one line, shared by several faces: grids of quads, fans of triangles and bands of quads round a
// cylinder whose rulings are split; and over sides split that are no lines (helices on a cylinder,
// circles of a torus, curves of a cone off its rulings, of z = 0.3 sin x cos y, of an elliptic
// cylinder and of z = x y along and across its rulings), sides bent a little at their split nodes,
// and sides bent at one node and split in line beyond it. Drawn the other way, at 1e-4 and 1e5 far
// out as at 1. Each judged beside the same network with its sides whole and by the closed-form
// surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt34.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SplitFaces;
using tolvane::test_support::SplitSide;

constexpr int kGrid = 10;

enum class Sheet { Plane, Sphere, Cylinder, Cone, Torus, Wavy, Elliptic, Hypar };

// A lone face of `count` corners; a grid of count × count quads; a fan of `count` triangles round
// a node; a band of `count` quads round the surface (a cylinder's, a torus's, a cone's) between
// two of its circles.
enum class Layout { Face, Grid, Fan, Band };

struct SplitCase {
    const char* name;
    Sheet sheet;
    Layout layout;
    int count;
    // A lone face's sides' splits, side k from corner k (whole past the list). A grid's rows' and
    // columns', a fan's spokes' and rims', a band's rulings' and rims' (every curve alike).
    std::vector<std::vector<double>> splits;
    double bend = 0.0;  // at the split nodes (see SplitSide)
    // The layout turned by this in the parameters (off the rulings); a band's rulings lean by it
    // round the surface, as helices.
    double turn = 0.0;
    // Where above 0, a lone face's side 0 bends by about this at a node 0.4 of its way, and only
    // the rest of it beyond is split as said.
    double kink = 0.0;
    std::uint64_t seed = 137000;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

const std::vector<double> kHalf{0.5};
const std::vector<double> kThirds{0.3, 0.7};
const std::vector<double> kFourths{0.2, 0.45, 0.75};
const std::vector<double> kEighths{0.05, 0.1, 0.3, 0.35, 0.5, 0.62, 0.8};
const std::vector<double> kThousandth{1e-3};
const std::vector<double> kHundredToOne{1.0 / 101};
const std::vector<double> kNearCorner{1e-4, 0.5};
const std::vector<double> kNearBothCorners{1e-4, 0.6, 1 - 1e-4};
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kAcross = std::numbers::pi / 4;


CarriedSurface surfaceOf(Sheet sheet)
{
    tolvane::test_support::QuarticSheet hypar;
    hypar.b = 0.5;
    switch (sheet) {
    case Sheet::Plane:
        return tolvane::test_support::quarticSheet({});
    case Sheet::Sphere:
        return tolvane::test_support::spheroid(1.0);
    case Sheet::Cylinder:
        return tolvane::test_support::unitCylinder();
    case Sheet::Cone:
        return tolvane::test_support::cone(1.0);
    case Sheet::Torus:
        return tolvane::test_support::torus(2.0, 0.7);
    case Sheet::Wavy:
        return tolvane::test_support::wavySheet(0.3, 1.0, 1.0);
    case Sheet::Elliptic:
        return tolvane::test_support::ellipticCylinder(1.0, 0.5);
    case Sheet::Hypar:
        return tolvane::test_support::quarticSheet(hypar);
    }
    return {};
}

// From (s, t) of [−1, 1]², turned by `turn`, into the surface's parameters about a point of it.
Eigen::Vector2d onSheet(Sheet sheet, double turn, const Eigen::Vector2d& q)
{
    const Eigen::Vector2d p = Eigen::Rotation2Dd(turn) * q;
    switch (sheet) {
    case Sheet::Cone:
        return {0.25 * p.x(), 1.0 + 0.2 * p.y()};
    case Sheet::Torus:
        return {0.2 * p.x(), 1.2 + 0.4 * p.y()};
    case Sheet::Wavy:
        return {0.3 + 0.25 * p.x(), 0.2 + 0.25 * p.y()};
    case Sheet::Elliptic:
        return 0.15 * p;
    case Sheet::Hypar:
        return 0.3 * p;
    default:
        return 0.4 * p;
    }
}

// Round a band's surface: (angle, height) into its parameters.
Eigen::Vector2d roundSheet(Sheet sheet, const Eigen::Vector2d& q)
{
    switch (sheet) {
    case Sheet::Cone:
        return {q.x(), 1.0 + 0.3 * q.y()};
    case Sheet::Torus:
        return {q.x(), 1.2 + 0.4 * q.y()};
    default:
        return {q.x(), 0.4 * q.y()};
    }
}

void lay(const SplitCase& c, bool split, SplitFaces& f)
{
    const auto splitsOf = [&](std::size_t k) {
        return split && k < c.splits.size() ? c.splits[k] : std::vector<double>{};
    };
    const double bend = split ? c.bend : 0.0;
    const int n = c.count;
    switch (c.layout) {
    case Layout::Face: {
        const double step = 2 * std::numbers::pi / n;
        for (int k = 0; k < n; ++k) {
            const double angle = std::numbers::pi / 4 + k * step;
            f.corners.emplace_back(std::sqrt(2.0) * std::cos(angle), std::sqrt(2.0) * std::sin(angle));
        }
        int first = 0;
        if (c.kink > 0.0) {
            const Eigen::Vector2d a = f.corners[0], b = f.corners[1];
            const Eigen::Vector2d right(b.y() - a.y(), a.x() - b.x());
            f.corners.push_back(a + 0.4 * (b - a) + 0.24 * c.kink * right);
            f.sides.push_back({0, n, {}, 0.0});
            f.sides.push_back({n, 1, splitsOf(0), bend});
            first = 1;
        }
        for (int k = first; k < n; ++k)
            f.sides.push_back({k, (k + 1) % n, splitsOf(static_cast<std::size_t>(k)), bend});
        f.faces = 1;
        return;
    }
    case Layout::Grid: {
        const auto at = [n](int i, int j) { return j * (n + 1) + i; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                f.corners.emplace_back(-1.0 + 2.0 * i / n, -1.0 + 2.0 * j / n);
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                if (i < n)
                    f.sides.push_back({at(i, j), at(i + 1, j), splitsOf(0), bend});
                if (j < n)
                    f.sides.push_back({at(i, j), at(i, j + 1), splitsOf(1), bend});
            }
        f.faces = n * n;
        return;
    }
    case Layout::Fan: {
        f.corners.emplace_back(0.0, 0.0);
        const double step = 2 * std::numbers::pi / n;
        for (int k = 0; k < n; ++k)
            f.corners.emplace_back(std::cos(0.2 + k * step), std::sin(0.2 + k * step));
        for (int k = 0; k < n; ++k) {
            f.sides.push_back({0, k + 1, splitsOf(0), bend});
            f.sides.push_back({k + 1, (k + 1) % n + 1, splitsOf(1), bend});
        }
        f.faces = n;
        return;
    }
    case Layout::Band: {
        const double step = 2 * std::numbers::pi / n;
        for (int k = 0; k < n; ++k)
            f.corners.emplace_back(k * step, -1.0);
        for (int k = 0; k < n; ++k)
            f.corners.emplace_back(k * step + c.turn, 1.0);
        const Eigen::Vector2d wrap(2 * std::numbers::pi, 0.0);
        for (int k = 0; k < n; ++k) {
            const Eigen::Vector2d round = k + 1 == n ? wrap : Eigen::Vector2d::Zero();
            f.sides.push_back({k, n + k, splitsOf(0), bend});
            f.sides.push_back({k, (k + 1) % n, splitsOf(1), bend, round});
            f.sides.push_back({n + k, n + (k + 1) % n, splitsOf(1), -bend, round});
        }
        f.faces = n;
        return;
    }
    }
}

// The case's network, its sides split as it says, or whole.
HuntNetwork network(const SplitCase& c, bool split)
{
    SplitFaces f;
    const Sheet sheet = c.sheet;
    const double turn = c.turn;
    if (c.layout == Layout::Band)
        f.map = [sheet](const Eigen::Vector2d& q) { return roundSheet(sheet, q); };
    else
        f.map = [sheet, turn](const Eigen::Vector2d& q) { return onSheet(sheet, turn, q); };
    f.name = c.name;
    lay(c, split, f);
    return tolvane::test_support::carriedSplitFaces(
        surfaceOf(c.sheet), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(-0.4, 0.7, 0.5), c.scale, c.far));
}

class MultiPatchHunt37SplitSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

// The surface keeps to the closed form its curves lie on, split as whole, as expectSplitAsWhole
// judges it; a side bent at one node (`kink`) is bent alike in both, so only bends at the split
// nodes themselves go unmatched against the whole.
TEST_P(MultiPatchHunt37SplitSides, AreMadeAsWhole)
{
    const SplitCase& c = GetParam();
    tolvane_test::expectSplitAsWhole(network(c, false), network(c, true), c.seed + 999, kGrid, c.other_way,
                                     c.sheet == Sheet::Plane, c.bend != 0.0);
}

// A lone face's side 0 runs along s (round a cylinder, torus or cone, a circle of it), side 1
// along t (along their rulings); turned, off both.
const SplitCase kCases[] = {
    {"CylinderQuadEighths", Sheet::Cylinder, Layout::Face, 4, {kEighths}},
    {"CylinderQuadThousandth", Sheet::Cylinder, Layout::Face, 4, {kThousandth, {}, kHundredToOne}},
    {"CylinderQuadTwoSidesHalf", Sheet::Cylinder, Layout::Face, 4, {kHalf, kHalf}},
    {"CylinderQuadOppositeThirds", Sheet::Cylinder, Layout::Face, 4, {kThirds, {}, kThirds}},
    {"CylinderQuadHelixHalf", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.0, 0.4},
    {"CylinderQuadHelixFourths", Sheet::Cylinder, Layout::Face, 4, {kFourths, kThirds}, 0.0, 0.4},
    {"CylinderTriangleFourths", Sheet::Cylinder, Layout::Face, 3, {kFourths}},
    {"CylinderQuadHalfOtherWay", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.0, 0.0, 0.0, 137001, 1.0, false, true},
    {"CylinderQuadHalfTiny", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.0, 0.0, 0.0, 137002, 1e-4, true},
    {"CylinderQuadHalfFar1e5", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.0, 0.0, 0.0, 137003, 1e5, true},
    {"SphereQuadEighths", Sheet::Sphere, Layout::Face, 4, {kEighths}},
    {"ConeQuadRulingsHalf", Sheet::Cone, Layout::Face, 4, {kHalf, kHalf}},
    {"ConeQuadOffRulingsThirds", Sheet::Cone, Layout::Face, 4, {kThirds, kHalf}, 0.0, 0.5},
    {"ConeQuadOffRulingsHalf", Sheet::Cone, Layout::Face, 4, {kHalf}, 0.0, 0.3},
    {"WavyQuadFourths", Sheet::Wavy, Layout::Face, 4, {kFourths, kHalf}},
    {"WavyQuadEighths", Sheet::Wavy, Layout::Face, 4, {kEighths}},
    {"WavyPentagonThirds", Sheet::Wavy, Layout::Face, 5, {kThirds, {}, kHalf}},
    {"EllipticQuadRulingsThirds", Sheet::Elliptic, Layout::Face, 4, {kThirds, kThirds}},
    {"EllipticQuadAcrossFourths", Sheet::Elliptic, Layout::Face, 4, {kFourths}, 0.0, 0.5},
    {"HyparQuadRulingsFourths", Sheet::Hypar, Layout::Face, 4, {kFourths, kHalf}},
    {"HyparQuadAcrossFourths", Sheet::Hypar, Layout::Face, 4, {kFourths, kHalf}, 0.0, kAcross},
    {"HyparQuadRulingsOtherWay", Sheet::Hypar, Layout::Face, 4, {kThirds}, 0.0, 0.0, 0.0, 137005, 1.0, false, true},
    {"HyparQuadRulingsTiny", Sheet::Hypar, Layout::Face, 4, {kThirds}, 0.0, 0.0, 0.0, 137006, 1e-4, true},
    {"CylinderQuadHalfBentHalfDegree", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.5 * kDegree},
    {"CylinderQuadHalfBent5", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 5 * kDegree},
    {"CylinderQuadHalfBent30", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 30 * kDegree},
    {"SphereQuadThirdsBent10", Sheet::Sphere, Layout::Face, 4, {kThirds}, 10 * kDegree},
    {"HyparQuadHalfBent2", Sheet::Hypar, Layout::Face, 4, {kHalf}, 2 * kDegree},
    {"TorusQuadHalfBent20", Sheet::Torus, Layout::Face, 4, {kHalf}, 20 * kDegree},
    {"PlaneQuadKink5Half", Sheet::Plane, Layout::Face, 4, {kHalf}, 0.0, 0.0, 5 * kDegree},
    {"HyparQuadKink2Half", Sheet::Hypar, Layout::Face, 4, {kHalf}, 0.0, 0.0, 2 * kDegree},
    {"CylinderGridHalf", Sheet::Cylinder, Layout::Grid, 2, {kHalf}},
    {"CylinderGridRulingsThirds", Sheet::Cylinder, Layout::Grid, 2, {{}, kThirds}},
    {"SphereGridHalfOtherWay", Sheet::Sphere, Layout::Grid, 2, {kHalf}, 0.0, 0.0, 0.0, 137010, 1.0, false, true},
    {"HyparGridAcrossHalf", Sheet::Hypar, Layout::Grid, 2, {kHalf}, 0.0, kAcross},
    {"HyparGridRowsHalf", Sheet::Hypar, Layout::Grid, 2, {kHalf}},
    {"HyparGridRowsHalfOtherWay", Sheet::Hypar, Layout::Grid, 2, {kHalf}, 0.0, 0.0, 0.0, 137012, 1.0, false, true},
    {"HyparGridRowsHalfTiny", Sheet::Hypar, Layout::Grid, 2, {kHalf}, 0.0, 0.0, 0.0, 137013, 1e-4, true},
    {"HyparGridColumnsHalf", Sheet::Hypar, Layout::Grid, 2, {{}, kHalf}},
    {"HyparGridRulingsHalf", Sheet::Hypar, Layout::Grid, 2, {kHalf, kHalf}},
    {"HyparGridRulingsHalfFar1e5", Sheet::Hypar, Layout::Grid, 2, {kHalf, kHalf}, 0.0, 0.0, 0.0, 137009, 1e5, true},
    {"CylinderBandRulingsHalfTiny", Sheet::Cylinder, Layout::Band, 6, {kHalf}, 0.0, 0.0, 0.0, 137011, 1e-4, true},
    {"CylinderBandHelicesHalf", Sheet::Cylinder, Layout::Band, 6, {kHalf}, 0.0, 0.5},
    {"HyparFanSpokesHalf", Sheet::Hypar, Layout::Fan, 6, {kHalf}},
    {"SphereGridHundredth", Sheet::Sphere, Layout::Grid, 2, {kHundredToOne}},
    {"SphereGridUneven", Sheet::Sphere, Layout::Grid, 2, {kHundredToOne, kHalf}},
    {"SphereFanSpokesThirds", Sheet::Sphere, Layout::Fan, 5, {kThirds, kHalf}},
    {"EllipticBandRulingsHalf", Sheet::Elliptic, Layout::Band, 6, {kHalf}},
    {"EllipticBandEightRulingsHalf", Sheet::Elliptic, Layout::Band, 8, {kHalf}},
    {"ConeBandRulingsHalf", Sheet::Cone, Layout::Band, 6, {kHalf}},
    {"CylinderQuadNearCornerOnly", Sheet::Cylinder, Layout::Face, 4, {{1e-4}}},
    {"CylinderQuadNearCorner", Sheet::Cylinder, Layout::Face, 4, {kNearCorner}},
    {"CylinderQuadNearCornerTiny", Sheet::Cylinder, Layout::Face, 4, {kNearCorner}, 0.0, 0.0, 0.0, 137014, 1e-4, true},
    {"CylinderQuadKink10Thirds", Sheet::Cylinder, Layout::Face, 4, {kThirds}, 0.0, 0.0, 10 * kDegree},
    {"SphereQuadKink3Half", Sheet::Sphere, Layout::Face, 4, {kHalf}, 0.0, 0.0, 3 * kDegree},
    {"CylinderQuadKink1Half", Sheet::Cylinder, Layout::Face, 4, {kHalf}, 0.0, 0.0, kDegree},
};

// Made as whole, no cell turned, seams closed (whole, then split; of the size off, rad off):
// - a cylinder's quad whose circle side is cut in eight, 7.0e-6 and 9.2e-5 (whole 6e-15, 1.5e-8);
//   cut at 1e-3 with the opposite side at 1:100, 2.1e-4 and 4.9e-3; a circle side and a ruling cut
//   in two, 1.1e-3 rad; opposite sides in three, 3.9e-4; turned 0.4 rad off the rulings (helices)
//   cut in two and in four and three, 2.1e-3 and 6.1e-4 (whole 9.8e-6); a triangle cut in four,
//   1.9e-3 (whole 4.3e-3); cut in two drawn the other way and at 1e-4 and 1e5 far out, 5.3e-4;
// - a sphere's quad cut in eight, 4.1e-4 and 2.9e-3 rad (whole 1.5e-8);
// - a cone's quad cut along its circle and ruling, 8.0e-4 rad (whole 4.1e-5); turned 0.5 and 0.3
//   rad off its rulings, 2.0e-3 and 1.7e-3 (whole 9.7e-3 and 6.2e-3);
// - z = 0.3 sin x cos y, a quad cut in four and two, in eight, and a pentagon in three and two:
//   5.9e-3, 4.5e-3 and 2.8e-3 rad (whole 7.6e-3, 7.6e-3, 2.8e-3);
// - an elliptic cylinder's quad cut along its rulings, 1.5e-4 rad (whole 1.5e-8); turned 0.5 rad
//   off them, 6.3e-3 (whole 8.0e-3);
// - z = x y, a quad whose rulings are cut in four and two, 1.4e-3 rad (whole 1.2e-7), cut in three
//   drawn the other way and at 1e-4 far out, 1.3e-3; across its rulings (parabolas), 5.3e-3 (whole
//   1.3e-2);
// - bent at the split node by 0.5°, 5° and 30° on a cylinder, 6.3e-4, 6.4e-4 and 7.5e-4 rad; by
//   10° on a sphere, 2.1e-3; by 2° on z = x y, 2.4e-3; by 20° on a torus, 1.0e-2 (whole 1.5e-3);
// - bent at one node and cut in two in line beyond it: by 5° on the plane to 6e-16, by 2° on
//   z = x y 6.4e-3 (whole 5.4e-3);
// - split sides shared by faces: 2 × 2 quads of a cylinder whose circles are cut in two, 1.5e-5
//   rad, whose rulings in three, 3.7e-5 (whole 2e-8), form jumping 2.2e-6 and 1.7e-5; of a sphere
//   cut in two, drawn the other way, 3.9e-5 (jump 4.1e-5); of z = x y across its rulings, 7.8e-4
//   (whole 3.4e-3, jump 8.6e-3); a band of six quads round a cylinder, its rulings cut in two, at
//   1e-4 far out, 2.6e-3 rad, form jump 2.6e-5 (whole 1.5e-8), leaning 0.5 rad as helices, 4.9e-4
//   (whole 1.0e-3, jump 8.6e-5); a fan of six triangles of z = x y whose spokes are cut in two,
//   8.0e-4 (whole 0, jump 1.6e-4); 2 × 2 quads of z = x y whose rulings are cut in two, rows,
//   columns or both, drawn either way, at 1e-4 and at 1e5 far out, 1.7e-4 to 2.0e-4 rad and
//   6e-6 of the size off, 3.8e-4 along the sides (whole 2.1e-8); 2 × 2 quads of a sphere whose
//   rows are cut 1:100, 2.4e-4 rad (whole 1.5e-8), form jumping 9.7e-5, with the columns cut in
//   two too 1.2e-4, 2.1e-4; a fan of five triangles of a sphere whose spokes are cut in three and
//   rims in two, 5.6e-5 (whole 2.1e-8), 2.4e-4. Those three read form jumps of 1.7e3, 1.8e3 and
//   0.117 times the size, the points a step in from a seam 0.13 rad apart, while their seams' jets
//   were read through the patches' squares at and beside the nodes splitting their sides (see
//   hunt_patch_measure.cpp).
// While a corner read the twist along a ruling from a third node on it that split the ruling
// beyond (its normal a neighbour's carried), those grids stood 0.42 rad and 2.4e-2 of the size
// off with rows cut, 0.298 drawn the other way, 0.794 at 1e-4 far out, 0.181 with columns cut,
// and with both cut were refused at 1 ("leaves its boundary by 0.00168") and made 1.16 rad off at
// 1e5 far out.
// While a corner read the twist only to the first node splitting its side, these stood off (split,
// of the size off, rad off): the helices' quads 1.8e-3 and 1.67e-2, 3.6e-3 and 4.29e-2; the
// cylinder's triangle 6.4e-3 and 0.103; the cone's quad turned 0.5 rad, 1.1e-3 and 1.08e-2; the
// quads and pentagon of z = 0.3 sin x cos y, 9.1e-3, 1.91e-2 and 1.16e-2 rad; the elliptic quad across
// its rulings, 1.1e-2 and 0.114; the quad of z = x y cut along its rulings in four, 5.3e-2 and
// 0.489, in three at 1e-4 far out 9.8e-2 rad; bent by 2° at one node on z = x y, 1.33e-2; the band
// of helices, 8.1e-2, its form jumping 8.8e-2.
// These hold now as well: bands round an elliptic cylinder (1, 0.5) of six and eight quads
// (8.9e-4 rad) and round a cone of six (1.7e-3), their rulings cut in two; a cylinder's quad whose
// circle side is cut 1e-4 of its way from a corner, alone or with the side also cut at 0.5, at 1
// and at 1e-4 far out (2.1e-3); and quads bent at one node and cut in line beyond it, by 10° and
// 1° on a cylinder (9.9e-6) and 3° on a sphere (1.5e-4).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt37SplitSides, testing::ValuesIn(kCases), tolvane_test::caseName<SplitCase>);

// Made as whole, once each taking 1.5 s to 6 s in release and now 0.7 to 3.4 s: on the plane 2 × 2
// quads with rows cut in two and columns in three (to 1e-16; 1.9 s); a sphere's quad cut at 1e-4
// and 0.5 of a side, the opposite at 1e-3, 1.2e-3 rad (form jump 1.1e-2 across its own cuts;
// 4.6 s); 2 × 2 quads of a cylinder cut 0.4 rad off its rulings, 8.1e-5 rad (2.9 s), and with the
// rulings cut at 1e-4 and 0.5, 7.9e-5 (3.6 s); 2 × 2 quads of a torus whose circles along s are cut
// in two, 3.3e-4 (whole 7.1e-4; 1.8 s); fans of five triangles whose spokes are cut in two on a
// cylinder, 1.5e-4 rad (whole 6.6e-3; 2.0 s), on z = 0.3 sin x cos y, 3.1e-4 (1.7 s); bands of six
// quads round a cylinder, rulings cut in two, 2.6e-3 rad (1.7 s), in three with the rims cut in
// two, 2.2e-4 (2.0 s), cut in four at 1e5 far out, 3.0e-4 (2.2 s); a band of eight quads round a
// torus, both cut in two, 7.3e-3 (whole 3.2e-3; 6.0 s); 2 × 2 cylinder quads with the rulings cut
// at 1e-4 and 0.5, 1.5e-7 (3.4 s); 2 × 2 quads of a torus with sides along its circles cut in three
// and two, 1.0e-4 (whole 2.3e-4), at 1 and at 1e-4 far out alike (refused once at 1, normal
// curvatures 0.0538 apart along a cut, and made 0.563 rad off far out).
const SplitCase kMoreCases[] = {
    {"PlaneGridHalf", Sheet::Plane, Layout::Grid, 2, {kHalf, kThirds}},
    {"SphereQuadNearCorner", Sheet::Sphere, Layout::Face, 4, {kNearCorner, {}, kThousandth}},
    {"CylinderGridHelixHalf", Sheet::Cylinder, Layout::Grid, 2, {kHalf, kHalf}, 0.0, 0.4},
    {"TorusGridRowsHalf", Sheet::Torus, Layout::Grid, 2, {kHalf}},
    {"CylinderFanSpokesHalf", Sheet::Cylinder, Layout::Fan, 5, {kHalf}},
    {"WavyFanSpokesHalf", Sheet::Wavy, Layout::Fan, 5, {kHalf}},
    {"CylinderBandRulingsHalf", Sheet::Cylinder, Layout::Band, 6, {kHalf}},
    {"CylinderBandRulingsThirdsRimsHalf", Sheet::Cylinder, Layout::Band, 6, {kThirds, kHalf}},
    {"CylinderBandRulingsFourthsFar1e5", Sheet::Cylinder, Layout::Band, 6, {kFourths}, 0.0, 0.0, 0.0, 137008, 1e5, true},
    {"CylinderGridNearCorner", Sheet::Cylinder, Layout::Grid, 2, {{}, kNearCorner}},
    {"TorusGridCirclesThirds", Sheet::Torus, Layout::Grid, 2, {kThirds, kHalf}},
    {"TorusGridCirclesThirdsTiny", Sheet::Torus, Layout::Grid, 2, {kThirds, kHalf}, 0.0, 0.0, 0.0, 137007, 1e-4, true},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt37SplitSides, testing::ValuesIn(kMoreCases),
                         tolvane_test::caseName<SplitCase>);

// Not yet (whole, then split, with the figure before corners read the twist over the whole side
// where it differed):
// - a fan of six triangles of z = x y whose spokes are cut 1e-3 of their way from the middle node:
//   8.6e-2 rad off (whole 0), 3.4e-3 along the sides; cut in two, it holds (8.0e-4). The nodes
//   keep to the saddle (the split nodes' normals within 4e-5 rad, their forms within 1.3e-4 of
//   the saddle's), so the patches beside the short pieces of the spokes stand off: cut at 1e-2
//   of their way, the patches meet across such a piece with normal curvatures 0.258 apart.
// - a cylinder's quad whose circle side is cut 1e-4 from both corners and at 0.6, refused ("normal
//   curvatures 0.0222 apart along a cut", more than 0.02). The sphere's quad cut 1e-4 from one
//   corner holds (1.2e-3 rad), as do 2 × 2 cylinder quads whose rulings are so cut.
// - a torus's quad with sides along its circles cut in two and three: 9.4e-3 rad where 6.5e-3 is
//   allowed (whole 1.5e-3); cut in four at 1e5 far out, refused ("normal curvatures 0.0392 apart
//   along a cut").
// These all stood as far off before corners read the twist over the whole side.
// - a band of eight quads round a torus, both families cut in two: on the torus within 3.2e-3 rad
//   but its form jumping 0.0575 across a seam (5e-2 allowed), at the middle node of each tube
//   circle. Seen along the face's mean normal the tube circle turns 0.2 rad there, not within the
//   torus, so the node keeps a held corner of the face's domain and the faces hand over from one
//   piece's strip to the other's just past it, bending the form by nearly as much as the node
//   bends across. It jumped 0.0466 while such a node took its curvature across blended from the
//   circle's ends (about 0.133 where the torus's is 0.161), the reading that made bent pipes
//   1.46 rad off.
const SplitCase kFaults[] = {
    {"TorusBandHalf", Sheet::Torus, Layout::Band, 8, {kHalf, kHalf}},
    {"HyparFanSpokesThousandth", Sheet::Hypar, Layout::Fan, 6, {kThousandth}},
    {"CylinderQuadNearBothCorners", Sheet::Cylinder, Layout::Face, 4, {kNearBothCorners}},
    {"TorusQuadCirclesHalf", Sheet::Torus, Layout::Face, 4, {kHalf, kThirds}},
    {"TorusQuadCirclesFourthsFar1e5", Sheet::Torus, Layout::Face, 4, {kFourths}, 0.0, 0.0, 0.0, 137004, 1e5, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt37SplitSides, testing::ValuesIn(kFaults),
                         tolvane_test::caseName<SplitCase>);

} // namespace
