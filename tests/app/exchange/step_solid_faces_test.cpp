// Faces of solids as a general kernel's writer gives them: zones, slanted halves and octants of
// spheres, halves, elbows, bands and seam-crossing patches of tori, frusta and slanted cuts of
// cones, drilled and partial cylinders, elliptic extrusions, walls of rational splines closed in
// v, and revolved splines; each with its parameter-space curves (lines, or cubic B-splines where
// the curve in the parameter plane is no line) or edges in space only, its surface's axis turned
// and moved anywhere (ten metres off, too), its lengths in millimetres or inches, and its sense
// with the surface's or against it. Each face must come in with the area of its closed form and
// lie on its true surface, or be named in the import summary with its reason.
#include "step_body.h"
#include "step_kernel_test.h"

#include "exchange/step_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point unit(const Point& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }
double norm(const Point& a) { return std::sqrt(dot(a, a)); }

// Where a case is written: its own space (millimetres, the surface's axis along z) turned onto
// `x`, `y`, `z` and moved to `origin`, its lengths in the file's unit of `unit` millimetres.
struct Frame {
    Point origin{0, 0, 0};
    Point x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    double unit = 1.0;

    Point along(const Point& d) const { return plus(plus(scaled(x, d[0]), scaled(y, d[1])), scaled(z, d[2])); }
    Point at(const Point& p) const { return scaled(plus(origin, along(p)), 1.0 / unit); }
    // A point the kernel holds (in millimetres) in the case's own space.
    Point back(const Point& p) const
    {
        const Point d = minus(p, origin);
        return {dot(d, x), dot(d, y), dot(d, z)};
    }
    double length(double millimetres) const { return millimetres / unit; }
};

// A loop of edges as the face's sense runs it, each edge used forward or back.
using Loop = std::vector<std::pair<std::string, bool>>;

// Writes a case's geometry in its frame.
class Writer {
public:
    Writer(StepBody& body, const Frame& frame) : body(body), frame(frame) {}

    std::string point(const Point& p) { return body.point(frame.at(p)); }
    std::string vertex(const Point& p) { return body.add("VERTEX_POINT(''," + point(p) + ")"); }
    std::string placement(const Point& centre, const Point& z, const Point& x)
    {
        return body.add("AXIS2_PLACEMENT_3D(''," + point(centre) + "," + body.direction(frame.along(z)) + "," +
                        body.direction(frame.along(x)) + ")");
    }
    std::string length(double millimetres) const { return step_text::real(frame.length(millimetres)); }
    std::string circle(const Point& centre, const Point& z, const Point& x, double radius)
    {
        return body.add("CIRCLE(''," + placement(centre, z, x) + "," + length(radius) + ")");
    }
    std::string line(const Point& a, const Point& b)
    {
        return body.add("LINE(''," + point(a) + "," +
                        body.add("VECTOR(''," + body.direction(frame.along(minus(b, a))) + "," + length(norm(minus(b, a))) +
                                 ")") + ")");
    }
    // The cubic B-spline in space of `pieces` Hermite spans through curve(t) over t0 ... t1, as a
    // general writer gives an intersection curve.
    std::string spline(const std::function<Point(double)>& curve, double t0, double t1, int pieces)
    {
        const double step = (t1 - t0) / pieces;
        const auto slope = [&](double t) {
            const double h = 1e-5 * (t1 - t0);
            return scaled(minus(curve(t + h), curve(t - h)), 0.5 / h);
        };
        std::string points = point(curve(t0));
        std::string multiplicities = "4", knots = step_text::real(t0);
        for (int k = 0; k < pieces; ++k) {
            const double a = t0 + k * step, b = a + step;
            points += "," + point(plus(curve(a), scaled(slope(a), step / 3))) + "," +
                      point(minus(curve(b), scaled(slope(b), step / 3))) + "," + point(curve(b));
            multiplicities += k + 1 < pieces ? ",3" : ",4";
            knots += "," + step_text::real(b);
        }
        return body.add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points + "),.UNSPECIFIED.,.F.,.F.,(" + multiplicities +
                        "),(" + knots + "),.UNSPECIFIED.)");
    }
    // A parameter-space line on `surface` from a to b.
    std::string pcurve(const std::string& surface, std::array<double, 2> a, std::array<double, 2> b)
    {
        return body.pcurve(surface, a[0], a[1], b[0], b[1]);
    }
    // A parameter-space cubic B-spline on `surface` through uv(t) over t0 ... t1.
    std::string pcurve(const std::string& surface, const std::function<std::array<double, 2>(double)>& uv, double t0,
                       double t1)
    {
        const auto with_slope = [&](double t) -> std::array<double, 4> {
            const double h = 1e-5 * (t1 - t0);
            const auto p = uv(t), before = uv(t - h), after = uv(t + h);
            return {p[0], p[1], (after[0] - before[0]) / (2 * h), (after[1] - before[1]) / (2 * h)};
        };
        return body.cubic_pcurve(surface, with_slope, t0, t1, 64);
    }
    // An edge along `curve` from one vertex to another with its parameter-space curves, as a seam
    // when it has two on one surface.
    std::string edge(const std::string& from, const std::string& to, const std::string& curve,
                     const std::vector<std::string>& pcurves, bool seam = false)
    {
        std::string geometry = curve;
        if (!pcurves.empty()) {
            std::string listed;
            for (const std::string& p : pcurves) {
                listed += (listed.empty() ? "" : ",") + p;
            }
            geometry = body.add(std::string(seam ? "SEAM_CURVE" : "SURFACE_CURVE") + "(''," + curve + ",(" + listed +
                                "),.PCURVE_S1.)");
        }
        return body.add("EDGE_CURVE(''," + from + "," + to + "," + geometry + ",.T.)");
    }
    // A face bounded by `loops` (the first its outer bound, a vertex to stand for a loop at a pole
    // or apex) as the surface's sense runs them; against that sense a writer runs each loop back.
    std::string face(const std::vector<Loop>& loops, const std::vector<std::string>& vertex_loops,
                     const std::string& surface, const std::string& name, bool same_sense)
    {
        std::string bounds;
        for (std::size_t k = 0; k < loops.size(); ++k) {
            Loop loop = loops[k];
            if (!same_sense) {
                std::reverse(loop.begin(), loop.end());
                for (auto& used : loop) {
                    used.second = !used.second;
                }
            }
            std::string edges;
            for (const auto& [edge, forward] : loop) {
                edges += (edges.empty() ? "" : ",") + body.add("ORIENTED_EDGE('',*,*," + edge + "," +
                                                               (forward ? ".T." : ".F.") + ")");
            }
            bounds += (bounds.empty() ? "" : ",") +
                      body.add(std::string(k == 0 ? "FACE_OUTER_BOUND" : "FACE_BOUND") + "(''," +
                               body.add("EDGE_LOOP('',(" + edges + "))") + ",.T.)");
        }
        for (const std::string& v : vertex_loops) {
            bounds += "," + body.add("FACE_BOUND(''," + body.add("VERTEX_LOOP(''," + v + ")") + ",.T.)");
        }
        return body.add("ADVANCED_FACE('" + name + "',(" + bounds + ")," + surface + "," +
                        (same_sense ? ".T." : ".F.") + ")");
    }

    StepBody& body;
    const Frame& frame;
};

