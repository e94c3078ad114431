/*
 * Decides whether G0, G1 and G2 records are usable and words the reason when they are not. All
 * three share the range and weight tests; G1 also examines its position and enforced tangents.
 * Nothing here modifies a record.
 */
#include "fitting/surface_constraints.h"

#include <cmath>

namespace orn::geometry {

namespace {

// Both comparisons are false for NaN, so it is rejected; the ends pass but there is no tolerance:
// 1 + 1e-13 fails.
bool inUnit(double t) { return t >= 0.0 && t <= 1.0; }

} // namespace

bool parametersAndWeightValid(double u, double v, double weight) { return inUnit(u) && inUnit(v) && weight > 0.0; }

std::string G0Constraint::get_validation_message() const
{
    return is_valid() ? std::string() : "G0 constraint has invalid parameters: u,v must be in [0,1], weight > 0";
}

bool G1Constraint::is_valid() const
{
    // An infinite weight passes the shared weight > 0 test, hence the separate isfinite.
    if (!parametersAndWeightValid(u, v, weight) || !position.asVector().allFinite() || !std::isfinite(weight)) {
        return false;
    }
    if (!constrain_tangent_u && !constrain_tangent_v) {
        return false;
    }
    const auto usable = [](const foundation::Vector3D& t) {
        return t.asVector().allFinite() && t.asVector().norm() > 1e-12;
    };
    // A tangent whose flag is off is not examined, so it may stay zero.
    return (!constrain_tangent_u || usable(tangent_u)) && (!constrain_tangent_v || usable(tangent_v));
}

std::string G1Constraint::get_validation_message() const
{
    if (!inUnit(u) || !inUnit(v)) {
        return "G1 constraint: u,v parameters must be in [0,1]";
    }
    // Written as a negation so that NaN is reported too; weight <= 0 would miss it.
    if (!(weight > 0.0)) {
        return "G1 constraint: weight must be positive";
    }
    if (!constrain_tangent_u && !constrain_tangent_v) {
        return "G1 constraint: at least one direction must be constrained";
    }
    return {};
}

std::string G2Constraint::get_validation_message() const
{
    if (!inUnit(u) || !inUnit(v)) {
        return "G2 constraint: u,v parameters must be in [0,1]";
    }
    if (!(weight > 0.0)) {
        return "G2 constraint: weight must be positive";
    }
    return {};
}

} // namespace orn::geometry
