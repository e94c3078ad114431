// Faces of the plane and of a cylinder that touch, cross or nearly touch with no node in common,
// and sound networks near them: squares crossing in an X, overlapping along less than a chord,
// stacked a little above each other, discs tangent where both have nodes, a band round a cylinder
// slit along a ruling, grids with a thin row, and a 16 × 16 grid crossed by a square and beside
// a square a hundred times its cells, at 1e-4 and 1e5, turned and far out.
// The network's tolerance is 1e-6 of its box's diagonal; gaps are drawn as multiples of it.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/plane_outlines.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;

enum class Place { Unit, TinyFar, Huge, HugeFar };

HuntPlacement placement(Place place)
{
    const Eigen::Vector3d out(0.6, -0.2, 0.77);
    switch (place) {
    case Place::TinyFar:
        return tolvane_test::turnedHuntPlacement(890001, out, 1e-4, true);
    case Place::Huge:
        return tolvane_test::turnedHuntPlacement(890002, out, 1e5, false);
    case Place::HugeFar:
        return tolvane_test::turnedHuntPlacement(890003, out, 1e5, true);
    case Place::Unit:
        break;
    }
    return tolvane_test::turnedHuntPlacement(890004, out, 1.0, false);
}

HuntNetwork onThePlane(const std::string& name)
{
    HuntNetwork network;
    network.name = name;
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    return network;
}

using tolvane_test::addCircle;
using tolvane_test::addRectangle;

HuntNetwork placed(HuntNetwork network, int faces, Place place)
{
    network.faces = faces;
    std::ostringstream name;
    name << network.name;
    tolvane::test_support::placeHuntNetwork(network, placement(place), name);
    return network;
}

// Two unit squares, the second moved by (dx, dy, dz).
HuntNetwork twoSquares(const Eigen::Vector3d& moved, Place place)
{
    HuntNetwork network = onThePlane("two unit squares, the second moved by (" + std::to_string(moved.x()) + ", " +
                                     std::to_string(moved.y()) + ", " + std::to_string(moved.z()) + ")");
    addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    addRectangle(network, moved, 1, 1, 5);
    const double height = moved.z();
    network.off_surface = [height](const Eigen::Vector3d& p) {
        return std::min(std::abs(p.z()), std::abs(p.z() - height));
    };
    return placed(std::move(network), 2, place);
}

// The tolerance of two unit squares side by side, shifted half a side: 1e-6 of the box's diagonal.
double besideTolerance(double shift) { return 1e-6 * std::hypot(2.0, 1.0 + shift); }

// Unit discs tangent at (1, 0): each with its own node there (`shared` false) or one node of both.
HuntNetwork discsTangentAtNodes(bool shared, Place place)
{
    HuntNetwork network = onThePlane(std::string("two discs tangent at ") + (shared ? "a shared node" : "a node of each"));
    addCircle(network, Eigen::Vector3d::Zero(), 0.0, 1);
    addCircle(network, Eigen::Vector3d(2, 0, 0), kPi, 4);
    if (shared)
        for (auto& curve : network.curves) {
            if (curve.start == 4)
                curve.start = 1;
            if (curve.end == 4)
                curve.end = 1;
        }
    return placed(std::move(network), 2, place);
}

enum class Slit { None, Even, Uneven };

// A band round the unit cylinder, z from 0 to 1, cut by `rulings` rulings; where slit, the first
// ruling is drawn twice with nodes of its own on each side, so the band is open there; unevenly,
// the last face's copy of it split at its middle.
HuntNetwork cylinderBand(int rulings, Slit cut, Place place)
{
    const bool slit = cut != Slit::None;
    HuntNetwork network;
    network.name = std::string("a band round a cylinder in ") + std::to_string(rulings) +
                   (cut == Slit::Even ? ", slit" : cut == Slit::Uneven ? ", slit unevenly" : "");
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
    network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
    network.outside = [](const Eigen::Vector3d& p) { return std::max({-p.z(), p.z() - 1.0, 0.0}); };
    const auto at = [&](int k, double z) {
        const double angle = 2 * kPi * k / rulings;
        return Eigen::Vector3d(std::cos(angle), std::sin(angle), z);
    };
    // Nodes 2k + 1 (below) and 2k + 2 (above) on ruling k, counted from 1; the slit's far side gets its own.
    const auto node = [&](int k, int level) { return 2 * (k == rulings && !slit ? 0 : k) + level + 1; };
    for (int k = 0; k < rulings; ++k) {
        for (int level = 0; level < 2; ++level)
            network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, level), at(k, level), at(k + 1, level),
                                             node(k, level), node(k + 1, level)));
        network.curves.push_back(huntLine(at(k, 0), at(k, 1), node(k, 0), node(k, 1)));
    }
    if (cut == Slit::Even)
        network.curves.push_back(huntLine(at(rulings, 0), at(rulings, 1), node(rulings, 0), node(rulings, 1)));
    if (cut == Slit::Uneven) {
        const int half = node(rulings, 1) + 1;
        network.curves.push_back(huntLine(at(rulings, 0), at(rulings, 0.5), node(rulings, 0), half));
        network.curves.push_back(huntLine(at(rulings, 0.5), at(rulings, 1), half, node(rulings, 1)));
    }
    return placed(std::move(network), rulings, place);
}

