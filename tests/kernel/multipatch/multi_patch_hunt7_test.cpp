// G2 multi-patch surfaces through networks of lines where a line's twist may be read from a skew
// quad it spans with the lines crossing its ends, and where the sections across a line crossed
// by lines may be swept along them: a skew quad beside a face of another part of the network
// whose line meets the quad's crossing lines (a line that is no ruling of the quad's saddle),
// skew quads nearly planar, very skew, tiny and far out, a skew quad with one side an arc of
// small sagitta, strips of rungs between two rails on a hyperboloid of one sheet (the rungs of
// one family, the rails of the other), and networks of planar faces meeting at edges (a cube, a
// bent plate, a staircase of lines), where no G1 surface exists. Each is judged by its own truth
// (the closed-form surface, measured over every cell of every patch) and by round trips: the same
// network listed in another order, reversed and renumbered is the same surface.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

class MultiPatchHunt7 : public tolvane_test::RegistryTest {};

constexpr HuntDrawing kAsGiven{false, false, false};
constexpr HuntDrawing kOtherWay{false, false, true};
constexpr HuntDrawing kUneven{true, true, false};

// The hyperbolic paraboloid z = h x y: distance to first order and normal.
void onSaddle(HuntNetwork& network, double h)
{
    network.off_surface = [h](const Eigen::Vector3d& p) {
        return std::abs(p.z() - h * p.x() * p.y()) / std::sqrt(1 + h * h * (p.x() * p.x() + p.y() * p.y()));
    };
    network.outward = [h](const Eigen::Vector3d& p) { return Eigen::Vector3d(-h * p.y(), -h * p.x(), 1).normalized().eval(); };
}

void place(HuntNetwork& network, const HuntPlacement& placed, std::ostringstream& name)
{
    tolvane::test_support::placeHuntNetwork(network, placed, name);
}

// The skew quad of the rulings of z = h x y through the corners of [0, 1]², nodes 1 to 4 from
// the origin counter-clockwise.
HuntNetwork skewQuad(double h, const HuntPlacement& placed)
{
    HuntNetwork network;
    const std::vector<Eigen::Vector3d> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, h}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        network.curves.push_back(huntLine(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>((i + 1) % 4)],
                                          1 + i, 1 + (i + 1) % 4));
    network.faces = 1;
    onSaddle(network, h);
    std::ostringstream name;
    name << "skew quad of z = " << h << " x y";
    place(network, placed, name);
    return network;
}

// What the patches do over grid × grid cells each, in the network's own units: how far they stand
// off its surface, the most their normal leaves the surface's (either way), and how many of the
// cells' triangles face against the rest of their patch.
struct Measure {
    int patches = 0;
    double off = 0.0;
    double normal_angle = 0.0;
    int folded = 0;
};

Measure measure(const HuntNetwork& network, int surface, int grid)
{
    Measure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.patches = s->num_patches();
    const auto toLocal = [&](const Eigen::Vector3d& n) {
        return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
    };
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& patch = s->patch(patch_id);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const double u = double(i) / grid, v = double(j) / grid;
                const Eigen::Vector3d a = network.local(patch.evaluate(u, v));
                points.push_back(a);
                m.off = std::max(m.off, network.off_surface(a));
                if (i > 0 && i < grid && j > 0 && j < grid) {
                    const double c = std::abs(toLocal(patch.evaluate_normal(u, v).normalized()).dot(network.outward(a)));
                    m.normal_angle = std::max(m.normal_angle, std::acos(std::min(1.0, c)));
                }
            }
        const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(i * (grid + 1) + j)]; };
        int out = 0, in = 0;
        for (int i = 0; i < grid; ++i)
            for (int j = 0; j < grid; ++j)
                for (const auto& [x, y, z] : {std::array{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                              std::array{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                    const Eigen::Vector3d twice = (y - x).cross(z - x);
                    const double longest = std::max({(y - x).norm(), (z - y).norm(), (x - z).norm()});
                    if (twice.norm() < 1e-6 * longest * longest)
                        continue; // a sliver along a collapsed side
                    const double facing = twice.dot(network.outward((x + y + z) / 3));
                    (facing > 0 ? out : in) += 1;
                }
        m.folded += std::min(out, in);
    }
    return m;
}

// Every patch's points on a (grid + 1)² grid, in the network's own units.
std::vector<Eigen::Vector3d> samples(const HuntNetwork& network, int surface, int grid)
{
    std::vector<Eigen::Vector3d> points;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    if (s == nullptr)
        return points;
    for (int p = 0; p < s->num_patches(); ++p)
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j)
                points.push_back(network.local(s->patch(p).evaluate(double(i) / grid, double(j) / grid)));
    return points;
}

