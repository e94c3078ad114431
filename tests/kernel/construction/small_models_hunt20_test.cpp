// The same model built through the C interface at sizes from 1e-6 to 1e6, and far from the origin,
// must read as the unit model scaled: points and derivatives divided by the size, directions as
// they are, curvatures times the size, and the same return codes. Directions at singular points
// (poles, apexes, collapsed sides) are also held to their closed-form limits, so that a direction
// read from rounding noise fails even where every size gives the same noise.

#include "construction/small_model_placement.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using small_models::fromArray;
using small_models::fromHost;
using small_models::nurbs;
using small_models::Placement;
using small_models::Vec3;
using tolvane_test::lastError;

// The models take their half and full turns from this constant, for instance the arc of the ruled
// and Coons models that runs from 0 to kPi.
constexpr double kPi = std::numbers::pi;
// NaN marks a missing closed form because zero is already a legitimate reading, a direction
// flagged as none. The test recognises it with hasNaN and then compares that direction with the
// unit model alone.
const Vec3 kNoTruth = Vec3::Constant(std::numeric_limits<double>::quiet_NaN());

// What a model gives, brought back to unit size.
struct Reading {
    // The lists are compared index by index with those of the unit model, so a sampler must push
    // its values in the same sequence at every placement. A step that is skipped has to show up as
    // a differing code.
    std::vector<Vec3> points;     // positions less the origin and vectors, over the size
    std::vector<Vec3> directions; // unit, or zero where the kernel flags none
    std::vector<Vec3> truths;     // the closed form of each direction, kNoTruth where none is known
    std::vector<double> sizes;    // lengths over the size, curvatures times it
    std::vector<int> codes;       // return codes

    // A position loses the origin before the division, while a vector is divided alone. At size
    // 1e4 with an origin x of 6e6, a world x of 6003000 reads as 3000 / 1e4 = 0.3, and a
    // derivative of 3000 reads as 0.3 as well.
    void point(const Placement& p, const Vec3& world) { points.push_back((world - p.origin) / p.size); }
    void vector(const Placement& p, const Vec3& world) { points.push_back(world / p.size); }
    void direction(const Vec3& d, const Vec3& truth = kNoTruth)
    {
        // Both lists grow together, so directions[k] and truths[k] belong to the same sample.
        // Pushing to one of them directly would pair later directions with the wrong closed form.
        directions.push_back(d);
        truths.push_back(truth);
    }
    // A creating call's handle: kept as its sign only, since handles count up across cases.
    int made(int handle)
    {
        // Zero and negative results are kept as they are, so a creation that fails must fail with
        // the same code at every size. The caller gets the full handle back, since the next call
        // needs it.
        codes.push_back(handle > 0 ? 1 : handle);
        return handle;
    }
};

int line(const Placement& p, const Vec3& a, const Vec3& b)
{
    // Both ends go through the placement, so a line given in unit coordinates is scaled and moved
    // in one step. The result is the raw handle, which callers pass to Reading::made to have it
    // recorded.
    const Vec3 wa = p.at(a), wb = p.at(b);
    return create_curve_line(wa.x(), wa.y(), wa.z(), wb.x(), wb.y(), wb.z());
}

int arc(const Placement& p, const Vec3& centre, double radius, const Vec3& normal, const Vec3& startAxis, double from,
        double to)
{
    // The centre is placed and the radius scaled, but the normal and the start axis go in as
    // given, being directions, and the angles too, since they do not depend on size. Scaling the
    // axes here would turn this into a test of how the call treats short axis vectors.
    const Vec3 c = p.at(centre);
    return create_arc_enhanced(c.x(), c.y(), c.z(), radius * p.size, normal.x(), normal.y(), normal.z(), startAxis.x(),
                               startAxis.y(), startAxis.z(), from, to);
}

// The quarter circle of radius 1 about the unit origin in the XY plane, exactly, as a rational
// quadratic.
int rationalQuarter(const Placement& p)
{
    // The middle weight is the cosine of half the 90 degree sweep, which is what makes the
    // quadratic an exact circle. At parameter 0.5 each coordinate is (0.25 + 0.5 w) / (0.5 + 0.5
    // w) = 0.60355 / 0.85355 = 0.70711, which lies on the unit circle.
    const double w = std::sqrt(0.5);
    return nurbs(p, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, w, 1}, {0, 0, 0, 1, 1, 1}, 2);
}

// Position, unit tangent and the curvature record at parameter fractions of the curve's range.
void readCurve(Reading& r, const Placement& p, int curve, const std::vector<double>& fractions,
               const std::function<Vec3(const Vec3&)>& trueTangent = nullptr)
{
    // The range is asked of the curve and the samples given as fractions of it, so a sampler need
    // not know how a curve is parametrised or where an extension begins. The range itself is not
    // compared, just the return code.
    double t0 = 0, t1 = 0;
    r.codes.push_back(get_curve_parameter_range(curve, &t0, &t1));
    for (const double f : fractions) {
        const double t = t0 + f * (t1 - t0);
        double x = 0, y = 0, z = 0;
        r.codes.push_back(evaluate_curve_position(curve, t, &x, &y, &z));
        // The position is copied out here because x, y and z are reused for the tangent two lines
        // on, and the closed form still needs the point.
        const Vec3 at(x, y, z);
        r.point(p, at);
        r.codes.push_back(get_curve_tangent(curve, t, &x, &y, &z));
        // The closed form is given the unit-size point rather than the parameter, so one formula
        // serves every size and origin and nothing rests on how the curve is parametrised.
        r.direction(Vec3(x, y, z), trueTangent ? trueTangent((at - p.origin) / p.size) : kNoTruth);
        double position[3], tangent[3], normal[3], curvature = 0;
        r.codes.push_back(evaluate_curve_curvature(curve, t, position, tangent, normal, &curvature));
        r.direction(fromArray(tangent));
        r.direction(fromArray(normal));
        // Curvature is one over a length, so it is multiplied by the size. A circle of radius 0.9
        // at size 1e-6 has curvature 1 / 0.9e-6, which comes back as 1.111, the value of the unit
        // model.
        r.sizes.push_back(curvature * p.size);
    }
}

