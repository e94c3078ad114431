/*
 * Turns curvature samples and continuity results into coloured points, combs and statistics. Grid
 * sampling feeds the surface combs, heatmaps and statistics, while the highlights work from
 * results the continuity analyser has already produced. Curvature colours are stretched over the
 * range of each call's own samples, so one value can get different colours in two calls; highlight
 * colours depend only on the result's tolerance. The comb scale and colour map are read while
 * rendering and must be chosen beforehand.
 */
#include "analysis/curvature_visualization.h"

#include "surfaces/surface.h"

#include <algorithm>

namespace orn::analysis {

namespace {

// Runs blue, cyan, green, yellow, red in four equal quarters with one channel changing in each, so
// neighbours meet without a jump. For t = 0.3 the blue channel is 1 - 4 · 0.05 = 0.8, giving (0,
// 1, 0.8).
Color rainbow(double t)
{
    if (t < 0.25)
        return {0.0, 4 * t, 1.0, 1.0};
    if (t < 0.5)
        return {0.0, 1.0, 1 - 4 * (t - 0.25), 1.0};
    if (t < 0.75)
        return {4 * (t - 0.5), 1.0, 0.0, 1.0};
    return {1.0, 1 - 4 * (t - 0.75), 0.0, 1.0};
}

// Black through red and yellow to white, filling one channel after another. For t = 0.5 green is 3
// · 0.17 = 0.51, giving (1, 0.51, 0).
Color heat(double t)
{
    if (t < 0.33)
        return {3 * t, 0.0, 0.0, 1.0};
    if (t < 0.66)
        return {1.0, 3 * (t - 0.33), 0.0, 1.0};
    // 3 (t − 0.66) passes 1 just before t = 1: every channel stays a colour.
    return {1.0, 1.0, std::min(1.0, 3 * (t - 0.66)), 1.0};
}

Color blueRed(double t)
{
    // Both halves reach white at t = 0.5, which marks the middle of the range and not zero
    // curvature. For t = 0.25 the result is (0.5, 0.5, 1), for t = 0.75 it is (1, 0.5, 0.5).
    return t < 0.5 ? Color(2 * t, 2 * t, 1.0, 1.0) : Color(1.0, 2 * (1 - t), 2 * (1 - t), 1.0);
}

const Color kGreen(0.0, 1.0, 0.0, 1.0);
const Color kRed(1.0, 0.0, 0.0, 1.0);

// Points and values coloured by the tolerance; empty when either list is empty.
VisualizationData highlight(const std::vector<Point3D>& points, std::vector<double> values, double tolerance)
{
    VisualizationData data;
    if (points.empty() || values.empty())
        return data;
    data.points = points;
    // A value equal to the tolerance is green, as the analyser accepts it too. Colours follow the
    // order of the values, so value i must belong to point i.
    for (double value : values)
        data.colors.push_back(value <= tolerance ? kGreen : kRed);
    data.values = std::move(values);
    return data;
}

// Every comb coloured over the range of the combs' curvatures.
void colourCombs(std::vector<CurvatureComb>& combs, const CurvatureVisualization& visualization)
{
    // The range has to be known before the first colour is chosen, hence a separate pass after all
    // combs are built.
    const auto [low, high] = std::minmax_element(combs.begin(), combs.end(), [](const auto& a, const auto& b) {
        return a.curvature < b.curvature;
    });
    // Without combs both iterators are the end and must not be dereferenced.
    if (low == combs.end())
        return;
    const double minimum = low->curvature;
    const double maximum = high->curvature;
    for (CurvatureComb& comb : combs)
        comb.color = visualization.map_value_to_color(comb.curvature, minimum, maximum);
}

} // namespace

void VisualizationData::clear()
{
    points.clear();
    vectors.clear();
    colors.clear();
    values.clear();
}

void CurvatureVisualization::set_comb_scale(double scale)
{
    // The floor keeps a zero or negative scale from flattening the combs or turning them to the
    // other side.
    comb_scale_ = std::max(scale, 0.1);
}

Color CurvatureVisualization::map_value_to_color(double value, double minimum, double maximum) const
{
    // Grey for a range without width, such as a plane or a sphere with equal samples; this also
    // keeps the division below from dividing by zero. The negated form catches a NaN bound as
    // well.
    if (!(minimum < maximum))
        return {0.5, 0.5, 0.5, 1.0};
    // Values outside the range take the colour of its nearer end. The value 3 in a range from 1 to
    // 5 gives t = 0.5.
    const double t = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    switch (color_map_type_) {
    case HEAT:
        return heat(t);
    case BLUE_RED:
        return blueRed(t);
    case GRAYSCALE:
        return {t, t, t, 1.0};
    default:
        return rainbow(t);
    }
}

std::vector<CurvatureVisualization::Sample> CurvatureVisualization::sample_grid(const geometry::Surface* s,
                                                                                int u_samples, int v_samples)
{
    std::vector<Sample> samples;
    // Two samples per direction are the least that reach both ends of the domain, and a count of 1
    // would divide by zero below. The empty list is what callers see as nothing to draw.
    if (s == nullptr || u_samples < 2 || v_samples < 2)
        return samples;
    const orn::geometry::ParameterDomain d = s->getParameterDomain();
    // v runs fastest, so sample (i, j) is at index i · v_samples + j. With three u samples, i = 1
    // lies halfway through the domain.
    for (int i = 0; i < u_samples; ++i)
        for (int j = 0; j < v_samples; ++j) {
            const double u = d.uMin + d.uLength() * i / (u_samples - 1);
            const double v = d.vMin + d.vLength() * j / (v_samples - 1);
            const auto e = s->evaluateDerivatives(u, v, 1);
            const auto [k1, k2] = s->getPrincipalCurvatures(u, v);
            // Gaussian curvature is the product and mean curvature the average of the principal
            // ones: 0.5 and 0.1 give 0.05 and 0.3.
            samples.push_back({s->evaluate(u, v), geometry::unitNormal(e.du, e.dv), k1 * k2, (k1 + k2) / 2});
        }
    return samples;
}

CurvatureComb CurvatureVisualization::comb_at(const Sample& sample) const
{
    CurvatureComb comb;
    comb.position = sample.point;
    comb.curvature = sample.mean;
    // The absolute value keeps each comb on the side its normal points to; the sign survives only
    // in the curvature and thus the colour. A mean of -0.2 at scale 10 gives a length of 2. The
    // colour is left for colourCombs, which needs the whole set.
    comb.comb_vector = sample.normal * (std::abs(sample.mean) * comb_scale_);
    return comb;
}

std::vector<CurvatureComb> CurvatureVisualization::render_curvature_combs(const geometry::Surface* surface,
                                                                          int u_samples, int v_samples) const
{
    std::vector<CurvatureComb> combs;
    for (const Sample& sample : sample_grid(surface, u_samples, v_samples))
        combs.push_back(comb_at(sample));
    colourCombs(combs, *this);
    return combs;
}

std::vector<CurvatureComb> CurvatureVisualization::render_boundary_curvature_combs(
    const geometry::Surface* s, const BoundaryEdge& edge) const
{
    std::vector<CurvatureComb> combs;
    // The edge type is checked here because boundaryToSurfaceParameters does not do so.
    if (s == nullptr || edge.num_samples < 2 || edge.edge_type < 0 || edge.edge_type > 3)
        return combs;
    for (double t : ContinuityAnalyzer::parameterize_boundary_edge(edge)) {
        const auto [u, v] = boundaryToSurfaceParameters(*s, edge.edge_type, t);
        const auto e = s->evaluateDerivatives(u, v, 1);
        const auto [k1, k2] = s->getPrincipalCurvatures(u, v);
        // Each boundary parameter gives one comb, in running order, so an edge from 1 to 0 yields
        // them backwards.
        combs.push_back(comb_at({s->evaluate(u, v), geometry::unitNormal(e.du, e.dv), k1 * k2, (k1 + k2) / 2}));
    }
    colourCombs(combs, *this);
    return combs;
}

// The member pointer picks the quantity, so both heatmaps share one path and keep points, values
// and colours at matching indices.
VisualizationData CurvatureVisualization::heatmap(const std::vector<Sample>& samples, double Sample::*value) const
{
    VisualizationData data;
    if (samples.empty())
        return data;
    for (const Sample& sample : samples) {
        data.points.push_back(sample.point);
        data.values.push_back(sample.*value);
    }
    const auto [low, high] = std::minmax_element(data.values.begin(), data.values.end());
    const double minimum = *low;
    const double maximum = *high;
    for (double v : data.values)
        data.colors.push_back(map_value_to_color(v, minimum, maximum));
    return data;
}

VisualizationData CurvatureVisualization::render_gaussian_curvature_heatmap(const geometry::Surface* surface,
                                                                            int u_samples, int v_samples) const
{
    return heatmap(sample_grid(surface, u_samples, v_samples), &Sample::gaussian);
}

VisualizationData CurvatureVisualization::render_mean_curvature_heatmap(const geometry::Surface* surface,
                                                                        int u_samples, int v_samples) const
{
    return heatmap(sample_grid(surface, u_samples, v_samples), &Sample::mean);
}

VisualizationData CurvatureVisualization::highlight_g0_gaps(const G0Result& result) const
{
    return highlight(result.sample_points, result.gap_distances, result.tolerance);
}

VisualizationData CurvatureVisualization::highlight_g1_discontinuities(const G1Result& result) const
{
    VisualizationData data = highlight(result.sample_points, result.angle_deviations, result.tolerance);
    // Adds the directions along the first boundary only when there are points to attach them to.
    if (!data.points.empty())
        data.vectors = result.tangents1;
    return data;
}

VisualizationData CurvatureVisualization::highlight_g2_discontinuities(const G2Result& result) const
{
    // The result keeps both curvatures but not their differences, so these are formed again. The
    // second list is already signed against the first surface's normal and needs no further
    // turning.
    std::vector<double> jumps;
    for (std::size_t i = 0; i < std::min(result.curvatures1.size(), result.curvatures2.size()); ++i)
        jumps.push_back(std::abs(result.curvatures1[i] - result.curvatures2[i]));
    return highlight(result.sample_points, std::move(jumps), result.tolerance);
}

CurvatureVisualization::CurvatureStatistics CurvatureVisualization::analyze_surface_curvature(
    const geometry::Surface* surface, int u_samples, int v_samples) const
{
    // Returned with its defaults when the grid gives no samples.
    CurvatureStatistics statistics;
    const std::vector<Sample> samples = sample_grid(surface, u_samples, v_samples);
    if (samples.empty())
        return statistics;
    auto summarise = [&](double Sample::*value, double& minimum, double& maximum, double& average) {
        // Starting from the first sample instead of 0 keeps one-signed ranges right: -3 and -1
        // give a maximum of -1.
        minimum = maximum = samples.front().*value;
        double sum = 0.0;
        for (const Sample& sample : samples) {
            minimum = std::min(minimum, sample.*value);
            maximum = std::max(maximum, sample.*value);
            sum += sample.*value;
        }
        // A plain mean over the parameter grid, not weighted by area: regions where samples crowd
        // together count for more.
        average = sum / static_cast<double>(samples.size());
    };
    summarise(&Sample::gaussian, statistics.min_gaussian, statistics.max_gaussian, statistics.avg_gaussian);
    summarise(&Sample::mean, statistics.min_mean, statistics.max_mean, statistics.avg_mean);
    statistics.sample_count = static_cast<int>(samples.size());
    return statistics;
}

} // namespace orn::analysis