// A face as it must come in: its name, its area, and how far a point of the case's own space lies
// off it (off its surface, or outside its bounds there).
struct Truth {
    std::string name;
    double area = 0.0;
    std::function<double(const Point&)> off;
};

// What a case writes: its faces (listed for a shell) and their truths.
struct Made {
    std::string faces;
    std::vector<Truth> truths;
    bool closed = false; // a solid's closed shell, else an open one
};

using Case = std::function<Made(Writer&, bool same_sense)>;

double outside(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// The continuous angle about z of p, within half a turn of `near`.
double angle_near(const Point& p, double near)
{
    const double a = std::atan2(p[1], p[0]);
    return a + 2 * pi * std::round((near - a) / (2 * pi));
}

// ----- Spheres of radius 5 about the case's origin.

constexpr double sphere_radius = 5.0;

double off_sphere(const Point& p) { return std::abs(norm(p) - sphere_radius); }

std::string sphere(Writer& w, double seam)
{
    return w.body.add("SPHERICAL_SURFACE(''," + w.placement({0, 0, 0}, {0, 0, 1}, {std::cos(seam), std::sin(seam), 0}) +
                      "," + w.length(sphere_radius) + ")");
}

// The circle of the sphere at height z, from longitude `start` once around.
std::string parallel(Writer& w, const std::string& surface, double z, double start, bool pcurves)
{
    const double r = std::sqrt(sphere_radius * sphere_radius - z * z);
    const Point x{std::cos(start), std::sin(start), 0};
    const std::string from = w.vertex(plus(scaled(x, r), {0, 0, z}));
    const double v = std::asin(z / sphere_radius);
    return w.edge(from, from, w.circle({0, 0, z}, {0, 0, 1}, x, r),
                  pcurves ? std::vector<std::string>{w.pcurve(surface, {start, v}, {start + 2 * pi, v})}
                          : std::vector<std::string>{});
}

// The zone between z = -2 and z = 3, its circles starting off the seam.
Case sphere_zone(bool pcurves)
{
    return [pcurves](Writer& w, bool same_sense) {
        const std::string surface = sphere(w, 0.0);
        const std::string low = parallel(w, surface, -2, 0.7, pcurves), high = parallel(w, surface, 3, 2.1, pcurves);
        return Made{w.face({{{low, true}}, {{high, false}}}, {}, surface, "zone", same_sense),
                    {{"zone", 2 * pi * sphere_radius * 5,
                      [](const Point& p) { return std::max(off_sphere(p), outside(p[2], -2, 3)); }}}};
    };
}

// The half on the side of `normal` (in the plane x, z) of a cut through the centre, bounded by
// the great circle it cuts: once around the axis when the cut is slanted, through both poles
// when it holds the axis (then as its two halves between the poles); with parameter-space curves
// or edges in space only.
Case sphere_half(double tilt, double seam, bool pcurves)
{
    return [tilt, seam, pcurves](Writer& w, bool same_sense) {
        const std::string surface = sphere(w, seam);
        const Point n{std::sin(tilt), 0, std::cos(tilt)};
        const Point x{std::cos(tilt), 0, -std::sin(tilt)};
        const Point y = cross(n, x);
        const auto round = [&](double t) { return scaled(plus(scaled(x, std::cos(t)), scaled(y, std::sin(t))), sphere_radius); };
        const auto given = [pcurves](const std::function<std::string()>& pcurve) {
            return pcurves ? std::vector<std::string>{pcurve()} : std::vector<std::string>{};
        };
        Loop loop;
        if (std::abs(std::cos(tilt)) > 1e-12) {
            const std::string from = w.vertex(round(0));
            double last_u = -seam;
            const auto uv = [&](double t) -> std::array<double, 2> {
                const Point p = round(t);
                const double u = angle_near(p, last_u + seam) - seam;
                last_u = u;
                return {u, std::asin(p[2] / sphere_radius)};
            };
            loop.push_back({w.edge(from, from, w.circle({0, 0, 0}, n, x, sphere_radius),
                                   given([&] { return w.pcurve(surface, uv, 0, 2 * pi); })),
                            true});
        } else {
            // The circle from the south pole on; a writer gives each half at its longitude in [0, 2π).
            const Point from_south{0, 0, -1};
            const Point across = cross(n, from_south);
            const std::string circle = w.circle({0, 0, 0}, n, from_south, sphere_radius);
            const std::string south = w.vertex({0, 0, -sphere_radius}), north = w.vertex({0, 0, sphere_radius});
            const auto longitude = [&](const Point& d) {
                const double u = std::atan2(d[1], d[0]) - seam;
                return u - 2 * pi * std::floor(u / (2 * pi));
            };
            const double up = longitude(across), down = longitude(scaled(across, -1));
            loop.push_back(
                {w.edge(south, north, circle, given([&] { return w.pcurve(surface, {up, -pi / 2}, {up, pi / 2}); })), true});
            loop.push_back(
                {w.edge(north, south, circle, given([&] { return w.pcurve(surface, {down, pi / 2}, {down, -pi / 2}); })),
                 true});
        }
        return Made{w.face({loop}, {}, surface, "half", same_sense),
                    {{"half", 2 * pi * sphere_radius * sphere_radius,
                      [n](const Point& p) { return std::max(off_sphere(p), std::max(0.0, -dot(p, n))); }}}};
    };
}

// The octant over x, y, z >= 0: a quarter of the equator and the meridians at 0 and a quarter turn
// up to the pole, which ends both; the sphere's seam at longitude `seam`, each parameter-space line
// at its longitude in [0, 2π) and the equator's running on from its start.
Case sphere_octant(double seam)
{
    return [seam](Writer& w, bool same_sense) {
        const std::string surface = sphere(w, seam);
        const double r = sphere_radius;
        const std::string a = w.vertex({r, 0, 0}), b = w.vertex({0, r, 0}), pole = w.vertex({0, 0, r});
        const auto longitude = [&](double angle) {
            const double u = angle - seam;
            return u - 2 * pi * std::floor(u / (2 * pi));
        };
        const double ua = longitude(0), ub = longitude(pi / 2);
        const std::string equator = w.edge(a, b, w.circle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, r),
                                           {w.pcurve(surface, {ua, 0}, {ua + pi / 2, 0})});
        const std::string up = w.edge(b, pole, w.circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, r),
                                      {w.pcurve(surface, {ub, 0}, {ub, pi / 2})});
        const std::string down = w.edge(a, pole, w.circle({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, r),
                                        {w.pcurve(surface, {ua, 0}, {ua, pi / 2})});
        return Made{w.face({{{equator, true}, {up, true}, {down, false}}}, {}, surface, "octant", same_sense),
                    {{"octant", pi * r * r / 2, [](const Point& p) {
                          return std::max({off_sphere(p), -p[0], -p[1], -p[2], 0.0});
                      }}}};
    };
}

