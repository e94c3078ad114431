#pragma once

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;
struct CosBoundary;

// How well a patch meets one boundary, measured on the stored surfaces: the largest distance from
// the boundary's samples to the patch and, for a boundary lying on a neighbouring surface, the
// largest angle between the two surfaces' normals there.
struct BoundaryFit {
    std::string name;
    double max_gap = 0.0;
    std::optional<double> max_normal_angle_degrees;
};

// Samples each boundary at 20 interior points (the corners belong to two boundaries); no value
// when a boundary or the patch does not evaluate.
std::optional<std::vector<BoundaryFit>> measure_boundary_fit(SafeTolvane& kernel, int patch,
                                                             const std::vector<int>& curves,
                                                             const std::vector<CosBoundary>& cos_boundaries);
