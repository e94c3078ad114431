/*
 * Builds the result of a run that ended in an error, turns results into JSON and approximates a
 * gradient by probing one parameter at a time.
 */
#include "constraint_system/core/optimization_types.h"

namespace constraint_system {

OptimizationResult OptimizationResult::short_failure(std::string message)
{
    OptimizationResult result;
    result.message = std::move(message);
    return result;
}

Json OptimizationResult::to_json() const
{
    Json json = Json::object();
    json["success"] = success;
    // A short failure has no x and its objective is still infinity, which JSON cannot express, so
    // the numbers are left out together with x.
    if (x) {
        json["x"] = std::vector<double>(x->data(), x->data() + x->size());
        json["iterations"] = iterations;
        json["final_objective"] = final_objective;
    }
    json["message"] = message;
    if (!method.empty()) {
        json["method"] = method;
    }
    return json;
}

ParameterVector forward_difference_gradient(const ObjectiveFunction& func, const ParameterVector& x, double epsilon)
{
    ParameterVector gradient = ParameterVector::Zero(x.size());
    const double f0 = func(x);
    ParameterVector shifted = x;
    for (Eigen::Index i = 0; i < x.size(); ++i) {
        shifted[i] = x[i] + epsilon;
        gradient[i] = (func(shifted) - f0) / epsilon;
        // Resetting from x keeps a single coordinate shifted per step; for the square of x at 3
        // the quotient is about 6.000001.
        shifted[i] = x[i];
    }
    return gradient;
}

} // namespace constraint_system