// ----- Tori of radii 10 and 3 about the case's z axis.

constexpr double major_radius = 10.0, minor_radius = 3.0;

double off_torus(const Point& p) { return std::abs(std::hypot(std::hypot(p[0], p[1]) - major_radius, p[2]) - minor_radius); }

std::string torus(Writer& w, double seam, double major = major_radius, double minor = minor_radius)
{
    return w.body.add("TOROIDAL_SURFACE(''," + w.placement({0, 0, 0}, {0, 0, 1}, {std::cos(seam), std::sin(seam), 0}) +
                      "," + w.length(major) + "," + w.length(minor) + ")");
}

// The tube's circle at angle `angle` about the axis, run as the tube's angle grows from `start`
// once around, with its parameter-space line on each surface given at longitude `u` of that
// surface (angle less its seam, in [0, 2π)).
std::string tube_circle(Writer& w, const std::vector<std::pair<std::string, double>>& surfaces, double angle, double start)
{
    const Point radial{std::cos(angle), std::sin(angle), 0};
    const Point centre = scaled(radial, major_radius);
    const Point normal{std::sin(angle), -std::cos(angle), 0};
    const Point x = plus(scaled(radial, std::cos(start)), {0, 0, std::sin(start)});
    const std::string from = w.vertex(plus(centre, scaled(x, minor_radius)));
    std::vector<std::string> pcurves;
    for (const auto& [surface, seam] : surfaces) {
        double u = angle - seam;
        u -= 2 * pi * std::floor(u / (2 * pi) + 1e-12);
        pcurves.push_back(w.pcurve(surface, {u, start}, {u, start + 2 * pi}));
    }
    return w.edge(from, from, w.circle(centre, normal, x, minor_radius), pcurves);
}

// The tube between the circles at angles a and b about the axis.
Truth tube_truth(const std::string& name, double a, double b)
{
    return {name, 2 * pi * minor_radius * major_radius * (b - a), [a, b](const Point& p) {
                const double angle = angle_near(p, 0.5 * (a + b));
                return std::max(off_torus(p), major_radius * outside(angle, a, b));
            }};
}

// The torus cut by a plane through its axis as a solid of its two halves, each on a surface of
// its own with its seam at `seam`, sharing the two circles of the cut.
Case torus_halves(double seam)
{
    return [seam](Writer& w, bool same_sense) {
        const std::string first = torus(w, seam), second = torus(w, seam);
        const std::string at0 = tube_circle(w, {{first, seam}, {second, seam}}, 0, 0.4);
        const std::string at_pi = tube_circle(w, {{first, seam}, {second, seam}}, pi, -1.2);
        // Each half lies left of its circles in (u, v): before the one it runs up the tube along.
        return Made{w.face({{{at_pi, true}}, {{at0, false}}}, {}, first, "near half", same_sense) + "," +
                        w.face({{{at0, true}}, {{at_pi, false}}}, {}, second, "far half", same_sense),
                    {tube_truth("near half", 0, pi), tube_truth("far half", pi, 2 * pi)}, true};
    };
}

// An elbow: the quarter turn of the whole tube between its two circles, the seam inside it.
Case torus_elbow(double seam)
{
    return [seam](Writer& w, bool same_sense) {
        const std::string surface = torus(w, seam);
        const std::string first = tube_circle(w, {{surface, seam}}, 0, 0.0);
        const std::string last = tube_circle(w, {{surface, seam}}, pi / 2, 2.5);
        return Made{w.face({{{last, true}}, {{first, false}}}, {}, surface, "elbow", same_sense),
                    {tube_truth("elbow", 0, pi / 2)}};
    };
}

// The band of the tube from 30° below its inner equator to 30° above it, across the tube's seam
// when that lies on the outer equator: its two circles about the axis, with parameter-space lines
// at v = 5π/6 and 7π/6, or in space only.
Case torus_inner_band(bool pcurves)
{
    return [pcurves](Writer& w, bool same_sense) {
        const std::string surface = torus(w, 0);
        const auto circle_at = [&](double v) {
            const double radius = major_radius + minor_radius * std::cos(v), z = minor_radius * std::sin(v);
            const std::string from = w.vertex({radius, 0, z});
            return w.edge(from, from, w.circle({0, 0, z}, {0, 0, 1}, {1, 0, 0}, radius),
                          pcurves ? std::vector<std::string>{w.pcurve(surface, {0, v}, {2 * pi, v})}
                                  : std::vector<std::string>{});
        };
        // The band lies left of its circles in (u, v): towards the inner equator from the upper one
        // as it runs about the axis.
        const std::string upper = circle_at(5 * pi / 6), lower = circle_at(7 * pi / 6);
        return Made{w.face({{{upper, true}}, {{lower, false}}}, {}, surface, "inner band", same_sense),
                    {{"inner band", 2 * pi * minor_radius * (major_radius * pi / 3 - minor_radius),
                      [](const Point& p) {
                          const double v = std::atan2(p[2], std::hypot(p[0], p[1]) - major_radius);
                          return std::max(off_torus(p), minor_radius * outside(std::abs(v), 5 * pi / 6, pi));
                      }}}};
    };
}

