#pragma once

// Stations spread along a curve by its length, so that the points a fit stands on are the same
// however the curve is parameterised: a side whose one half runs a hundred times faster, pulled by
// its weights or cut into knotted pieces gives the same points as when drawn evenly.

#include "curves/curve.h"

#include <vector>

namespace orn::geometry {

// The parameters of n points at equal steps of length along the curve, the first its start and
// the last exactly its end (a single station lies at the end); equal steps of the parameter where
// the curve has no length.
std::vector<double> evenLengthParameters(const Curve& curve, int n);

} // namespace orn::geometry
