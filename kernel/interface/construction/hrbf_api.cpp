// Surfaces and meshes from points with a few normal constraints, through a Hermite RBF implicit
// function: the normal constraints and the fit points (with normals estimated from the cloud and
// oriented by the first constraint) are fitted, the zero set is sampled, and the samples become a
// fitted B-spline surface or a triangle mesh.

#include "construction/cloud_outliers.h"
#include "construction/hrbf_interpolator.h"
#include "construction/hrbf_mesh_check.h"
#include "construction/hrbf_sampling.h"
#include "construction/hrbf_surface_fit.h"
#include "construction/normal_estimator.h"
#include "construction/uv_delaunay.h"
#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using orn::geometry::HRBFInterpolator;
using orn::geometry::SphericalSample;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// The dense Hermite system has 4 unknowns per point: beyond this it outgrows memory and time.
constexpr int kMaxHrbfPoints = 1000;
constexpr int kMinSamples = 10;
// The weight a fit point carries in the point-normal records (the gradient length it asks for).
constexpr double kFitPointWeight = 0.5;
// The largest weight a given normal may carry: the fit asks the gradients of all its points at
// once, and those of the fit points, beside one more than this, fall below the rounding of the
// largest (solved as asked, a weight of 1e300 overflowed the fit's arithmetic, whose function came
// out of infinities).
constexpr double kLargestWeight = kFitPointWeight / std::numeric_limits<double>::epsilon();
// The regularisation steadies the solve, and smooths interleaved sheets and noise, but lets the
// implicit function miss its constraints where it bends hard (by 2.9e-3 of a point's height on a
// cliff rising at 2.6 per unit). A tenth of it still missed them enough for the fit to dip there,
// while the fit over two interleaved sheets then stood 1.2e-4 of its size off them against 2.1e-5
// allowed. The surface and the preview mesh come from the same function.
constexpr double kHrbfRegularization = 1e-6;
// The B-spline net is fine enough to follow the zero set between the points and to meet every
// point and given normal: a few control points per constraint, at least 20 × 20, at most 60 × 60.
constexpr int kMinNetSize = 20;
constexpr int kMaxNetSize = 60;
// Deviations the surface must stay within at its constraints, relative to the constraints' extent
// (points) and absolute (normals, radians).
constexpr double kPointTolerance = 1e-7;
constexpr double kNormalTolerance = 1e-5;
// Units of the last place of the farthest coordinate that the points may miss by besides.
constexpr double kRoundingUnits = 64.0;
// How far, relative to the extent, the surface may stray from the implicit surface between them:
// well within what the implicit surface's own bends beside a point with a stray normal ask of a
// bicubic net.
constexpr double kZeroSetTolerance = 5e-3;
// How far a mesh triangle's middle may stand off the implicit surface, relative to the extent, and
// how far a fit point may lie from every triangle, relative to the reach of its neighbours.
constexpr double kMeshMiddleTolerance = 2 * kZeroSetTolerance;
constexpr double kBarePointReach = 0.5;
// How far the implicit surface may miss a fit point, relative to the reach of its neighbours and
// to the noise they show. On the meshes made sound it missed none by more than 0.51 of this (a
// sparse half beside a strip a thousand times denser, at the strip's rim), on a cliff over sixteen
// steps by 0.0062 of the reach, on a scan ten tolerances thick by 0.023 of it; over a pass
// jittered 1e-2 across, whose estimated normals part by 53 degrees 0.006 apart, by 0.067 of the
// reach, its zero set running 0.04 of the size off the sheet beside the points.
constexpr double kPointMissReach = 1.5e-2;
constexpr double kPointMissNoises = 15.0;
// Never less than this share of the points' box diagonal: among close exact points the reach
// falls to a few hundredths of the size and the noise to a billionth, below the regularisation's
// own pull, which goes with the size. Meshes that kept to their sheet were refused for misses of
// up to 4.3e-4 of the diagonal (spacing thirty to one, a wavy strip of two rows 0.01 apart, a pass
// 2e-2 across), now 0.78 of this at most, while the least miss of a pass whose mesh ran off the
// sheet was 7.3e-4 of it.
constexpr double kPointMissSize = 5.5e-4;
// How far the surface's normal may turn from the implicit surface's between its points. Where the
// net follows it, it lags by no more than a rise it cannot follow within a cell: 1.02 rad beside
// a cliff rising at 84 degrees. Past this it runs across the zero set rather than along it: on a
// steep rise the implicit surface missed a fit point by 2.9e-3 of its height (the regularisation's
// pull), and the net, held to that point and to one 0.005 beside it, dipped between them at
// 1.57 rad to the zero set while standing within the distance allowed.
constexpr double kZeroSetTurn = 1.4;
// The least z component of a unit normal of a height sheet: a steeper one is a wall.
constexpr double kSheetNormal = 1e-3;

