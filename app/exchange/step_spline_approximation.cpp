#include "exchange/step_spline_approximation.h"
#include "exchange/kernel_record_entry.h"
#include "exchange/parameter_polygon.h"
#include "exchange/step_kernel.h"
#include "exchange/step_patch_forms.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/saved_entry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The box of the samples of every document entity the kernel still holds under its saved handle.
class SampleBox {
public:
    void add(double x, double y, double z)
    {
        const std::array<double, 3> p{x, y, z};
        for (int c = 0; c < 3; ++c) {
            if (std::isfinite(p[c])) {
                low_[c] = std::min(low_[c], p[c]);
                high_[c] = std::max(high_[c], p[c]);
            }
        }
    }
    double diagonal() const
    {
        double sum = 0.0;
        for (int c = 0; c < 3; ++c) {
            if (high_[c] < low_[c]) {
                return 0.0;
            }
            sum += (high_[c] - low_[c]) * (high_[c] - low_[c]);
        }
        return std::sqrt(sum);
    }

private:
    std::array<double, 3> low_{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::infinity()};
    std::array<double, 3> high_{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
};

constexpr int kSizeSamples = 9;

void add_samples(const SafeTolvane& kernel, int handle, const std::string& type, SampleBox& box)
{
    const auto add = [&box](const std::optional<Eigen::Vector3d>& p) {
        if (p) {
            box.add(p->x(), p->y(), p->z());
        }
    };
    if (type == "point") {
        add(kernel.point_coordinates(handle));
        return;
    }
    if (EntityLifecycleManager::_is_surface_entity(type)) {
        const auto domain = kernel.surface_domain(handle);
        if (!domain) {
            return;
        }
        for (int i = 0; i < kSizeSamples; ++i) {
            for (int j = 0; j < kSizeSamples; ++j) {
                const double s = static_cast<double>(i) / (kSizeSamples - 1);
                const double t = static_cast<double>(j) / (kSizeSamples - 1);
                add(kernel.surface_point(handle, domain->u_min + s * (domain->u_max - domain->u_min),
                                         domain->v_min + t * (domain->v_max - domain->v_min)));
            }
        }
        return;
    }
    const auto range = kernel.curve_parameter_range(handle);
    if (!range) {
        return;
    }
    const auto [t0, t1] = *range;
    for (int k = 0; k < kSizeSamples; ++k) {
        add(kernel.curve_position(handle, t0 + (t1 - t0) * k / (kSizeSamples - 1)));
    }
}

double model_size(const SafeTolvane& kernel, const Json& document)
{
    SampleBox box;
    for (const Json& value : json_get(document, "entities", Json::object())) {
        const Json handle = json_get(value, "handle");
        const Json type = json_get(value, "type");
        if (handle.is_number_integer() && type.is_string()) {
            add_samples(kernel, handle.get<int>(), type.get<std::string>(), box);
        }
    }
    return box.diagonal();
}

// The kernel's surface form `form` as a document entry, the form deleted again.
Json surface_record(SafeTolvane& kernel, int form)
{
    const auto control = kernel.surface_control(form);
    std::optional<std::vector<double>> weights;
    if (control && control->rational) {
        weights = kernel.surface_weights(form, control->u_count * control->v_count);
    }
    kernel.discard_surface(form);
    if (!control || control->u_knots.empty() || (control->rational && !weights)) {
        throw EntryError("the kernel's B-spline form of it could not be read back");
    }
    Json properties{{"control_points", control->control_points},
                    {"u_count", control->u_count},
                    {"v_count", control->v_count},
                    {"u_degree", control->u_degree},
                    {"v_degree", control->v_degree},
                    {"u_knots", control->u_knots},
                    {"v_knots", control->v_knots}};
    if (weights) {
        properties["weights"] = *weights;
    }
    return Json{{"type", "bspline_surface"}, {"properties", properties}};
}

// The kernel's curve form `form` as a document entry (rational only where a weight is not 1),
// the form deleted again.
Json curve_record(SafeTolvane& kernel, int form)
{
    const auto control = kernel.curve_control(form);
    const std::size_t count = control ? control->control_points.size() : 0;
    const auto knots =
        control ? kernel.curve_knots(form, static_cast<int>(count) + control->degree + 1) : std::nullopt;
    const auto weights = control ? kernel.curve_weights(form, static_cast<int>(count)) : std::nullopt;
    kernel.delete_curve(form);
    if (!control || !knots) {
        throw EntryError("the kernel's B-spline form of it could not be read back");
    }
    Json properties{{"control_points", control->control_points}, {"degree", control->degree}, {"knots", *knots}};
    const bool rational =
        weights && std::any_of(weights->begin(), weights->end(), [](double w) { return w != 1.0; });
    if (rational) {
        properties["weights"] = *weights;
    }
    return Json{{"type", rational ? "nurbs_curve" : "bspline_curve"}, {"properties", properties}};
}

ApproximatedSpline approximate(SafeTolvane& kernel, int handle, const std::string& type, double tolerance)
{
    if (!kernel.exports_all(
            {"approximate_surface_as_bspline", "approximate_curve_as_bspline", "delete_surface", "delete_curve"})) {
        throw EntryError("it has no exact STEP form and the kernel offers no B-spline approximation");
    }
    bool surface = true;
    MeasuredForm form = kernel.approximate_surface_as_bspline(handle, tolerance);
    // No surface under the handle: perhaps a curve.
    if (form.result == -1) {
        surface = false;
        form = kernel.approximate_curve_as_bspline(handle, tolerance);
    }
    if (form.result == -1) {
        throw EntryError("no STEP form is written for " + type + " entities");
    }
    if (form.result <= 0) {
        throw EntryError("it has no exact STEP form and no B-spline form within " +
                         text_format::format_significant(tolerance, 3) + kernel_reason(kernel));
    }
    return {surface ? surface_record(kernel, form.result) : curve_record(kernel, form.result), form.deviation};
}

using Xyz = std::array<double, 3>;

// Within this share of the parameter domain's diagonal the kernel follows curved trim loops held
// as polygons; their sense is told from an outline this many times coarser.
constexpr double kLoopChordShare = 1e-7;
constexpr double kOutlineChordShare = 1e4;

double distance(const Xyz& a, const Xyz& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A straight stretch of the parameter plane from a to b and its chord in space, split until the
// chord strays at most `tolerance` from the surface at a quarter, half and three quarters: the
// corners after a appended, the farthest stray kept.
constexpr int kChordDepth = 24;

// The ends are taken by value: the loop they may come from grows as the chord is followed.
void follow_chord(const SafeTolvane& kernel, int surface, const Uv a, const Xyz pa, const Uv b, const Xyz pb,
                  double tolerance, int depth, TrimLoopForm& loop, double& stray)
{
    const auto at = [&](double s) { return Uv{a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1])}; };
    const auto on_chord = [&](double s) {
        return Xyz{pa[0] + s * (pb[0] - pa[0]), pa[1] + s * (pb[1] - pa[1]), pa[2] + s * (pb[2] - pa[2])};
    };
    const Xyz middle = surface_point(kernel, surface, at(0.5));
    double gap = 0.0;
    for (const double s : {0.25, 0.5, 0.75}) {
        gap = std::max(gap, distance(s == 0.5 ? middle : surface_point(kernel, surface, at(s)), on_chord(s)));
    }
    if (gap > tolerance && depth < kChordDepth) {
        follow_chord(kernel, surface, a, pa, at(0.5), middle, tolerance, depth + 1, loop, stray);
        follow_chord(kernel, surface, at(0.5), middle, b, pb, tolerance, depth + 1, loop, stray);
        return;
    }
    loop.uv.push_back(b);
    loop.points.push_back(pb);
    stray = std::max(stray, gap);
}