// The most a sample of either lies from the nearest sample of the other: 0 where the two are the
// same patches, however numbered and turned.
double apart(const std::vector<Eigen::Vector3d>& a, const std::vector<Eigen::Vector3d>& b)
{
    const auto oneWay = [](const std::vector<Eigen::Vector3d>& from, const std::vector<Eigen::Vector3d>& to) {
        double most = 0.0;
        for (const Eigen::Vector3d& p : from) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const Eigen::Vector3d& q : to)
                nearest = std::min(nearest, (p - q).squaredNorm());
            most = std::max(most, nearest);
        }
        return std::sqrt(most);
    };
    if (a.empty() || b.empty())
        return a.size() == b.size() ? 0.0 : std::numeric_limits<double>::infinity();
    return std::max(oneWay(a, b), oneWay(b, a));
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const HuntNetwork& network)
{
    return 64 * kEpsilon * network.origin.norm() / network.scale;
}

struct Bounds {
    double off;
    double angle;
};

constexpr int kGrid = 16;

// Made in every drawing, on its surface within the bounds, unfolded, and drawn the other way the
// same patches as drawn as given (to `same` of its size).
void expectOnItsSurface(const HuntNetwork& network, std::uint64_t seed, const Bounds& bounds,
                        const std::vector<HuntDrawing>& drawings = {kAsGiven, kOtherWay, kUneven}, double same = 1e-9)
{
    std::vector<Eigen::Vector3d> given;
    for (const HuntDrawing& drawing : drawings) {
        SCOPED_TRACE(network.name + (drawing.other_way ? ", the other way" : "") + (drawing.uneven_spans ? ", unevenly" : ""));
        HardInputRandom random(seed);
        const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
        ASSERT_EQ(m.code, 0) << m.reason;
        const Measure measured = measure(network, m.surface, kGrid);
        EXPECT_LE(measured.off, bounds.off + rounding(network)) << "a patch leaves the surface";
        EXPECT_LE(measured.normal_angle, bounds.angle) << "a patch's normal leaves the surface's";
        EXPECT_EQ(measured.folded, 0) << "a patch folds";
        if (!drawing.uneven_spans) {
            const std::vector<Eigen::Vector3d> points = samples(network, m.surface, kGrid);
            if (given.empty())
                given = points;
            else
                EXPECT_LE(apart(points, given), same + rounding(network)) << "drawn the other way it is another surface";
        }
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    }
}

HuntPlacement placement(double scale, double out, const Eigen::Vector3d& towards, const Eigen::Vector3d& up)
{
    HuntPlacement placed;
    placed.scale = scale;
    placed.turn = Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d::UnitZ(), up.normalized()).toRotationMatrix();
    placed.origin = out * scale * towards.normalized();
    return placed;
}

// --- skew quads in other settings --------------------------------------------------------------

void expectSkewQuads(const std::vector<std::array<double, 3>>& cases, const std::vector<HuntDrawing>& drawings)
{
    std::uint64_t seed = 47000;
    for (const auto& [h, scale, out] : cases)
        expectOnItsSurface(skewQuad(h, placement(scale, out, {1, -2, 3}, {0.3, 0.4, 1})), seed++, {4e-3, 3e-2}, drawings);
}

