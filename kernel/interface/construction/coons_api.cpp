// Coons patches inside four registered curves: creation, checks, figures and boundary requests.

#include "construction/coons_patch.h"
#include "construction/model_diameter.h"
#include "curves/curve_fitting.h"
#include "fitting/fitting_trace.h"
#include "foundation/golden_section.h"
#include "foundation/model_size.h"
#include "interface/construction/curve_family.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/surface_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using orn::geometry::CoonsPatch;
using orn::geometry::Curve;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

using Curves = std::vector<std::shared_ptr<Curve>>;

// Checks shared by the creating functions; 0 when the settings are usable.
int checkPatchSettings(const int* boundary_curves, double tolerance, int continuity_type, int subdivision_level,
                       const char* nullText)
{
    if (boundary_curves == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, nullText);
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid tolerance value");
    if (subdivision_level < 1 || subdivision_level > 10)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Subdivision level must be between 1 and 10");
    if (continuity_type < 0 || continuity_type > 2)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Continuity type must be 0 (G0), 1 (G1), or 2 (G2)");
    return 0;
}

// The neighbour named for extraction; null with the reason reported for an unknown handle.
std::shared_ptr<const Surface> neighbourSurface(int handle)
{
    auto surface = orn_internal::getSurfaceShared<Surface>(handle);
    if (!surface)
        orn_internal::reportFailure("Invalid neighbor surface handle: " + std::to_string(handle));
    return surface;
}

// A millionth of the frame's size (the curves' diameter, which a turn keeps), never finer than the
// rounding of coordinates as far out as it reaches: held to 1e-6 in the world, a frame of 1e-4
// would be checked to a hundredth of its size and one of 1e5 to 1e-11.
double fallbackTolerance(const Curves& curves)
{
    orn::foundation::BoundingBox box;
    for (const auto& curve : curves)
        box.addBoundingBox(curve->getBoundingBox());
    return std::max(1e-6 * orn::geometry::curvesDiameter(curves), orn::foundation::coordinateRounding(box));
}

template <typename Body>
auto withPatch(const char* operation, int handle, decltype(std::declval<Body>()(std::declval<CoonsPatch&>())) failure,
               Body&& body)
{
    return runGuarded(operation, failure, [&] {
        if (orn_internal::findSurface(handle) == nullptr) {
            orn_internal::reportFailure("Invalid surface handle");
            return failure;
        }
        auto* patch = orn_internal::getSurfaceAs<CoonsPatch>(handle);
        if (patch == nullptr) {
            orn_internal::reportFailure("Surface is not a Coons Patch");
            return failure;
        }
        return body(*patch);
    });
}

// Boundary, weight and neighbour checks of the two setters; the neighbour when one is named.
int checkRequest(int boundary, double weight, int auto_extract, int neighbor_handle,
                 std::shared_ptr<const Surface>& neighbour)
{
    if (boundary < 0 || boundary > 3)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary index must be 0-3");
    if (!(weight >= 0.0 && weight <= 1.0))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Constraint weight must be between 0.0 and 1.0");
    if (auto_extract != 0) {
        neighbour = neighbourSurface(neighbor_handle);
        if (!neighbour)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
    }
    return 0;
}

template <typename Record>
void markExtraction(Record& record, int auto_extract, int neighbor_handle, std::shared_ptr<const Surface> neighbour)
{
    record.autoExtract = auto_extract != 0;
    record.adjacentSurfaceHandle = neighbor_handle;
    record.adjacentSurface = std::move(neighbour);
}


// Points read per smooth span of a side and of its neighbour's edges: enough to find the
// largest gap inside a span of a cubic, which the golden sections then close on.
constexpr int kReadsPerSpan = 8;

// Parameters `reads` apart over every span between consecutive breaks, the ends included.
std::vector<double> readsOverSpans(const std::vector<double>& breaks, int reads)
{
    std::vector<double> at;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = 0; i < reads; ++i)
            at.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / reads);
    at.push_back(breaks.back());
    return at;
}