// The patch of a quarter turn about the axis by a quarter turn about the tube around the outer
// equator, across both seams, its parameter-space lines all from 7π/4 to 9π/4.
Case torus_patch()
{
    return [](Writer& w, bool same_sense) {
        const std::string surface = torus(w, 0);
        const double q = pi / 4, R = major_radius, r = minor_radius;
        const auto at = [&](double u, double v) {
            return Point{(R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u), r * std::sin(v)};
        };
        const std::array<std::string, 4> corner{w.vertex(at(-q, -q)), w.vertex(at(q, -q)), w.vertex(at(q, q)),
                                                w.vertex(at(-q, q))};
        const double lo = 7 * q, hi = 9 * q;
        const auto parallel_arc = [&](double v, const std::string& from, const std::string& to, double pv) {
            return w.edge(from, to, w.circle({0, 0, r * std::sin(v)}, {0, 0, 1}, {1, 0, 0}, R + r * std::cos(v)),
                          {w.pcurve(surface, {lo, pv}, {hi, pv})});
        };
        const auto tube_arc = [&](double u, const std::string& from, const std::string& to, double pu) {
            const Point radial{std::cos(u), std::sin(u), 0};
            return w.edge(from, to, w.circle(scaled(radial, R), {std::sin(u), -std::cos(u), 0}, radial, r),
                          {w.pcurve(surface, {pu, lo}, {pu, hi})});
        };
        const std::string bottom = parallel_arc(-q, corner[0], corner[1], lo);
        const std::string right = tube_arc(q, corner[1], corner[2], hi);
        const std::string top = parallel_arc(q, corner[3], corner[2], hi);
        const std::string left = tube_arc(-q, corner[0], corner[3], lo);
        return Made{w.face({{{bottom, true}, {right, true}, {top, false}, {left, false}}}, {}, surface, "patch", same_sense),
                    {{"patch", r * (pi / 2) * (R * pi / 2 + r * std::sqrt(2.0)), [](const Point& p) {
                          const double u = std::atan2(p[1], p[0]);
                          const double v = std::atan2(p[2], std::hypot(p[0], p[1]) - major_radius);
                          return std::max({off_torus(p), major_radius * outside(u, -pi / 4, pi / 4),
                                           minor_radius * outside(v, -pi / 4, pi / 4)});
                      }}}};
    };
}

// ----- Cones narrowing by a half downwards, radius 5 at z = 0, the apex at z = -10.

constexpr double cone_slope = 0.5;
const double cone_slant = std::sqrt(1 + cone_slope * cone_slope); // along the surface per height

double cone_radius(double z) { return cone_slope * (z + 10); }
double off_cone(const Point& p)
{
    return std::abs(std::hypot(p[0], p[1]) - cone_radius(p[2])) / cone_slant;
}

std::string cone(Writer& w, double seam)
{
    return w.body.add("CONICAL_SURFACE(''," + w.placement({0, 0, 0}, {0, 0, 1}, {std::cos(seam), std::sin(seam), 0}) +
                      "," + w.length(5) + "," + step_text::real(std::atan(cone_slope)) + ")");
}

// The cone's circle at height z from angle `start` once around, its parameter-space line at the
// length v = z.
std::string cone_circle(Writer& w, const std::string& surface, double seam, double z, double start)
{
    const Point x{std::cos(start), std::sin(start), 0};
    const std::string from = w.vertex(plus(scaled(x, cone_radius(z)), {0, 0, z}));
    const double v = w.frame.length(z);
    return w.edge(from, from, w.circle({0, 0, z}, {0, 0, 1}, x, cone_radius(z)),
                  {w.pcurve(surface, {start - seam, v}, {start - seam + 2 * pi, v})});
}

// The frustum between z = -6 and z = 4.
Case cone_frustum(double seam)
{
    return [seam](Writer& w, bool same_sense) {
        const std::string surface = cone(w, seam);
        const std::string low = cone_circle(w, surface, seam, -6, 1.1), high = cone_circle(w, surface, seam, 4, seam);
        return Made{w.face({{{low, true}}, {{high, false}}}, {}, surface, "frustum", same_sense),
                    {{"frustum", pi * (cone_radius(-6) + cone_radius(4)) * 10 * cone_slant,
                      [](const Point& p) { return std::max(off_cone(p), outside(p[2], -6, 4)); }}}};
    };
}

// The cone below the slanted plane z = 2 + 0.3 x, down to its apex (closed over it) or to the
// circle at z = -6: the plane cuts the ellipse whose points at angle θ about the axis lie
// p / (1 - e cos θ) from it, p = 6, e = 0.15, the file's ELLIPSE; with its parameter-space curve
// or in space only.
Case cone_slanted(bool to_apex, bool pcurves)
{
    return [to_apex, pcurves](Writer& w, bool same_sense) {
        const std::string surface = cone(w, 0);
        const double k = 0.3, p = 6, e = 0.15;
        const double a = p / (1 - e * e), b = p / std::sqrt(1 - e * e);
        const double tilt = std::sqrt(1 + k * k);
        const Point centre{a * e, 0, 2 + k * a * e};
        const std::string ellipse =
            w.body.add("ELLIPSE(''," + w.placement(centre, {-k / tilt, 0, 1 / tilt}, {1 / tilt, 0, k / tilt}) + "," +
                       w.length(a * tilt) + "," + w.length(b) + ")");
        const auto rim = [&](double t) {
            return Point{centre[0] + a * std::cos(t), b * std::sin(t), centre[2] + k * a * std::cos(t)};
        };
        const std::string from = w.vertex(rim(0));
        const auto uv = [&](double t) -> std::array<double, 2> {
            const Point q = rim(t);
            return {angle_near(q, t), w.frame.length(q[2])};
        };
        const std::string top = w.edge(from, from, ellipse,
                                       pcurves ? std::vector<std::string>{w.pcurve(surface, uv, 0, 2 * pi)}
                                               : std::vector<std::string>{});
        // ∮ r² dθ over the ellipse, r = p / (1 - e cos θ).
        const double swept = p * p * 2 * pi / std::pow(1 - e * e, 1.5);
        const double sine = cone_slope / cone_slant;
        std::vector<Loop> loops{{{top, false}}};
        double area = swept / (2 * sine);
        if (!to_apex) {
            loops.push_back({{cone_circle(w, surface, 0, -6, 0.3), true}});
            area -= 2 * pi * cone_radius(-6) * cone_radius(-6) / (2 * sine);
        }
        const double floor = to_apex ? -10 : -6;
        return Made{w.face(loops, {}, surface, "slant", same_sense),
                    {{"slant", area, [floor](const Point& q) {
                          return std::max({off_cone(q), std::max(0.0, q[2] - 2 - 0.3 * q[0]), floor - q[2]});
                      }}}};
    };
}

// The cone from its circle at z = 4 down to its apex, the surface's seam at `seam`: closed by a
// vertex loop at the apex, or by the seam's ruling down to it and back.
Case cone_to_apex(double seam, bool vertex_loop)
{
    return [seam, vertex_loop](Writer& w, bool same_sense) {
        const std::string surface = cone(w, seam);
        const std::string rim = cone_circle(w, surface, seam, 4, seam);
        const std::string apex = w.vertex({0, 0, -10});
        std::vector<Loop> loops{{{rim, false}}};
        std::vector<std::string> vertex_loops;
        if (vertex_loop) {
            vertex_loops.push_back(apex);
        } else {
            const Point start{cone_radius(4) * std::cos(seam), cone_radius(4) * std::sin(seam), 4};
            const std::string& text = w.body.instance(rim);
            const std::string rim_vertex = text.substr(text.find('#'), text.find(',', text.find('#')) - text.find('#'));
            const double top = w.frame.length(4), bottom = w.frame.length(-10);
            const std::string ruling =
                w.edge(rim_vertex, apex, w.line(start, {0, 0, -10}),
                       {w.pcurve(surface, {0, top}, {0, bottom}), w.pcurve(surface, {2 * pi, top}, {2 * pi, bottom})}, true);
            loops.front().push_back({ruling, true});
            loops.front().push_back({ruling, false});
        }
        return Made{w.face(loops, vertex_loops, surface, "point", same_sense),
                    {{"point", pi * cone_radius(4) * 14 * cone_slant,
                      [](const Point& p) { return std::max(off_cone(p), outside(p[2], -10, 4)); }}}};
    };
}

