// Faces on the turning surfaces of mechanical solids, written by hand as another system writes
// them (with and without parameter-space curves, closed by seams, by two loops around the axis or
// over a pole or apex), come in as trimmed surfaces whose areas are those of the closed forms.
#include "step_body.h"
#include "step_conformance.h"
#include "step_kernel_test.h"

#include "exchange/step_reader.h"
#include "exchange/step_text.h"

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A cylinder of radius 5 from z = 0 to 10 as one face closed across its seam: the bottom circle,
// the seam up, the top circle back and the seam down; with its parameter-space curves (the seam's
// two) or without them.
enum class Pcurves { none, splines, lines };

std::string cylinder_with_seam(StepBody& body, Pcurves pcurves)
{
    const std::string surface = body.add("CYLINDRICAL_SURFACE(''," + body.placement(0) + ",5.)");
    const std::string bottom_vertex = body.vertex({5, 0, 0});
    const std::string top_vertex = body.vertex({5, 0, 10});
    // `span` the run of the parameter of the edge's curve in space.
    const auto pc = [&](double a0, double a1, double b0, double b1, double span) {
        return pcurves == Pcurves::splines ? body.pcurve(surface, a0, a1, b0, b1)
               : pcurves == Pcurves::lines ? body.line_pcurve(surface, a0, a1, b0, b1, span)
                                           : std::string();
    };
    const std::string bottom = circle_edge(body, 0, 5, bottom_vertex, pc(0, 0, 2 * pi, 0, 2 * pi));
    const std::string top = circle_edge(body, 10, 5, top_vertex, pc(0, 10, 2 * pi, 10, 2 * pi));
    const std::string line = body.add("LINE(''," + body.point({5, 0, 0}) + "," +
                                      body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
    const std::string seam_geometry =
        pcurves != Pcurves::none
            ? body.add("SEAM_CURVE(''," + line + ",(" + pc(0, 0, 0, 10, 1) + "," + pc(2 * pi, 0, 2 * pi, 10, 1) +
                       "),.PCURVE_S1.)")
            : line;
    const std::string seam =
        body.add("EDGE_CURVE(''," + bottom_vertex + "," + top_vertex + "," + seam_geometry + ",.T.)");
    return face(body,
                {{oriented(body, bottom, true), oriented(body, seam, true), oriented(body, top, false),
                  oriented(body, seam, false)}},
                surface, "tube");
}

// The same cylinder bounded by its two circles alone, no seam between them.
std::string cylinder_between_circles(StepBody& body)
{
    const std::string surface = body.add("CYLINDRICAL_SURFACE(''," + body.placement(0) + ",5.)");
    const std::string bottom = circle_edge(body, 0, 5, body.vertex({5, 0, 0}));
    const std::string top = circle_edge(body, 10, 5, body.vertex({5, 0, 10}));
    return face(body, {{oriented(body, bottom, true)}, {oriented(body, top, false)}}, surface, "tube");
}

// The upper half of a sphere of radius 3 about (0, 0, 0), bounded by its equator.
std::string hemisphere(StepBody& body)
{
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",3.)");
    const std::string equator = circle_edge(body, 0, 3, body.vertex({3, 0, 0}));
    return face(body, {{oriented(body, equator, true)}}, surface, "dome");
}

// The quarter circle of radius 3 from (3, 0, 0) up to the pole (0, 0, 3) turned about the z axis,
// bounded by its equator alone, whose parameter-space line runs once around: one loop around the
// axis, closed over the pole, where the profile meets the axis.
std::string revolved_dome(StepBody& body)
{
    const std::string profile = body.add(
        "CIRCLE(''," +
        body.add("AXIS2_PLACEMENT_3D(''," + body.point({0, 0, 0}) + "," + body.direction({0, -1, 0}) + "," +
                 body.direction({1, 0, 0}) + ")") +
        ",3.)");
    const std::string axis =
        body.add("AXIS1_PLACEMENT(''," + body.point({0, 0, 0}) + "," + body.direction({0, 0, 1}) + ")");
    const std::string surface = body.add("SURFACE_OF_REVOLUTION(''," + profile + "," + axis + ")");
    const std::string equator =
        circle_edge(body, 0, 3, body.vertex({3, 0, 0}), body.line_pcurve(surface, 0, 0, 2 * pi, 0, 2 * pi));
    return face(body, {{oriented(body, equator, true)}}, surface, "dome");
}

// A cone of radius 2 at z = 0 narrowing by a half downwards to its apex at z = -4, bounded by its
// base circle run clockwise about z.
std::string cone_to_apex(StepBody& body)
{
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + body.placement(0) + ",2.," + step_text::real(std::atan(0.5)) + ")");
    const std::string base = circle_edge(body, 0, 2, body.vertex({2, 0, 0}));
    return face(body, {{oriented(body, base, false)}}, surface, "funnel");
}

// The quarter of a torus (radii 10 and 2) from its outer equator up to its top circle: a fillet's
// face, bounded by those two circles.
std::string torus_band(StepBody& body)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,2.)");
    const std::string outer = circle_edge(body, 0, 12, body.vertex({12, 0, 0}));
    const std::string top = circle_edge(body, 2, 10, body.vertex({10, 0, 2}));
    return face(body, {{oriented(body, outer, true)}, {oriented(body, top, false)}}, surface, "fillet");
}

// An arc about the z axis at height z from angle 0 to a quarter turn, as an edge between vertices.
std::string quarter_edge(StepBody& body, double z, double radius, const std::string& from, const std::string& to)
{
    const std::string circle = body.add("CIRCLE(''," + body.placement(z) + "," + step_text::real(radius) + ")");
    return body.add("EDGE_CURVE(''," + from + "," + to + "," + circle + ",.T.)");
}

// A quarter of a circle of radius 5 swept 10 up the z axis: the bottom arc, a side, the top arc
// back and the other side.
std::string extruded_quarter(StepBody& body)
{
    const std::string arc = body.add("TRIMMED_CURVE(''," + body.add("CIRCLE(''," + body.placement(0) + ",5.)") +
                                     ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(" + step_text::real(pi / 2) +
                                     ")),.T.,.PARAMETER.)");
    const std::string surface = body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + arc + "," +
                                         body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
    const std::array<Point, 4> corners{{{5, 0, 0}, {0, 5, 0}, {0, 5, 10}, {5, 0, 10}}};
    std::vector<std::string> v;
    for (const Point& c : corners) {
        v.push_back(body.vertex(c));
    }
    return face(body,
                {{oriented(body, quarter_edge(body, 0, 5, v[0], v[1]), true),
                  oriented(body, line_edge(body, v[1], v[2], corners[1], corners[2]), true),
                  oriented(body, quarter_edge(body, 10, 5, v[3], v[2]), false),
                  oriented(body, line_edge(body, v[3], v[0], corners[3], corners[0]), true)}},
                surface, "wall");
}

// The line from (2, 0, 0) to (3, 0, 4) turned a quarter about the z axis: a quarter of a
// frustum, bounded by the line, the top arc, the turned line and the bottom arc.
std::string revolved_quarter(StepBody& body)
{
    const std::array<Point, 4> corners{{{2, 0, 0}, {3, 0, 4}, {0, 3, 4}, {0, 2, 0}}};
    std::vector<std::string> v;
    for (const Point& c : corners) {
        v.push_back(body.vertex(c));
    }
    const std::string profile = body.add("LINE(''," + body.point(corners[0]) + "," +
                                         body.add("VECTOR(''," + body.direction({1, 0, 4}) + "," +
                                                  step_text::real(std::sqrt(17.0)) + ")") + ")");
    const std::string axis = body.add("AXIS1_PLACEMENT(''," + body.point({0, 0, 0}) + "," + body.direction({0, 0, 1}) + ")");
    const std::string surface = body.add("SURFACE_OF_REVOLUTION(''," + profile + "," + axis + ")");
    return face(body,
                {{oriented(body, line_edge(body, v[0], v[1], corners[0], corners[1]), true),
                  oriented(body, quarter_edge(body, 4, 3, v[1], v[2]), true),
                  oriented(body, line_edge(body, v[2], v[3], corners[2], corners[3]), true),
                  oriented(body, quarter_edge(body, 0, 2, v[0], v[3]), false)}},
                surface, "flare");
}

// The band of a torus (radii 10 and 2) from 30° below its outer equator to 30° above it, across
// the seam of its tube, bounded by its two circles.
std::string torus_across_equator(StepBody& body)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,2.)");
    const double r = 10 + 2 * std::cos(pi / 6);
    const std::string lower = circle_about(body, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, r);
    const std::string upper = circle_about(body, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, r);
    return face(body, {{oriented(body, lower, true)}, {oriented(body, upper, false)}}, surface, "band");
}

