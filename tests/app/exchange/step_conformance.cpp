/*
 * Parses the text of a STEP file and returns a readable message for each broken rule it finds,
 * from attribute counts up to the closure of shells. step_conformance_faults is the way in: it
 * parses the text, hands the parsed file to a Checker and turns an exception into a single
 * message. Checker::run visits the instances once and puts each through the separate checks, which
 * pick out by entity name what concerns them. The checks follow references through target() and
 * append to one shared list, so their order sets the order of the messages and not the verdict.
 * Later checks test sizes and kinds themselves in many places, because a wrong count is reported
 * without stopping the run.
 */
#include "step_conformance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <numeric>
#include <string_view>

namespace {

using step::Instance;
using step::Record;
using step::Value;

// Explicit attribute counts, inherited ones included, of the AP214 entities written.
const std::map<std::string, std::size_t>& attribute_counts()
{
    // Keyed by the name of a simple instance. A count is that of the top-level values, so a list
    // is one value however long it is: CARTESIAN_POINT('',(1.,2.,3.)) has 2. The map is built on
    // the first call and shared afterwards.
    static const std::map<std::string, std::size_t> counts{
        {"APPLICATION_CONTEXT", 1},
        {"APPLICATION_PROTOCOL_DEFINITION", 4},
        {"PRODUCT_CONTEXT", 3},
        {"PRODUCT", 4},
        {"PRODUCT_RELATED_PRODUCT_CATEGORY", 3},
        {"PRODUCT_DEFINITION_FORMATION", 3},
        {"PRODUCT_DEFINITION_CONTEXT", 3},
        {"PRODUCT_DEFINITION", 4},
        {"PRODUCT_DEFINITION_SHAPE", 3},
        {"SHAPE_DEFINITION_REPRESENTATION", 2},
        {"SHAPE_REPRESENTATION", 3},
        {"GEOMETRIC_SET", 2},
        {"UNCERTAINTY_MEASURE_WITH_UNIT", 4},
        {"CARTESIAN_POINT", 2},
        {"DIRECTION", 2},
        {"VECTOR", 3},
        {"LINE", 3},
        {"AXIS2_PLACEMENT_3D", 4},
        {"CIRCLE", 3},
        {"ELLIPSE", 4},
        {"PLANE", 2},
        {"TRIMMED_CURVE", 6},
        {"RECTANGULAR_TRIMMED_SURFACE", 8},
        {"B_SPLINE_CURVE_WITH_KNOTS", 9},
        {"B_SPLINE_SURFACE_WITH_KNOTS", 13},
        {"AXIS1_PLACEMENT", 3},
        {"SPHERICAL_SURFACE", 3},
        {"CYLINDRICAL_SURFACE", 3},
        {"CONICAL_SURFACE", 4},
        {"TOROIDAL_SURFACE", 4},
        {"SURFACE_OF_LINEAR_EXTRUSION", 3},
        {"SURFACE_OF_REVOLUTION", 3},
        {"VERTEX_POINT", 2},
        {"EDGE_CURVE", 5},
        {"ORIENTED_EDGE", 5},
        {"EDGE_LOOP", 2},
        {"FACE_BOUND", 3},
        {"FACE_OUTER_BOUND", 3},
        {"ADVANCED_FACE", 4},
        {"PCURVE", 3},
        {"SURFACE_CURVE", 4},
        {"DEFINITIONAL_REPRESENTATION", 3},
        {"OPEN_SHELL", 2},
        {"CLOSED_SHELL", 2},
        {"MANIFOLD_SOLID_BREP", 2},
        {"SHELL_BASED_SURFACE_MODEL", 2},
    };
    return counts;
}

// Attribute counts of the partial records of complex instances.
const std::map<std::string, std::size_t>& partial_counts()
{
    // Each partial record carries its own attributes without the inherited ones, so a name may
    // stand in both tables with different counts. B_SPLINE_CURVE_WITH_KNOTS has 3 here and 9 as a
    // simple instance: 1 from REPRESENTATION_ITEM, 5 from B_SPLINE_CURVE and its own 3. The
    // surface adds up likewise, 1 + 7 + 5 = 13.
    static const std::map<std::string, std::size_t> counts{
        {"BOUNDED_CURVE", 0},  {"BOUNDED_SURFACE", 0}, {"CURVE", 0},   {"SURFACE", 0},
        {"GEOMETRIC_REPRESENTATION_ITEM", 0}, {"REPRESENTATION_ITEM", 1},
        {"B_SPLINE_CURVE", 5}, {"B_SPLINE_CURVE_WITH_KNOTS", 3}, {"RATIONAL_B_SPLINE_CURVE", 1},
        {"B_SPLINE_SURFACE", 7}, {"B_SPLINE_SURFACE_WITH_KNOTS", 5}, {"RATIONAL_B_SPLINE_SURFACE", 1},
        {"LENGTH_UNIT", 0}, {"NAMED_UNIT", 1}, {"SI_UNIT", 2}, {"PLANE_ANGLE_UNIT", 0}, {"SOLID_ANGLE_UNIT", 0},
        {"GEOMETRIC_REPRESENTATION_CONTEXT", 1}, {"GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT", 1},
        {"GLOBAL_UNIT_ASSIGNED_CONTEXT", 1}, {"REPRESENTATION_CONTEXT", 2},
        {"PARAMETRIC_REPRESENTATION_CONTEXT", 0},
    };
    return counts;
}

// One checker serves one run over one file. Messages pile up in faults_, so a second run() on the
// same object would list them again after the first ones.
class Checker {
public:
    explicit Checker(const step::File& file) : file_(file) {}