// ----- Cylinders of radius 5 about the case's z axis.

constexpr double cylinder_radius = 5.0;

double off_cylinder(const Point& p) { return std::abs(std::hypot(p[0], p[1]) - cylinder_radius); }

std::string cylinder(Writer& w, double seam)
{
    return w.body.add("CYLINDRICAL_SURFACE(''," +
                      w.placement({0, 0, 0}, {0, 0, 1}, {std::cos(seam), std::sin(seam), 0}) + "," +
                      w.length(cylinder_radius) + ")");
}

// The wall from z = 0 to 20 between its circles, drilled through by a hole of radius 2 about the
// line across the axis at z = 10 towards angle `at`: its loop the cubic B-spline in space of the
// two cylinders' intersection and its parameter-space curve, which lies at the longitudes from
// just under `u_at` to just over it.
Case drilled_cylinder(double at, double u_at)
{
    return [at, u_at](Writer& w, bool same_sense) {
        const double R = cylinder_radius, rho = 2;
        const std::string surface = cylinder(w, at - u_at);
        const auto bound = [&](double z) {
            const Point x{std::cos(at - u_at), std::sin(at - u_at), 0};
            const std::string from = w.vertex(plus(scaled(x, R), {0, 0, z}));
            return w.edge(from, from, w.circle({0, 0, z}, {0, 0, 1}, x, R),
                          {w.pcurve(surface, {0, w.frame.length(z)}, {2 * pi, w.frame.length(z)})});
        };
        const auto turn = [&](double t) { return std::asin(rho * std::cos(t) / R); };
        const auto hole_at = [&](double t) {
            return Point{R * std::cos(at + turn(t)), R * std::sin(at + turn(t)), 10 + rho * std::sin(t)};
        };
        const std::string start = w.vertex(hole_at(0));
        const std::string hole = w.edge(start, start, w.spline(hole_at, 0, 2 * pi, 128),
                                        {w.pcurve(surface, [&](double t) -> std::array<double, 2> {
                                            return {u_at + turn(t), w.frame.length(10 + rho * std::sin(t))};
                                        }, 0, 2 * pi)});
        // The hole's area on the wall, R ∮ u dv: its integrand is smooth and periodic, where the
        // trapezoidal rule converges at once.
        double hole_area = 0.0;
        const int steps = 4096;
        for (int k = 0; k < steps; ++k) {
            const double t = 2 * pi * k / steps;
            hole_area += R * turn(t) * rho * std::cos(t) * 2 * pi / steps;
        }
        const std::string bottom = bound(0), top = bound(20);
        return Made{w.face({{{bottom, true}}, {{top, false}}, {{hole, false}}}, {}, surface, "drilled", same_sense),
                    {{"drilled", 2 * pi * R * 20 - hole_area, [at](const Point& p) {
                          const Point radial{std::cos(at), std::sin(at), 0};
                          const double across = std::hypot(dot(p, {-radial[1], radial[0], 0}), p[2] - 10);
                          return std::max({off_cylinder(p), outside(p[2], 0, 20),
                                           dot(p, radial) > 0 ? std::max(0.0, 2 - across) : 0.0});
                      }}}};
    };
}

// Three quarters of the wall from z = 0 to 10, from angle π/4 on, the seam at angle π inside it,
// the parameter-space lines from 5π/4 to 11π/4.
Case cylinder_three_quarters()
{
    return [](Writer& w, bool same_sense) {
        const double R = cylinder_radius, seam = pi, from = pi / 4, to = 7 * pi / 4;
        const std::string surface = cylinder(w, seam);
        const auto at = [&](double angle, double z) { return Point{R * std::cos(angle), R * std::sin(angle), z}; };
        const std::array<std::string, 4> v{w.vertex(at(from, 0)), w.vertex(at(to, 0)), w.vertex(at(to, 10)),
                                           w.vertex(at(from, 10))};
        const double u0 = from - seam + 2 * pi, u1 = to - seam + 2 * pi, top = w.frame.length(10);
        const auto arc = [&](double z, const std::string& a, const std::string& b, double v_at) {
            return w.edge(a, b, w.circle({0, 0, z}, {0, 0, 1}, {1, 0, 0}, R), {w.pcurve(surface, {u0, v_at}, {u1, v_at})});
        };
        const auto ruling = [&](double angle, const std::string& a, const std::string& b, double u) {
            return w.edge(a, b, w.line(at(angle, 0), at(angle, 10)), {w.pcurve(surface, {u, 0}, {u, top})});
        };
        const std::string bottom = arc(0, v[0], v[1], 0), top_arc = arc(10, v[3], v[2], top);
        const std::string right = ruling(to, v[1], v[2], u1), left = ruling(from, v[0], v[3], u0);
        return Made{w.face({{{bottom, true}, {right, true}, {top_arc, false}, {left, false}}}, {}, surface, "wall",
                           same_sense),
                    {{"wall", R * 3 * pi / 2 * 10, [from, to](const Point& p) {
                          const double angle = angle_near(p, pi);
                          return std::max({off_cylinder(p), outside(p[2], 0, 10), cylinder_radius * outside(angle, from, to)});
                      }}}};
    };
}

