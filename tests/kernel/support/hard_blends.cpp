/*
 * Draws random hard inputs for blends, tubes and offsets, and says in closed form how far a point
 * lies from the surface a rolling ball leaves on them. The hard... functions pick a frame, sizes
 * and a ball or radius law, store any surfaces through the flat interface and keep the handles
 * beside the numbers they were made from. The measuring methods read those same fields, so a
 * change to how a surface is placed needs the matching change in its formula. Each draw moves the
 * generator on, so adding, dropping or reordering one changes the cases that follow it.
 */
#include "support/hard_blends.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPiHalf = 1.5707963267948966;

Eigen::Vector3d vector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// Four times in ten no shift at all, so that cases about the world's origin stay common; otherwise
// at least 1e3 away, which makes `reach` a bound that must not lie below 1e3.
Eigen::Vector3d shiftUpTo(HardInputRandom& random, double reach)
{
    if (random.chance(0.4)) {
        return Eigen::Vector3d::Zero();
    }
    // One draw after the other: the operands of a product may be evaluated in either order.
    const double distance = random.logUniform(1e3, reach);
    return distance * vector(random.unitVector());
}

// A shift of 10 to 1e3 in a random direction.
Eigen::Vector3d nearShift(HardInputRandom& random)
{
    // Drawn in a statement of its own for the same reason as in shiftUpTo: the distance must come
    // before the direction.
    const double distance = random.logUniform(10.0, 1e3);
    return distance * vector(random.unitVector());
}

// A plane of the pair lying across `normal` from `base`, `edge` long along `outward` and `width`
// across, with its edge at `edge` as the chosen boundary: 3 (u max), 1 (v max), 2 (u min) or
// 0 (v min).
int storePlane(const Eigen::Vector3d& base, const Eigen::Vector3d& outward, const Eigen::Vector3d& side,
               double edge, double width, int boundary)
{
    // The plane is first laid from `base` outwards, so the chosen edge is where the outward
    // parameter is greatest, as boundaries 3 and 1 need.
    Eigen::Vector3d origin = base;
    Eigen::Vector3d along = edge * outward;
    // For a minimum boundary the origin moves to the far edge and the direction turns back. With
    // `edge` 4 and boundary 2 the origin stands 4 out and u runs 4 inwards, so u min is the edge
    // at 4.
    if (boundary == 0 || boundary == 2) {
        origin += along;
        along = -along;
    }
    const Eigen::Vector3d across = width * side;
    // Boundaries 2 and 3 belong to u, 0 and 1 to v. With `side` = normal x outward, u x v points
    // along the normal for boundaries 0 and 3 and against it for 1 and 2, so the pairs also mix
    // orientations.
    const Eigen::Vector3d u = boundary >= 2 ? along : across;
    const Eigen::Vector3d v = boundary >= 2 ? across : along;
    return create_surface_plane(origin.x(), origin.y(), origin.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
}

}  // namespace

// How far a point lies back from the shorter of the two edges, 0 at or beyond it. With edges 5 and
// 4.9, a point 4.5 along `outward` is 0.4 behind.
double HairpinPair::behindEdges(const Eigen::Vector3d& point) const
{
    return std::max(0.0, std::min(firstEdge, secondEdge) - (point - origin).dot(outward));
}

// Heights run from 0 on the first plane to `gap` on the second, and at most one of the two
// differences is positive. For gap 2, height 2.5 gives 0.5, height -0.1 gives 0.1 and height 1
// gives 0.
double HairpinPair::outsideSlab(const Eigen::Vector3d& point) const
{
    const double height = (point - origin).dot(normal);
    return std::max({0.0, -height, height - gap});
}

// The larger of a relative tolerance and what the coordinates round. For a pair of size 10 the
// first is 1e-8, but an origin 1e6 away makes the second about 1.4e-8, which then decides.
double HairpinPair::allowance() const
{
    const double size = std::max({firstEdge, secondEdge, gap, width});
    return std::max(1e-9 * size, 64.0 * std::numeric_limits<double>::epsilon() * (origin.norm() + size));
}

