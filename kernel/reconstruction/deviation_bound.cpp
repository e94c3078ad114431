#include "reconstruction/deviation_bound.h"

#include "foundation/spline_core.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;
using Row = std::vector<Eigen::Vector3d>;

// The margin may be this share of the sampled largest value; a first pass of kFirstSamplesPerSpan
// a span estimates that value, and no span takes more than kMostSamplesPerSpan.
constexpr double kMarginShare = 0.002;
constexpr int kFirstSamplesPerSpan = 8;
constexpr int kMostSamplesPerSpan = 512;

// The largest control point of a difference: the spline lies in their convex hull.
double hullBound(const Row& points)
{
    double largest = 0.0;
    for (const Eigen::Vector3d& p : points)
        largest = std::max(largest, p.norm());
    return largest;
}

// Control points of the derivative of a spline with control points `points` on `knots` (shifted
// by `offset` for a derivative spline's own knots).
Row derivativeNet(const Row& points, const std::vector<double>& knots, int degree, int offset)
{
    Row derivative;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double span = knots[i + static_cast<std::size_t>(degree + offset) + 1] - knots[i + 1 + offset];
        derivative.push_back(span > 0.0 ? Eigen::Vector3d(degree * (points[i + 1] - points[i]) / span)
                                        : Eigen::Vector3d::Zero());
    }
    return derivative;
}

// The control points of the second-derivative spline of one row (none below degree 2).
Row secondDerivativeNet(const Row& points, const std::vector<double>& knots, int degree)
{
    return degree < 2 ? Row() : derivativeNet(derivativeNet(points, knots, degree, 0), knots, degree - 1, 1);
}

// The non-empty knot spans of one direction: start, end, and the span index of the spline core.
struct Span {
    double start;
    double end;
    int index;
};

std::vector<Span> spansOf(const std::vector<double>& knots, int degree)
{
    std::vector<Span> spans;
    const int last = static_cast<int>(knots.size()) - degree - 1;
    for (int k = degree; k < last; ++k) {
        if (knots[static_cast<std::size_t>(k + 1)] > knots[static_cast<std::size_t>(k)])
            spans.push_back({knots[static_cast<std::size_t>(k)], knots[static_cast<std::size_t>(k + 1)], k});
    }
    return spans;
}

// The second-derivative control points acting on span `index`: those of indices index - degree
// to index - 2; the largest of their lengths bounds |D''| there.
double spanCurvature(const Row& secondNet, int index, int degree)
{
    double largest = 0.0;
    for (int i = std::max(index - degree, 0); i <= index - 2 && i < static_cast<int>(secondNet.size()); ++i)
        largest = std::max(largest, secondNet[static_cast<std::size_t>(i)].norm());
    return largest;
}

// Samples a span needs so that step² curvature / 8 is within `target` (at least the first pass's).
int samplesFor(const Span& span, double curvature, double target)
{
    if (!(target > 0.0) || !(curvature > 0.0))
        return kFirstSamplesPerSpan;
    const double needed = std::ceil((span.end - span.start) * std::sqrt(curvature / (8.0 * target)));
    return static_cast<int>(std::clamp(needed, double(kFirstSamplesPerSpan), double(kMostSamplesPerSpan)));
}

// Sample parameters of every span (both ends included), and for each sample the spans it closes.
struct Sampling {
    std::vector<double> parameters;
    std::vector<std::pair<int, int>> spans; // first and last span index into the span list
    std::vector<double> steps;              // per span
};

Sampling sample(const std::vector<Span>& spans, const std::vector<int>& counts)
{
    Sampling s;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const int n = counts[k];
        s.steps.push_back((spans[k].end - spans[k].start) / n);
        for (int i = (k == 0 ? 0 : 1); i <= n; ++i) {
            s.parameters.push_back(spans[k].start + (spans[k].end - spans[k].start) * i / n);
            const int span = static_cast<int>(k);
            s.spans.emplace_back(span, i == n && k + 1 < spans.size() ? span + 1 : span);
        }
    }
    return s;
}

Row differenceRow(const std::vector<foundation::Point3D>& a, const std::vector<foundation::Point3D>& b)
{
    Row row;
    for (std::size_t i = 0; i < a.size(); ++i)
        row.push_back(a[i].asVector() - b[i].asVector());
    return row;
}

} // namespace

double boundedCurveDeviation(const std::vector<foundation::Point3D>& a, const std::vector<foundation::Point3D>& b,
                             const std::vector<double>& knots, int degree)
{
    const Row row = differenceRow(a, b);
    const std::vector<foundation::Point3D> difference(row.begin(), row.end());
    const spline::CurveView view{degree, knots, difference, {}, {}};
    const Row second = secondDerivativeNet(row, knots, degree);
    const std::vector<Span> spans = spansOf(knots, degree);
    std::vector<double> curvature;
    for (const Span& span : spans)
        curvature.push_back(spanCurvature(second, span.index, degree));
    const auto largestPerSpan = [&](const Sampling& s) {
        std::vector<double> largest(spans.size(), 0.0);
        for (std::size_t i = 0; i < s.parameters.size(); ++i) {
            const double value = spline::curvePoint(view, s.parameters[i]).norm();
            for (int k = s.spans[i].first; k <= s.spans[i].second; ++k)
                largest[static_cast<std::size_t>(k)] = std::max(largest[static_cast<std::size_t>(k)], value);
        }
        return largest;
    };
    const std::vector<double> first = largestPerSpan(sample(spans, std::vector<int>(spans.size(), kFirstSamplesPerSpan)));
    const double target = kMarginShare * *std::max_element(first.begin(), first.end());
    std::vector<int> counts;
    for (std::size_t k = 0; k < spans.size(); ++k)
        counts.push_back(samplesFor(spans[k], curvature[k], target));
    const Sampling fine = sample(spans, counts);
    const std::vector<double> largest = largestPerSpan(fine);
    double bound = 0.0;
    for (std::size_t k = 0; k < spans.size(); ++k)
        bound = std::max(bound, largest[k] + fine.steps[k] * fine.steps[k] * curvature[k] / 8.0);
    return std::min(bound, hullBound(row));
}