using Constraints = std::vector<HRBFInterpolator::ConstraintPoint>;

// Why a given normal's weight, the gradient length it asks of the implicit function, cannot be
// taken: none but a positive one orients the function the normal's way (a negative one turned
// the surface against its points beside it), and beside one more than kLargestWeight the fit
// points' gradients are lost in the rounding of the fit.
std::optional<std::string> normalWeightFault(double weight)
{
    std::ostringstream reason;
    reason << std::setprecision(6) << "has the weight " << weight;
    if (!(weight > 0.0 && std::isfinite(weight)))
        return reason.str() + ", which must be a positive finite number";
    if (weight > kLargestWeight) {
        reason << ", more than " << kLargestWeight << " (the fit points' weight " << kFitPointWeight
               << " over the arithmetic's precision " << std::numeric_limits<double>::epsilon()
               << "): beside it the fit points' gradients are lost in the rounding of the fit";
        return reason.str();
    }
    return std::nullopt;
}

// Why the cloud cannot be taken as it is: a point (a given normal's or a fit point) that the cloud
// round it does not support, which the implicit surface, interpolating every point, would bend
// out to meet (three points lifted a twentieth of the size off a grid made the surface stand that
// far off the sheet). It is named, with the worst of them, rather than left out unseen.
std::optional<std::string> unsupportedPoint(const Constraints& constraints, int normalCount)
{
    std::vector<orn::foundation::Point3D> all;
    for (const auto& c : constraints)
        all.push_back(c.position);
    const auto outliers = orn::geometry::cloudOutliers(all);
    if (outliers.empty())
        return std::nullopt;
    const auto worst = std::max_element(outliers.begin(), outliers.end(),
                                        [](const auto& a, const auto& b) { return a.offFit < b.offFit; });
    const std::size_t index = worst->index;
    std::ostringstream reason;
    reason << std::setprecision(3)
           << (static_cast<int>(index) < normalCount
                   ? "Normal constraint " + std::to_string(index)
                   : "Fit point " + std::to_string(index - static_cast<std::size_t>(normalCount)))
           << " stands " << worst->offFit << " off the quadratic through its nearest neighbours, which they meet to a median "
           << worst->spread << " (they lie a median " << worst->reach
           << " from it across their plane): the cloud round it does not support it";
    if (outliers.size() > 1)
        reason << " (" << outliers.size() << " such points)";
    return reason.str();
}

