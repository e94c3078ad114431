#pragma once

#include "binding/kernel_results.h"

#include <vector>

// Results of the binding methods that hand panels and reports the kernel's own answers, its
// failure codes included, for them to show. A call that could not be made answers -1.

// The surface structure queries: each a degree, a count, 1 or 0 for rational, or a code below 0.
struct SurfaceStructureCodes {
    int u_degree = -1;
    int v_degree = -1;
    int u_control_count = -1;
    int v_control_count = -1;
    int u_knot_count = -1;
    int v_knot_count = -1;
    int rational = -1;
};

// One read of a surface's control grid: the kernel's answer (the number of points, or a code of
// 0 or less), the grid sizes it wrote and the points it wrote, U-outer.
struct SurfaceGridRead {
    int code = -1;
    int u_count = 0;
    int v_count = 0;
    PointRows points;
};

// One read of a knot vector: the kernel's code (0 success), the count it announced and the knots
// it wrote.
struct KnotVectorRead {
    int code = -1;
    int count = 0;
    std::vector<double> knots;
};

// One read of a handle list: the kernel's answer (the number listed, or a code) and the handles
// it wrote.
struct HandleListRead {
    int code = -1;
    std::vector<int> handles;
};