// An n × n grid of unit cells but for the middle row, `thin` wide; where `crossed`, a unit square
// more lies over it turned by 45° about a cell's middle, its sides crossing the grid's lines with
// no node there.
HuntNetwork gridOnThePlane(int n, double thin, bool crossed)
{
    HuntNetwork network = onThePlane("a " + std::to_string(n) + " x " + std::to_string(n) + " grid with a row " +
                                     std::to_string(thin) + " wide" + (crossed ? ", a square turned over it" : ""));
    const int middle = n / 2;
    const auto y = [&](int j) { return j <= middle ? double(j) : middle + thin + (j - middle - 1); };
    const auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            if (i < n)
                network.curves.push_back(huntLine(Eigen::Vector3d(i, y(j), 0), Eigen::Vector3d(i + 1, y(j), 0), id(i, j),
                                                  id(i + 1, j)));
            if (j < n)
                network.curves.push_back(huntLine(Eigen::Vector3d(i, y(j), 0), Eigen::Vector3d(i, y(j + 1), 0), id(i, j),
                                                  id(i, j + 1)));
        }
    if (crossed) {
        const Eigen::Vector3d centre(1.5, 1.5, 0);
        const int first = (n + 1) * (n + 1) + 1;
        for (int k = 0; k < 4; ++k) {
            const auto at = [&](int c) {
                const double angle = kPi / 2 * c;
                return Eigen::Vector3d(centre + Eigen::Vector3d(std::cos(angle), std::sin(angle), 0));
            };
            network.curves.push_back(huntLine(at(k), at(k + 1), first + k, first + (k + 1) % 4));
        }
    }
    network.faces = n * n + (crossed ? 1 : 0);
    return network;
}

HuntNetwork grid(int n, double thin, bool crossed, Place place)
{
    return placed(gridOnThePlane(n, thin, crossed), n * n + (crossed ? 1 : 0), place);
}

// The crossed 16 × 16 grid and, apart from it, a square `side` wide standing aslant to it: chords
// of its sides a hundred times the grid's long, running across the grid cells of all three axes.
HuntNetwork crossedGridBesideAslantSquare(double side, Place place)
{
    HuntNetwork network = gridOnThePlane(16, 1.0, true);
    network.name += " beside a square " + std::to_string(side) + " wide aslant";
    const Eigen::Vector3d e1 = Eigen::Vector3d(1, 1, 1).normalized(), e2 = Eigen::Vector3d(1, -1, 0).normalized();
    const Eigen::Vector3d corner(40, 40, 40);
    const Eigen::Vector3d at[] = {corner, corner + side * e1, corner + side * (e1 + e2), corner + side * e2};
    const int first = 17 * 17 + 5;
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(huntLine(at[k], at[(k + 1) % 4], first + k, first + (k + 1) % 4));
    network.off_surface = [](const Eigen::Vector3d& p) {
        const Eigen::Vector3d normal = Eigen::Vector3d(1, 1, 1).normalized().cross(Eigen::Vector3d(1, -1, 0).normalized());
        return std::min(std::abs(p.z()), std::abs((p - Eigen::Vector3d(40, 40, 40)).dot(normal)));
    };
    const int faces = network.faces + 1;
    return placed(std::move(network), faces, place);
}

// A unit square on z = 0 and another standing through it on x = 0.5, y from 0.25 to 0.75 and z
// from -0.5 to 0.5: its upright sides pierce the first face inside, no curve near another's.
HuntNetwork squareThroughASquare(Place place)
{
    HuntNetwork network = onThePlane("a square standing through another");
    addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    const Eigen::Vector3d at[] = {{0.5, 0.25, -0.5}, {0.5, 0.75, -0.5}, {0.5, 0.75, 0.5}, {0.5, 0.25, 0.5}};
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(huntLine(at[k], at[(k + 1) % 4], 5 + k, 5 + (k + 1) % 4));
    network.off_surface = [](const Eigen::Vector3d& p) { return std::min(std::abs(p.z()), std::abs(p.x() - 0.5)); };
    return placed(std::move(network), 2, place);
}

struct Contact {
    const char* name;
    std::function<HuntNetwork()> network;
    bool touching;
    tolvane::test_support::HuntDrawing drawing = {};
};

