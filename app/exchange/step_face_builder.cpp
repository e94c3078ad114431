#include "exchange/step_face_builder.h"
#include "exchange/parameter_polygon.h"
#include "exchange/step_elementary_surface.h"
#include "exchange/step_kernel.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"
#include "files/entity_recreators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace {

using Xyz = std::array<double, 3>;

double dot(const Xyz& a, const Xyz& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Xyz minus(const Xyz& a, const Xyz& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Xyz xyz(const Json& value) { return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>()}; }

// Surfaces made for one face, deleted when it is done with, built or not.
class KernelSurfaces {
public:
    explicit KernelSurfaces(SafeTolvane& kernel) : kernel_(kernel) {}
    KernelSurfaces(const KernelSurfaces&) = delete;
    KernelSurfaces& operator=(const KernelSurfaces&) = delete;
    ~KernelSurfaces()
    {
        for (const int handle : handles_) {
            kernel_.discard_surface(handle);
        }
    }
    int keep(int handle)
    {
        handles_.push_back(handle);
        return handle;
    }

private:
    SafeTolvane& kernel_;
    std::vector<int> handles_;
};

// The plane as a bilinear patch over the box of the loops in its own (u, v), with a margin.
Json plane_patch(const StepFace& face)
{
    const Xyz origin = xyz(face.surface["origin"]);
    const Xyz x = xyz(face.surface["x"]);
    const Xyz y = xyz(face.surface["y"]);
    double low[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double high[2] = {-low[0], -low[1]};
    const auto widen = [&](const Uv& p) {
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    };
    for (const StepFaceLoop& loop : face.loops) {
        std::for_each(loop.uv.begin(), loop.uv.end(), widen);
        for (const Xyz& p : loop.points) {
            widen({dot(minus(p, origin), x), dot(minus(p, origin), y)});
        }
    }
    const double margin = 0.01 * std::max({high[0] - low[0], high[1] - low[1], 1.0});
    const double u[2] = {low[0] - margin, high[0] + margin};
    const double v[2] = {low[1] - margin, high[1] + margin};
    Json points = Json::array();
    for (const double ui : u) {
        for (const double vj : v) {
            points.push_back({origin[0] + ui * x[0] + vj * y[0], origin[1] + ui * x[1] + vj * y[1],
                              origin[2] + ui * x[2] + vj * y[2]});
        }
    }
    return Json{{"type", "bspline_surface"},
                {"properties",
                 {{"control_points", points},
                  {"u_count", 2},
                  {"v_count", 2},
                  {"u_degree", 1},
                  {"v_degree", 1},
                  {"u_knots", {u[0], u[0], u[1], u[1]}},
                  {"v_knots", {v[0], v[0], v[1], v[1]}}}}};
}

double distance(const Xyz& a, const Xyz& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// The loop's (u, v) points: as read, each edge's start on its vertex (its (u, v) brought within
// the domain by `within`, for a surface that goes around), or the closest points of the surface to
// its points in space.
std::vector<Uv> loop_parameters(const SafeTolvane& kernel, int surface, const StepFaceLoop& loop, double tolerance,
                                const std::function<Uv(const Uv&)>& within)
{
    if (!loop.uv.empty()) {
        for (const auto& [index, vertex] : loop.vertices) {
            const double gap = distance(surface_point(kernel, surface, within(loop.uv[index])), vertex);
            if (!(gap <= tolerance)) {
                throw std::runtime_error("an edge's parameter-space curve starts " + text_format::format_significant(gap, 3) +
                                         " from its vertex (" + text_format::format_significant(tolerance, 3) + " allowed)");
            }
        }
        return loop.uv;
    }
    PointList points;
    for (const Xyz& p : loop.points) {
        points.emplace_back(p[0], p[1], p[2]);
    }
    const auto placed = kernel.nearest_surface_parameters(surface, points);
    if (!placed) {
        throw std::runtime_error("its edges could not be placed on its surface" + kernel_reason(kernel));
    }
    const double farthest = *std::max_element(placed->distances.begin(), placed->distances.end());
    if (farthest > tolerance) {
        throw std::runtime_error("its edges lie up to " + text_format::format_significant(farthest, 3) + " off its surface (" +
                                 text_format::format_significant(tolerance, 3) + " allowed)");
    }
    return placed->uv;
}

// The trimmed surface of the loops' polygons in `order`, the first one outer.
int polygon_trimmed(SafeTolvane& kernel, int surface, const std::vector<std::vector<Uv>>& loops,
                    const std::vector<std::size_t>& order)
{
    std::vector<std::vector<Uv>> ordered;
    for (const std::size_t k : order) {
        ordered.push_back(loops[k]);
    }
    return kernel.create_polygon_trimmed_surface(surface, ordered);
}

// The trimmed surface of the loops' exact parameter-plane curves in `order`, the first one outer.
int curve_trimmed(SafeTolvane& kernel, int surface, const StepFace& face, const std::vector<std::size_t>& order)
{
    std::vector<std::vector<ParameterSpline>> ordered;
    for (const std::size_t k : order) {
        std::vector<ParameterSpline>& curves = ordered.emplace_back();
        for (const StepPlaneSpline& curve : face.loops[k].curves) {
            curves.push_back({curve.degree, curve.knots, curve.points, curve.weights});
        }
    }
    return kernel.create_spline_trimmed_surface(surface, ordered);
}

// The kernel's record of the face as a trimmed surface.
// The face's loops, placed by closest points on a form that goes around in one parameter (each
// point within a period of where it lies), followed on continuously around each loop, closed and
// brought within one period (close_within_turn) and the form restarted where their box begins,
// as a face of (u, v) loops over that form.
StepFace placed_around(const SafeTolvane& kernel, int surface, const StepFace& face,
                       const std::vector<std::vector<Uv>>& loops)
{
    const int d = face.periodic;
    const double to_angle = 2.0 * std::numbers::pi / face.period;
    const auto domain = kernel.surface_domain(surface);
    if (!domain) {
        throw std::runtime_error("its surface's domain could not be read" + kernel_reason(kernel));
    }
    const double low[2] = {domain->u_min, domain->v_min};
    const double high[2] = {domain->u_max, domain->v_max};
    // Around as the first parameter, in radians from the domain's start.
    StepFace around = face;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        StepFaceLoop& loop = around.loops[k];
        loop = StepFaceLoop{};
        loop.outer = face.loops[k].outer;
        // A loop read from parameter-space curves already follows on, its points as sparse as its
        // curves' corners, and knows its own turns (which one edge around does not show in its
        // points); a loop placed from its points in space is followed on here, point by point.
        const bool read_uv = !face.loops[k].uv.empty();
        for (const Uv& p : loops[k]) {
            Uv q{(p[d] - low[d]) * to_angle, p[1 - d]};
            if (!read_uv && !loop.uv.empty()) {
                q[0] += 2.0 * std::numbers::pi * std::round((loop.uv.back()[0] - q[0]) / (2.0 * std::numbers::pi));
            }
            loop.uv.push_back(q);
        }
        const double first = (loops[k].front()[d] - low[d]) * to_angle;
        const double back = first + 2.0 * std::numbers::pi *
                                        std::round((loop.uv.back()[0] - first) / (2.0 * std::numbers::pi));
        loop.winding = {read_uv ? face.loops[k].winding[d] * to_angle : back - loop.uv.front()[0], 0.0};
    }
    // One loop around closes along the profile's end on the axis, where every turn of it meets.
    const auto pole = [&](const StepFaceLoop&) {
        std::vector<double> ends;
        for (const double end : {low[1 - d], high[1 - d]}) {
            Uv a{end, end}, b{end, end};
            a[d] = low[d];
            b[d] = 0.5 * (low[d] + high[d]);
            const Xyz pa = surface_point(kernel, surface, a);
            const Xyz pb = surface_point(kernel, surface, b);
            if (distance(pa, pb) <= 1e-9 * (1.0 + std::abs(pa[0]) + std::abs(pa[1]) + std::abs(pa[2]))) {
                ends.push_back(end);
            }
        }
        if (ends.size() != 1) {
            throw std::runtime_error("its one loop around the axis bounds no part of the surface");
        }
        return ends.front();
    };
    const ParameterBox box = close_within_turn(around, pole, false);
    const double start = box.low[0] / to_angle;
    const bool within = start >= -1e-9 * face.period && box.high[0] / to_angle <= face.period * (1.0 + 1e-9);
    const double by = within ? 0.0 : start;
    if (!within) {
        around.surface = face.restart(by / face.period);
    }
    for (StepFaceLoop& loop : around.loops) {
        for (Uv& p : loop.uv) {
            Uv q;
            q[d] = std::clamp(low[d] + p[0] / to_angle - by, low[d], high[d]);
            q[1 - d] = p[1];
            p = q;
        }
    }
    return around;
}

std::string face_record(SafeTolvane& kernel, const StepFace& face, double tolerance)
{
    if (!kernel.exports_all({"create_polygon_trimmed_surface", "delete_surface", "closest_points_on_surface"})) {
        throw std::runtime_error("the kernel library offers no trimming of faces");
    }
    KernelSurfaces made(kernel);
    const Json base = face.surface["type"] == "plane" ? plane_patch(face) : face.surface;
    const std::map<int, int> no_curves;
    RecreationContext context(kernel, no_curves);
    int surface = made.keep(recreate_entity(SavedEntry(base), context).handle);

    // A parameter that goes around reaches the whole surface within one period of the domain.
    std::function<Uv(const Uv&)> within = [](const Uv& p) { return p; };
    const auto domain = kernel.surface_domain(surface);
    if (face.periodic >= 0 && domain) {
        const int d = face.periodic;
        const double low = d == 0 ? domain->u_min : domain->v_min;
        within = [d, low, period = face.period](Uv p) {
            p[d] -= period * std::floor((p[d] - low) / period);
            return p;
        };
    }
    std::vector<std::vector<Uv>> loops;
    for (const StepFaceLoop& loop : face.loops) {
        loops.push_back(loop_parameters(kernel, surface, loop, tolerance, within));
    }
    StepFace placed;
    const StepFace* read = &face;
    if (face.periodic >= 0) {
        placed = placed_around(kernel, surface, face, loops);
        if (placed.surface != face.surface) {
            surface = made.keep(recreate_entity(SavedEntry(placed.surface), context).handle);
        }
        loops.clear();
        for (const StepFaceLoop& loop : placed.loops) {
            loops.push_back(loop.uv);
        }
        read = &placed;
    }
    // The outer loop first: the marked one, else the one of largest area.
    const auto marked = std::count_if(read->loops.begin(), read->loops.end(), [](const auto& l) { return l.outer; });
    if (marked > 1) {
        throw std::runtime_error("it has " + std::to_string(marked) + " outer bounds");
    }
    std::size_t outer = 0;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const bool larger = std::abs(signed_area(loops[k])) > std::abs(signed_area(loops[outer]));
        if (marked == 1 ? read->loops[k].outer : larger) {
            outer = k;
        }
    }
    std::vector<std::size_t> order(loops.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::rotate(order.begin(), order.begin() + static_cast<long>(outer), order.begin() + static_cast<long>(outer) + 1);
    // Loops read as parameter-plane curves go to the kernel as those curves, the others as their
    // polygons.
    const bool exact =
        std::all_of(read->loops.begin(), read->loops.end(), [](const StepFaceLoop& l) { return !l.curves.empty(); });
    if (exact && !kernel.exports_all({"create_spline_trimmed_surface"})) {
        throw std::runtime_error("the kernel library offers no trimming of faces by curves");
    }
    const int trimmed =
        exact ? curve_trimmed(kernel, surface, face, order) : polygon_trimmed(kernel, surface, loops, order);
    if (trimmed <= 0) {
        throw std::runtime_error("the kernel refused its loops" + kernel_reason(kernel));
    }
    made.keep(trimmed);
    ObjectRecord record = kernel.object_record(trimmed);
    if (!record.text) {
        throw std::runtime_error(record.refusal);
    }
    return std::move(*record.text);
}

// A millionth of the diagonal of the box of the face's vertices and loop points in space.
double face_size_share(const StepFace& face)
{
    Xyz low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()};
    Xyz high{-low[0], -low[1], -low[2]};
    const auto widen = [&](const Xyz& p) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    };
    for (const StepFaceLoop& loop : face.loops) {
        std::for_each(loop.points.begin(), loop.points.end(), widen);
        for (const auto& [index, vertex] : loop.vertices) {
            widen(vertex);
        }
    }
    return high[0] < low[0] ? 0.0 : 1e-6 * distance(low, high);
}

} // namespace

BuiltFaces build_step_faces(SafeTolvane& kernel, const std::vector<StepFace>& faces, double tolerance)
{
    BuiltFaces built;
    for (const StepFace& face : faces) {
        try {
            const double allowed = std::max(tolerance, face_size_share(face));
            built.entities[std::to_string(face.id)] =
                Json{{"type", "trimmed_surface"}, {"handle", face.id},      {"name", face.name},
                     {"visible", true},           {"selected", false},      {"properties", Json::object()},
                     {"kernel_record", face_record(kernel, face, allowed)}};
        } catch (const std::exception& error) {
            built.refused.push_back("#" + std::to_string(face.id) + (face.name.empty() ? "" : " '" + face.name + "'") +
                                    " (line " + std::to_string(face.line) + "): " + error.what());
        }
    }
    return built;
}