// Loop `index` of the trimmed surface as the kernel follows it to `chord` in (u, v), in the loop's
// own direction; `outer` tells whether it encloses material.
std::vector<Uv> loop_polygon(const SafeTolvane& kernel, int trimmed, int index, double chord, bool& outer)
{
    TrimLoopPolygon loop = kernel.trimmed_surface_loop(trimmed, index, chord);
    if (loop.code != 0 || loop.uv.size() < 3) {
        throw EntryError("its trim loop " + std::to_string(index) + " could not be read" + kernel_reason(kernel));
    }
    outer = loop.outer;
    return std::move(loop.uv);
}

// A polygon turning by more than this (radians) at a corner has a kink there, where one straight
// side ends and the next begins; the finer turns of a curve followed by chords are no kinks.
constexpr double kKinkAngle = 0.05;

bool is_kink(const std::vector<Uv>& polygon, std::size_t k)
{
    const Uv& before = polygon[(k + polygon.size() - 1) % polygon.size()];
    const Uv& at = polygon[k];
    const Uv& after = polygon[(k + 1) % polygon.size()];
    const double ax = at[0] - before[0], ay = at[1] - before[1];
    const double bx = after[0] - at[0], by = after[1] - at[1];
    return std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) > kKinkAngle;
}

// The polygon, turned so that the material lies on its left (counter-clockwise when outer), its
// chords in space split to the tolerance over the base surface. `deviation` gains the farthest
// the chords may lie from the loop on the surface: their stray from the surface over the polygon,
// and the polygon's own stray (`chord`) from the loop carried into space by the chords' largest
// stretch.
TrimLoopForm polygon_form(const SafeTolvane& kernel, int base, std::vector<Uv> polygon, bool outer, double chord,
                          double tolerance, double& deviation)
{
    if ((signed_area(polygon) > 0.0) != outer) {
        std::reverse(polygon.begin(), polygon.end());
    }
    TrimLoopForm loop;
    const Xyz first = surface_point(kernel, base, polygon.front());
    loop.uv.push_back(polygon.front());
    loop.points.push_back(first);
    double stray = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        if (is_kink(polygon, k)) {
            loop.corners.push_back(loop.uv.size() - 1);
        }
        const Uv& b = polygon[(k + 1) % polygon.size()];
        follow_chord(kernel, base, loop.uv.back(), loop.points.back(), b,
                     k + 1 == polygon.size() ? first : surface_point(kernel, base, b), tolerance, 0, loop, stray);
    }
    // The last chord came back to the first corner.
    loop.uv.pop_back();
    loop.points.pop_back();
    // How far space stretches the parameter plane along the loop, on chords longer than the
    // polygon's own stray (shorter ones, where curves join, only show rounding).
    double stretch = 0.0;
    for (std::size_t k = 0; k < loop.uv.size(); ++k) {
        const std::size_t next = (k + 1) % loop.uv.size();
        const double span = std::hypot(loop.uv[next][0] - loop.uv[k][0], loop.uv[next][1] - loop.uv[k][1]);
        if (span > chord) {
            stretch = std::max(stretch, distance(loop.points[next], loop.points[k]) / span);
        }
    }
    deviation = std::max(deviation, stray + chord * stretch);
    return loop;
}

