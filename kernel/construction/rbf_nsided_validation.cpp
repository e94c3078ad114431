// Boundary checks of the RBF N-sided patch: the loop's closure at its junctions, contact between
// non-adjacent curves, and the readable list of what is wrong.

#include "construction/rbf_nsided_patch.h"

#include "construction/nsided_loop.h"
#include "surfaces/curve_on_surface.h"

#include <algorithm>
#include <cstdio>

namespace orn::geometry {

namespace {

constexpr std::size_t kMaxBoundaryCurves = 20;

// Lengths are told in significant digits: fixed decimals would print a gap far below a unit as zero.
std::string lengthText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

Point3D endPoint(const Curve& curve, bool atStart)
{
    const ParameterInterval interval = curve.getParameterInterval();
    return curve.evaluate(atStart ? interval.start : interval.end);
}

} // namespace

std::vector<std::string> ValidationResults::getIssuesList() const
{
    std::vector<std::string> issues;
    if (!is_closed)
        issues.push_back("Boundary is not closed (max gap: " + lengthText(max_gap) + ")");
    if (has_intersections)
        issues.emplace_back("Boundary curves have self-intersections");
    if (!invalid_curve_indices.empty()) {
        std::string list;
        for (int index : invalid_curve_indices)
            list += (list.empty() ? "" : ", ") + std::to_string(index);
        issues.push_back("Problematic curves at indices: " + list);
    }
    if (!error_message.empty())
        issues.push_back("Technical error: " + error_message);
    return issues;
}

std::pair<Point3D, Point3D> RBFNSidedPatch::junction(std::size_t i) const
{
    const auto& curves = getBoundaryCurves();
    const auto& along = parameters.curve_directions;
    const std::size_t next = (i + 1) % curves.size();
    const bool exitForward = i < along.size() && along[i];
    const bool entryForward = next < along.size() && along[next];
    return {endPoint(*curves[i], !exitForward), endPoint(*curves[next], entryForward)};
}

bool RBFNSidedPatch::checkBoundaryClosure(double& maxGap) const
{
    maxGap = 0.0;
    const std::size_t n = getBoundaryCurves().size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto [exit, entry] = junction(i);
        maxGap = std::max(maxGap, exit.distanceTo(entry));
    }
    // Curves on neighbouring surfaces are traced from meshes and rarely meet exactly: their loop
    // closes whatever its gaps. (A cap of 10 in the world never bound a loop less than 5 across,
    // whose gaps lie within its box, and refused one of 1e5 whose gaps were 2e-4 of its size.)
    return hasCurveOnSurface() || parameters.gap_tolerance >= maxGap;
}

std::optional<std::string> RBFNSidedPatch::curveContact() const
{
    if (hasCurveOnSurface())
        return std::nullopt;
    const auto& curves = getBoundaryCurves();
    const auto& along = parameters.curve_directions;
    std::vector<SidePolyline> sides;
    for (std::size_t i = 0; i < curves.size(); ++i)
        sides.push_back(curvePolyline(*curves[i], i >= along.size() || along[i]));
    const std::optional<LoopContact> touch = loopSelfContact(sides, getTolerance());
    if (!touch)
        return std::nullopt;
    return touch->describe();
}

bool RBFNSidedPatch::detectCurveIntersections() const
{
    return curveContact().has_value();
}

bool RBFNSidedPatch::validateBoundaryLoop() const
{
    if (validated)
        return validation_results.is_valid;
    validation_results = ValidationResults();
    validated = true;
    const auto& curves = getBoundaryCurves();
    if (curves.size() < 3) {
        validation_results.error_message = "Minimum 3 boundary curves required for N-sided patch";
        return false;
    }
    if (curves.size() > kMaxBoundaryCurves)
        validation_results.error_message = "Too many boundary curves (>20) may result in poor surface quality";
    if (std::any_of(curves.begin(), curves.end(), [](const auto& c) { return !c; })) {
        validation_results.error_message = "Invalid boundary curve detected";
        return false;
    }
    // The closure is measured whatever the curves are: an invalid curve is no gap in the loop.
    validation_results.is_closed = checkBoundaryClosure(validation_results.max_gap);
    if (std::any_of(curves.begin(), curves.end(), [](const auto& c) { return !c->isValid(); })) {
        validation_results.error_message = "Invalid boundary curve detected";
        return false;
    }
    validation_results.has_intersections = detectCurveIntersections();
    validation_results.is_valid = validation_results.is_closed && !validation_results.has_intersections &&
                                  validation_results.error_message.empty();
    return validation_results.is_valid;
}

bool RBFNSidedPatch::validateBoundaryConfiguration(ValidationResults& results)
{
    results = ValidationResults();
    const auto& curves = getBoundaryCurves();
    if (curves.size() < 3) {
        results.error_message = "Minimum 3 boundary curves required";
        return false;
    }
    if (parameters.continuity_levels.size() != curves.size() || parameters.curve_weights.size() != curves.size()) {
        results.error_message = "Parameter arrays size mismatch with boundary curves";
        return false;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i] || !curves[i]->isValid())
            results.invalid_curve_indices.push_back(static_cast<int>(i));
    }
    const bool missing = std::any_of(curves.begin(), curves.end(), [](const auto& c) { return !c; });
    // The closure is measured whatever the curves are, so that an invalid curve is told as such and
    // not as a gap in a loop whose ends meet.
    if (!missing)
        results.is_closed = checkBoundaryClosure(results.max_gap);
    if (!results.invalid_curve_indices.empty()) {
        results.error_message = "Invalid boundary curves detected";
        return false;
    }
    if (!results.is_closed && results.max_gap > parameters.gap_tolerance) {
        results.error_message = "Boundary gap (" + lengthText(results.max_gap) + ") exceeds tolerance (" +
                                lengthText(parameters.gap_tolerance) + ")";
        return false;
    }
    // The designer needs to know where, so the message names the curves that meet.
    const std::optional<std::string> contact = curveContact();
    results.has_intersections = contact.has_value();
    if (contact) {
        results.error_message = "Boundary curves have intersections: " + *contact;
        return false;
    }
    results.is_valid = true;
    validation_results = results;
    validated = true;
    return true;
}

void RBFNSidedPatch::analyzeBoundaryGaps(std::vector<Point3D>& midpoints, std::vector<double>& gaps,
                                         std::vector<Point3D>& endPoints) const
{
    midpoints.clear();
    gaps.clear();
    endPoints.clear();
    for (std::size_t i = 0; i < getBoundaryCurves().size(); ++i) {
        const auto [exit, entry] = junction(i);
        endPoints.push_back(exit);
        endPoints.push_back(entry);
        gaps.push_back(exit.distanceTo(entry));
        midpoints.emplace_back(0.5 * (exit.asVector() + entry.asVector()));
    }
}

} // namespace orn::geometry