// A surface's four edges read over each of their spans: the points and, per edge, the parameters
// along it they are read at.
class EdgeReads {
public:
    explicit EdgeReads(const Surface& surface) : surface_(surface)
    {
        const auto spans = orn::geometry::creaseFreeSpans(surface);
        const auto domain = surface.getParameterDomain();
        for (const double v : {domain.vMin, domain.vMax})
            edges_.push_back({readsOverSpans(spans.u, kReadsPerSpan), true, v, {}});
        for (const double u : {domain.uMin, domain.uMax})
            edges_.push_back({readsOverSpans(spans.v, kReadsPerSpan), false, u, {}});
        for (Edge& edge : edges_)
            for (const double s : edge.along)
                edge.points.push_back(at(edge, s));
    }

    // Every point read, on all four edges.
    std::vector<orn::foundation::Point3D> points() const
    {
        std::vector<orn::foundation::Point3D> all;
        for (const Edge& edge : edges_)
            all.insert(all.end(), edge.points.begin(), edge.points.end());
        return all;
    }

    // The nearest an edge comes to p: about its nearest read, closed on by golden sections
    // between the reads either side.
    double nearest(const orn::foundation::Point3D& p) const
    {
        double best = std::numeric_limits<double>::infinity();
        const Edge* bestEdge = nullptr;
        std::size_t bestRead = 0;
        for (const Edge& edge : edges_)
            for (std::size_t k = 0; k < edge.points.size(); ++k)
                if (const double d = (edge.points[k] - p).norm(); d < best) {
                    best = d;
                    bestEdge = &edge;
                    bestRead = k;
                }
        if (bestEdge == nullptr)
            return best;
        const auto& along = bestEdge->along;
        const double a = along[bestRead == 0 ? 0 : bestRead - 1];
        const double b = along[std::min(bestRead + 1, along.size() - 1)];
        constexpr int kSections = 40;
        const auto closed = orn::foundation::goldenSectionMinimum(
            [&](double s) { return (at(*bestEdge, s) - p).norm(); }, a, b, kSections);
        return std::min(best, closed.second);
    }

private:
    struct Edge {
        std::vector<double> along;
        bool alongU = true;  // the edge runs in u at the fixed v, else in v at the fixed u
        double fixed = 0.0;
        std::vector<orn::foundation::Point3D> points;
    };

    orn::foundation::Point3D at(const Edge& edge, double s) const
    {
        return edge.alongU ? surface_.evaluate(s, edge.fixed) : surface_.evaluate(edge.fixed, s);
    }

    const Surface& surface_;
    std::vector<Edge> edges_;
};

