/*
 * Draws clouds of points on two neighbouring faces, and checks that normals estimated from the
 * points keep to those of each point's own face. One of four builders fills a UnitCloud at unit
 * size; facingCloud then moves its points along their normals by noise, scales and shifts them.
 * The builder and the noise draw in turn from one random stream seeded by the case, so changing
 * the number or order of draws changes every later point. expectOwnNormals builds the cloud and
 * holds the worst angle to an allowance worked out from the same case.
 */
#include "support/hard_facing_sheets.h"

#include "support/estimated_normal_measure.h"
#include "support/hard_input_random.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tolvane::test_support::facing_sheets {

using orn::foundation::Point3D;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kReachInSpacings = 3.0;

// The three lists run in step: index i is one point, its face's exact normal, and whether its
// estimate counts.
struct UnitCloud {
    std::vector<std::array<double, 3>> at;
    std::vector<std::array<double, 3>> normals;
    std::vector<bool> judged;
};

void put(UnitCloud& cloud, const std::array<double, 3>& at, const std::array<double, 3>& normal, bool judged = true)
{
    cloud.at.push_back(at);
    cloud.normals.push_back(normal);
    cloud.judged.push_back(judged);
}

// A grid of the spacing over [0, along] × [-across / 2, across / 2], each point moved by up to a
// quarter spacing either way.
void jitteredGrid(double along, double across, double h, HardInputRandom& random,
                  const std::function<void(double, double)>& at)
{
    // Rows start half a spacing in, so with the jitter a stays at least h / 4 above zero and two
    // points stay at least h / 2 apart. The far edge can be overrun by less than h / 4.
    for (double a = 0.5 * h; a < along; a += h)
        for (double b = -0.5 * across + 0.5 * h; b < 0.5 * across; b += h) {
            // Across first, as these grids were always drawn by the GCC builds: the order of two
            // draws in one call's arguments is the compiler's to pick.
            const double moved_across = random.uniform(-0.25, 0.25) * h;
            at(a + random.uniform(-0.25, 0.25) * h, b + moved_across);
        }
}

// The spacing of the first face and of the second.
std::array<double, 2> spacings(const FacingCase& c)
{
    return {c.spacing, c.sparser * c.spacing};
}

// Three spacings of the coarser face, at unit size: sparser below 1 makes the second face the
// denser one, and the first then sets the reach.
double reach(const FacingCase& c)
{
    return kReachInSpacings * c.spacing * std::max(1.0, c.sparser);
}

// Two quarter cylinders about the y axis, both with outward normals, the second smaller by the
// gap. The grid runs in arc length, so dividing by the radius keeps the spacing on the surface,
// from -45° to 45° about +z.
void coaxial(const FacingCase& c, HardInputRandom& random, UnitCloud& cloud)
{
    const auto h = spacings(c);
    for (const int face : {0, 1}) {
        const double radius = 1.0 - face * c.apart * c.spacing, turn = 0.5 * kPi;
        jitteredGrid(turn * radius, 1.6, h[face], random, [&](double a, double y) {
            const double angle = a / radius - 0.5 * turn;
            const std::array<double, 3> n{std::sin(angle), 0.0, std::cos(angle)};
            put(cloud, {radius * n[0], y, radius * n[2]}, n);
        });
    }
}

// Points spread evenly over the sphere along a spiral of the golden angle, turned about z by a
// random angle so that the two faces' points stand over each other nowhere in particular.
void shell(const FacingCase& c, HardInputRandom& random, UnitCloud& cloud)
{
    const auto h = spacings(c);
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    for (const int face : {0, 1}) {
        const double radius = 1.0 - face * c.apart * c.spacing;
        // The sphere's area over one spacing squared: radius 1 at spacing 0.1 gives 1256 points.
        const int count = static_cast<int>(4.0 * kPi * radius * radius / (h[face] * h[face]));
        const double turn = random.uniform(0.0, 2.0 * kPi);
        for (int i = 0; i < count; ++i) {
            // Heights are the middles of equal bands, which have equal areas on a sphere; a count
            // of 4 gives 0.75, 0.25, -0.25, -0.75. The poles are never hit.
            const double z = 1.0 - (2.0 * i + 1.0) / count, r = std::sqrt(1.0 - z * z);
            const double angle = golden * i + turn;
            const std::array<double, 3> n{r * std::cos(angle), r * std::sin(angle), z};
            put(cloud, {radius * n[0], radius * n[1], radius * n[2]}, n);
        }
    }
}

