#pragma once

// STEP files written by hand in the tests, as other systems write them: a data section built one
// instance at a time, and the edges, loops and faces of boundary models.
#include "document_rebuild/rebuild_test_support.h"

#include "exchange/step_text.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

inline Point plus(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Point scaled(const Point& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// A STEP file's data section, one instance after the other.
class StepBody {
public:
    std::string add(const std::string& entity)
    {
        body_ += "#" + std::to_string(next_) + "=" + entity + ";\n";
        return "#" + std::to_string(next_++);
    }
    std::string point(const Point& p)
    {
        return add("CARTESIAN_POINT('',(" + step_text::real(p[0]) + "," + step_text::real(p[1]) + "," +
                   step_text::real(p[2]) + "))");
    }
    std::string direction(const Point& d)
    {
        return add("DIRECTION('',(" + step_text::real(d[0]) + "," + step_text::real(d[1]) + "," +
                   step_text::real(d[2]) + "))");
    }
    // A placement on the z axis at height z.
    std::string placement(double z)
    {
        return add("AXIS2_PLACEMENT_3D(''," + point({0, 0, z}) + "," + direction({0, 0, 1}) + "," +
                   direction({1, 0, 0}) + ")");
    }
    std::string vertex(const Point& p) { return add("VERTEX_POINT(''," + point(p) + ")"); }
    // A parameter-space line from a to b as a degree-1 B-spline in the 2-D context.
    std::string pcurve(const std::string& surface, double a0, double a1, double b0, double b1)
    {
        const std::string line = add("B_SPLINE_CURVE_WITH_KNOTS(''," + std::string("1,(") + plane_point(a0, a1) + "," +
                                     plane_point(b0, b1) + "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)");
        return on_surface(surface, line);
    }
    // A parameter-space curve as a cubic B-spline of `pieces` Bezier spans over t0 ... t1, each the
    // Hermite cubic of the ends' (a, b, da/dt, db/dt) that `at` gives: as a general writer
    // approximates a curve whose parameter-space form is no conic.
    std::string cubic_pcurve(const std::string& surface, const std::function<std::array<double, 4>(double)>& at,
                             double t0, double t1, int pieces)
    {
        const double step = (t1 - t0) / pieces;
        std::string points;
        std::string multiplicities = "4";
        std::string knots = step_text::real(t0);
        for (int k = 0; k < pieces; ++k) {
            const auto from = at(t0 + k * step);
            const auto to = at(t0 + (k + 1) * step);
            points += (k == 0 ? plane_point(from[0], from[1]) + "," : std::string()) +
                      plane_point(from[0] + from[2] * step / 3, from[1] + from[3] * step / 3) + "," +
                      plane_point(to[0] - to[2] * step / 3, to[1] - to[3] * step / 3) + "," +
                      plane_point(to[0], to[1]) + (k + 1 < pieces ? "," : "");
            multiplicities += k + 1 < pieces ? ",3" : ",4";
            knots += "," + step_text::real(t0 + (k + 1) * step);
        }
        return on_surface(surface, add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points + "),.UNSPECIFIED.,.F.,.F.,(" +
                                       multiplicities + "),(" + knots + "),.UNSPECIFIED.)"));
    }
    // The same line as a parameter-space LINE whose parameter runs `span` from a to b, as the
    // parameter of the edge's curve in space runs.
    std::string line_pcurve(const std::string& surface, double a0, double a1, double b0, double b1, double span)
    {
        const double length = std::hypot(b0 - a0, b1 - a1);
        const std::string from = plane_point(a0, a1);
        const std::string along = add("DIRECTION('',(" + step_text::real((b0 - a0) / length) + "," +
                                      step_text::real((b1 - a1) / length) + "))");
        const std::string line =
            add("LINE(''," + from + "," + add("VECTOR(''," + along + "," + step_text::real(length / span) + ")") + ")");
        return on_surface(surface, line);
    }
    // The text of instance `ref` ("#123"), after its "=".
    std::string instance(const std::string& ref) const
    {
        const std::size_t at = body_.find(ref + "=");
        return body_.substr(at + ref.size() + 1, body_.find(";\n", at) - at - ref.size() - 1);
    }
    // Writes `entity` in place of instance `ref`'s text.
    void replace(const std::string& ref, const std::string& entity)
    {
        const std::size_t at = body_.find(ref + "=") + ref.size() + 1;
        body_.replace(at, body_.find(";\n", at) - at, entity);
    }
    // The whole file, its header naming `schema`.
    std::string text(const std::string& units, const std::string& schema = "AUTOMOTIVE_DESIGN") const
    {
        return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('faces'),'2;1');\n"
               "FILE_NAME('faces.stp','2024-01-01T00:00:00',(''),(''),'','','');\n"
               "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" +
               units + body_ + "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    std::string plane_point(double a, double b)
    {
        return add("CARTESIAN_POINT('',(" + step_text::real(a) + "," + step_text::real(b) + "))");
    }
    // The curve of the parameter plane as a PCURVE on `surface`.
    std::string on_surface(const std::string& surface, const std::string& curve)
    {
        if (plane_context_.empty()) {
            plane_context_ = add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                 "REPRESENTATION_CONTEXT('2D SPACE',''))");
        }
        return add("PCURVE(''," + surface + "," + add("DEFINITIONAL_REPRESENTATION('',(" + curve + ")," +
                                                      plane_context_ + ")") + ")");
    }

    std::string body_;
    std::string plane_context_;
    int next_ = 100;
};