HairpinPair hardHairpin(HardInputRandom& random)
{
    HairpinPair pair;
    pair.origin = shiftUpTo(random, 1e6);
    pair.normal = vector(random.unitVector());
    // The cross product with a random direction gives a direction in the plane across `normal`,
    // and normalizing makes it a unit vector, as the edge lengths and behindEdges need.
    pair.outward = pair.normal.cross(vector(random.unitVector())).normalized();
    const Eigen::Vector3d side = pair.normal.cross(pair.outward);
    pair.gap = random.logUniform(0.05, 5.0);
    pair.firstEdge = random.logUniform(0.5, 10.0);
    // Short of the first or beyond it by up to 0.3 of the gap, never by most of the first's length.
    const double shift = random.uniform(-0.3, 0.3) * std::min(pair.gap, pair.firstEdge);
    // The shift is drawn before this choice and whether or not it is used, so level edges take as
    // many draws as uneven ones. With gap 5 and first edge 0.5 the shift is at most 0.15, so the
    // second edge is never shorter than 0.35.
    pair.secondEdge = random.chance(0.3) ? pair.firstEdge : pair.firstEdge + shift;
    pair.width = random.logUniform(0.5, 10.0);
    pair.firstBoundary = random.integer(0, 3);
    pair.secondBoundary = random.integer(0, 3);
    pair.first = storePlane(pair.origin, pair.outward, side, pair.firstEdge, pair.width, pair.firstBoundary);
    // The second plane is the first one's frame moved by `gap` along the normal, so both edges run
    // parallel along `side` and outsideSlab can measure both from one origin.
    pair.second = storePlane(pair.origin + pair.gap * pair.normal, pair.outward, side, pair.secondEdge, pair.width,
                             pair.secondBoundary);
    std::ostringstream text;
    text << "hairpin of gap " << pair.gap << ", edges " << pair.firstEdge << " and " << pair.secondEdge
         << ", boundaries " << pair.firstBoundary << " and " << pair.secondBoundary << ", about ("
         << pair.origin.transpose() << ")";
    pair.description = text.str();
    return pair;
}

// The circles on which the centre of a ball touching both the plane and the solid can run: the
// ball above or below the plane (height ±ball) and outside or inside the solid (side ±1). They
// come in that order, but circles that do not exist are left out, so a ring's index does not tell
// its side.
std::vector<SolidOnPlane::Ring> SolidOnPlane::rings() const
{
    std::vector<Ring> result;
    for (const double height : {ball, -ball}) {
        for (const double side : {1.0, -1.0}) {
            double rho = 0.0;
            switch (kind) {
            case RoundSolid::Sphere:
            case RoundSolid::RationalSphere: {
                // A ball touching a sphere has its centre at radius + ball from the sphere's
                // centre when outside and radius - ball when inside. For radius 5, ball 1 and
                // centre 0 these are 6 and 4, which at height 1 give rings of radius sqrt(35) and
                // sqrt(15).
                const double reach = radius + side * ball;
                const double rise = height - centre;
                // The inside ball may not reach the plane at all. For radius 1, ball 0.3 and
                // centre 0.5, the ring at height -0.3 has reach 0.7 and rise -0.8, so the
                // difference is negative; it becomes 0 and the ring is dropped below.
                rho = reach * reach - rise * rise > 0.0 ? std::sqrt(reach * reach - rise * rise) : 0.0;
                break;
            }
            case RoundSolid::Cylinder:
                rho = radius + side * ball;
                break;
            case RoundSolid::Cone:
                // Offsetting a slanted side by `ball` moves it sideways by ball * sqrt(1 +
                // slope²), not by `ball`: with slope 0.75 the shift is 1.25 balls. The slope term
                // gives the cone's own radius at the ball's height.
                rho = radius + slope * height + side * ball * std::sqrt(1.0 + slope * slope);
                break;
            }
            if (rho > 0.0)
                result.push_back({height, rho});
        }
    }
    return result;
}

// The radius of the circle where the solid cuts the plane. Cylinder and cone keep their radius at
// height 0 in `radius`, while a sphere's depends on how far its centre lies off the plane;
// hardSolidOnPlane keeps that to half the radius, so the root stays real.
double SolidOnPlane::crossingRadius() const
{
    const bool sphere = kind == RoundSolid::Sphere || kind == RoundSolid::RationalSphere;
    return sphere ? std::sqrt(radius * radius - centre * centre) : radius;
}

// The distance to the tube of radius `ball` about a ring, measured in the half plane through the
// axis and the point. With a ring of radius 6 at height 1 and ball 1, the point of the plane 6 out
// gives |hypot(0, -1) - 1| = 0.
double SolidOnPlane::offTorus(const Eigen::Vector3d& point, const Ring& ring) const
{
    const Eigen::Vector3d d = point - origin;
    const double along = d.dot(axis);
    const double out = (d - along * axis).norm();
    return std::abs(std::hypot(out - ring.radius, along - ring.height) - ball);
}

// The ball's share nearly always decides: for ball 0.05 it is 5e-5, which the rounding term passes
// only when the origin is some 3.5e9 away.
double SolidOnPlane::allowance() const
{
    // The blends hold their balls to 1e-3 of the radius.
    return std::max(1e-3 * ball, 64.0 * std::numeric_limits<double>::epsilon() * (origin.norm() + 4.0 * radius));
}

