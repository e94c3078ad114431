/*
 * Carries a section, held in its own coordinates around the origin, along a path; the base class
 * supplies frames, placement and evaluation, and this code adds the rules for closing, folding and
 * radius. The two public constructors check the section and then refuse a pipe that would fold,
 * while the Raw constructor behind clone and fromParts takes the stored values as they are. The
 * sign of radius goes together with hasCustomProfile: positive for a circle, negative for a
 * caller's profile. The smallest and largest radius are cached in mutable fields, so code that
 * changes the profile or the radius must refresh them or clear radiusStatsValid.
 */
#include "surfaces/pipe_surface.h"

#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "curves/normal_offset.h"
#include "surfaces/analytic_support.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/held_surface_fit.h"
#include "surfaces/revolve_surface.h"
#include "surfaces/surface_spans.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

// The path is copied into the base, not moved, because the profile argument reads the same pointer
// and the order in which arguments are evaluated is unspecified. Both extremes of a circle are r,
// so the statistics start out valid.
PipeSurface::PipeSurface(std::shared_ptr<Curve> pathCurve, double r, double twist, bool maintain, bool keepNormal)
    : PathGuidedSweepSurface(createCircularProfilePerpendicular(pathCurve, r), pathCurve, twist, 1.0, 0.0, maintain,
                             true),
      radius(r), hasCustomProfile(false), requireClosedProfile(true), keepSectionNormal(keepNormal), minRadius(r),
      maxRadius(r), radiusStatsValid(true)
{
    // Runs in the body because it reads the base's path and profile as well as radius and
    // hasCustomProfile, which must be set by then.
    refuseFold();
}

// The radius of -1.0 marks a custom profile; isValid demands a negative value for this kind.
PipeSurface::PipeSurface(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> pathCurve, double scale, double twist,
                         bool maintain, bool closedRequired, bool keepNormal)
    : PathGuidedSweepSurface(std::move(profile), std::move(pathCurve), twist, scale, 0.0, maintain, true),
      radius(-1.0), hasCustomProfile(true), requireClosedProfile(closedRequired), keepSectionNormal(keepNormal),
      minRadius(0.0), maxRadius(0.0), radiusStatsValid(false)
{
    // Comes before the fold test, since closing may replace the profile and the reach must be
    // measured on the one that is kept.
    initialize();
    refuseFold();
}

// Neither closes the profile nor tests for folds, so a stored pipe comes back unchanged. For a
// circle r gives both extremes; a custom profile has them computed at the first query.
PipeSurface::PipeSurface(Raw, std::unique_ptr<Curve> profile, std::shared_ptr<Curve> pathCurve, double scale,
                         double twist, bool maintain, double r, bool customProfile, bool closedRequired,
                         bool keepNormal)
    : PathGuidedSweepSurface(std::move(profile), std::move(pathCurve), twist, scale, 0.0, maintain, true),
      radius(r), hasCustomProfile(customProfile), requireClosedProfile(closedRequired),
      keepSectionNormal(keepNormal), minRadius(r), maxRadius(r), radiusStatsValid(!customProfile)
{
}

std::unique_ptr<PipeSurface> PipeSurface::fromParts(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path,
                                                   double scaleFactor, double twistAngle, bool maintainOrientation,
                                                   double radius, bool customProfile, bool closedRequired,
                                                   bool keepSectionNormal)
{
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<PipeSurface>(new PipeSurface(Raw{}, std::move(profile), std::move(path), scaleFactor,
                                                        twistAngle, maintainOrientation, radius, customProfile,
                                                        closedRequired, keepSectionNormal));
}

std::unique_ptr<PipeSurface> PipeSurface::createCircularPipe(std::shared_ptr<Curve> path, double radius,
                                                             double twistAngle, bool keepSectionNormal)
{
    return std::make_unique<PipeSurface>(std::move(path), radius, twistAngle, true, keepSectionNormal);
}

std::unique_ptr<PipeSurface> PipeSurface::createCustomPipe(std::unique_ptr<Curve> profile,
                                                           std::shared_ptr<Curve> path, double scaleFactor,
                                                           double twistAngle, bool requireClosedProfile,
                                                           bool keepSectionNormal)
{
    return std::make_unique<PipeSurface>(std::move(profile), std::move(path), scaleFactor, twistAngle, true,
                                         requireClosedProfile, keepSectionNormal);
}