// The HRBF constraints of the inputs (normal constraints first); empty with the reason reported
// for bad input.
Constraints hrbfConstraints(const double* fitPoints, int fitCount, const double* normalConstraints, int normalCount)
{
    if (fitPoints == nullptr || fitCount < 3) {
        orn_internal::reportFailure("Need at least 3 fit points (got " + std::to_string(fitPoints ? fitCount : 0) + ")");
        return {};
    }
    if (normalConstraints == nullptr || normalCount < 1) {
        orn_internal::reportFailure("Need at least 1 G1 normal constraint (got " +
                                    std::to_string(normalConstraints ? normalCount : 0) + ")");
        return {};
    }
    if (fitCount > kMaxHrbfPoints || normalCount > kMaxHrbfPoints - fitCount) {
        orn_internal::reportFailure("At most " + std::to_string(kMaxHrbfPoints) + " fit points and normal constraints together");
        return {};
    }
    if (!orn_internal::finiteValues(fitPoints, 3LL * fitCount)) {
        orn_internal::reportFailure("HRBF input must be finite numbers");
        return {};
    }
    Constraints constraints;
    for (int i = 0; i < normalCount; ++i) {
        const double* c = normalConstraints + 7 * i;
        // The weight has its own check, which names a weight that is not a number as well.
        if (!orn_internal::finiteValues(c, 6)) {
            orn_internal::reportFailure("Normal constraint " + std::to_string(i) +
                                        " has a point or normal that is not a finite number");
            return {};
        }
        const orn::foundation::Vector3D normal(c[3], c[4], c[5]);
        if (!(normal.magnitude() > 1e-12)) {
            orn_internal::reportFailure("Normal constraint " + std::to_string(i) + " has a zero-length normal");
            return {};
        }
        if (const auto fault = normalWeightFault(c[6])) {
            orn_internal::reportFailure("Normal constraint " + std::to_string(i) + " " + *fault);
            return {};
        }
        constraints.emplace_back(orn::foundation::Point3D(c[0], c[1], c[2]),
                                 orn::foundation::Vector3D(normal.asVector().normalized()), c[6]);
    }
    std::vector<orn::foundation::Point3D> points;
    for (int i = 0; i < fitCount; ++i) {
        points.emplace_back(fitPoints[3 * i], fitPoints[3 * i + 1], fitPoints[3 * i + 2]);
    }
    std::vector<orn::foundation::Vector3D> normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    orn::geometry::NormalEstimator::OrientNormals(normals, points, constraints[0].position, constraints[0].normal);
    for (int i = 0; i < fitCount; ++i) {
        constraints.emplace_back(points[i], normals[i], kFitPointWeight);
    }
    return constraints;
}

std::vector<SphericalSample> sampleZeroSet(const HRBFInterpolator& hrbf, const Constraints& constraints, int method)
{
    switch (method) {
    case 1:
        return orn::geometry::sampleHRBF_PlanarProjection(hrbf, constraints, 50, 50);
    case 2:
        return orn::geometry::sampleHRBF_MarchingCubes(hrbf, constraints, 15);
    default: {
        const auto rays = orn::geometry::hrbfRayBox(constraints);
        const Eigen::Vector3d low = rays.minCorner.asVector(), high = rays.maxCorner.asVector();
        return orn::geometry::sampleHRBF_Spherical(hrbf, orn::foundation::Point3D((low + high) / 2), 64, 32,
                                                   (high - low).norm() / 2);
    }
    }
}

// The spread of places in a plane, across and along their main direction (root mean square
// distances from their mean), to three digits.
std::string spreadAcrossAndAlong(const std::vector<Eigen::Vector2d>& places)
{
    const auto count = static_cast<double>(places.size());
    Eigen::Vector2d mean = Eigen::Vector2d::Zero();
    for (const auto& p : places)
        mean += p;
    mean /= count;
    Eigen::Matrix2d spread = Eigen::Matrix2d::Zero();
    for (const auto& p : places)
        spread += (p - mean) * (p - mean).transpose();
    const Eigen::Vector2d extents =
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d>(spread / count).eigenvalues().cwiseMax(0.0).cwiseSqrt();
    std::ostringstream text;
    text << std::setprecision(3) << extents(0) << " across and " << extents(1) << " along";
    return text.str();
}

// The fit points' spread in the x-y plane (the constraints from the first fit point on).
std::string planarSpread(const Constraints& constraints, int firstFitPoint)
{
    std::vector<Eigen::Vector2d> places;
    for (auto c = constraints.begin() + firstFitPoint; c != constraints.end(); ++c)
        places.emplace_back(c->position.x(), c->position.y());
    return spreadAcrossAndAlong(places);
}

