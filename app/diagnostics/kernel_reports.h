#pragma once

#include "binding/kernel_results.h"

#include <functional>
#include <string>

class SafeTolvane;

// The two developer reports of the Tools menu. Each writes its lines one by one through `log`
// and only reads the kernel; neither keeps anything between runs.
namespace diagnostics {

using LogLine = std::function<void(const std::string& line)>;

// What the kernel stores: every curve and surface with its description, degree, knots, control
// points and parameter domain; then, when there is a surface, which interface names the loaded
// library exports and an evaluation of the first surface at the middle of its domain.
void write_backend_report(SafeTolvane& kernel, const LogLine& log);

// Where the control-point report puts its markers: the entity's handle, its control points and
// its kind ("curve" or "surface").
using MarkerSink = std::function<void(int handle, const PointRows& points, const std::string& kind)>;

// The control points of every stored curve and surface (counts, degrees and grid sizes only),
// each entity's points handed to `markers` when one is given.
void write_control_point_report(SafeTolvane& kernel, const LogLine& log, const MarkerSink& markers);

} // namespace diagnostics