// A quarter turn of the same torus's whole tube, an elbow, bounded by two circles around the tube,
// each run so that the elbow lies on its left as seen from outside: the last up the tube, the
// first down it.
std::string torus_elbow(StepBody& body)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,2.)");
    const std::string first = circle_about(body, {10, 0, 0}, {0, -1, 0}, {1, 0, 0}, 2);
    const std::string last = circle_about(body, {0, 10, 0}, {1, 0, 0}, {0, 1, 0}, 2);
    return face(body, {{oriented(body, last, true)}, {oriented(body, first, false)}}, surface, "elbow");
}

// The whole torus (radii 10 and 2) as one face: its outer equator and its tube circle at angle 0,
// both from their common point, each run there and back.
std::string whole_torus(StepBody& body)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,2.)");
    const std::string corner = body.vertex({12, 0, 0});
    const std::string equator = circle_about(body, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 12, corner);
    const std::string tube = circle_about(body, {10, 0, 0}, {0, -1, 0}, {1, 0, 0}, 2, corner);
    return face(body,
                {{oriented(body, equator, true), oriented(body, tube, true), oriented(body, equator, false),
                  oriented(body, tube, false)}},
                surface, "ring");
}

// The whole sphere of radius 3 about (0, 0, 0) as one face: its seam, the half circle from pole
// to pole through (3, 0, 0), up and down again.
std::string whole_sphere(StepBody& body)
{
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",3.)");
    const std::string seam =
        circle_about(body, {0, 0, 0}, {0, -1, 0}, {0, 0, -1}, 3, body.vertex({0, 0, -3}), body.vertex({0, 0, 3}));
    return face(body, {{oriented(body, seam, true), oriented(body, seam, false)}}, surface, "ball");
}

// An arc of the circle about `centre` in the plane of `normal`, from `x`'s side on, between two
// vertices, with its parameter-space line on `surface` from a to b.
std::string arc_on(StepBody& body, const std::string& surface, const Point& centre, const Point& normal, const Point& x,
                   double radius, const std::string& from, const std::string& to, std::array<double, 4> ab)
{
    const std::string placement = body.add("AXIS2_PLACEMENT_3D(''," + body.point(centre) + "," +
                                           body.direction(normal) + "," + body.direction(x) + ")");
    const std::string circle = body.add("CIRCLE(''," + placement + "," + step_text::real(radius) + ")");
    const std::string curve = body.add("SURFACE_CURVE(''," + circle + ",(" +
                                       body.pcurve(surface, ab[0], ab[1], ab[2], ab[3]) + "),.PCURVE_S1.)");
    return body.add("EDGE_CURVE(''," + from + "," + to + "," + curve + ",.T.)");
}

// The corner of a rounded box: the octant of the sphere of radius 2 about the origin over x, y,
// z >= 0, bounded by a quarter of the equator and two meridians that meet at the pole, each with
// its parameter-space line, the meridians' at their own longitudes.
std::string sphere_corner(StepBody& body)
{
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",2.)");
    const std::string a = body.vertex({2, 0, 0});
    const std::string b = body.vertex({0, 2, 0});
    const std::string pole = body.vertex({0, 0, 2});
    const std::string equator = arc_on(body, surface, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, a, b, {0, 0, pi / 2, 0});
    const std::string up = arc_on(body, surface, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, b, pole, {pi / 2, 0, pi / 2, pi / 2});
    const std::string down = arc_on(body, surface, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, 2, a, pole, {0, 0, 0, pi / 2});
    return face(body, {{oriented(body, equator, true), oriented(body, up, true), oriented(body, down, false)}}, surface,
                "corner");
}

// A straight edge with its parameter-space line on `surface` from a to b.
std::string ruling_on(StepBody& body, const std::string& surface, const std::string& from, const std::string& to,
                      const Point& a, const Point& b, std::array<double, 4> ab)
{
    const Point d = minus(b, a);
    const std::string line = body.add("LINE(''," + body.point(a) + "," +
                                      body.add("VECTOR(''," + body.direction(d) + "," +
                                               step_text::real(std::sqrt(dot(d, d))) + ")") + ")");
    const std::string curve = body.add("SURFACE_CURVE(''," + line + ",(" +
                                       body.pcurve(surface, ab[0], ab[1], ab[2], ab[3]) + "),.PCURVE_S1.)");
    return body.add("EDGE_CURVE(''," + from + "," + to + "," + curve + ",.T.)");
}

// A rounded box's vertical edge: the quarter of the cylinder of radius 3 about the z axis from
// angle 0 to a quarter turn, z from 0 to 10. Its arcs' parameter-space lines run from 0 to a quarter
// turn, and the ruling at the quarter turn has its line a turn back, at -3/4 of a turn.
std::string cylinder_fillet(StepBody& body)
{
    const std::string surface = body.add("CYLINDRICAL_SURFACE(''," + body.placement(0) + ",3.)");
    const std::string a = body.vertex({3, 0, 0});
    const std::string b = body.vertex({0, 3, 0});
    const std::string c = body.vertex({0, 3, 10});
    const std::string d = body.vertex({3, 0, 10});
    const std::string bottom = arc_on(body, surface, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, a, b, {0, 0, pi / 2, 0});
    const std::string up = ruling_on(body, surface, b, c, {0, 3, 0}, {0, 3, 10}, {-3 * pi / 2, 0, -3 * pi / 2, 10});
    const std::string top = arc_on(body, surface, {0, 0, 10}, {0, 0, 1}, {1, 0, 0}, 3, d, c, {0, 10, pi / 2, 10});
    const std::string down = ruling_on(body, surface, a, d, {3, 0, 0}, {3, 0, 10}, {0, 0, 0, 10});
    return face(body,
                {{oriented(body, bottom, true), oriented(body, up, true), oriented(body, top, false),
                  oriented(body, down, false)}},
                surface, "fillet");
}

// The sphere of radius 7 about the origin cut below z = 3, as one face: the circle at z = 3, and
// the seam up from it to the pole, run there and back; with the parameter-space curves (the seam's
// two at the two ends of a turn) or edges in space only.
std::string sphere_cap(StepBody& body, bool with_pcurves)
{
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",7.)");
    const double rim = std::sqrt(40.0);
    const double v0 = std::asin(3.0 / 7.0);
    const std::string low = body.vertex({rim, 0, 3});
    const std::string pole = body.vertex({0, 0, 7});
    const std::string circle = body.add("CIRCLE(''," + body.placement(3) + "," + step_text::real(rim) + ")");
    const std::string meridian = body.add("CIRCLE(''," +
                                          body.add("AXIS2_PLACEMENT_3D(''," + body.point({0, 0, 0}) + "," +
                                                   body.direction({0, -1, 0}) + "," + body.direction({1, 0, 0}) + ")") +
                                          ",7.)");
    const std::string around =
        with_pcurves ? body.add("SURFACE_CURVE(''," + circle + ",(" + body.pcurve(surface, 0, v0, 2 * pi, v0) + "),.PCURVE_S1.)")
                     : circle;
    const std::string seam_geometry =
        with_pcurves ? body.add("SEAM_CURVE(''," + meridian + ",(" + body.pcurve(surface, 0, v0, 0, pi / 2) + "," +
                                body.pcurve(surface, 2 * pi, v0, 2 * pi, pi / 2) + "),.PCURVE_S1.)")
                     : meridian;
    const std::string rim_edge = body.add("EDGE_CURVE(''," + low + "," + low + "," + around + ",.T.)");
    const std::string seam = body.add("EDGE_CURVE(''," + low + "," + pole + "," + seam_geometry + ",.T.)");
    return face(body, {{oriented(body, rim_edge, true), oriented(body, seam, true), oriented(body, seam, false)}},
                surface, "cap");
}

