#pragma once

#include "core/json.h"
#include "exchange/step_writer.h"

struct KernelApi;

// The B-spline forms the STEP writer takes for surfaces without an exact STEP form, made by the
// kernel within `relative_tolerance` of the model's size: the diagonal of the box holding the
// samples of the document's points, curves and surfaces as the kernel holds them (a model of no
// extent counts as 1 mm). The kernel measures each form's deviation; a surface it cannot bring
// within the tolerance, or one trimmed by loops, is refused with its reason.
SurfaceApproximation kernel_surface_approximation(const KernelApi& api, const Json& document,
                                                  double relative_tolerance = 1e-6);
