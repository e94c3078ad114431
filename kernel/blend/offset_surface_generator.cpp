#include "blend/offset_surface_generator.h"

#include "blend/blend_text.h"
#include "fitting/surface_evaluators.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "reconstruction/surface_refit.h"

#include <cmath>
#include <optional>

namespace orn::geometry::blend {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

constexpr int kMaxFitPasses = 12;
constexpr int kSamplesPerSpan = 6;
// Fits, each with a quarter of the previous one's own tolerance, before an offset is refused.
constexpr int kMaxTightenings = 3;

std::shared_ptr<const Surface> borrow(const Surface& surface)
{
    return std::shared_ptr<const Surface>(&surface, [](const Surface*) {});
}

// Parameters in u and v where a distance field's own slope may jump.
struct DistanceJoints {
    std::vector<double> u;
    std::vector<double> v;
};

// The exact offset as the refit samples it: base point plus distance times the base's unit
// normal, with the base's knots and the distance's joints as the places where the offset may lose
// smoothness (a fit told of neither cannot follow a kinked distance).
class ExactOffsetInput final : public ExistingSurfaceEvaluator {
public:
    ExactOffsetInput(const Surface& base, OffsetSurfaceGenerator::DistanceField distance, DistanceJoints joints)
        : ExistingSurfaceEvaluator(borrow(base)), base(base), distance(std::move(distance)), joints(std::move(joints))
    {
    }

    const DiscontinuityInfo& getDiscontinuityInfoU() const override
    {
        return withJoints(ExistingSurfaceEvaluator::getDiscontinuityInfoU(), joints.u, breaksU);
    }

    const DiscontinuityInfo& getDiscontinuityInfoV() const override
    {
        return withJoints(ExistingSurfaceEvaluator::getDiscontinuityInfoV(), joints.v, breaksV);
    }

    bool evaluate(double u, double v, Point3D& position, Vector3D* derivatives, int order,
                  EvaluateSurfaceQuadrant) const override
    {
        if (!offsetPoint(u, v, position))
            return false;
        if (derivatives == nullptr || order <= 0)
            return true;
        // The refit asks only for the tangents along its iso curves; they come from central
        // differences (one-sided at the domain's ends), which also hold at poles, where the
        // offset is smooth but its normal has no closed-form derivative.
        if (order > 2)
            return false;
        const ParameterDomain d = base.getParameterDomain();
        const auto difference = [&](bool alongU, Vector3D& out) {
            const double length = alongU ? d.uLength() : d.vLength();
            const double low = alongU ? d.uMin : d.vMin;
            const double high = alongU ? d.uMax : d.vMax;
            const double at = alongU ? u : v;
            const double h = kDifferenceStep * length;
            const double a = std::max(low, at - h);
            const double b = std::min(high, at + h);
            Point3D pa;
            Point3D pb;
            if (!(b > a) || !offsetPoint(alongU ? a : u, alongU ? v : a, pa) ||
                !offsetPoint(alongU ? b : u, alongU ? v : b, pb))
                return false;
            out = Vector3D((pb.asVector() - pa.asVector()) / (b - a));
            return true;
        };
        return difference(true, derivatives[0]) && (order < 2 || difference(false, derivatives[1]));
    }

private:
    static constexpr double kDifferenceStep = 1e-6;

    bool offsetPoint(double u, double v, Point3D& position) const
    {
        // One evaluation gives point and normal; only a degenerate point (a pole) asks the surface
        // for the limit of its neighbouring normals.
        const SurfaceEvaluation e = base.evaluateDerivatives(u, v, 1);
        if (!e.valid)
            return false;
        const Vector3D unit = unitNormal(e.du, e.dv);
        const Vector3D normal = unit.magnitude() > 0.0 ? unit : base.getNormal(u, v);
        if (normal.magnitude() < 0.5)
            return false;
        position = e.point + normal * distance(u, v);
        return position.asVector().allFinite();
    }

    static const DiscontinuityInfo& withJoints(const DiscontinuityInfo& own, const std::vector<double>& at,
                                               std::optional<DiscontinuityInfo>& merged)
    {
        if (!merged) {
            merged = own;
            for (const double t : at)
                merged->addDiscontinuity(t, 0);
        }
        return *merged;
    }

