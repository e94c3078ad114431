/*
 * Makes random surfaces through the kernel's interface and pairs each with a truth worked out
 * apart from it. HardSurfaces::make picks a builder, which draws the shape, stores it for a handle
 * and fills in the size, the farthest coordinate and either a closed-form distance with an area or
 * an evaluator `at`. Free-form kinds go through net and storeNet, whose evaluator uses the basis
 * functions written here, as do the extruded and ruled ones through TestCurve.
 * degenerateSurfaceCases instead returns functions that build collapsed shapes when they are
 * called.
 */
#include "support/hard_surfaces.h"

#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// Cox–de Boor: the p + 1 basis functions that do not vanish at t, with the span they start at.
int basis(const std::vector<double>& knots, int p, double t, std::vector<double>& values)
{
    // The number of control points, as a knot vector holds that many plus p + 1 knots.
    const int n = static_cast<int>(knots.size()) - p - 1;
    int span = p;
    // The end of the domain belongs to the last span; searching on would reach an empty one. The
    // search steps over repeated knots, so the span found has a width and the divisions below are
    // not by zero. A t outside the domain extends the first or last piece.
    if (t >= knots[n])
        span = n - 1;
    else
        while (span + 1 < n && knots[span + 1] <= t)
            ++span;
    values.assign(static_cast<std::size_t>(p + 1), 0.0);
    values[0] = 1.0;
    // Raises the degree one step at a time in place, with `saved` carrying the part of each term
    // that belongs to the next function. For degree 1 on knots 0, 0, 1, 1 at t = 0.25 this gives
    // 0.75 and 0.25, which add up to 1.
    for (int k = 1; k <= p; ++k) {
        double saved = 0.0;
        for (int r = 0; r < k; ++r) {
            const double left = t - knots[span + 1 - k + r];
            const double right = knots[span + 1 + r] - t;
            const double term = values[r] / (right + left);
            values[r] = saved + right * term;
            saved = left * term;
        }
        values[k] = saved;
    }
    return span - p;
}

std::vector<double> clampedKnots(int count, int degree, double a, double b, HardInputRandom& random)
{
    // Interior knots at uneven places, some of them repeated up to the degree.
    std::vector<double> interior;
    // Counts knots with their repeats, so that the whole vector has count + degree + 1 entries. It
    // needs count to be at least degree + 1; when they are equal there are no interior knots.
    const int distinct = count - degree - 1;
    int placed = 0;
    while (placed < distinct) {
        // A knot repeated up to the degree still leaves the surface in one piece, though it may
        // crease there. The cap keeps a repeat from overrunning the total.
        const int repeated = degree > 1 && random.chance(0.25) ? random.integer(2, degree) : 1;
        const int multiplicity = std::min(distinct - placed, repeated);
        // Each knot moves by at most 0.3 of a slot, so different knots keep apart and stay
        // strictly inside (a, b). With three to place on [0, 1] the slots are 0.25, 0.5 and 0.75,
        // each give or take 0.075.
        const double at = a + (b - a) * (placed + 1 + random.uniform(-0.3, 0.3)) / (distinct + 1);
        interior.insert(interior.end(), static_cast<std::size_t>(multiplicity), at);
        placed += multiplicity;
    }
    std::sort(interior.begin(), interior.end());
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), a);
    knots.insert(knots.end(), interior.begin(), interior.end());
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), b);
    return knots;
}

