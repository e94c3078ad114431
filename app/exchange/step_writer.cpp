/*
 * Writes a saved document as the text of a STEP file in millimetres and radians. write_step_text
 * adds the product, unit and context instances to a DataSection, hands the entities to
 * GeometryWriter one by one, sorts the returned items into a geometric set and shells, and joins
 * the lines under a header. GeometryWriter writes an exact form where it has one and otherwise
 * turns to the approximation's callbacks. Children are added before the instance that refers to
 * them. An entity that throws is undone whole: first its lines, then the writer's memory of their
 * numbers.
 */
#include "exchange/step_writer.h"

#include "support/text_format.h"
#include "exchange/step_text.h"
#include "files/saved_entry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
// The vector must not be zero: 0 × (1 / 0) gives NaN components, which step_text::real refuses
// when they are written.
Vec unit(const Vec& a) { return scaled(a, 1.0 / length(a)); }

constexpr double two_pi = 2.0 * std::numbers::pi;

// The direction the kernel's angle u = 0 points to on a sphere, cylinder, cone or torus about the
// unit `axis`: each class takes its own reference direction from the axis. Written as the
// placement's reference direction, it makes the file's parameters the kernel's.
Vec kernel_reference(const std::string& type, const Vec& axis)
{
    const Vec x_axis{1.0, 0.0, 0.0};
    const Vec y_axis{0.0, 1.0, 0.0};
    const Vec z_axis{0.0, 0.0, 1.0};
    // The cut at 0.9 keeps the helper axis well away from parallel, so the cross product stays at
    // least about 0.44 long and can be normalised. For the axis (0, 0, 1) a sphere gets z × x =
    // (0, 1, 0), and a cylinder the same by its own rule.
    if (type == "sphere") {
        return unit(cross(axis, std::abs(axis[0]) < 0.9 ? x_axis : y_axis));
    }
    if (type == "cylinder") {
        return unit(cross(axis, std::abs(axis[2]) < 0.9 ? z_axis : x_axis));
    }
    if (type == "cone") {
        // Two cross products are needed here: y is only a helper at right angles to the axis, and
        // y × axis is the reference. The axis (0, 0, 1) gives y = (0, 1, 0) and then (1, 0, 0).
        const Vec y = unit(cross(axis, std::abs(axis[0]) > 0.9 ? y_axis : x_axis));
        return unit(cross(y, axis));
    }
    // The operands stand the other way round than for the cylinder, so the axis (0, 0, 1) gives x
    // × z = (0, -1, 0). Swapping them would turn the parameters by half a turn.
    return unit(cross(std::abs(axis[2]) < 0.9 ? z_axis : x_axis, axis)); // torus
}

// The exchange form's list, "(a, b)"; no items give "()".
std::string joined(const std::vector<std::string>& items)
{
    std::string text = "(";
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : ", ") + items[k];
    }
    return text + ")";
}

std::string ref(int id) { return "#" + std::to_string(id); }

std::string triple(const Vec& p)
{
    return joined({step_text::real(p[0]), step_text::real(p[1]), step_text::real(p[2])});
}

template <typename Number>
std::string numbers(const std::vector<Number>& values)
{
    std::vector<std::string> items;
    items.reserve(values.size());
    for (const Number value : values) {
        // Integers and reals are different tokens in the file: a multiplicity must leave as "3"
        // and a knot as "3.", so the element type picks the form.
        if constexpr (std::is_integral_v<Number>) {
            items.push_back(std::to_string(value));
        } else {
            items.push_back(step_text::real(value));
        }
    }
    return joined(items);
}

// Distinct knots and their multiplicities, checked against the control points and the degree.
struct KnotRuns {
    std::vector<double> values;
    std::vector<int> multiplicities;
};

// Folds a full knot vector into runs: {0, 0, 0, 0, 1, 1, 1, 1} with 4 points and degree 3 gives
// the values {0, 1} and the multiplicities {4, 4}. `what` goes before the error text, "u: " or "v:
// " for a surface.
KnotRuns knot_runs(const std::vector<double>& knots, std::size_t point_count, int degree, const std::string& what)
{
    if (degree < 1 || static_cast<std::size_t>(degree) >= point_count) {
        throw EntryError(what + "degree " + std::to_string(degree) + " does not fit " + std::to_string(point_count) +
                         " control points");
    }
    // A B-spline has points + degree + 1 knots, so 5 points of degree 3 need 9. The test above has
    // already ruled out a degree below 1, so the cast cannot wrap.
    if (knots.size() != point_count + static_cast<std::size_t>(degree) + 1) {
        throw EntryError(what + std::to_string(knots.size()) + " knots for " + std::to_string(point_count) +
                         " control points of degree " + std::to_string(degree));
    }
    KnotRuns runs;
    for (const double knot : knots) {
        // Only exactly equal neighbours join a run; two knots that differ in their last bit stay
        // two knots with one multiplicity each.
        if (!runs.values.empty() && knot == runs.values.back()) {
            ++runs.multiplicities.back();
            continue;
        }
        if (!runs.values.empty() && knot < runs.values.back()) {
            throw EntryError(what + "knots decrease");
        }
        runs.values.push_back(knot);
        runs.multiplicities.push_back(1);
    }
    for (const int m : runs.multiplicities) {
        if (m > degree + 1) {
            throw EntryError(what + "a knot is repeated more than degree + 1 times");
        }
    }
    return runs;
}

// The clamped knots of a Bézier curve over [0, 1]: 4 points give four zeros and four ones, which
// is points + degree + 1 = 8 for degree 3.
std::vector<double> single_span_knots(int point_count)
{
    std::vector<double> knots(static_cast<std::size_t>(point_count), 0.0);
    knots.resize(2 * static_cast<std::size_t>(point_count), 1.0);
    return knots;
}

// The weights of a rational entity (a NURBS type, or one that holds weights), checked positive;
// no value for a polynomial one. A NURBS entity without its weights cannot be written.
std::optional<std::vector<double>> rational_weights(const SavedEntry& entry, std::size_t point_count)
{
    if (!entry.type().starts_with("nurbs_") && entry.find("weights") == nullptr) {
        return std::nullopt;
    }
    auto weights = entry.weights(point_count, true);
    for (const double w : *weights) {
        // Written as !(w > 0) so that NaN fails too; w <= 0 would let it through.
        if (!(w > 0.0) || !std::isfinite(w)) {
            throw EntryError("a weight is not a positive number");
        }
    }
    return weights;
}

// The data section: instance numbers from #1000, each line added whole.
class DataSection {
public:
    // Returns the number the line got, for others to refer to. Numbers follow the lines without
    // gaps, so next_ stays at 1000 plus the number of lines; roll_back relies on that.
    int add(const std::string& body)
    {
        const int id = next_++;
        lines_.push_back(ref(id) + " = " + body + ";");
        return id;
    }
    // Forgets everything added after `mark` (an entity that failed half-way).
    std::size_t mark() const { return lines_.size(); }
    // With ten lines, 1000 to 1009, and a mark of 7, next_ goes from 1010 back to 1007 and three
    // lines are dropped. Their numbers are given out again, so nothing may keep them.
    void roll_back(std::size_t mark)
    {
        next_ -= static_cast<int>(lines_.size() - mark);
        lines_.resize(mark);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    int next() const { return next_; }

private:
    int next_ = 1000;
    std::vector<std::string> lines_;
};

// Turns document entries into instances of the data section and returns the number of the top one.
// It holds references to what it is given, so the data section, the handle map, the callbacks and
// the result must outlive it. An exception may leave lines behind; the caller removes them with
// roll_back and then calls rolled_back.
class GeometryWriter {
public:
    // `by_handle` finds the document's curves that surfaces are built on; `approximation` gives
    // the B-spline forms of entities without an exact one, told in the result's `approximated`.
    GeometryWriter(DataSection& data, const std::map<int, const Json*>& by_handle,
                   const SplineApproximation& approximation, StepExport& result)
        : data_(data), by_handle_(by_handle), approximation_(approximation), result_(result)
    {}