// The same wall as a rational B-spline surface closed around the axis in v, u up it: its net two
// rows of the nine points of the circle as a clamped closed quadratic spline (the corners weighted
// √½, a quarter of v to each quadrant). The whole of it closed by its seam, or the quarter of it
// across its seam between the angles ±π/4, its parameter-space lines at v from 7/8 to 9/8.
Case spline_wall(bool whole)
{
    return [whole](Writer& w, bool same_sense) {
        const double R = cylinder_radius;
        std::string rows, weights;
        for (const double z : {0.0, 10.0}) {
            std::string row, weight_row;
            for (int k = 0; k < 9; ++k) {
                const double reach = k % 2 == 0 ? R : R * std::sqrt(2.0);
                row += (k == 0 ? "" : ",") + w.point({reach * std::cos(pi / 4 * k), reach * std::sin(pi / 4 * k), z});
                weight_row += (k == 0 ? "" : ",") + step_text::real(k % 2 == 0 ? 1.0 : std::sqrt(0.5));
            }
            rows += (rows.empty() ? "(" : ",(") + row + ")";
            weights += (weights.empty() ? "(" : ",(") + weight_row + ")";
        }
        const std::string surface = w.body.add(
            "(BOUNDED_SURFACE() B_SPLINE_SURFACE(1,2,(" + rows +
            "),.UNSPECIFIED.,.F.,.F.,.F.) B_SPLINE_SURFACE_WITH_KNOTS((2,2),(3,2,2,2,3),(0.,1.),(0.,0.25,0.5,0.75,1.),"
            ".UNSPECIFIED.) GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_SURFACE((" + weights +
            ")) REPRESENTATION_ITEM('') SURFACE())");
        const double from = whole ? 0.0 : -pi / 4, to = whole ? 2 * pi : pi / 4;
        const double v0 = whole ? 0.0 : 0.875, v1 = whole ? 1.0 : 1.125;
        const auto at = [R](double angle, double z) { return Point{R * std::cos(angle), R * std::sin(angle), z}; };
        std::vector<std::string> v{w.vertex(at(from, 0)), w.vertex(at(from, 10))};
        if (!whole) {
            v.push_back(w.vertex(at(to, 10)));
            v.push_back(w.vertex(at(to, 0)));
        }
        // Up a ruling at v, and along a circle at u from v0 to v1.
        const auto ruling = [&](double angle, const std::string& a, const std::string& b, std::vector<double> vs) {
            std::vector<std::string> pcurves;
            for (const double at_v : vs) {
                pcurves.push_back(w.pcurve(surface, {0, at_v}, {1, at_v}));
            }
            return w.edge(a, b, w.line(at(angle, 0), at(angle, 10)), pcurves, vs.size() == 2);
        };
        const auto arc = [&](double z, double u, const std::string& a, const std::string& b) {
            return w.edge(a, b, w.circle({0, 0, z}, {0, 0, 1}, {1, 0, 0}, R), {w.pcurve(surface, {u, v0}, {u, v1})});
        };
        // The surface's normal points in towards the axis: its material lies left of its loop in
        // (u, v), up at v0 and back down at v1.
        Loop loop;
        if (whole) {
            const std::string seam = ruling(0, v[0], v[1], {v0, v1});
            loop = {{seam, true}, {arc(10, 1, v[1], v[1]), true}, {seam, false}, {arc(0, 0, v[0], v[0]), false}};
        } else {
            loop = {{ruling(from, v[0], v[1], {v0}), true},
                    {arc(10, 1, v[1], v[2]), true},
                    {ruling(to, v[3], v[2], {v1}), false},
                    {arc(0, 0, v[0], v[3]), false}};
        }
        return Made{w.face({loop}, {}, surface, "spline wall", same_sense),
                    {{"spline wall", R * (to - from) * 10, [from, to](const Point& p) {
                          return std::max({off_cylinder(p), outside(p[2], 0, 10),
                                           cylinder_radius * outside(angle_near(p, 0.5 * (from + to)), from, to)});
                      }}}};
    };
}

// ----- An ellipse of semi-axes a along x and b along y swept 10 along the case's z axis.

double ellipse_arc_length(double a, double b, double t0, double t1)
{
    return StepKernelTest::settled_integral([a, b](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); },
                                            t0, t1);
}

// The whole of it between its two ellipses, or its half over y >= 0 between two rulings; with
// parameter-space lines or edges in space only.
Case elliptic_extrusion(double a, double b, bool whole, bool pcurves)
{
    return [a, b, whole, pcurves](Writer& w, bool same_sense) {
        const auto ellipse = [&](double z) {
            return w.body.add("ELLIPSE(''," + w.placement({0, 0, z}, {0, 0, 1}, {1, 0, 0}) + "," + w.length(a) + "," +
                              w.length(b) + ")");
        };
        const std::string surface = w.body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + ellipse(0) + "," +
                                               w.body.add("VECTOR(''," + w.body.direction(w.frame.along({0, 0, 1})) +
                                                          ",1.)") + ")");
        const double end = whole ? 2 * pi : pi, top = w.frame.length(10);
        const auto at = [a, b](double t, double z) { return Point{a * std::cos(t), b * std::sin(t), z}; };
        const auto line_on = [&](std::array<double, 2> from, std::array<double, 2> to) {
            return pcurves ? std::vector<std::string>{w.pcurve(surface, from, to)} : std::vector<std::string>{};
        };
        const auto rim = [&](double z, const std::string& from, const std::string& to) {
            return w.edge(from, to, ellipse(z), line_on({0, w.frame.length(z)}, {end, w.frame.length(z)}));
        };
        std::vector<Loop> loops;
        if (whole) {
            const std::string low = w.vertex(at(0, 0)), high = w.vertex(at(0, 10));
            loops = {{{rim(0, low, low), true}}, {{rim(10, high, high), false}}};
        } else {
            const std::array<std::string, 4> v{w.vertex(at(0, 0)), w.vertex(at(pi, 0)), w.vertex(at(pi, 10)),
                                               w.vertex(at(0, 10))};
            const auto ruling = [&](double t, const std::string& from, const std::string& to) {
                return w.edge(from, to, w.line(at(t, 0), at(t, 10)), line_on({t, 0}, {t, top}));
            };
            loops = {{{rim(0, v[0], v[1]), true},
                      {ruling(pi, v[1], v[2]), true},
                      {rim(10, v[3], v[2]), false},
                      {ruling(0, v[0], v[3]), false}}};
        }
        return Made{w.face(loops, {}, surface, "oval", same_sense),
                    {{"oval", 10 * ellipse_arc_length(a, b, 0, end), [a, b, whole](const Point& p) {
                          const double off = std::abs(std::hypot(p[0] / a, p[1] / b) - 1) * std::min(a, b);
                          return std::max({off, outside(p[2], 0, 10), whole ? 0.0 : std::max(0.0, -p[1])});
                      }}}};
    };
}

// ----- The cubic Bézier profile from (3, 0, 0) to (4, 0, 9) turned about the case's z axis.

const std::array<Point, 4> profile_net{{{3, 0, 0}, {6, 0, 3}, {2, 0, 6}, {4, 0, 9}}};

Point profile_at(double s, int derivative = 0)
{
    const double t = 1 - s;
    const std::array<double, 4> basis =
        derivative == 0 ? std::array<double, 4>{t * t * t, 3 * s * t * t, 3 * s * s * t, s * s * s}
                        : std::array<double, 4>{-3 * t * t, 3 * t * t - 6 * s * t, 6 * s * t - 3 * s * s, 3 * s * s};
    Point p{0, 0, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        p = plus(p, scaled(profile_net[k], basis[k]));
    }
    return p;
}