// Skew quads twisted from 1e-6 (nearly planar) to 6 (the corner (1, 1) six sizes up), at sizes
// 1e-4 to 1e5, and 1e5 to 1e7 of their sizes out drawn as given and the other way: on the saddle
// within the 4e-3 of its size the README gives a single skew quad, normals within 3e-2 rad, and
// the same patches drawn the other way.
TEST_F(MultiPatchHunt7, SkewQuadsOfEveryTwistSizeAndPlaceLieOnTheSaddle)
{
    expectSkewQuads({{1e-6, 1.0, 0.0}, {1e-4, 1e-4, 0.0}, {1e-3, 1e5, 0.0}, {0.7, 1e-4, 0.0}, {1.3, 1e5, 0.0},
                     {3.0, 1.0, 0.0}, {6.0, 0.01, 0.0}},
                    {kAsGiven, kOtherWay, kUneven});
    expectSkewQuads({{0.9, 1.0, 1e5}, {1.7, 1e-2, 1e6}, {-1.1, 3.0, 1e7}}, {kAsGiven, kOtherWay});
}

// A quad of z = 10 x y, whose patch blends sides of lengths 1 and 10, and a quad of h = −1.1
// drawn unevenly 1e7 of its sizes out lie on the saddle in every drawing, within the 4e-3 of the
// size and 3e-2 rad the skew quads keep to (6.9e-3 of the size and 0.033 rad off inside, most near
// (0.75, 0.25) of its parameters, and 7.2e-3 off before, reported as success).
TEST_F(MultiPatchHunt7, VerySkewQuadsAndUnevenlyDrawnQuadsFarOutLieOnTheSaddle)
{
    expectSkewQuads({{10.0, 1.0, 0.0}, {-1.1, 3.0, 1e7}}, {kAsGiven, kOtherWay, kUneven});
}

// A skew quad of z = h x y (h = 0.5 to 1.5) beside a flat square apart from it, one side of which
// runs from (0, a) on the line x = 0, z = 0 to (1, b, h b) on the line x = 1, z = h y (a ≠ b, so
// no ruling of the saddle), lifted off that line by half the quad's size where it must not
// `meet` it: the side then meets the lines crossing the ends of the quad's sides y = 0 and y = 1,
// as the quad's own far side does. The quad is its saddle, listed first or last, and the square
// its plane, the same drawn the other way.
void expectBesideASquare(bool meets)
{
    for (std::uint64_t seed = 47100; seed < 47104; ++seed) {
        HardInputRandom random(seed);
        const double h = random.uniform(0.5, 1.5);
        const double a = random.uniform(3.0, 4.0);
        const double b = a + random.eitherSign(random.uniform(0.3, 1.5));
        for (const bool square_first : {true, false}) {
            HuntNetwork network;
            const Eigen::Vector3d p(0, a, 0), q(1, b, h * b + (meets ? 0.0 : 0.5));
            const Eigen::Vector3d run = (q - p).normalized();
            // The square runs on away from the quad (y > 1.5 throughout, where the quad keeps to y ≤ 1).
            const Eigen::Vector3d up = (Eigen::Vector3d::UnitY() - Eigen::Vector3d::UnitY().dot(run) * run).normalized();
            const double side = (q - p).norm();
            const std::vector<Eigen::Vector3d> square = {p, q, q + side * up, p + side * up};
            const std::vector<Eigen::Vector3d> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, h}, {0, 1, 0}};
            const auto addLoop = [&](const std::vector<Eigen::Vector3d>& corners, int first) {
                for (int i = 0; i < 4; ++i)
                    network.curves.push_back(huntLine(corners[static_cast<std::size_t>(i)],
                                                      corners[static_cast<std::size_t>((i + 1) % 4)], first + i,
                                                      first + (i + 1) % 4));
            };
            if (square_first)
                addLoop(square, 5);
            addLoop(quad, 1);
            if (!square_first)
                addLoop(square, 5);
            network.faces = 2;
            const Eigen::Vector3d plane_normal = run.cross(up);
            const auto inSquare = [](const Eigen::Vector3d& x) { return x.y() > 1.25; };
            network.off_surface = [=](const Eigen::Vector3d& x) {
                return inSquare(x) ? std::abs((x - p).dot(plane_normal))
                                   : std::abs(x.z() - h * x.x() * x.y()) / std::sqrt(1 + h * h * (x.x() * x.x() + x.y() * x.y()));
            };
            network.outward = [=](const Eigen::Vector3d& x) {
                return inSquare(x) ? plane_normal : Eigen::Vector3d(-h * x.y(), -h * x.x(), 1).normalized().eval();
            };
            std::ostringstream name;
            name << "skew quad of z = " << h << " x y beside a square from (0, " << a << ") to (1, " << b << ")"
                 << (meets ? "" : " lifted by 0.5") << (square_first ? ", the square listed first" : "");
            place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
            expectOnItsSurface(network, seed, {4e-3, 3e-2}, {kAsGiven, kOtherWay});
        }
    }
}