std::unique_ptr<Surface> PipeSurface::clone() const
{
    // Goes through Raw so that copying does not move a control point, repeat the fold search or
    // throw for a pipe that already exists.
    return std::unique_ptr<Surface>(new PipeSurface(Raw{}, getProfileCurve()->clone(), getPathCurve(),
                                                    getScaleFactor(), getTwistAngle(), getMaintainOrientation(),
                                                    radius, hasCustomProfile, requireClosedProfile,
                                                    keepSectionNormal));
}

bool PipeSurface::isValid() const
{
    if (!PathGuidedSweepSurface::isValid()) {
        return false;
    }
    if (requireClosedProfile && !isProfileClosed()) {
        return false;
    }
    // The sign must match the kind, which fromParts does not check: a circle with radius 0 or a
    // custom profile with radius 2 is invalid.
    return hasCustomProfile ? radius < 0.0 : radius > 0.0;
}

void PipeSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Must come first: it throws for a transform that is not a similarity, and the radius then
    // stays as it was.
    PathGuidedSweepSurface::applyTransformToGeometry(t);
    if (hasCustomProfile) {
        radiusStatsValid = false;
    } else {
        // The circle itself has been scaled by the base, so the stored number has to follow:
        // radius 3 under a scale of 2 becomes 6. A custom profile keeps its negative marker and
        // has its extremes measured again.
        radius *= analytic::similarityScale(t).value_or(1.0);
        minRadius = maxRadius = radius;
    }
}

// Tries the cheapest exact answer first: a pipe for a similarity, then the image of an extrusion
// or revolution, and last a fitted spline.
std::unique_ptr<Surface> PipeSurface::transform(const Transform3D& t) const
{
    if (analytic::similarityScale(t))
        return PathGuidedSweepSurface::transform(t);
    if (const std::unique_ptr<Surface> elementary = asElementarySweep())
        return elementary->transform(t);
    // The image is no pipe and has no exact form: it is held as a spline, creased where the
    // profile or the path is.
    std::array<std::vector<double>, 2> breaks = {creaseFreeSpans(*this).u, {}};
    if (const auto* path = dynamic_cast<const SplineCurve*>(getPathCurve().get())) {
        const ParameterInterval along = path->getParameterInterval();
        // Knots are in the path's own parameter, but the surface runs over [0, 1] along the path:
        // on an interval from 2 to 6, knot 3 becomes 0.25.
        for (const double knot : path->getKnotVector())
            breaks[1].push_back((knot - along.start) / along.length());
    }
    return heldImage(*this, t, breaks, "A pipe");
}

std::unique_ptr<Surface> PipeSurface::asElementarySweep() const
{
    // The circle's plane faces along the path and keeps its size: swept along a line it is an
    // extrusion of its first section, around an arc a revolution of it about the arc's axis
    // (the twist only turns the circle within itself).
    if (hasCustomProfile || getScaleFactor() != 1.0 || getBankingAngle() != 0.0 || !getAlignToPath())
        return nullptr;
    const Curve* path = getPathCurve().get();
    // The section is placed in space as it stands at the path's start, because the extrusion or
    // revolution begins from there.
    std::unique_ptr<Curve> section = getProfileCurve()->transform(getSweepTransform(0.0));
    if (!section)
        return nullptr;
    if (const auto* line = dynamic_cast<const LineCurve*>(path)) {
        // Serves as both direction and distance, so the extrusion ends where the line does.
        const Vector3D run(line->getStartPoint(), line->getEndPoint());
        return std::make_unique<ExtrudeSurface>(std::move(section), run, run.magnitude());
    }
    const auto* arc = dynamic_cast<const CircleCurve*>(path);
    if (arc == nullptr)
        return nullptr;
    // The angles may run either way, so this holds the size of the turn alone; the direction is
    // found below.
    const double turn = std::abs(arc->getEndAngle() - arc->getStartAngle());
    if (turn > 2.0 * std::numbers::pi)
        return nullptr; // a revolution turns once at most
    // The arc turns about its normal one way or the other: the way that carries its start
    // through its middle.
    const ParameterInterval along = arc->getParameterInterval();
    const Eigen::Vector3d centre = arc->getCenter().asVector();
    const Eigen::Vector3d start = arc->evaluate(along.start).asVector() - centre;
    const Eigen::Vector3d middle = arc->evaluate(along.start + 0.5 * along.length()).asVector() - centre;
    const Eigen::Vector3d normal = arc->getNormal().asVector().normalized();
    // Turns the start by half the angle about the normal and compares it with the real middle. For
    // a quarter arc running against the normal, +45 degrees misses the middle and -45 degrees
    // meets it, so the axis is the negated normal.
    const Eigen::Vector3d turned = Eigen::AngleAxisd(0.5 * turn, normal) * start;
    const Vector3D axis((turned - middle).norm() <= (Eigen::AngleAxisd(-0.5 * turn, normal) * start - middle).norm()
                            ? normal
                            : Eigen::Vector3d(-normal));
    return std::make_unique<RevolveSurface>(std::move(section), arc->getCenter(), axis, 0.0, turn);
}