// A cone of radius 5 at z = 0 up to its tip at z = 10, its placement's axis pointing away from
// the tip: the base circle and the seam up to the tip, run there and back, with the
// parameter-space curves (the seam's two a turn apart).
std::string cone_to_tip(StepBody& body)
{
    const std::string placement = body.add("AXIS2_PLACEMENT_3D(''," + body.point({0, 0, 0}) + "," +
                                           body.direction({0, 0, -1}) + "," + body.direction({1, 0, 0}) + ")");
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + placement + ",5.," + step_text::real(std::atan(0.5)) + ")");
    const std::string rim = body.vertex({5, 0, 0});
    const std::string tip = body.vertex({0, 0, 10});
    const std::string circle = body.add("CIRCLE(''," + placement + ",5.)");
    // Along the axis v runs away from the tip: the tip is at v = -10.
    const std::string base_geometry =
        body.add("SURFACE_CURVE(''," + circle + ",(" + body.pcurve(surface, 0, 0, 2 * pi, 0) + "),.PCURVE_S1.)");
    const std::string line = body.add("LINE(''," + body.point({5, 0, 0}) + "," +
                                      body.add("VECTOR(''," + body.direction({-0.4472135954999579, 0, 0.8944271909999159}) +
                                               "," + step_text::real(std::sqrt(125.0)) + ")") + ")");
    const std::string seam_geometry = body.add("SEAM_CURVE(''," + line + ",(" + body.pcurve(surface, 0, 0, 0, -10) + "," +
                                               body.pcurve(surface, 2 * pi, 0, 2 * pi, -10) + "),.PCURVE_S1.)");
    const std::string base = body.add("EDGE_CURVE(''," + rim + "," + rim + "," + base_geometry + ",.T.)");
    const std::string seam = body.add("EDGE_CURVE(''," + rim + "," + tip + "," + seam_geometry + ",.T.)");
    return face(body, {{oriented(body, base, false), oriented(body, seam, true), oriented(body, seam, false)}}, surface,
                "tip");
}

// The whole torus of radii 10 and 3 as one face, with its parameter-space curves: its outer
// equator and its tube circle at angle 0 from their common point, each run there and back, each
// with its two curves a turn apart.
std::string whole_torus_with_pcurves(StepBody& body, std::size_t first_edge)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,3.)");
    const std::string corner = body.vertex({13, 0, 0});
    const std::string equator_circle = body.add("CIRCLE(''," + body.placement(0) + ",13.)");
    const std::string tube_circle = body.add(
        "CIRCLE(''," +
        body.add("AXIS2_PLACEMENT_3D(''," + body.point({10, 0, 0}) + "," + body.direction({0, -1, 0}) + "," +
                 body.direction({1, 0, 0}) + ")") +
        ",3.)");
    const std::string equator_geometry =
        body.add("SEAM_CURVE(''," + equator_circle + ",(" + body.pcurve(surface, 0, 0, 2 * pi, 0) + "," +
                 body.pcurve(surface, 0, 2 * pi, 2 * pi, 2 * pi) + "),.PCURVE_S1.)");
    const std::string tube_geometry =
        body.add("SEAM_CURVE(''," + tube_circle + ",(" + body.pcurve(surface, 0, 0, 0, 2 * pi) + "," +
                 body.pcurve(surface, 2 * pi, 0, 2 * pi, 2 * pi) + "),.PCURVE_S1.)");
    const std::string equator = body.add("EDGE_CURVE(''," + corner + "," + corner + "," + equator_geometry + ",.T.)");
    const std::string tube = body.add("EDGE_CURVE(''," + corner + "," + corner + "," + tube_geometry + ",.T.)");
    std::vector<std::string> loop{oriented(body, equator, true), oriented(body, tube, true),
                                  oriented(body, equator, false), oriented(body, tube, false)};
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(first_edge), loop.end());
    return face(body, {loop}, surface, "ring");
}

// The cone of cone_to_apex bounded by its base circle and a vertex loop at its apex.
std::string cone_with_vertex_loop(StepBody& body)
{
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + body.placement(0) + ",2.," + step_text::real(std::atan(0.5)) + ")");
    const std::string base = circle_edge(body, 0, 2, body.vertex({2, 0, 0}));
    const std::string rim = body.add("FACE_OUTER_BOUND(''," +
                                     body.add("EDGE_LOOP('',(" + oriented(body, base, false) + "))") + ",.T.)");
    const std::string tip =
        body.add("FACE_BOUND(''," + body.add("VERTEX_LOOP(''," + body.vertex({0, 0, -4}) + ")") + ",.T.)");
    return body.add("ADVANCED_FACE('point',(" + rim + "," + tip + ")," + surface + ",.T.)");
}

// The same cone as one loop: its base circle, the seam up to the apex and down again, edges in
// space only.
std::string cone_with_seam_to_apex(StepBody& body)
{
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + body.placement(0) + ",2.," + step_text::real(std::atan(0.5)) + ")");
    const std::string rim_vertex = body.vertex({2, 0, 0});
    const std::string base = circle_edge(body, 0, 2, rim_vertex);
    const std::string seam = line_edge(body, rim_vertex, body.vertex({0, 0, -4}), {2, 0, 0}, {0, 0, -4});
    return face(body, {{oriented(body, base, false), oriented(body, seam, true), oriented(body, seam, false)}},
                surface, "point");
}

// The same cone across its apex: from its base circle down through the apex to the circle of
// radius 1 on its other nappe, two below.
std::string cone_across_apex(StepBody& body)
{
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + body.placement(0) + ",2.," + step_text::real(std::atan(0.5)) + ")");
    const std::string upper = circle_edge(body, 0, 2, body.vertex({2, 0, 0}));
    const std::string lower = circle_edge(body, -6, 1, body.vertex({1, 0, -6}));
    return face(body, {{oriented(body, lower, true)}, {oriented(body, upper, false)}}, surface, "hourglass");
}

// The line from (2, 0, 0) to (3, 0, 4) turned a whole turn about the z axis: bounded by its two
// circles, or as one loop with the line itself as the seam.
std::string revolved_whole(StepBody& body, bool seam)
{
    const std::string bottom_vertex = body.vertex({2, 0, 0});
    const std::string top_vertex = body.vertex({3, 0, 4});
    const std::string profile = body.add("LINE(''," + body.point({2, 0, 0}) + "," +
                                         body.add("VECTOR(''," + body.direction({1, 0, 4}) + "," +
                                                  step_text::real(std::sqrt(17.0)) + ")") + ")");
    const std::string axis =
        body.add("AXIS1_PLACEMENT(''," + body.point({0, 0, 0}) + "," + body.direction({0, 0, 1}) + ")");
    const std::string surface = body.add("SURFACE_OF_REVOLUTION(''," + profile + "," + axis + ")");
    const std::string bottom = circle_edge(body, 0, 2, bottom_vertex);
    const std::string top = circle_edge(body, 4, 3, top_vertex);
    if (!seam) {
        return face(body, {{oriented(body, bottom, true)}, {oriented(body, top, false)}}, surface, "frustum");
    }
    const std::string line = body.add("EDGE_CURVE(''," + bottom_vertex + "," + top_vertex + "," + profile + ",.T.)");
    return face(body,
                {{oriented(body, bottom, true), oriented(body, line, true), oriented(body, top, false),
                  oriented(body, line, false)}},
                surface, "frustum");
}