// The farthest a side's points lie from the neighbour it is held to. The neighbour's tangent plane
// is taken at its point nearest the side; from a neighbour standing off the side that plane is
// met across a gap the patch cannot close, its sides staying. The gap is read over every span of
// the side, and where each span of the neighbour's edges comes nearest the side, so that a bump
// of either narrower than a fixed spacing is seen; then closed on about the largest reading. The
// neighbour's point nearest the side is the nearer of its own search's and its edges', which
// over many narrow spans the search alone may miss.
double farthestFromNeighbour(const Curve& side, const Surface& neighbour)
{
    const EdgeReads edges(neighbour);
    const auto gapAt = [&](double t) {
        const orn::foundation::Point3D p = side.evaluate(t);
        const auto [u, v] = neighbour.getClosestParameter(p);
        return std::min((neighbour.evaluate(u, v) - p).norm(), edges.nearest(p));
    };
    const auto range = side.getParameterInterval();
    std::vector<double> sideBreaks{range.start};
    for (const double knot : orn::geometry::CurveUtils::splineBreakpoints(side, 0, 1))
        sideBreaks.push_back(knot);
    sideBreaks.push_back(range.end);
    std::vector<double> at = readsOverSpans(sideBreaks, kReadsPerSpan);
    for (const orn::foundation::Point3D& q : edges.points())
        at.push_back(side.getClosestParameter(q));
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<double> gaps;
    for (const double t : at)
        gaps.push_back(gapAt(t));
    const std::size_t largest = std::size_t(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
    const double a = at[largest == 0 ? 0 : largest - 1];
    const double b = at[std::min(largest + 1, at.size() - 1)];
    constexpr int kSections = 40;
    const auto closed = orn::foundation::goldenSectionMinimum([&](double t) { return -gapAt(t); }, a, b, kSections);
    return std::max(gaps[largest], -closed.second);
}

// A refusal naming the first side held to a neighbour that stands off it past the tolerance.
int refuseNeighbourOffItsSide(const Curves& curves, const CoonsPatch::BoundaryConstraints& constraints,
                              double tolerance)
{
    for (int b = 0; b < 4; ++b)
        for (const auto& [held, neighbour] :
             {std::pair{constraints.g1Constraints[b].enabled, constraints.g1Constraints[b].adjacentSurface.get()},
              std::pair{constraints.g2Constraints[b].enabled, constraints.g2Constraints[b].adjacentSurface.get()}}) {
            if (!held || neighbour == nullptr)
                continue;
            const double gap = farthestFromNeighbour(*curves[b], *neighbour);
            if (gap > tolerance)
                return fail(TOLVANE_ERROR_OPERATION_FAILED,
                            "Boundary " + std::to_string(b) + " is held to a neighbour that stands " +
                                orn::geometry::figure(gap) + " off it (the tolerance " +
                                orn::geometry::figure(tolerance) + ")");
        }
    return 0;
}

// The shares a made patch may miss its requests by: the normal's turn from the neighbour's (or
// the cross derivative's from the asked direction), in radians, and the curvature across, of one
// over the curves' diameter.
constexpr double kTurnAllowed = 1e-2;
constexpr double kBendShareAllowed = 1e-2;

template <typename Request>
bool inFull(const Request& r)
{
    return r.enabled && r.weight >= 1.0;
}

// A refusal naming the first side whose request in full (weight 1; a lighter one only leans the
// patch towards it) the made patch misses past those shares, as its own measure along the side
// reads it: a request the corners contradict (a side leaving the wanted tangent plane or curvature
// there) may be left far off all along, never to be reported as met.
int refuseUnmetRequest(const CoonsPatch& patch, const Curves& curves, const CoonsPatch::BoundaryConstraints& constraints,
                       int continuity)
{
    const double bendAllowed = kBendShareAllowed / orn::geometry::curvesDiameter(curves);
    for (int b = 0; b < 4; ++b) {
        if (continuity >= 1 && inFull(constraints.g1Constraints[b]))
            if (const double turn = patch.getMeasuredG1Angle(b); !(turn <= kTurnAllowed))
                return fail(TOLVANE_ERROR_OPERATION_FAILED,
                            "Boundary " + std::to_string(b) + " turns " + orn::geometry::figure(turn) +
                                " rad from the tangent plane asked (the tolerance " +
                                orn::geometry::figure(kTurnAllowed) + ")");
        if (continuity == 2 && inFull(constraints.g2Constraints[b]))
            if (const double miss = patch.getMeasuredG2CurvatureError(b); !(miss <= bendAllowed))
                return fail(TOLVANE_ERROR_OPERATION_FAILED,
                            "Boundary " + std::to_string(b) + " misses the curvature across asked by " +
                                orn::geometry::figure(miss) + " (the tolerance " + orn::geometry::figure(bendAllowed) +
                                ")");
    }
    return 0;
}

bool finiteOrAbsent(const double* values, int count) { return values == nullptr || orn_internal::finiteValues(values, count); }

} // namespace

