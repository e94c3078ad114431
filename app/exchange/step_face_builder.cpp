#include "exchange/step_face_builder.h"
#include "exchange/parameter_polygon.h"
#include "exchange/step_elementary_surface.h"

#include "binding/binding_support.h"
#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/text_format.h"
#include "files/entity_recreators.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    explicit KernelSurfaces(const KernelApi& api) : api_(api) {}
    KernelSurfaces(const KernelSurfaces&) = delete;
    KernelSurfaces& operator=(const KernelSurfaces&) = delete;
    ~KernelSurfaces()
    {
        for (const int handle : handles_) {
            api_.delete_surface(handle);
        }
    }
    int keep(int handle)
    {
        handles_.push_back(handle);
        return handle;
    }

private:
    const KernelApi& api_;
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

// The loop's (u, v) points: as read, each edge's start on its vertex, or the closest points of the
// surface to its points in space.
std::vector<Uv> loop_parameters(const KernelApi& api, int surface, const StepFaceLoop& loop, double tolerance)
{
    if (!loop.uv.empty()) {
        for (const auto& [index, vertex] : loop.vertices) {
            const Uv& uv = loop.uv[index];
            const HostPoint3D p = api.evaluate_surface_at_parameter(surface, uv[0], uv[1]);
            const double gap = distance({p.x, p.y, p.z}, vertex);
            if (!(gap <= tolerance)) {
                throw std::runtime_error("an edge's parameter-space curve starts " + text_format::format_real(gap) +
                                         " from its vertex (" + text_format::format_real(tolerance) + " allowed)");
            }
        }
        return loop.uv;
    }
    std::vector<double> points;
    for (const Xyz& p : loop.points) {
        points.insert(points.end(), p.begin(), p.end());
    }
    const auto count = static_cast<int>(loop.points.size());
    std::vector<double> uv(2 * loop.points.size());
    std::vector<double> distances(loop.points.size());
    if (api.closest_points_on_surface(surface, points.data(), count, nullptr, uv.data(), distances.data()) != 1) {
        throw std::runtime_error("its edges could not be placed on its surface" + binding_support::kernel_reason(api));
    }
    const double farthest = *std::max_element(distances.begin(), distances.end());
    if (farthest > tolerance) {
        throw std::runtime_error("its edges lie up to " + text_format::format_real(farthest) + " off its surface (" +
                                 text_format::format_real(tolerance) + " allowed)");
    }
    std::vector<Uv> placed;
    for (std::size_t k = 0; k < loop.points.size(); ++k) {
        placed.push_back({uv[2 * k], uv[2 * k + 1]});
    }
    return placed;
}

// The trimmed surface of the loops' polygons in `order`, the first one outer.
int polygon_trimmed(const KernelApi& api, int surface, const std::vector<std::vector<Uv>>& loops,
                    const std::vector<std::size_t>& order)
{
    std::vector<int> sizes;
    std::vector<double> uv;
    for (const std::size_t k : order) {
        sizes.push_back(static_cast<int>(loops[k].size()));
        for (const Uv& p : loops[k]) {
            uv.insert(uv.end(), p.begin(), p.end());
        }
    }
    return api.create_polygon_trimmed_surface(surface, static_cast<int>(loops.size()), sizes.data(), uv.data(), nullptr);
}

// The trimmed surface of the loops' exact parameter-plane curves in `order`, the first one outer.
int curve_trimmed(const KernelApi& api, int surface, const StepFace& face, const std::vector<std::size_t>& order)
{
    std::vector<int> curve_counts;
    std::vector<int> degrees;
    std::vector<int> knot_counts;
    std::vector<int> point_counts;
    std::vector<double> knots;
    std::vector<double> uv;
    std::vector<double> weights;
    for (const std::size_t k : order) {
        const std::vector<StepPlaneSpline>& curves = face.loops[k].curves;
        curve_counts.push_back(static_cast<int>(curves.size()));
        for (const StepPlaneSpline& curve : curves) {
            degrees.push_back(curve.degree);
            knot_counts.push_back(static_cast<int>(curve.knots.size()));
            point_counts.push_back(static_cast<int>(curve.points.size()));
            knots.insert(knots.end(), curve.knots.begin(), curve.knots.end());
            for (const Uv& p : curve.points) {
                uv.insert(uv.end(), p.begin(), p.end());
            }
            weights.insert(weights.end(), curve.weights.begin(), curve.weights.end());
        }
    }
    return api.create_spline_trimmed_surface(surface, static_cast<int>(order.size()), curve_counts.data(),
                                             degrees.data(), knot_counts.data(), knots.data(), point_counts.data(),
                                             uv.data(), weights.data(), nullptr);
}