// How far p lies off the profile turned about z: the distance in its half plane to the closest
// point of the profile, found by brute force and Newton's method.
double off_revolved(const Point& p)
{
    const Point q{std::hypot(p[0], p[1]), 0, p[2]};
    double best = 0.0, nearest = HUGE_VAL;
    for (int k = 0; k <= 200; ++k) {
        const double d = norm(minus(profile_at(k / 200.0), q));
        if (d < nearest) {
            nearest = d;
            best = k / 200.0;
        }
    }
    for (int step = 0; step < 20; ++step) {
        const Point d = profile_at(best, 1);
        best = std::clamp(best - dot(minus(profile_at(best), q), d) / dot(d, d), 0.0, 1.0);
    }
    return norm(minus(profile_at(best), q));
}

std::string profile_spline(Writer& w, double angle)
{
    std::string points;
    for (const Point& p : profile_net) {
        points += (points.empty() ? "" : ",") +
                  w.point({p[0] * std::cos(angle), p[0] * std::sin(angle), p[2]});
    }
    return w.body.add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points + "),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.)");
}

// The profile turned a whole turn between its end circles, or a quarter turn between its ends'
// arcs and the profile at either side, the latter as B-splines in space.
Case revolved_spline(double turn)
{
    return [turn](Writer& w, bool same_sense) {
        const std::string surface = w.body.add(
            "SURFACE_OF_REVOLUTION(''," + profile_spline(w, 0) + "," +
            w.body.add("AXIS1_PLACEMENT(''," + w.point({0, 0, 0}) + "," + w.body.direction(w.frame.along({0, 0, 1})) + ")") +
            ")");
        const bool whole = turn > 6;
        const Point low = profile_net.front(), high = profile_net.back();
        const auto at = [](const Point& p, double angle) {
            return Point{p[0] * std::cos(angle), p[0] * std::sin(angle), p[2]};
        };
        const auto arc = [&](const Point& end, double v, const std::string& from, const std::string& to) {
            return w.edge(from, to, w.circle({0, 0, end[2]}, {0, 0, 1}, {1, 0, 0}, end[0]),
                          {w.pcurve(surface, {0, v}, {turn, v})});
        };
        std::vector<Loop> loops;
        if (whole) {
            const std::string a = w.vertex(low), b = w.vertex(high);
            loops = {{{arc(low, 0, a, a), true}}, {{arc(high, 1, b, b), false}}};
        } else {
            const std::array<std::string, 4> v{w.vertex(low), w.vertex(at(low, turn)), w.vertex(at(high, turn)),
                                               w.vertex(high)};
            const auto side = [&](double angle, const std::string& from, const std::string& to) {
                return w.edge(from, to, profile_spline(w, angle), {w.pcurve(surface, {angle, 0}, {angle, 1})});
            };
            loops = {{{arc(low, 0, v[0], v[1]), true},
                      {side(turn, v[1], v[2]), true},
                      {arc(high, 1, v[3], v[2]), false},
                      {side(0, v[0], v[3]), false}}};
        }
        const double area = turn * StepKernelTest::settled_integral(
                                        [](double s) { return profile_at(s)[0] * norm(profile_at(s, 1)); }, 0, 1);
        return Made{w.face(loops, {}, surface, "vase", same_sense),
                    {{"vase", area, [turn, whole](const Point& p) {
                          const double angle = angle_near(p, turn / 2);
                          return std::max(off_revolved(p), whole ? 0.0 : 3 * outside(angle, 0, turn));
                      }}}};
    };
}

// ----- Judging.

// Where the cases are written: as they are, turned and moved anywhere with their lengths in
// inches, or turned and moved ten metres from the origin.
struct Placing {
    const char* what;
    Frame frame;
    const char* units;
    bool same_sense;
    const char* schema;
};

const char* inches = "#1=(CONVERSION_BASED_UNIT('INCH',#4) LENGTH_UNIT() NAMED_UNIT(#6));\n"
                     "#4=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#5);\n"
                     "#5=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                     "#6=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                     "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
                     "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))"
                     " REPRESENTATION_CONTEXT('',''));\n";

std::vector<Placing> placings()
{
    const Point z = unit({1, 2, 2}), x = unit({2, -1, 0});
    const Frame moved{{40, -25, 12}, x, cross(z, x), z, 25.4};
    const Frame far{{1e4, -7e3, 4e3}, x, cross(z, x), z, 1.0};
    return {{"as written, with the surface", Frame{}, millimetres, true, "AUTOMOTIVE_DESIGN"},
            {"as written, against the surface", Frame{}, millimetres, false, "AP242DIS"},
            {"turned and moved, in inches, with the surface", moved, inches, true, "AP242DIS"},
            {"turned and moved, in inches, against the surface", moved, inches, false, "AUTOMOTIVE_DESIGN"},
            {"turned and moved ten metres off", far, millimetres, true, "AP242DIS"}};
}

class StepSolidFacesTest : public StepKernelTest {
protected:
    // Every face of the case comes in where it belongs with its area, and the shell's total is the
    // sum of the truths; a face that does not is a failure naming the case.
    void expect_case(const std::string& what, const Case& made)
    {
        for (const Placing& placing : placings()) {
            const std::string named = what + " (" + placing.what + ")";
            clear();
            StepBody body;
            Writer writer(body, placing.frame);
            const Made m = made(writer, placing.same_sense);
            const std::string shell = body.add(std::string(m.closed ? "CLOSED_SHELL" : "OPEN_SHELL") + "('',(" + m.faces + "))");
            body.add(m.closed ? "MANIFOLD_SOLID_BREP(''," + shell + ")" : "SHELL_BASED_SURFACE_MODEL('',(" + shell + "))");
            std::ofstream(path("case.stp")) << body.text(placing.units, placing.schema);
            SimpleSTEPImporter importer;
            importer.kernel = kernel;
            ASSERT_TRUE(importer.import_step_to_torvex(path("case.stp"), path("case.torvex"))) << importer.last_error;
            EXPECT_EQ(importer.unsupported, "") << named;
            for (const std::string& refused : importer.refused_faces) {
                ADD_FAILURE() << named << ": " << refused;
            }
            ASSERT_TRUE(files.load_document_copy(path("case.torvex"))) << files.last_open_summary;
            double total = 0.0, expected_total = 0.0;
            std::vector<Truth> left = m.truths;
            for (const Truth& t : m.truths) {
                expected_total += t.area;
            }
            for (const auto& [handle, entity] : registry->entities) {
                if (entity.type != "trimmed_surface") {
                    continue;
                }
                const auto truth = std::find_if(left.begin(), left.end(), [&](const Truth& t) {
                    return entity.name.starts_with(t.name);
                });
                if (truth == left.end()) {
                    ADD_FAILURE() << named << ": face '" << entity.name << "' is no face of the file";
                    continue;
                }
                const double area = region_area(handle);
                total += area;
                EXPECT_NEAR(area, truth->area, 1e-6 * truth->area) << named << ": " << entity.name;
                EXPECT_NEAR(mesh_area(handle, 400), truth->area, 1e-3 * truth->area) << named << ": " << entity.name;
                double farthest = 0.0;
                for (const Point& p : mesh(handle, 60).vertices) {
                    farthest = std::max(farthest, truth->off(placing.frame.back(p)));
                }
                EXPECT_LE(farthest, 1e-5) << named << ": " << entity.name << " lies that far off its true face";
                left.erase(truth);
            }
            for (const Truth& t : left) {
                ADD_FAILURE() << named << ": face '" << t.name << "' did not come in";
            }
            EXPECT_NEAR(total, expected_total, 1e-6 * expected_total) << named << ": the shell's total";
        }
    }
};