TOLVANE_API int create_coons_patch_surface(int* boundary_curves, double tolerance, int continuity_type,
                                           int subdivision_level)
{
    return create_coons_patch_surface_with_constraints(boundary_curves, tolerance, continuity_type, subdivision_level,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr);
}

TOLVANE_API int create_coons_patch_surface_with_constraints(
    int* boundary_curves, double tolerance, int continuity_type, int subdivision_level, double* g1_tangent_vectors,
    double* g1_constraint_weights, int* g1_auto_extract, int* g1_neighbor_handles, double* g2_curvature_values,
    double* g2_curvature_directions, double* g2_constraint_weights, int* g2_auto_extract, int* g2_neighbor_handles)
{
    return runGuarded("create_coons_patch_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (const int code = checkPatchSettings(boundary_curves, tolerance, continuity_type, subdivision_level,
                                                "Invalid boundary curve handles array"))
            return code;
        if (!finiteOrAbsent(g1_tangent_vectors, 12) || !finiteOrAbsent(g1_constraint_weights, 4) ||
            !finiteOrAbsent(g2_curvature_values, 8) || !finiteOrAbsent(g2_curvature_directions, 24) ||
            !finiteOrAbsent(g2_constraint_weights, 4))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Coons patch constraint values must be finite numbers");
        const Curves curves = orn_internal::copyRegisteredCurves(boundary_curves, 4, "boundary curve");
        if (curves.empty())
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        CoonsPatch::BoundaryConstraints constraints;
        for (int b = 0; b < 4; ++b) {
            const bool autoG1 = g1_auto_extract != nullptr && g1_neighbor_handles != nullptr && g1_auto_extract[b] != 0;
            const bool autoG2 = g2_auto_extract != nullptr && g2_neighbor_handles != nullptr && g2_auto_extract[b] != 0;
            auto& g1 = constraints.g1Constraints[b];
            if (g1_tangent_vectors != nullptr && g1_constraint_weights != nullptr) {
                g1.tangentDirection = orn_internal::arrayToVector(g1_tangent_vectors + 3 * b);
                g1.weight = g1_constraint_weights[b];
                g1.enabled = g1.weight > 0.0;
            }
            auto& g2 = constraints.g2Constraints[b];
            if (g2_curvature_values != nullptr && g2_curvature_directions != nullptr && g2_constraint_weights != nullptr) {
                g2 = CoonsPatch::G2Constraint(g2_curvature_values[2 * b], g2_curvature_values[2 * b + 1],
                                              orn_internal::arrayToVector(g2_curvature_directions + 6 * b),
                                              orn_internal::arrayToVector(g2_curvature_directions + 6 * b + 3),
                                              g2_constraint_weights[b]);
                g2.enabled = g2.weight > 0.0;
            }
            if ((autoG1 && continuity_type < 1) || (autoG2 && continuity_type < 2))
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary " + std::to_string(b) +
                                    " asks for extraction from a neighbour that a patch of this continuity does not use");
            if (autoG1 || autoG2) {
                auto neighbour = neighbourSurface(autoG1 ? g1_neighbor_handles[b] : g2_neighbor_handles[b]);
                auto other = autoG1 && autoG2 ? neighbourSurface(g2_neighbor_handles[b]) : neighbour;
                if (!neighbour || !other)
                    return TOLVANE_ERROR_INVALID_ARGUMENT;
                // Without weights an extracted request acts in full.
                if (autoG1) {
                    markExtraction(g1, 1, g1_neighbor_handles[b], neighbour);
                    g1.enabled = g1_constraint_weights == nullptr || g1.weight > 0.0;
                }
                if (autoG2) {
                    markExtraction(g2, 1, g2_neighbor_handles[b], other);
                    g2.enabled = g2_constraint_weights == nullptr || g2.weight > 0.0;
                }
            }
        }
        if (const int code = refuseNeighbourOffItsSide(curves, constraints, tolerance))
            return code;
        auto patch = CoonsPatch::createWithConstraints(curves[0], curves[1], curves[2], curves[3], constraints,
                                                       tolerance, static_cast<CoonsPatch::ContinuityType>(continuity_type),
                                                       subdivision_level);
        if (!patch) {
            CoonsPatch probe(curves, tolerance);
            probe.isValid();
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Failed to create Coons Patch surface - " + probe.getLastValidationError());
        }
        // The correction may turn the patch over at a corner whose sides turn the wrong way round
        // (a reflex corner), where no patch through them faces one way.
        if (patch->isCorrected())
            if (const orn::geometry::FoldCount folds = patch->folds(); !folds.unfolded())
                return fail(TOLVANE_ERROR_OPERATION_FAILED,
                            "The constrained Coons patch folds over itself: " + folds.told());
        if (patch->isCorrected())
            if (const int code = refuseUnmetRequest(*patch, curves, constraints, continuity_type))
                return code;
        return orn_internal::storeSurface(std::shared_ptr<Surface>(std::move(patch)));
    });
}

