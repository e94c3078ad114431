#pragma once

// Closed loft sections brought to run alike before they are joined by parameter. Joined as they
// come, a section that runs the other way round its loop, or starts elsewhere on it, pairs each of
// its points with a point across the loop of its neighbour, and the loft between them cuts through
// the inside. Each closed section that follows a closed one is therefore reversed when its loop
// turns against its predecessor's (their area vectors point apart), and started at its point
// nearest to where the predecessor starts (that start carried by the move between their
// centroids). A circle is turned about its own axis to start there, so that its rational form
// keeps its spacing and coaxial circles stay paired angle by angle; any other loop is cut at that
// point and its two pieces joined the other way round.

#include "curves/curve.h"
#include "foundation/spline_core.h"

#include <Eigen/Core>

#include <vector>

namespace orn::geometry {

// forms[k] is the exact homogeneous form of curves[k], centroids[k] its centroid; the forms are
// changed in place, their point sets kept.
void alignClosedSections(std::vector<foundation::spline::HCurve>& forms, const std::vector<const Curve*>& curves,
                         const std::vector<Eigen::Vector3d>& centroids);

} // namespace orn::geometry