std::vector<double> uniformClamped(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    // Five points of degree 3 leave one interior knot, at 1 / 2.
    for (int k = 1; k < count - degree; ++k)
        knots.push_back(static_cast<double>(k) / (count - degree));
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

// A clamped polynomial curve on [0, 1] with its own evaluation.
struct TestCurve {
    // `points` must hold more than `degree` entries, or the knots and the basis have no span to
    // work on.
    int degree = 3;
    std::vector<Vec3> points;

    Vec3 evaluate(double t) const
    {
        std::vector<double> values;
        const auto knots = uniformClamped(static_cast<int>(points.size()), degree);
        const int first = basis(knots, degree, t, values);
        // No division by a weight sum is needed, as the basis values add up to 1.
        Vec3 sum{0, 0, 0};
        for (int k = 0; k <= degree; ++k)
            sum = add(sum, scale(points[first + k], values[k]));
        return sum;
    }

    int store() const
    {
        std::vector<double> flat;
        for (const Vec3& p : points)
            flat.insert(flat.end(), p.begin(), p.end());
        // No knots are passed, so `evaluate` speaks for the stored curve only as long as the
        // kernel also spaces them evenly on [0, 1].
        return create_curve_bspline_clamped(flat.data(), static_cast<int>(points.size()), degree);
    }
};

// The largest coordinate in absolute value, not the distance from the origin: (3, -7, 2) gives 7.
// Rounding in a coordinate grows with its size, which is what positionTolerance needs.
double farthestOf(const std::vector<Vec3>& points)
{
    double far = 0.0;
    for (const Vec3& p : points)
        for (double c : p)
            far = std::max(far, std::abs(c));
    return far;
}

// Any unit vector perpendicular to a.
Vec3 perpendicular(const Vec3& a)
{
    // For a unit vector, the switch at 0.9 keeps the cross product at least sqrt(1 - 0.81), about
    // 0.44, long, so that dividing by its length is harmless.
    const Vec3 other = std::abs(a[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 c = cross(a, other);
    return scale(c, 1.0 / norm(c));
}

// Distance from p to an axis through `origin` along the unit `axis`, split into the axial
// coordinate and the radius.
std::pair<double, double> axialRadial(const Vec3& p, const Vec3& origin, const Vec3& axis)
{
    const Vec3 d = sub(p, origin);
    // Signed, and a true length only because `axis` is a unit vector; the radius is what is left
    // of d once this part is removed.
    const double a = dot(d, axis);
    return {a, norm(sub(d, scale(axis, a)))};
}

std::string describe(const std::string& kind, const Vec3& shift)
{
    std::ostringstream text;
    // 17 digits give back the exact double, so a failing case can be rebuilt from its text.
    text.precision(17);
    text << kind << " shifted by (" << shift[0] << ", " << shift[1] << ", " << shift[2] << ")";
    return text.str();
}

} // namespace


Vec3 TestNet::evaluate(double u, double v) const
{
    std::vector<double> nu, nv;
    const int i0 = basis(uKnots, uDegree, u, nu);
    const int j0 = basis(vKnots, vDegree, v, nv);
    Vec3 sum{0, 0, 0};
    double w = 0.0;
    for (int a = 0; a <= uDegree; ++a)
        for (int b = 0; b <= vDegree; ++b) {
            // The weights enter both the sum and the divisor, so equal weights cancel out. The
            // divisor must not be zero, which positive weights ensure inside the domain.
            const double weight = weights[i0 + a][j0 + b] * nu[a] * nv[b];
            sum = add(sum, scale(points[i0 + a][j0 + b], weight));
            w += weight;
        }
    return scale(sum, 1.0 / w);
}

double HardSurface::positionTolerance(double relative) const
{
    // The second term is a floor for surfaces far from the origin, where coordinates cannot be
    // held more finely. With farthest at 1e6 it is about 1.4e-8, which outweighs a relative 1e-9
    // on a surface of size 1.
    return std::max(relative * size, 64.0 * std::numeric_limits<double>::epsilon() * farthest);
}

Vec3 HardSurfaces::shift()
{
    // Far enough out to test the model's reach, not so far that the surface passes its limit.
    const std::array<double, 3> s = random_.farShift();
    return {s[0], s[1], s[2]};
}

HardSurface HardSurfaces::any()
{
    return make(kAllSurfaceKinds[static_cast<std::size_t>(random_.integer(0, kAllSurfaceKinds.size() - 1))]);
}

HardSurface HardSurfaces::make(SurfaceKind kind)
{
    HardSurface made;
    switch (kind) {
    case SurfaceKind::Plane: made = plane(); break;
    case SurfaceKind::Sphere: made = sphere(); break;
    case SurfaceKind::Cylinder: made = cylinder(); break;
    case SurfaceKind::Cone: made = cone(); break;
    case SurfaceKind::Torus: made = torus(); break;
    case SurfaceKind::Extrusion: made = extrusion(); break;
    case SurfaceKind::Revolution: made = revolution(); break;
    case SurfaceKind::Ruled: made = ruled(); break;
    case SurfaceKind::Offset: made = offset(); break;
    case SurfaceKind::BSpline: made = storeNet(net(false), "B-spline net"); break;
    case SurfaceKind::Nurbs: made = storeNet(net(true), "NURBS net"); break;
    }
    // Set after the switch, since each builder's result replaces the whole of `made`.
    made.kind = kind;
    return made;
}

HardSurface HardSurfaces::plane()
{
    const Vec3 o = shift();
    const Vec3 u = vectorOfLength(random_, random_.logUniform(1e-2, 1e3));
    // A cross product with u is square to u whatever the random vector, so the patch is a
    // rectangle; its length is then drawn separately.
    Vec3 v = cross(random_.unitVector(), u);
    v = scale(v, random_.logUniform(1e-2, 1e3) / norm(v));
    const Vec3 n = scale(cross(u, v), 1.0 / norm(cross(u, v)));
    HardSurface s;
    s.description = describe("plane", o);
    s.handle = create_surface_plane(o[0], o[1], o[2], u[0], u[1], u[2], v[0], v[1], v[2]);
    s.size = norm(add(u, v));
    // Adding the diagonal covers the two corners not listed.
    s.farthest = farthestOf({o, add(o, add(u, v))}) + s.size;
    // Measured to the endless plane, so a point beyond the patch's edges still reads as zero.
    s.distance = [o, n](const Vec3& p) { return std::abs(dot(sub(p, o), n)); };
    s.area = norm(cross(u, v));
    return s;
}

HardSurface HardSurfaces::sphere()
{
    const Vec3 c = shift();
    const double r = random_.logUniform(1e-3, 1e4);
    HardSurface s;
    s.description = describe("sphere of radius " + std::to_string(r), c);
    s.handle = create_surface_sphere(c[0], c[1], c[2], r);
    s.size = 2 * r;
    // No coordinate of the sphere can pass the centre's by more than r.
    s.farthest = farthestOf({c}) + r;
    s.distance = [c, r](const Vec3& p) { return std::abs(norm(sub(p, c)) - r); };
    s.area = 4 * kPi * r * r;
    return s;
}

HardSurface HardSurfaces::cylinder()
{
    const Vec3 b = shift();
    const Vec3 axis = random_.unitVector();
    const double r = random_.logUniform(1e-3, 1e3);
    const double h = r * random_.logUniform(1e-2, 1e2);
    HardSurface s;
    s.description = describe("cylinder r " + std::to_string(r) + " h " + std::to_string(h), b);
    s.handle = create_surface_cylinder(b[0], b[1], b[2], r, axis[0], axis[1], axis[2], h);
    s.size = std::hypot(2 * r, h);
    s.farthest = farthestOf({b}) + s.size;
    // Only the radius counts: a point past either end of the cylinder is not noticed. The area
    // below is likewise that of the side, without end discs.
    s.distance = [b, axis, r](const Vec3& p) { return std::abs(axialRadial(p, b, axis).second - r); };
    s.area = 2 * kPi * r * h;
    return s;
}

HardSurface HardSurfaces::cone()
{
    const Vec3 apex = shift();
    const Vec3 axis = random_.unitVector();
    const double r = random_.logUniform(1e-3, 1e3);
    const double h = r * random_.logUniform(1e-1, 1e1);
    HardSurface s;
    s.description = describe("cone r " + std::to_string(r) + " h " + std::to_string(h), apex);
    s.handle = create_surface_cone(apex[0], apex[1], apex[2], axis[0], axis[1], axis[2], r, h);
    s.size = std::hypot(2 * r, h);
    s.farthest = farthestOf({apex}) + s.size;
    const double slant = std::hypot(r, h);
    s.distance = [apex, axis, r, h, slant](const Vec3& p) {
        const auto [a, rho] = axialRadial(p, apex, axis);
        // Distance to the line rho = a r / h in the meridian plane, so the axis runs from the apex
        // towards the base. For r = 3 and h = 4 the slant is 5, and the base's centre, at a = 4
        // and rho = 0, lies 12 / 5 = 2.4 away. The line is not cut off at the base.
        return std::abs(rho * h - a * r) / slant;
    };
    s.area = kPi * r * slant;
    return s;
}

HardSurface HardSurfaces::torus()
{
    const Vec3 c = shift();
    const Vec3 axis = random_.unitVector();
    const double major = random_.logUniform(1e-3, 1e3);
    // Kept below the major radius, so the tube does not reach the axis and the surface does not
    // cross itself.
    const double minor = major * random_.uniform(0.05, 0.9);
    HardSurface s;
    s.description = describe("torus R " + std::to_string(major) + " r " + std::to_string(minor), c);
    s.handle = create_surface_torus(c[0], c[1], c[2], axis[0], axis[1], axis[2], major, minor);
    s.size = 2 * (major + minor);
    s.farthest = farthestOf({c}) + s.size;
    s.distance = [c, axis, major, minor](const Vec3& p) {
        const auto [a, rho] = axialRadial(p, c, axis);
        // First the distance from the tube's centre circle, then from the tube: with radii 2 and
        // 0.5 the torus's centre is 1.5 away.
        return std::abs(std::hypot(rho - major, a) - minor);
    };
    s.area = 4 * kPi * kPi * major * minor;
    return s;
}

HardSurface HardSurfaces::extrusion()
{
    const Vec3 o = shift();
    const double length = random_.logUniform(1e-2, 1e3);
    TestCurve profile;
    // At least four points, the fewest a cubic can have.
    const int count = random_.integer(4, 9);
    for (int k = 0; k < count; ++k)
        profile.points.push_back(add(o, scale({static_cast<double>(k), random_.uniform(-1, 1),
                                               0.3 * std::sin(2.7 * k)},
                                              length / count)));
    const Vec3 d = random_.unitVector();
    const double distance = length * random_.logUniform(1e-2, 1e1);
    HardSurface s;
    s.description = describe("extrusion of a cubic over " + std::to_string(count) + " points", o);
    s.handle = create_surface_extrude(profile.store(), d[0], d[1], d[2], distance);
    s.size = length + distance;
    s.farthest = farthestOf(profile.points) + s.size;
    // The truth here is a point for each (u, v), with no distance or area set. Both parameters run
    // over [0, 1], v = 1 being the full distance. The profile is captured by value, as the
    // function outlives this call.
    s.at = [profile, d, distance](double u, double v) { return add(profile.evaluate(u), scale(d, v * distance)); };
    return s;
}

HardSurface HardSurfaces::revolution()
{
    // A straight profile turned about an axis: a frustum, whose area and distance are closed forms.
    const Vec3 a = shift();
    const Vec3 axis = random_.unitVector();
    const Vec3 radial = perpendicular(axis);
    const double size = random_.logUniform(1e-2, 1e3);
    // Both radii stay at least a tenth of `size`, and the ends at least a fifth apart along the
    // axis, so the profile neither touches the axis nor shrinks to a point.
    const double r0 = size * random_.uniform(0.1, 1.0);
    const double r1 = size * random_.uniform(0.1, 1.0);
    const double a0 = size * random_.uniform(-1.0, 1.0);
    const double a1 = a0 + size * random_.uniform(0.2, 1.0);
    const Vec3 p0 = add(a, add(scale(radial, r0), scale(axis, a0)));
    const Vec3 p1 = add(a, add(scale(radial, r1), scale(axis, a1)));
    const double start = random_.uniform(-kPi, kPi);
    // Half of the surfaces close up after a full turn; the others stay open.
    const double sweep = random_.chance(0.5) ? 2 * kPi : random_.uniform(0.3, 2 * kPi);
    HardSurface s;
    s.description = describe("revolution of a segment through " + std::to_string(sweep) + " rad", a);
    const int profile = create_curve_line(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]);
    s.handle = create_surface_revolve(profile, a[0], a[1], a[2], axis[0], axis[1], axis[2], start, start + sweep);
    s.size = 2 * size + (a1 - a0);
    s.farthest = farthestOf({p0, p1}) + s.size;
    // The angle about the axis is ignored, so a point in the gap of a partial turn reads as if the
    // surface went all the way round.
    s.distance = [a, axis, r0, r1, a0, a1](const Vec3& p) {
        const auto [h, rho] = axialRadial(p, a, axis);
        // Distance in the meridian half-plane from (a, rho) to the segment (a0, r0)-(a1, r1).
        const double dh = a1 - a0;
        const double dr = r1 - r0;
        // Clamping measures to the nearer end of the segment for points past a rim. The divisor is
        // not zero, as a1 is greater than a0.
        const double t = std::clamp(((h - a0) * dh + (rho - r0) * dr) / (dh * dh + dr * dr), 0.0, 1.0);
        return std::hypot(h - (a0 + t * dh), rho - (r0 + t * dr));
    };
    // Angle times mean radius times slant: radii 1 and 4 at a height of 4 have a slant of 5, and a
    // full turn gives 2π · 2.5 · 5 = 25π.
    s.area = sweep * 0.5 * (r0 + r1) * std::hypot(a1 - a0, r1 - r0);
    return s;
}

HardSurface HardSurfaces::ruled()
{
    const Vec3 o = shift();
    const double length = random_.logUniform(1e-2, 1e3);
    // Both curves take the same count, hence the same knots, so that equal u means matching places
    // on them.
    const int count = random_.integer(4, 8);
    TestCurve first, second;
    const Vec3 gap = vectorOfLength(random_, length * random_.uniform(0.2, 1.0));
    for (int k = 0; k < count; ++k) {
        first.points.push_back(add(o, scale({static_cast<double>(k), std::sin(1.3 * k), 0.0}, length / count)));
        second.points.push_back(
            add(add(o, gap), scale({static_cast<double>(k), 0.0, std::cos(1.7 * k)}, length / count)));
    }
    HardSurface s;
    s.description = describe("ruled surface between two cubics", o);
    s.handle = create_ruled_surface(first.store(), second.store(), 0.0, 0, 0);
    s.size = 2 * length;
    // Only the first curve is scanned; the second lies within the gap plus a small ripple of it,
    // which 2 * length covers.
    s.farthest = farthestOf(first.points) + s.size;
    // v = 0 gives the first curve and v = 1 the second, with straight lines between.
    s.at = [first, second](double u, double v) {
        return add(scale(first.evaluate(u), 1.0 - v), scale(second.evaluate(u), v));
    };
    return s;
}

HardSurface HardSurfaces::offset()
{
    // The exact offset of a sphere is a sphere: its radius follows from which way the normal points.
    const Vec3 c = shift();
    const double r = random_.logUniform(1e-3, 1e4);
    const int sphere = create_surface_sphere(c[0], c[1], c[2], r);
    const HostPoint3D p = evaluate_surface_at_parameter(sphere, 1.0, 0.3);
    const HostPoint3D n = get_surface_normal_at_parameter(sphere, 1.0, 0.3);
    // The sign is read from the kernel's own normal at one sample point, so the expected radius
    // holds whichever way the normals point.
    const double outward = dot({n.x, n.y, n.z}, sub({p.x, p.y, p.z}, c)) > 0 ? 1.0 : -1.0;
    // Inwards at most to nine tenths of the radius, outwards to twice it.
    const double d = outward * r * (random_.chance(0.5) ? random_.uniform(-0.9, -0.05) : random_.uniform(0.05, 2.0));
    const double radius = r + outward * d;
    HardSurface s;
    s.description = describe("sphere of radius " + std::to_string(r) + " offset by " + std::to_string(d), c);
    s.handle = create_procedural_offset_surface(sphere, d);
    s.size = 2 * radius;
    s.farthest = farthestOf({c}) + radius;
    s.distance = [c, radius](const Vec3& q) { return std::abs(norm(sub(q, c)) - radius); };
    s.area = 4 * kPi * radius * radius;
    return s;
}

TestNet HardSurfaces::net(bool rational, int maxDegree)
{
    TestNet n;
    n.uDegree = random_.integer(1, maxDegree);
    n.vDegree = random_.integer(1, maxDegree);
    // At least degree + 1 points, so never fewer than two, which the divisions by nu - 1 and nv -
    // 1 below rely on.
    const int nu = n.uDegree + 1 + random_.integer(0, 6);
    const int nv = n.vDegree + 1 + random_.integer(0, 6);
    const auto du = random_.domain();
    const auto dv = random_.domain();
    n.uKnots = clampedKnots(nu, n.uDegree, du[0], du[1], random_);
    n.vKnots = clampedKnots(nv, n.vDegree, dv[0], dv[1], random_);
    const Vec3 o = shift();
    const double size = random_.logUniform(1e-2, 1e3);
    // Now and then 10 to 30 waves are laid over a handful of points, so that heights jump from one
    // to the next.
    const double waves = random_.chance(0.3) ? random_.uniform(10, 30) : 1.0;
    for (int i = 0; i < nu; ++i) {
        n.points.emplace_back();
        n.weights.emplace_back();
        for (int j = 0; j < nv; ++j) {
            const double x = static_cast<double>(i) / (nu - 1);
            const double y = static_cast<double>(j) / (nv - 1);
            const double z = 0.2 * std::sin(2 * kPi * waves * x) * std::cos(3.0 * y) + random_.uniform(-0.1, 0.1);
            n.points.back().push_back(add(o, scale({x, y, z}, size)));
            // Neighbouring weights can differ by a factor of up to a million, which pulls the
            // surface hard towards the heavy points.
            n.weights.back().push_back(rational ? random_.logUniform(1e-3, 1e3) : 1.0);
        }
    }
    return n;
}

HardSurface HardSurfaces::storeNet(const TestNet& n, const std::string& description)
{
    const int nu = static_cast<int>(n.points.size());
    const int nv = static_cast<int>(n.points.front().size());
    std::vector<double> flat, weights;
    std::vector<Vec3> all;
    // v runs fastest in the flat arrays, and the weights follow the same order as the points.
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            flat.insert(flat.end(), n.points[i][j].begin(), n.points[i][j].end());
            weights.push_back(n.weights[i][j]);
            all.push_back(n.points[i][j]);
        }
    // Chosen from the weights themselves, not from the description: a single weight other than 1
    // sends the net to the NURBS call.
    const bool rational = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1.0; });
    HardSurface s;
    std::ostringstream text;
    text << description << " " << nu << "x" << nv << " degrees " << n.uDegree << "x" << n.vDegree << " on ["
         << n.uKnots.front() << ", " << n.uKnots.back() << "] x [" << n.vKnots.front() << ", " << n.vKnots.back()
         << "] at " << all.front()[0];
    s.description = text.str();
    const int uk = static_cast<int>(n.uKnots.size());
    const int vk = static_cast<int>(n.vKnots.size());
    // The two calls order their arguments differently: the first takes the knots before the
    // degrees, the second the degrees before the knots.
    s.handle = rational ? create_surface_nurbs(flat.data(), nu, nv, weights.data(), n.uKnots.data(), uk,
                                               n.vKnots.data(), vk, n.uDegree, n.vDegree)
                        : create_bspline_surface(flat.data(), nu, nv, n.uDegree, n.vDegree, n.uKnots.data(), uk,
                                                 n.vKnots.data(), vk);
    // The box of the control points. With positive weights the surface stays inside their convex
    // hull, so the diagonal bounds its size from above.
    Vec3 lo = all.front(), hi = all.front();
    for (const Vec3& p : all)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    s.size = norm(sub(hi, lo));
    s.farthest = farthestOf(all);
    // Captures the net by value, so the evaluator does not depend on the caller's copy.
    s.at = [n](double u, double v) { return n.evaluate(u, v); };
    return s;
}