    // The representation item of one document entry; EntryError when it has no exact STEP form.
    // A curve also swept into a surface is written once and shared.
    int write(const SavedEntry& entry, const std::string& name)
    {
        // Handle 0 stands for no identity and is not shared. A shared curve keeps the name it was
        // first written with.
        if (const auto shared = curves_.find(entry.saved_handle());
            entry.saved_handle() != 0 && shared != curves_.end()) {
            return shared->second.item;
        }
        // The kernel's own values, where it holds the entity, whatever the document kept of them.
        std::optional<Json> held;
        // Both the callback and its answer may be missing; the document's entry then serves.
        // `held` stays in this scope for as long as `source` is used.
        if (approximation_.kernel_entry && entry.saved_handle() != 0) {
            held = approximation_.kernel_entry(entry.saved_handle());
        }
        const SavedEntry source = held ? SavedEntry(*held) : entry;
        // The handle comes from the document's entry, not from the kernel's record, so that the
        // callbacks and the shared curves go by the document's identity.
        const int item = write_new(source, entry.saved_handle(), name);
        if (entry.saved_handle() != 0 && is_curve(source.type())) {
            // The range is taken from the values that were written, so a surface built on this
            // curve is trimmed to the curve in the file even where the document's own entry
            // differs.
            curves_[entry.saved_handle()] = {item, curve_range(source)};
        }
        return item;
    }

    // Forgets the shared curves written after the data section was rolled back.
    void rolled_back()
    {
        // This must run after the data section's roll_back, since next() then marks the first
        // number that is free again. An entry kept past it would point at whatever line takes that
        // number next. A curve written for a surface that failed is forgotten too and is written
        // afresh when its own turn comes.
        std::erase_if(curves_, [&](const auto& written) { return written.second.item >= data_.next(); });
        std::erase_if(faces_, [&](int item) { return item >= data_.next(); });
        std::erase_if(shells_, [&](int item) { return item >= data_.next(); });
        if (plane_context_ >= data_.next()) {
            plane_context_ = 0;
        }
    }

    // Whether `item` is a face or a shell of faces, which go into the shell-based model rather
    // than the geometric set.
    bool is_face(int item) const { return faces_.contains(item); }
    bool is_shell(int item) const { return shells_.contains(item); }

private:
    // The types that can be shared and can serve as a stored profile. Each has its own branch in
    // write_new and a case in curve_range, so a new one needs all three.
    static bool is_curve(const std::string& type)
    {
        return type == "line" || type == "circle" || type == "arc" || type == "ellipse" || type == "bezier_curve" ||
               type == "bspline_curve" || type == "nurbs_curve";
    }

    // The parameter range of a curve as written: a trimmed line from 0 to 1, a circle once
    // around, an arc or ellipse between its angles, a spline over its knots.
    static std::pair<double, double> curve_range(const SavedEntry& entry)
    {
        const std::string& type = entry.type();
        if (type == "line") {
            const auto [a, b] = line_ends(entry);
            // A line's parameter is its length here, which matches the trims that line() writes:
            // ends 5 apart give 0 to 5.
            return {0.0, length(sub(b, a))};
        }
        if (type == "circle") {
            return {0.0, two_pi};
        }
        if (type == "arc" || type == "ellipse") {
            return {entry.number("start_angle"), entry.number("end_angle")};
        }
        if (type == "bezier_curve") {
            return {0.0, 1.0};
        }
        const Json* stored = entry.find("knots");
        const auto knots = SavedEntry::numbers(stored != nullptr ? stored : entry.find("knot_vector"), "knots");
        const int degree = SavedEntry::integer(entry.find("degree"), "degree");
        // The valid range of a B-spline skips `degree` knots at each end: degree 2 over the knots
        // 0 to 6 runs from knots[2] = 2 to knots[4] = 4. The indices hold because the curve was
        // written first, and knot_runs refused a vector of the wrong length.
        return {knots[static_cast<std::size_t>(degree)], knots[knots.size() - 1 - static_cast<std::size_t>(degree)]};
    }

    // The entry of the document's entity `handle` (0 for a curve inside another entry).
    int write_new(const SavedEntry& entry, int handle, const std::string& name)
    {
        // The order of the cases matters: exact forms by type come first, then the kernel's
        // patches, then its trimmed face, then a spline the entry itself holds, and the
        // approximation last. A callback that is missing or gives no value lets the entry fall
        // through to the next case, and handle 0 passes all three callbacks by.
        const std::string& type = entry.type();
        if (type == "point") {
            const Json* xyz =
                SavedEntry::find({&entry.geometry(), &entry.parameters(), &entry.properties(), &entry.entry()},
                                 "coordinates");
            return point(SavedEntry::point(xyz, "coordinates"), name);
        }
        if (type == "line") {
            return line(entry, name);
        }
        if (type == "circle") {
            return circle(entry, name);
        }
        if (type == "arc") {
            // The full circle is the unnamed basis; the name goes on the trimmed curve, which is
            // the item returned.
            const int basis = circle(entry, "");
            return trimmed(name, basis, entry.number("start_angle"), entry.number("end_angle"));
        }
        if (type == "ellipse") {
            return ellipse(entry, name);
        }
        if (type == "bezier_curve" || type == "bspline_curve" || type == "nurbs_curve") {
            return spline_curve(entry, name, type == "bezier_curve");
        }
        if (type == "bezier_surface" || type == "bspline_surface" || type == "nurbs_surface") {
            return spline_surface(entry, name, type == "bezier_surface");
        }
        if (type == "plane") {
            return plane(entry, name);
        }
        if (type == "sphere" || type == "cylinder" || type == "cone" || type == "torus") {
            return rotational(entry, name);
        }
        if (type == "extrude_surface") {
            return extrusion(entry, name);
        }
        if (type == "revolve_surface") {
            return revolution(entry, name);
        }
        if (approximation_.patches && handle != 0) {
            if (const auto patches = approximation_.patches(handle)) {
                return patch_shell(entry, handle, *patches, name);
            }
        }
        if (approximation_.trimmed_face && handle != 0) {
            if (const auto form = approximation_.trimmed_face(handle)) {
                return face(entry, handle, *form, name);
            }
        }
        // Other types whose record holds their whole spline form (blends, fits, ...) are that spline.
        if (entry.find("control_points") != nullptr) {
            // A point net has counts in two directions, so "u_count" tells a surface from a curve
            // whatever the type is called.
            return entry.find("u_count") != nullptr ? spline_surface(entry, name, false)
                                                    : spline_curve(entry, name, false);
        }
        if (approximation_.approximate && handle != 0) {
            return approximated(entry, handle, name);
        }
        throw EntryError("no exact STEP form is written for " + type + " entities");
    }

    int approximated(const SavedEntry& entry, int handle, const std::string& name)
    {
        const ApproximatedSpline form = approximation_.approximate(handle, entry.type());
        const SavedEntry spline(form.record);
        const int item = spline.type() == "bspline_surface" ? spline_surface(spline, name, false)
                                                            : spline_curve(spline, name, false);
        // The note is added after the spline is written, so an approximation that throws leaves
        // none behind.
        result_.approximated.push_back(entry.type() + " " + std::to_string(handle) +
                                       ": B-spline within " + text_format::format_significant(approximation_.tolerance, 3) +
                                       ", deviation " + text_format::format_significant(form.deviation, 3));
        return item;
    }