    const Surface& base;
    OffsetSurfaceGenerator::DistanceField distance;
    DistanceJoints joints;
    mutable std::optional<DiscontinuityInfo> breaksU;
    mutable std::optional<DiscontinuityInfo> breaksV;
};

// Distinct knot values of the fit's own parameter range, ends included.
std::vector<double> breakpoints(const std::vector<double>& knots)
{
    std::vector<double> values;
    for (const double k : knots) {
        if (values.empty() || k > values.back())
            values.push_back(k);
    }
    return values;
}

// Largest distance between the fit and the exact offset, kSamplesPerSpan + 1 points across every
// knot span of the fit in each direction (its error is smooth within a span, so this finds its
// peaks; a fixed grid misses those of narrow spans).
double spanDeviation(const BSplineSurface& fit, const Surface& surface,
                     const OffsetSurfaceGenerator::DistanceField& distance)
{
    const auto along = [](const std::vector<double>& knots) {
        const std::vector<double> values = breakpoints(knots);
        std::vector<double> samples;
        for (std::size_t k = 0; k + 1 < values.size(); ++k) {
            for (int i = 0; i < kSamplesPerSpan; ++i)
                samples.push_back(values[k] + (values[k + 1] - values[k]) * i / kSamplesPerSpan);
        }
        samples.push_back(values.back());
        return samples;
    };
    double deviation = 0.0;
    for (const double u : along(fit.getUKnotVector())) {
        for (const double v : along(fit.getVKnotVector())) {
            const Point3D exact = surface.evaluate(u, v) + surface.getNormal(u, v) * distance(u, v);
            deviation = std::max(deviation, fit.evaluate(u, v).distanceTo(exact));
        }
    }
    return deviation;
}

// The offset fitted where the surface stands.
std::unique_ptr<BSplineSurface> fitOffsetInPlace(const Surface& surface, const OffsetSurfaceGenerator::DistanceField& distance,
                                                 double scale, int resolution, DistanceJoints joints)
{
    std::vector<std::vector<Point3D>> points;
    std::vector<std::vector<Vector3D>> normals;
    OffsetSurfaceGenerator::sampleSurfaceWithNormals(surface, resolution, points, normals);
    if (points.empty())
        return nullptr;

    const double tolerance = OffsetSurfaceGenerator::fitTolerance(surface, scale);
    const ParameterDomain d = surface.getParameterDomain();
    const ExactOffsetInput input(surface, distance, std::move(joints));
    // The refit holds its tolerance where it samples; between its samples the offset may stray a
    // little further, so a fit that does is made again with a tighter aim.
    // Its second tolerance is a tangent angle: the position aim over the model's length, which
    // below unit size would ask an angle no fit reaches (5e-7 rad for a millimetre's surface).
    const double length = std::min(1.0, tolerance / OffsetSurfaceGenerator::kRelativeFitTolerance);
    std::unique_ptr<BSplineSurface> result;
    double aim = tolerance;
    for (int attempt = 0; attempt <= kMaxTightenings && !result; ++attempt, aim *= 0.25) {
        SurfaceRefit refit({3, 3}, &input, ParameterBox(d.uMin, d.uMax, d.vMin, d.vMax), {aim, aim / length});
        refit.initialize();
        if (!refit.approximate(kMaxFitPasses) || !refit.getBSplineSurface())
            return nullptr;
        auto fit = std::make_unique<BSplineSurface>(*refit.getBSplineSurface());
        if (!fit->isValid())
            return nullptr;
        if (spanDeviation(*fit, surface, distance) <= tolerance)
            result = std::move(fit);
    }
    return result;
}

void dumpOffset(const BSplineSurface& result, const Surface& surface, const OffsetSurfaceGenerator::DistanceField& distance,
                int resolution)
{
    std::vector<std::vector<Point3D>> moved;
    std::vector<std::vector<Vector3D>> normals;
    OffsetSurfaceGenerator::sampleSurfaceWithNormals(surface, resolution, moved, normals);
    const ParameterDomain d = surface.getParameterDomain();
    for (std::size_t i = 0; i < moved.size(); ++i) {
        for (std::size_t j = 0; j < moved[i].size(); ++j) {
            const double u = d.uMin + d.uLength() * i / (resolution - 1);
            const double v = d.vMin + d.vLength() * j / (resolution - 1);
            moved[i][j] = moved[i][j] + normals[i][j] * distance(u, v);
        }
    }
    foundation::dumpOffsetPointsGrid(
        moved, foundation::timestampedFilename("debug_offset_points_grid", "torvex"),
        "Offset Surface - " + std::to_string(moved.size() * moved.size()) + " offset points");
    foundation::dumpSurface(
        result, foundation::timestampedFilename("debug_offset_surface", "torvex"),
        "OffsetSurface_" + std::to_string(reinterpret_cast<std::uintptr_t>(&result)),
        "Offset Surface Creation - Distance: " + fixed6(distance(d.uMin, d.vMin)) +
            ", Resolution: " + std::to_string(resolution) + ", Method: Refit");
}

// The centre of a surface's box where the box lies further out than its own size, the point
// about which its offset is fitted: the derivatives of a net carry rounding in proportion to its
// coordinates, and near a pole, where one tangent shrinks to nothing, that rounding turns the
// normal, whereas about its centre they carry only its size's rounding (as an analytic surface's
// derivatives, formed about its own centre, do wherever it stands).
std::optional<Vector3D> localOrigin(const Surface& surface)
{
    const foundation::BoundingBox box = surface.getBoundingBox();
    const Vector3D centre = box.center().asVector();
    if (!(centre.magnitude() > box.diagonal().magnitude()))
        return std::nullopt;
    return centre;
}

std::unique_ptr<BSplineSurface> fitExactOffset(const Surface& surface, const OffsetSurfaceGenerator::DistanceField& distance,
                                               double scale, int resolution, DistanceJoints joints = {})
{
    if (!surface.isValid() || !(scale >= OffsetSurfaceGenerator::kMinimumDistance) ||
        resolution < OffsetSurfaceGenerator::kMinimumResolution)
        return nullptr;
    std::unique_ptr<BSplineSurface> result;
    if (const std::optional<Vector3D> origin = localOrigin(surface)) {
        const std::unique_ptr<Surface> local = surface.transform(foundation::Transform3D::translation(-*origin));
        if (local && local->isValid())
            result = fitOffsetInPlace(*local, distance, scale, resolution, std::move(joints));
        if (result)
            result->applyTransformToGeometry(foundation::Transform3D::translation(*origin));
    } else {
        result = fitOffsetInPlace(surface, distance, scale, resolution, std::move(joints));
    }
    if (result && foundation::debugOutputEnabled())
        dumpOffset(*result, surface, distance, resolution);
    return result;
}

} // namespace