// Seven cases per round, sharing one origin, direction and length. The functions capture these by
// value and call the kernel only when run, so they may outlive the loop; a `perKind` of zero gives
// an empty list.
std::vector<DegenerateSurfaceCase> degenerateSurfaceCases(HardInputRandom& random, int perKind)
{
    std::vector<DegenerateSurfaceCase> cases;
    for (int k = 0; k < perKind; ++k) {
        const std::array<double, 3> far = random.farShift();
        const Vec3 o{far[0], far[1], far[2]};
        const Vec3 d = random.unitVector();
        const double length = random.logUniform(1e-2, 1e3);
        const Vec3 e = add(o, scale(d, length));
        // The empty kind leaves a text that starts with a space, ready to follow each case's name.
        const std::string at = describe("", o);
        cases.push_back({"extrusion along its own line" + at, [=] {
                             const int line = create_curve_line(o[0], o[1], o[2], e[0], e[1], e[2]);
                             // Pushed back along its own direction, the line slides over itself
                             // and sweeps no area.
                             return create_surface_extrude(line, -d[0], -d[1], -d[2], length * 0.7);
                         }});
        cases.push_back({"revolution of a profile on its axis" + at, [=] {
                             const int line = create_curve_line(o[0], o[1], o[2], e[0], e[1], e[2]);
                             // Every point of the profile has radius zero, so the full turn leaves
                             // just the segment.
                             return create_surface_revolve(line, o[0], o[1], o[2], d[0], d[1], d[2], 0.0, 2 * kPi);
                         }});
        cases.push_back({"ruled surface between identical curves" + at, [=] {
                             TestCurve c;
                             for (int i = 0; i < 5; ++i)
                                 c.points.push_back(add(o, scale({double(i), std::sin(double(i)), 0.0}, length)));
                             // The curve is stored twice, as two handles with the same points, so
                             // every ruling has length zero.
                             return create_ruled_surface(c.store(), c.store(), 0.0, 0, 0);
                         }});
        cases.push_back({"B-spline net of one point" + at, [=] {
                             std::vector<double> flat;
                             for (int i = 0; i < 16; ++i)
                                 flat.insert(flat.end(), o.begin(), o.end());
                             return create_surface_bspline_clamped(flat.data(), 4, 4, 3, 3);
                         }});
        cases.push_back({"B-spline net on a line" + at, [=] {
                             std::vector<double> flat;
                             for (int i = 0; i < 4; ++i)
                                 for (int j = 0; j < 5; ++j) {
                                     // The points fall on one line at uneven steps, and the rows
                                     // overlap: i = 0, j = 2 lies at 1.48 lengths, beyond i = 1, j
                                     // = 0 at 1.
                                     const Vec3 p = add(o, scale(d, length * (i + 0.37 * j * j)));
                                     flat.insert(flat.end(), p.begin(), p.end());
                                 }
                             return create_surface_bspline_clamped(flat.data(), 4, 5, 2, 3);
                         }});
        const double r = length;
        cases.push_back({"sphere offset by minus its radius" + at, [=] {
                             const int sphere = create_surface_sphere(o[0], o[1], o[2], r);
                             const HostPoint3D p = evaluate_surface_at_parameter(sphere, 0.4, 0.2);
                             const HostPoint3D n = get_surface_normal_at_parameter(sphere, 0.4, 0.2);
                             const double outward = dot({n.x, n.y, n.z}, sub({p.x, p.y, p.z}, o)) > 0 ? 1.0 : -1.0;
                             // Against the outward direction by the full radius, so that the
                             // sphere shrinks to its centre.
                             return create_procedural_offset_surface(sphere, -outward * r);
                         }});
        cases.push_back({"cylinder offset by minus its radius" + at, [=] {
                             const int cylinder = create_surface_cylinder(o[0], o[1], o[2], r, d[0], d[1], d[2], r);
                             const HostPoint3D p = evaluate_surface_at_parameter(cylinder, 0.4, 0.2);
                             const HostPoint3D n = get_surface_normal_at_parameter(cylinder, 0.4, 0.2);
                             const Vec3 q = sub({p.x, p.y, p.z}, o);
                             // Removing the part along the axis leaves the vector from the axis to
                             // the sample point, against which the normal's direction is read. The
                             // offset then shrinks the cylinder to a segment of its axis.
                             const Vec3 radial = sub(q, scale(d, dot(q, d)));
                             const double outward = dot({n.x, n.y, n.z}, radial) > 0 ? 1.0 : -1.0;
                             return create_procedural_offset_surface(cylinder, -outward * r);
                         }});
    }
    return cases;
}

} // namespace tolvane::test_support