    // The face lies on its base's B-spline form; each loop is its edges in space and in the
    // base's parameter plane, the outer loop bounding it and the others cutting holes.
    int face(const SavedEntry& entry, int handle, const TrimmedFaceForm& form, const std::string& name)
    {
        if (form.loops.empty()) {
            throw EntryError("it has no trim loops");
        }
        // The loops refer to this surface in their PCURVEs, so it has to be written before them.
        const int surface = spline_surface(SavedEntry(form.base.record), "", false);
        std::vector<std::string> bounds;
        for (std::size_t k = 0; k < form.loops.size(); ++k) {
            // The first loop must be the outer one; the order of form.loops decides which bound it
            // becomes.
            const std::string bound = k == 0 ? "FACE_OUTER_BOUND" : "FACE_BOUND";
            bounds.push_back(ref(data_.add(bound + "('', " + ref(edge_loop(form.loops[k], surface)) + ", .T.)")));
        }
        const int face = data_.add("ADVANCED_FACE(" + step_text::quoted(name) + ", " + joined(bounds) + ", " +
                                   ref(surface) + ", .T.)");
        // Remembered by number, so that the caller can tell from the returned item alone that it
        // belongs in a shell.
        faces_.insert(face);
        result_.approximated.push_back(entry.type() + " " + std::to_string(handle) + ": face of " +
                                       std::to_string(form.loops.size()) + " loops within " +
                                       text_format::format_significant(approximation_.tolerance, 3) + ", deviation " +
                                       text_format::format_significant(form.base.deviation, 3));
        return face;
    }

    // Each patch's faces over their whole domains, all of them one shell.
    int patch_shell(const SavedEntry& entry, int handle, const std::vector<ApproximatedSpline>& patches,
                    const std::string& name)
    {
        if (patches.empty()) {
            throw EntryError("it has no patches");
        }
        std::vector<std::string> faces;
        double farthest = 0.0;
        for (const ApproximatedSpline& patch : patches) {
            const SavedEntry spline(patch.record);
            const int surface = spline_surface(spline, "", false);
            // An untrimmed patch still needs a boundary to be a face, so the edge of its own
            // domain is written as its outer loop.
            const std::string bound = ref(data_.add("FACE_OUTER_BOUND('', " + ref(domain_loop(spline, surface)) + ", .T.)"));
            faces.push_back(ref(data_.add("ADVANCED_FACE(" + step_text::quoted(name) + ", (" + bound + "), " +
                                          ref(surface) + ", .T.)")));
            // The note below gives one figure for the whole shell: the worst deviation among its
            // patches.
            farthest = std::max(farthest, patch.deviation);
        }
        const int shell = data_.add("OPEN_SHELL(" + step_text::quoted(name) + ", " + joined(faces) + ")");
        shells_.insert(shell);
        result_.approximated.push_back(entry.type() + " " + std::to_string(handle) + ": " +
                                       std::to_string(patches.size()) + " B-spline faces of its patches within " +
                                       text_format::format_significant(approximation_.tolerance, 3) + ", deviation " +
                                       text_format::format_significant(farthest, 3));
        return shell;
    }

    // The four sides of a clamped B-spline surface's domain as a loop running counter-clockwise in
    // (u, v): each side its row or column of control points in space and a straight PCURVE.
    int domain_loop(const SavedEntry& spline, int surface)
    {
        const auto points = SavedEntry::points(spline.find("control_points"), "control_points");
        const auto u_knots = SavedEntry::numbers(spline.find("u_knots"), "u_knots");
        const auto v_knots = SavedEntry::numbers(spline.find("v_knots"), "v_knots");
        const int u_degree = SavedEntry::integer(spline.find("u_degree"), "u_degree");
        const int v_degree = SavedEntry::integer(spline.find("v_degree"), "v_degree");
        const auto u_count = static_cast<std::size_t>(SavedEntry::integer(spline.find("u_count"), "u_count"));
        const auto v_count = static_cast<std::size_t>(SavedEntry::integer(spline.find("v_count"), "v_count"));
        // The first and last knots are the domain's ends because the surface is clamped; for the
        // same reason the outer rows of control points are the boundary curves themselves.
        const double u0 = u_knots.front(), u1 = u_knots.back(), v0 = v_knots.front(), v1 = v_knots.back();
        // The net lies with U outer: in a net with v_count = 4, point (2, 1) is at 2 × 4 + 1 = 9.
        const auto at = [&](std::size_t i, std::size_t j) { return points[i * v_count + j]; };
        struct Side {
            std::vector<SavedPoint> row;
            std::vector<double> knots;
            int degree;
            std::array<double, 2> from, to;
        };
        std::vector<Side> sides(4);
        // Side 0 runs along v0 with u rising and side 2 along v1 with u falling; sides 1 and 3 do
        // the same in v. Reversing two of them makes the four meet end to start.
        for (std::size_t i = 0; i < u_count; ++i) {
            sides[0].row.push_back(at(i, 0));
            sides[2].row.push_back(at(u_count - 1 - i, v_count - 1));
        }
        for (std::size_t j = 0; j < v_count; ++j) {
            sides[1].row.push_back(at(u_count - 1, j));
            sides[3].row.push_back(at(0, v_count - 1 - j));
        }
        // The knots of a curve run backwards, over the same range: {0, 0, 1, 3, 3} reversed is {3,
        // 3, 1, 0, 0} and taken from the sum 3 gives {0, 0, 2, 3, 3}. A reversed row with the
        // original knots would be another curve wherever the spacing is uneven.
        const auto mirrored = [](std::vector<double> knots) {
            const double sum = knots.front() + knots.back();
            std::reverse(knots.begin(), knots.end());
            std::for_each(knots.begin(), knots.end(), [sum](double& k) { k = sum - k; });
            return knots;
        };
        sides[0] = {sides[0].row, u_knots, u_degree, {u0, v0}, {u1, v0}};
        sides[1] = {sides[1].row, v_knots, v_degree, {u1, v0}, {u1, v1}};
        sides[2] = {sides[2].row, mirrored(u_knots), u_degree, {u1, v1}, {u0, v1}};
        sides[3] = {sides[3].row, mirrored(v_knots), v_degree, {u0, v1}, {u0, v0}};
        std::vector<std::string> vertices;
        for (const Side& side : sides) {
            // One vertex per side, at its start; side k ends at vertex (k + 1) % 4, so neighbours
            // share a vertex instance and the loop is closed by reference.
            vertices.push_back(ref(data_.add("VERTEX_POINT('', " + ref(point(side.row.front())) + ")")));
        }
        std::vector<std::string> oriented;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const Side& side = sides[k];
            const int curve = spline_curve_of("", side.degree, point_refs(side.row, 0, side.row.size()), side.knots,
                                              std::nullopt);
            // The parameter curve takes the same range as the side in space, so both reach
            // matching points at the same parameter. On side 2 over u from 0 to 5, parameter 2
            // lies at u = 3 in both.
            const double a = side.knots.front(), b = side.knots.back();
            const int in_plane = spline_curve_of("", 1, {ref(plane_point(side.from)), ref(plane_point(side.to))},
                                                 {a, a, b, b}, std::nullopt);
            oriented.push_back(ref(edge(vertices[k], vertices[(k + 1) % 4], curve, in_plane, surface)));
        }
        return data_.add("EDGE_LOOP('', " + joined(oriented) + ")");
    }

