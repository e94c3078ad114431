/*
 * Projects a whole curve in closed form by moving each of its control points to the foot of its
 * perpendicular, with knots and weights kept. The surface is first reduced to an origin and two
 * edge vectors, and the curve to homogeneous control points. Any condition that fails gives
 * nullopt instead of an error, on which project_single_curve goes on to sampling and fitting.
 * Nothing is kept between calls.
 */
#include "trimming/projection/affine_projection.h"

#include "curves/bspline_curve_2d.h"
#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/nurbs_curve.h"
#include "curves/spline_curve_form.h"
#include "surfaces/parametric_surface.h"
#include "surfaces/surface.h"

#include <Eigen/Dense>

#include <algorithm>

namespace orn::projection {

namespace {

namespace spline = foundation::spline;

// S(u, v) = origin + (u - u0) du + (v - v0) dv over the surface's domain.
struct AffineMap {
    Eigen::Vector3d origin;
    // Displacement per unit of u and of v; the two need be neither unit length nor perpendicular.
    Eigen::Vector3d du;
    Eigen::Vector3d dv;
    double u0 = 0.0;
    double v0 = 0.0;

    Eigen::Vector3d at(double u, double v) const { return origin + (u - u0) * du + (v - v0) * dv; }
    // The parameters of the foot of p on the plane.
    Eigen::Vector2d parametersOf(const Eigen::Vector3d& p) const
    {
        Eigen::Matrix<double, 3, 2> axes;
        axes << du, dv;
        // Least squares through the normal equations, in which the part of p - origin normal to
        // the plane drops out. With origin, u0 and v0 zero, du = (2,0,0), dv = (0,1,0) and p =
        // (4,3,5), the system diag(4,1) x = (8,3) gives (2,3). It is solvable because affineMapOf
        // refuses parallel axes.
        return Eigen::Vector2d(u0, v0) + (axes.transpose() * axes).ldlt().solve(axes.transpose() * (p - origin));
    }
};

// Greville abscissae of a knot vector: where each control point of an affine function sits.
std::vector<double> greville(const std::vector<double>& knots, int degree, int count)
{
    std::vector<double> abscissae(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The mean of the degree knots after knot i, so degree must be at least 1. Degree 2 with
        // knots 0,0,0,1,1,1 gives 0, 0.5, 1.
        double sum = 0.0;
        for (int k = 1; k <= degree; ++k)
            sum += knots[static_cast<std::size_t>(i + k)];
        abscissae[static_cast<std::size_t>(i)] = sum / degree;
    }
    return abscissae;
}

std::optional<AffineMap> affineMapOf(const geometry::Surface& surface)
{
    const auto domain = surface.getParameterDomain();
    const double u0 = domain.uMin;
    const double v0 = domain.vMin;
    // Written negated so that a NaN length is refused too; both lengths are divisors below.
    if (!(domain.uLength() > 0.0) || !(domain.vLength() > 0.0))
        return std::nullopt;
    AffineMap map{surface.evaluate(u0, v0).asVector(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), u0, v0};
    map.du = (surface.evaluate(domain.uMax, v0).asVector() - map.origin) / domain.uLength();
    map.dv = (surface.evaluate(u0, domain.vMax).asVector() - map.origin) / domain.vLength();
    // Compares the sine of the angle between the axes with 1e-12, whatever their lengths; a
    // collapsed edge gives 0 > 0 and is refused as well.
    if (!(map.du.cross(map.dv).norm() > 1e-12 * map.du.norm() * map.dv.norm()))
        return std::nullopt;
    const std::string type = surface.getTypeIdentifier();
    if (type == "PlaneSurface")
        return map;
    const auto* spline = dynamic_cast<const geometry::SplineSurface*>(&surface);
    // The test below compares control points only and would not notice weights, hence the check of
    // the type as well.
    if (spline == nullptr || type != "BSplineSurface")
        return std::nullopt;
    const auto net = spline->getControlPoints();
    const auto us = greville(spline->getUKnotVector(), spline->getUDegree(), static_cast<int>(net.size()));
    const auto vs = greville(spline->getVKnotVector(), spline->getVDegree(), static_cast<int>(net.front().size()));
    // Three corners fixed the map; the whole net must now agree with it. The bound grows with
    // distance from the origin, where coordinates round more coarsely: size 10 at distance 1000
    // allows 1.01e-9.
    const double size = map.du.norm() * domain.uLength() + map.dv.norm() * domain.vLength();
    for (std::size_t i = 0; i < net.size(); ++i)
        for (std::size_t j = 0; j < net[i].size(); ++j)
            if ((net[i][j].asVector() - map.at(us[i], vs[j])).norm() > 1e-12 * (size + map.origin.norm()))
                return std::nullopt;
    return map;
}

std::optional<spline::HCurve> exactSplineForm(const geometry::Curve& curve)
{
    if (const auto* asSpline = dynamic_cast<const geometry::SplineCurve*>(&curve))
        return asSpline->toHomogeneous();
    if (const auto* analytic = dynamic_cast<const geometry::AnalyticCurve*>(&curve))
        if (const auto nurbs = analytic->toNurbs())
            return nurbs->toHomogeneous();
    return std::nullopt;
}

} // namespace

std::optional<ProjectionResult> projectOntoAffineSurface(const geometry::Curve& curve,
                                                         const UnifiedProjectionEngine::Target& target,
                                                         const UnifiedProjectionParams& params)
{
    if (params.projection_type != ProjectionType::SURFACE_NORMAL &&
        params.projection_type != ProjectionType::CLOSEST_POINT)
        return std::nullopt;
    // The surface must not be null here; project_geometry refuses such targets beforehand.
    const auto map = affineMapOf(*target.surface);
    const auto form = exactSplineForm(curve);
    if (!map || !form || form->points.empty())
        return std::nullopt;
    const auto domain = target.surface->getParameterDomain();
    const double slack = 1e-12 * (domain.uLength() + domain.vLength());
    std::vector<foundation::Point2D> poles;
    std::vector<double> weights;
    spline::HCurve onSurface = *form;
    for (spline::HPoint& point : onSurface.points) {
        const double w = point.w();
        // With positive weights the curve stays in the convex hull of its poles, so poles inside
        // the domain rectangle prove the whole projection inside. A pole outside refuses even a
        // curve that itself stays within.
        if (!(w > 0.0))
            return std::nullopt;
        const Eigen::Vector2d uv = map->parametersOf(point.head<3>() / w);
        if (uv.x() < domain.uMin - slack || uv.x() > domain.uMax + slack || uv.y() < domain.vMin - slack ||
            uv.y() > domain.vMax + slack)
            return std::nullopt;
        poles.emplace_back(std::clamp(uv.x(), domain.uMin, domain.uMax), std::clamp(uv.y(), domain.vMin, domain.vMax));
        weights.push_back(w);
        // Built from the clamped parameters, so that the curve in space and the one in the domain
        // agree; multiplied by w because the points are homogeneous.
        point.head<3>() = w * map->at(poles.back().x(), poles.back().y());
    }
    // Equal weights cancel, so 2,2,2 is passed on as no weights at all.
    const bool rational = std::any_of(weights.begin(), weights.end(), [&](double w) { return w != weights.front(); });
    ProjectionResult result;
    if (params.result_type != ResultType::CURVE_3D)
        result.curves_on_surface.push_back(std::make_shared<geometry::CurveOnSurface>(
            std::make_shared<geometry::BSplineCurve2D>(poles, form->knots, form->degree,
                                                       rational ? weights : std::vector<double>{}),
            target.surfaceId, target.surface));
    if (params.result_type != ResultType::CURVE_ON_SURFACE)
        result.curves_3d.push_back(std::shared_ptr<geometry::Curve>(geometry::curveFromSpline(onSurface)));
    // The distances from the curve to its projection, measured as the sampled projection does.
    ProjectionReport report;
    report.success = true;
    // At least two samples, since the step divides by the count less one.
    report.sample_count = std::max(params.sample_density, 2);
    const auto interval = curve.getParameterInterval();
    for (int k = 0; k < report.sample_count; ++k) {
        const double t = interval.start + (interval.end - interval.start) * k / (report.sample_count - 1);
        const Eigen::Vector3d p = curve.evaluate(t).asVector();
        const Eigen::Vector2d uv = map->parametersOf(p);
        const double distance = (p - map->at(uv.x(), uv.y())).norm();
        report.max_error = std::max(report.max_error, distance);
        report.mean_error += distance / report.sample_count;
    }
    // project_single_curve writes its timing into the first report, so a success must carry one.
    result.reports.assign(1, report);
    result.success = true;
    result.success_count = 1;
    return result;
}

} // namespace orn::projection