    std::vector<std::string> run()
    {
        // The size is tested first, so front() is not reached on an empty list. The name is
        // compared as a prefix because a schema name may be followed by an object identifier in
        // braces.
        if (file_.schemas.size() != 1 || !file_.schemas.front().starts_with("AUTOMOTIVE_DESIGN")) {
            fault("the header does not name the AUTOMOTIVE_DESIGN schema");
        }
        // No check relies on an earlier instance having been visited, since references are looked
        // up in the whole file. An instance may therefore refer forwards as well as backwards.
        for (const auto& [id, instance] : file_.instances) {
            check_counts(instance);
            if (instance.complex) {
                for (std::size_t k = 1; k < instance.records.size(); ++k) {
                    // The comparison is strict, so a record name that occurs twice in a row is a
                    // fault too.
                    if (!(instance.records[k - 1].name < instance.records[k].name)) {
                        fault(where(instance) + "partial records are not in alphabetical order");
                    }
                }
            }
            check_spline(instance);
            check_analytic(instance);
            check_trimmed_surface(instance);
            check_topology(instance);
            // A simple instance has one record, and its name is the entity's type. The context
            // check hangs on the representation that uses the context, so a context of parameter
            // space, which needs no units, is not held to it.
            if (!instance.complex && instance.records.front().name == "SHAPE_REPRESENTATION") {
                check_context(instance);
            }
        }
        return faults_;
    }

private:
    void fault(const std::string& text) { faults_.push_back(text); }
    static std::string where(const Instance& i) { return "#" + std::to_string(i.id) + " " + i.type_name() + ": "; }

    void check_counts(const Instance& instance)
    {
        // The form of the instance decides the table: full counts for a simple instance, partial
        // counts for the records of a complex one.
        const auto& table = instance.complex ? partial_counts() : attribute_counts();
        for (const Record& record : instance.records) {
            const auto found = table.find(record.name);
            // An entity missing from the table is itself a fault, so a new entity in the written
            // files needs its entry in the table for its form.
            if (found == table.end()) {
                fault(where(instance) + record.name + " is not an entity this check knows");
            } else if (found->second != record.values.size()) {
                fault(where(instance) + record.name + " has " + std::to_string(record.values.size()) +
                      " attributes, the schema " + std::to_string(found->second));
            }
        }
    }

    // An id that no instance carries makes at() throw. That ends the run, and
    // step_conformance_faults returns the exception's message as its single fault.
    const Instance& target(const Value& v) const { return file_.instances.at(v.id); }

    bool is_point(const Value& v) const
    {
        return v.kind == Value::Kind::reference && target(v).records.front().name == "CARTESIAN_POINT";
    }

    // Checks the knot rule of a B-spline in one parameter direction: the multiplicities sum to
    // points + degree + 1. A full circle of degree 2 with nine points and multiplicities
    // (3,2,2,2,3) passes, as 12 = 9 + 2 + 1. Curves use it once, surfaces once for u and once for
    // v.
    void check_direction(const Instance& instance, const Value& degree, const Value& multiplicities,
                         std::size_t points)
    {
        std::size_t sum = 0;
        for (const Value& m : multiplicities.items) {
            sum += static_cast<std::size_t>(m.number);
        }
        if (sum != points + static_cast<std::size_t>(degree.number) + 1) {
            fault(where(instance) + "multiplicities sum to " + std::to_string(sum) + " for " +
                  std::to_string(points) + " points of degree " + std::to_string(static_cast<int>(degree.number)));
        }
    }

    // `count` is the number of control points the weights belong to: all those of a curve, or one
    // row of a surface's net.
    void check_weights(const Instance& instance, const std::vector<Value>& weights, std::size_t count)
    {
        if (weights.size() != count) {
            fault(where(instance) + std::to_string(weights.size()) + " weights for " + std::to_string(count) +
                  " points");
        }
        for (const Value& w : weights) {
            // Written as a negated comparison so that a NaN, for which every ordering is false, is
            // refused along with zero and negative weights.
            if (!w.is_number() || !(w.number > 0.0)) {
                fault(where(instance) + "a weight is not positive");
            }
        }
    }