// A whole circle of radius 5 swept 10 up the z axis as one face with its seam edge at `angle`.
std::string extruded_circle(StepBody& body, double angle)
{
    const std::string surface =
        body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + body.add("CIRCLE(''," + body.placement(0) + ",5.)") + "," +
                 body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
    const Point x{std::cos(angle), std::sin(angle), 0};
    const Point low = scaled(x, 5), high = plus(scaled(x, 5), {0, 0, 10});
    const std::string bottom = circle_about(body, {0, 0, 0}, {0, 0, 1}, x, 5);
    const std::string top = circle_about(body, {0, 0, 10}, {0, 0, 1}, x, 5);
    // The seam between the circles' own vertices.
    const auto vertex_of = [&](const std::string& edge) {
        const std::string& text = body.instance(edge);
        return text.substr(text.find('#'), text.find(',', text.find('#')) - text.find('#'));
    };
    const std::string seam = line_edge(body, vertex_of(bottom), vertex_of(top), low, high);
    return face(body,
                {{oriented(body, bottom, true), oriented(body, seam, true), oriented(body, top, false),
                  oriented(body, seam, false)}},
                surface, "sleeve");
}

// The circle of radius 5 about the z axis, or the same as a closed rational spline from angle 0
// (nine control points, the corners weighted √½, an eighth of its parameter range to each 45°),
// swept 10 up the axis: a part of its wall, bounded by its two arcs and two lines. The arcs run
// in turns of the circle from `arc_from` to `arc_to` (on the spline at multiples of an eighth);
// with parameter-space lines, the rulings' written at `first_ruling` and `second_ruling` (the
// arcs' ends or a turn away from them).
struct ClosedCurveTurns {
    double arc_from, arc_to, first_ruling, second_ruling;
};
enum class ClosedProfile { spline, circle };
std::string extruded_closed_curve(StepBody& body, const ClosedCurveTurns& turns, bool pcurves,
                                   ClosedProfile profile = ClosedProfile::spline)
{
    // A circle's parameter is its angle.
    const double unit = profile == ClosedProfile::circle ? 2 * pi : 1.0;
    const ClosedCurveTurns u{turns.arc_from * unit, turns.arc_to * unit, turns.first_ruling * unit,
                           turns.second_ruling * unit};
    // The circle itself, or as the closed rational spline.
    const std::string curve = profile == ClosedProfile::circle ? body.add("CIRCLE(''," + body.placement(0) + ",5.)")
                                                               : closed_spline_circle(body, 5);
    const std::string surface = body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + curve + "," +
                                         body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
    const Point from{std::cos(2 * pi * turns.arc_from), std::sin(2 * pi * turns.arc_from), 0};
    const Point to{std::cos(2 * pi * turns.arc_to), std::sin(2 * pi * turns.arc_to), 0};
    const std::array<Point, 4> corners{
        {scaled(from, 5), scaled(to, 5), plus(scaled(to, 5), {0, 0, 10}), plus(scaled(from, 5), {0, 0, 10})}};
    std::vector<std::string> v;
    for (const Point& p : corners) {
        v.push_back(body.vertex(p));
    }
    const std::string bottom = circle_about(body, {0, 0, 0}, {0, 0, 1}, from, 5, v[0], v[1]);
    const std::string top = circle_about(body, {0, 0, 10}, {0, 0, 1}, from, 5, v[3], v[2]);
    const std::string second = line_edge(body, v[1], v[2], corners[1], corners[2]);
    const std::string first = line_edge(body, v[3], v[0], corners[3], corners[0]);
    if (pcurves) {
        // The edge's curve in space becomes a surface curve with its parameter-space line.
        const auto on_surface = [&](const std::string& edge, double a0, double a1, double b0, double b1) {
            std::string text = body.instance(edge);
            const std::size_t curve_at = text.rfind('#');
            const std::string in_space = text.substr(curve_at, text.find(',', curve_at) - curve_at);
            const std::string geometry = body.add("SURFACE_CURVE(''," + in_space + ",(" +
                                                  body.pcurve(surface, a0, a1, b0, b1) + "),.PCURVE_S1.)");
            body.replace(edge, text.replace(curve_at, in_space.size(), geometry));
        };
        on_surface(bottom, u.arc_from, 0, u.arc_to, 0);
        on_surface(top, u.arc_from, 1, u.arc_to, 1);
        on_surface(second, u.second_ruling, 0, u.second_ruling, 1);
        on_surface(first, u.first_ruling, 1, u.first_ruling, 0);
    }
    return face(body,
                {{oriented(body, bottom, true), oriented(body, second, true), oriented(body, top, false),
                  oriented(body, first, true)}},
                surface, "bulge");
}

// The control points of a closed uniform cubic B-spline about the z axis at height z, wavy in
// radius, its first three repeated at its end: unclamped, as other systems write closed curves.
std::vector<Point> wavy_loop(double z)
{
    std::vector<Point> points;
    for (int k = 0; k < 11; ++k) {
        const double angle = pi / 4 * (k % 8);
        const double reach = 5.0 + (k % 2 == 0 ? 0.0 : 1.5);
        points.push_back({reach * std::cos(angle), reach * std::sin(angle), z});
    }
    return points;
}

// The length of that loop, independently, over its spans from `first` on (its parameter k + 3 to
// k + 4 the span k, all eight by default): on each uniform span the point is the blend of four
// control points by the uniform cubic basis, whose derivative `integral` integrates to the length.
using Integral = double (*)(const std::function<double(double)>&, double, double, int);
double wavy_loop_length(Integral integral, std::size_t first = 0, std::size_t spans = 8)
{
    const std::vector<Point> p = wavy_loop(0);
    double length = 0.0;
    for (std::size_t span = first; span < first + spans; ++span) {
        const std::size_t k = span % 8;
        length += integral(
            [&](double s) {
                const double d[4] = {-(1 - s) * (1 - s) / 2, (3 * s * s - 4 * s) / 2, (-3 * s * s + 2 * s + 1) / 2,
                                     s * s / 2};
                Point v{0, 0, 0};
                for (int i = 0; i < 4; ++i) {
                    v = plus(v, scaled(p[k + static_cast<std::size_t>(i)], d[i]));
                }
                return std::sqrt(dot(v, v));
            },
            0.0, 1.0, 0);
    }
    return length;
}

// That loop at height z as the file's unclamped spline curve, its domain [3, 11].
std::string wavy_spline(StepBody& body, double z)
{
    std::string points;
    for (const Point& p : wavy_loop(z)) {
        points += (points.empty() ? "" : ",") + body.point(p);
    }
    return body.add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points + "),.UNSPECIFIED.,.T.,.F.,"
                    "(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.,6.,7.,8.,9.,10.,11.,12.,13.,14.),"
                    ".UNSPECIFIED.)");
}

// That loop swept 10 up the z axis as one face: its bottom and top loops and the seam between
// the loops' start, where the knots do not close the curve on a control point.
std::string extruded_unclamped_spline(StepBody& body)
{
    const auto spline = [&](double z) { return wavy_spline(body, z); };
    const std::string bottom_curve = spline(0);
    const std::string surface = body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + bottom_curve + "," +
                                         body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",1.)") + ")");
    const std::vector<Point> p = wavy_loop(0);
    const Point start = scaled(plus(plus(p[0], scaled(p[1], 4)), p[2]), 1.0 / 6);
    const Point high = plus(start, {0, 0, 10});
    const std::string low_vertex = body.vertex(start), high_vertex = body.vertex(high);
    const std::string bottom = body.add("EDGE_CURVE(''," + low_vertex + "," + low_vertex + "," + bottom_curve + ",.T.)");
    const std::string top = body.add("EDGE_CURVE(''," + high_vertex + "," + high_vertex + "," + spline(10) + ",.T.)");
    const std::string seam = line_edge(body, low_vertex, high_vertex, start, high);
    return face(body,
                {{oriented(body, bottom, true), oriented(body, seam, true), oriented(body, top, false),
                  oriented(body, seam, false)}},
                surface, "skirt");
}