// Why the points cannot be taken as a height sheet z = h(x, y), the only surface the fit makes:
// their normals (the first normalCount given, the others estimated from their neighbours and
// oriented from the first constraint) point both up and down the z axis, or one lies in the x-y
// plane. Given ones that point both ways are named as such; estimated ones do so, or point both
// ways, where the neighbours line up across the sheet, as on a wall, along a line or in a strip
// narrower than the sheet bends over them: the reason names the fit points' spread across and
// along in the plane. Estimated ones that face against the given ones may show a closed or
// overhanging surface, or only a rise too steep for the spacing of the points across it (eight
// neighbours over a cliff rising 0.6 across 1.4 spacings tipped one 0.115 past the horizontal, and
// the orientation's walk across one rising within a spacing turned its whole foot over), which
// the points alone cannot tell apart: the reason says so, with how many face against the given
// ones and the furthest.
std::optional<std::string> notASheet(const Constraints& constraints, int normalCount)
{
    bool up = false;
    bool down = false;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (static_cast<int>(i) == normalCount && up && down)
            return "these points do not lie on one: the given normals point both up and down the z axis, and no "
                   "sheet faces both ways";
        const double z = constraints[i].normal.asVector().normalized().z();
        if (std::abs(z) <= kSheetNormal) {
            // A sheet this steep may be one, just past the limit: the reason says by how much, to
            // digits enough that a component just under the limit does not print as the limit.
            std::ostringstream steepness;
            steepness << std::setprecision(6) << "its z component is " << std::abs(z) << ", at most " << kSheetNormal;
            if (static_cast<int>(i) < normalCount)
                return "these points do not lie on one: given normal " + std::to_string(i) + " lies in the x-y plane (" +
                       steepness.str() + ")";
            return "these points do not lie on one: the normal estimated at fit point " +
                   std::to_string(i - static_cast<std::size_t>(normalCount)) +
                   " from its neighbours lies in the x-y plane (" + steepness.str() +
                   "; they line up across the sheet, as on a wall or in a strip too thin for the sheet's bend over "
                   "them: the fit points spread " +
                   planarSpread(constraints, normalCount) + " in the x-y plane)";
        }
        (z > 0.0 ? up : down) = true;
    }
    if (!(up && down))
        return std::nullopt;
    // The given normals all face one way along z: count the estimated ones facing the other.
    const bool givenUp = constraints[0].normal.z() > 0.0;
    int against = 0;
    std::size_t furthest = 0;
    double furthestZ = 0.0;
    for (std::size_t i = normalCount; i < constraints.size(); ++i) {
        const double z = constraints[i].normal.asVector().normalized().z();
        if ((z > 0.0) != givenUp) {
            ++against;
            if (std::abs(z) >= std::abs(furthestZ))
                furthest = i - static_cast<std::size_t>(normalCount), furthestZ = z;
        }
    }
    std::ostringstream reason;
    reason << std::setprecision(3) << "their normals point both up and down the z axis: those estimated at " << against
           << " of the " << constraints.size() - normalCount << " fit points from their neighbours face "
           << (givenUp ? "down" : "up") << " against the given normals (the furthest, at fit point " << furthest
           << ", with the z component " << furthestZ
           << "), as round a closed or overhanging surface, or over a rise too steep for the points' spacing across "
              "it, which the points alone do not tell apart (the fit points spread "
           << planarSpread(constraints, normalCount) << " in the x-y plane)";
    return reason.str();
}