// The knot vector of the curve run backwards: the same domain, mirrored.
std::vector<double> mirrored(std::vector<double> knots)
{
    const double sum = knots.front() + knots.back();
    std::reverse(knots.begin(), knots.end());
    for (double& knot : knots) {
        knot = sum - knot;
    }
    return knots;
}

void reverse_edge(TrimEdgeForm& edge)
{
    PlaneCurveForm& plane = edge.in_plane;
    std::reverse(plane.points.begin(), plane.points.end());
    std::reverse(plane.weights.begin(), plane.weights.end());
    plane.knots = mirrored(plane.knots);
    Json& space = edge.in_space["properties"];
    std::reverse(space["control_points"].begin(), space["control_points"].end());
    if (space.contains("weights")) {
        std::reverse(space["weights"].begin(), space["weights"].end());
    }
    space["knots"] = mirrored(space["knots"].get<std::vector<double>>());
}

// Whether the B-spline's ends are its first and last control points.
bool clamped(const std::vector<double>& knots, int degree)
{
    const auto p = static_cast<std::size_t>(degree);
    return knots.size() > 2 * p + 1 && knots[0] == knots[p] && knots[knots.size() - 1] == knots[knots.size() - 1 - p];
}

// Curve `curve` of loop `index` as an edge in the curve's own direction: its exact parameter-plane
// B-spline and its image fitted in space within `tolerance` (the fit's measured deviation kept in
// `fit`); nothing where the kernel gives no B-spline form of either.
std::optional<TrimEdgeForm> edge_form(SafeTolvane& kernel, int trimmed, int index, int curve, double tolerance,
                                      bool& backwards, double& fit)
{
    TrimLoopCurve read = kernel.trimmed_surface_loop_curve(trimmed, index, curve);
    if (read.code == -7) {
        return std::nullopt;
    }
    if (read.code != 0) {
        throw EntryError("its trim loop " + std::to_string(index) + " could not be read" + kernel_reason(kernel));
    }
    TrimEdgeForm edge;
    edge.in_plane = {read.curve.degree, std::move(read.curve.knots), std::move(read.curve.points),
                     std::move(read.curve.weights)};
    const MeasuredForm image = kernel.fit_trimmed_surface_loop_curve_in_space(trimmed, index, curve, tolerance);
    fit = image.deviation;
    if (image.result == -6) {
        return std::nullopt;
    }
    if (image.result <= 0) {
        throw EntryError("its trim loop " + std::to_string(index) + " could not be fitted in space" +
                         kernel_reason(kernel));
    }
    edge.in_space = curve_record(kernel, image.result);
    const Json& properties = edge.in_space["properties"];
    if (!clamped(edge.in_plane.knots, edge.in_plane.degree) ||
        !clamped(properties["knots"].get<std::vector<double>>(), properties["degree"].get<int>())) {
        return std::nullopt;
    }
    backwards = read.backwards;
    return edge;
}