std::string where(const Placement& p)
{
    // Eigen's isZero compares with a small threshold, 1e-12 by default for doubles. The nearest of
    // the far origins, at size 1e-6, still has components of 4e-4 and more, so it is told apart
    // from the true origin.
    return "size " + std::to_string(p.size) + (p.origin.isZero() ? " at the origin" : " far out");
}

// Fractions let the same sample list serve surfaces with different domains: 0 and 1 name the
// edges, where poles and collapsed sides are read.
struct Uv {
    double u, v; // fractions of the domain
};

// Point, normal, unit tangents, first and second derivatives and principal curvatures at each
// (u, v); the normal held to trueNormal(unit point, u, v) when given. Second derivatives taken by
// differences (an offset's) hold only to the differences' own error, some 1e-8 of the size at
// every size, and are left out.
void readSurface(Reading& r, const Placement& p, int surface, const std::vector<Uv>& at,
                 const std::function<Vec3(const Vec3&, double, double)>& trueNormal = nullptr,
                 const orn::geometry::Surface* stored = nullptr, bool exactSecondDerivatives = true)
{
    // Samples are mapped from fractions to the surface's own parameters, and those mapped values,
    // not the fractions, are what trueNormal receives as u and v. The bounds themselves are not
    // recorded.
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    r.codes.push_back(get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1));
    for (const Uv& f : at) {
        const double u = u0 + f.u * (u1 - u0), v = v0 + f.v * (v1 - v0);
        const Vec3 point = fromHost(evaluate_surface_at_parameter(surface, u, v));
        r.point(p, point);
        r.direction(fromHost(get_surface_normal_at_parameter(surface, u, v)),
                    trueNormal ? trueNormal((point - p.origin) / p.size, u, v) : kNoTruth);
        double q[3], du[3], dv[3];
        r.codes.push_back(evaluate_surface_derivatives_at_uv(surface, u, v, q, du, dv));
        // These two vectors go in as directions and must therefore have length one or zero. The
        // derivatives read next keep their length and go in as vectors, divided by the size.
        r.direction(fromArray(du));
        r.direction(fromArray(dv));
        // The calls below write straight into the coefficients of these vectors, since x(), y()
        // and z() return references on a vector that is not const.
        Vec3 su, sv, suu, svv, suv;
        r.codes.push_back(
            get_surface_first_derivatives(surface, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(), &sv.z()));
        r.vector(p, su);
        r.vector(p, sv);
        if (exactSecondDerivatives) {
            // Second derivatives are divided by the size once, as the first ones are, because the
            // parameters are not lengths here: halving a model halves both. For a model marked as
            // inexact neither the vectors nor the return code are recorded, at any size.
            r.codes.push_back(get_surface_second_derivatives(surface, u, v, &suu.x(), &suu.y(), &suu.z(), &svv.x(),
                                                             &svv.y(), &svv.z(), &suv.x(), &suv.y(), &suv.z()));
            r.vector(p, suu);
            r.vector(p, svv);
            r.vector(p, suv);
        }
        if (stored != nullptr) {
            // Curvatures are read from the surface object and not through a handle. With no object
            // given the whole step is left out, which is how a model can be read without its
            // curvatures.
            const auto [k1, k2] = stored->getPrincipalCurvatures(u, v);
            r.sizes.push_back(k1 * p.size);
            r.sizes.push_back(k2 * p.size);
        }
    }
}

// The outward normal of a sphere about the unit centre, turned to the side the surface faces
// (read from a regular point of it).
std::function<Vec3(const Vec3&, double, double)> sphereNormal(const Vec3& centre, double side)
{
    // The centre and side are captured by value, as the returned function is used after this one
    // has ended. The stated return type matters too: without it the lambda would return an Eigen
    // product expression that refers to a temporary already gone.
    return [centre, side](const Vec3& q, double, double) -> Vec3 { return side * (q - centre).normalized(); };
}

// The display mesh's vertices and normals, the normals held to the sphere's about the unit centre
// (the poles among the vertices).
void readSphereMesh(Reading& r, const Placement& p, int surface, const Vec3& centre)
{
    // A grid of 7 by 7 gives 49 vertices, so 147 doubles for each array. Its 36 cells at two
    // triangles each take 216 indices, and the buffer of 6 * 49 = 294 leaves room to spare.
    constexpr int kSide = 7;
    std::vector<double> vertices(3 * kSide * kSide), normals(3 * kSide * kSide);
    std::vector<int> indices(6 * kSide * kSide);
    const int count = get_surface_tessellation_data(surface, vertices.data(), normals.data(), indices.data(),
                                                    kSide * kSide, static_cast<int>(indices.size()), kSide, kSide);
    EXPECT_EQ(count, kSide * kSide) << lastError();
    // The smaller of the two counts keeps the loop inside the buffers if the call reports more
    // vertices than asked for, and a negative error code gives no pass at all.
    for (int k = 0; k < std::min(count, kSide * kSide); ++k) {
        const Vec3 q = fromArray(&vertices[3 * k]);
        r.point(p, q);
        const Vec3 n = fromArray(&normals[3 * k]);
        const Vec3 outward = ((q - p.origin) / p.size - centre).normalized();
        // The closed form is turned to the side of the normal just read, so this holds the
        // normal's line and not its side. The side is held by the comparison with the unit model.
        // The explicit Vec3 gives both branches of the conditional one type, since a negated
        // vector is an expression in Eigen.
        r.direction(n, n.dot(outward) >= 0 ? outward : Vec3(-outward));
    }
}