// The bicubic height surface through the constraint points, tangent to the given normals' planes
// and following the zero set between them; 0 with the reason reported when it cannot meet them or
// strays from the zero set.
int fitSamples(const HRBFInterpolator& hrbf, std::vector<SphericalSample> samples, const Constraints& constraints,
               int normalCount)
{
    std::vector<bool> normalGiven(constraints.size(), false);
    std::fill_n(normalGiven.begin(), normalCount, true);
    const int netSize = std::clamp(
        static_cast<int>(std::ceil(2.0 * std::sqrt(static_cast<double>(constraints.size())))) + 6, kMinNetSize,
        kMaxNetSize);
    const std::size_t sampleCount = samples.size();
    const auto box = orn::geometry::hrbfSampleBox(constraints);
    const double extent = (box.maxCorner.asVector() - box.minCorner.asVector()).norm();
    // Far out a small cloud's tolerance can fall below what its coordinates resolve: a net
    // evaluated there rounds by a few units of their last place, so that much is allowed besides.
    const double farthest =
        std::max(box.minCorner.asVector().cwiseAbs().maxCoeff(), box.maxCorner.asVector().cwiseAbs().maxCoeff());
    const double pointTolerance =
        std::max(kPointTolerance * extent, kRoundingUnits * std::numeric_limits<double>::epsilon() * farthest);
    const auto fit =
        orn::geometry::fitHrbfHeightSurface(hrbf, std::move(samples), constraints, normalGiven, netSize, pointTolerance);
    if (!fit) {
        const Eigen::Vector3d sides = box.maxCorner.asVector() - box.minCorner.asVector();
        if (!(sides.x() > 0.0 && sides.y() > 0.0))
            return fail(0, "B-spline conversion of the HRBF samples failed (the points span no area in x and y)");
        return fail(0, "B-spline conversion of the HRBF samples failed: the equations of the " + std::to_string(netSize) +
                           " x " + std::to_string(netSize) + " net over " + std::to_string(sampleCount) +
                           " samples could not be solved");
    }
    orn::foundation::debugLog() << "HRBF surface " << netSize << " x " << netSize << ": points met to "
                                << fit->maxPointDistance << ", normals to " << fit->maxNormalAngle
                                << " rad, the zero set to " << fit->zeroSet.distance << " and " << fit->zeroSet.turn
                                << " rad (beside close pairs "
                                << fit->pairSwing << ")\n";
    // Figures to three digits whatever their size: fixed decimals say 0 below a millionth.
    std::ostringstream reason;
    reason << std::setprecision(3);
    if (!(fit->maxPointDistance <= pointTolerance) || !(fit->maxNormalAngle <= kNormalTolerance)) {
        reason << "The HRBF surface misses its constraints: points by " << fit->maxPointDistance << " (at most "
               << pointTolerance << "), normals by " << fit->maxNormalAngle << " rad (at most "
               << kNormalTolerance << ")";
        return fail(0, reason.str());
    }
    if (!(fit->zeroSet.distance <= kZeroSetTolerance * extent)) {
        reason << "The HRBF surface strays " << fit->zeroSet.distance
               << " from the implicit surface between its points, more than " << kZeroSetTolerance * extent;
        return fail(0, reason.str());
    }
    if (!(fit->pairSwing <= fit->pairSwingBound)) {
        reason << "The HRBF surface swings " << fit->pairSwing
               << " from the implicit surface beside close points it cannot bend between, more than "
               << fit->pairSwingBound << " (ten times the noise of the close points' heights near them, or 1e-4 of the size)";
        return fail(0, reason.str());
    }
    if (const auto unsupported = unsupportedPoint(constraints, normalCount))
        return fail(0, "The HRBF surface would bend out to meet a point that is not of the sheet: " + *unsupported);
    // After the points the cloud does not support, which turn the surface across the implicit
    // one beside them and are its cause.
    if (!(fit->zeroSet.turn <= kZeroSetTurn)) {
        reason << "The HRBF surface turns " << fit->zeroSet.turn << " rad from the implicit surface's normal at ("
               << fit->zeroSet.turnAt.x() << ", " << fit->zeroSet.turnAt.y() << "), more than " << kZeroSetTurn
               << ": it runs across the implicit surface there, not along it";
        return fail(0, reason.str());
    }
    return orn_internal::storeSurface(std::make_shared<orn::geometry::BSplineSurface>(fit->surface));
}

