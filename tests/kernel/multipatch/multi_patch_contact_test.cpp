// Faces of the plane touching where they share no node: along part of a side, at a point where two
// round outlines meet tangentially, or with a corner on another's side. Such a network passes
// through no one surface as drawn, so it is refused naming the curves (or the node) and how close
// they pass; faces kept a little more than the network's tolerance apart are made, on the plane.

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
#include <string>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;

using tolvane_test::addCircle;
using tolvane_test::addRectangle;

HuntNetwork onThePlane(std::string name)
{
    HuntNetwork network;
    network.name = std::move(name);
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    return network;
}

// Squares side by side, the second `shift` up along their sides and `apart` beyond the first.
HuntNetwork squaresBeside(double shift, double apart)
{
    HuntNetwork network = onThePlane("two squares beside each other, shifted by " + std::to_string(shift) +
                                     " and apart by " + std::to_string(apart));
    addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    addRectangle(network, Eigen::Vector3d(1 + apart, shift, 0), 1, 1, 5);
    return network;
}

// Unit discs whose outlines meet tangentially at (1, 0) where `apart` is 0, nodes of neither there.
HuntNetwork discsTouching(double apart)
{
    HuntNetwork network = onThePlane("two discs touching, apart by " + std::to_string(apart));
    addCircle(network, Eigen::Vector3d::Zero(), kPi / 6, 1);
    addCircle(network, Eigen::Vector3d(2 + apart, 0, 0), kPi / 2, 4);
    return network;
}

// A square on the first's top whose lower left corner lies `inset` in from the first's upper right
// corner, on its top but no node of it.
HuntNetwork cornerOnTop(double inset)
{
    HuntNetwork network = onThePlane("a square's corner on another's top, " + std::to_string(inset) + " in");
    addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    addRectangle(network, Eigen::Vector3d(1 - inset, 1, 0), 1, 1, 5);
    return network;
}

struct Contact {
    const char* name;
    std::function<HuntNetwork()> network;
    bool touching;
};

void PrintTo(const Contact& c, std::ostream* out) { *out << c.name; }

class MultiPatchContact : public tolvane_test::RegistryTest, public testing::WithParamInterface<Contact> {};

// Touching faces are refused naming how close they pass; faces 3e-5 and 4e-5 apart, 6 to 12 times
// the network's tolerance, are made as two, on the plane.
TEST_P(MultiPatchContact, IsRefusedWhereFacesTouch)
{
    const Contact& c = GetParam();
    const HuntNetwork network = c.network();
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 850001, 4);
    tolvane_test::printHuntSurface(network, m, true);
    if (c.touching) {
        ASSERT_NE(m.made.code, 0) << "made as sound";
        EXPECT_TRUE(m.made.reason.find("touch") != std::string::npos ||
                    m.made.reason.find("lies on curve") != std::string::npos)
            << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    EXPECT_EQ(m.measure.faces, 2);
    EXPECT_LE(m.measure.off, 1e-9);
}

const Contact kContacts[] = {
    {"SidesOverlappingByHalf", [] { return squaresBeside(0.5, 0.0); }, true},
    {"SidesOverlappingByATenth", [] { return squaresBeside(0.9, 0.0); }, true},
    {"SidesJustApart", [] { return squaresBeside(0.5, 3e-5); }, false},
    {"DiscsTouching", [] { return discsTouching(0.0); }, true},
    {"DiscsJustApart", [] { return discsTouching(4e-5); }, false},
    {"CornerOnATop", [] { return cornerOnTop(0.5); }, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchContact, testing::ValuesIn(kContacts), tolvane_test::caseName<Contact>);

} // namespace
