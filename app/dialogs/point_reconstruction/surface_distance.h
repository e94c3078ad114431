#pragma once

#include "binding/kernel_library.h"
#include "binding/kernel_results.h"

#include <cstddef>
#include <functional>
#include <optional>

// How far points lie from a stored surface: each point's distance to its closest surface point,
// found by the kernel's closest-point engine a batch at a time. This is what the reconstruction
// reports as its fitting error.
struct PointDistances {
    double max_distance = 0.0;
    double rms_distance = 0.0;
    std::size_t measured = 0;
    // Points no farther than the caller's `within_distance`.
    std::size_t within = 0;
};

// No value when the surface cannot be evaluated, a point finds no closest point, or `stop`
// answers true (checked between batches of a few hundred points).
std::optional<PointDistances> measure_point_distances(const KernelApi& api, int surface_handle,
                                                      const PointList& points, double within_distance = -1.0,
                                                      const std::function<bool()>& stop = {});