SolidOnPlane hardSolidOnPlane(HardInputRandom& random, RoundSolid kind, double reach)
{
    SolidOnPlane pair;
    pair.kind = kind;
    // A positive `reach` puts the pair exactly that far from the world's origin; zero or less
    // leaves it there half of the time and otherwise shifts it by 10 to 1e3.
    if (reach > 0.0)
        pair.origin = reach * vector(random.unitVector());
    else
        pair.origin = random.chance(0.5) ? Eigen::Vector3d::Zero() : nearShift(random);
    pair.axis = vector(random.unitVector());
    pair.radius = random.logUniform(0.5, 5.0);
    pair.ball = pair.radius * random.uniform(0.05, 0.3);
    const Eigen::Vector3d o = pair.origin;
    const Eigen::Vector3d n = pair.axis;
    const Eigen::Vector3d side = n.cross(vector(random.unitVector())).normalized();
    const Eigen::Vector3d other = n.cross(side);
    // Wide enough for the circles where the balls touch the plane. The widest belong to a cone,
    // whose steepest slope of 1 / 1.5 with ball 0.3 of the radius gives about 1.56 radii, against
    // a half side of more than 3.
    const double half = 3.0 * (pair.radius + pair.ball);
    const Eigen::Vector3d corner = o - half * side - half * other;
    // side x other is the axis, so the stored plane's normal points along the axis from which the
    // rings' heights are measured.
    pair.plane = create_surface_plane(corner.x(), corner.y(), corner.z(), 2 * half * side.x(), 2 * half * side.y(),
                                      2 * half * side.z(), 2 * half * other.x(), 2 * half * other.y(),
                                      2 * half * other.z());
    const char* name = "";
    switch (kind) {
    case RoundSolid::Sphere:
    case RoundSolid::RationalSphere: {
        // The centre stays within half a radius of the plane, so the sphere is cut well away from
        // tangency.
        pair.centre = random.uniform(-0.5, 0.5) * pair.radius;
        const Eigen::Vector3d c = o + pair.centre * n;
        const bool rational = kind == RoundSolid::RationalSphere;
        // The two creators take their arguments in different orders: the rational one has the
        // radius first, the other has it last.
        pair.solid = rational ? create_sphere_nurbs_surface_default(pair.radius, c.x(), c.y(), c.z())
                              : create_surface_sphere(c.x(), c.y(), c.z(), pair.radius);
        name = rational ? "rational sphere" : "sphere";
        break;
    }
    case RoundSolid::Cylinder: {
        // At least half a radius below the plane, and as much above it, while the ball is at most
        // 0.3 of the radius, so its contacts at height ±ball stay clear of both ends.
        const double below = random.uniform(0.5, 2.0) * pair.radius;
        const Eigen::Vector3d base = o - below * n;
        pair.solid = create_surface_cylinder(base.x(), base.y(), base.z(), pair.radius, n.x(), n.y(), n.z(),
                                             below + random.uniform(0.5, 2.0) * pair.radius);
        name = "cylinder";
        break;
    }
    case RoundSolid::Cone: {
        // Narrowing upwards or downwards, its apex beyond the fillet on either side.
        const double sense = random.chance(0.5) ? 1.0 : -1.0;
        const double apex = sense * random.uniform(1.5, 4.0) * pair.radius;
        // Chosen so that radius + slope * height vanishes at the apex. For radius 2 and an apex at
        // height 6 the slope is -1/3, and 2 - 6/3 = 0; an apex below the plane gives a positive
        // slope.
        pair.slope = -pair.radius / apex;
        // Measured from the tip, past the plane and on by 0.5 to 1.5 radii, so the plane cuts the
        // cone between its tip and its base.
        const double height = std::abs(apex) + random.uniform(0.5, 1.5) * pair.radius;
        const Eigen::Vector3d tip = o + apex * n;
        // From the tip towards the plane. The explicit vector gives both branches of the
        // conditional one type, since -n alone is an Eigen expression.
        const Eigen::Vector3d down = apex > 0.0 ? Eigen::Vector3d(-n) : n;
        // The base radius is scaled up from the radius at the plane. With radius 2, apex 6 and
        // height 8 it is 2 * 8 / 6 = 2.67, which the slope also gives 2 below the plane.
        pair.solid = create_surface_cone(tip.x(), tip.y(), tip.z(), down.x(), down.y(), down.z(),
                                         pair.radius * height / std::abs(apex), height);
        name = "cone";
        break;
    }
    }
    std::ostringstream text;
    text << name << " of radius " << pair.radius << " (centre " << pair.centre << ", slope " << pair.slope
         << ") through a plane, ball " << pair.ball << ", about (" << o.transpose() << ") along (" << n.transpose()
         << ")";
    pair.description = text.str();
    return pair;
}

// Linear between the given fractions and constant beyond them. It needs at least one fraction, in
// ascending order, with a radius for each. Fractions 0, 0.5, 1 with radii 1, 2, 4 give 3 at 0.75.
double RadiusLaw::at(double fraction) const
{
    if (fraction <= fractions.front())
        return radii.front();
    for (std::size_t k = 1; k < fractions.size(); ++k) {
        // The first interval whose end reaches the fraction is taken, so of two equal fractions
        // the earlier radius counts and their zero difference never divides.
        if (fraction <= fractions[k]) {
            const double s = (fraction - fractions[k - 1]) / (fractions[k] - fractions[k - 1]);
            return radii[k - 1] + s * (radii[k] - radii[k - 1]);
        }
    }
    return radii.back();
}