// The exact rational sphere of radius 0.8, whose net collapses a whole row into each pole; the
// principal curvatures read only when the stored surface is given.
Reading rationalSphere(const Placement& p, const orn::geometry::Surface* (*stored)(int))
{
    // A failed creation returns with its code as the one entry, which must then match the unit
    // model's code.
    Reading r;
    const Vec3 centre(0.3, 0.2, 0.1);
    const Vec3 c = p.at(centre);
    const int s = r.made(create_sphere_nurbs_surface_default(0.8 * p.size, c.x(), c.y(), c.z()));
    if (s <= 0)
        return r;
    // Here 0.3 and 0.4 are the surface's own parameters, not fractions as in the list handed to
    // readSurface. The point must be away from the poles, so that the sign of the normal against
    // the outward radius is clear; that sign then serves for every sample.
    const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.3, 0.4));
    const Vec3 q = (fromHost(evaluate_surface_at_parameter(s, 0.3, 0.4)) - p.origin) / p.size;
    readSurface(r, p, s, {{0.3, 0.0}, {0.6, 1.0}, {0.0, 0.0}, {0.5, 0.5}},
                sphereNormal(centre, n.dot(q - centre) >= 0 ? 1.0 : -1.0), stored ? stored(s) : nullptr);
    readSphereMesh(r, p, s, centre);
    return r;
}

// These samples stay away from 0 and 1 in both directions, for surfaces whose edges are not what
// is being tested.
const std::vector<Uv> kInner = {{0.2, 0.3}, {0.55, 0.5}, {0.8, 0.75}};

// One model is a name and a sampler that builds everything afresh at a placement. The lookup of
// stored surfaces comes in as a plain function pointer, because the samplers are made outside any
// fixture and cannot reach its members.
struct Model {
    std::string name;
    std::function<Reading(const Placement&, const orn::geometry::Surface* (*)(int))> read;
};