    // Brings the simple and the complex form of a spline into one layout before checking it, so
    // that the rules are written once. After that curve[0] is the degree, curve[1] the control
    // points, knots[0] the multiplicities and knots[1] the knots, whichever form the file used.
    void check_spline(const Instance& instance)
    {
        std::vector<Value> curve, knots, surface, surface_knots;
        const Record* rational_curve = instance.record("RATIONAL_B_SPLINE_CURVE");
        const Record* rational_surface = instance.record("RATIONAL_B_SPLINE_SURFACE");
        if (!instance.complex && instance.records.front().name == "B_SPLINE_CURVE_WITH_KNOTS" &&
            instance.records.front().values.size() == 9) {
            const auto& v = instance.records.front().values;
            // Value 0 is the inherited name. Values 1 to 5 are the attributes a B_SPLINE_CURVE
            // record would hold, and 6 to 8 those of the knots record.
            curve.assign(v.begin() + 1, v.begin() + 6);
            knots.assign(v.begin() + 6, v.end());
        } else if (const Record* c = instance.record("B_SPLINE_CURVE"); c != nullptr && c->values.size() == 5) {
            curve = c->values;
            if (const Record* k = instance.record("B_SPLINE_CURVE_WITH_KNOTS"); k != nullptr && k->values.size() == 3) {
                knots = k->values;
            }
        }
        // An instance that is no curve spline, or whose records have other counts, leaves a vector
        // empty and is passed over. check_counts has already named a wrong count.
        if (!curve.empty() && !knots.empty()) {
            const auto& points = curve[1].items;
            for (const Value& p : points) {
                if (!is_point(p)) {
                    fault(where(instance) + "a control point is no CARTESIAN_POINT");
                }
            }
            check_direction(instance, curve[0], knots[0], points.size());
            // Knots are listed as distinct values with a parallel list of multiplicities, so the
            // two lists pair up one to one.
            if (knots[0].items.size() != knots[1].items.size()) {
                fault(where(instance) + "multiplicities and knots differ in number");
            }
            // Weights exist just for the rational form, which is written as a complex instance
            // with a record of its own.
            if (rational_curve != nullptr) {
                check_weights(instance, rational_curve->values.front().items, points.size());
            }
        }
        if (!instance.complex && instance.records.front().name == "B_SPLINE_SURFACE_WITH_KNOTS" &&
            instance.records.front().values.size() == 13) {
            const auto& v = instance.records.front().values;
            // The same split for a surface, which has two degrees and a net: after the name,
            // values 1 to 7 match a B_SPLINE_SURFACE record and 8 to 12 the knots record.
            // surface[0] and surface[1] are the degrees in u and v, surface[2] is the net, and
            // surface_knots[0] and [1] are the multiplicities in u and v.
            surface.assign(v.begin() + 1, v.begin() + 8);
            surface_knots.assign(v.begin() + 8, v.end());
        } else if (const Record* s = instance.record("B_SPLINE_SURFACE"); s != nullptr && s->values.size() == 7) {
            surface = s->values;
            if (const Record* k = instance.record("B_SPLINE_SURFACE_WITH_KNOTS"); k != nullptr && k->values.size() == 5) {
                surface_knots = k->values;
            }
        }
        if (!surface.empty() && !surface_knots.empty()) {
            const auto& rows = surface[2].items;
            // The first row sets the width the others are held to. An empty net counts as zero
            // columns, which keeps front() from being called on it.
            const std::size_t columns = rows.empty() ? 0 : rows.front().items.size();
            for (const Value& row : rows) {
                if (row.items.size() != columns) {
                    fault(where(instance) + "rows of the net differ in length");
                }
                for (const Value& p : row.items) {
                    if (!is_point(p)) {
                        fault(where(instance) + "a control point is no CARTESIAN_POINT");
                    }
                }
            }
            // The rows of the net follow one another in u and the points within a row in v. The u
            // multiplicities are therefore checked against the number of rows and the v
            // multiplicities against the row length; swapping them would go unnoticed on square
            // nets of equal degrees.
            check_direction(instance, surface[0], surface_knots[0], rows.size());
            check_direction(instance, surface[1], surface_knots[1], columns);
            if (rational_surface != nullptr) {
                const auto& weight_rows = rational_surface->values.front().items;
                // The weights form a net of the same shape as the points: the number of rows is
                // compared here, the length of each row in check_weights.
                if (weight_rows.size() != rows.size()) {
                    fault(where(instance) + "weight rows do not match the net");
                }
                for (const Value& row : weight_rows) {
                    check_weights(instance, row.items, columns);
                }
            }
        }
    }

