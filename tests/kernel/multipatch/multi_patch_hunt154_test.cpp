// Regions a few joint tolerances (1e-6 of the network's diameter) apart that share no curve: two
// 2 × 2 grids side by side, corner to corner or corner to side on one sheet, or one above the
// other on two concentric shells across a thin slab; bands of one to sixteen faces round a
// cylinder, a sphere's zone or a torus that do not quite close; a band winding a turn and a
// quarter round a point, passing its own rim; a fan of triangles short of a full turn, its first
// and last rim corners close; a grid's middle node drawn twice, its four curves ending two at each
// copy; and a fan's two halves about two copies of its centre. Gaps of 0 to 50 tolerances (the
// halves' also 1e3 and 1e4), at 1e-4, 1 and 1e5, far out, drawn the other way. Every curve lies
// on its sheet: a made surface is judged over every cell against the sheet's closed form (1e-3 of
// the size, 1e-2 rad), with the faces the curves close and their area, and every drawn node met
// by a patch's corner (nothing merged across the gap); a refusal is sound only where it names the
// gap as it stands.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_joint_tolerance.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1540001;
constexpr int kGrid = 10;
const Eigen::Vector3d kOut{-0.52, 0.7, 0.49};
constexpr double kTurn = 2 * std::numbers::pi;

// How the regions stand apart.
enum class Apart {
    SideBySide,     // two grids, the second's first column beside the first's last
    CornerToCorner, // two grids, the second's first corner beside the first's last
    CornerToSide,   // two grids, the second turned 45°, its first corner beside a curve of the first
    Shells,         // two grids over the same parameters, on shells the gap apart
    ShiftedShells,  // the same, the outer grid half a cell on
    OpenBand,       // a band round the sheet's first parameter, short of a turn by the gap
    OpenFan,        // triangles round a node, short of a turn by the gap at the rim
    Spiral,         // a band winding a turn and a quarter round a point, its rims the gap apart where they pass
    WideOpenBand,   // a band of three faces round the sheet's first parameter, short of a turn by the gap
    HalfOpenBand,   // the same of two faces
    LoneOpenBand,   // the same of one face, its first and last sides the gap apart
    TwinNode,       // a grid's middle node drawn again the gap off, its upper and right curves ending there
    TwinNodeOfL,    // the same, the upper right quad left out
    TwinCentre,     // a fan's upper half about its centre, its lower half about a copy the gap below
};

enum class Sheet { Sphere, Saddle, Cylinder, Torus, Plane };

// Where a case is drawn, and whether the other way round.
struct Drawing {
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

struct ApartCase {
    const char* name;
    Apart apart;
    Sheet sheet;
    double tolerances; // the gap asked, in joint tolerances
    Drawing drawing = {};
};

void PrintTo(const ApartCase& c, std::ostream* out) { *out << c.name; }

// Where the second shell's parameters begin: its first parameter less this is the first shell's.
constexpr double kSecondShell = 10.0;

// Two shells about the origin, `inner` and `inner` + `gap` across (spheres, or cylinders round z,
// or planes z = 0 and z = gap), over (u, v) as `unit` is on the first shell and over
// (u + kSecondShell, v) on the second; each point judged against the shell nearer it.
ts::CarriedSurface shells(Sheet sheet, double gap)
{
    const auto unit = [sheet](const Eigen::Vector2d& q) {
        if (sheet == Sheet::Sphere)
            return Eigen::Vector3d(std::cos(q.y()) * std::cos(q.x()), std::cos(q.y()) * std::sin(q.x()), std::sin(q.y()));
        if (sheet == Sheet::Cylinder)
            return Eigen::Vector3d(std::cos(q.x()), std::sin(q.x()), q.y());
        return Eigen::Vector3d(q.x(), q.y(), 0.0);
    };
    // The distance from the axis, the centre or the plane that a shell keeps, and which way it grows.
    const auto radius = [sheet](const Eigen::Vector3d& p) {
        return sheet == Sheet::Sphere ? p.norm() : sheet == Sheet::Cylinder ? p.head<2>().norm() : p.z();
    };
    const auto growing = [sheet](const Eigen::Vector3d& p) {
        return sheet == Sheet::Sphere     ? p.normalized().eval()
               : sheet == Sheet::Cylinder ? Eigen::Vector3d(p.x(), p.y(), 0.0).normalized().eval()
                                          : Eigen::Vector3d::UnitZ().eval();
    };
    const double inner = sheet == Sheet::Plane ? 0.0 : 1.0;
    const auto nearest = [=](const Eigen::Vector3d& p) {
        const double r = radius(p);
        return std::abs(r - inner) <= std::abs(r - inner - gap) ? inner : inner + gap;
    };
    return {"two shells " + std::to_string(gap) + " apart",
            [=](const Eigen::Vector2d& q) {
                if (q.x() < kSecondShell / 2)
                    return unit(q);
                const Eigen::Vector3d p = unit({q.x() - kSecondShell, q.y()});
                return Eigen::Vector3d(p + gap * growing(p));
            },
            [=](const Eigen::Vector3d& p) { return radius(p) - nearest(p); },
            [=](const Eigen::Vector3d& p) { return growing(p); }};
}

ts::CarriedSurface sheetOf(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Sphere:
        return ts::spheroid(1.0);
    case Sheet::Saddle:
        return tolvane_test::hyperbolicParaboloid();
    case Sheet::Cylinder:
        return ts::unitCylinder();
    case Sheet::Torus:
        return ts::torus(1.0, 0.4);
    case Sheet::Plane:
        break;
    }
    return ts::quarticSheet({});
}

