#pragma once

// Template bodies of spline_core.h that apply curve operations to the rows of a surface net.

namespace orn::foundation::spline {

HSurface mapSurfaceRows(const HSurface& s, bool uDirection, const auto& op)
{
    const HSurface source = uDirection ? s : transposeSurface(s);
    // Columns of the (possibly transposed) net run along u: curve k is net[*][k].
    const int rows = static_cast<int>(source.net.size());
    const int cols = rows == 0 ? 0 : static_cast<int>(source.net[0].size());
    HSurface result;
    result.uDegree = source.uDegree;
    result.vDegree = source.vDegree;
    result.vKnots = source.vKnots;
    for (int k = 0; k < cols; ++k) {
        HCurve column;
        column.degree = source.uDegree;
        column.knots = source.uKnots;
        column.points.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            column.points.push_back(source.net[i][k]);
        }
        const HCurve mapped = op(column);
        if (k == 0) {
            result.uDegree = mapped.degree;
            result.uKnots = mapped.knots;
            result.net.assign(mapped.points.size(), std::vector<HPoint>(cols));
        }
        for (std::size_t i = 0; i < mapped.points.size(); ++i) {
            result.net[i][k] = mapped.points[i];
        }
    }
    return uDirection ? result : transposeSurface(result);
}

} // namespace orn::foundation::spline