    // The loop's edges one after the other, each from its vertex to the next one's, seen in space
    // and in (u, v).
    int edge_loop(const TrimLoopForm& loop, int surface)
    {
        if (loop.edges.empty()) {
            return polygon_loop(loop, surface);
        }
        std::vector<std::string> vertices;
        std::vector<int> curves;
        for (const TrimEdgeForm& edge : loop.edges) {
            const SavedEntry in_space(edge.in_space);
            // The space curves and their start vertices are written in a first pass, because an
            // edge also needs the vertex of the one after it.
            curves.push_back(spline_curve(in_space, "", false));
            const auto points = SavedEntry::points(in_space.find("control_points"), "control_points");
            // The vertex is put at the curve's first control point, which is the start of a
            // clamped curve.
            vertices.push_back(ref(data_.add("VERTEX_POINT('', " + ref(point(points.front())) + ")")));
        }
        std::vector<std::string> oriented;
        for (std::size_t k = 0; k < loop.edges.size(); ++k) {
            const PlaneCurveForm& in_plane = loop.edges[k].in_plane;
            std::vector<std::string> corners;
            for (const auto& uv : in_plane.points) {
                corners.push_back(ref(plane_point(uv)));
            }
            // Weights that are all 1, or none at all, change nothing, so the curve is written in
            // the simple polynomial form.
            const bool rational =
                std::any_of(in_plane.weights.begin(), in_plane.weights.end(), [](double w) { return w != 1.0; });
            const int parameter_curve =
                spline_curve_of("", in_plane.degree, corners, in_plane.knots,
                                rational ? std::optional(in_plane.weights) : std::nullopt);
            // The index wraps, so the last edge ends at the first vertex; a loop of one edge
            // starts and ends at the same one.
            oriented.push_back(ref(edge(vertices[k], vertices[(k + 1) % vertices.size()], curves[k],
                                        parameter_curve, surface)));
        }
        return data_.add("EDGE_LOOP('', " + joined(oriented) + ")");
    }