std::vector<Model> models()
{
    using Store = const orn::geometry::Surface* (*)(int);
    // The components as written have length 0.999978. The closed forms below project along this
    // axis and need it to be a unit vector far more closely than that, since directions are
    // compared to 1e-7, hence the normalisation.
    const Vec3 tilt = Vec3(0.3, -0.4, 0.866).normalized();
    return {
        {"Line",
         [](const Placement& p, Store) {
             Reading r;
             const int c = r.made(line(p, {0.1, 0.2, 0.3}, {1.1, -0.4, 0.9}));
             // This is the end less the start: 1.1 - 0.1, -0.4 - 0.2 and 0.9 - 0.3. If the end
             // points are changed it has to change with them.
             const Vec3 t = Vec3(1.0, -0.6, 0.6).normalized();
             readCurve(r, p, c, {0.0, 0.4, 1.0}, [t](const Vec3&) -> Vec3 { return t; });
             return r;
         }},
        {"TiltedArc",
         [tilt](const Placement& p, Store) {
             Reading r;
             const Vec3 centre(0.2, 0.1, -0.3);
             // Any unit vector square to the axis will do as the start, and the tangent below does
             // not depend on which one Eigen picks: it is the axis crossed with the radius, for an
             // arc that runs anticlockwise about its normal.
             const Vec3 start = tilt.unitOrthogonal();
             const int c = r.made(arc(p, centre, 0.7, tilt, start, 0.3, 2.5));
             readCurve(r, p, c, {0.0, 0.5, 1.0},
                       [&](const Vec3& q) -> Vec3 { return tilt.cross(q - centre).normalized(); });
             return r;
         }},
        {"FullCircle",
         [](const Placement& p, Store) {
             Reading r;
             const Vec3 c = p.at(0.4, 0.4, 0.4);
             const int h = r.made(create_curve_circle(c.x(), c.y(), c.z(), 0.9 * p.size, 0, 0, 1));
             readCurve(r, p, h, {0.0, 0.3, 0.85},
                       [](const Vec3& q) -> Vec3 { return Vec3(0, 0, 1).cross(q - Vec3(0.4, 0.4, 0.4)).normalized(); });
             return r;
         }},
        {"EllipseInATiltedPlane",
         [tilt](const Placement& p, Store) {
             Reading r;
             const Vec3 c = p.at(-0.2, 0.3, 0.1);
             const Vec3 major = tilt.unitOrthogonal();
             const int h = r.made(create_ellipse_enhanced(c.x(), c.y(), c.z(), 1.3 * p.size, 0.4 * p.size, major.x(),
                                                          major.y(), major.z(), tilt.x(), tilt.y(), tilt.z(), major.x(),
                                                          major.y(), major.z(), 0.0, 2 * kPi));
             // No closed form is given, so the tangents are held to the unit model alone. The
             // curvature varies along this curve, from 1.3 / 0.16 = 8.125 at the ends of the long
             // axis to 0.4 / 1.69 = 0.237 at those of the short one.
             readCurve(r, p, h, {0.0, 0.1, 0.25, 0.6});
             return r;
         }},
        {"RationalQuarterCircle",
         [](const Placement& p, Store) {
             Reading r;
             const int c = r.made(rationalQuarter(p));
             readCurve(r, p, c, {0.0, 0.3, 0.5, 1.0},
                       [](const Vec3& q) -> Vec3 { return Vec3(0, 0, 1).cross(q).normalized(); });
             return r;
         }},
        {"TinyTwistedCubic",
         [](const Placement& p, Store) {
             // Out of every plane by 1e-4 of its size: its curvature is unsigned at every size.
             Reading r;
             const int c = r.made(nurbs(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1e-4}}, {1, 1, 1, 1},
                                        {0, 0, 0, 0, 1, 1, 1, 1}, 3));
             readCurve(r, p, c, {0.2, 0.5, 0.8});
             return r;
         }},
        {"OffsetOfAnArc",
         [tilt](const Placement& p, Store) {
             Reading r;
             const int base = r.made(arc(p, {0, 0, 0}, 1.0, tilt, tilt.unitOrthogonal(), 0.0, 2.0));
             // Both the distance and the tolerance are lengths and shrink with the model. A
             // tolerance left at 1e-9 would be a thousandth of a model of size 1e-6 but a
             // billionth of the unit one, and the readings could not be expected to agree.
             const int c = r.made(create_offset_curve(base, 0.25 * p.size, 1e-9 * p.size));
             readCurve(r, p, c, {0.0, 0.5, 1.0});
             return r;
         }},
        {"NaturalExtensionOfARationalArc",
         [](const Placement& p, Store) {
             Reading r;
             const int c = r.made(rationalQuarter(p));
             for (const bool atStart : {false, true})
                 for (const int type : {0, 1, 2}) {
                     // Both ends are extended with each of the three type codes, six extensions in
                     // all. Each result is recorded before it is tested, so a type that is refused
                     // at one size and accepted at another shows up in the codes.
                     const int e = r.made(extend_curve(c, 0.4 * p.size, atStart, type));
                     if (e > 0)
                         readCurve(r, p, e, {0.0, 0.5, 1.0});
                 }
             return r;
         }},
        {"NaturalExtensionOfAStraightEndedCubic",
         [](const Placement& p, Store) {
             // The last three control points lie on one line: the curve ends straight, its second
             // derivative there along the tangent, so the end has no principal normal.
             Reading r;
             // The last three points step by (1, 0.5, 0.2) twice, which is the direction expected
             // at the end of the extension. Five points of degree three need the nine knots given
             // here.
             const int c = r.made(nurbs(p, {{0, 0, 0}, {0.3, 0.8, 0.1}, {1.0, 1.0, 0.2}, {2.0, 1.5, 0.4}, {3.0, 2.0, 0.6}},
                                        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3));
             const int e = r.made(extend_curve(c, 0.5 * p.size, false, 2));
             if (e > 0) {
                 readCurve(r, p, e, {0.0, 0.5});
                 // The far end is read in a call of its own because a closed form applies to every
                 // fraction of a call, and this one is known just for the straight end, not for
                 // the samples at 0 and 0.5.
                 const Vec3 along = Vec3(1.0, 0.5, 0.2).normalized();
                 readCurve(r, p, e, {1.0}, [along](const Vec3&) -> Vec3 { return along; });
             }
             return r;
         }},
        {"ArcMeetingALine",
         [](const Placement& p, Store) {
             Reading r;
             // The upper half of the unit circle meets the line y = 0.6 at x = -0.8 and x = 0.8,
             // since 0.64 + 0.36 = 1. The line runs from -2 to 2 and so passes well beyond both
             // points.
             const int a = r.made(arc(p, {0, 0, 0}, 1.0, {0, 0, 1}, {1, 0, 0}, 0.0, kPi));
             const int l = r.made(line(p, {-2, 0.6, 0}, {2, 0.6, 0}));
             double records[7 * 4] = {};
             int count = 0;
             r.codes.push_back(compute_curve_intersections(a, l, 0, 1e-9 * p.size, 1e-12, 50, 1, 8, records, &count, 4));
             // The number of crossings is kept among the codes, so a crossing lost or doubled at
             // some size stops the comparison there. Each record takes seven doubles, its position
             // first, and the loop is limited to the four records there is room for.
             r.codes.push_back(count);
             for (int k = 0; k < std::min(count, 4); ++k)
                 r.point(p, Vec3(records[7 * k], records[7 * k + 1], records[7 * k + 2]));
             return r;
         }},
        {"PointsOntoASphere",
         [](const Placement& p, Store) {
             Reading r;
             const Vec3 c = p.at(0.3, 0.2, 0.1);
             const int s = r.made(create_surface_sphere(c.x(), c.y(), c.z(), 0.8 * p.size));
             std::vector<double> points;
             // The second point stands straight above the centre, 2.9 from it and so 2.1 from the
             // sphere. The third is just outside: its offset (-0.8, -0.1, 0.1) has length 0.8124,
             // which leaves a distance of 0.0124 that must survive at every size.
             for (const Vec3& q : {Vec3(2, 1, 0), Vec3(0.3, 0.2, 3), Vec3(-0.5, 0.1, 0.2)}) {
                 const Vec3 w = p.at(q);
                 points.insert(points.end(), {w.x(), w.y(), w.z()});
             }
             double out[9], uv[6], distances[3];
             r.codes.push_back(closest_points_on_surface(s, points.data(), 3, out, uv, distances));
             for (int k = 0; k < 3; ++k) {
                 r.point(p, fromArray(out + 3 * k));
                 r.sizes.push_back(distances[k] / p.size);
             }
             return r;
         }},
        {"SpherePoles",
         [](const Placement& p, Store stored) {
             Reading r;
             const Vec3 c = p.at(0.3, 0.2, 0.1);
             const int s = r.made(create_surface_sphere(c.x(), c.y(), c.z(), 0.8 * p.size));
             if (s > 0) {
                 // The side is fixed at 1.0, so this sphere's normals must point outward. The
                 // rational and offset spheres read their side from the surface instead.
                 readSurface(r, p, s, {{0.3, 0.0}, {0.7, 1.0}, {0.4, 0.5}}, sphereNormal({0.3, 0.2, 0.1}, 1.0),
                             stored(s));
                 readSphereMesh(r, p, s, {0.3, 0.2, 0.1});
             }
             return r;
         }},
        {"RationalSpherePoles", [](const Placement& p, Store) { return rationalSphere(p, nullptr); }},
        {"RationalSpherePoleCurvatures", [](const Placement& p, Store stored) { return rationalSphere(p, stored); }},
        {"ConeApex",
         [](const Placement& p, Store stored) {
             Reading r;
             const Vec3 apex = p.at(0.1, -0.2, 0.3);
             const int s = r.made(create_surface_cone(apex.x(), apex.y(), apex.z(), 0, 0, 1, 0.5 * p.size, p.size));
             // Along each generator (radial direction ρ) the outward normal is (ρ − 0.5 z)/|…|.
             const auto generatorNormal = [](const Vec3& q, double, double) -> Vec3 {
                 // A generator runs along 0.5 ρ + z for a base radius of half the height, and its
                 // product with ρ - 0.5 z is 0.5 - 0.5 = 0, so that vector is square to it. On the
                 // axis the position gives no radial direction, and the sample goes without a
                 // closed form.
                 const Vec3 fromApex = q - Vec3(0.1, -0.2, 0.3);
                 Vec3 radial(fromApex.x(), fromApex.y(), 0.0);
                 return radial.norm() > 1e-9 ? Vec3(radial.normalized() - 0.5 * Vec3::UnitZ()).normalized() : kNoTruth;
             };
             if (s > 0)
                 readSurface(r, p, s, {{0.2, 0.5}, {0.6, 1.0}}, generatorNormal, stored(s));
             return r;
         }},
        {"TorusOffAxis",
         [tilt](const Placement& p, Store stored) {
             Reading r;
             const Vec3 c = p.at(-0.1, 0.2, 0.3);
             const int s = r.made(create_surface_torus(c.x(), c.y(), c.z(), tilt.x(), tilt.y(), tilt.z(), 1.0 * p.size,
                                                       0.3 * p.size));
             const auto tubeNormal = [tilt](const Vec3& q, double, double) -> Vec3 {
                 const Vec3 d = q - Vec3(-0.1, 0.2, 0.3);
                 // Taking out the part along the axis and normalising gives the nearest point of
                 // the tube's centre circle, which works without a factor because the large radius
                 // is 1. What is left of d then points from the centre of the tube to the surface.
                 const Vec3 ring = (d - tilt * tilt.dot(d)).normalized();
                 return Vec3(d - ring).normalized();
             };
             if (s > 0)
                 readSurface(r, p, s, kInner, tubeNormal, stored(s));
             return r;
         }},
        {"RevolvedQuarterCircleTouchingTheAxis",
         [](const Placement& p, Store stored) {
             // A quarter circle from the axis down to the equator: a hemisphere with a pole where
             // the profile meets the axis.
             Reading r;
             // The arc starts at (0, 0, 1) on the axis and turns towards the normal crossed with
             // the start axis, (-1, 0, 0). It lies on the unit sphere about the origin, so the
             // closed form is that of a sphere centred at zero.
             const int profile = r.made(arc(p, {0, 0, 0}, 1.0, {0, -1, 0}, {0, 0, 1}, 0.0, kPi / 2));
             const Vec3 o = p.origin;
             const int s = r.made(create_surface_revolve_full(profile, o.x(), o.y(), o.z(), 0, 0, 1));
             if (s > 0) {
                 const Vec3 inner = fromHost(get_surface_normal_at_parameter(s, 0.3, 0.5));
                 const Vec3 q = (fromHost(evaluate_surface_at_parameter(s, 0.3, 0.5)) - o) / p.size;
                 readSurface(r, p, s, {{0.25, 0.0}, {0.7, 0.0}, {0.5, 0.5}, {0.4, 1.0}},
                             sphereNormal(Vec3::Zero(), inner.dot(q) >= 0 ? 1.0 : -1.0), stored(s));
             }
             return r;
         }},
        {"RevolvedLineThroughTheAxis",
         [](const Placement& p, Store stored) {
             // A cone made by revolution: the profile starts on the axis.
             Reading r;
             const int profile = r.made(line(p, {0, 0, 0}, {1, 0, 2}));
             const Vec3 o = p.origin;
             // The axis must pass through the placed origin, not the world's. Far out, an axis
             // left at the world origin would miss the start of the profile and the surface would
             // have no apex.
             const int s = r.made(create_surface_revolve_full(profile, o.x(), o.y(), o.z(), 0, 0, 1));
             if (s > 0)
                 readSurface(r, p, s, {{0.3, 0.0}, {0.8, 0.0}, {0.5, 0.6}}, nullptr, stored(s));
             return r;
         }},
        {"ExtrudedEllipse",
         [tilt](const Placement& p, Store stored) {
             Reading r;
             const Vec3 c = p.at(0.0, 0.5, 0.0);
             const int e = r.made(create_curve_ellipse(c.x(), c.y(), c.z(), 1.0 * p.size, 0.35 * p.size, 1, 0, 0, 0,
                                                       2 * kPi));
             // The direction is a unit vector and is not scaled; the length of the extrusion
             // carries the size.
             const int s = r.made(create_surface_extrude(e, tilt.x(), tilt.y(), tilt.z(), 1.5 * p.size));
             if (s > 0)
                 readSurface(r, p, s, kInner, nullptr, stored(s));
             return r;
         }},
        {"RuledFromALineToAPoint",
         [](const Placement& p, Store stored) {
             // The second curve is a point: every ruling runs into it, a collapsed side where the
             // normal is that of the triangle's plane.
             Reading r;
             const int first = r.made(line(p, {0, 0, 0}, {1, 0, 0}));
             std::vector<double> apex;
             // Two equal control points make a curve of no length that still counts as a curve for
             // the ruled surface. If it is refused, the surface is not attempted and adds no code
             // of its own.
             for (int k = 0; k < 2; ++k) {
                 const Vec3 w = p.at(0.4, 0.8, 0.6);
                 apex.insert(apex.end(), {w.x(), w.y(), w.z()});
             }
             const int second = r.made(create_curve_bezier(apex.data(), 2));
             const int s = second > 0 ? r.made(create_ruled_surface(first, second, 0.0, 0, 0)) : 0;
             // The cross product is (0, -0.6, 0.8), the normal of the triangle through both ends
             // of the line and the apex. It holds at every sample, on the collapsed side and at
             // its corner as well.
             const Vec3 planeNormal = Vec3(1, 0, 0).cross(Vec3(0.4, 0.8, 0.6)).normalized();
             if (s > 0)
                 readSurface(r, p, s, {{0.3, 0.5}, {0.5, 1.0}, {0.0, 1.0}},
                             [planeNormal](const Vec3&, double, double) -> Vec3 { return planeNormal; }, stored(s));
             return r;
         }},
        {"RuledBetweenAnArcAndALine",
         [](const Placement& p, Store stored) {
             Reading r;
             const int first = r.made(arc(p, {0, 0, 0}, 1.0, {0, 0, 1}, {1, 0, 0}, 0.0, kPi));
             // The line runs from x = 1 to x = -1, as the arc does, so that the rulings join
             // matching ends. Reversed, they would cross one another in the middle.
             const int second = r.made(line(p, {1, 0.2, 1}, {-1, 0.2, 1}));
             const int s = r.made(create_ruled_surface(first, second, 0.0, 0, 0));
             if (s > 0)
                 readSurface(r, p, s, kInner, nullptr, stored(s));
             return r;
         }},
        {"SweptCircleAlongALine",
         [](const Placement& p, Store stored) {
             // The profile is given in its own coordinates, about the world origin, wherever the path is.
             Reading r;
             const int profile = r.made(create_curve_circle(0, 0, 0, 0.4 * p.size, 0, 0, 1));
             const int path = r.made(line(p, {0, 0, 0}, {0, 0, 2}));
             const int s = r.made(create_sweep_surface(profile, path, 0.0, 1.0, 0.0, 1, 1));
             const auto radial = [](const Vec3& q, double, double) -> Vec3 { return Vec3(q.x(), q.y(), 0).normalized(); };
             if (s > 0) {
                 // The side the sweep faces is read once, at a point away from the edges, and the
                 // radial direction is turned to it for every sample. Far out, the points are
                 // still measured from the placed origin, where the path begins.
                 const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.1, 0.4));
                 const Vec3 q = (fromHost(evaluate_surface_at_parameter(s, 0.1, 0.4)) - p.origin) / p.size;
                 const double side = n.dot(Vec3(q.x(), q.y(), 0)) >= 0 ? 1.0 : -1.0;
                 readSurface(r, p, s, kInner,
                             [&](const Vec3& at, double u, double v) -> Vec3 { return side * radial(at, u, v); }, stored(s));
             }
             return r;
         }},
        {"LoftThroughThreeCircles",
         [](const Placement& p, Store stored) {
             Reading r;
             int sections[3];
             const double radii[3] = {1.0, 0.6, 0.9};
             // The circles stand at heights 0, 0.8 and 1.6, with the narrowest in the middle, so
             // the surface is curved along its length as well as around it.
             for (int k = 0; k < 3; ++k) {
                 const Vec3 c = p.at(0, 0, 0.8 * k);
                 sections[k] = r.made(create_curve_circle(c.x(), c.y(), c.z(), radii[k] * p.size, 0, 0, 1));
             }
             const int s = r.made(create_loft_surface(sections, 3, 1, 1, 0, 0.0, 1.0));
             if (s > 0)
                 readSurface(r, p, s, kInner, nullptr, stored(s));
             return r;
         }},
        {"CoonsPatchOfArcsAndLines",
         [](const Placement& p, Store stored) {
             Reading r;
             const int bottom = r.made(line(p, {0, 0, 0}, {1, 0, 0}));
             // The four sides run head to tail around the patch. This arc goes from (1, 0, 0) to
             // (1, 1, 0) by way of (1, 0.5, -0.5), its normal crossed with its start axis being
             // (0, 0, -1), and that gives the patch its curvature.
             const int right = r.made(arc(p, {1, 0.5, 0}, 0.5, {1, 0, 0}, {0, -1, 0}, 0.0, kPi));
             const int top = r.made(line(p, {1, 1, 0}, {0, 1, 0}));
             const int left = r.made(line(p, {0, 1, 0}, {0, 0, 0}));
             const int s = r.made(create_g0_coons_patch(bottom, right, top, left));
             if (s > 0)
                 readSurface(r, p, s, kInner, nullptr, stored(s));
             return r;
         }},
        {"G2BlendBetweenTwoPlanes",
         [](const Placement& p, Store stored) {
             Reading r;
             const auto plane = [&](const Vec3& corner, const Vec3& u, const Vec3& v) {
                 const Vec3 o = p.at(corner);
                 // The corner is a position and takes the origin, while the edge vectors are just
                 // scaled. Passing them through the placement would add the origin to them and
                 // shear the plane far out.
                 const Vec3 su = p.size * u, sv = p.size * v;
                 return r.made(create_surface_plane(o.x(), o.y(), o.z(), su.x(), su.y(), su.z(), sv.x(), sv.y(), sv.z()));
             };
             const int first = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
             const int second = plane({0, 1.5, 0.5}, {1, 0, 0}, {0, 0.6, 0.8});
             const int s = r.made(create_g2_blend_surface(first, 1, second, 0, 5, 0.5 * p.size, 2));
             if (s > 0)
                 readSurface(r, p, s, kInner, nullptr, stored(s));
             return r;
         }},
        {"ExactOffsetOfASphereAtItsPoles",
         [](const Placement& p, Store stored) {
             Reading r;
             const Vec3 c = p.at(0.3, 0.2, 0.1);
             const int sphere = r.made(create_surface_sphere(c.x(), c.y(), c.z(), 0.8 * p.size));
             const int s = r.made(create_procedural_offset_surface(sphere, 0.3 * p.size));
             if (s > 0) {
                 // The offset of a sphere is a sphere about the same centre, so the closed form
                 // needs neither the new radius nor the sense of the offset, just the side the
                 // normals face at one regular point.
                 const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.3, 0.4));
                 const Vec3 q = (fromHost(evaluate_surface_at_parameter(s, 0.3, 0.4)) - p.origin) / p.size;
                 const Vec3 centre(0.3, 0.2, 0.1);
                 readSurface(r, p, s, {{0.3, 0.0}, {0.6, 1.0}, {0.5, 0.5}},
                             sphereNormal(centre, n.dot(q - centre) >= 0 ? 1.0 : -1.0), stored(s), false);
             }
             return r;
         }},
        {"FittedOffsetOfATorus",
         [tilt](const Placement& p, Store) {
             // The fit is held to its stated tolerance, 1e-4 of |distance| plus the size (the
             // torus's width, 2.6, taken for the size), from the offset torus of tube radius 0.4;
             // fits at different sizes may pick different nets within it.
             Reading r;
             const Vec3 c = p.at(0, 0, 0);
             const int torus = r.made(create_surface_torus(c.x(), c.y(), c.z(), tilt.x(), tilt.y(), tilt.z(), 1.0 * p.size,
                                                           0.3 * p.size));
             const int s = r.made(create_offset_surface(torus, 0.1 * p.size, 12));
             if (s <= 0)
                 return r;
             double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
             r.codes.push_back(get_surface_parameter_domain(s, &u0, &u1, &v0, &v1));
             // The 49 points are checked on the spot and not recorded, so between sizes this model
             // compares return codes alone.
             for (int i = 0; i <= 6; ++i)
                 for (int j = 0; j <= 6; ++j) {
                     const Vec3 q =
                         (fromHost(evaluate_surface_at_parameter(s, u0 + i * (u1 - u0) / 6, v0 + j * (v1 - v0) / 6)) -
                          p.origin) / p.size;
                     const Vec3 ring = (q - tilt * tilt.dot(q)).normalized();
                     // This is the distance from the tube's centre circle less the expected 0.3 +
                     // 0.1, in unit lengths. The bound is 1e-4 * 2.7 = 2.7e-4, the same share of
                     // the model at every size.
                     const double deviation = std::abs((q - ring).norm() - 0.4);
                     EXPECT_LE(deviation, 1e-4 * (0.1 + 2.6)) << where(p) << " at (" << i << ", " << j << ")";
                 }
             return r;
         }},
        {"NurbsPatchWithACollapsedSide",
         [tilt](const Placement& p, Store stored) {
             // A bicubic net in a tilted plane whose first row is one point: the side v = 0 is
             // collapsed, and the normal there is still the plane's.
             Reading r;
             // The two vectors and the axis are square to one another and of unit length, so the
             // net below lies in the plane whose normal is the axis.
             const Vec3 a = tilt.unitOrthogonal(), b = tilt.cross(a);
             std::vector<double> net;
             for (int j = 0; j < 4; ++j)
                 for (int i = 0; i < 4; ++i) {
                     // Row j is as wide as j: row 1 runs from -0.5 to 0.5 and row 3 from -1.5 to
                     // 1.5, while row 0 is four copies of the origin. The index i runs fastest in
                     // the net.
                     const double x = j == 0 ? 0.0 : (i - 1.5) * j / 3.0, y = j / 3.0;
                     const Vec3 w = p.at(x * a + y * b);
                     net.insert(net.end(), {w.x(), w.y(), w.z()});
                 }
             const int s = r.made(create_surface_bspline_clamped(net.data(), 4, 4, 3, 3));
             const auto planeNormal = [tilt](const Vec3&, double, double) -> Vec3 { return tilt; };
             if (s > 0) {
                 const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.5, 0.5));
                 const double side = n.dot(tilt) >= 0 ? 1.0 : -1.0;
                 readSurface(r, p, s, {{0.2, 0.0}, {0.5, 0.0}, {0.9, 0.0}, {0.5, 0.5}},
                             [&](const Vec3& q, double u, double v) -> Vec3 { return side * planeNormal(q, u, v); }, stored(s));
             }
             return r;
         }},
        {"CurvedNurbsPatchWithACollapsedSide",
         [](const Placement& p, Store stored) {
             // A dome-like bicubic net whose first row is one point; the normal at the collapsed
             // side must be the limit of its neighbours' normals along each ruling.
             Reading r;
             std::vector<double> net;
             for (int j = 0; j < 4; ++j)
                 for (int i = 0; i < 4; ++i) {
                     // The columns stand at 36, 72, 108 and 144 degrees and the rows at radii 0,
                     // 1/3, 2/3 and 1. Row 1 rises 0.033 over a radius of 0.333, so the tangent
                     // plane at the collapsed point turns with u, which is why that side is
                     // sampled at three values.
                     const double angle = kPi * (0.2 + 0.2 * i), radius = j / 3.0;
                     const Vec3 q(radius * std::cos(angle), radius * std::sin(angle), 0.3 * radius * radius);
                     const Vec3 w = p.at(q);
                     net.insert(net.end(), {w.x(), w.y(), w.z()});
                 }
             const int s = r.made(create_surface_bspline_clamped(net.data(), 4, 4, 3, 3));
             if (s > 0)
                 readSurface(r, p, s, {{0.2, 0.0}, {0.5, 0.0}, {0.9, 0.0}, {0.5, 0.5}}, nullptr, stored(s));
             return r;
         }},
    };
}