    // Something that is no number becomes NaN, so that a test such as !(number(v) > 0.0) reports
    // it together with values out of range. Turning that into number(v) <= 0.0 would let it
    // through.
    static double number(const Value& v) { return v.is_number() ? v.number : std::nan(""); }
    // Demands a simple instance. A complex one does not match even when its first record bears the
    // name.
    bool refers_to(const Value& v, const std::string& entity) const
    {
        return v.kind == Value::Kind::reference && !target(v).complex && target(v).records.front().name == entity;
    }

    // Whether `v` refers to an instance holding the `spline` record or, as a simple instance, to
    // one of the `names`.
    bool refers_to_kind(const Value& v, const char* spline, std::initializer_list<std::string_view> names) const
    {
        if (v.kind != Value::Kind::reference) {
            return false;
        }
        const Instance& item = target(v);
        const std::string& name = item.records.front().name;
        // The record lookup recognises complex splines, where the wanted name may stand anywhere
        // among the partial records; the list of names is for simple instances.
        return item.record(spline) != nullptr ||
               (!item.complex && std::find(names.begin(), names.end(), name) != names.end());
    }

    // SURFACE_CURVE is left out on purpose of the rules: an edge may lie on one, which the
    // EDGE_CURVE check allows separately, but a swept surface or the 3-D curve of a SURFACE_CURVE
    // may not.
    bool is_curve(const Value& v) const
    {
        return refers_to_kind(v, "B_SPLINE_CURVE",
                              {"LINE", "CIRCLE", "ELLIPSE", "TRIMMED_CURVE", "B_SPLINE_CURVE_WITH_KNOTS", "BEZIER_CURVE"});
    }

    // Positions, radii and angles within the ranges the geometry schema's types and rules allow.
    void check_analytic(const Instance& instance)
    {
        if (instance.complex) {
            return;
        }
        const Record& r = instance.records.front();
        const auto& v = r.values;
        const bool elementary = r.name == "SPHERICAL_SURFACE" || r.name == "CYLINDRICAL_SURFACE" ||
                                r.name == "CONICAL_SURFACE" || r.name == "TOROIDAL_SURFACE";
        // These four surfaces share their first attributes: name, position, then a radius, which
        // for a torus is the major one. The last attribute of a cone or torus is checked further
        // down.
        if (elementary && v.size() >= 3) {
            if (!refers_to(v[1], "AXIS2_PLACEMENT_3D")) {
                fault(where(instance) + "its position is no AXIS2_PLACEMENT_3D");
            }
            const bool cone = r.name == "CONICAL_SURFACE";
            // A cone may have radius 0, which puts its placement at the apex. The other three need
            // a radius above 0.
            if (!(number(v[2]) > 0.0) && !(cone && number(v[2]) == 0.0)) {
                fault(where(instance) + "its radius is not positive");
            }
        }
        // Both limits are excluded: at 0 the cone would be a cylinder, at a right angle a plane.
        // Since π/2 is about 1.57, a semi-angle written in degrees, such as 30, is caught as well.
        if (r.name == "CONICAL_SURFACE" && v.size() == 4 &&
            !(number(v[3]) > 0.0 && number(v[3]) < std::numbers::pi / 2)) {
            fault(where(instance) + "its semi-angle is not between 0 and a right angle (radians)");
        }
        if (r.name == "TOROIDAL_SURFACE" && v.size() == 4 && !(number(v[3]) > 0.0)) {
            fault(where(instance) + "its minor radius is not positive");
        }
        if ((r.name == "SURFACE_OF_LINEAR_EXTRUSION" || r.name == "SURFACE_OF_REVOLUTION") && v.size() == 3) {
            if (!is_curve(v[1])) {
                fault(where(instance) + "its swept curve is no curve");
            }
            // An extrusion needs a VECTOR, which gives direction and length, while a revolution
            // needs a point and a direction to turn about, hence the AXIS1_PLACEMENT.
            const bool extrusion = r.name == "SURFACE_OF_LINEAR_EXTRUSION";
            if (!refers_to(v[2], extrusion ? "VECTOR" : "AXIS1_PLACEMENT")) {
                fault(where(instance) + (extrusion ? "its axis is no VECTOR" : "its axis is no AXIS1_PLACEMENT"));
            }
        }
    }