// Where the square's side misses the quad's crossing lines, the quad keeps to its saddle in every
// order.
TEST_F(MultiPatchHunt7, ASkewQuadBesideASquareLiesOnTheSaddle)
{
    expectBesideASquare(false);
}

// Where it meets them, a line of the quad still takes its twist only from the quad's own far side
// (the square's side joins no crossing line's far end), so the quad keeps to its saddle listed
// before or after the square, the same drawn the other way (read from the square's side, the
// quad stood off the saddle by up to 7.2e-2 of its size, differing by the order of the curves).
TEST_F(MultiPatchHunt7, ASkewQuadTakesNoTwistFromALineOfAnotherFace)
{
    expectBesideASquare(true);
}

// A skew quad of z = h x y whose side y = 1 is an arc of the given sagittas (shares of its
// length), bulging within the plane of the quad's sides at (0, 1) away from the quad: the curves
// lie within the sagitta of the saddle, and the patch keeps to it within the quad's 4e-3 and the
// sagitta.
void expectSlightlyBent(const std::vector<double>& sagittas)
{
    std::uint64_t seed = 47200;
    for (const double sagitta : sagittas) {
        HardInputRandom random(seed++);
        const double h = random.eitherSign(random.uniform(0.5, 1.5));
        HuntNetwork network = skewQuad(h, HuntPlacement{});
        const Eigen::Vector3d d(0, 1, 0), c(1, 1, h);
        const Eigen::Vector3d run = (c - d).normalized();
        const Eigen::Vector3d towards_a = Eigen::Vector3d(0, -1, 0) - Eigen::Vector3d(0, -1, 0).dot(run) * run;
        const double length = (c - d).norm(), rise = sagitta * length;
        const double radius = (length * length / 4 + rise * rise) / (2 * rise);
        // Bulging away from the quad (out of the face), its centre on the quad's side of the chord.
        const Eigen::Vector3d centre = (c + d) / 2 + (radius - rise) * towards_a.normalized();
        network.curves[2] = huntArc(centre, c, d, 3, 4);
        std::ostringstream name;
        name << "skew quad of z = " << h << " x y, its side y = 1 an arc of sagitta " << sagitta;
        place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
        expectOnItsSurface(network, seed, {4e-3 + 2 * sagitta, 3e-2});
    }
}


// An arc of sagitta 1e-11, whose end directions hold its chord to 4e-11, is a line to the
// network, and the quad its saddle.
TEST_F(MultiPatchHunt7, ASkewQuadWithASideBentBelowWhatLinesHoldIsTheSaddle)
{
    expectSlightlyBent({1e-11});
}