TOLVANE_API int validate_coons_patch_curves(int* boundary_curves, double tolerance, char* report, int report_size)
{
    return runGuarded("validate_coons_patch_curves", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curves == nullptr || report == nullptr || report_size < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "validate_coons_patch_curves needs 4 curve handles and a report buffer");
        const Curves curves = orn_internal::copyRegisteredCurves(boundary_curves, 4, "boundary curve");
        if (curves.empty()) {
            orn_internal::copyTextToBuffer("Invalid curve handle among the boundary curves", report, report_size);
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        CoonsPatch probe(curves, tolerance > 0.0 ? tolerance : fallbackTolerance(curves));
        if (!probe.isValid()) {
            orn_internal::copyTextToBuffer("Validation failed - " + probe.getLastValidationError(), report, report_size);
            return TOLVANE_ERROR_PATCH_NOT_MADE;
        }
        orn_internal::copyTextToBuffer("Validation successful - curves form valid closed boundary loop", report,
                                       report_size);
        return 0;
    });
}

TOLVANE_API int get_coons_patch_properties(int surface_handle, int* boundary_curves, double* tolerance,
                                           int* continuity_type, int* subdivision_level)
{
    return runGuarded("get_coons_patch_properties", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::findSurface(surface_handle) == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (boundary_curves == nullptr || tolerance == nullptr || continuity_type == nullptr ||
            subdivision_level == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        const auto* patch = orn_internal::getSurfaceAs<CoonsPatch>(surface_handle);
        if (patch == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface is not a Coons Patch");
        std::fill_n(boundary_curves, 4, -1);
        *tolerance = patch->getTolerance();
        *continuity_type = patch->getContinuityType();
        *subdivision_level = patch->getSubdivisionLevel();
        return 0;
    });
}

TOLVANE_API double get_coons_patch_max_corner_gap(int surface_handle)
{
    return withPatch("get_coons_patch_max_corner_gap", surface_handle, -1.0,
                     [](CoonsPatch& patch) { return patch.getMaximumCornerGap(); });
}

TOLVANE_API double compute_coons_patch_fairness(int surface_handle)
{
    return withPatch("compute_coons_patch_fairness", surface_handle, -1.0,
                     [](CoonsPatch& patch) { return patch.computeFairnessMetric(); });
}


TOLVANE_API int set_coons_patch_g1_constraint(int surface_handle, int boundary, double* tangent, double weight,
                                              int auto_extract, int neighbor_handle)
{
    return withPatch("set_coons_patch_g1_constraint", surface_handle, TOLVANE_ERROR_INVALID_ARGUMENT, [&](CoonsPatch& patch) {
        if (tangent == nullptr || !orn_internal::finiteValues(tangent, 3))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Null tangent vector pointer or a NaN in it");
        std::shared_ptr<const Surface> neighbour;
        if (const int code = checkRequest(boundary, weight, auto_extract, neighbor_handle, neighbour))
            return code;
        CoonsPatch::G1Constraint record(orn_internal::arrayToVector(tangent), weight);
        markExtraction(record, auto_extract, neighbor_handle, neighbour);
        patch.setG1Constraint(boundary, record);
        return 1;
    });
}

TOLVANE_API int set_coons_patch_g2_constraint(int surface_handle, int boundary, double* curvature_values,
                                              double* curvature_directions, double weight, int auto_extract,
                                              int neighbor_handle)
{
    return withPatch("set_coons_patch_g2_constraint", surface_handle, TOLVANE_ERROR_INVALID_ARGUMENT, [&](CoonsPatch& patch) {
        if (curvature_values == nullptr || curvature_directions == nullptr ||
            !orn_internal::finiteValues(curvature_values, 2) || !orn_internal::finiteValues(curvature_directions, 6))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Null curvature parameter pointers or a NaN in them");
        std::shared_ptr<const Surface> neighbour;
        if (const int code = checkRequest(boundary, weight, auto_extract, neighbor_handle, neighbour))
            return code;
        CoonsPatch::G2Constraint record(curvature_values[0], curvature_values[1],
                                        orn_internal::arrayToVector(curvature_directions),
                                        orn_internal::arrayToVector(curvature_directions + 3), weight);
        markExtraction(record, auto_extract, neighbor_handle, neighbour);
        patch.setG2Constraint(boundary, record);
        return 1;
    });
}

TOLVANE_API int get_coons_patch_constraints(int surface_handle, double* g1_tangent_vectors,
                                            double* g1_constraint_weights, int* g1_active,
                                            double* g2_curvature_values, double* g2_curvature_directions,
                                            double* g2_constraint_weights, int* g2_active)
{
    return withPatch("get_coons_patch_constraints", surface_handle, TOLVANE_ERROR_INVALID_ARGUMENT, [&](CoonsPatch& patch) {
        const auto& c = patch.getBoundaryConstraints();
        for (int b = 0; b < 4; ++b) {
            const auto& g1 = c.g1Constraints[b];
            if (g1_tangent_vectors != nullptr && g1_constraint_weights != nullptr && g1_active != nullptr) {
                orn_internal::vectorToArray(g1.tangentDirection, g1_tangent_vectors + 3 * b);
                g1_constraint_weights[b] = g1.weight;
                g1_active[b] = g1.enabled ? 1 : 0;
            }
            const auto& g2 = c.g2Constraints[b];
            if (g2_curvature_values != nullptr && g2_curvature_directions != nullptr &&
                g2_constraint_weights != nullptr && g2_active != nullptr) {
                g2_curvature_values[2 * b] = g2.curvatureValues[0];
                g2_curvature_values[2 * b + 1] = g2.curvatureValues[1];
                orn_internal::vectorToArray(g2.curvatureDirections[0], g2_curvature_directions + 6 * b);
                orn_internal::vectorToArray(g2.curvatureDirections[1], g2_curvature_directions + 6 * b + 3);
                g2_constraint_weights[b] = g2.weight;
                g2_active[b] = g2.enabled ? 1 : 0;
            }
        }
        return 1;
    });
}

TOLVANE_API int enable_coons_patch_auto_constraint_extraction(int surface_handle, int boundary, int neighbor_handle,
                                                              int enable_g1, int enable_g2)
{
    return withPatch("enable_coons_patch_auto_constraint_extraction", surface_handle, TOLVANE_ERROR_INVALID_ARGUMENT, [&](CoonsPatch& patch) {
        if (boundary < 0 || boundary > 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary index must be 0-3");
        auto neighbour = neighbourSurface(neighbor_handle);
        if (!neighbour)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        patch.enableAutoConstraintExtraction(boundary, neighbor_handle, neighbour, enable_g1 != 0, enable_g2 != 0);
        return 1;
    });
}
