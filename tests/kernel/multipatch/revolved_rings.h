#pragma once

// Rings round a hole on sheets of revolution about z, their rims arcs of circles about the axis
// and cut open by meridians from rim to rim, each on its closed-form sheet: the unit sphere
// (stretched into an ellipsoid), the paraboloid z = x² + y², cones and a torus.

#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <ostream>

namespace tolvane_test {

// A sheet of revolution about z: its point at longitude `around` and level `s` (what level means is
// the sheet's own), the meridian between two levels as a curve, its truth, and the closed-form
// area of the band between two levels where known.
struct Revolved {
    std::function<Eigen::Vector3d(double around, double s)> point;
    std::function<tolvane::test_support::HuntCurve(double around, double from, double to, int start, int end)> meridian;
    std::function<void(tolvane::test_support::HuntNetwork&)> truth;
    std::function<double(double from, double to)> band_area;
};

Revolved sphere();

// z = x² + y², level the radius; a meridian is a parabola, a polynomial of degree 2.
Revolved paraboloid();

// z = slope ρ, level the radius ρ; its meridians are lines, its apex inside the hole.
Revolved cone(double slope);

// The torus of radii 2 and 0.5 about z, level the angle round its tube from the outer equator.
Revolved torus();

struct Drawn {
    tolvane::test_support::HuntNetwork network;
    double area;
};

struct Ring {
    Revolved sheet;
    double far_level;  // of the rim away from the hole
    double hole_level; // of the hole's rim
    int arcs;          // on each rim
    int bridges;
    Eigen::Vector3d stretch = Eigen::Vector3d::Ones(); // of the sphere into an ellipsoid
};

// The ring drawn, its hole capped in the truth where it encloses less than a rounded face may
// (its area then known only off the ellipsoids), placed at `scale` turned, far out where `far`.
Drawn ring(const Ring& g, double scale, bool far);

struct RingCase {
    const char* name;
    Ring ring;
    double scale = 1.0;
    bool far = false;
    tolvane::test_support::HuntDrawing drawing = {};
    bool may_refuse = false; // naming the figure its patch misses
};

void PrintTo(const RingCase& c, std::ostream* out);

// The case's ring `d` on its sheet or refused as expectOnItsSurfaceOrRefused says, over grid × grid
// cells, then made with the generator of `seed`: every ring is traced as its faces, whatever their
// patches make of them.
Made tracedRing(const RingCase& c, const Drawn& d, std::uint64_t seed, int grid);

} // namespace tolvane_test