TEST_F(StepSolidFacesTest, SphereZonesHalvesAndOctantsComeInWithTheirClosedFormAreas)
{
    expect_case("zone between two parallel cuts", sphere_zone(true));
    expect_case("zone between two parallel cuts, edges in space only", sphere_zone(false));
    expect_case("half beyond a slanted cut through the centre", sphere_half(0.5, 0.0, true));
    expect_case("half beyond a slanted cut through the centre, edges in space only", sphere_half(0.5, 0.0, false));
    expect_case("half beyond a cut through the axis, the seam inside it", sphere_half(pi / 2, 0.0, true));
    expect_case("half beyond a cut through the axis, the seam outside it", sphere_half(pi / 2, pi, true));
    expect_case("half beyond a cut through the axis, edges in space only", sphere_half(pi / 2, 0.0, false));
    expect_case("octant, the seam across it", sphere_octant(pi / 4));
    expect_case("octant, the seam on another meridian", sphere_octant(3 * pi / 4));
}

TEST_F(StepSolidFacesTest, TorusHalvesElbowsAndPatchesComeInWithTheirClosedFormAreas)
{
    expect_case("two halves of a cut through the axis, the seam inside one", torus_halves(pi / 2));
    expect_case("two halves of a cut through the axis, the seam on the cut", torus_halves(0));
    expect_case("elbow, the seam inside it", torus_elbow(pi / 4));
    expect_case("patch across both seams", torus_patch());
    expect_case("band across the inner equator", torus_inner_band(true));
    expect_case("band across the inner equator, edges in space only", torus_inner_band(false));
}

// A torus whose tube reaches or crosses its axis is refused by its radii, and the file's other
// faces come in.
TEST_F(StepSolidFacesTest, SpindleAndHornToriAreRefusedByTheirRadii)
{
    for (const double major : {3.0, 2.0}) {
        clear();
        StepBody body;
        const Frame frame;
        Writer w(body, frame);
        const std::string surface = torus(w, 0, major, 3);
        const double r = major + 3;
        const std::string equator = w.circle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, r);
        const std::string top = w.circle({0, 0, 3}, {0, 0, 1}, {1, 0, 0}, major);
        const std::string a = w.vertex({r, 0, 0}), b = w.vertex({major, 0, 3});
        const std::string ring = w.face({{{w.edge(a, a, equator, {}), true}}, {{w.edge(b, b, top, {}), false}}}, {}, surface,
                                        "spindle", true);
        const std::string disc = w.face({{{w.edge(a, a, equator, {}), true}}}, {},
                                        w.body.add("PLANE(''," + w.placement({0, 0, 0}, {0, 0, 1}, {1, 0, 0}) + ")"), "disc",
                                        true);
        body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + ring + "," + disc + "))") + "))");
        std::ofstream(path("case.stp")) << body.text(millimetres);
        SimpleSTEPImporter importer;
        importer.kernel = kernel;
        ASSERT_TRUE(importer.import_step_to_torvex(path("case.stp"), path("case.torvex"))) << importer.last_error;
        std::string refusals = importer.unsupported;
        for (const std::string& refused : importer.refused_faces) {
            refusals += "; " + refused;
        }
        EXPECT_NE(refusals.find("TOROIDAL_SURFACE"), std::string::npos) << major << ": " << refusals;
        EXPECT_NE(refusals.find("the radii are not major > minor > 0"), std::string::npos) << major << ": " << refusals;
        EXPECT_NE(refusals.find("spindle"), std::string::npos) << major << ": " << refusals;
        EXPECT_EQ(importer.faces, 1U) << major << ": " << refusals;
    }
}

TEST_F(StepSolidFacesTest, ConeFrustaSlantedCutsAndApexesComeInWithTheirClosedFormAreas)
{
    expect_case("frustum between two circles", cone_frustum(0.0));
    expect_case("frustum between two circles, the seam turned", cone_frustum(2.0));
    expect_case("below a slanted cut, down to the apex", cone_slanted(true, true));
    expect_case("below a slanted cut, down to the apex, edges in space only", cone_slanted(true, false));
    expect_case("between a slanted cut and a circle", cone_slanted(false, true));
    expect_case("down to a vertex loop at the apex, the seam at 0", cone_to_apex(0.0, true));
    expect_case("down to a vertex loop at the apex, the seam at π", cone_to_apex(pi, true));
    expect_case("down the seam to the apex, the seam at 0", cone_to_apex(0.0, false));
    expect_case("down the seam to the apex, the seam at π", cone_to_apex(pi, false));
}

TEST_F(StepSolidFacesTest, DrilledPartialEllipticAndSplineWallsComeInWithTheirClosedFormAreas)
{
    expect_case("drilled sideways away from its seam", drilled_cylinder(pi / 2, pi / 2));
    expect_case("drilled sideways across its seam", drilled_cylinder(0.3, 2 * pi));
    expect_case("three quarters of it across its seam", cylinder_three_quarters());
    expect_case("rational B-spline wall closed in v by its seam", spline_wall(true));
    expect_case("quarter of a rational B-spline wall closed in v, across its seam", spline_wall(false));
    expect_case("whole extruded ellipse between its rims", elliptic_extrusion(6, 3, true, true));
    expect_case("whole extruded ellipse between its rims, edges in space only", elliptic_extrusion(6, 3, true, false));
    expect_case("half an extruded ellipse between two rulings", elliptic_extrusion(6, 3, false, true));
    expect_case("half an extruded ellipse between two rulings, edges in space only",
                elliptic_extrusion(6, 3, false, false));
    expect_case("half an extruded ellipse longer across its placement", elliptic_extrusion(3, 6, false, true));
    expect_case("half an extruded ellipse longer across its placement, edges in space only",
                elliptic_extrusion(3, 6, false, false));
}

TEST_F(StepSolidFacesTest, RevolvedSplineProfilesComeInWithTheirClosedFormAreas)
{
    expect_case("spline profile turned a whole turn", revolved_spline(2 * pi));
    expect_case("spline profile turned a quarter turn", revolved_spline(pi / 2));
}

} // namespace