    // Distinct bounds, and senses that follow the bounds' order where the schema demands it: in u
    // for elementary surfaces other than planes and for revolutions, in v for spheres and tori.
    void check_trimmed_surface(const Instance& instance)
    {
        if (instance.complex || instance.records.front().name != "RECTANGULAR_TRIMMED_SURFACE" ||
            instance.records.front().values.size() != 8) {
            return;
        }
        const auto& v = instance.records.front().values;
        // The attributes run name, basis surface, u1, u2, v1, v2, u sense, v sense. The bounds
        // come in pairs by direction, not as two corner points.
        const double u1 = number(v[2]), u2 = number(v[3]), v1 = number(v[4]), v2 = number(v[5]);
        if (!(u1 != u2) || !(v1 != v2)) {
            fault(where(instance) + "a pair of bounds is equal or not numbers");
        }
        const bool usense = v[6].text == "T";
        const bool vsense = v[7].text == "T";
        // A basis written as a complex instance, such as a rational spline, is none of the
        // surfaces whose sense is tied to the order of the bounds.
        if (v[1].kind != Value::Kind::reference || target(v[1]).complex) {
            return;
        }
        const std::string basis = target(v[1]).records.front().name;
        const bool turning = basis == "SPHERICAL_SURFACE" || basis == "CYLINDRICAL_SURFACE" ||
                             basis == "CONICAL_SURFACE" || basis == "TOROIDAL_SURFACE" ||
                             basis == "SURFACE_OF_REVOLUTION";
        // The sense must be true exactly when the second bound is the larger. Bounds 0 and 3 call
        // for .T., bounds 3 and 0 for .F.; the opposite flag would mean the part that runs the
        // other way round the period.
        if (turning && usense != (u2 > u1)) {
            fault(where(instance) + "its u sense does not follow its u bounds");
        }
        // Spheres and tori alone have this rule in v. A cylinder, cone or revolution may carry
        // either flag there.
        if ((basis == "SPHERICAL_SURFACE" || basis == "TOROIDAL_SURFACE") && vsense != (v2 > v1)) {
            fault(where(instance) + "its v sense does not follow its v bounds");
        }
    }

    // RECTANGULAR_TRIMMED_SURFACE is not in the list, although attribute_counts knows it: a face
    // is bounded by its loops and refers to the untrimmed surface.
    bool is_face_surface(const Value& v) const
    {
        return refers_to_kind(v, "B_SPLINE_SURFACE",
                              {"PLANE", "SPHERICAL_SURFACE", "CYLINDRICAL_SURFACE", "CONICAL_SURFACE",
                               "TOROIDAL_SURFACE", "SURFACE_OF_LINEAR_EXTRUSION", "SURFACE_OF_REVOLUTION",
                               "B_SPLINE_SURFACE_WITH_KNOTS"});
    }

    // The vertex an oriented edge starts (or ends) at, following its orientation; 0 when the edge
    // is malformed (the counts check names that).
    std::int64_t oriented_vertex(const Value& oriented, bool start) const
    {
        if (!refers_to(oriented, "ORIENTED_EDGE")) {
            return 0;
        }
        const auto& o = target(oriented).records.front().values;
        if (o.size() != 5 || !refers_to(o[3], "EDGE_CURVE")) {
            return 0;
        }
        const auto& e = target(o[3]).records.front().values;
        const bool forward = o[4].text == "T";
        // Values 1 and 2 of an EDGE_CURVE are its start and end vertex. An edge used forwards
        // starts at value 1, and one used backwards ends there, so both cases where `start` equals
        // `forward` pick 1 and the other two pick 2.
        const Value& vertex = e[start == forward ? 1 : 2];
        return vertex.kind == Value::Kind::reference ? vertex.id : 0;
    }