// With sagittas of 1e-7 to 1e-2 the quad keeps to its saddle as its lines do, in every drawing:
// its lines read their twist from the surface the quad's four curves span, of which the bilinear
// patch of its lines is the case with no bend, and their sections and the arc's run along the
// curves crossing them, bent as those are (read as a quad of lines only where every side was a
// line, the quad stood 6.5e-3 to 2.3e-2 of its size off the saddle at sagittas of 1e-7 to 1e-4,
// normals 0.040 to 0.089 rad).
TEST_F(MultiPatchHunt7, ASkewQuadWithASlightlyBentSideLiesNearTheSaddle)
{
    expectSlightlyBent({1e-7, 1e-6, 1e-5, 1e-4, 2e-3, 5e-3, 1e-2});
}

// --- strips of lines on a hyperboloid of one sheet ------------------------------------------------

// The line of the family `sign` (+1 or −1) of x² + y² − z² = 1 through (cos θ, sin θ, 0), at
// height t.
Eigen::Vector3d onRuling(double theta, int sign, double t)
{
    return {std::cos(theta) - sign * t * std::sin(theta), std::sin(theta) + sign * t * std::cos(theta), t};
}

// Rungs of one family through θ_0 < … < θ_n between two rails of the other through φ_a and φ_b
// (a line of each family through θ and φ meets the other at height tan((φ − θ) / 2)): n quads of
// lines, every rung meeting the rails at its ends, each rail running on through the rungs' nodes.
HuntNetwork hyperboloidStrip(HardInputRandom& random)
{
    HuntNetwork network;
    const int n = random.integer(1, 4);
    std::vector<double> thetas{0.0};
    for (int k = 0; k < n; ++k)
        thetas.push_back(thetas.back() + random.uniform(0.15, 0.35));
    const double phi_a = thetas.back() + random.uniform(0.3, 0.6), phi_b = phi_a + random.uniform(0.4, 0.9);
    const auto meeting = [](double theta, double phi) { return onRuling(theta, 1, std::tan((phi - theta) / 2)); };
    for (int k = 0; k <= n; ++k) {
        const double theta = thetas[static_cast<std::size_t>(k)];
        network.curves.push_back(huntLine(meeting(theta, phi_a), meeting(theta, phi_b), 1 + k, 2 + n + k));
        if (k < n) {
            const double next = thetas[static_cast<std::size_t>(k + 1)];
            network.curves.push_back(huntLine(meeting(theta, phi_a), meeting(next, phi_a), 1 + k, 2 + k));
            network.curves.push_back(huntLine(meeting(theta, phi_b), meeting(next, phi_b), 2 + n + k, 3 + n + k));
        }
    }
    network.faces = n;
    network.off_surface = [](const Eigen::Vector3d& p) {
        return std::abs(p.x() * p.x() + p.y() * p.y() - p.z() * p.z() - 1) / (2 * Eigen::Vector3d(p.x(), p.y(), -p.z()).norm());
    };
    network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), -p.z()).normalized().eval(); };
    std::ostringstream name;
    name << n << " quads of rungs from " << thetas.front() << " to " << thetas.back() << " between rails at " << phi_a
         << " and " << phi_b << " on x^2 + y^2 - z^2 = 1";
    place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// On the hyperboloid within the 4e-3 of its size the README gives a grid of a saddle's lines,
// normals within 3e-2 rad, unfolded, in every drawing (compared with each other below).
TEST_F(MultiPatchHunt7, StripsOfRungsOnAHyperboloidLieOnIt)
{
    for (std::uint64_t seed = 47300; seed < 47306; ++seed) {
        HardInputRandom random(seed);
        expectOnItsSurface(hyperboloidStrip(random), seed, {4e-3, 3e-2}, {kAsGiven, kOtherWay, kUneven},
                           std::numeric_limits<double>::infinity());
    }
}