// The distance from the ball's circle in the section through the point, as a share of the local
// radius. `floorFirst` says which way the law runs along the edge, and must match the order in
// which the two surfaces were given to the blend.
double VariableCorner::departure(const Eigen::Vector3d& point, bool floorFirst) const
{
    const Eigen::Vector3d d = point - corner;
    const double height = d.dot(up);
    if (kind == CornerKind::Planes) {
        const double along = d.dot(edge) / length;
        const double r = law.at(floorFirst ? along : 1.0 - along);
        // In the section across the edge the ball's centre stands at (r, r) from the corner. For r
        // 0.5, the floor point 0.5 out gives |hypot(0, -0.5) - 0.5| = 0.
        return std::abs(std::hypot(d.dot(out) - r, height - r) - r) / r;
    }
    // Inside the wall: the balls' centres run at wallRadius − r about the axis, and the normals
    // into them (up, and towards the axis) make n_floor × n_wall turn against the wall's angle.
    const Eigen::Vector3d flat = d - height * up;
    // The angle about `up` from `out`, as a fraction of the wall. The wall turns at most 120
    // degrees, so atan2 does not wrap on it, and a point just before its start reads slightly
    // negative, which the law holds at its end value.
    const double angle = std::atan2(flat.dot(edge), flat.dot(out)) / wallAngle;
    const double r = law.at(floorFirst ? 1.0 - angle : angle);
    return std::abs(std::hypot(flat.norm() - (wallRadius - r), height - r) - r) / r;
}

