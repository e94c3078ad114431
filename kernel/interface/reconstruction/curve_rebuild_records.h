#pragma once

// The record a curve rebuild or simplification leaves with the curve it stored.

#include "curves/curve.h"
#include "fitting/fit_interfaces.h"
#include "interface/reconstruction/object_records.h"

#include <memory>

namespace orn_internal {

struct CurveRebuildInfo {
    double maxDeviation = 0.0;
    int controlPointCount = 0;
    int knotCount = 0;
    std::shared_ptr<orn::geometry::DiscontinuityInfo> discontinuities;
};

} // namespace orn_internal

extern orn_internal::ObjectRecords<orn::geometry::Curve, orn_internal::CurveRebuildInfo> g_curve_rebuild_info;
