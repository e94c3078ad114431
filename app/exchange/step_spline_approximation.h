#pragma once

#include "support/json.h"
#include "exchange/step_writer.h"

class SafeTolvane;

// The B-spline forms the STEP writer takes for surfaces and curves (curves on surfaces as their
// 3-D curves) without an exact STEP form, made by the kernel within `relative_tolerance` of the
// model's size: the diagonal of the box holding the
// samples of the document's points, curves and surfaces as the kernel holds them (a model of no
// extent counts as 1 mm). The kernel measures each form's deviation; an entity it cannot bring
// within the tolerance is refused with its reason. A trimmed surface (a snipped half, a split
// piece) is a face over its base's B-spline form, its loops followed by the kernel and their
// chords in space split until they keep within the tolerance of the base.
SplineApproximation kernel_spline_approximation(SafeTolvane& kernel, const Json& document,
                                                double relative_tolerance = 1e-6);