double boundedSurfaceDeviation(const std::vector<std::vector<foundation::Point3D>>& a,
                               const std::vector<std::vector<foundation::Point3D>>& b,
                               const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uDegree,
                               int vDegree)
{
    const std::size_t nu = a.size();
    const std::size_t nv = a.front().size();
    std::vector<Row> rows;
    std::vector<foundation::Point3D> difference;
    double hull = 0.0;
    for (std::size_t i = 0; i < nu; ++i) {
        rows.push_back(differenceRow(a[i], b[i]));
        difference.insert(difference.end(), rows.back().begin(), rows.back().end());
        hull = std::max(hull, hullBound(rows.back()));
    }
    // Second-derivative nets: along u of every column, along v of every row.
    std::vector<Row> secondU(nv);
    for (std::size_t j = 0; j < nv; ++j) {
        Row column;
        for (std::size_t i = 0; i < nu; ++i)
            column.push_back(rows[i][j]);
        secondU[j] = secondDerivativeNet(column, uKnots, uDegree);
    }
    std::vector<Row> secondV;
    for (const Row& row : rows)
        secondV.push_back(secondDerivativeNet(row, vKnots, vDegree));
    const std::vector<Span> uSpans = spansOf(uKnots, uDegree);
    const std::vector<Span> vSpans = spansOf(vKnots, vDegree);
    // |D_uu| and |D_vv| over each pair of spans, from the control points acting there.
    const std::size_t su = uSpans.size();
    const std::size_t sv = vSpans.size();
    std::vector<double> curvatureU(su * sv, 0.0);
    std::vector<double> curvatureV(su * sv, 0.0);
    for (std::size_t k = 0; k < su; ++k) {
        for (std::size_t l = 0; l < sv; ++l) {
            const int ui = uSpans[k].index;
            const int vi = vSpans[l].index;
            for (int j = vi - vDegree; j <= vi; ++j)
                curvatureU[k * sv + l] =
                    std::max(curvatureU[k * sv + l], spanCurvature(secondU[static_cast<std::size_t>(j)], ui, uDegree));
            for (int i = ui - uDegree; i <= ui; ++i)
                curvatureV[k * sv + l] =
                    std::max(curvatureV[k * sv + l], spanCurvature(secondV[static_cast<std::size_t>(i)], vi, vDegree));
        }
    }
    const spline::SurfaceView view{uDegree, vDegree, uKnots, vKnots, static_cast<int>(nu), static_cast<int>(nv),
                                   difference, {}};
    const auto largestPerCell = [&](const Sampling& us, const Sampling& vs) {
        std::vector<double> largest(su * sv, 0.0);
        spline::surfaceGrid(view, us.parameters, vs.parameters, false,
                            [&](std::size_t i, std::span<const foundation::Point3D> points, auto, auto) {
                                for (std::size_t j = 0; j < points.size(); ++j) {
                                    const double value = points[j].asVector().norm();
                                    for (int k = us.spans[i].first; k <= us.spans[i].second; ++k)
                                        for (int l = vs.spans[j].first; l <= vs.spans[j].second; ++l) {
                                            double& cell = largest[static_cast<std::size_t>(k) * sv +
                                                                   static_cast<std::size_t>(l)];
                                            cell = std::max(cell, value);
                                        }
                                }
                            });
        return largest;
    };
    const std::vector<double> first = largestPerCell(sample(uSpans, std::vector<int>(su, kFirstSamplesPerSpan)),
                                                     sample(vSpans, std::vector<int>(sv, kFirstSamplesPerSpan)));
    // Half the margin to each direction; each span takes the samples its worst cell needs.
    const double target = 0.5 * kMarginShare * *std::max_element(first.begin(), first.end());
    std::vector<int> uCounts(su, kFirstSamplesPerSpan);
    std::vector<int> vCounts(sv, kFirstSamplesPerSpan);
    for (std::size_t k = 0; k < su; ++k) {
        for (std::size_t l = 0; l < sv; ++l) {
            uCounts[k] = std::max(uCounts[k], samplesFor(uSpans[k], curvatureU[k * sv + l], target));
            vCounts[l] = std::max(vCounts[l], samplesFor(vSpans[l], curvatureV[k * sv + l], target));
        }
    }
    const Sampling us = sample(uSpans, uCounts);
    const Sampling vs = sample(vSpans, vCounts);
    const std::vector<double> largest = largestPerCell(us, vs);
    double bound = 0.0;
    for (std::size_t k = 0; k < su; ++k) {
        for (std::size_t l = 0; l < sv; ++l) {
            const double margin = us.steps[k] * us.steps[k] * curvatureU[k * sv + l] / 8.0 +
                                  vs.steps[l] * vs.steps[l] * curvatureV[k * sv + l] / 8.0;
            bound = std::max(bound, largest[k * sv + l] + margin);
        }
    }
    return std::min(bound, hull);
}

} // namespace orn::geometry