// Two flat sheets at z = ±bend, facing away from each other and joined at x = 0 by a half
// cylinder. Sheet points within reach of the join are not judged, since their neighbourhoods can
// take in the bend.
void hairpin(const FacingCase& c, HardInputRandom& random, UnitCloud& cloud)
{
    const auto h = spacings(c);
    const double bend = 0.5 * c.apart * c.spacing, joins = reach(c);
    for (const int face : {0, 1}) {
        const double side = face == 0 ? 1.0 : -1.0;
        jitteredGrid(1.6, 1.6, h[face], random,
                     [&](double a, double y) { put(cloud, {-a, y, side * bend}, {0.0, 0.0, side}, a > joins); });
    }
    // Runs from the upper sheet over to the lower one. Its first row needs an arc longer than half
    // a spacing, so with apart below about 0.32 the bend gets no points; a zero gap likewise never
    // reaches the division by bend.
    jitteredGrid(kPi * bend, 1.6, c.spacing, random, [&](double a, double y) {
        const double angle = a / bend;
        put(cloud, {bend * std::sin(angle), y, bend * std::cos(angle)}, {std::sin(angle), 0.0, std::cos(angle)}, false);
    });
}

// A floor at z = 0 that stops short of the middle of an upright wall at x = 0; the gap is measured
// from the floor's edge to the wall.
void wall(const FacingCase& c, HardInputRandom& random, UnitCloud& cloud)
{
    const auto h = spacings(c);
    const double gap = c.apart * c.spacing;
    jitteredGrid(1.0, 1.2, h[0], random, [&](double a, double y) { put(cloud, {-gap - a, y, 0.0}, {0.0, 0.0, 1.0}); });
    jitteredGrid(1.2, 1.2, h[1], random, [&](double a, double y) { put(cloud, {0.0, y, a - 0.6}, {1.0, 0.0, 0.0}); });
}

}  // namespace

FacingCloud facingCloud(const FacingCase& c)
{
    HardInputRandom random(c.seed);
    UnitCloud unit;
    FacingCloud cloud;
    switch (c.faces) {
    case Faces::coaxial:
        coaxial(c, random, unit);
        cloud.leastRadius = 1.0 - c.apart * c.spacing;
        break;
    case Faces::shell:
        shell(c, random, unit);
        cloud.leastRadius = 1.0 - c.apart * c.spacing;
        break;
    case Faces::hairpin:
        hairpin(c, random, unit);
        break;
    case Faces::wall:
        wall(c, random, unit);
        break;
    }
    const double s = c.size, o = c.farOut ? 1e3 * s : 0.0;
    cloud.shift = o;
    for (std::size_t i = 0; i < unit.at.size(); ++i) {
        const auto& [x, y, z] = unit.at[i];
        const auto& n = unit.normals[i];
        // Noise is a fraction of the first face's spacing, on the sparser face too. The stored
        // normals remain those of the undisturbed face.
        const double off = random.uniform(-c.noise, c.noise) * c.spacing;
        cloud.points.emplace_back(o + s * (x + off * n[0]), o + s * (y + off * n[1]), o + s * (z + off * n[2]));
    }
    // Moved only now, as the loop above still reads the normals.
    cloud.normals = std::move(unit.normals);
    cloud.judged = std::move(unit.judged);
    cloud.leastRadius *= s;
    return cloud;
}

void expectOwnNormals(const FacingCase& c)
{
    const FacingCloud cloud = facingCloud(c);
    // Allowance for curvature, growing with the cube of reach over radius; the size cancels out.
    // Spacing 0.05 with apart and sparser 1 gives 0.5 · (0.15 / 0.95)³, about 0.002 rad. Without a
    // positive radius it is zero.
    const double fourthOrder =
        cloud.leastRadius > 0.0 ? 0.5 * std::pow(reach(c) * c.size / cloud.leastRadius, 3) : 0.0;
    const double allowed = 8e-3 + 3.0 * c.noise + fourthOrder;
    const WorstNormal worst = worstEstimatedNormalTo(cloud.points, cloud.normals, cloud.judged);
    const Point3D& p = cloud.points[worst.at];
    // Undoes shift and scale, so a failure names the place in the builders' own coordinates.
    const auto unit = [&](double at) { return (at - cloud.shift) / c.size; };
    EXPECT_LE(worst.angle, allowed) << "normals " << worst.angle << " rad off their face's at (" << unit(p.x()) << ", "
                                    << unit(p.y()) << ", " << unit(p.z()) << ") of the size, of "
                                    << cloud.points.size() << " points, " << allowed << " allowed";
}

std::string facingName(const ::testing::TestParamInfo<FacingCase>& drawn)
{
    return drawn.param.name;
}

}  // namespace tolvane::test_support::facing_sheets