Xyz first_control_point(const Json& record) { return record["properties"]["control_points"].front().get<Xyz>(); }

// The loop's curves as edges running with the loop, or nothing for a loop held as a polygon or
// with a curve the kernel gives no B-spline form of. Each edge starts on the base at its
// parameter-plane curve's start, so that a reader finds its vertex where its PCURVE begins.
// `deviation` gains the farthest an edge in space lies from its curve on the surface: the fit's
// measured deviation and the gaps its ends are moved across to the vertices.
std::optional<std::vector<TrimEdgeForm>> loop_edges(SafeTolvane& kernel, int trimmed, int base, int index,
                                                    double tolerance, double& deviation)
{
    const KernelCodeValue count = kernel.trimmed_surface_loop_curve_count(trimmed, index);
    if (count.code != 0) {
        throw EntryError("its trim loop " + std::to_string(index) + " could not be read" + kernel_reason(kernel));
    }
    std::vector<TrimEdgeForm> edges;
    double farthest = 0.0;
    for (int k = 0; k < count.value; ++k) {
        bool backwards = false;
        double fit = 0.0;
        auto edge = edge_form(kernel, trimmed, index, k, tolerance, backwards, fit);
        if (!edge) {
            return std::nullopt;
        }
        if (backwards) {
            reverse_edge(*edge);
        }
        farthest = std::max(farthest, fit);
        edges.push_back(std::move(*edge));
    }
    if (edges.empty()) {
        return std::nullopt;
    }
    double gap = 0.0;
    for (TrimEdgeForm& edge : edges) {
        Json& start = edge.in_space["properties"]["control_points"].front();
        const Xyz vertex = surface_point(kernel, base, edge.in_plane.points.front());
        gap = std::max(gap, distance(start.get<Xyz>(), vertex));
        start = vertex;
    }
    // Each edge ends exactly on the next one's vertex.
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Xyz next = first_control_point(edges[(k + 1) % edges.size()].in_space);
        Json& points = edges[k].in_space["properties"]["control_points"];
        gap = std::max(gap, distance(points.back().get<Xyz>(), next));
        points.back() = next;
    }
    deviation = std::max(deviation, farthest + gap);
    return edges;
}

// Loop `index` of the trimmed surface with its material on its left: its curves as edges where
// the kernel gives them as B-splines, else its polygon followed to `chord` (see polygon_form).
TrimLoopForm loop_form(SafeTolvane& kernel, int trimmed, int base, int index, double chord, double tolerance,
                       bool& outer, double& deviation)
{
    if (auto edges = loop_edges(kernel, trimmed, base, index, tolerance, deviation)) {
        // The loop's sense, from a coarse polygon of it.
        const std::vector<Uv> outline = loop_polygon(kernel, trimmed, index, kOutlineChordShare * chord, outer);
        TrimLoopForm loop;
        loop.edges = std::move(*edges);
        if ((signed_area(outline) > 0.0) != outer) {
            std::reverse(loop.edges.begin(), loop.edges.end());
            std::for_each(loop.edges.begin(), loop.edges.end(), reverse_edge);
        }
        return loop;
    }
    std::vector<Uv> polygon = loop_polygon(kernel, trimmed, index, chord, outer);
    return polygon_form(kernel, base, std::move(polygon), outer, chord, tolerance, deviation);
}


// A handle on a trimmed surface's base of its own, deleted with this.
class HeldBase {
public:
    explicit HeldBase(SafeTolvane& kernel) : kernel_(kernel) {}
    HeldBase(const HeldBase&) = delete;
    HeldBase& operator=(const HeldBase&) = delete;
    ~HeldBase()
    {
        if (handle_ > 0) {
            kernel_.discard_surface(handle_);
        }
    }
    int hold(int trimmed)
    {
        handle_ = kernel_.hold_trimmed_surface_base(trimmed);
        if (handle_ <= 0) {
            throw EntryError("its base surface could not be read" + kernel_reason(kernel_));
        }
        return handle_;
    }

private:
    SafeTolvane& kernel_;
    int handle_ = 0;
};