// The parameter comes through WithParamInterface because the registry fixture is already a test
// class. TestWithParam would bring in a second testing::Test base.
class SmallModelsHunt20 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Model> {
protected:
    // It is static so that its address is the plain function pointer the samplers take.
    static const orn::geometry::Surface* stored(int handle) { return storedSurface(handle); }
};

std::vector<Placement> placements()
{
    // The vector is about 1005 units long. It is multiplied by the size below, so each far model
    // stands the same number of its own sizes out and loses the same share of its digits to
    // rounding.
    const Vec3 far = Vec3(0.6, -0.7, 0.4) * 1e3;
    std::vector<Placement> out;
    // Size 1 at the origin repeats the reference reading after the registries have been reset, so
    // a result that depends on what was built before would show there.
    for (const double size : {1e-6, 1e-4, 1.0, 1e4, 1e6})
        out.push_back({size, Vec3::Zero()});
    for (const double size : {1e-6, 1e-4, 1.0, 1e4, 1e5})
        out.push_back({size, size * far});
    return out;
}

TEST_P(SmallModelsHunt20, ReadsAsTheUnitModelScaled)
{
    const Reading unit = GetParam().read({1.0, Vec3::Zero()}, &stored);
    for (std::size_t k = 0; k < unit.directions.size(); ++k) {
        // Zero is accepted as the mark for no direction. A NaN fails both comparisons and is
        // reported.
        const double length = unit.directions[k].norm();
        EXPECT_TRUE(length == 0.0 || std::abs(length - 1.0) < 1e-12) << "unit model direction " << k;
    }
    for (const Placement& p : placements()) {
        // A reading holds plain values and no handles or surfaces, so the registries can be
        // emptied between placements without touching the unit reading.
        resetRegistries();
        const Reading r = GetParam().read(p, &stored);
        // Rounding far out is that of the coordinates, a thousand sizes away.
        const double slack = p.origin.isZero() ? 1.0 : 1e3;
        EXPECT_EQ(r.codes, unit.codes) << where(p) << ": " << lastError();
        // The lists can differ in length once the codes differ, as a failed creation leaves out
        // its samples. Going on would index the unit reading out of range.
        if (r.codes != unit.codes)
            continue;
        // The bound is absolute up to length one and relative beyond it. A derivative of length 20
        // may be off by 2e-8 at the origin and by 2e-5 far out.
        for (std::size_t k = 0; k < r.points.size(); ++k)
            EXPECT_LT((r.points[k] - unit.points[k]).norm(), 1e-9 * slack * std::max(1.0, unit.points[k].norm()))
                << where(p) << ", point " << k << ": " << r.points[k].transpose() << " against "
                << unit.points[k].transpose();
        for (std::size_t k = 0; k < r.directions.size(); ++k) {
            EXPECT_LT((r.directions[k] - unit.directions[k]).norm(), 1e-8 * slack)
                << where(p) << ", direction " << k << ": " << r.directions[k].transpose() << " against "
                << unit.directions[k].transpose();
            // A zero direction is not held to the closed form, but the check above has already
            // failed if the unit model has a direction there.
            if (!r.truths[k].hasNaN() && r.directions[k].norm() > 0.0) {
                EXPECT_LT((r.directions[k] - r.truths[k]).norm(), 1e-7 * slack)
                    << where(p) << ", direction " << k << ": " << r.directions[k].transpose() << " against the closed form "
                    << r.truths[k].transpose();
            }
        }
        for (std::size_t k = 0; k < r.sizes.size(); ++k) {
            // A curvature without bound (at an apex) must read as unbounded alike at every size.
            if (std::isinf(unit.sizes[k])) {
                // The bound used below would be infinite for such a value and would let any finite
                // curvature pass, so infinities are compared exactly, sign included.
                EXPECT_EQ(r.sizes[k], unit.sizes[k]) << where(p) << ", size " << k;
                continue;
            }
            EXPECT_NEAR(r.sizes[k], unit.sizes[k], 1e-7 * slack * std::max(1.0, std::abs(unit.sizes[k])))
                << where(p) << ", size " << k;
        }
    }
}

// The name becomes part of the test's name, so model names must be unique and made of letters,
// digits and underscores.
std::string modelName(const ::testing::TestParamInfo<Model>& model) { return model.param.name; }

INSTANTIATE_TEST_SUITE_P(Models, SmallModelsHunt20, ::testing::ValuesIn(models()), modelName);

} // namespace
