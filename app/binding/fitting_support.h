#pragma once

#include "binding/kernel_results.h"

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