// Why the mesh cannot be handed out: a triangle whose middle stands off the implicit surface, or a
// fit point that no triangle comes near, as where the zero set folds over the sampling's rays and
// their triangulation bridges its sheets or keeps only one of them. A mesh's flat triangles follow
// the zero set's bend less closely than the bicubic net does (the triangles along z over a cliff
// rising 0.6 across 1.4 spacings stand 1.2 of the net's tolerance off a zero set they follow
// truly), so their middles are allowed twice that. A point is bare further than half the reach of
// the neighbours its normal was estimated from (on the meshes that keep to their clouds no point
// lies a sixth of it from a triangle); in a cloud too small to give that reach, further than a
// triangle's middle may stand off.
std::optional<std::string> meshFault(const HRBFInterpolator& hrbf, const std::vector<orn::foundation::Point3D>& points,
                                     const std::vector<std::array<int, 3>>& faces, const Constraints& constraints,
                                     int normalCount)
{
    const auto box = orn::geometry::hrbfSampleBox(constraints);
    const double diagonal = (box.maxCorner.asVector() - box.minCorner.asVector()).norm();
    const double allowedMiddle = kMeshMiddleTolerance * diagonal;
    const auto figures =
        orn::geometry::measureHrbfMesh(hrbf, points, faces, constraints, normalCount, {kBarePointReach, allowedMiddle},
                                       {kPointMissReach, kPointMissNoises, kPointMissSize * diagonal});
    std::ostringstream reason;
    reason << std::setprecision(3);
    if (!(figures.middleOff <= allowedMiddle)) {
        reason << "The HRBF mesh leaves the implicit surface between its vertices: the middle of triangle "
               << figures.furthestTriangle << " of " << faces.size() << " stands " << figures.middleOff
               << " off it, more than " << allowedMiddle << " (" << kMeshMiddleTolerance
               << " of the points' box diagonal), as where triangles bridge a gap or fold of the surface";
        return reason.str();
    }
    if (!(figures.pointOff <= figures.pointAllowed)) {
        reason << "The HRBF mesh leaves fit point " << figures.barestPoint << " bare: it lies " << figures.pointOff
               << " from every triangle, more than " << figures.pointAllowed;
        if (figures.pointReach > 0.0)
            reason << " (half the distance " << figures.pointReach << " to its eighth nearest fit point), as where "
                      "the surface folds over the sampling rays and the mesh keeps only a part of it";
        else
            reason << " (what a triangle's middle may stand off the implicit surface, the cloud holding no eight "
                      "other places within a third of its extent to give a reach by): the mesh falls short of the "
                      "surface through it";
        return reason.str();
    }
    if (!(figures.pointMiss <= figures.missAllowed)) {
        reason << "The HRBF implicit surface, which the mesh keeps to, misses fit point " << figures.missedPoint
               << " by " << figures.pointMiss << ", more than " << figures.missAllowed;
        if (figures.missReach > 0.0)
            reason << " (" << kPointMissReach << " of the distance " << figures.missReach
                   << " to its eighth nearest fit point and " << kPointMissNoises << " times the noise "
                   << figures.missNoise << " its neighbours show, or " << kPointMissSize
                   << " of the points' box diagonal where more)";
        else
            reason << " (what a triangle's middle may stand off it, the cloud giving the point no neighbourhood)";
        reason << ": the normals estimated beside it disagree more than one sheet through the points allows";
        return reason.str();
    }
    return std::nullopt;
}

} // namespace

TOLVANE_API int create_hrbf_surface_from_points_and_normals(const double* fit_points, int fit_count,
                                                            const double* normal_constraints, int normal_count,
                                                            int sampling_method)
{
    return runGuarded("create_hrbf_surface_from_points_and_normals", 0, [&] {
        const Constraints constraints = hrbfConstraints(fit_points, fit_count, normal_constraints, normal_count);
        if (constraints.empty())
            return 0;
        if (const auto reason = notASheet(constraints, normal_count))
            return fail(0, "The HRBF surface is a height sheet z = h(x, y) over the x-y plane, and " + *reason);
        HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
        if (!hrbf.FitToConstraints(constraints, kHrbfRegularization))
            return fail(0, "HRBF fitting failed");
        const std::vector<SphericalSample> samples = sampleZeroSet(hrbf, constraints, sampling_method);
        if (static_cast<int>(samples.size()) < kMinSamples)
            return fail(0, "Insufficient samples (" + std::to_string(samples.size()) + ") for B-spline conversion");
        return fitSamples(hrbf, samples, constraints, normal_count);
    });
}