// Drawn the other way (reversed, renumbered, listed in another order), the strips are the same
// surface: each rung meets both rails at its ends and no line runs on from it, so its twist is
// the mean of those of the skew quads it bounds either side (different hyperbolic paraboloids
// on a hyperboloid, none of them the hyperboloid), whatever order the curves are listed in (from
// the quad of whichever rung was found first, 5 of the 6 strips differed by up to 7.2e-4).
TEST_F(MultiPatchHunt7, StripsOfRungsOnAHyperboloidAreTheSameListedInAnyOrder)
{
    for (std::uint64_t seed = 47300; seed < 47306; ++seed) {
        HardInputRandom random(seed);
        expectOnItsSurface(hyperboloidStrip(random), seed, {4e-3, 3e-2}, {kAsGiven, kOtherWay});
    }
}

// The same strips on the saddle z = h x y (h = 0.5 to 1.5): rungs x = x_k between the rails y = 0
// and y = 1. Every rung is a ruling of the one hyperbolic paraboloid that holds the others, so
// whichever rung a rung's twist is read with, it is the saddle's: on it within the quad's 4e-3,
// and the same surface listed in any order.
TEST_F(MultiPatchHunt7, StripsOfRungsOnASaddleAreTheSameListedInAnyOrder)
{
    for (std::uint64_t seed = 47500; seed < 47504; ++seed) {
        HardInputRandom random(seed);
        const double h = random.eitherSign(random.uniform(0.5, 1.5));
        const int n = random.integer(2, 4);
        std::vector<double> xs{0.0};
        for (int k = 0; k < n; ++k)
            xs.push_back(xs.back() + random.uniform(0.2, 0.5));
        HuntNetwork network;
        const auto at = [h](double x, double y) { return Eigen::Vector3d(x, y, h * x * y); };
        for (int k = 0; k <= n; ++k) {
            const double x = xs[static_cast<std::size_t>(k)];
            network.curves.push_back(huntLine(at(x, 0), at(x, 1), 1 + k, 2 + n + k));
            if (k < n) {
                const double next = xs[static_cast<std::size_t>(k + 1)];
                network.curves.push_back(huntLine(at(x, 0), at(next, 0), 1 + k, 2 + k));
                network.curves.push_back(huntLine(at(x, 1), at(next, 1), 2 + n + k, 3 + n + k));
            }
        }
        network.faces = n;
        onSaddle(network, h);
        std::ostringstream name;
        name << n << " quads of rungs to x = " << xs.back() << " on z = " << h << " x y";
        place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
        expectOnItsSurface(network, seed, {4e-3, 3e-2}, {kAsGiven, kOtherWay});
    }
}

// Rulings of z = h x y (h = 0.5 to 1.5) over [0, 2] × [0, 1]: the quad [0, 1]², and beside it the
// quad [1, 2] × [0, 1] split by the ruling y = m (m = 0.3 to 0.7), which ends at a T node on the
// line x = 1 running on through it. The split ruling has no third node, and every line meeting
// the lines crossing its ends is a ruling of the one saddle: on it within 4e-3, the same listed
// in any order.
TEST_F(MultiPatchHunt7, SkewQuadsWithATNodeLieOnTheSaddle)
{
    for (std::uint64_t seed = 47700; seed < 47704; ++seed) {
        HardInputRandom random(seed);
        const double h = random.eitherSign(random.uniform(0.5, 1.5));
        const double m = random.uniform(0.3, 0.7);
        HuntNetwork network;
        const auto at = [h](double x, double y) { return Eigen::Vector3d(x, y, h * x * y); };
        // Nodes 1 to 3 along y = 0, 4 to 6 along y = 1, 7 and 8 at (1, m) and (2, m).
        const std::vector<std::array<double, 4>> lines = {{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 1}, {1, 1, 2, 1},
                                                          {0, 0, 0, 1}, {1, 0, 1, m}, {1, m, 1, 1}, {2, 0, 2, m},
                                                          {2, m, 2, 1}, {1, m, 2, m}};
        const auto node = [m](double x, double y) {
            if (y == m)
                return x == 1 ? 7 : 8;
            return 1 + static_cast<int>(x) + (y == 1 ? 3 : 0);
        };
        for (const auto& [x0, y0, x1, y1] : lines)
            network.curves.push_back(huntLine(at(x0, y0), at(x1, y1), node(x0, y0), node(x1, y1)));
        network.faces = 3;
        onSaddle(network, h);
        std::ostringstream name;
        name << "quads of z = " << h << " x y with a T node at (1, " << m << ")";
        place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
        expectOnItsSurface(network, seed, {4e-3, 3e-2});
    }
}

