#pragma once

// Points of a cloud that the cloud around them does not support. A point is judged against the
// quadratic height over the plane of its nearest neighbours, fitted through them without it: it is
// an outlier where it stands off that quadratic many times further than the neighbours themselves
// do (their median distance off it, the robust measure of the noise there, with the point's
// offset scaled for how far the quadratic reaches out to it) and further besides than a small
// share of the neighbours' reach across their plane (on a clean cloud the neighbours meet their
// quadratic all but exactly, and the sheet's third order alone leaves the point a little off).

#include "foundation/point.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace orn::geometry {

struct CloudOutlier {
    std::size_t index;
    double offFit;  // the point's distance off its neighbours' quadratic
    double spread;  // the neighbours' median distance off it
    double reach;   // the neighbours' median distance from the point across their plane
};

// Every outlier of the cloud, in the order of the points; none for fewer points than a
// neighbourhood fixes a quadratic with, nor where a point's neighbours fix none (along a line).
std::vector<CloudOutlier> cloudOutliers(const std::vector<foundation::Point3D>& points);

// The noise of the cloud about each of its points, as the outliers are judged by: the median
// distance of the point's neighbours off their quadratic; none where they fix no quadratic.
std::vector<std::optional<double>> neighboursNoise(const std::vector<foundation::Point3D>& points);

} // namespace orn::geometry