std::unique_ptr<Curve> PipeSurface::createCircularProfilePerpendicular(const std::shared_ptr<Curve>& path, double r)
{
    // The path is evaluated below, before the base class has seen it, so a null or invalid one has
    // to be stopped here.
    if (!path || !path->isValid()) {
        throw std::invalid_argument("Invalid path curve for pipe surface");
    }
    // The section is built in its own coordinates, around the origin; the sweep moves it onto
    // the path.
    const CurveEvaluation e = path->evaluateDerivatives(path->getParameterInterval().start, 1);
    // A tangent shorter than 1e-10 gives no reliable direction to normalise; the circle then faces
    // along z.
    const bool usable = e.valid && e.derivatives[0].magnitude() >= 1e-10;
    const Vector3D normal = usable ? Vector3D(e.derivatives[0].asVector().normalized()) : Vector3D::unitZ();
    return std::make_unique<CircleCurve>(Point3D::origin(), r, normal, 0.0, 2.0 * std::numbers::pi);
}

// Gives the farthest distance of the section from the path, which refuseFold compares with the
// path's bends. For a circle the radius is exact and needs no sampling.
double PipeSurface::sectionReach() const
{
    if (!hasCustomProfile) {
        return radius;
    }
    // Dense enough that the reach between samples of a smooth profile differs from the largest
    // sample by far less than any bend a pipe could be built round.
    constexpr int kReachSamples = 4096;
    const Curve* profile = getProfileCurve();
    const ParameterInterval interval = profile->getParameterInterval();
    double reach = 0.0;
    for (int i = 0; i <= kReachSamples; ++i) {
        reach = std::max(reach, profile->evaluate(interval.start + interval.length() * i / kReachSamples).asVector().norm());
    }
    // Takes the larger of the unscaled and the scaled reach: a reach of 2 becomes 3 with scale 1.5
    // but stays 2 with scale 0.5, so shrinking does not loosen the fold test.
    return reach * std::max(1.0, getScaleFactor());
}

void PipeSurface::refuseFold() const
{
    // A section point at distance r from the path on the inside of a bend of radius ρ moves
    // backwards once r reaches ρ: the pipe turns inside out there, as an offset past its fold does.
    // A missing or invalid path or profile is left to the pipe's validity.
    if (!getPathCurve() || !getPathCurve()->isValid() || !getProfileCurve()) {
        return;
    }
    const double reach = sectionReach();
    // Hands the search the path's curvature, |d1 × d2| / |d1|³. The sign is the same for every
    // bend, since the section surrounds the path and has no single offset side. A circle of radius
    // 5 traversed at speed 5 gives 25 / 125, returned as -0.2.
    const std::optional<OffsetFold> fold =
        findOffsetFold(*getPathCurve(), reach, [](const CurveEvaluation& e) -> std::optional<double> {
            const Eigen::Vector3d d1 = e.derivatives[0].asVector();
            const double speed = d1.norm();
            // Written as a negation so that a NaN speed is turned away together with zero, before
            // the division.
            if (!(speed > 0.0)) {
                return std::nullopt;
            }
            return -d1.cross(e.derivatives[1].asVector()).norm() / (speed * speed * speed);
        });
    if (fold) {
        std::ostringstream text;
        text.precision(6);
        text << "The pipe folds: its radius " << reach << " reaches the path's radius of curvature "
             << fold->radius << " at t = " << fold->parameter << ", point (" << fold->point.x() << ", "
             << fold->point.y() << ", " << fold->point.z() << ")";
        throw std::invalid_argument(text.str());
    }
}

