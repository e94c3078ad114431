/*
 * Turns a finished curvature analysis into CSV text held in memory, one row per sample in the
 * order of the points vector; putting the text into a file is left to the caller.
 */
#include "analysis/curvature_export.h"

#include "support/text_format.h"

#include <algorithm>
#include <cmath>

namespace {

std::string number(double value)
{
    // Infinities are spelled out here, so format_real is never handed one; a NaN does still reach
    // it.
    return std::isinf(value) ? (value > 0 ? "inf" : "-inf") : text_format::format_real(value);
}

} // namespace

std::string curvature_analysis_csv(const CurvatureAnalysisResult& result)
{
    std::string text = "index,u,v,x,y,z,curvature,radius,normal_x,normal_y,normal_z,inflection\n";
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const CurvaturePoint& point = result.points[i];
        // inflection_points holds positions in points, so the loop index itself is what is
        // searched for.
        const bool inflection = std::find(result.inflection_points.begin(), result.inflection_points.end(),
                                          static_cast<int>(i)) != result.inflection_points.end();
        text += std::to_string(i) + "," + number(point.parameter.u) + "," +
                (point.parameter.v ? number(*point.parameter.v) : "") + "," + number(point.position.x()) + "," +
                number(point.position.y()) + "," + number(point.position.z()) + "," + number(point.curvature) + "," +
                number(point.radius) + "," + number(point.normal.x()) + "," + number(point.normal.y()) + "," +
                number(point.normal.z()) + "," + (inflection ? "1" : "0") + "\n";
    }
    return text;
}
