#pragma once

#include "binding/kernel_results.h"

#include "support/guarded.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Helpers of the fitting, fairing and reconstruction methods of the binding.
namespace fitting_support {

// The points as the kernel's flat x, y, z array, or no value when a coordinate is not a finite
// number (the kernel must never see one).
std::optional<std::vector<double>> flat_points(const PointList& points);

// The word in lower case, as option words are compared.
std::string lower_case(std::string text);

// Runs `body` for a result that carries its own failure: an exception raised inside becomes the
// result that `failure` makes from the exception's text.
template <typename Result, typename Body, typename Failure>
Result guarded_result(Body&& body, Failure&& failure)
{
    std::string error;
    auto result = guarded::run_guarded<std::optional<Result>>(
        [&]() -> std::optional<Result> { return body(); }, [&](const std::string& text) { error = text; },
        std::nullopt);
    return result ? std::move(*result) : failure(error);
}

// Runs `release` when it leaves scope: a kernel object that a call made (an engine, a
// reconstructor, a constraint set) is deleted on every path out of that call.
template <typename Release>
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(Release release) : release_(std::move(release)) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { release_(); }

private:
    Release release_;
};

} // namespace fitting_support