// That loop's wall from z = 0 to 10 as a B-spline surface periodic in u (its u knots unclamped,
// its rows wrapping round), its domain [3, 11] × [0, 1].
std::string wavy_skirt_surface(StepBody& body)
{
    std::string rows;
    for (const Point& p : wavy_loop(0)) {
        rows += std::string(rows.empty() ? "(" : ",(") + body.point(p) + "," + body.point(plus(p, {0, 0, 10})) + ")";
    }
    return body.add("B_SPLINE_SURFACE_WITH_KNOTS('',3,1,(" + rows + "),.UNSPECIFIED.,.T.,.F.,.F.,"
                    "(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1),(2,2),(0.,1.,2.,3.,4.,5.,6.,7.,8.,9.,10.,11.,12.,13.,14.),"
                    "(0.,1.),.UNSPECIFIED.)");
}

// That loop's wall over `spans` of its spans from span `first` on (parameters first + 3 to
// first + spans + 3, past the domain's end [3, 11] for a wall across the curve's start), with
// parameter-space lines: its bottom and top arcs and the rulings at their ends; on the loop's
// extrusion or on the B-spline surface periodic in u of that wall.
enum class WavyWall { extrusion, spline_surface };
std::string extruded_unclamped_part(StepBody& body, std::size_t first, std::size_t spans,
                                    WavyWall wall = WavyWall::extrusion)
{
    const auto spline = [&](double z) { return wavy_spline(body, z); };
    const std::string bottom_curve = spline(0);
    const std::string surface =
        wall == WavyWall::spline_surface
            ? wavy_skirt_surface(body)
            : body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + bottom_curve + "," +
                       body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",1.)") + ")");
    const double top = wall == WavyWall::spline_surface ? 1.0 : 10.0; // the top rim's v
    // The curve at its parameter k + 3, where a span starts.
    const std::vector<Point> p = wavy_loop(0);
    const auto knot_point = [&](std::size_t k) { return scaled(plus(plus(p[k], scaled(p[k + 1], 4)), p[k + 2]), 1.0 / 6); };
    const std::array<Point, 4> corners{
        {knot_point(first), knot_point((first + spans) % 8), plus(knot_point((first + spans) % 8), {0, 0, 10}),
         plus(knot_point(first), {0, 0, 10})}};
    const double u0 = static_cast<double>(first + 3), u1 = static_cast<double>(first + spans + 3);
    std::vector<std::string> v;
    for (const Point& c : corners) {
        v.push_back(body.vertex(c));
    }
    const auto edge = [&](const std::string& from, const std::string& to, const std::string& curve, double a0,
                          double a1, double b0, double b1) {
        const std::string geometry =
            body.add("SURFACE_CURVE(''," + curve + ",(" + body.pcurve(surface, a0, a1, b0, b1) + "),.PCURVE_S1.)");
        return body.add("EDGE_CURVE(''," + from + "," + to + "," + geometry + ",.T.)");
    };
    const auto ruling = [&](std::size_t k) {
        return body.add("LINE(''," + body.point(corners[k]) + "," +
                        body.add("VECTOR(''," + body.direction(minus(corners[3 - k], corners[k])) + ",10.)") + ")");
    };
    return face(body,
                {{oriented(body, edge(v[0], v[1], bottom_curve, u0, 0, u1, 0), true),
                  oriented(body, edge(v[1], v[2], ruling(1), u1, 0, u1, top), true),
                  oriented(body, edge(v[3], v[2], spline(10), u0, top, u1, top), false),
                  oriented(body, edge(v[3], v[0], ruling(3), u0, top, u0, 0), true)}},
                surface, "half skirt");
}

// The same skirt as a B-spline surface periodic in u (its u knots unclamped, its rows wrapping
// round), bounded as one face closed by its seam, with the parameter-space curves (the rims along
// the domain [3, 11], the seam's two at its two ends, or one for both its uses at the start, as
// on a periodic surface where they are one line) or its edges in space only; or bounded by its
// two rims alone, with their parameter-space curves, no seam between them.
enum class SeamPcurves { two, one, none, no_seam };
std::string periodic_spline_skirt(StepBody& body, SeamPcurves seam_pcurves)
{
    const bool pcurves = seam_pcurves != SeamPcurves::none;
    const std::vector<Point> bottom_points = wavy_loop(0);
    const std::string surface = wavy_skirt_surface(body);
    const auto rim = [&](double z, double v) {
        const std::string curve = wavy_spline(body, z);
        return pcurves ? body.add("SURFACE_CURVE(''," + curve + ",(" + body.pcurve(surface, 3, v, 11, v) + "),.PCURVE_S1.)")
                       : curve;
    };
    const std::vector<Point>& p = bottom_points;
    const Point start = scaled(plus(plus(p[0], scaled(p[1], 4)), p[2]), 1.0 / 6);
    const Point high = plus(start, {0, 0, 10});
    const std::string low_vertex = body.vertex(start), high_vertex = body.vertex(high);
    const std::string bottom = body.add("EDGE_CURVE(''," + low_vertex + "," + low_vertex + "," + rim(0, 0) + ",.T.)");
    const std::string top = body.add("EDGE_CURVE(''," + high_vertex + "," + high_vertex + "," + rim(10, 1) + ",.T.)");
    if (seam_pcurves == SeamPcurves::no_seam) {
        return face(body, {{oriented(body, bottom, true)}, {oriented(body, top, false)}}, surface, "skirt");
    }
    const std::string line = body.add("LINE(''," + body.point(start) + "," +
                                      body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
    const std::string seam_geometry =
        seam_pcurves == SeamPcurves::two
            ? body.add("SEAM_CURVE(''," + line + ",(" + body.pcurve(surface, 3, 0, 3, 1) + "," +
                       body.pcurve(surface, 11, 0, 11, 1) + "),.PCURVE_S1.)")
        : seam_pcurves == SeamPcurves::one
            ? body.add("SURFACE_CURVE(''," + line + ",(" + body.pcurve(surface, 3, 0, 3, 1) + "),.PCURVE_S1.)")
            : line;
    const std::string seam = body.add("EDGE_CURVE(''," + low_vertex + "," + high_vertex + "," + seam_geometry + ",.T.)");
    return face(body,
                {{oriented(body, bottom, true), oriented(body, seam, true), oriented(body, top, false),
                  oriented(body, seam, false)}},
                surface, "skirt");
}

// The sphere of radius 7 about (0, 0, 0) less its cap beyond x = 2, both poles kept, as one
// face whose seam (the half circle from pole to pole through (7, 0, 0)) the cut splits: the seam's
// lower part up to the cut circle, the circle's half on the side of y < 0, the seam's upper part
// to the north pole and down again, the circle's half on the side of y > 0, and the lower part
// down to the south pole. Its edges in space only, or as a general writer gives them: each seam
// part with its two parameter-space lines a turn apart, each half of the cut circle with a cubic
// B-spline in the parameter plane.
std::string sphere_less_cap(StepBody& body, bool with_pcurves, std::size_t first_edge = 0)
{
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",7.)");
    const double h = std::sqrt(45.0);
    const double v0 = std::asin(h / 7);
    const std::string south = body.vertex({0, 0, -7}), north = body.vertex({0, 0, 7});
    const std::string low = body.vertex({2, 0, -h}), high = body.vertex({2, 0, h});
    // A circle from `from` to `to`, its parameter-space curves those `pcurves` names.
    const auto arc = [&](const Point& centre, const Point& normal, const Point& x, double radius,
                         const std::string& from, const std::string& to, const std::string& kind,
                         const std::string& pcurves) {
        const std::string circle =
            body.add("CIRCLE(''," +
                     body.add("AXIS2_PLACEMENT_3D(''," + body.point(centre) + "," + body.direction(normal) + "," +
                              body.direction(x) + ")") +
                     "," + step_text::real(radius) + ")");
        const std::string geometry =
            with_pcurves ? body.add(kind + "(''," + circle + ",(" + pcurves + "),.PCURVE_S1.)") : circle;
        return body.add("EDGE_CURVE(''," + from + "," + to + "," + geometry + ",.T.)");
    };
    // The seam's circle runs from the south pole (angle 0) through (7, 0, 0) to the north pole.
    const auto seam_part = [&](const std::string& from, const std::string& to, double va, double vb) {
        const std::string pcurves =
            with_pcurves ? body.pcurve(surface, 0, va, 0, vb) + "," + body.pcurve(surface, 2 * pi, va, 2 * pi, vb) : "";
        return arc({0, 0, 0}, {0, -1, 0}, {0, 0, -1}, 7, from, to, "SEAM_CURVE", pcurves);
    };
    // The cut circle (2, h sin t, -h cos t) from its lowest point, through y > 0 over t < π, at
    // longitude u = atan2(h sin t, 2) (a turn on for y < 0) and latitude asin(-h cos t / 7).
    const auto cut_half = [&](const std::string& from, const std::string& to, double t0, double t1, double turn) {
        const auto at = [&](double t) -> std::array<double, 4> {
            const double z = -h * std::cos(t);
            return {std::atan2(h * std::sin(t), 2.0) + turn, std::asin(z / 7),
                    2 * h * std::cos(t) / (4 + h * h * std::sin(t) * std::sin(t)), h * std::sin(t) / std::sqrt(49 - z * z)};
        };
        return arc({2, 0, 0}, {1, 0, 0}, {0, 0, -1}, h, from, to, "SURFACE_CURVE",
                   with_pcurves ? body.cubic_pcurve(surface, at, t0, t1, 64) : "");
    };
    const std::string seam_low = seam_part(south, low, -pi / 2, -v0);
    const std::string seam_high = seam_part(high, north, v0, pi / 2);
    const std::string over_y = cut_half(low, high, 0, pi, 0);
    const std::string under_y = cut_half(high, low, pi, 2 * pi, 2 * pi);
    std::vector<std::string> loop{oriented(body, seam_low, true),   oriented(body, under_y, false),
                                  oriented(body, seam_high, true),  oriented(body, seam_high, false),
                                  oriented(body, over_y, false),    oriented(body, seam_low, false)};
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(first_edge), loop.end());
    return face(body, {loop}, surface, "ball");
}