std::optional<TrimmedFaceForm> trimmed_face(SafeTolvane& kernel, int handle, double tolerance)
{
    if (!kernel.exports_all({"get_trimmed_surface_base_surface"})) {
        return std::nullopt;
    }
    const KernelCodeValue found = kernel.trimmed_surface_base_lookup(handle);
    if (found.code == -8 || found.code == -2) {
        return std::nullopt; // not a trimmed surface
    }
    // A base whose entity was deleted lives on in the trimmed surface, which gives it a handle
    // for as long as the face is written.
    HeldBase held(kernel);
    int base = found.value;
    if (found.code == -5 && kernel.exports_all({"hold_trimmed_surface_base"})) {
        base = held.hold(handle);
    } else if (found.code != 0) {
        throw EntryError("its base surface could not be found" + kernel_reason(kernel));
    }
    if (!kernel.exports_all({"get_trimmed_surface_info", "get_trimmed_surface_loop",
                             "get_trimmed_surface_loop_curve_count", "get_trimmed_surface_loop_curve",
                             "fit_trimmed_surface_loop_curve_in_space"})) {
        throw EntryError("the kernel offers no reading of trim loops");
    }
    const auto loops = kernel.trimmed_surface_loop_count(handle);
    if (!loops || *loops < 1) {
        throw EntryError("its trim loops could not be read" + kernel_reason(kernel));
    }
    const int loop_count = *loops;
    const auto domain = kernel.surface_domain(base);
    if (!domain) {
        throw EntryError("its base surface's domain could not be read" + kernel_reason(kernel));
    }
    const double u0 = domain->u_min, u1 = domain->u_max, v0 = domain->v_min, v1 = domain->v_max;
    // The face's points deviate by the base's form and the loops' edges together: half the
    // tolerance goes to the form, a quarter to the edges.
    TrimmedFaceForm form;
    try {
        form.base = approximate(kernel, base, "base surface", 0.5 * tolerance);
    } catch (const EntryError& error) {
        throw EntryError(std::string("its base surface: ") + error.what());
    }
    const double chord = kLoopChordShare * std::hypot(u1 - u0, v1 - v0);
    double deviation = 0.0;
    std::vector<TrimLoopForm> holes;
    for (int k = 0; k < loop_count; ++k) {
        bool outer = false;
        TrimLoopForm loop = loop_form(kernel, handle, base, k, chord, 0.25 * tolerance, outer, deviation);
        if (outer && !form.loops.empty()) {
            throw EntryError("it has more than one outer loop; a face has one");
        }
        (outer ? form.loops : holes).push_back(std::move(loop));
    }
    if (form.loops.empty()) {
        throw EntryError("it has no outer loop");
    }
    form.base.deviation += deviation;
    if (form.base.deviation > tolerance) {
        throw EntryError("its loops cannot be followed within " + text_format::format_significant(tolerance, 3) +
                         " (the face strays " + text_format::format_significant(form.base.deviation, 3) + ")");
    }
    std::move(holes.begin(), holes.end(), std::back_inserter(form.loops));
    return form;
}

// The entity's defining values from the kernel's record of it; nothing for a handle the kernel
// does not hold or a kind without an exact exchange form.
std::optional<Json> held_entry(const SafeTolvane& kernel, int handle)
{
    const ObjectRecord record = kernel.object_record(handle);
    if (!record.text) {
        return std::nullopt;
    }
    return kernel_record_entry(*record.text);
}

} // namespace

SplineApproximation kernel_spline_approximation(SafeTolvane& kernel, const Json& document,
                                                double relative_tolerance)
{
    const double size = model_size(kernel, document);
    const double tolerance = relative_tolerance * (size > 0.0 ? size : 1.0);
    SplineApproximation approximation;
    approximation.tolerance = tolerance;
    approximation.kernel_entry = [&kernel](int handle) { return held_entry(kernel, handle); };
    approximation.approximate = [&kernel, tolerance](int handle, const std::string& type) {
        return approximate(kernel, handle, type, tolerance);
    };
    approximation.trimmed_face = [&kernel, tolerance](int handle) { return trimmed_face(kernel, handle, tolerance); };
    approximation.patches = [&kernel, tolerance](int handle) { return multi_patch_faces(kernel, handle, tolerance); };
    return approximation;
}