    // A loop held as a polygon: its points in space and in (u, v), its straight sides as edges.
    int polygon_loop(const TrimLoopForm& loop, int surface)
    {
        // The two lists are walked with one index below, so unequal lengths are refused along with
        // too few points.
        if (loop.uv.size() < 3 || loop.points.size() != loop.uv.size()) {
            throw EntryError("a trim loop has fewer than 3 points");
        }
        std::vector<std::string> in_space;
        std::vector<std::string> in_plane;
        for (std::size_t k = 0; k < loop.uv.size(); ++k) {
            // Points are written once and reused by number: neighbouring sides share their corner,
            // and polyline can tell a closed side by comparing references.
            in_space.push_back(ref(point(loop.points[k])));
            in_plane.push_back(ref(plane_point(loop.uv[k])));
        }
        // One edge from kink to kink; a loop with no kink is one closed edge.
        std::vector<std::size_t> corners = loop.corners;
        if (corners.empty()) {
            corners.push_back(0);
        }
        std::vector<std::string> vertices;
        for (const std::size_t corner : corners) {
            // at() checks the corner indices; one past the points throws here, before the loops
            // below use them unchecked.
            vertices.push_back(ref(data_.add("VERTEX_POINT('', " + in_space.at(corner) + ")")));
        }
        std::vector<std::string> oriented;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const std::size_t from = corners[k];
            const std::size_t to = corners[(k + 1) % corners.size()];
            std::vector<std::string> side_in_space;
            std::vector<std::string> side_in_plane;
            // Walks from corner to corner and wraps past the last point. With 5 points and corners
            // 1 and 3 the sides are 1 2 3 and 3 4 0 1. With the single corner 0 the size test
            // keeps the walk from ending at its start, so it gives 0 1 2 3 4 0.
            for (std::size_t i = from;; i = (i + 1) % in_space.size()) {
                side_in_space.push_back(in_space[i]);
                side_in_plane.push_back(in_plane[i]);
                if (side_in_space.size() > 1 && i == to) {
                    break;
                }
            }
            // Both polylines have the same number of points and so the same knots 0, 1, 2 and on,
            // which pairs the k-th point in space with the k-th in (u, v).
            oriented.push_back(ref(edge(vertices[k], vertices[(k + 1) % vertices.size()], polyline(side_in_space),
                                        polyline(side_in_plane), surface)));
        }
        return data_.add("EDGE_LOOP('', " + joined(oriented) + ")");
    }

    // The oriented edge along `curve` from one vertex to the other, `parameter_curve` its PCURVE
    // on the surface.
    int edge(const std::string& from, const std::string& to, int curve, int parameter_curve, int surface)
    {
        // Builds the chain from the inside out: the plane curve in its own 2D context, the PCURVE
        // that ties it to the surface, the SURFACE_CURVE that joins it to the curve in space, the
        // edge between the vertices, and the edge's use in the loop.
        const int definition = data_.add("DEFINITIONAL_REPRESENTATION('', (" + ref(parameter_curve) + "), " +
                                         ref(plane_context()) + ")");
        const int pcurve = data_.add("PCURVE('', " + ref(surface) + ", " + ref(definition) + ")");
        // .PCURVE_S1. names the parameter curve, not the one in space, as the leading description
        // of the edge.
        const int edge_geometry =
            data_.add("SURFACE_CURVE('', " + ref(curve) + ", (" + ref(pcurve) + "), .PCURVE_S1.)");
        const int edge = data_.add("EDGE_CURVE('', " + from + ", " + to + ", " + ref(edge_geometry) + ", .T.)");
        // The two asterisks stand for the edge's start and end, which a reader derives from the
        // EDGE_CURVE.
        return data_.add("ORIENTED_EDGE('', *, *, " + ref(edge) + ", .T.)");
    }

    int plane_point(const std::array<double, 2>& uv)
    {
        return data_.add("CARTESIAN_POINT('', " + joined({step_text::real(uv[0]), step_text::real(uv[1])}) + ")");
    }

    // A polygon (closed when it ends where it starts) as a degree-1 B-spline through its corners,
    // one knot each.
    int polyline(const std::vector<std::string>& corners)
    {
        // Doubling the end knots clamps the curve to its end points. Four corners give the
        // multiplicities {2, 1, 1, 2} over the knots {0, 1, 2, 3}, in sum 6 = 4 + 1 + 1. It takes
        // at least two corners.
        std::vector<int> multiplicities(corners.size(), 1);
        multiplicities.front() = 2;
        multiplicities.back() = 2;
        std::vector<double> knots;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            knots.push_back(static_cast<double>(k));
        }
        // Compares instance numbers, not coordinates: a polygon counts as closed when its last
        // corner is the very point instance of its first.
        const std::string closed = corners.front() == corners.back() ? ".T." : ".F.";
        return data_.add("B_SPLINE_CURVE_WITH_KNOTS('', 1, " + joined(corners) + ", .POLYLINE_FORM., " + closed + ", .F., " +
                         numbers(multiplicities) + ", " + numbers(knots) + ", .UNSPECIFIED.)");
    }

    // The context of the parameter-plane curves, written once.
    int plane_context()
    {
        // 0 means not yet written, since instance numbers start at 1000. rolled_back sets it to 0
        // again when the context was dropped with a failed entity.
        if (plane_context_ == 0) {
            plane_context_ = data_.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                       "REPRESENTATION_CONTEXT('2D SPACE', ''))");
        }
        return plane_context_;
    }

    int point(const Vec& p, const std::string& name = "")
    {
        return data_.add("CARTESIAN_POINT(" + step_text::quoted(name) + ", " + triple(p) + ")");
    }
    int direction(const Vec& d) { return data_.add("DIRECTION('', " + triple(d) + ")"); }
    // A null reference is written as $, which leaves the direction of angle 0 to the reader;
    // callers whose parameters must match pass one.
    int placement(const Vec& origin, const Vec& axis, const Vec* reference)
    {
        const int location = point(origin);
        const int z = direction(axis);
        const std::string x = reference != nullptr ? ref(direction(*reference)) : "$";
        return data_.add("AXIS2_PLACEMENT_3D('', " + ref(location) + ", " + ref(z) + ", " + x + ")");
    }

    static std::pair<Vec, Vec> line_ends(const SavedEntry& entry)
    {
        const Json* start = SavedEntry::find({&entry.geometry()}, "start");
        const Json* end = SavedEntry::find({&entry.geometry()}, "end");
        // The two ends are taken from the same pair of keys: if either is missing from the
        // geometry, both come from "start_point" and "end_point".
        if (start == nullptr || end == nullptr) {
            start = entry.find("start_point");
            end = entry.find("end_point");
        }
        const Vec a = SavedEntry::point(start, "start_point");
        const Vec b = SavedEntry::point(end, "end_point");
        // A line of no length has no direction; it is refused here, since line() divides by the
        // length.
        if (length(sub(b, a)) == 0.0) {
            throw EntryError("the line's two ends coincide");
        }
        return {a, b};
    }

    // A unit vector and the trims in length: readers that take a line's parameter as its length
    // and readers that scale it by the vector's magnitude then read the same segment.
    int line(const SavedEntry& entry, const std::string& name)
    {
        // From (0, 0, 0) to (3, 4, 0) the length is 5, the direction (0.6, 0.8, 0) and the trims
        // run from 0 to 5. Each trim holds both a point and a parameter, and .PARAMETER. tells
        // readers which to prefer.
        const auto [a, b] = line_ends(entry);
        const Vec span = sub(b, a);
        const double l = length(span);
        const int first = point(a);
        const int orientation = direction(scaled(span, 1.0 / l));
        const int vector = data_.add("VECTOR('', " + ref(orientation) + ", 1.)");
        const int basis = data_.add("LINE('', " + ref(first) + ", " + ref(vector) + ")");
        const int last = point(b);
        return data_.add("TRIMMED_CURVE(" + step_text::quoted(name) + ", " + ref(basis) + ", (" + ref(first) +
                         ", PARAMETER_VALUE(0.)), (" + ref(last) + ", PARAMETER_VALUE(" + step_text::real(l) +
                         ")), .T., .PARAMETER.)");
    }

    int circle(const SavedEntry& entry, const std::string& name)
    {
        const Vec center = entry.point("center");
        const double radius = entry.number("radius");
        if (!(radius > 0.0)) {
            throw EntryError("the radius is not positive");
        }
        const Vec normal = SavedEntry::direction(entry.find("normal"), "normal");
        // A stored start axis fixes where angle 0 lies, on which an arc's angles depend. It may
        // not be parallel to the normal, as it then has no direction within the circle's plane.
        std::optional<Vec> start_axis;
        if (const Json* axis = entry.find("start_axis")) {
            start_axis = SavedEntry::direction(axis, "start_axis");
            if (length(cross(*start_axis, normal)) == 0.0) {
                throw EntryError("the start axis is parallel to the normal");
            }
        }
        const int position = placement(center, normal, start_axis ? &*start_axis : nullptr);
        return data_.add("CIRCLE(" + step_text::quoted(name) + ", " + ref(position) + ", " +
                         step_text::real(radius) + ")");
    }

    // The ellipse runs from its major axis towards the normal × major direction, its parameter
    // the angle of the circle it is squeezed from, as in the exchange form: its stored angles
    // are written as the trims.
    int ellipse(const SavedEntry& entry, const std::string& name)
    {
        const Vec center = entry.point("center");
        const double a = entry.number("semi_major_axis");
        const double b = entry.number("semi_minor_axis");
        if (!(a > 0.0) || !(b > 0.0)) {
            throw EntryError("a semi-axis is not positive");
        }
        const Vec normal = SavedEntry::direction(entry.find("normal"), "normal");
        const Vec major = SavedEntry::direction(entry.find("major_axis_direction"), "major_axis_direction");
        if (length(cross(major, normal)) == 0.0) {
            throw EntryError("the major axis is parallel to the normal");
        }
        // The major axis is the reference direction, so parameter 0 lies at its end. With
        // semi-axes 4 and 2, parameter π/2 lies 2 from the centre along normal × major.
        const int position = placement(center, normal, &major);
        const int basis = data_.add("ELLIPSE('', " + ref(position) + ", " + step_text::real(a) + ", " +
                                    step_text::real(b) + ")");
        return trimmed(name, basis, entry.number("start_angle"), entry.number("end_angle"));
    }

    // The basis curve between two of its parameters.
    int trimmed(const std::string& name, int basis, double start, double end)
    {
        // The trims are bare parameters and must be in the basis curve's own: radians for a circle
        // or an ellipse. The sense .T. runs from start to end in the direction of rising
        // parameter.
        return data_.add("TRIMMED_CURVE(" + step_text::quoted(name) + ", " + ref(basis) + ", (PARAMETER_VALUE(" +
                         step_text::real(start) + ")), (PARAMETER_VALUE(" + step_text::real(end) +
                         ")), .T., .PARAMETER.)");
    }

    // Writes points[from] up to points[from + count - 1] and returns their references in that
    // order; the caller makes sure the range lies within the points.
    std::vector<std::string> point_refs(const std::vector<SavedPoint>& points, std::size_t from, std::size_t count)
    {
        std::vector<std::string> refs;
        refs.reserve(count);
        for (std::size_t k = from; k < from + count; ++k) {
            refs.push_back(ref(point(points[k])));
        }
        return refs;
    }

    int spline_curve(const SavedEntry& entry, const std::string& name, bool bezier)
    {
        const auto points = SavedEntry::points(entry.find("control_points"), "control_points");
        if (points.size() < 2) {
            throw EntryError("fewer than 2 control points");
        }
        const int count = static_cast<int>(points.size());
        std::vector<double> knots;
        // A Bézier curve's degree follows from its points: 4 of them make a cubic. A stored degree
        // is read for the other types only.
        int degree = count - 1;
        if (bezier) {
            knots = single_span_knots(count);
        } else {
            degree = SavedEntry::integer(entry.find("degree"), "degree");
            const Json* stored = entry.find("knots");
            if (stored == nullptr) {
                stored = entry.find("knot_vector");
            }
            if (stored == nullptr) {
                throw EntryError("it holds no knot vector");
            }
            knots = SavedEntry::numbers(stored, "knots");
        }
        // The arguments already write the points, so a bad weight or knot found afterwards leaves
        // lines behind; they go when the entity is rolled back.
        return spline_curve_of(name, degree, point_refs(points, 0, points.size()), knots,
                               rational_weights(entry, points.size()));
    }

    // A B-spline curve over control points already written, rational when it has weights.
    int spline_curve_of(const std::string& name, int degree, const std::vector<std::string>& corners,
                        const std::vector<double>& knots, const std::optional<std::vector<double>>& weights)
    {
        // Checks the degree, the knot count and the knot order before the curve's own line is
        // added. The two flags after .UNSPECIFIED. make no claim that the curve is closed or
        // crosses itself.
        const KnotRuns runs = knot_runs(knots, corners.size(), degree, "");
        const std::string curve = std::to_string(degree) + ", " + joined(corners) + ", .UNSPECIFIED., .F., .F.";
        const std::string with_knots =
            numbers(runs.multiplicities) + ", " + numbers(runs.values) + ", .UNSPECIFIED.";
        // Without weights one simple entity holds the whole curve; a rational one needs a complex
        // instance, in which the points, the knots and the weights sit on separate partial
        // records.
        if (!weights) {
            return data_.add("B_SPLINE_CURVE_WITH_KNOTS(" + step_text::quoted(name) + ", " + curve + ", " +
                             with_knots + ")");
        }
        if (weights->size() != corners.size()) {
            throw EntryError(std::to_string(weights->size()) + " weights for " + std::to_string(corners.size()) +
                             " control points");
        }
        // Partial records of a complex instance stand in alphabetical order of their entity names.
        return data_.add("(BOUNDED_CURVE() B_SPLINE_CURVE(" + curve + ") B_SPLINE_CURVE_WITH_KNOTS(" + with_knots +
                         ") CURVE() GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE(" + numbers(*weights) +
                         ") REPRESENTATION_ITEM(" + step_text::quoted(name) + "))");
    }

    int spline_surface(const SavedEntry& entry, const std::string& name, bool bezier)
    {
        const int u_count = SavedEntry::integer(entry.find("u_count"), "u_count");
        const int v_count = SavedEntry::integer(entry.find("v_count"), "v_count");
        if (u_count < 2 || v_count < 2) {
            throw EntryError("the net has fewer than 2 points in a direction");
        }
        const auto points = SavedEntry::points(entry.find("control_points"), "control_points");
        if (points.size() != static_cast<std::size_t>(u_count) * static_cast<std::size_t>(v_count)) {
            throw EntryError(std::to_string(points.size()) + " control points for a net of " +
                             std::to_string(u_count) + " × " + std::to_string(v_count));
        }
        // Returns the knots of one direction and sets its degree through the reference. A missing
        // degree counts as points - 1. For a Bézier net the knots are made from the count, so a
        // stored degree that does not fit it is refused by knot_runs.
        const auto direction_knots = [&](char letter, int count, int& degree) {
            const std::string prefix(1, letter);
            const Json* stored_degree = entry.find(prefix + "_degree");
            degree = stored_degree != nullptr ? SavedEntry::integer(stored_degree, prefix + "_degree") : count - 1;
            if (bezier) {
                return single_span_knots(count);
            }
            const Json* stored = entry.find(prefix + "_knots");
            if (stored == nullptr) {
                stored = entry.find(prefix + "_knot_vector");
            }
            if (stored == nullptr) {
                throw EntryError("it holds no " + prefix + " knot vector");
            }
            return SavedEntry::numbers(stored, prefix + "_knots");
        };
        int u_degree = 0;
        int v_degree = 0;
        const std::vector<double> u_knots = direction_knots('u', u_count, u_degree);
        const std::vector<double> v_knots = direction_knots('v', v_count, v_degree);
        const KnotRuns u_runs = knot_runs(u_knots, static_cast<std::size_t>(u_count), u_degree, "u: ");
        const KnotRuns v_runs = knot_runs(v_knots, static_cast<std::size_t>(v_count), v_degree, "v: ");
        const std::optional<std::vector<double>> weights = rational_weights(entry, points.size());
        // The stored net runs U outer: u_count lists of v_count points each.
        std::vector<std::string> rows;
        std::vector<std::string> weight_rows;
        for (int i = 0; i < u_count; ++i) {
            // Row i starts at i × v_count, and the weights are cut by the same index, so each
            // weight stays with its point: in a 3 × 4 net, row 2 covers entries 8 to 11.
            const std::size_t first = static_cast<std::size_t>(i) * static_cast<std::size_t>(v_count);
            rows.push_back(joined(point_refs(points, first, static_cast<std::size_t>(v_count))));
            if (weights) {
                weight_rows.push_back(numbers(std::vector<double>(weights->begin() + static_cast<long>(first),
                                                                  weights->begin() +
                                                                      static_cast<long>(first + v_count))));
            }
        }
        const std::string surface = std::to_string(u_degree) + ", " + std::to_string(v_degree) + ", " +
                                    joined(rows) + ", .UNSPECIFIED., .F., .F., .F.";
        // The order is fixed by the entity: both multiplicity lists first, u before v, then both
        // knot lists.
        const std::string with_knots = numbers(u_runs.multiplicities) + ", " + numbers(v_runs.multiplicities) + ", " +
                                       numbers(u_runs.values) + ", " + numbers(v_runs.values) + ", .UNSPECIFIED.";
        if (!weights) {
            return data_.add("B_SPLINE_SURFACE_WITH_KNOTS(" + step_text::quoted(name) + ", " + surface + ", " +
                             with_knots + ")");
        }
        return data_.add("(BOUNDED_SURFACE() B_SPLINE_SURFACE(" + surface + ") B_SPLINE_SURFACE_WITH_KNOTS(" +
                         with_knots + ") GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_SURFACE(" +
                         joined(weight_rows) + ") REPRESENTATION_ITEM(" + step_text::quoted(name) + ") SURFACE())");
    }

    int plane(const SavedEntry& entry, const std::string& name)
    {
        const Vec origin = entry.point("origin");
        const Vec u = SavedEntry::direction(entry.find("u_vector"), "u_vector");
        const Vec v = SavedEntry::direction(entry.find("v_vector"), "v_vector");
        const double width = length(u);
        const Vec x = scaled(u, 1.0 / width);
        // Like the kernel's plane: V is made perpendicular to U and keeps its length as the extent.
        const Vec v_across = sub(v, scaled(x, dot(v, x)));
        if (length(v_across) == 0.0) {
            throw EntryError("the plane's edges are parallel");
        }
        // Both factors are unit vectors at right angles, so the normal needs no scaling. With U =
        // (2, 0, 0) and V = (1, 3, 0), x is (1, 0, 0), the part of V across it (0, 3, 0) and the
        // normal (0, 0, 1); the trims are 2 and √10 ≈ 3.162, the full length of V.
        const Vec normal = cross(x, scaled(v_across, 1.0 / length(v_across)));
        const int position = placement(origin, normal, &x);
        const int basis = data_.add("PLANE('', " + ref(position) + ")");
        return data_.add("RECTANGULAR_TRIMMED_SURFACE(" + step_text::quoted(name) + ", " + ref(basis) + ", 0., " +
                         step_text::real(width) + ", 0., " + step_text::real(length(v)) + ", .T., .T.)");
    }

    // The bounds are in the basis surface's own parameters: u1 to u2 first, then v1 to v2, both
    // running with rising parameter.
    int rectangle(const std::string& name, int basis, double u1, double u2, double v1, double v2)
    {
        return data_.add("RECTANGULAR_TRIMMED_SURFACE(" + step_text::quoted(name) + ", " + ref(basis) + ", " +
                         step_text::real(u1) + ", " + step_text::real(u2) + ", " + step_text::real(v1) + ", " +
                         step_text::real(v2) + ", .T., .T.)");
    }

    static double positive(const SavedEntry& entry, std::string_view key)
    {
        const double value = entry.number(key);
        // The negated comparison also turns away NaN.
        if (!(value > 0.0)) {
            throw EntryError("\"" + std::string(key) + "\" is not positive");
        }
        return value;
    }

    // Spheres and tori are bounded surfaces in the exchange form and are written whole; the
    // cylinder and the cone are trimmed to the kernel's rectangle, angles in radians as the
    // file's angle unit. Each placement carries the kernel's frame, so parameters match too.
    int rotational(const SavedEntry& entry, const std::string& name)
    {
        const std::string& type = entry.type();
        const Vec center = entry.point("center");
        // The kernel's own frame when the entry holds it, else the one each class takes from its axis.
        const Json* held_reference = entry.find("reference_direction");
        // The frame the entry holds goes before the derived one: with another reference direction
        // the surface would look the same, but its u would start elsewhere.
        const auto reference = [&](const Vec& axis) {
            return held_reference != nullptr ? unit(SavedEntry::direction(held_reference, "reference_direction"))
                                             : kernel_reference(type, axis);
        };
        if (type == "sphere") {
            const Json* held_axis = entry.find("axis");
            // A sphere without a stored axis stands upright along z. The other types must have an
            // axis.
            const Vec z = held_axis != nullptr ? unit(SavedEntry::direction(held_axis, "axis")) : Vec{0.0, 0.0, 1.0};
            const Vec x = reference(z);
            const int basis = data_.add("SPHERICAL_SURFACE('', " + ref(placement(center, z, &x)) + ", " +
                                        step_text::real(positive(entry, "radius")) + ")");
            // u is the longitude, once around, and v the latitude from pole to pole.
            return rectangle(name, basis, 0.0, two_pi, -0.5 * std::numbers::pi, 0.5 * std::numbers::pi);
        }
        const Vec axis = unit(SavedEntry::direction(entry.find("axis"), "axis"));
        if (type == "torus") {
            const Vec x = reference(axis);
            const double major = positive(entry, "major_radius");
            const double minor = positive(entry, "minor_radius");
            if (minor >= major) {
                throw EntryError("a torus whose tube reaches its axis has no exchange form");
            }
            const int basis = data_.add("TOROIDAL_SURFACE('', " + ref(placement(center, axis, &x)) + ", " +
                                        step_text::real(major) + ", " + step_text::real(minor) + ")");
            return rectangle(name, basis, 0.0, two_pi, 0.0, two_pi);
        }
        // The height is read after the sphere and the torus have returned, since it belongs to the
        // cylinder and the cone.
        const double height = positive(entry, "height");
        if (type == "cylinder") {
            const Vec x = reference(axis);
            const int basis = data_.add("CYLINDRICAL_SURFACE('', " + ref(placement(center, axis, &x)) + ", " +
                                        step_text::real(positive(entry, "radius")) + ")");
            return rectangle(name, basis, 0.0, two_pi, 0.0, height);
        }
        // The record's axis runs from the base towards the tip; the kernel's cone runs from the
        // tip along the opposite axis, so that axis is the placement's, at the base: the radius
        // shrinks from the base radius at v = 0 to the top radius at v = -height.
        const double base_radius = positive(entry, "base_radius");
        const Json* top = entry.find("top_radius");
        // No top radius means a full cone that runs to its tip.
        const double top_radius = top != nullptr ? SavedEntry::number(top, "top_radius") : 0.0;
        // A top as wide as the base would make the angle zero, a cylinder; a wider one would make
        // it negative.
        if (!(top_radius >= 0.0) || !(top_radius < base_radius)) {
            throw EntryError("the top radius is not between 0 and the base radius");
        }
        const Vec outwards = scaled(axis, -1.0);
        const Vec x = reference(outwards);
        // With base radius 10, top radius 4 and height 6 the angle is atan(6 / 6) = 45°. At v = -6
        // the radius is 10 - 6 × tan 45° = 4, the top.
        const double semi_angle = std::atan((base_radius - top_radius) / height);
        const int basis = data_.add("CONICAL_SURFACE('', " + ref(placement(center, outwards, &x)) + ", " +
                                    step_text::real(base_radius) + ", " + step_text::real(semi_angle) + ")");
        return rectangle(name, basis, 0.0, two_pi, -height, 0.0);
    }

    // The curve a swept surface is built on, written (or shared) with its parameter range.
    std::pair<int, std::pair<double, double>> profile(const SavedEntry& entry)
    {
        // The profile comes either embedded in the surface's entry or as the handle of a document
        // curve. An embedded one has no handle, so it is written for this surface alone and not
        // shared.
        if (const Json* held = entry.find("profile_curve"); held != nullptr && held->is_object()) {
            const SavedEntry curve(*held);
            try {
                // The members of a braced list are evaluated from left to right, so the curve is
                // written and its knots checked before curve_range indexes them.
                return {write_new(curve, 0, ""), curve_range(curve)};
            } catch (const EntryError& error) {
                // The inner reason is kept and the profile's type put before it, so the skipped
                // list tells that the curve and not the surface was at fault.
                throw EntryError("its profile " + curve.type() + " has no STEP form: " + error.what());
            }
        }
        const int handle = SavedEntry::integer(entry.find("profile_curve_handle"), "profile_curve_handle");
        const auto found = by_handle_.find(handle);
        if (found == by_handle_.end()) {
            throw EntryError("its profile curve " + std::to_string(handle) + " is not in the document");
        }
        const SavedEntry curve(*found->second);
        if (!is_curve(curve.type())) {
            throw EntryError("its profile, a " + curve.type() + ", has no STEP form");
        }
        try {
            const Json name = json_get(*found->second, "name");
            // This goes through write() rather than write_new, so the curve is shared with the
            // document's own entry for it, whichever of the two comes first. The name is the
            // curve's own for that reason.
            const int item = write(curve, name.is_string() ? name.get<std::string>() : std::string());
            // write() has recorded the range next to the item, for a curve written now or earlier.
            return {item, curves_.at(handle).range};
        } catch (const EntryError& error) {
            throw EntryError("its profile " + curve.type() + " " + std::to_string(handle) + " has no STEP form: " +
                             error.what());
        }
    }

    // The kernel's extrusion runs along the profile in u and along direction × distance in v;
    // the exchange form's vector is a unit one and v runs in length, as every reader takes it.
    int extrusion(const SavedEntry& entry, const std::string& name)
    {
        const Json* stored = entry.find("direction");
        const Vec direction =
            unit(SavedEntry::direction(stored != nullptr ? stored : entry.find("direction_vector"), "direction"));
        // The distance goes into the v trim below and not into the vector, whose magnitude is 1. A
        // distance of 20 gives v from 0 to 20.
        const double distance = positive(entry, "distance");
        const auto [curve, range] = profile(entry);
        const int vector =
            data_.add("VECTOR('', " + ref(this->direction(direction)) + ", 1.)");
        const int basis = data_.add("SURFACE_OF_LINEAR_EXTRUSION('', " + ref(curve) + ", " + ref(vector) + ")");
        return rectangle(name, basis, range.first, range.second, 0.0, distance);
    }

    // The kernel turns the profile about the axis from the start angle through the sweep; the
    // exchange form takes the angle as u and the profile's parameter as v.
    int revolution(const SavedEntry& entry, const std::string& name)
    {
        const Vec origin = entry.point("axis_origin");
        const Vec axis = unit(SavedEntry::direction(entry.find("axis_direction"), "axis_direction"));
        // The factor from degrees to radians; the entry's angles are in degrees and the file's
        // unit is the radian.
        const double degrees = std::numbers::pi / 180.0;
        const Json* stored_start = entry.find("start_angle_degrees");
        const double start = (stored_start != nullptr ? SavedEntry::number(stored_start, "start_angle_degrees") : 0.0);
        const double sweep = entry.number("angle_degrees");
        // A sweep of exactly 360, the full turn, is allowed; zero, a negative one and NaN are not.
        if (!(sweep > 0.0) || sweep > 360.0) {
            throw EntryError("the sweep angle is not between 0 and 360 degrees");
        }
        const auto [curve, range] = profile(entry);
        const int line = data_.add("AXIS1_PLACEMENT('', " + ref(point(origin)) + ", " + ref(direction(axis)) + ")");
        const int basis = data_.add("SURFACE_OF_REVOLUTION('', " + ref(curve) + ", " + ref(line) + ")");
        // Here the angle comes first and the profile's range second, the other way round than in
        // extrusion(). A start of 30 and a sweep of 90 degrees give u from π/6 to 2π/3.
        return rectangle(name, basis, start * degrees, (start + sweep) * degrees, range.first, range.second);
    }

    struct WrittenCurve {
        int item = 0;
        std::pair<double, double> range;
    };

    DataSection& data_;
    const std::map<int, const Json*>& by_handle_;
    const SplineApproximation& approximation_;
    StepExport& result_;
    // Curves by document handle; faces_ and shells_ hold instance numbers instead. All three are
    // trimmed in rolled_back, and so must be any further member that keeps instance numbers.
    std::map<int, WrittenCurve> curves_;
    std::set<int> faces_;
    std::set<int> shells_;
    int plane_context_ = 0;
};