// That cone less a box over the quarter x > 0, y > 0, its corner on the axis: the base arc over
// the other three quarters and the two rulings the box's sides cut, up to the tip and down again,
// with parameter-space lines, the rulings' written at `first_ruling` and `second_ruling` (0 and
// 3π/2, or a turn away).
std::string cone_less_box(StepBody& body, double first_ruling, double second_ruling)
{
    const std::string placement = body.add("AXIS2_PLACEMENT_3D(''," + body.point({0, 0, 0}) + "," +
                                           body.direction({0, 0, -1}) + "," + body.direction({1, 0, 0}) + ")");
    const std::string surface =
        body.add("CONICAL_SURFACE(''," + placement + ",5.," + step_text::real(std::atan(0.5)) + ")");
    const std::string on_x = body.vertex({5, 0, 0}), on_y = body.vertex({0, 5, 0}), tip = body.vertex({0, 0, 10});
    const std::string circle = body.add("CIRCLE(''," + placement + ",5.)");
    const std::string base = body.add("EDGE_CURVE(''," + on_x + "," + on_y + "," +
                                      body.add("SURFACE_CURVE(''," + circle + ",(" +
                                               body.pcurve(surface, 0, 0, 3 * pi / 2, 0) + "),.PCURVE_S1.)") +
                                      ",.T.)");
    // Along the axis v runs away from the tip: the tip is at v = -10.
    const auto ruling = [&](const Point& from, const std::string& start, const std::string& end, double u, double v0,
                            double v1) {
        const std::string line = body.add("LINE(''," + body.point(from) + "," +
                                          body.add("VECTOR(''," + body.direction(minus(Point{0, 0, 10}, from)) + "," +
                                                   step_text::real(std::sqrt(125.0)) + ")") + ")");
        const std::string geometry =
            body.add("SURFACE_CURVE(''," + line + ",(" + body.pcurve(surface, u, v0, u, v1) + "),.PCURVE_S1.)");
        return body.add("EDGE_CURVE(''," + start + "," + end + "," + geometry + ",.T.)");
    };
    const std::string down = ruling({5, 0, 0}, on_x, tip, first_ruling, 0, -10);
    const std::string up = ruling({0, 5, 0}, on_y, tip, second_ruling, 0, -10);
    return face(body, {{oriented(body, base, false), oriented(body, down, true), oriented(body, up, false)}}, surface,
                "notched tip");
}