    // Advanced faces on a surface of an allowed kind with one outer bound at most, bounds that are
    // loops, loops whose oriented edges run end to start round to the first, edges between vertex
    // points along a curve, pcurves in a parametric representation, and closed shells in which
    // every edge is used once in each direction.
    void check_topology(const Instance& instance)
    {
        if (instance.complex) {
            return;
        }
        const Record& r = instance.records.front();
        const auto& v = r.values;
        if (r.name == "ADVANCED_FACE" && v.size() == 4) {
            if (!is_face_surface(v[2])) {
                fault(where(instance) + "its surface is not of a kind an advanced face may lie on");
            }
            int outer = 0;
            for (const Value& bound : v[1].items) {
                // The bounds are counted over the whole face before judging, since each may be
                // valid alone. A face with no FACE_OUTER_BOUND passes as long as it has some
                // bound.
                outer += refers_to(bound, "FACE_OUTER_BOUND") ? 1 : 0;
                if (!refers_to(bound, "FACE_OUTER_BOUND") && !refers_to(bound, "FACE_BOUND")) {
                    fault(where(instance) + "a bound is no FACE_BOUND");
                }
            }
            if (v[1].items.empty() || outer > 1) {
                fault(where(instance) + "it has no bound or more than one outer bound");
            }
            // Compares the direction of the loops with the surface's parameters. It passes over
            // faces whose edges lack the B-spline pcurves it needs.
            check_orientation(instance);
        }
        if ((r.name == "FACE_BOUND" || r.name == "FACE_OUTER_BOUND") && v.size() == 3 &&
            !refers_to(v[1], "EDGE_LOOP") && !refers_to(v[1], "VERTEX_LOOP")) {
            fault(where(instance) + "its bound is no loop");
        }
        if (r.name == "EDGE_LOOP" && v.size() == 2) {
            const auto& edges = v[1].items;
            for (std::size_t k = 0; k < edges.size(); ++k) {
                const std::int64_t end = oriented_vertex(edges[k], false);
                // The modulo leads from the last edge back to the first. In a loop of one edge,
                // such as a full circle, the edge is its own successor: (0 + 1) % 1 = 0, and it
                // passes when it starts and ends at the same vertex.
                const std::int64_t next = oriented_vertex(edges[(k + 1) % edges.size()], true);
                // The test for 0 is needed because two malformed edges in a row would both give 0
                // and so seem to meet.
                if (end == 0 || end != next) {
                    fault(where(instance) + "edge " + std::to_string(k + 1) + " does not end where the next starts");
                }
            }
            // An empty loop skips the walk above and would otherwise pass.
            if (edges.empty()) {
                fault(where(instance) + "it has no edge");
            }
        }
        if (r.name == "EDGE_CURVE" && v.size() == 5) {
            if (!refers_to(v[1], "VERTEX_POINT") || !refers_to(v[2], "VERTEX_POINT")) {
                fault(where(instance) + "an end is no VERTEX_POINT");
            }
            if (!is_curve(v[3]) && !refers_to(v[3], "SURFACE_CURVE")) {
                fault(where(instance) + "its geometry is no curve");
            }
        }
        if (r.name == "SURFACE_CURVE" && v.size() == 4) {
            if (!is_curve(v[1])) {
                fault(where(instance) + "its 3-D curve is no curve");
            }
            for (const Value& associated : v[2].items) {
                // A surface may stand in place of a PCURVE: it says which surface the curve lies
                // on without giving the curve in its parameters.
                if (!refers_to(associated, "PCURVE") && !is_face_surface(associated)) {
                    fault(where(instance) + "an associated geometry is neither a PCURVE nor a surface");
                }
            }
        }
        if (r.name == "PCURVE" && v.size() == 3) {
            if (!is_face_surface(v[1])) {
                fault(where(instance) + "its basis is no surface");
            }
            if (!refers_to(v[2], "DEFINITIONAL_REPRESENTATION")) {
                // The kind is tested first, so that d is read from a DEFINITIONAL_REPRESENTATION.
                // Its value 2 is the context, a complex instance in which the parametric part is
                // one record among several.
                fault(where(instance) + "its curve is not in a DEFINITIONAL_REPRESENTATION");
            } else if (const auto& d = target(v[2]).records.front().values; d.size() == 3 &&
                       (d[2].kind != Value::Kind::reference ||
                        target(d[2]).record("PARAMETRIC_REPRESENTATION_CONTEXT") == nullptr)) {
                fault(where(instance) + "its representation's context is not parametric");
            }
        }
        if (r.name == "CLOSED_SHELL" && v.size() == 2) {
            check_closed(instance, v[1].items);
        }
        // An open shell gets no count of edge uses, because the edges on its rim belong to one
        // face.
        if (r.name == "OPEN_SHELL" && v.size() == 2) {
            for (const Value& face : v[1].items) {
                if (!refers_to(face, "ADVANCED_FACE")) {
                    fault(where(instance) + "a face is no ADVANCED_FACE");
                }
            }
        }
        if (r.name == "SHELL_BASED_SURFACE_MODEL" && v.size() == 2) {
            for (const Value& shell : v[1].items) {
                if (!refers_to(shell, "OPEN_SHELL") && !refers_to(shell, "CLOSED_SHELL")) {
                    fault(where(instance) + "a member is no OPEN_SHELL or CLOSED_SHELL");
                }
            }
        }
        if (r.name == "MANIFOLD_SOLID_BREP" && v.size() == 2 && !refers_to(v[1], "CLOSED_SHELL")) {
            fault(where(instance) + "its outer shell is no CLOSED_SHELL");
        }
    }

    // The control polygon of a B-spline of the parameter plane (polynomial or rational) that a
    // PCURVE holds; empty for any other form. Its sense is the curve's for the loops written here
    // (a degree-1 curve is its polygon; a convex arc turns the way its polygon does).
    std::vector<std::array<double, 2>> parameter_polygon(const Value& pcurve) const
    {
        std::vector<std::array<double, 2>> polygon;
        const auto& p = target(pcurve).records.front().values;
        if (p.size() != 3 || !refers_to(p[2], "DEFINITIONAL_REPRESENTATION")) {
            return polygon;
        }
        const auto& d = target(p[2]).records.front().values;
        if (d.size() != 3 || d[1].items.size() != 1 || !refers_to_kind(d[1].items.front(), "B_SPLINE_CURVE", {"B_SPLINE_CURVE_WITH_KNOTS"})) {
            return polygon;
        }
        const Instance& curve = target(d[1].items.front());
        const bool simple = !curve.complex;
        // The simple form begins with the inherited name, which the B_SPLINE_CURVE record lacks.
        // Everything shifts by one between them: the control points are value 2 of 9 or value 1 of
        // 5.
        const auto& c = simple ? curve.records.front().values : curve.record("B_SPLINE_CURVE")->values;
        if (c.size() != (simple ? 9U : 5U)) {
            return polygon;
        }
        for (const Value& corner : c[simple ? 2 : 1].items) {
            const auto& xy = target(corner).records.front().values;
            // Takes two-dimensional points and leaves out others. A degree-1 pcurve gives its two
            // ends; a cubic of n Bezier spans with shared ends gives 3n + 1 corners.
            if (xy.size() == 2 && xy[1].items.size() == 2) {
                polygon.push_back({number(xy[1].items[0]), number(xy[1].items[1])});
            }
        }
        return polygon;
    }