bool PipeSurface::validateClosedProfile(const Curve* profile)
{
    if (!profile) {
        return false;
    }
    const ParameterInterval interval = profile->getParameterInterval();
    return profile->evaluate(interval.start).distanceTo(profile->evaluate(interval.end)) < 1e-6;
}

bool PipeSurface::isProfileClosed() const { return validateClosedProfile(getProfileCurve()); }

// With a tolerance of 0.001, a gap of 0.0005 is closed, 0.002 is refused and 1e-7 already counts
// as closed, whatever the curve type.
bool PipeSurface::autoCloseProfile(double tolerance)
{
    const Curve* profile = getProfileCurve();
    if (!hasCustomProfile || !profile) {
        return false;
    }
    const ParameterInterval interval = profile->getParameterInterval();
    const Point3D start = profile->evaluate(interval.start);
    const Point3D end = profile->evaluate(interval.end);
    const double gap = start.distanceTo(end);
    if (gap > tolerance) {
        return false;
    }
    if (gap < 1e-6) {
        return true;
    }
    // The change is made on a clone and swapped in after it passes the checks, so each failure
    // leaves the pipe's profile as it was.
    std::unique_ptr<Curve> closed = profile->clone();
    auto* parametric = dynamic_cast<ParametricCurve*>(closed.get());
    if (!parametric || parametric->getControlPointCount() < 2) {
        return false;
    }
    const int last = parametric->getControlPointCount() - 1;
    if (parametric->getControlPoint(last).distanceTo(end) > 1e-9) {
        return false; // the end is not the last control point: moving it would not close the curve
    }
    parametric->setControlPoint(last, start);
    if (!validateClosedProfile(closed.get()) || !closed->isValid()) {
        return false;
    }
    replaceProfile(std::move(closed));
    // Sampled frames, the profile normal and the radius extremes all belong to the old profile and
    // must be dropped with it.
    invalidateCache();
    radiusStatsValid = false;
    return true;
}

void PipeSurface::validateAndSetupProfile()
{
    // The order of the tests matters: autoCloseProfile modifies the profile, so it is reached just
    // for a custom one that must be closed and is not.
    if (hasCustomProfile && requireClosedProfile && !isProfileClosed() && !autoCloseProfile(0.001)) {
        throw std::invalid_argument("Pipe surface profile curve must be closed or closeable within tolerance");
    }
    radiusStatsValid = false;
}

void PipeSurface::computeRadiusStatistics() const
{
    const Curve* profile = getProfileCurve();
    if (!hasCustomProfile || !profile) {
        minRadius = maxRadius = radius;
    } else {
        // Starts at the largest double so that the first sample replaces it.
        minRadius = std::numeric_limits<double>::max();
        maxRadius = 0.0;
        const ParameterInterval interval = profile->getParameterInterval();
        // Dividing by 49 puts the first and last of the 50 samples on the interval's ends.
        // Distances are those of the unscaled profile from its origin.
        for (int i = 0; i < 50; ++i) {
            const double distance =
                profile->evaluate(interval.start + interval.length() * i / 49.0).asVector().norm();
            minRadius = std::min(minRadius, distance);
            maxRadius = std::max(maxRadius, distance);
        }
    }
    radiusStatsValid = true;
}

double PipeSurface::getMinimumRadius() const
{
    // The const getters fill the mutable cache on first use and reuse it until a change clears the
    // flag.
    if (!radiusStatsValid) {
        computeRadiusStatistics();
    }
    return minRadius;
}

double PipeSurface::getMaximumRadius() const
{
    if (!radiusStatsValid) {
        computeRadiusStatistics();
    }
    return maxRadius;
}

bool PipeSurface::hasConstantRadius() const
{
    // A custom profile counts too when its sampled distances agree, as for a circle centred on the
    // origin.
    return !hasCustomProfile || std::abs(getMaximumRadius() - getMinimumRadius()) < 1e-6;
}

} // namespace orn::geometry