// The outer side of half a torus (radii 10 and 3, the half on the side of y > 0): its bottom and
// top half circles, where the tube's outer side ends, and the outer halves of the tube's circles at
// either end; its edges in space only.
std::string torus_half_outer(StepBody& body)
{
    const std::string surface = body.add("TOROIDAL_SURFACE(''," + body.placement(0) + ",10.,3.)");
    const std::string low_start = body.vertex({10, 0, -3}), low_end = body.vertex({-10, 0, -3});
    const std::string high_start = body.vertex({10, 0, 3}), high_end = body.vertex({-10, 0, 3});
    const std::string bottom = circle_about(body, {0, 0, -3}, {0, 0, 1}, {1, 0, 0}, 10, low_start, low_end);
    const std::string top = circle_about(body, {0, 0, 3}, {0, 0, 1}, {1, 0, 0}, 10, high_start, high_end);
    const std::string first = circle_about(body, {10, 0, 0}, {0, -1, 0}, {0, 0, -1}, 3, low_start, high_start);
    const std::string last = circle_about(body, {-10, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3, low_end, high_end);
    return face(body,
                {{oriented(body, bottom, true), oriented(body, last, true), oriented(body, top, false),
                  oriented(body, first, false)}},
                surface, "half ring");
}

// The cylinder of radius 5 from z = 0 to 10 as a rational B-spline surface closed around the
// axis (its net the nine points of the circle as a clamped closed quadratic spline, the corners
// weighted √½, at both heights), around in u or, its net turned, in v; as one face closed by its
// seam, its edges in space only.
std::string spline_cylinder(StepBody& body, bool around_in_u)
{
    std::vector<std::array<std::string, 2>> net;
    std::vector<double> weights;
    for (int k = 0; k < 9; ++k) {
        const double angle = pi / 4 * k;
        const double reach = k % 2 == 0 ? 5.0 : 5.0 * std::sqrt(2.0);
        const Point p{reach * std::cos(angle), reach * std::sin(angle), 0};
        net.push_back({body.point(p), body.point(plus(p, {0, 0, 10}))});
        weights.push_back(k % 2 == 0 ? 1.0 : std::sqrt(0.5));
    }
    std::string rows, weight_rows;
    const auto add_row = [](std::string& to, const std::string& row) { to += (to.empty() ? "(" : ",(") + row + ")"; };
    if (around_in_u) {
        for (std::size_t k = 0; k < 9; ++k) {
            add_row(rows, net[k][0] + "," + net[k][1]);
            add_row(weight_rows, step_text::real(weights[k]) + "," + step_text::real(weights[k]));
        }
    } else {
        for (std::size_t side = 0; side < 2; ++side) {
            std::string row, weight_row;
            for (std::size_t k = 0; k < 9; ++k) {
                row += (k == 0 ? "" : ",") + net[k][side];
                weight_row += (k == 0 ? "" : ",") + step_text::real(weights[k]);
            }
            add_row(rows, row);
            add_row(weight_rows, weight_row);
        }
    }
    const std::string around_knots = "(3,2,2,2,3)", across_knots = "(2,2)";
    const std::string around_values = "(0.,0.25,0.5,0.75,1.)", across_values = "(0.,1.)";
    const std::string surface = body.add(
        "(BOUNDED_SURFACE() B_SPLINE_SURFACE(" + std::string(around_in_u ? "2,1,(" : "1,2,(") + rows +
        "),.UNSPECIFIED.,.F.,.F.,.F.) B_SPLINE_SURFACE_WITH_KNOTS(" +
        (around_in_u ? around_knots + "," + across_knots + "," + around_values + "," + across_values
                     : across_knots + "," + around_knots + "," + across_values + "," + around_values) +
        ",.UNSPECIFIED.) GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_SURFACE((" + weight_rows +
        ")) REPRESENTATION_ITEM('') SURFACE())");
    const std::string bottom_vertex = body.vertex({5, 0, 0});
    const std::string top_vertex = body.vertex({5, 0, 10});
    const std::string bottom = circle_edge(body, 0, 5, bottom_vertex);
    const std::string top = circle_edge(body, 10, 5, top_vertex);
    const std::string seam = line_edge(body, bottom_vertex, top_vertex, {5, 0, 0}, {5, 0, 10});
    return face(body,
                {{oriented(body, bottom, true), oriented(body, seam, true), oriented(body, top, false),
                  oriented(body, seam, false)}},
                surface, "drum");
}

class StepFaceKindsTest : public StepKernelTest {};

// A sphere's loop whose parameter-space curve does not come back to the height it starts at is
// refused in the sphere's own terms, not a torus's.
TEST_F(StepFaceKindsTest, ASphereLoopThatDoesNotCloseIsRefusedInTheSpheresTerms)
{
    StepBody body;
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",3.)");
    const std::string start = body.vertex({3, 0, 0});
    const std::string edge = circle_edge(body, 0, 3, start, body.pcurve(surface, 0, 0, 2 * pi, 0.5));
    const std::string made = face(body, {{oriented(body, edge, true)}}, surface, "dome");
    body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + made + "))") + "))");
    std::ofstream(path("face.stp")) << body.text(millimetres);
    SimpleSTEPImporter importer;
    importer.kernel = kernel;
    ASSERT_TRUE(importer.import_step_to_torvex(path("face.stp"), path("face.torvex"))) << importer.last_error;
    const std::string refusals = importer.unsupported + (importer.refused_faces.empty() ? "" : importer.refused_faces.front());
    EXPECT_NE(refusals.find("SPHERICAL_SURFACE (a loop does not close: it ends 0.5 from its start"), std::string::npos)
        << refusals;
    EXPECT_EQ(refusals.find("torus"), std::string::npos) << refusals;
}

// A cylinder's parameter-space lines, which share their edges' parameters, are the face's loop
// itself, not points of its edges in space: four corners of a rectangle of the parameter plane
// (that of the kernel's form of the cylinder), exactly.
TEST(StepFaceKinds, ParameterSpaceLinesOfATurningSurfaceAreItsLoop)
{
    StepBody body;
    const std::string made = cylinder_with_seam(body, Pcurves::lines);
    body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + made + "))") + "))");
    const StepImport imported = read_step_text(body.text(millimetres));
    ASSERT_EQ(imported.faces.size(), 1U);
    ASSERT_EQ(imported.faces.front().loops.size(), 1U);
    const StepFaceLoop& loop = imported.faces.front().loops.front();
    EXPECT_TRUE(loop.points.empty());
    ASSERT_EQ(loop.uv.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& a = loop.uv[k];
        const auto& b = loop.uv[(k + 1) % 4];
        const auto& c = loop.uv[(k + 2) % 4];
        const auto& d = loop.uv[(k + 3) % 4];
        // Each side along one parameter, and equal and opposite to the side across from it.
        EXPECT_LE(std::min(std::abs(b[0] - a[0]), std::abs(b[1] - a[1])), 1e-15 * 10) << k;
        EXPECT_NEAR(b[0] - a[0], c[0] - d[0], 1e-14 * 10) << k;
        EXPECT_NEAR(b[1] - a[1], c[1] - d[1], 1e-14 * 10) << k;
    }
}