    // The coordinates of a 3-D point.
    std::array<double, 3> coordinates(const Value& point) const
    {
        // Reads three coordinates without testing for them, so the caller must pass a reference to
        // a 3-D CARTESIAN_POINT.
        const auto& xyz = target(point).records.front().values[1].items;
        return {number(xyz[0]), number(xyz[1]), number(xyz[2])};
    }

    // A face whose edges all carry B-spline PCURVEs on its surface: each edge's 3-D B-spline
    // begins and ends at its vertices, and the loops run with the face on their left seen
    // against the face's normal: the outer bound counter-clockwise in (u, v), the others clockwise,
    // the edges' senses, the bounds' orientations and the face's sense taken into account.
    void check_orientation(const Instance& face)
    {
        // Returns at the first bound or edge that is not of the expected form, and the rest of the
        // face then goes unchecked. A partial loop would give a meaningless area.
        const auto& f = face.records.front().values;
        const bool face_sense = f[3].text == "T";
        for (const Value& bound : f[1].items) {
            const auto& b = target(bound).records.front().values;
            if (b.size() != 3 || !refers_to(b[1], "EDGE_LOOP")) {
                return;
            }
            std::vector<std::array<double, 2>> loop;
            for (const Value& oriented : target(b[1]).records.front().values[1].items) {
                const auto& o = target(oriented).records.front().values;
                if (o.size() != 5 || !refers_to(o[3], "EDGE_CURVE")) {
                    return;
                }
                const auto& e = target(o[3]).records.front().values;
                if (!refers_to(e[3], "SURFACE_CURVE")) {
                    return;
                }
                const auto& sc = target(e[3]).records.front().values;
                std::vector<std::array<double, 2>> polygon;
                for (const Value& associated : sc[2].items) {
                    // An edge between two faces carries a PCURVE for each of their surfaces. The
                    // one whose basis surface is this face's is wanted, as the other lives in
                    // different parameters.
                    if (refers_to(associated, "PCURVE") && target(associated).records.front().values[1].id == f[2].id) {
                        polygon = parameter_polygon(associated);
                    }
                }
                if (polygon.size() < 2) {
                    return;
                }
                const bool along = e[4].text == "T";
                check_edge_ends(target(o[3]), sc[1], along);
                // Two flags can each turn the pcurve round: the EDGE_CURVE's sense and the
                // ORIENTED_EDGE's orientation. When both are .F. the reversals cancel, so the
                // polygon is reversed just when they differ.
                if (along != (o[4].text == "T")) {
                    std::reverse(polygon.begin(), polygon.end());
                }
                // The last corner is dropped because the next edge begins there; the last edge
                // closes on the first corner of the loop.
                loop.insert(loop.end(), polygon.begin(), polygon.end() - 1);
            }
            double area = 0.0;
            for (std::size_t k = 0; k < loop.size(); ++k) {
                const auto& a = loop[k];
                const auto& c = loop[(k + 1) % loop.size()];
                // Shoelace formula, positive for a counter-clockwise loop. The unit square (0,0),
                // (1,0), (1,1), (0,1) adds 0 + 0.5 + 0.5 + 0 = 1, and run backwards it gives -1.
                area += 0.5 * (a[0] * c[1] - c[0] * a[1]);
            }
            // The sign holds as it is when the bound's orientation and the face's sense agree, and
            // flips when one of them is .F. With a reversed face and a bound marked .T., an outer
            // loop must therefore run clockwise in (u, v), as the face is seen from the other side
            // of its surface.
            const bool counter_clockwise = (area > 0.0) == ((b[2].text == "T") == face_sense);
            // A loop that encloses nothing has no sense to check.
            if (area != 0.0 && counter_clockwise != refers_to(bound, "FACE_OUTER_BOUND")) {
                fault(where(target(bound)) + "the loop does not run with the face on its left");
            }
        }
    }