VariableCorner hardVariableCorner(HardInputRandom& random, CornerKind kind)
{
    VariableCorner corner;
    corner.kind = kind;
    corner.up = vector(random.unitVector());
    corner.out = corner.up.cross(vector(random.unitVector())).normalized();
    // up x out makes the frame right-handed, so a turn about `up` carries `out` towards `edge`,
    // the sense in which the wall is revolved and departure reads its angle.
    corner.edge = corner.up.cross(corner.out);
    const double scale = kind == CornerKind::Planes ? random.logUniform(0.5, 4.0) : random.logUniform(0.5, 3.0);
    // A law of three values whose ends lie below, at or above its mean.
    const double middle = random.uniform(0.15, 0.3) * scale;
    corner.law.fractions = {0.0, random.uniform(0.3, 0.7), 1.0};
    // A braced list is evaluated left to right, so the two draws keep their order. No radius
    // passes 0.3 * 1.5 = 0.45 of `scale`, well inside both the planes' depth of 2 and the curved
    // wall's radius of 1.
    corner.law.radii = {middle * random.uniform(0.5, 1.5), middle, middle * random.uniform(0.5, 1.5)};
    std::ostringstream text;
    if (kind == CornerKind::Planes) {
        static constexpr double kReach[] = {1e3, 1e4, 1e5, 1e6};
        const double reach = kReach[random.integer(0, 3)];
        corner.corner = reach * vector(random.unitVector());
        corner.length = 4.0 * scale;
        const double depth = 2.0 * scale;
        const Eigen::Vector3d c = corner.corner;
        const Eigen::Vector3d floorU = depth * corner.out;
        const Eigen::Vector3d floorV = corner.length * corner.edge;
        const Eigen::Vector3d wallU = corner.length * corner.edge;
        const Eigen::Vector3d wallV = depth * corner.up;
        // The floor has u outwards and v along the edge, the wall u along the edge and v upwards.
        // Their normals are then `up` and `out`, both pointing into the corner where the ball
        // lies; swapping u and v of one would turn it away.
        corner.floor = create_surface_plane(c.x(), c.y(), c.z(), floorU.x(), floorU.y(), floorU.z(), floorV.x(),
                                            floorV.y(), floorV.z());
        corner.wall = create_surface_plane(c.x(), c.y(), c.z(), wallU.x(), wallU.y(), wallU.z(), wallV.x(),
                                           wallV.y(), wallV.z());
        text << "corner of planes at (" << c.transpose() << ") of edge " << corner.length;
    } else {
        corner.corner = random.chance(0.5) ? Eigen::Vector3d::Zero() : nearShift(random);
        corner.wallRadius = scale;
        // A quarter turn or 4/3 of one, 120 degrees.
        corner.wallAngle = random.chance(0.5) ? kPiHalf : 4.0 * kPiHalf / 3.0;
        const Eigen::Vector3d c = corner.corner;
        const Eigen::Vector3d start = c + corner.wallRadius * corner.out;
        const Eigen::Vector3d top = start + 2.0 * scale * corner.up;
        const int line = create_curve_line(start.x(), start.y(), start.z(), top.x(), top.y(), top.z());
        // Turning from `out` towards `edge` about `up`.
        corner.wall = create_surface_revolve(line, c.x(), c.y(), c.z(), corner.up.x(), corner.up.y(), corner.up.z(),
                                             0.0, corner.wallAngle);
        // The floor is centred on the wall's axis and reaches twice the wall's radius each way,
        // with its normal along `up`.
        const double half = 2.0 * scale;
        const Eigen::Vector3d side = corner.edge;
        const Eigen::Vector3d base = c - half * corner.out - half * side;
        const Eigen::Vector3d u = 2.0 * half * corner.out;
        const Eigen::Vector3d v = 2.0 * half * side;
        corner.floor = create_surface_plane(base.x(), base.y(), base.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
        text << "wall of radius " << corner.wallRadius << " and angle " << corner.wallAngle << " at ("
             << c.transpose() << ")";
    }
    text << ", law " << corner.law.radii[0] << " / " << corner.law.radii[1] << " at " << corner.law.fractions[1]
         << " / " << corner.law.radii[2];
    corner.description = text.str();
    return corner;
}

// Laws no ball can follow, for a corner with a curved wall: inside a cylinder of radius rho a ball
// wider than rho does not fit.
std::vector<RadiusLaw> lawsPastTheWall(HardInputRandom& random, const VariableCorner& corner)
{
    const double rho = corner.wallRadius;
    const std::vector<double> fractions = corner.law.fractions;
    const double past = rho * random.uniform(1.2, 2.0);
    // The first law is too wide all along. The second starts well within the wall and outgrows it
    // on its last stretch: rising from 0.5 to 1.5 rho, it passes rho halfway along that stretch.
    return {{fractions, {past, past, past}},
            {fractions, {0.3 * rho, 0.5 * rho, rho * random.uniform(1.3, 2.0)}}};
}

// The distance from the nearest surface of a ball rolling in the narrowing space beside the
// contact. `origin` lies on the contact, or at the centre for the cylinder through the torus, and
// the nearer of two mirrored tubes counts where there are two.
double TangentPair::offBalls(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = point - origin;
    // From a circle of centres about `about` at `height` along it, `rho` out.
    const auto offRing = [&](const Eigen::Vector3d& about, double height, double rho) {
        const double along = d.dot(about);
        return std::abs(std::hypot((d - along * about).norm() - rho, along - height) - ball);
    };
    switch (kind) {
    case TangentKind::CylinderThroughTorus: {
        // The ball's centre is radius + ball from the axis and minor + ball from the tube's
        // circle, so height² = (minor + ball)² - (minor - ball)² = 4 minor ball. For minor 1 and
        // ball 0.25 that is height 1, and 0.75² + 1² = 1.25².
        const double height = 2.0 * std::sqrt(minor * ball);
        return std::min(offRing(axis, height, radius + ball), offRing(axis, -height, radius + ball));
    }
    case TangentKind::SphereOnPlane:
        return offRing(up, ball, 2.0 * std::sqrt(radius * ball));
    case TangentKind::TorusOnPlane: {
        // The same relation lying flat: a tube and a ball resting on one plane touch when their
        // centres are 2 sqrt(minor * ball) apart along it. With the draws' limits this is at most
        // 0.62 of `radius`, so the inner ring keeps a positive radius.
        const double out = 2.0 * std::sqrt(minor * ball);
        return std::min(offRing(up, ball, radius + out), offRing(up, ball, radius - out));
    }
    default:
        break;
    }
    // Two lines of centres along the axis, `out` to either side at `height` along `up`: where a
    // ball touching the first cylinder (or the plane) and the second one sits.
    double height = ball;
    double out = 2.0 * std::sqrt(radius * ball);
    if (kind != TangentKind::CylinderOnPlane) {
        const double r1 = radius + ball;
        const double r2 = kind == TangentKind::CylinderInCylinder ? other - ball : other + ball;
        // From the two distances r1 and r2 to the cylinders' axes, at heights `radius` and `other`
        // or -`other`, the sideways part cancels and leaves the height. Inside, with radius 1,
        // other 3 and ball 1, r1 = r2 = 2, so the height is 2 and `out` is sqrt(4 - 1). Equal
        // cylinders side by side give height 0.
        height = kind == TangentKind::CylinderInCylinder
                     ? 0.5 * (radius + other) + (r1 * r1 - r2 * r2) / (2.0 * (other - radius))
                     : -ball * (radius - other) / (radius + other);
        // As the ball nears the widest the gap holds, `out` shrinks to 0 and rounding could take
        // the difference below it, hence the bound.
        out = std::sqrt(std::max(0.0, r1 * r1 - (height - radius) * (height - radius)));
    }
    const Eigen::Vector3d across = up.cross(axis);
    const double side = d.dot(across);
    const double rise = d.dot(up) - height;
    return std::min(std::abs(std::hypot(side - out, rise) - ball), std::abs(std::hypot(side + out, rise) - ball));
}

namespace {

// A square plane across `up` through `centre`, `half` to each side, its normal along `up` or
// against it (drawn).
int planeAcross(HardInputRandom& random, const Eigen::Vector3d& centre, const Eigen::Vector3d& up, double half)
{
    const Eigen::Vector3d e1 = up.unitOrthogonal();
    const Eigen::Vector3d e2 = up.cross(e1);
    const bool along = random.chance(0.5);
    // Swapping u and v turns the normal over while the corner and the square stay the same.
    const Eigen::Vector3d u = 2.0 * half * (along ? e1 : e2);
    const Eigen::Vector3d v = 2.0 * half * (along ? e2 : e1);
    const Eigen::Vector3d corner = centre - half * (e1 + e2);
    return create_surface_plane(corner.x(), corner.y(), corner.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
}

// `centre` is the middle of the axis, whereas the creator takes the base, half a length back.
int cylinderAlong(const Eigen::Vector3d& centre, const Eigen::Vector3d& axis, double radius, double length)
{
    const Eigen::Vector3d base = centre - 0.5 * length * axis;
    return create_surface_cylinder(base.x(), base.y(), base.z(), radius, axis.x(), axis.y(), axis.z(), length);
}

} // namespace

TangentPair hardTangentPair(HardInputRandom& random, TangentKind kind)
{
    TangentPair pair;
    pair.kind = kind;
    pair.axis = vector(random.unitVector());
    // `up` is perpendicular to the axis and points from the contact towards the first surface,
    // except for the cylinder through the torus, where it plays no part.
    pair.up = pair.axis.cross(vector(random.unitVector())).normalized();
    pair.origin = random.chance(0.5) ? Eigen::Vector3d::Zero() : nearShift(random);
    std::ostringstream text;
    if (kind == TangentKind::CylinderOnPlane) {
        pair.radius = random.logUniform(0.5, 3.0);
        pair.ball = pair.radius * random.uniform(0.1, 0.5);
        const double length = 4.0 * pair.radius;
        const Eigen::Vector3d base = pair.origin + pair.radius * pair.up - 0.5 * length * pair.axis;
        pair.first = create_surface_cylinder(base.x(), base.y(), base.z(), pair.radius, pair.axis.x(), pair.axis.y(),
                                             pair.axis.z(), length);
        // Wide enough on both sides for the balls beside the line of contact.
        const double half = 2.0 * pair.radius + 4.0 * std::sqrt(pair.radius * pair.ball);
        const Eigen::Vector3d across = pair.up.cross(pair.axis);
        const Eigen::Vector3d corner = pair.origin - 0.5 * length * pair.axis - half * across;
        const Eigen::Vector3d u = length * pair.axis;
        const Eigen::Vector3d v = 2.0 * half * across;
        pair.second = create_surface_plane(corner.x(), corner.y(), corner.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
        text << "cylinder of radius " << pair.radius << " lying on a plane";
    } else if (kind == TangentKind::CylinderThroughTorus) {
        const double major = random.logUniform(1.0, 5.0);
        pair.minor = major * random.uniform(0.2, 0.5);
        // The cylinder just fills the torus's hole and touches it along the inner equator. The
        // minor radius is at most half the major, so this stays positive.
        pair.radius = major - pair.minor;
        pair.ball = pair.minor * random.uniform(0.1, 0.4);
        // The balls touch the cylinder at most 2 sqrt(0.4), about 1.26, minor radii from the
        // middle, so their contacts lie within this half length.
        const double half = 2.0 * pair.minor + 1.0;
        const Eigen::Vector3d base = pair.origin - half * pair.axis;
        pair.first = create_surface_cylinder(base.x(), base.y(), base.z(), pair.radius, pair.axis.x(), pair.axis.y(),
                                             pair.axis.z(), 2.0 * half);
        pair.second = create_surface_torus(pair.origin.x(), pair.origin.y(), pair.origin.z(), pair.axis.x(),
                                           pair.axis.y(), pair.axis.z(), major, pair.minor);
        text << "cylinder of radius " << pair.radius << " through a torus of radii " << major << ", " << pair.minor;
    } else if (kind == TangentKind::SphereOnPlane) {
        pair.radius = random.logUniform(0.5, 3.0);
        pair.ball = pair.radius * random.uniform(0.05, 0.5);
        const Eigen::Vector3d centre = pair.origin + pair.radius * pair.up;
        pair.first = create_surface_sphere(centre.x(), centre.y(), centre.z(), pair.radius);
        pair.second = planeAcross(random, pair.origin, pair.up, 3.0 * pair.radius);
        text << "sphere of radius " << pair.radius << " resting on a plane";
    } else if (kind == TangentKind::TorusOnPlane) {
        pair.radius = random.logUniform(1.0, 5.0);
        pair.minor = pair.radius * random.uniform(0.1, 0.4);
        pair.ball = pair.minor * random.uniform(0.05, 0.6);
        // Raised by the minor radius, so the torus's lowest circle lies on the plane through
        // `origin`. Its axis is `up`, not `axis`.
        const Eigen::Vector3d centre = pair.origin + pair.minor * pair.up;
        pair.first = create_surface_torus(centre.x(), centre.y(), centre.z(), pair.up.x(), pair.up.y(), pair.up.z(),
                                          pair.radius, pair.minor);
        pair.second = planeAcross(random, pair.origin, pair.up, 1.5 * (pair.radius + 3.0 * pair.minor));
        text << "torus of radii " << pair.radius << ", " << pair.minor << " lying on a plane";
    } else {
        const bool inside = kind == TangentKind::CylinderInCylinder;
        pair.radius = random.logUniform(0.5, 3.0);
        // An enclosing cylinder is at least 1.5 times as wide, which keeps other - radius, a
        // divisor in offBalls, well above 0.
        pair.other = inside ? pair.radius * random.uniform(1.5, 4.0) : random.logUniform(0.5, 3.0);
        // Inside, up to nearly the widest ball the gap holds.
        pair.ball = inside ? (pair.other - pair.radius) * random.uniform(0.05, 0.95)
                           : std::min(pair.radius, pair.other) * random.uniform(0.05, 0.6);
        const double length = 4.0 * std::max(pair.radius, pair.other);
        pair.first = cylinderAlong(pair.origin + pair.radius * pair.up, pair.axis, pair.radius, length);
        // The centre on the same side as the first's makes one cylinder hold the other, the
        // opposite side sets them back to back; both ways they touch along the line through
        // `origin`.
        pair.second = cylinderAlong(pair.origin + (inside ? pair.other : -pair.other) * pair.up, pair.axis, pair.other,
                                    length);
        text << "cylinder of radius " << pair.radius << (inside ? " inside" : " beside") << " one of radius "
             << pair.other;
    }
    text << " at (" << pair.origin.transpose() << "), ball " << pair.ball;
    pair.description = text.str();
    return pair;
}

// The law is read at the spine parameter of the nearest point, which distanceTo hands back through
// `s`, and the error is a share of the radius there.
double VaryingTube::departure(const Eigen::Vector3d& point) const
{
    double s = 0.0;
    const double distance = distanceTo(spine, {point.x(), point.y(), point.z()}, &s);
    const double r = law.at(s);
    return std::abs(distance - r) / r;
}

// `index` picks the spine's kind in turn, so consecutive indices cover all four; the size, place
// and law are random.
VaryingTube hardVaryingTube(HardInputRandom& random, int index)
{
    VaryingTube tube;
    const double length = random.logUniform(0.5, 20.0);
    const Vec3 origin = random.chance(0.3) ? Vec3{1e4, -3e3, 2e3} : Vec3{0, 0, 0};
    const Vec3 axis = random.unitVector();
    const Vec3 across = unit(cross(axis, random.unitVector()));
    // The smallest radius of curvature of the spine, which every ball stays well inside.
    double bend = std::numeric_limits<double>::infinity();
    std::ostringstream text;
    switch (index % 4) {
    case 0:
        tube.spine = lineCase(origin, add(origin, scale(axis, length)));
        text << "line of length " << length;
        break;
    case 1: {
        static constexpr double kSweeps[] = {0.5, 3.5, 2.0 * 3.141592653589793};
        // Less than a quarter turn, a little over half a turn, or the whole circle, where the tube
        // closes on itself.
        const double sweep = kSweeps[random.integer(0, 2)];
        tube.spine = arcCase(origin, length, axis, across, 0.0, sweep);
        bend = length;
        text << "arc of radius " << length << " and sweep " << sweep;
        break;
    }
    case 2: {
        // A helix of two turns, radius `size` and rise 0.3 size a turn, fitted closely over even
        // spans; with 48, 60 or 96 of them the law's fractions fall on the spline's knots.
        const double radius = length;
        const double rise = 0.3 * length / (2.0 * 3.141592653589793);
        static constexpr int kSpans[] = {37, 48, 60, 96};
        // A cubic spline has three more control points than spans. The law's fractions are
        // multiples of 1, 1/2, 1/3 or 1/4, and 48, 60 and 96 divide by all of these, while 37
        // leaves the inner ones between knots.
        const int points = 3 + kSpans[random.integer(0, 3)];
        std::vector<Vec3> helix;
        for (int i = 0; i < points; ++i) {
            const double angle = 4.0 * 3.141592653589793 * i / (points - 1);
            helix.push_back(add(origin, {radius * std::cos(angle), radius * std::sin(angle), rise * angle}));
        }
        CurveCase c;
        c.kind = CurveKind::BSpline;
        c.degree = 3;
        c.points = helix;
        // Four equal knots at each end clamp the cubic to its first and last points. For 48 spans
        // there are 51 points and 4 + 47 + 4 = 55 knots, the points plus degree plus one.
        c.knots.assign(4, 0.0);
        for (int k = 1; k < points - 3; ++k)
            c.knots.push_back(static_cast<double>(k) / (points - 3));
        c.knots.resize(c.knots.size() + 4, 1.0);
        c.planar = false;
        tube.spine = c;
        bend = 0.5 * radius; // the spline's control polygon bends a little more than the helix
        text << "helical spline of radius " << radius << " over " << points - 3 << " spans";
        break;
    }
    default: {
        HardCurveOptions options;
        options.smoothOnly = true;
        options.analytic = false;
        options.farShifts = false;
        // One that bends gently enough for a tube a twentieth of its size.
        do {
            tube.spine = hardCurves(static_cast<std::uint64_t>(random.integer(1, 1 << 30)), 2, options)[1];
            bend = std::numeric_limits<double>::infinity();
            for (int i = 0; i <= 2000; ++i) {
                // The parameter is kept just inside the ends.
                const CurveJet j = jet(tube.spine, std::clamp(i / 2000.0, 1e-9, 1.0 - 1e-9));
                const double speed = norm(j.first);
                // The radius of curvature, |c'|³ / |c' x c''|. The tiny floor keeps a straight
                // stretch from dividing by 0 and makes it read as very wide; a point where the
                // curve stops reads 0 and has the spline drawn again.
                bend = std::min(bend, speed * speed * speed / std::max(norm(cross(j.first, j.second)), 1e-300));
            }
        } while (bend < 0.25 * size(tube.spine));
        tube.spine.label = "wandering spline";
        text << tube.spine.label;
        break;
    }
    }
    // At most a fifth of the tightest bend, so the tube does not fold. A line's infinite bend
    // leaves the second term; so does a wandering spline, whose bend of at least 0.25 of its size
    // already allows 0.05 of it.
    const double scaleOf = std::min(0.2 * bend, 0.05 * size(tube.spine));
    // At least two values, so the division by count - 1 below holds and the law spans 0 to 1.
    const int count = random.integer(2, 5);
    for (int k = 0; k < count; ++k) {
        tube.law.fractions.push_back(static_cast<double>(k) / (count - 1));
        tube.law.radii.push_back(scaleOf * random.uniform(0.5, 1.0));
    }
    // Round a whole circle the law closes on itself.
    if (tube.spine.kind == CurveKind::Arc && tube.spine.endAngle - tube.spine.startAngle > 6.28)
        tube.law.radii.back() = tube.law.radii.front();
    text << ", radii";
    for (double r : tube.law.radii)
        text << " " << r;
    tube.description = text.str();
    return tube;
}

// A base surface with a distance law of two to four straight stretches, whose joints put kinks
// into the offset.
KinkedOffset hardKinkedOffset(HardInputRandom& random)
{
    KinkedOffset offset;
    const Eigen::Vector3d origin = shiftUpTo(random, 1e6);
    const Eigen::Vector3d axis = vector(random.unitVector());
    const Eigen::Vector3d across = axis.cross(vector(random.unitVector())).normalized();
    const bool cylinder = random.chance(0.5);
    const double size = random.logUniform(0.1, 100.0);
    // Distances well inside a cylinder's radius, so that neither side folds.
    const double reach = (cylinder ? 0.3 : 0.2) * size;
    const int count = random.integer(3, 5);
    for (int k = 0; k < count; ++k) {
        // The ends are exactly 0 and 1, and inner fractions stray by at most 0.3 of a step, so
        // they stay ascending and at least 0.4 of a step apart. With five values the middle one
        // lies between 0.425 and 0.575.
        offset.law.fractions.push_back(k == 0 ? 0.0 : k + 1 == count ? 1.0 : (k + random.uniform(-0.3, 0.3)) / (count - 1));
        offset.law.radii.push_back(reach * random.uniform(0.1, 1.0));
    }
    offset.direction = random.integer(0, 1);
    offset.side = random.chance(0.5) ? 1.0 : -1.0;
    std::ostringstream text;
    if (cylinder) {
        const double height = size * random.logUniform(0.5, 4.0);
        offset.base = create_surface_cylinder(origin.x(), origin.y(), origin.z(), size, axis.x(), axis.y(), axis.z(),
                                              height);
        // Captured by value, so the function outlives this call. It measures from the endless
        // cylinder, ignoring the ends, and without sign, so it does not tell which side a point is
        // on.
        offset.distanceFromBase = [origin, axis, size](const Eigen::Vector3d& p) {
            const Eigen::Vector3d d = p - origin;
            return std::abs((d - d.dot(axis) * axis).norm() - size);
        };
        text << "cylinder of radius " << size << " and height " << height;
    } else {
        const Eigen::Vector3d u = size * random.logUniform(0.5, 4.0) * across;
        // across x (axis x across) is the axis, so the plane's normal is `axis`, along which the
        // distance below is measured.
        const Eigen::Vector3d v = size * axis.cross(across);
        offset.base = create_surface_plane(origin.x(), origin.y(), origin.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
        offset.distanceFromBase = [origin, axis](const Eigen::Vector3d& p) { return std::abs((p - origin).dot(axis)); };
        text << "plane of side " << size;
    }
    // The fit keeps within 1e-4 of the distance and the base's extent (its box's diagonal).
    offset.tolerance = std::max(2e-4 * (reach + 6.0 * size),
                                64.0 * std::numeric_limits<double>::epsilon() * (origin.norm() + 6.0 * size));
    text << " about (" << origin.transpose() << "), law along " << (offset.direction == 0 ? "u" : "v") << " side "
         << offset.side << ":";
    for (int k = 0; k < count; ++k)
        text << " " << offset.law.radii[k] << " at " << offset.law.fractions[k];
    offset.description = text.str();
    return offset;
}

}  // namespace tolvane::test_support