TOLVANE_API int create_hrbf_mesh_from_samples(const double* fit_points, int fit_count, const double* normal_constraints,
                                              int normal_count, int sampling_method, double** vertices,
                                              int* vertex_count, int** triangles, int* triangle_count)
{
    return runGuarded("create_hrbf_mesh_from_samples", 0, [&] {
        if (vertices == nullptr || vertex_count == nullptr || triangles == nullptr || triangle_count == nullptr)
            return fail(0, "HRBF mesh output pointers must be given");
        const Constraints constraints = hrbfConstraints(fit_points, fit_count, normal_constraints, normal_count);
        if (constraints.empty())
            return 0;
        if (const auto unsupported = unsupportedPoint(constraints, normal_count))
            return fail(0, "The HRBF mesh would bend out to meet a point that is not of the surface: " + *unsupported);
        HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
        if (!hrbf.FitToConstraints(constraints, kHrbfRegularization))
            return fail(0, "HRBF fitting failed");
        std::vector<orn::foundation::Point3D> points;
        std::vector<std::array<int, 3>> faces;
        std::vector<orn::foundation::Point2D> uv;
        if (sampling_method == 2) {
            // The marching-cubes mesh itself: its vertices are shared and its triangles close.
            const auto mesh = orn::geometry::hrbfZeroSetMesh(hrbf, constraints, 15);
            for (const auto& v : mesh.first)
                points.push_back(v.position);
            for (const auto& t : mesh.second)
                faces.push_back({t.vertex0, t.vertex1, t.vertex2});
        } else {
            const auto samples = sampleZeroSet(hrbf, constraints, sampling_method == 0 ? 0 : 1);
            if (static_cast<int>(samples.size()) < kMinSamples)
                return fail(0, "Insufficient samples (" + std::to_string(samples.size()) + ") for mesh creation");
            for (const auto& s : samples) {
                points.push_back(s.position);
                uv.emplace_back(s.u, s.v);
            }
            faces = orn::geometry::delaunayTriangulation(uv);
        }
        // Where the implicit surface stands as a wall, the rays meet it only along the wall's foot:
        // over a pass jittered 1e-4 across, 35 of the 2,500 rays along z, all on one line of the
        // grid.
        if (faces.empty()) {
            if (uv.empty())
                return fail(0, "The HRBF zero set gave no triangles: it crosses no cell of the marching cubes");
            std::vector<Eigen::Vector2d> places;
            for (const auto& p : uv)
                places.push_back(p.asVector());
            return fail(0, "The HRBF zero set gave no triangles: the sampling's rays met it at " +
                               std::to_string(uv.size()) + " places, which spread " + spreadAcrossAndAlong(places) +
                               " in the sampling's plane (of its grid's sides), in one line or too few to span one");
        }
        if (const auto fault = meshFault(hrbf, points, faces, constraints, normal_count))
            return fail(0, *fault);
        auto* vertexArray = static_cast<double*>(std::malloc(sizeof(double) * 3 * points.size()));
        auto* indexArray = static_cast<int*>(std::malloc(sizeof(int) * 3 * faces.size()));
        if (vertexArray == nullptr || indexArray == nullptr) {
            std::free(vertexArray);
            std::free(indexArray);
            return fail(0, "Out of memory for the HRBF mesh");
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            orn_internal::pointToArray(points[i], vertexArray + 3 * i);
        for (std::size_t i = 0; i < faces.size(); ++i)
            std::copy(faces[i].begin(), faces[i].end(), indexArray + 3 * i);
        *vertices = vertexArray;
        *vertex_count = static_cast<int>(points.size());
        *triangles = indexArray;
        *triangle_count = static_cast<int>(faces.size());
        return 1;
    });
}

TOLVANE_API int create_rbf_surface_with_point_normal_constraints(const double* records, int record_count)
{
    return runGuarded("create_rbf_surface_with_point_normal_constraints", 0, [&] {
        if (records == nullptr || record_count < 4)
            return fail(0, "Need at least 4 point-normal records (3 fit points and 1 normal constraint), got " +
                               std::to_string(records ? record_count : 0));
        if (record_count > kMaxHrbfPoints)
            return fail(0, "At most " + std::to_string(kMaxHrbfPoints) + " point-normal records");
        std::vector<double> fitPoints;
        std::vector<double> normalConstraints;
        for (int i = 0; i < record_count; ++i) {
            const double* r = records + 7 * i;
            if (!orn_internal::finiteValues(r, 6))
                return fail(0, "Record " + std::to_string(i) + " has a point or normal that is not a finite number");
            const bool zeroNormal = r[3] == 0.0 && r[4] == 0.0 && r[5] == 0.0;
            if (zeroNormal && r[6] != kFitPointWeight)
                return fail(0, "Record " + std::to_string(i) + " has a zero normal but the constraint weight " +
                                   std::to_string(r[6]) + " (fit points carry the weight 0.5)");
            if (zeroNormal) {
                fitPoints.insert(fitPoints.end(), r, r + 3);
            } else if (const auto fault = normalWeightFault(r[6])) {
                return fail(0, "Normal constraint record " + std::to_string(i) + " " + *fault);
            } else {
                normalConstraints.insert(normalConstraints.end(), r, r + 7);
            }
        }
        // The builder refuses too few fit points or constraints and near-zero normals with its reason.
        constexpr int raysAlongZ = 1;
        return create_hrbf_surface_from_points_and_normals(
            fitPoints.data(), static_cast<int>(fitPoints.size() / 3), normalConstraints.data(),
            static_cast<int>(normalConstraints.size() / 7), raysAlongZ);
    });
}