TEST_F(StepFaceKindsTest, FacesOnTurningSurfacesComeInWithTheAreasOfTheirClosedForms)
{
    const double skirt_area = 10 * wavy_loop_length(&StepFaceKindsTest::settled_integral);
    const struct {
        const char* what;
        std::function<std::string(StepBody&)> face;
        double area;
    } cases[] = {
        {"cylinder with its seam and parameter-space curves",
         [](StepBody& b) { return cylinder_with_seam(b, Pcurves::splines); }, 2 * pi * 5 * 10},
        {"cylinder with its seam and parameter-space lines",
         [](StepBody& b) { return cylinder_with_seam(b, Pcurves::lines); }, 2 * pi * 5 * 10},
        {"cylinder with its seam, edges in space only", [](StepBody& b) { return cylinder_with_seam(b, Pcurves::none); },
         2 * pi * 5 * 10},
        {"cylinder between two circles", cylinder_between_circles, 2 * pi * 5 * 10},
        {"hemisphere over its pole", hemisphere, 2 * pi * 9},
        {"revolved quarter circle over its pole, a parameter-space line around", revolved_dome, 2 * pi * 9},
        {"cone to its apex", cone_to_apex, pi * 2 * std::sqrt(20.0)},
        {"quarter torus", torus_band, 2 * pi * 2 * (10 * pi / 2 + 2)},
        {"extruded quarter circle", extruded_quarter, 5 * pi / 2 * 10},
        {"revolved line, a quarter turn", revolved_quarter, pi * (2 + 3) * std::sqrt(17.0) / 4},
        {"torus band across its outer equator", torus_across_equator, 2 * pi * 2 * (10 * pi / 3 + 2)},
        {"torus elbow, its tube whole", torus_elbow, pi * pi * 10 * 2},
        {"whole torus closed by its two seams", whole_torus, 4 * pi * pi * 10 * 2},
        {"whole sphere closed by its seam from pole to pole", whole_sphere, 4 * pi * 9},
        {"sphere's octant, two meridians meeting at its pole", sphere_corner, pi * 4 / 2},
        {"quarter cylinder, a ruling's parameter-space line a turn away", cylinder_fillet, pi / 2 * 3 * 10},
        {"sphere cut below z = 3, its seam up to the pole", [](StepBody& b) { return sphere_cap(b, true); },
         2 * pi * 7 * 4},
        {"sphere cut below z = 3, its seam up to the pole, edges in space only",
         [](StepBody& b) { return sphere_cap(b, false); }, 2 * pi * 7 * 4},
        {"cone up to its tip, its axis away from the tip", cone_to_tip, pi * 5 * std::sqrt(125.0)},
        {"whole torus with its two seams' parameter-space curves",
         [](StepBody& b) { return whole_torus_with_pcurves(b, 0); }, 4 * pi * pi * 10 * 3},
        {"whole torus with its two seams' parameter-space curves, its loop from the tube's circle",
         [](StepBody& b) { return whole_torus_with_pcurves(b, 1); }, 4 * pi * pi * 10 * 3},
        {"whole torus with its two seams' parameter-space curves, its loop from the equator run back",
         [](StepBody& b) { return whole_torus_with_pcurves(b, 2); }, 4 * pi * pi * 10 * 3},
        {"cone closed by a vertex loop at its apex", cone_with_vertex_loop, pi * 2 * std::sqrt(20.0)},
        {"cone with its seam up to the apex, edges in space only", cone_with_seam_to_apex, pi * 2 * std::sqrt(20.0)},
        {"cone across its apex onto its other nappe", cone_across_apex, pi * (2 * std::sqrt(20.0) + std::sqrt(5.0))},
        {"revolved line, a whole turn between its circles", [](StepBody& b) { return revolved_whole(b, false); },
         pi * (2 + 3) * std::sqrt(17.0)},
        {"revolved line, a whole turn closed by its seam", [](StepBody& b) { return revolved_whole(b, true); },
         pi * (2 + 3) * std::sqrt(17.0)},
        {"extruded circle with its seam at the circle's start", [](StepBody& b) { return extruded_circle(b, 0.0); },
         2 * pi * 5 * 10},
        {"extruded circle with its seam a quarter turn on", [](StepBody& b) { return extruded_circle(b, pi / 2); },
         2 * pi * 5 * 10},
        {"extruded closed spline, its face across the spline's start",
         [](StepBody& b) { return extruded_closed_curve(b, {-0.125, 0.125, -0.125, 0.125}, false); }, 5 * pi / 2 * 10},
        {"extruded closed spline across its start, parameter-space lines past its end",
         [](StepBody& b) { return extruded_closed_curve(b, {0.875, 1.125, 0.875, 1.125}, true); }, 5 * pi / 2 * 10},
        {"extruded closed spline across its start, parameter-space lines before its start",
         [](StepBody& b) { return extruded_closed_curve(b, {-0.125, 0.125, -0.125, 0.125}, true); }, 5 * pi / 2 * 10},
        {"extruded closed spline across its start, a ruling's parameter-space line a turn away",
         [](StepBody& b) { return extruded_closed_curve(b, {-0.125, 0.125, 0.875, 0.125}, true); }, 5 * pi / 2 * 10},
        {"extruded closed spline, three quarters of its wall across its start",
         [](StepBody& b) { return extruded_closed_curve(b, {0.75, 1.5, 0.75, 0.5}, true); }, 5 * 3 * pi / 2 * 10},
        {"extruded closed spline, three quarters of its wall across its start, edges in space only",
         [](StepBody& b) { return extruded_closed_curve(b, {0.75, 1.5, 0.75, 0.5}, false); }, 5 * 3 * pi / 2 * 10},
        {"extruded unclamped closed spline closed by its seam", extruded_unclamped_spline,
         skirt_area},
        {"extruded circle, all of its wall but a slot",
         [](StepBody& b) {
             return extruded_closed_curve(b, {0.01, 0.99, 0.01, 0.99}, true, ClosedProfile::circle);
         },
         5 * 2 * pi * 0.98 * 10},
        {"extruded unclamped closed spline, half its wall across its start",
         [](StepBody& b) { return extruded_unclamped_part(b, 6, 4); },
         10 * wavy_loop_length(&StepFaceKindsTest::settled_integral, 6, 4)},
        {"extruded unclamped closed spline, half its wall within its domain",
         [](StepBody& b) { return extruded_unclamped_part(b, 1, 4); },
         10 * wavy_loop_length(&StepFaceKindsTest::settled_integral, 1, 4)},
        {"B-spline surface periodic in u, closed by its seam",
         [](StepBody& b) { return periodic_spline_skirt(b, SeamPcurves::two); },
         skirt_area},
        {"B-spline surface periodic in u, closed by its seam, one parameter-space line for both its uses",
         [](StepBody& b) { return periodic_spline_skirt(b, SeamPcurves::one); },
         skirt_area},
        {"B-spline surface periodic in u between its two rims",
         [](StepBody& b) { return periodic_spline_skirt(b, SeamPcurves::no_seam); },
         skirt_area},
        {"B-spline surface periodic in u, half of it across its domain's end",
         [](StepBody& b) { return extruded_unclamped_part(b, 6, 4, WavyWall::spline_surface); },
         10 * wavy_loop_length(&StepFaceKindsTest::settled_integral, 6, 4)},
        {"B-spline surface periodic in u, closed by its seam, edges in space only",
         [](StepBody& b) { return periodic_spline_skirt(b, SeamPcurves::none); },
         skirt_area},
        {"sphere less its cap beyond x = 2, both poles kept, its seam split by the cut",
         [](StepBody& b) { return sphere_less_cap(b, false); }, 4 * pi * 49 - 2 * pi * 7 * 5},
        {"sphere less its cap beyond x = 2, both poles kept, its seam's parts used twice and the cut's "
         "parameter-space curves cubic",
         [](StepBody& b) { return sphere_less_cap(b, true); }, 4 * pi * 49 - 2 * pi * 7 * 5},
        {"sphere less its cap beyond x = 2, both poles kept, its loop from the cut, parameter-space curves",
         [](StepBody& b) { return sphere_less_cap(b, true, 1); }, 4 * pi * 49 - 2 * pi * 7 * 5},
        {"sphere less its cap beyond x = 2, both poles kept, its loop from the north pole, parameter-space curves",
         [](StepBody& b) { return sphere_less_cap(b, true, 3); }, 4 * pi * 49 - 2 * pi * 7 * 5},
        {"sphere less its cap beyond x = 2, both poles kept, its loop from the cut, edges in space only",
         [](StepBody& b) { return sphere_less_cap(b, false, 4); }, 4 * pi * 49 - 2 * pi * 7 * 5},
        {"outer side of half a torus", torus_half_outer, pi * 3 * (10 * pi + 2 * 3)},
        {"cone less a box over a quarter", [](StepBody& b) { return cone_less_box(b, 0, 3 * pi / 2); },
         0.75 * pi * 5 * std::sqrt(125.0)},
        {"cone less a box over a quarter, a ruling's parameter-space line a turn away",
         [](StepBody& b) { return cone_less_box(b, 2 * pi, 3 * pi / 2); }, 0.75 * pi * 5 * std::sqrt(125.0)},
        {"cone less a box over a quarter, the ruling after the tip a turn away",
         [](StepBody& b) { return cone_less_box(b, 0, -pi / 2); }, 0.75 * pi * 5 * std::sqrt(125.0)},
        {"rational B-spline cylinder closed in u by its seam, edges in space only",
         [](StepBody& b) { return spline_cylinder(b, true); }, 2 * pi * 5 * 10},
        {"rational B-spline cylinder closed in v by its seam, edges in space only",
         [](StepBody& b) { return spline_cylinder(b, false); }, 2 * pi * 5 * 10},
    };
    // As AP214 and as AP242 files, the latter named as a general writer names it.
    for (const std::string schema : {"AUTOMOTIVE_DESIGN", "AP242DIS"}) {
        for (const auto& c : cases) {
            clear();
            StepBody body;
            const std::string made = c.face(body);
            body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + made + "))") + "))");
            std::ofstream(path("face.stp")) << body.text(millimetres, schema);
            SimpleSTEPImporter importer;
            importer.kernel = kernel;
            ASSERT_TRUE(importer.import_step_to_torvex(path("face.stp"), path("face.torvex"))) << importer.last_error;
            EXPECT_EQ(importer.unsupported, "") << c.what;
            EXPECT_TRUE(importer.refused_faces.empty()) << c.what << ": " << importer.refused_faces.front();
            ASSERT_EQ(importer.faces, 1U) << c.what;
            ASSERT_TRUE(files.load_document_copy(path("face.torvex"))) << files.last_open_summary;
            ASSERT_EQ(registry->entities.size(), 1U) << c.what;
            const int trimmed = registry->entities.begin()->first;
            EXPECT_NEAR(mesh_area(trimmed, 400), c.area, 1e-3 * c.area) << c.what << " (" << schema << ")";
            EXPECT_NEAR(region_area(trimmed), c.area, 1e-6 * c.area) << c.what << " (" << schema << ")";
        }
    }
}

} // namespace
