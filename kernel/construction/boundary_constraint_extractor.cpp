/*
 * Turns each boundary curve into either positions or surface data, never both, and gathers them in
 * one record. A plain curve, or one asked for less than G1, is sampled evenly by length; a curve
 * on a surface asked for more is sampled evenly by parameter, through sampleParameters. The
 * curve's weight stands beside the positions but is multiplied into the derivative, normal and
 * curvature vectors. The size limit is checked last, once all curves are in.
 */
#include "construction/boundary_constraint_extractor.h"

#include "curves/length_stations.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kSurfaceSamples = 5;
constexpr double kVanishing = 1e-10;

} // namespace

std::vector<double> BoundaryConstraintExtractor::sampleParameters(const Curve& curve, int n)
{
    std::vector<double> parameters;
    if (n <= 0)
        return parameters;
    const ParameterInterval interval = curve.getParameterInterval();
    // A single sample has no spacing; the 0.0 avoids dividing by n - 1 = 0.
    const double step = n > 1 ? interval.length() / (n - 1) : 0.0;
    for (int i = 0; i + 1 < n; ++i)
        parameters.push_back(interval.start + i * step);
    // Pushed as stored rather than computed, so rounding cannot move the last sample off the end.
    // On [0, 2] with n = 5 the loop gives 0, 0.5, 1 and 1.5, and this adds 2.
    parameters.push_back(interval.end);
    return parameters;
}

foundation::Vector3D BoundaryConstraintExtractor::computeCurvatureAtParameter(const Curve& curve, double t)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 2);
    const Eigen::Vector3d d1 = e.derivatives[0].asVector();
    const Eigen::Vector3d d2 = e.derivatives[1].asVector();
    if (!e.valid || d1.norm() < kVanishing)
        return foundation::Vector3D::zero();
    // Removes the share of C'' along C': for C' = (2, 0, 0) and C'' = (3, 4, 0) the factor is 6 /
    // 4 = 1.5, which leaves (0, 4, 0).
    return foundation::Vector3D(d2 - (d1.dot(d2) / d1.squaredNorm()) * d1);
}

BoundaryConstraintExtractor::BoundaryConstraints
BoundaryConstraintExtractor::extractFromCurves(const std::vector<std::shared_ptr<Curve>>& curves,
                                               const std::vector<int>& levels, int samplesPerCurve,
                                               const std::vector<double>& weights)
{
    if (curves.size() != levels.size())
        throw std::invalid_argument("Boundary curves and continuity levels size mismatch");
    if (!weights.empty() && weights.size() < curves.size())
        throw std::invalid_argument("Boundary curve weights are fewer than the curves");
    BoundaryConstraints out;
    bool surfaceContinuity = false;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve* curve = curves[i].get();
        const int level = levels[i];
        if (curve == nullptr || level == kLeaveCurveOut)
            continue;
        const double w = weights.empty() ? 1.0 : weights[i];
        const auto* onSurface = dynamic_cast<const CurveOnSurface*>(curve);
        // G1 or G2 needs a surface to take derivatives from, so a plain curve falls back to
        // positions here whatever its level.
        if (level < 1 || onSurface == nullptr) {
            for (double t : evenLengthParameters(*curve, samplesPerCurve)) {
                out.positions.push_back(curve->evaluate(t));
                out.position_values.push_back(w);
            }
            continue;
        }
        surfaceContinuity = true;
        const std::vector<double> surfaceSamples =
            sampleParameters(*curve, std::min(samplesPerCurve, kSurfaceSamples));
        for (double t : surfaceSamples) {
            const foundation::Point3D p = curve->evaluate(t);
            const foundation::Vector3D du = onSurface->getSurfaceDerivativeU(t);
            const foundation::Vector3D dv = onSurface->getSurfaceDerivativeV(t);
            out.derivative_points.push_back(p);
            out.derivatives_u.push_back(du * w);
            out.derivatives_v.push_back(dv * w);
            out.uv_coordinates.push_back(onSurface->getUVCoordinates(t));
            // Normalised by its own length at every size: a surface of 1e-2 has |du x dv| below the
            // plain normalisation's floor, and every normal of it came out zero.
            const foundation::Vector3D n = unitNormal(du, dv);
            // Where du and dv give no normal the sample keeps its derivatives only, so the normal
            // lists can be shorter than the derivative lists and must not be indexed together with
            // them.
            if (n.magnitude() > 0.0) {
                out.normal_points.push_back(p);
                out.normals.push_back(n * w);
            }
            if (level >= 2) {
                out.curvature_points.push_back(p);
                out.curvature_vectors.push_back(computeCurvatureAtParameter(*curve, t) * w);
            }
        }
    }
    // Derivative samples are left out of this count, unlike in total_constraints(). One G2 curve
    // with 5 samples counts 10, so up to 110 positions may stand beside it.
    const int total = static_cast<int>(out.positions.size() + out.tangent_points.size() + out.normal_points.size() +
                                       out.curvature_points.size());
    if (surfaceContinuity && total > kMaxConstraintsWithSurfaceCurves)
        return {};
    return out;
}

} // namespace orn::geometry