    // A clamped B-spline edge curve starts at the edge's start vertex and ends at its end vertex
    // (the other way round against the edge's sense).
    void check_edge_ends(const Instance& edge, const Value& curve, bool along)
    {
        // Lines, circles and rational splines in complex form are passed over; what follows relies
        // on the layout of the simple B-spline.
        if (!refers_to(curve, "B_SPLINE_CURVE_WITH_KNOTS")) {
            return;
        }
        const auto& e = edge.records.front().values;
        // A clamped spline passes through its first and last control point, so these can stand for
        // the ends of the curve without evaluating it.
        const auto& corners = target(curve).records.front().values[2].items;
        const auto vertex = [&](const Value& v) { return coordinates(target(v).records.front().values[1]); };
        const auto first = coordinates(corners.front());
        const auto last = coordinates(corners.back());
        // The coordinates are compared exactly, with no tolerance: the curve's end points and the
        // vertices must be written with the same values. A closed edge has the same vertex on both
        // sides and needs both ends of its curve there.
        if (first != vertex(e[along ? 1 : 2]) || last != vertex(e[along ? 2 : 1])) {
            fault(where(edge) + "its curve does not run between its vertices");
        }
    }

    // Each edge of a closed shell bounds two of its faces, once in each direction.
    void check_closed(const Instance& shell, const std::vector<Value>& faces)
    {
        // Counts the uses of each edge by its id, forwards first and backwards second. A new entry
        // starts at zero for both.
        std::map<std::int64_t, std::pair<int, int>> uses;
        for (const Value& face : faces) {
            if (!refers_to(face, "ADVANCED_FACE")) {
                fault(where(shell) + "a face is no ADVANCED_FACE");
                continue;
            }
            const auto& f = target(face).records.front().values;
            // The empty vector makes the two branches one type, so the range is a temporary copy
            // that lives as long as the loop. A face with a wrong count contributes no edges.
            for (const Value& bound : f.size() == 4 ? f[1].items : std::vector<Value>{}) {
                const auto& b = target(bound).records.front().values;
                if (b.size() != 3 || !refers_to(b[1], "EDGE_LOOP")) {
                    continue;
                }
                const bool bound_sense = b[2].text == "T";
                for (const Value& oriented : target(b[1]).records.front().values[1].items) {
                    if (!refers_to(oriented, "ORIENTED_EDGE")) {
                        continue;
                    }
                    const auto& o = target(oriented).records.front().values;
                    // The bound's orientation reverses its whole loop, so an edge counts as
                    // forward when both flags agree. The face's sense stays out of it: it relates
                    // the surface's normal to the face's and does not change how the loop runs
                    // round the face.
                    const bool forward = (o[4].text == "T") == bound_sense;
                    auto& [ahead, back] = uses[o[3].id];
                    ++(forward ? ahead : back);
                }
            }
        }
        for (const auto& [edge, count] : uses) {
            // One use each way passes even when both come from one face, as with the seam of a
            // cylinder. Counts of 1 and 0 mean a gap in the shell; 2 and 0 mean two neighbours
            // that face opposite ways.
            if (count.first != 1 || count.second != 1) {
                fault(where(shell) + "edge #" + std::to_string(edge) + " is not used once in each direction");
            }
        }
    }

    void check_context(const Instance& representation)
    {
        const auto& values = representation.records.front().values;
        if (values.size() != 3 || values[2].kind != Value::Kind::reference) {
            return;
        }
        const Instance& context = target(values[2]);
        // A context is a complex instance, so its parts are looked up as records. The units in
        // `millimetres` of step_body.h have no uncertainty part, and a SHAPE_REPRESENTATION using
        // them as its context would be reported here.
        if (context.record("GEOMETRIC_REPRESENTATION_CONTEXT") == nullptr ||
            context.record("GLOBAL_UNIT_ASSIGNED_CONTEXT") == nullptr ||
            context.record("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT") == nullptr) {
            fault(where(representation) + "its context lacks the geometric, unit or uncertainty part");
            // Leaving here keeps the unit loop below from reading a record that may be absent.
            return;
        }
        bool length_unit = false;
        for (const Value& unit : context.record("GLOBAL_UNIT_ASSIGNED_CONTEXT")->values.front().items) {
            // A length unit is recognised by its LENGTH_UNIT record, whatever its scale; angle
            // units in the same list are passed over.
            length_unit = length_unit || target(unit).record("LENGTH_UNIT") != nullptr;
        }
        if (!length_unit) {
            fault(where(representation) + "its context assigns no length unit");
        }
    }

    // Held by reference, so the parsed file must outlive the checker.
    const step::File& file_;
    std::vector<std::string> faults_;
};

} // namespace

// An empty result means that none of these rules was found broken.
std::vector<std::string> step_conformance_faults(const std::string& text)
{
    try {
        // A text that cannot be parsed and a reference to an absent instance both surface as
        // exceptions, so callers get a list of faults in either case and need no handler of their
        // own for them.
        return Checker(step::parse(text)).run();
    } catch (const std::exception& error) {
        return {std::string("not an exchange structure: ") + error.what()};
    }
}