std::unique_ptr<BSplineSurface> OffsetSurfaceGenerator::createOffsetSurface(const Surface& surface, double distance,
                                                                            int resolution)
{
    if (!std::isfinite(distance))
        return nullptr;
    return fitExactOffset(surface, [distance](double, double) { return distance; }, std::abs(distance), resolution);
}

std::unique_ptr<BSplineSurface> OffsetSurfaceGenerator::createVariableOffsetSurface(const Surface& surface,
                                                                                    const DistanceField& distance,
                                                                                    double scale, int resolution)
{
    return fitExactOffset(surface, distance, scale, resolution);
}

std::unique_ptr<BSplineSurface> OffsetSurfaceGenerator::createProfiledOffsetSurface(const Surface& surface,
                                                                                    const RadiusProfile& profile,
                                                                                    int direction, double scale,
                                                                                    int resolution)
{
    const ParameterDomain d = surface.getParameterDomain();
    auto distance = [&](double u, double v) {
        const double t = direction == 0 ? (u - d.uMin) / d.uLength() : (v - d.vMin) / d.vLength();
        return scale * profile.at(t);
    };
    DistanceJoints joints;
    for (const double t : profile.joints())
        (direction == 0 ? joints.u : joints.v).push_back(direction == 0 ? d.uMin + t * d.uLength() : d.vMin + t * d.vLength());
    return fitExactOffset(surface, distance, std::abs(scale) * profile.largest(), resolution, std::move(joints));
}

void OffsetSurfaceGenerator::sampleSurfaceWithNormals(const Surface& surface, int resolution,
                                                      std::vector<std::vector<Point3D>>& points,
                                                      std::vector<std::vector<Vector3D>>& normals)
{
    points.clear();
    normals.clear();
    if (resolution < 2)
        return;
    const ParameterDomain d = surface.getParameterDomain();
    points.assign(resolution, std::vector<Point3D>(resolution));
    normals.assign(resolution, std::vector<Vector3D>(resolution));
    for (int i = 0; i < resolution; ++i) {
        const double u = d.uMin + d.uLength() * i / (resolution - 1);
        for (int j = 0; j < resolution; ++j) {
            const double v = d.vMin + d.vLength() * j / (resolution - 1);
            points[i][j] = surface.evaluate(u, v);
            normals[i][j] = surface.getNormal(u, v);
            if (normals[i][j].magnitude() < 0.5 || !points[i][j].asVector().allFinite()) {
                points.clear();
                normals.clear();
                return;
            }
        }
    }
}

double OffsetSurfaceGenerator::fitTolerance(const Surface& surface, double largestDistance)
{
    return kRelativeFitTolerance * (std::abs(largestDistance) + surface.getBoundingBox().diagonal().magnitude());
}

double OffsetSurfaceGenerator::measureDeviation(const BSplineSurface& offset, const Surface& surface,
                                                const DistanceField& distance, int samples)
{
    const ParameterDomain d = surface.getParameterDomain();
    double deviation = 0.0;
    for (int i = 0; i < samples; ++i) {
        const double u = d.uMin + d.uLength() * (i + 0.5) / samples;
        for (int j = 0; j < samples; ++j) {
            const double v = d.vMin + d.vLength() * (j + 0.5) / samples;
            const Point3D exact = surface.evaluate(u, v) + surface.getNormal(u, v) * distance(u, v);
            deviation = std::max(deviation, offset.evaluate(u, v).distanceTo(exact));
        }
    }
    return deviation;
}

} // namespace orn::geometry::blend