// The label of a skipped entity, such as "sphere 12"; it copes with an entry that has no type, as
// it is also used for ones that could not be read.
std::string entry_label(const Json& value, const std::string& key)
{
    const Json type = json_get(value, "type");
    return (type.is_string() ? type.get<std::string>() : std::string("entry")) + " " + key;
}

} // namespace

StepExport write_step_text(const Json& document, const std::string& file_name, const std::string& timestamp,
                           const SplineApproximation& approximation)
{
    const Json entities = json_get(document, "entities", Json::object());
    if (!entities.is_object() && !entities.is_array()) {
        throw std::runtime_error("the document holds no entity map");
    }
    StepExport result;
    DataSection data;
    // The instances from here to the context are added before the first mark is taken, so no
    // roll-back of an entity reaches them.
    const int application = data.add("APPLICATION_CONTEXT('core data for automotive mechanical design processes')");
    data.add("APPLICATION_PROTOCOL_DEFINITION('international standard', 'automotive_design', 2000, " +
             ref(application) + ")");
    const int product_context = data.add("PRODUCT_CONTEXT('', " + ref(application) + ", 'mechanical')");
    // The product is named after the file without its folder and extension: "parts/wheel.step"
    // gives 'wheel'.
    const std::string product_name = step_text::quoted(std::filesystem::path(file_name).stem().string());
    const int product = data.add("PRODUCT(" + product_name + ", " + product_name + ", '', (" + ref(product_context) +
                                 "))");
    data.add("PRODUCT_RELATED_PRODUCT_CATEGORY('part', $, (" + ref(product) + "))");
    const int formation = data.add("PRODUCT_DEFINITION_FORMATION('', '', " + ref(product) + ")");
    const int definition_context = data.add("PRODUCT_DEFINITION_CONTEXT('part definition', " + ref(application) +
                                            ", 'design')");
    const int definition =
        data.add("PRODUCT_DEFINITION('design', '', " + ref(formation) + ", " + ref(definition_context) + ")");
    const int shape = data.add("PRODUCT_DEFINITION_SHAPE('', '', " + ref(definition) + ")");
    // Coordinates and angles are written without conversion, so these units, millimetre and
    // radian, are what gives them their size. The context below refers to them and to the
    // uncertainty.
    const int length_unit = data.add("(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI., .METRE.))");
    const int angle_unit = data.add("(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($, .RADIAN.))");
    const int solid_angle_unit = data.add("(NAMED_UNIT(*) SI_UNIT($, .STERADIAN.) SOLID_ANGLE_UNIT())");
    const int uncertainty = data.add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07), " + ref(length_unit) +
                                     ", 'distance_accuracy_value', 'confusion accuracy')");
    const int context = data.add("(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
                                 ref(uncertainty) + ")) GLOBAL_UNIT_ASSIGNED_CONTEXT((" + ref(length_unit) + ", " +
                                 ref(angle_unit) + ", " + ref(solid_angle_unit) +
                                 ")) REPRESENTATION_CONTEXT('', '3D'))");

    // The pointers lead into `entities`, which must stay alive and unchanged while the writer
    // runs. It is filled before the first entity is written, so a surface finds its profile even
    // when the curve comes later in the document. Of two entries with one handle the first is
    // kept.
    std::map<int, const Json*> by_handle;
    for (const Json& value : entities) {
        const Json handle = json_get(value, "handle");
        if (handle.is_number_integer()) {
            by_handle.emplace(handle.get<int>(), &value);
        }
    }
    GeometryWriter writer(data, by_handle, approximation, result);
    std::vector<std::string> items;
    std::vector<std::string> shells;
    const auto write_one = [&](const std::string& key, const Json& value) {
        // Taken before anything of the entity is added, so a failure at any depth, even in a
        // shared profile, can be undone as a whole.
        const std::size_t mark = data.mark();
        try {
            const SavedEntry entry(value);
            const Json name = json_get(value, "name");
            const int item = writer.write(entry, name.is_string() ? name.get<std::string>() : std::string());
            if (writer.is_shell(item)) {
                shells.push_back(ref(item));
            } else if (writer.is_face(item)) {
                // A shell-based model takes shells and not bare faces, so a lone face gets an open
                // shell around it; one made of patches is a shell already.
                shells.push_back(ref(data.add("OPEN_SHELL('', (" + ref(item) + "))")));
            } else {
                items.push_back(ref(item));
            }
        } catch (const std::exception& error) {
            // The order counts: the data section gives its numbers back first, because rolled_back
            // compares with the next free one. One bad entity then costs only itself, and its
            // reason goes to the skipped list.
            data.roll_back(mark);
            writer.rolled_back();
            result.skipped.push_back(entry_label(value, key) + ": " + error.what());
        }
    };
    if (entities.is_object()) {
        for (const auto& [key, value] : entities.items()) {
            write_one(key, value);
        }
    } else {
        for (std::size_t k = 0; k < entities.size(); ++k) {
            // An array has no keys, so the position, from 0, takes the key's place in the labels.
            write_one(std::to_string(k), entities[k]);
        }
    }
    // A file without geometry is not written; the error lists why each entity was skipped, one to
    // a line.
    if (items.empty() && shells.empty()) {
        std::string reason = "no entity of the model has a STEP form";
        for (const std::string& skipped : result.skipped) {
            reason += "\n" + skipped;
        }
        throw std::runtime_error(reason);
    }
    // Curves, points and untrimmed surfaces go into one set and the shells into one model; either
    // is left out when it would be empty. The check above makes sure that at least one is there.
    std::vector<std::string> members;
    if (!items.empty()) {
        members.push_back(ref(data.add("GEOMETRIC_SET('', " + joined(items) + ")")));
    }
    if (!shells.empty()) {
        members.push_back(ref(data.add("SHELL_BASED_SURFACE_MODEL('', " + joined(shells) + ")")));
    }
    const int representation =
        data.add("SHAPE_REPRESENTATION(" + product_name + ", " + joined(members) + ", " + ref(context) + ")");
    // Ties the geometry to the product through the shape instance; without it a reader would have
    // no link from the part to its shape.
    data.add("SHAPE_DEFINITION_REPRESENTATION(" + ref(shape) + ", " + ref(representation) + ")");

    std::string& text = result.text;
    text = "ISO-10303-21;\nHEADER;\n";
    text += "FILE_DESCRIPTION(('Torvex Professional STEP Export'), '2;1');\n";
    text += "FILE_NAME(" + step_text::quoted(file_name) + ", " + step_text::quoted(timestamp) +
            ", ('Torvex Professional'), (''), 'Torvex Professional', 'Torvex Professional', '');\n";
    text += "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\n\nDATA;\n";
    // Assembled last, when no roll-back can follow, so the lines stand in the order of their
    // numbers.
    for (const std::string& line : data.lines()) {
        text += line;
        text += '\n';
    }
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    // Counts document entities, one item or shell for each; a shell of several patches counts once
    // in `faces` too. `instances` counts the lines of the data section, the product and unit ones
    // included.
    result.written = items.size() + shells.size();
    result.faces = shells.size();
    result.instances = data.lines().size();
    return result;
}