void PrintTo(const Contact& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt89 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Contact> {};

// Touching or crossing faces are refused naming the contact and how close; sound networks near
// them are made with their own faces, on the sheet.
TEST_P(MultiPatchHunt89, IsRefusedOnlyWhereFacesTouch)
{
    const Contact& c = GetParam();
    const HuntNetwork network = c.network();
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 890101, 4, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    if (c.touching) {
        ASSERT_NE(m.made.code, 0) << "made as sound";
        EXPECT_TRUE(m.made.reason.find("touch") != std::string::npos ||
                    m.made.reason.find("lies on curve") != std::string::npos ||
                    m.made.reason.find("cross") != std::string::npos)
            << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2 + 1e3 * tolvane_test::rounding(network));
}

const Contact kContacts[] = {
    {"SquaresCrossingInAnX", [] { return twoSquares({0.5, 0.5, 0}, Place::Unit); }, true},
    {"SquaresCrossingInAnXTinyFar", [] { return twoSquares({0.5, 0.5, 0}, Place::TinyFar); }, true},
    {"OverlapOfAHundredthHugeFar", [] { return twoSquares({1, 0.99, 0}, Place::HugeFar); }, true},
    {"OverlapOfTenTolerances", [] { return twoSquares({1, 1 - 10 * besideTolerance(1), 0}, Place::Huge); }, true},
    {"HalfAToleranceApartTinyFar",
     [] { return twoSquares({1 + 0.5 * besideTolerance(0.5), 0.5, 0}, Place::TinyFar); }, true},
    {"HalfAToleranceApartHugeFar",
     [] { return twoSquares({1 + 0.5 * besideTolerance(0.5), 0.5, 0}, Place::HugeFar); }, true},
    {"EightTolerancesApartTinyFar",
     [] { return twoSquares({1 + 8 * besideTolerance(0.5), 0.5, 0}, Place::TinyFar); }, false},
    {"EightTolerancesApartHuge", [] { return twoSquares({1 + 8 * besideTolerance(0.5), 0.5, 0}, Place::Huge); }, false},
    {"StackedHalfAToleranceAbove", [] { return twoSquares({0.3, 0.2, 0.5 * 1.6e-6}, Place::Huge); }, true},
    {"StackedTenTolerancesAbove", [] { return twoSquares({0.3, 0.2, 1e-5}, Place::TinyFar); }, false},
    {"DiscsTangentAtANodeOfEach", [] { return discsTangentAtNodes(false, Place::HugeFar); }, false},
    {"CylinderBandWhole", [] { return cylinderBand(6, Slit::None, Place::HugeFar); }, false},
    {"CylinderBandSlit", [] { return cylinderBand(6, Slit::Even, Place::TinyFar); }, false},
    {"CylinderBandSlitDrawnUnevenlyTheOtherWay", [] { return cylinderBand(7, Slit::Even, Place::HugeFar); }, false,
     {true, true, true}},
    {"SquaresCrossingDrawnUnevenly", [] { return twoSquares({0.5, 0.5, 0}, Place::Huge); }, true, {true, true, false}},
    {"OverlapOfTenTolerancesDrawnTheOtherWay", [] { return twoSquares({1, 1 - 10 * besideTolerance(1), 0}, Place::TinyFar); },
     true, {true, false, true}},
    {"GridWithRowOfTwentyTolerancesHugeFar", [] { return grid(5, 20e-6 * std::hypot(5.0, 4.0), false, Place::HugeFar); }, false},
    {"GridWithRowOfHalfATolerance", [] { return grid(5, 0.5e-6 * std::hypot(5.0, 4.0), false, Place::Unit); }, false},
    {"LargeGridCrossedBesideAnAslantSquareTinyFar", [] { return crossedGridBesideAslantSquare(100, Place::TinyFar); }, true},
    {"CylinderBandSlitUnevenly", [] { return cylinderBand(6, Slit::Uneven, Place::Huge); }, false},
    {"LargeGridCrossedBesideAThousandWideAslantSquare", [] { return crossedGridBesideAslantSquare(1e3, Place::Unit); },
     true},
    {"LargeGridCrossedBesideATenThousandWideAslantSquare",
     [] { return crossedGridBesideAslantSquare(1e4, Place::Unit); }, true},
    {"LargeGridCrossedHugeFar", [] { return grid(16, 1.0, true, Place::HugeFar); }, true},
    // Drawn summing the bends of the four curves at the node, which cancel, its normal was taken
    // off the rounding: made 0.0408 of the size and 0.426 rad off the plane.
    {"DiscsTangentAtASharedNode", [] { return discsTangentAtNodes(true, Place::TinyFar); }, false},
    // No curve near another's: once made as two faces each on its sheet.
    {"SquareThroughASquare", [] { return squareThroughASquare(Place::Huge); }, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt89, testing::ValuesIn(kContacts), tolvane_test::caseName<Contact>);

} // namespace