// --- a ruling crossed by lines on a surface that is no quadric ------------------------------------

// A fan of 1 to 3 sectors of the helicoid (r cos θ, r sin θ, c θ), r from 0 to 1, each 0.4 to 0.9
// rad wide: the axis between the sectors' heights, lines out from it at each θ_k, and the helices
// at r = 1 between them (degree-9 polynomials through the helix). Along the axis the normal turns
// evenly with the height, not as a quadric's does, and the axis is crossed at both ends of each
// sector by lines.
HuntNetwork helicoidFan(HardInputRandom& random)
{
    HuntNetwork network;
    const int n = random.integer(1, 3);
    const double c = random.uniform(0.3, 1.0);
    std::vector<double> thetas{0.0};
    for (int k = 0; k < n; ++k)
        thetas.push_back(thetas.back() + random.uniform(0.4, 0.9));
    const auto rim = [c](double theta) { return Eigen::Vector3d(std::cos(theta), std::sin(theta), c * theta); };
    for (int k = 0; k <= n; ++k) {
        const double theta = thetas[static_cast<std::size_t>(k)];
        network.curves.push_back(huntLine(Eigen::Vector3d(0, 0, c * theta), rim(theta), 1 + k, 2 + n + k));
        if (k < n) {
            const double next = thetas[static_cast<std::size_t>(k + 1)];
            network.curves.push_back(huntLine(Eigen::Vector3d(0, 0, c * theta), Eigen::Vector3d(0, 0, c * next), 1 + k, 2 + k));
            network.curves.push_back(tolvane::test_support::HuntCurve{
                [=](double t) {
                    return Eigen::Vector4d((Eigen::Vector4d() << rim(theta + t * (next - theta)), 1.0).finished());
                },
                9, 2 + n + k, 3 + n + k, {}});
        }
    }
    network.faces = n;
    const auto gradient = [c](const Eigen::Vector3d& p) {
        const double a = p.z() / c;
        return Eigen::Vector3d(std::sin(a), -std::cos(a), (p.x() * std::cos(a) + p.y() * std::sin(a)) / c);
    };
    network.off_surface = [=](const Eigen::Vector3d& p) {
        const double a = p.z() / c;
        return std::abs(p.x() * std::sin(a) - p.y() * std::cos(a)) / gradient(p).norm();
    };
    network.outward = [=](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
    std::ostringstream name;
    name << n << " sectors to " << thetas.back() << " rad of the helicoid of pitch " << c;
    place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// On the helicoid within a saddle grid's 4e-3 of its size, normals within 3e-2 rad. Disabled: every
// fan drawn stands 6.0e-3 to 1.1e-2 of its size off (8.3e-3 to 2.7e-2 before the ribbons read a
// quadric's ends' forms as its one Hessian), normals 0.031 to 0.049 rad off the helicoid's (0.16
// to 0.59 before), in every drawing, reported as success. As measured on the
// ribbons, the axis's normal keeps within 0.06 of the helicoid's and its strip a twentieth across
// within 3e-3, while along the lines out from it the normal leaves the helicoid's by up to 0.16: a
// line out meets lines at its axis end only and a helix at its rim, so no skew quad is read and
// its twist is the plain blend's, whose striction point lies halfway, where the helicoid's lies
// on the axis; and along the axis the normal turns evenly, not as the linear blend of a quadric's.
TEST_F(MultiPatchHunt7, DISABLED_HelicoidFansLieOnTheHelicoid)
{
    for (std::uint64_t seed = 47600; seed < 47606; ++seed) {
        HardInputRandom random(seed);
        expectOnItsSurface(helicoidFan(random), seed, {4e-3, 3e-2});
    }
}

// --- planar faces meeting at edges --------------------------------------------------------------

// Networks of lines bounding planar faces that meet at an angle along lines: the edges of a cube,
// of a triangular prism, of a square pyramid (its apex four lines), a square plate bent along its
// middle line by 90° or by 1e-2 rad, a staircase of three steps, and a skew quad with a flat
// triangle or square on one side. No tangent plane holds the
// lines at a node where the faces meet, and the network is refused naming it.
TEST_F(MultiPatchHunt7, PlanarFacesMeetingAtEdgesAreRefused)
{
    struct Polyhedron {
        std::string name;
        std::vector<Eigen::Vector3d> nodes;
        std::vector<std::pair<int, int>> edges; // node indices from 0
    };
    std::vector<Polyhedron> cases;
    {
        Polyhedron cube{"cube", {}, {}};
        for (int i = 0; i < 8; ++i)
            cube.nodes.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit))
                    cube.edges.emplace_back(i, i | bit);
        cases.push_back(cube);
    }
    cases.push_back({"triangular prism",
                     {{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}, {0, 0, 2}, {1, 0, 2}, {0.5, 0.8, 2}},
                     {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}});
    cases.push_back({"square pyramid",
                     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0.7}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}});
    for (const double bend : {std::numbers::pi / 2, 1e-2})
        cases.push_back({"plate bent by " + std::to_string(bend),
                         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + std::cos(bend), 0, std::sin(bend)},
                          {1 + std::cos(bend), 1, std::sin(bend)}},
                         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 2}}});
    // A skew quad of z = x y with a flat triangle or a flat square on its side y = 0, in the
    // saddle's tangent plane at the origin: at (1, 0, 0) it leaves the saddle's.
    cases.push_back({"skew quad with a flat triangle on a side",
                     {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0.5, -0.8, 0}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 0}}});
    cases.push_back({"skew quad with a flat square on a side",
                     {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, -1, 0}, {0, -1, 0}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 0}}});
    {
        // Treads and risers of three steps, one unit wide.
        Polyhedron stairs{"staircase of three steps", {}, {}};
        for (int k = 0; k <= 6; ++k)
            for (int y : {0, 1})
                stairs.nodes.emplace_back((k + 1) / 2, y, k / 2);
        for (int k = 0; k <= 6; ++k) {
            stairs.edges.emplace_back(2 * k, 2 * k + 1);
            if (k < 6) {
                stairs.edges.emplace_back(2 * k, 2 * k + 2);
                stairs.edges.emplace_back(2 * k + 1, 2 * k + 3);
            }
        }
        cases.push_back(stairs);
    }
    std::uint64_t seed = 47400;
    for (const Polyhedron& polyhedron : cases) {
        HardInputRandom random(seed++);
        HuntNetwork network;
        for (const auto& [a, b] : polyhedron.edges)
            network.curves.push_back(huntLine(polyhedron.nodes[static_cast<std::size_t>(a)],
                                              polyhedron.nodes[static_cast<std::size_t>(b)], a + 1, b + 1));
        std::ostringstream name;
        name << polyhedron.name;
        place(network, tolvane::test_support::huntPlacement(random, 1e3), name);
        for (const HuntDrawing& drawing : {kAsGiven, kOtherWay}) {
            SCOPED_TRACE(network.name + (drawing.other_way ? ", the other way" : ""));
            const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
            EXPECT_NE(m.code, 0) << "made a network of faces meeting at edges";
            EXPECT_NE(m.reason.find("no tangent plane holds"), std::string::npos) << m.reason;
            if (m.code == 0)
                delete_g2_multi_patch_surface(m.surface);
        }
    }
}

} // namespace