inline const char* millimetres = "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                          "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
                          "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))"
                          " REPRESENTATION_CONTEXT('',''));\n";

// A circle about the z axis at height z through the vertex at angle 0, as an edge from it to it.
inline std::string circle_edge(StepBody& body, double z, double radius, const std::string& vertex,
                        const std::string& geometry = "")
{
    const std::string circle = body.add("CIRCLE(''," + body.placement(z) + "," + step_text::real(radius) + ")");
    const std::string curve = geometry.empty() ? circle : body.add("SURFACE_CURVE(''," + circle + ",(" + geometry +
                                                                   "),.PCURVE_S1.)");
    return body.add("EDGE_CURVE(''," + vertex + "," + vertex + "," + curve + ",.T.)");
}

inline std::string oriented(StepBody& body, const std::string& edge, bool forward)
{
    return body.add("ORIENTED_EDGE('',*,*," + edge + "," + (forward ? ".T." : ".F.") + ")");
}

inline std::string face(StepBody& body, const std::vector<std::vector<std::string>>& loops, const std::string& surface,
                 const std::string& name)
{
    std::string bounds;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        std::string edges;
        for (const std::string& e : loops[k]) {
            edges += (edges.empty() ? "" : ",") + e;
        }
        const std::string loop = body.add("EDGE_LOOP('',(" + edges + "))");
        bounds += (k == 0 ? "" : ",") + body.add(std::string(k == 0 ? "FACE_OUTER_BOUND" : "FACE_BOUND") + "(''," +
                                                 loop + ",.T.)");
    }
    return body.add("ADVANCED_FACE('" + name + "',(" + bounds + ")," + surface + ",.T.)");
}

// A straight edge from one vertex to another.
inline std::string line_edge(StepBody& body, const std::string& from, const std::string& to, const Point& a, const Point& b)
{
    const Point d = minus(b, a);
    const std::string line = body.add("LINE(''," + body.point(a) + "," +
                                      body.add("VECTOR(''," + body.direction(d) + "," +
                                               step_text::real(std::sqrt(dot(d, d))) + ")") + ")");
    return body.add("EDGE_CURVE(''," + from + "," + to + "," + line + ",.T.)");
}

// A circle of `radius` about `centre` in the plane normal to `normal`, starting along `x`, as an
// edge from `from` to `to` (its own vertex at its start when none is given).
inline std::string circle_about(StepBody& body, const Point& centre, const Point& normal, const Point& x, double radius,
                         std::string from = "", std::string to = "")
{
    const std::string placement = body.add("AXIS2_PLACEMENT_3D(''," + body.point(centre) + "," +
                                           body.direction(normal) + "," + body.direction(x) + ")");
    const std::string circle = body.add("CIRCLE(''," + placement + "," + step_text::real(radius) + ")");
    if (from.empty()) {
        from = body.vertex(plus(centre, scaled(x, radius)));
    }
    return body.add("EDGE_CURVE(''," + from + "," + (to.empty() ? from : to) + "," + circle + ",.T.)");
}

// The circle of `radius` about the z axis in the plane z = 0 as a closed rational spline from
// angle 0, as a general writer gives a periodic profile: nine control points, the corners
// weighted √½, an eighth of its parameter range [0, 1] to each 45°.
inline std::string closed_spline_circle(StepBody& body, double radius)
{
    std::string points;
    std::string weights;
    for (int k = 0; k < 9; ++k) {
        const double angle = std::numbers::pi / 4 * k;
        const double reach = k % 2 == 0 ? radius : radius * std::sqrt(2.0);
        points += (k == 0 ? "" : ",") + body.point({reach * std::cos(angle), reach * std::sin(angle), 0});
        weights += (k == 0 ? "" : ",") + step_text::real(k % 2 == 0 ? 1.0 : std::sqrt(0.5));
    }
    return body.add("(BOUNDED_CURVE() B_SPLINE_CURVE(2,(" + points + "),.CIRCULAR_ARC.,.T.,.F.) "
                    "B_SPLINE_CURVE_WITH_KNOTS((3,2,2,2,3),(0.,0.25,0.5,0.75,1.),.UNSPECIFIED.) CURVE() "
                    "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE((" + weights +
                    ")) REPRESENTATION_ITEM(''))");
}