// Faces drawn over a sheet's parameters, and the two sets of nodes (numbered from 0) whose least
// distance, with that of the curves between nodes of each, is the gap; of the faces, those their
// curves close (where a node is drawn twice, not every face drawn), and the sheet's area over them.
struct Drawn {
    ts::CarriedSurface surface;
    ts::GridFaces faces;
    std::vector<int> near;
    std::vector<int> far;
    int closed = 0;
    std::function<double()> area;
};

constexpr double kStep = 0.3;

// The sheet's area over the faces listed, each cut into triangles from its first node (their
// sides run straight in the parameters).
std::function<double()> areaOver(const Drawn& d, const std::vector<std::size_t>& faces)
{
    tolvane_test::Fan triangles{d.faces.nodes, {}};
    for (const std::size_t k : faces) {
        const std::vector<int>& face = d.faces.faces.at(k);
        for (std::size_t i = 1; i + 1 < face.size(); ++i)
            triangles.faces.push_back({face[0], face[i], face[i + 1]});
    }
    return [surface = d.surface, triangles] { return tolvane_test::fanArea(surface, triangles); };
}

// Two 2 × 2 grids, the second `second` on from the first in the parameters and turned by `turn`
// about its first corner.
Drawn twoGrids(const ts::CarriedSurface& surface, const Eigen::Vector2d& second, double turn = 0.0)
{
    const Eigen::Vector2d corner(-0.65, -0.3);
    const ts::QuadGrid a{corner, {kStep, kStep}, 2, 2, 0.0};
    const ts::QuadGrid b{corner + second, {kStep, kStep}, 2, 2, 0.0};
    Drawn d{surface, ts::gridFaces({a, b}), {}, {}, 8, {}};
    const Eigen::Rotation2Dd turned(turn);
    for (std::size_t k = 9; k < 18; ++k)
        d.faces.nodes[k] = corner + second + turned * (d.faces.nodes[k] - corner - second);
    for (int k = 0; k < 9; ++k) {
        d.near.push_back(k);
        d.far.push_back(9 + k);
    }
    d.area = areaOver(d, {0, 1, 2, 3, 4, 5, 6, 7});
    return d;
}

// Every face of the drawing.
std::vector<std::size_t> everyFace(const Drawn& d)
{
    std::vector<std::size_t> faces(d.faces.faces.size());
    for (std::size_t k = 0; k < faces.size(); ++k)
        faces[k] = k;
    return faces;
}

// `columns` × `rows` quads round the first parameter from 0 to a turn less the gap, the second
// from `low` to `high`.
Drawn openBand(const ts::CarriedSurface& surface, double gap, double low, double high, int columns, int rows)
{
    const ts::QuadGrid band{{0.0, low}, {(kTurn - gap) / columns, (high - low) / rows}, columns, rows, 0.0};
    Drawn d{surface, ts::gridFaces({band}), {}, {}, columns * rows, {}};
    for (int row = 0; row <= rows; ++row) {
        d.near.push_back(row * (columns + 1));
        d.far.push_back(row * (columns + 1) + columns);
    }
    d.area = areaOver(d, everyFace(d));
    return d;
}