// The kernel's record of the face as a trimmed surface.
// The face's loops, placed by closest points on a form that goes around in one parameter (each
// point within a period of where it lies), followed on continuously around each loop, closed and
// brought within one period (close_within_turn) and the form restarted where their box begins,
// as a face of (u, v) loops over that form.
StepFace placed_around(const KernelApi& api, int surface, const StepFace& face, const std::vector<std::vector<Uv>>& loops)
{
    const int d = face.periodic;
    const double to_angle = 2.0 * std::numbers::pi / face.period;
    double low[2] = {0.0, 0.0}, high[2] = {0.0, 0.0};
    if (api.get_surface_parameter_domain(surface, &low[0], &high[0], &low[1], &high[1]) != 0) {
        throw std::runtime_error("its surface's domain could not be read" + binding_support::kernel_reason(api));
    }
    // Around as the first parameter, in radians from the domain's start.
    StepFace around = face;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        StepFaceLoop& loop = around.loops[k];
        loop = StepFaceLoop{};
        loop.outer = face.loops[k].outer;
        for (const Uv& p : loops[k]) {
            Uv q{(p[d] - low[d]) * to_angle, p[1 - d]};
            if (!loop.uv.empty()) {
                q[0] += 2.0 * std::numbers::pi * std::round((loop.uv.back()[0] - q[0]) / (2.0 * std::numbers::pi));
            }
            loop.uv.push_back(q);
        }
        const double first = (loops[k].front()[d] - low[d]) * to_angle;
        const double back = first + 2.0 * std::numbers::pi *
                                        std::round((loop.uv.back()[0] - first) / (2.0 * std::numbers::pi));
        loop.winding = {back - loop.uv.front()[0], 0.0};
    }
    // One loop around closes along the profile's end on the axis, where every turn of it meets.
    const auto pole = [&](const StepFaceLoop&) {
        std::vector<double> ends;
        for (const double end : {low[1 - d], high[1 - d]}) {
            Uv a{end, end}, b{end, end};
            a[d] = low[d];
            b[d] = 0.5 * (low[d] + high[d]);
            const HostPoint3D pa = api.evaluate_surface_at_parameter(surface, a[0], a[1]);
            const HostPoint3D pb = api.evaluate_surface_at_parameter(surface, b[0], b[1]);
            if (distance({pa.x, pa.y, pa.z}, {pb.x, pb.y, pb.z}) <= 1e-9 * (1.0 + std::abs(pa.x) + std::abs(pa.y) + std::abs(pa.z))) {
                ends.push_back(end);
            }
        }
        if (d != 1 || ends.size() != 1) {
            throw std::runtime_error("its one loop around the axis bounds no part of the surface");
        }
        return ends.front();
    };
    const ParameterBox box = close_within_turn(around, pole, false);
    const double start = box.low[0] / to_angle;
    const bool within = start >= -1e-9 * face.period && box.high[0] / to_angle <= face.period * (1.0 + 1e-9);
    const double by = within ? 0.0 : start;
    if (!within) {
        around.surface = Json{{"type", face.surface["type"]}, {"kernel_record", face.restart(by / face.period)}};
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

std::string face_record(const KernelApi& api, const StepFace& face, double tolerance)
{
    if (api.create_polygon_trimmed_surface == nullptr || api.delete_surface == nullptr ||
        api.closest_points_on_surface == nullptr) {
        throw std::runtime_error("the kernel library offers no trimming of faces");
    }
    KernelSurfaces made(api);
    const Json base = face.surface["type"] == "plane" ? plane_patch(face) : face.surface;
    const std::map<int, int> no_curves;
    // The re-creators and the record writer reach the kernel through the binding, here over the
    // table this builder was given.
    SafeTolvane kernel(KernelLibrary::from_table(api));
    RecreationContext context(kernel, no_curves);
    int surface = made.keep(recreate_entity(SavedEntry(base), context).handle);

    std::vector<std::vector<Uv>> loops;
    for (const StepFaceLoop& loop : face.loops) {
        loops.push_back(loop_parameters(api, surface, loop, tolerance));
    }
    StepFace placed;
    const StepFace* read = &face;
    if (face.periodic >= 0) {
        placed = placed_around(api, surface, face, loops);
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
    if (exact && api.create_spline_trimmed_surface == nullptr) {
        throw std::runtime_error("the kernel library offers no trimming of faces by curves");
    }
    const int trimmed = exact ? curve_trimmed(api, surface, face, order) : polygon_trimmed(api, surface, loops, order);
    if (trimmed <= 0) {
        throw std::runtime_error("the kernel refused its loops" + binding_support::kernel_reason(api));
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

BuiltFaces build_step_faces(const KernelApi& api, const std::vector<StepFace>& faces, double tolerance)
{
    BuiltFaces built;
    for (const StepFace& face : faces) {
        try {
            const double allowed = std::max(tolerance, face_size_share(face));
            built.entities[std::to_string(face.id)] =
                Json{{"type", "trimmed_surface"}, {"handle", face.id},      {"name", face.name},
                     {"visible", true},           {"selected", false},      {"properties", Json::object()},
                     {"kernel_record", face_record(api, face, allowed)}};
        } catch (const std::exception& error) {
            built.refused.push_back("#" + std::to_string(face.id) + (face.name.empty() ? "" : " '" + face.name + "'") +
                                    " (line " + std::to_string(face.line) + "): " + error.what());
        }
    }
    return built;
}