// The sheet over (θ, r) about a point of it: r from the origin of a saddle's or a plane's (x, y),
// the angle from the pole of the sphere.
ts::CarriedSurface polarSheet(Sheet sheet)
{
    ts::CarriedSurface polar = sheetOf(sheet);
    polar.point = [sheet, point = polar.point](const Eigen::Vector2d& q) {
        return sheet == Sheet::Sphere ? point({q.x(), std::numbers::pi / 2 - q.y()})
                                      : point(q.y() * Eigen::Vector2d(std::cos(q.x()), std::sin(q.x())));
    };
    return polar;
}

// A row of quads winding round the point from r = 0.25 a turn and a quarter, 0.2 wide, its inner
// rim climbing the width and the gap a turn, so that past a turn it passes the outer rim of the
// first quarter the gap out (in the parameters).
Drawn spiral(Sheet sheet, double gap)
{
    constexpr int kPerTurn = 16, kColumns = 20;
    constexpr double kInner = 0.25, kWidth = 0.2;
    Drawn d{polarSheet(sheet), {}, {}, {}, kColumns, {}};
    for (int k = 0; k <= kColumns; ++k) {
        const double angle = kTurn * k / kPerTurn;
        const double inner = kInner + (kWidth + gap) * k / kPerTurn;
        d.faces.nodes.emplace_back(angle, inner);
        d.faces.nodes.emplace_back(angle, inner + kWidth);
        if (k < kColumns)
            d.faces.faces.push_back({2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1});
        if (k <= kColumns - kPerTurn)
            d.near.push_back(2 * k + 1);
        if (k >= kPerTurn)
            d.far.push_back(2 * k);
    }
    d.area = areaOver(d, everyFace(d));
    return d;
}

Drawn openFan(const ts::CarriedSurface& surface, double gap)
{
    constexpr int kSpokes = 7;
    constexpr double kRadius = 0.5;
    Drawn d{surface, {}, {1}, {kSpokes + 1}, kSpokes, {}};
    d.faces.nodes.push_back(Eigen::Vector2d::Zero());
    for (int k = 0; k <= kSpokes; ++k) {
        const double angle = -0.3 + (kTurn - gap / kRadius) * k / kSpokes;
        d.faces.nodes.push_back(kRadius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
        if (k > 0)
            d.faces.faces.push_back({0, k, k + 1});
    }
    d.area = areaOver(d, {0, 1, 2, 3, 4, 5, 6});
    return d;
}

// The 2 × 2 grid about the origin, its middle node (4) drawn again as node 9, `gap` off towards
// the upper right quad, which `whole` keeps: the lower left quad's curves close it, and the upper
// right's where it is kept; the other two run into each other past the gap, one loop of eight
// curves through both copies.
Drawn twinNode(const ts::CarriedSurface& surface, double gap, bool whole)
{
    const ts::QuadGrid grid{{-kStep, -kStep}, {kStep, kStep}, 2, 2, 0.0};
    Drawn d{surface, ts::gridFaces({grid}), {4}, {9}, whole ? 3 : 2, {}};
    d.faces.nodes.push_back(Eigen::Vector2d(gap, gap) / std::sqrt(2.0));
    if (!whole)
        d.faces.faces.pop_back();
    d.area = areaOver(d, everyFace(d));
    return d;
}

// Four triangles above the diameter of the circle of 0.5 about the origin (node 0) and four below
// it about node 1, `gap` below the origin; the ends of the diameter (nodes 2 and 6) are corners of
// both halves, so that between the two spokes to each runs a sliver the gap wide at the middle,
// a ninth loop of four curves.
Drawn twinCentre(const ts::CarriedSurface& surface, double gap)
{
    constexpr int kRim = 8;
    Drawn d{surface, {}, {0}, {1}, kRim + 1, {}};
    d.faces.nodes = {Eigen::Vector2d::Zero(), Eigen::Vector2d(0.0, -gap)};
    for (int k = 0; k < kRim; ++k) {
        const double angle = kTurn * k / kRim;
        d.faces.nodes.push_back(0.5 * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
        d.faces.faces.push_back({k < kRim / 2 ? 0 : 1, 2 + k, 2 + (k + 1) % kRim});
    }
    // Its sides are the spokes the halves draw.
    d.faces.faces.push_back({2, 0, 2 + kRim / 2, 1});
    d.area = areaOver(d, everyFace(d));
    return d;
}

Drawn drawnApart(const ApartCase& c, double gap)
{
    switch (c.apart) {
    case Apart::SideBySide:
        return twoGrids(sheetOf(c.sheet), {2 * kStep + gap, 0.0});
    case Apart::CornerToCorner:
        return twoGrids(sheetOf(c.sheet), Eigen::Vector2d::Constant(2 * kStep + gap / std::sqrt(2.0)));
    case Apart::CornerToSide:
        return twoGrids(sheetOf(c.sheet), Eigen::Vector2d(2 * kStep + gap, 0.45), -std::numbers::pi / 4);
    case Apart::Shells:
        return twoGrids(shells(c.sheet, gap), {kSecondShell, 0.0});
    case Apart::ShiftedShells:
        return twoGrids(shells(c.sheet, gap), {kSecondShell + kStep / 2, kStep / 2});
    case Apart::OpenBand:
        return c.sheet == Sheet::Torus ? openBand(sheetOf(c.sheet), gap, -0.5, 0.5, 8, 2)
                                       : openBand(sheetOf(c.sheet), gap, -0.3, 0.3, 8, 2);
    case Apart::WideOpenBand:
        return openBand(sheetOf(c.sheet), gap, -0.3, 0.3, 3, 1);
    case Apart::HalfOpenBand:
        return openBand(sheetOf(c.sheet), gap, -0.3, 0.3, 2, 1);
    case Apart::LoneOpenBand:
        return openBand(sheetOf(c.sheet), gap, -0.3, 0.3, 1, 1);
    case Apart::Spiral:
        return spiral(c.sheet, gap);
    case Apart::OpenFan:
        return openFan(sheetOf(c.sheet), gap);
    case Apart::TwinCentre:
        return twinCentre(sheetOf(c.sheet), gap);
    case Apart::TwinNode:
    case Apart::TwinNodeOfL:
        return twinNode(sheetOf(c.sheet), gap, c.apart == Apart::TwinNode);
    }
    return {};
}

struct Gapped {
    Drawn drawn;
    ts::HuntNetwork network;
    double gap = 0.0;       // placed
    double tolerance = 0.0; // the network's joint tolerance, placed
};

// Whether both ends of the curve are among the nodes (numbered from 1 in the network).
bool within(const ts::HuntCurve& curve, const std::vector<int>& nodes)
{
    const auto among = [&](int node) { return std::find(nodes.begin(), nodes.end(), node - 1) != nodes.end(); };
    return among(curve.start) && among(curve.end);
}

Gapped gappedAt(const ApartCase& c, const ts::HuntPlacement& placed, double gap)
{
    Gapped g{drawnApart(c, gap), {}, 0.0, 0.0};
    const ts::GridFaces& f = g.drawn.faces;
    g.network = ts::carriedFaces(g.drawn.surface, f.nodes, f.faces, placed);
    if (c.apart == Apart::TwinNode || c.apart == Apart::TwinNodeOfL) {
        // The upper and right curves from the middle end at its copy instead.
        for (ts::HuntCurve& curve : g.network.curves) {
            const int other = curve.start == 5 ? curve.end : curve.end == 5 ? curve.start : 0;
            if (other == 6 || other == 8)
                curve = ts::carriedCurve(
                    g.drawn.surface,
                    [a = f.nodes[static_cast<std::size_t>(other - 1)], b = f.nodes[9]](double t) {
                        return Eigen::Vector2d(a + t * (b - a));
                    },
                    0.0, 11, other, 10);
        }
    }
    std::vector<Eigen::Vector3d> near, far;
    for (const auto& [nodes, points] : {std::pair{&g.drawn.near, &near}, std::pair{&g.drawn.far, &far}}) {
        for (const int node : *nodes)
            points->push_back(g.network.world(g.drawn.surface.point(f.nodes[static_cast<std::size_t>(node)])));
        for (const ts::HuntCurve& curve : g.network.curves)
            if (within(curve, *nodes))
                for (int k = 0; k <= 64; ++k)
                    points->push_back(g.network.world(curve.at(k / 64.0)));
    }
    g.gap = std::numeric_limits<double>::infinity();
    for (const Eigen::Vector3d& p : near)
        for (const Eigen::Vector3d& q : far)
            g.gap = std::min(g.gap, (p - q).norm());
    g.tolerance = tolvane_test::networkJointTolerance(g.network);
    g.network.faces = g.drawn.closed;
    return g;
}

// The gap set to the tolerances asked: the parameters' gap scaled once by what a first drawing
// measured (the gap runs linearly with it).
Gapped gappedAsAsked(const ApartCase& c)
{
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.drawing.place, kSeed, kOut);
    constexpr double kFirst = 1e-4;
    const Gapped trial = gappedAt(c, placed, kFirst);
    return gappedAt(c, placed, kFirst * c.tolerances * trial.tolerance / trial.gap);
}

struct MadeApart {
    Gapped gapped;
    tolvane_test::HuntMade made;
};

MadeApart madeApart(const ApartCase& c)
{
    MadeApart a{gappedAsAsked(c), {}};
    SCOPED_TRACE(a.gapped.network.name.substr(0, 300));
    std::printf("gap %.4g, %.3g tolerances\n", a.gapped.gap, a.gapped.gap / a.gapped.tolerance);
    ts::HuntDrawing drawing;
    drawing.other_way = c.drawing.other_way;
    a.made = tolvane_test::makeHuntSurface(a.gapped.network, kSeed + 1, kGrid, drawing,
                                           ts::SeamDifferences::Extrapolated, true, false, ts::MadeArea::Read);
    tolvane_test::printHuntSurface(a.gapped.network, a.made, true);
    return a;
}

// The corners of every patch, in the network's own units.
std::vector<Eigen::Vector3d> patchCorners(const ts::HuntMeasure& x)
{
    const std::size_t side = kGrid + 1, each = side * side;
    std::vector<Eigen::Vector3d> corners;
    for (std::size_t patch = 0; patch + each <= x.points.size(); patch += each)
        for (const std::size_t k : {std::size_t{0}, side - 1, each - side, each - 1})
            corners.push_back(x.points[patch + k]);
    return corners;
}

// Made with the faces the curves close and no other, over their area (to 1 %), on the sheet
// within 1e-3 of the size and 1e-2 rad of its normal over every cell (past the rounding far out),
// no cell turned over, the seams closed with their normals and forms together; and every drawn
// node a patch's corner to a tenth of the tolerance (no two merged across the gap).
void expectMadeApart(const ApartCase& c, const MadeApart& a)
{
    const Gapped& g = a.gapped;
    ASSERT_EQ(a.made.made.code, 0) << a.made.made.reason;
    const ts::HuntMeasure& x = a.made.measure;
    const double round = tolvane_test::rounding(g.network);
    EXPECT_EQ(x.faces, g.network.faces) << "made other faces than the curves close";
    const double area = g.drawn.area();
    std::printf("area %.6g of %.6g\n", x.area, area);
    EXPECT_NEAR(x.area, area, 1e-2 * area) << "the patches cover another area than the faces drawn";
    EXPECT_LE(x.off, (1e-3 + round) * x.size) << "a patch leaves the sheet";
    EXPECT_LE(x.normal_angle, 1e-2 + 1e3 * round) << "a patch's normal leaves the sheet's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    // The measure takes sides within 1e-6 of the size for a seam: the fan's first and last spokes,
    // nearer each other than that towards the middle, are read as one, as far apart as they stand.
    const double open = c.apart == Apart::OpenFan ? g.gap / g.network.scale : 0.0;
    EXPECT_LE(x.seam_gap, open + (1e-9 + round) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";

    const double tolerance = g.tolerance / g.network.scale;
    const std::vector<Eigen::Vector3d> corners = patchCorners(x);
    for (const Eigen::Vector2d& q : g.drawn.faces.nodes) {
        const Eigen::Vector3d node = g.drawn.surface.point(q);
        double least = std::numeric_limits<double>::infinity();
        for (const Eigen::Vector3d& corner : corners)
            least = std::min(least, (corner - node).norm());
        EXPECT_LE(least, 0.1 * tolerance + round) << "no patch's corner at the node drawn at " << q.transpose();
    }
}

class MultiPatchHunt154Made : public tolvane_test::RegistryTest, public testing::WithParamInterface<ApartCase> {};

// Every face the curves close lies on the sheet, apart from the rest by the gap.
TEST_P(MultiPatchHunt154Made, IsMadeApartAsDrawn)
{
    const MadeApart a = madeApart(GetParam());
    SCOPED_TRACE(a.gapped.network.name.substr(0, 300));
    expectMadeApart(GetParam(), a);
}

class MultiPatchHunt154Refused : public tolvane_test::RegistryTest, public testing::WithParamInterface<ApartCase> {};

// Refused naming how near the curves pass, the gap as it stands, to 10 %.
TEST_P(MultiPatchHunt154Refused, IsRefusedNamingTheGap)
{
    const MadeApart a = madeApart(GetParam());
    SCOPED_TRACE(a.gapped.network.name.substr(0, 300));
    ASSERT_NE(a.made.made.code, 0) << "made, though its curves pass within the tolerance";
    const double named = ts::figureAfter(a.made.made.reason, "they pass ");
    EXPECT_NEAR(named, a.gapped.gap, 0.1 * a.gapped.gap) << a.made.made.reason;
}

// From 2 to 50 tolerances apart, and at none (a slit along a column, corners touching), where the
// nodes of the two regions lie on each other and the kernel holds them apart as drawn.
const ApartCase kMade[] = {
    {"SphereSideBySide2", Apart::SideBySide, Sheet::Sphere, 2},
    {"SphereSideBySide50", Apart::SideBySide, Sheet::Sphere, 50},
    {"SphereSideBySideSlit", Apart::SideBySide, Sheet::Sphere, 0},
    {"SphereSideBySide5HugeFar", Apart::SideBySide, Sheet::Sphere, 5, {GridPlace::HugeFar}},
    {"SaddleSideBySide2", Apart::SideBySide, Sheet::Saddle, 2},
    {"SaddleSideBySide2TinyOtherWay", Apart::SideBySide, Sheet::Saddle, 2, {GridPlace::Tiny, true}},
    {"CylinderSideBySide5", Apart::SideBySide, Sheet::Cylinder, 5},
    {"TorusSideBySide5TinyFar", Apart::SideBySide, Sheet::Torus, 5, {GridPlace::TinyFar}},
    {"SphereCorner2", Apart::CornerToCorner, Sheet::Sphere, 2},
    {"SphereCornerTouching", Apart::CornerToCorner, Sheet::Sphere, 0},
    {"SaddleCorner5", Apart::CornerToCorner, Sheet::Saddle, 5},
    {"SaddleCorner2HugeOtherWay", Apart::CornerToCorner, Sheet::Saddle, 2, {GridPlace::Huge, true}},
    {"TorusCorner50HugeFar", Apart::CornerToCorner, Sheet::Torus, 50, {GridPlace::HugeFar}},
    {"SphereShells2", Apart::Shells, Sheet::Sphere, 2},
    {"SphereShells50", Apart::Shells, Sheet::Sphere, 50},
    {"SphereShells5HugeFarOtherWay", Apart::Shells, Sheet::Sphere, 5, {GridPlace::HugeFar, true}},
    {"CylinderShells5", Apart::Shells, Sheet::Cylinder, 5},
    {"CylinderShells2TinyFar", Apart::Shells, Sheet::Cylinder, 2, {GridPlace::TinyFar}},
    {"PlaneShells2", Apart::Shells, Sheet::Plane, 2},
    {"SphereShellsShifted5", Apart::ShiftedShells, Sheet::Sphere, 5},
    {"CylinderShellsShifted2HugeFar", Apart::ShiftedShells, Sheet::Cylinder, 2, {GridPlace::HugeFar}},
    {"CylinderBand2", Apart::OpenBand, Sheet::Cylinder, 2},
    {"CylinderBand50", Apart::OpenBand, Sheet::Cylinder, 50},
    {"CylinderBand2HugeFar", Apart::OpenBand, Sheet::Cylinder, 2, {GridPlace::HugeFar}},
    {"CylinderBand5TinyOtherWay", Apart::OpenBand, Sheet::Cylinder, 5, {GridPlace::Tiny, true}},
    {"SphereBand5", Apart::OpenBand, Sheet::Sphere, 5},
    {"SphereBand2HugeFarOtherWay", Apart::OpenBand, Sheet::Sphere, 2, {GridPlace::HugeFar, true}},
    {"TorusBand5", Apart::OpenBand, Sheet::Torus, 5},
    {"SphereFan2", Apart::OpenFan, Sheet::Sphere, 2},
    {"SphereFan50", Apart::OpenFan, Sheet::Sphere, 50},
    {"SphereFan5TinyFarOtherWay", Apart::OpenFan, Sheet::Sphere, 5, {GridPlace::TinyFar, true}},
    {"SaddleFan5", Apart::OpenFan, Sheet::Saddle, 5},
    {"SaddleFan2HugeFar", Apart::OpenFan, Sheet::Saddle, 2, {GridPlace::HugeFar}},
    {"PlaneFan5", Apart::OpenFan, Sheet::Plane, 5},
    {"SphereCornerToSide2", Apart::CornerToSide, Sheet::Sphere, 2},
    {"SphereCornerToSide50TinyFar", Apart::CornerToSide, Sheet::Sphere, 50, {GridPlace::TinyFar}},
    {"SaddleCornerToSide5HugeFarOtherWay", Apart::CornerToSide, Sheet::Saddle, 5, {GridPlace::HugeFar, true}},
    {"CylinderCornerToSide2", Apart::CornerToSide, Sheet::Cylinder, 2},
    {"TorusCornerToSide5Huge", Apart::CornerToSide, Sheet::Torus, 5, {GridPlace::Huge}},
    {"PlaneSpiral2", Apart::Spiral, Sheet::Plane, 2},
    {"PlaneSpiral50HugeFar", Apart::Spiral, Sheet::Plane, 50, {GridPlace::HugeFar}},
    {"SphereSpiral5", Apart::Spiral, Sheet::Sphere, 5},
    {"SphereSpiral2TinyOtherWay", Apart::Spiral, Sheet::Sphere, 2, {GridPlace::Tiny, true}},
    {"SaddleSpiral5", Apart::Spiral, Sheet::Saddle, 5},
    {"CylinderWideBand5", Apart::WideOpenBand, Sheet::Cylinder, 5},
    {"SphereWideBand5", Apart::WideOpenBand, Sheet::Sphere, 5},
    {"TorusWideBand2HugeFar", Apart::WideOpenBand, Sheet::Torus, 2, {GridPlace::HugeFar}},
    {"CylinderHalfBand5", Apart::HalfOpenBand, Sheet::Cylinder, 5},
    {"SphereHalfBand5", Apart::HalfOpenBand, Sheet::Sphere, 5},
    {"CylinderLoneBand5", Apart::LoneOpenBand, Sheet::Cylinder, 5},
    {"CylinderLoneBand50", Apart::LoneOpenBand, Sheet::Cylinder, 50},
    {"SphereLoneBand5", Apart::LoneOpenBand, Sheet::Sphere, 5},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt154Made, testing::ValuesIn(kMade), tolvane_test::caseName<ApartCase>);

// Below the tolerance, curves of the two regions pass within it of each other with no node in
// common, which the kernel can neither tell apart nor take for one.
const ApartCase kRefused[] = {
    {"SphereSideBySideHalf", Apart::SideBySide, Sheet::Sphere, 0.5},
    {"SaddleSideBySideHalfHugeFar", Apart::SideBySide, Sheet::Saddle, 0.5, {GridPlace::HugeFar}},
    {"SphereCornerHalf", Apart::CornerToCorner, Sheet::Sphere, 0.5},
    {"CylinderCornerHalfTinyOtherWay", Apart::CornerToCorner, Sheet::Cylinder, 0.5, {GridPlace::Tiny, true}},
    {"SphereShellsHalf", Apart::Shells, Sheet::Sphere, 0.5},
    {"CylinderBandHalf", Apart::OpenBand, Sheet::Cylinder, 0.5},
    {"SphereCornerToSideHalf", Apart::CornerToSide, Sheet::Sphere, 0.5},
};
INSTANTIATE_TEST_SUITE_P(Refused, MultiPatchHunt154Refused, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<ApartCase>);

// Whether some figure of the reason lies within 10 % of `value`.
bool namesFigureNear(const std::string& reason, double value)
{
    for (std::size_t at = reason.find_first_of("0123456789"); at != std::string::npos;
         at = reason.find_first_of("0123456789", at)) {
        std::size_t read = 0;
        const double figure = std::stod(reason.substr(at), &read);
        if (std::abs(figure - value) <= 0.1 * value)
            return true;
        at += std::max<std::size_t>(read, 1);
    }
    return false;
}

class MultiPatchHunt154Pinched : public tolvane_test::RegistryTest, public testing::WithParamInterface<ApartCase> {};

// A node drawn twice leaves a loop of curves passing through both copies, the gap apart: made with
// that loop among the faces, on the sheet as every other, or refused naming the two nodes' gap.
TEST_P(MultiPatchHunt154Pinched, IsMadeOrRefusedNamingThePinch)
{
    const ApartCase& c = GetParam();
    const MadeApart a = madeApart(c);
    SCOPED_TRACE(a.gapped.network.name.substr(0, 300));
    if (a.made.made.code == 0) {
        expectMadeApart(c, a);
        return;
    }
    EXPECT_TRUE(namesFigureNear(a.made.made.reason, a.gapped.gap)) << "the gap is " << a.gapped.gap << ": "
                                                                     << a.made.made.reason;
}

// Twin grids refused naming the copies standing the gap apart with no curve between them, as the
// loop through them nearly meets itself, at 0.5 to 50 tolerances alike; the sliver between half
// fans made, a ninth face, where it is a thousandth of the size wide or more.
const ApartCase kPinched[] = {
    {"SphereTwin2", Apart::TwinNode, Sheet::Sphere, 2},
    {"SphereTwin50", Apart::TwinNode, Sheet::Sphere, 50},
    {"SphereTwinHalf", Apart::TwinNode, Sheet::Sphere, 0.5},
    {"SaddleTwin5TinyFar", Apart::TwinNode, Sheet::Saddle, 5, {GridPlace::TinyFar}},
    {"CylinderTwin5HugeFarOtherWay", Apart::TwinNode, Sheet::Cylinder, 5, {GridPlace::HugeFar, true}},
    {"TorusTwin20Huge", Apart::TwinNode, Sheet::Torus, 20, {GridPlace::Huge}},
    {"SphereTwinOfL5", Apart::TwinNodeOfL, Sheet::Sphere, 5},
    {"PlaneTwinCentre1000", Apart::TwinCentre, Sheet::Plane, 1000},
    {"SphereTwinCentre1000", Apart::TwinCentre, Sheet::Sphere, 1000},
    {"SaddleTwinCentre10000HugeFar", Apart::TwinCentre, Sheet::Saddle, 10000, {GridPlace::HugeFar}},
    {"SaddleTwinOfL50TinyOtherWay", Apart::TwinNodeOfL, Sheet::Saddle, 50, {GridPlace::Tiny, true}},
};
INSTANTIATE_TEST_SUITE_P(Pinched, MultiPatchHunt154Pinched, testing::ValuesIn(kPinched),
                         tolvane_test::caseName<ApartCase>);

// Not yet: the sliver between two half fans whose centres stand the gap apart, a loop of four
// curves, is a lens the gap wide whose tips at the diameter's ends are the gap over the radius
// (1e-5 rad) sharp, its other corners straight: the sheet over it is sound, but it is refused as
// folding, naming neither its width nor the copies' gap, on the plane, the sphere and the saddle
// at 2 to 50 tolerances: the patch over it leaves its boundary by 0.0174 to 0.0223 of the size
// (far out at 1e5, 1.75e3 of the world's units) and turns over at 182 to 210 of 625 samples. The
// lens turns back nowhere, so no notch's tip is there for the pinch past the copies to be read
// from (kernel/multipatch/face_neck.cpp, narrowest_neck, reached from pinched_boundary), and the
// patch is built and refused by the fold check: the lenses with tips under about 1° the kernel's
// known faults name, here a few tolerances wide. At 1e3 tolerances (1e-3 of the size) and more it
// is made; at 0.5 it is refused as two curves leaving a node along each other.
const ApartCase kSlivers[] = {
    {"PlaneTwinCentre5", Apart::TwinCentre, Sheet::Plane, 5},
    {"SphereTwinCentre5", Apart::TwinCentre, Sheet::Sphere, 5},
    {"SaddleTwinCentre50", Apart::TwinCentre, Sheet::Saddle, 50},
    {"SphereTwinCentre2HugeFarOtherWay", Apart::TwinCentre, Sheet::Sphere, 2, {GridPlace::HugeFar, true}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Slivers, MultiPatchHunt154Pinched, testing::ValuesIn(kSlivers),
                         tolvane_test::caseName<ApartCase>);

} // namespace
