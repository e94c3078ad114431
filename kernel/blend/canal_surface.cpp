#include "blend/canal_surface.h"

#include "construction/loft_surface.h"
#include "curves/curve_fitting.h"
#include "fitting/surface_engine1.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

namespace orn::geometry::blend {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

// Why no ball of the radius touches both surfaces along the spine: centred at each of `stations`
// evenly spaced spine points, by how much the ball misses each surface at least (the distance from
// the centre to the surface's nearest point, less the radius), or that it reaches it.
std::string ballMissesText(const Curve& spine, const Surface& surface1, const Surface& surface2, double radius,
                           int stations)
{
    const ParameterInterval interval = spine.getParameterInterval();
    double misses[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const Surface* surfaces[2] = {&surface1, &surface2};
    for (int i = 0; i < stations; ++i) {
        const Point3D centre = spine.evaluate(interval.start + interval.length() * i / (stations - 1));
        for (int k = 0; k < 2; ++k) {
            const auto [u, v] = surfaces[k]->getClosestParameter(centre);
            misses[k] = std::min(misses[k], surfaces[k]->evaluate(u, v).distanceTo(centre) - radius);
        }
    }
    std::ostringstream text;
    text << "No ball of radius " << radius << " touches both surfaces at any of the " << stations
         << " stations along the spine: centred on the spine it";
    for (int k = 0; k < 2; ++k) {
        text << (k == 0 ? " " : " and ");
        if (misses[k] > 0.0)
            text << "misses surface " << k + 1 << " by at least " << misses[k];
        else
            text << "reaches surface " << k + 1;
    }
    return text.str();
}

// u rotated about the unit axis a by angle θ.
Eigen::Vector3d rotate(const Eigen::Vector3d& u, const Eigen::Vector3d& a, double theta)
{
    return u * std::cos(theta) + a.cross(u) * std::sin(theta) + a * a.dot(u) * (1.0 - std::cos(theta));
}

// Unit direction at fraction s of the shorter arc from u1 to u2 (both unit).
Eigen::Vector3d arcDirection(const Eigen::Vector3d& u1, const Eigen::Vector3d& u2, double s)
{
    const double alpha = std::acos(std::clamp(u1.dot(u2), -1.0, 1.0));
    const Eigen::Vector3d axis = u1.cross(u2);
    if (axis.norm() <= 1e-6) {
        const Eigen::Vector3d blend = (1.0 - s) * u1 + s * u2;
        return blend.norm() > 1e-10 ? Eigen::Vector3d(blend.normalized()) : u1;
    }
    return rotate(u1, axis.normalized(), s * alpha);
}

Eigen::Vector3d unitOr(const Eigen::Vector3d& v, const Eigen::Vector3d& fallback)
{
    return v.norm() > 1e-10 ? Eigen::Vector3d(v.normalized()) : fallback;
}

bool finishFrame(const Eigen::Vector3d& tangent, Eigen::Vector3d normal, Vector3D& n, Vector3D& b, Vector3D& t)
{
    if (normal.norm() < 1e-10)
        return false;
    normal.normalize();
    const Eigen::Vector3d binormal = tangent.cross(normal);
    if (binormal.norm() < 1e-10)
        return false;
    t = Vector3D(tangent);
    n = Vector3D(normal);
    b = Vector3D(binormal.normalized());
    return true;
}

// Unit tangent of the spine at t: from its derivative, or across a small step where that vanishes.
std::optional<Eigen::Vector3d> spineTangent(const Curve& spine, double t)
{
    const CurveEvaluation e = spine.evaluateDerivatives(t, 1);
    if (e.valid && e.derivatives[0].magnitude() > 1e-12)
        return e.derivatives[0].asVector().normalized();
    const ParameterInterval interval = spine.getParameterInterval();
    const double delta = 1e-4 * interval.length();
    const Eigen::Vector3d d = spine.evaluate(std::min(interval.end, t + delta)) -
                              spine.evaluate(std::max(interval.start, t - delta));
    if (d.norm() < 1e-10)
        return std::nullopt;
    return d.normalized();
}

// A spine whose end meets its start with the same tangent: its tube closes on itself.
bool isClosedLoop(const Curve& spine)
{
    const ParameterInterval interval = spine.getParameterInterval();
    const Point3D start = spine.evaluate(interval.start);
    const Point3D end = spine.evaluate(interval.end);
    const double extent = std::max(1.0, spine.getBoundingBox().diagonal().magnitude());
    if (start.distanceTo(end) > 1e-9 * extent)
        return false;
    const auto t0 = spineTangent(spine, interval.start);
    const auto t1 = spineTangent(spine, interval.end);
    return t0 && t1 && t0->dot(*t1) > 1.0 - 1e-9;
}

struct SpineFrame {
    Eigen::Vector3d tangent;
    Eigen::Vector3d normal;
};

// The normal of a frame at `from` (unit tangent and normal there) carried without turning to a
// point `to` with unit tangent `next`: the double reflection, first in the plane across the chord,
// then in the plane that takes the reflected tangent onto `next`. Empty where the result vanishes.
std::optional<Eigen::Vector3d> reflectFrame(const Eigen::Vector3d& from, const SpineFrame& frame,
                                            const Eigen::Vector3d& to, const Eigen::Vector3d& next)
{
    const Eigen::Vector3d v1 = to - from;
    Eigen::Vector3d r = frame.normal;
    Eigen::Vector3d tangent = frame.tangent;
    if (v1.squaredNorm() > 1e-24) {
        r -= 2.0 * v1.dot(r) / v1.squaredNorm() * v1;
        tangent -= 2.0 * v1.dot(tangent) / v1.squaredNorm() * v1;
    }
    const Eigen::Vector3d v2 = next - tangent;
    if (v2.squaredNorm() > 1e-24)
        r -= 2.0 * v2.dot(r) / v2.squaredNorm() * v2;
    r -= next.dot(r) * next;
    if (r.norm() < 1e-10)
        return std::nullopt;
    return r.normalized();
}

// The turn about the tangent that takes the last frame of a loop onto its first.
double gatheredTurn(const SpineFrame& first, const SpineFrame& last)
{
    return std::atan2(last.tangent.dot(last.normal.cross(first.normal)), last.normal.dot(first.normal));
}

// Rotation-minimising frames at increasing spine parameters (the double reflection of each frame
// onto the next), so that sections framed by them do not turn about the spine. Along a closed loop
// the turn the frame gathers is undone evenly, so that the last frame meets the first. Empty where
// the spine has no direction.
std::optional<std::vector<SpineFrame>> rotationMinimisingFrames(const Curve& spine, const std::vector<double>& t,
                                                                bool closedLoop)
{
    std::vector<SpineFrame> frames;
    std::vector<Eigen::Vector3d> points;
    for (const double ti : t) {
        const auto tangent = spineTangent(spine, ti);
        if (!tangent)
            return std::nullopt;
        frames.push_back({*tangent, Eigen::Vector3d::Zero()});
        points.push_back(spine.evaluate(ti).asVector());
    }
    const Eigen::Vector3d& t0 = frames.front().tangent;
    const Eigen::Vector3d reference = std::abs(t0.z()) > 0.9 ? Eigen::Vector3d::UnitY() : Eigen::Vector3d::UnitZ();
    frames.front().normal = (reference - t0.dot(reference) * t0).normalized();
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const auto normal = reflectFrame(points[i], frames[i], points[i + 1], frames[i + 1].tangent);
        if (!normal)
            return std::nullopt;
        frames[i + 1].normal = *normal;
    }
    if (closedLoop && frames.size() > 1) {
        const double gathered = gatheredTurn(frames.front(), frames.back());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const double share = gathered * static_cast<double>(i) / static_cast<double>(frames.size() - 1);
            frames[i].normal = Eigen::AngleAxisd(share, frames[i].tangent) * frames[i].normal;
        }
    }
    return frames;
}

// The spine parameter nearest p, by Newton's method on (c(t) − p)·c'(t) from t.
double nearestSpineParameter(const Curve& spine, const Point3D& p, double t)
{
    const ParameterInterval interval = spine.getParameterInterval();
    for (int iteration = 0; iteration < 12; ++iteration) {
        const CurveEvaluation e = spine.evaluateDerivatives(t, 2);
        if (!e.valid)
            break;
        const Eigen::Vector3d d = e.point - p;
        const Eigen::Vector3d d1 = e.derivatives[0].asVector();
        const double slope = d1.squaredNorm() + d.dot(e.derivatives[1].asVector());
        if (!(slope > 0.0))
            break;
        const double next = std::clamp(t - d.dot(d1) / slope, interval.start, interval.end);
        const bool settled = std::abs(next - t) <= 1e-14 * std::max(1.0, interval.length());
        t = next;
        if (settled)
            break;
    }
    return t;
}

CanalCrossSection framedSection(const Point3D& center, double radius, double parameter, const Vector3D& normal,
                                const Vector3D& binormal, const Vector3D& tangent)
{
    CanalCrossSection section(center, tangent, radius, parameter);
    section.normal = normal;
    section.binormal = binormal;
    return section;
}

} // namespace

bool CanalSurfaceConstructor::centresCloseALoop(const std::vector<Point3D>& centres, double radius)
{
    const std::size_t n = centres.size();
    if (n < 4)
        return false;
    const Eigen::Vector3d startStep = centres[1] - centres[0];
    const Eigen::Vector3d endStep = centres[n - 1] - centres[n - 2];
    const double gap = centres.front().distanceTo(centres.back());
    return gap <= kLoopGap * radius && gap < 0.1 * startStep.norm() && startStep.dot(endStep) > 0.0;
}

bool CanalSurfaceConstructor::validateConfig(const CanalSurfaceConfig& c)
{
    return c.curve_resolution >= 3 && c.curve_resolution <= 1000 && c.cross_section_resolution >= 3 &&
           c.cross_section_resolution <= 100 && c.degree_u >= 1 && c.degree_u <= 7 && c.degree_v >= 1 &&
           c.degree_v <= 7 && c.position_tolerance > 0.0 && c.parameter_tolerance > 0.0;
}

bool CanalSurfaceConstructor::computeCrossSectionFrame(const Curve& spine, double t, Vector3D& normal,
                                                       Vector3D& binormal, Vector3D& tangent)
{
    const ParameterInterval interval = spine.getParameterInterval();
    const double delta = 1e-4 * interval.length();
    const Eigen::Vector3d d = spine.evaluate(std::min(interval.end, t + delta)) -
                              spine.evaluate(std::max(interval.start, t - delta));
    if (d.norm() < 1e-10)
        return false;
    const Eigen::Vector3d unit = d.normalized();
    const Eigen::Vector3d reference =
        std::abs(unit.z()) > 0.9 ? Eigen::Vector3d::UnitY() : Eigen::Vector3d::UnitZ();
    return finishFrame(unit, reference - unit.dot(reference) * unit, normal, binormal, tangent);
}

bool CanalSurfaceConstructor::computeCrossSectionFrameFromContacts(const Point3D& center, const Point3D& contact1,
                                                                   const Point3D& contact2, Vector3D& normal,
                                                                   Vector3D& binormal, Vector3D& tangent)
{
    const Eigen::Vector3d d1 = contact1 - center;
    const Eigen::Vector3d d2 = contact2 - center;
    if (d1.norm() < 1e-10 || d2.norm() < 1e-10)
        return false;
    const Eigen::Vector3d plane = d1.normalized().cross(d2.normalized());
    if (plane.norm() < 1e-10)
        return false;
    const Eigen::Vector3d unit = plane.normalized();
    return finishFrame(unit, d1.normalized() - unit.dot(d1.normalized()) * unit, normal, binormal, tangent);
}

Vector3D CanalSurfaceConstructor::extractSurfaceTangent(const Point3D& contact, const Point3D& center)
{
    const Eigen::Vector3d n = unitOr(center - contact, Eigen::Vector3d::UnitX());
    const Eigen::Vector3d reference = std::abs(n.z()) < 0.9 ? Eigen::Vector3d::UnitZ() : Eigen::Vector3d::UnitX();
    const Eigen::Vector3d t = reference - reference.dot(n) * n;
    if (t.norm() > 1e-10)
        return Vector3D(t.normalized());
    const Eigen::Vector3d other = std::abs(n.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    return Vector3D(other.cross(n).normalized());
}

std::vector<CanalCrossSection> CanalSurfaceConstructor::generateCrossSections(
    const Curve& spine, const Surface& surface1, const Surface& surface2, double radius,
    const CanalSurfaceConfig& config, const std::vector<ContactPoint>& contacts1,
    const std::vector<ContactPoint>& contacts2)
{
    std::vector<CanalCrossSection> sections;
    Vector3D normal;
    Vector3D binormal;
    Vector3D tangent;
    const ParameterInterval interval = spine.getParameterInterval();
    if (!contacts1.empty() && !contacts2.empty()) {
        const std::size_t m = std::min(contacts1.size(), contacts2.size());
        for (std::size_t i = 0; i < m; ++i) {
            const ContactPoint& c1 = contacts1[i];
            const ContactPoint& c2 = contacts2[i];
            if (!c1.converged || !c2.converged)
                continue;
            const double s = m > 1 ? static_cast<double>(i) / static_cast<double>(m - 1) : 0.0;
            if (!computeCrossSectionFrameFromContacts(c1.center, c1.position, c2.position, normal, binormal, tangent) &&
                !computeCrossSectionFrame(spine, interval.start + s * interval.length(), normal, binormal, tangent))
                continue;
            CanalCrossSection section = framedSection(c1.center, radius, s, normal, binormal, tangent);
            section.contact_point1 = c1.position;
            section.contact_point2 = c2.position;
            section.has_contact_points = true;
            if (config.use_surface_tangents) {
                section.surface_tangent1 = extractSurfaceTangent(c1.position, c1.center);
                section.surface_tangent2 = extractSurfaceTangent(c2.position, c2.center);
                section.has_surface_tangents = true;
            }
            sections.push_back(section);
        }
        return sections;
    }

    const int n = config.curve_resolution;
    std::vector<Point3D> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = spine.evaluate(interval.start + interval.length() * i / (n - 1));
    ContactPointConfig solverConfig;
    solverConfig.residual_tolerance = 1e-9;
    solverConfig.max_iterations = 50;
    solverConfig.step_factor = 1.0;
    for (int i = 0; i < n; ++i) {
        const double t = interval.start + interval.length() * i / (n - 1);
        const Eigen::Vector3d d = i == 0 ? samples[1] - samples[0]
                                  : i == n - 1 ? samples[n - 1] - samples[n - 2]
                                               : samples[i + 1] - samples[i - 1];
        if (d.norm() <= 1e-10)
            continue;
        const ContactConstraintSystem ball(radius, samples[i], Vector3D(d.normalized()));
        const auto [k1, k2] = ContactPointSolver::computeContactPoints(surface1, surface2, ball, solverConfig);
        if (k1.converged && k2.converged &&
            (computeCrossSectionFrameFromContacts(k1.center, k1.position, k2.position, normal, binormal, tangent) ||
             computeCrossSectionFrame(spine, t, normal, binormal, tangent))) {
            CanalCrossSection section = framedSection(k1.center, radius, t, normal, binormal, tangent);
            section.contact_point1 = k1.position;
            section.contact_point2 = k2.position;
            section.has_contact_points = true;
            sections.push_back(section);
        } else if (computeCrossSectionFrame(spine, t, normal, binormal, tangent)) {
            sections.push_back(framedSection(samples[i], radius, t, normal, binormal, tangent));
        }
    }
    return sections;
}

std::vector<Point3D> CanalSurfaceConstructor::generateCircularCrossSection(const Point3D& center, double radius,
                                                                           const Vector3D& axis1, const Vector3D& axis2,
                                                                           int count)
{
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        const double theta = 2.0 * std::numbers::pi * i / count;
        points.push_back(center + (axis1 * std::cos(theta) + axis2 * std::sin(theta)) * radius);
    }
    return points;
}

std::vector<Point3D> CanalSurfaceConstructor::generateArcCrossSection(const Point3D& center, const Point3D& start,
                                                                      const Point3D& end, double radius, int count)
{
    const Eigen::Vector3d u1 = unitOr(start - center, start - center);
    const Eigen::Vector3d u2 = unitOr(end - center, end - center);
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        const double s = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        points.push_back(center + Eigen::Vector3d(radius * arcDirection(u1, u2, s)));
    }
    return points;
}

std::vector<Point3D> CanalSurfaceConstructor::generateConstrainedBSplineCrossSection(
    const Point3D& center, const Point3D& start, const Point3D& end, const Vector3D& startTangent,
    const Vector3D& endTangent, double radius, int controlPointCount, int pointCount)
{
    const int n = (controlPointCount < 4 || controlPointCount > 10) ? 7 : controlPointCount;
    const int k = pointCount < 10 ? 20 : pointCount;
    const Eigen::Vector3d t1 = startTangent.normalized().asVector();
    const Eigen::Vector3d t2 = endTangent.normalized().asVector();
    const Eigen::Vector3d u1 = Vector3D(start - center).normalized().asVector();
    const Eigen::Vector3d u2 = Vector3D(end - center).normalized().asVector();
    const double h = 0.2 * start.distanceTo(end);
    const bool straight = u1.cross(u2).norm() <= 1e-10;

    std::vector<Point3D> controls(n);
    controls[0] = start;
    controls[1] = start + Eigen::Vector3d(h * t1);
    for (int j = 2; j <= n - 3; ++j) {
        const double s = static_cast<double>(j - 1) / (n - 3);
        controls[j] = straight ? start + Eigen::Vector3d(s * (end - start))
                               : center + Eigen::Vector3d(radius * arcDirection(u1, u2, s));
    }
    controls[n - 2] = end - Eigen::Vector3d(h * t2);
    controls[n - 1] = end;
    std::vector<double> knots(n + 4);
    for (int j = 0; j < n + 4; ++j)
        knots[j] = j <= 3 ? 0.0 : j >= n ? 1.0 : static_cast<double>(j - 3) / (n - 3);
    const BSplineCurve curve(controls, knots, 3);
    std::vector<Point3D> points;
    for (int i = 0; i < k; ++i)
        points.push_back(curve.evaluate(static_cast<double>(i) / (k - 1)));
    points.front() = start;
    points.back() = end;
    return points;
}

std::vector<Point3D> CanalSurfaceConstructor::generateConfigurableCrossSection(const CanalCrossSection& section,
                                                                               const CanalSurfaceConfig& config)
{
    const int k = config.cross_section_resolution;
    if (section.has_contact_points && section.has_surface_tangents && config.cross_section_type == 1)
        return generateConstrainedBSplineCrossSection(section.center, section.contact_point1, section.contact_point2,
                                                      section.surface_tangent1, section.surface_tangent2,
                                                      section.radius, config.bspline_control_points, k);
    if (section.has_contact_points && config.cross_section_type == 0)
        return generateArcCrossSection(section.center, section.contact_point1, section.contact_point2, section.radius,
                                       k);
    return generateCircularCrossSection(section.center, section.radius, section.normal, section.binormal, k);
}

std::unique_ptr<BSplineCurve> CanalSurfaceConstructor::sectionCurve(const CanalCrossSection& section)
{
    const Eigen::Vector3d c = section.center.asVector();
    const double r = section.radius;
    std::function<Point3D(double)> shape;
    if (section.has_contact_points) {
        const Eigen::Vector3d u1 = unitOr(section.contact_point1 - section.center, section.normal.asVector());
        const Eigen::Vector3d u2 = unitOr(section.contact_point2 - section.center, section.binormal.asVector());
        shape = [=](double s) { return Point3D(c + r * arcDirection(u1, u2, s)); };
    } else {
        const Eigen::Vector3d a = section.normal.asVector();
        const Eigen::Vector3d b = section.binormal.asVector();
        shape = [=](double s) {
            const double theta = 2.0 * std::numbers::pi * s;
            return Point3D(c + r * (std::cos(theta) * a + std::sin(theta) * b));
        };
    }
    return CurveUtils::approximateParametricShape(shape, 0.0, 1.0, 3, kSectionTolerance * r, {});
}

std::unique_ptr<BSplineSurface> CanalSurfaceConstructor::createSurfaceFromPointCloud(
    const std::vector<CanalCrossSection>& sections, const CanalSurfaceConfig& config)
{
    std::vector<Point3D> points;
    for (const auto& section : sections) {
        if (!section.is_valid)
            continue;
        const auto sectionPoints = generateConfigurableCrossSection(section, config);
        points.insert(points.end(), sectionPoints.begin(), sectionPoints.end());
    }
    if (points.empty())
        return nullptr;
    if (foundation::debugOutputEnabled()) {
        foundation::dumpIntersectionPoints(points,
                                           foundation::timestampedFilename("debug_canal_sample_points", "torvex"),
                                           "Canal Surface Sample Points for SurfaceEngine1");
    }
    SurfaceEngine1 engine(points, config.degree_u, config.degree_v);
    if (!engine.initialize())
        return nullptr;
    engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    auto surface = engine.getBsplineSurface();
    if (!surface || !surface->isValid())
        return nullptr;
    return surface;
}

namespace {

struct LoftedCanal {
    std::unique_ptr<BSplineSurface> surface;
    std::vector<double> curveParameters; // v of each lofted section
    std::vector<Point3D> centres;        // of each lofted section
    bool closed = false;                 // v = 1 returns to the first section
};

// The sections' curves lofted in the order given. Sections that end where they began (balls round
// a loop of equal radius at its ends) make a closed loft without the repeated last one. Empty for fewer than
// two sections, for ball arcs mixed with full circles (no surface joins them), or a failed loft.
LoftedCanal loftSections(const std::vector<CanalCrossSection>& sections, bool saveDebugCurves)
{
    std::vector<const CanalCrossSection*> used;
    for (const auto& section : sections) {
        if (section.is_valid)
            used.push_back(&section);
    }
    if (used.size() < 2 || std::any_of(used.begin(), used.end(), [&](const CanalCrossSection* s) {
            return s->has_contact_points != used.front()->has_contact_points;
        }))
        return {};
    LoftedCanal result;
    std::vector<Point3D> centres;
    for (const CanalCrossSection* section : used)
        centres.push_back(section->center);
    const double radius = used.front()->radius;
    result.closed = used.size() > 3 && CanalSurfaceConstructor::centresCloseALoop(centres, radius) &&
                    std::abs(used.back()->radius - radius) <= CanalSurfaceConstructor::kLoopGap * radius;
    if (result.closed)
        used.pop_back();
    std::vector<std::unique_ptr<Curve>> profiles;
    for (const CanalCrossSection* section : used) {
        auto curve = CanalSurfaceConstructor::sectionCurve(*section);
        if (!curve)
            return {};
        if (foundation::debugOutputEnabled() && saveDebugCurves) {
            foundation::dumpCurve(*curve, foundation::timestampedFilename("debug_cross_section_curve", "torvex"),
                                  "CrossSection_" + std::to_string(profiles.size()),
                                  "Rolling Ball Blend Cross-Section Curve");
        }
        profiles.push_back(std::move(curve));
        result.centres.push_back(section->center);
    }
    const auto loft = result.closed ? LoftSurface::createClosedLoft(std::move(profiles), LoftContinuity::G2)
                                    : LoftSurface::createSmoothLoft(std::move(profiles), LoftContinuity::G1);
    if (!loft || !loft->isValid())
        return {};
    for (int k = 0; k < loft->getProfileCurveCount(); ++k)
        result.curveParameters.push_back(loft->getCurveParameter(k));
    result.surface = loft->toBSpline();
    if (!result.surface || !result.surface->isValid())
        return {};
    return result;
}

// The largest of departure(p, station) over the lofted canal, at every section and at three
// points between neighbouring ones, 33 points across each. `stations` holds one value for each
// lofted section and, for a closed canal, one more for its return to the first; a point between
// two sections is given the station interpolated between theirs, as a start for `departure`.
double largestSampledDeparture(const LoftedCanal& canal, const std::vector<double>& stations,
                               const std::function<double(const Point3D&, double)>& departure)
{
    std::vector<double> v = canal.curveParameters;
    if (canal.closed)
        v.push_back(1.0);
    const ParameterDomain d = canal.surface->getParameterDomain();
    double largest = 0.0;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        for (int j = 0; j < 4; ++j) {
            const double s = j / 4.0;
            for (int i = 0; i <= 32; ++i) {
                const Point3D p = canal.surface->evaluate(d.uMin + d.uLength() * i / 32.0, v[k] + s * (v[k + 1] - v[k]));
                largest = std::max(largest, departure(p, stations[k] + s * (stations[k + 1] - stations[k])));
            }
        }
    }
    return largest;
}

// Largest departure of the lofted canal's distance from the spine from the radius there, relative
// to that radius.
double spineDistanceError(const LoftedCanal& canal, const Curve& spine, const std::function<double(double)>& radiusAt)
{
    const ParameterInterval interval = spine.getParameterInterval();
    std::vector<double> t;
    double guess = interval.start;
    for (const Point3D& centre : canal.centres) {
        guess = nearestSpineParameter(spine, centre, guess);
        t.push_back(guess);
    }
    if (canal.closed)
        t.push_back(interval.end);
    return largestSampledDeparture(canal, t, [&](const Point3D& p, double start) {
        const double ts = nearestSpineParameter(spine, p, start);
        const double r = radiusAt(ts);
        return std::abs(p.distanceTo(spine.evaluate(ts)) - r) / r;
    });
}

// The distance of a ball's centre from a surface. A ball that stands on its contacts is at its
// radius from each of them, yet where it is larger than a concave wall's radius of curvature
// (its offset turned inside out) it reaches through the wall nearer by.
double clearanceFrom(const Surface& surface, const Point3D& centre)
{
    const auto [u, v] = surface.getClosestParameter(centre);
    return surface.evaluate(u, v).distanceTo(centre);
}

// The next, finer count of spine samples: the steps halved, up to kMaxSections.
int finerCount(int count) { return std::min(2 * count - 1, CanalSurfaceConstructor::kMaxSections); }

} // namespace

std::unique_ptr<BSplineSurface> CanalSurfaceConstructor::createSurfaceFromLofting(
    const std::vector<CanalCrossSection>& sections, const CanalSurfaceConfig& config)
{
    return loftSections(sections, config.save_debug_curves).surface;
}

std::unique_ptr<BSplineSurface> CanalSurfaceConstructor::createVariableTube(const Curve& spine,
                                                                           const RadiusProfile& profile,
                                                                           int curveResolution,
                                                                           int /*crossSectionResolution*/)
{
    constexpr int kFramesAtLeast = 1025;
    constexpr int kFramesPerSpineSpan = 64;
    constexpr int kDegree = 3;
    constexpr int kRadiusSamples = 1000;
    const ParameterInterval interval = spine.getParameterInterval();
    const auto spineAt = [&](double s) { return interval.start + interval.length() * s; };
    const std::vector<double> spineBreaks = CurveUtils::splineBreakpoints(spine, 1, kDegree);

    // Frames without turning on a fine table; between its entries each is carried on by one more
    // reflection, which is smooth along the spine and meets the next entry. The ring only turns
    // about the spine with its frame, which keeps every point at its radius from it.
    const int entries = std::max({curveResolution, kFramesAtLeast,
                                  kFramesPerSpineSpan * (static_cast<int>(spineBreaks.size()) + 1)});
    std::vector<double> t(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        t[static_cast<std::size_t>(i)] = spineAt(static_cast<double>(i) / (entries - 1));
    const auto frames = rotationMinimisingFrames(spine, t, false);
    if (!frames)
        return nullptr;
    // Round a closed spine the turn the frames gather is undone evenly, so that the tube closes.
    const double gathered = isClosedLoop(spine) ? gatheredTurn(frames->front(), frames->back()) : 0.0;

    // One ring of radius 1 for all: each ring is it scaled and placed in its frame, so all share
    // its knots, and each of its control points sweeps a column along the spine.
    const auto unitRing = CurveUtils::approximateParametricShape(
        [](double a) {
            const double angle = 2.0 * std::numbers::pi * a;
            return Point3D(std::cos(angle), std::sin(angle), 0.0);
        },
        0.0, 1.0, kDegree, kSectionTolerance, {});
    if (!unitRing)
        return nullptr;
    const std::vector<Point3D> ring = unitRing->getControlPoints();

    double smallest = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= kRadiusSamples; ++k)
        smallest = std::min(smallest, profile.at(static_cast<double>(k) / kRadiusSamples));
    if (!(smallest > 0.0))
        return nullptr;
    // The columns' breaks: where the law's slope jumps (the tube keeps only its position there),
    // and the spine's own knots, mapped to fractions. A joint on a spine knot is a break of the
    // degree's multiplicity, no more, or the columns' knots would tear the tube apart there.
    std::vector<double> breaks;
    for (const double joint : profile.joints())
        breaks.insert(breaks.end(), kDegree, joint);
    for (const double knot : spineBreaks)
        breaks.push_back((knot - interval.start) / interval.length());
    std::sort(breaks.begin(), breaks.end());
    std::vector<double> capped;
    for (const double value : breaks) {
        if (capped.size() < kDegree || capped[capped.size() - kDegree] != value)
            capped.push_back(value);
    }
    breaks = std::move(capped);

    bool framed = true;
    const auto columns = [&](double s, std::vector<Point3D>& points) {
        const double at = std::clamp(s, 0.0, 1.0) * (entries - 1);
        const int k = std::min(static_cast<int>(at), entries - 2);
        const double ts = spineAt(s);
        const Eigen::Vector3d centre = spine.evaluate(ts).asVector();
        const auto tangent = spineTangent(spine, ts);
        const auto normal = tangent ? reflectFrame(spine.evaluate(t[static_cast<std::size_t>(k)]).asVector(),
                                                   (*frames)[static_cast<std::size_t>(k)], centre, *tangent)
                                    : std::nullopt;
        if (!normal) {
            framed = false;
            return;
        }
        const Eigen::Vector3d n = Eigen::AngleAxisd(gathered * s, *tangent) * *normal;
        const Eigen::Vector3d b = tangent->cross(n);
        const double r = profile.at(s);
        for (std::size_t j = 0; j < ring.size(); ++j)
            points[j] = Point3D(centre + r * (ring[j].x() * n + ring[j].y() * b));
    };
    // Within what is left of the tolerance after the ring's own fit, with a margin for what lies
    // between the fit's check points.
    const double tolerance = 0.5 * (kSurfaceTolerance - kSectionTolerance) * smallest;
    const int limit = std::max(kMaxSections, 16 * (static_cast<int>(breaks.size()) + kDegree + 1));
    const auto fitted = CurveUtils::approximateParametricShapes(columns, static_cast<int>(ring.size()), 0.0, 1.0,
                                                                kDegree, tolerance, breaks, limit);
    if (fitted.empty() || !framed)
        return nullptr;
    std::vector<std::vector<Point3D>> net;
    for (const auto& column : fitted)
        net.push_back(column->getControlPoints());
    return std::make_unique<BSplineSurface>(net, unitRing->getKnotVector(), fitted.front()->getKnotVector(), kDegree,
                                            kDegree);
}

std::unique_ptr<BSplineSurface> CanalSurfaceConstructor::createVariableBlend(const Curve& spine,
                                                                            const Surface& surface1,
                                                                            const Surface& surface2,
                                                                            const RadiusProfile& profile,
                                                                            int curveResolution,
                                                                            int /*crossSectionResolution*/,
                                                                            double tolerance,
                                                                            VariableBlendFailure& failure)
{
    failure = {};
    // The spine's length against its parameter, so that the fractions measure length.
    constexpr int kLengthSamples = 400;
    const ParameterInterval interval = spine.getParameterInterval();
    std::vector<double> parameters(kLengthSamples + 1);
    std::vector<double> lengths(kLengthSamples + 1, 0.0);
    for (int k = 0; k <= kLengthSamples; ++k) {
        parameters[k] = interval.start + interval.length() * k / kLengthSamples;
        if (k > 0)
            lengths[k] = lengths[k - 1] + spine.evaluate(parameters[k]).distanceTo(spine.evaluate(parameters[k - 1]));
    }
    if (!(lengths.back() > 0.0))
        return nullptr;
    const auto parameterAtLength = [&](double length) {
        const auto upper = std::upper_bound(lengths.begin(), lengths.end(), length);
        if (upper == lengths.begin())
            return parameters.front();
        if (upper == lengths.end())
            return parameters.back();
        const std::size_t k = static_cast<std::size_t>(upper - lengths.begin());
        const double s = (length - lengths[k - 1]) / (lengths[k] - lengths[k - 1]);
        return parameters[k - 1] + s * (parameters[k] - parameters[k - 1]);
    };
    const auto lengthAtParameter = [&](double t) {
        const double x = std::clamp((t - interval.start) / interval.length(), 0.0, 1.0) * kLengthSamples;
        const int k = std::min(static_cast<int>(x), kLengthSamples - 1);
        return lengths[k] + (x - k) * (lengths[k + 1] - lengths[k]);
    };

    ContactPointConfig solverConfig;
    solverConfig.residual_tolerance = 1e-9;
    solverConfig.max_iterations = 50;
    solverConfig.step_factor = 1.0;
    // The ball of radius r in the plane normal to the spine at parameter t, started from the spine
    // point and then from the previous centre moved into that plane.
    std::optional<Point3D> previous;
    // The plane normal to the spine is the plane through the spine point and its feet on both
    // surfaces (the arc plane of the spine's own ball): at an end of the spine, where a surface ends
    // too, the fitted spine's tangent tilts a little, and a ball smaller than the spine's placed
    // normal to it would touch beyond that surface's edge.
    const auto ballAt = [&](double t, double r, Eigen::Vector3d& direction) -> std::pair<ContactPoint, ContactPoint> {
        const CurveEvaluation e = spine.evaluateDerivatives(t, 1);
        direction = e.valid ? e.derivatives[0].asVector() : Eigen::Vector3d::Zero();
        if (direction.norm() < 1e-12 || !(r > 0.0))
            return {};
        direction.normalize();
        const Point3D p = spine.evaluate(t);
        const auto [u1, v1] = surface1.getClosestParameter(p);
        const auto [u2, v2] = surface2.getClosestParameter(p);
        const Eigen::Vector3d foot1 = surface1.evaluate(u1, v1) - p;
        const Eigen::Vector3d foot2 = surface2.evaluate(u2, v2) - p;
        const Eigen::Vector3d arcNormal = foot1.cross(foot2);
        if (arcNormal.norm() > 1e-6 * foot1.norm() * foot2.norm())
            direction = arcNormal.dot(direction) >= 0.0 ? arcNormal.normalized() : Eigen::Vector3d(-arcNormal.normalized());
        auto ball = ContactPointSolver::computeContactPoints(surface1, surface2,
                                                             ContactConstraintSystem(r, p, Vector3D(direction)),
                                                             solverConfig);
        if (!ball.first.converged && previous) {
            const Eigen::Vector3d start = previous->asVector() + (p - *previous).dot(direction) * direction;
            ball = ContactPointSolver::computeContactPoints(
                surface1, surface2, ContactConstraintSystem(r, Point3D(start), Vector3D(direction)), solverConfig);
        }
        return ball;
    };

    // Which end is fraction 0: the spine is read along n1 × n2 at its middle.
    Eigen::Vector3d direction;
    const double middle = parameterAtLength(0.5 * lengths.back());
    const auto [m1, m2] = ballAt(middle, profile.at(0.5), direction);
    if (!m1.converged) {
        failure.fraction = 0.5;
        return nullptr;
    }
    const Eigen::Vector3d along = (m1.center - m1.position).cross(m2.center - m2.position);
    const bool reversed = along.dot(direction) < 0.0;
    const auto fractionAt = [&](double t) {
        const double s = lengthAtParameter(t) / lengths.back();
        return reversed ? 1.0 - s : s;
    };

    // How far p lies from the ball of its station, relative to the ball's radius. The station is
    // where the plane of the ball's arc (through its centre and contacts) passes through p, found
    // by secant steps from `start`; infinite where no ball can be placed there.
    const auto departureFromBall = [&](const Point3D& p, double start) {
        double departure = std::numeric_limits<double>::infinity();
        const auto offsetFromArcPlane = [&](double t) -> std::optional<double> {
            const double r = profile.at(fractionAt(t));
            Eigen::Vector3d unused;
            const auto [c1, c2] = ballAt(t, r, unused);
            const Eigen::Vector3d normal = (c1.position - c1.center).cross(c2.position - c1.center);
            if (!c1.converged || !(normal.norm() > 0.0))
                return std::nullopt;
            departure = std::abs(p.distanceTo(c1.center) - r) / r;
            return (p - c1.center).dot(normal.normalized());
        };
        double t0 = start;
        double t1 = std::clamp(start + 1e-3 * interval.length(), interval.start, interval.end);
        if (t1 == t0)
            t1 = start - 1e-3 * interval.length();
        std::optional<double> h0 = offsetFromArcPlane(t0);
        std::optional<double> h1 = offsetFromArcPlane(t1);
        for (int step = 0; step < 12 && h0 && h1 && *h1 != *h0; ++step) {
            const double t2 = std::clamp(t1 - *h1 * (t1 - t0) / (*h1 - *h0), interval.start, interval.end);
            if (std::abs(t2 - t1) <= 1e-13 * interval.length())
                break;
            t0 = t1;
            h0 = h1;
            t1 = t2;
            h1 = offsetFromArcPlane(t1);
        }
        return h1 ? departure : std::numeric_limits<double>::infinity();
    };

    for (int count = std::clamp(curveResolution, 3, kMaxSections);; count = finerCount(count)) {
        std::vector<CanalCrossSection> sections;
        std::vector<double> stations;
        Vector3D normal;
        Vector3D binormal;
        Vector3D tangent;
        previous.reset();
        for (int i = 0; i < count; ++i) {
            const double s = static_cast<double>(i) / (count - 1);
            const double t = parameterAtLength((reversed ? 1.0 - s : s) * lengths.back());
            const double r = profile.at(s);
            const auto [c1, c2] = ballAt(t, r, direction);
            if (!c1.converged ||
                !computeCrossSectionFrameFromContacts(c1.center, c1.position, c2.position, normal, binormal, tangent)) {
                failure.fraction = s;
                return nullptr;
            }
            const double clearance = std::min(clearanceFrom(surface1, c1.center), clearanceFrom(surface2, c1.center));
            if (clearance < (1.0 - tolerance) * r) {
                failure.fraction = s;
                failure.clearance = clearance;
                return nullptr;
            }
            previous = c1.center;
            CanalCrossSection section = framedSection(c1.center, r, s, normal, binormal, tangent);
            section.contact_point1 = c1.position;
            section.contact_point2 = c2.position;
            section.has_contact_points = true;
            sections.push_back(section);
            stations.push_back(t);
        }
        LoftedCanal canal = loftSections(sections, false);
        if (!canal.surface)
            return nullptr;
        failure.departure = largestSampledDeparture(canal, stations, departureFromBall);
        if (failure.departure <= tolerance)
            return std::move(canal.surface);
        if (count == kMaxSections)
            return nullptr;
    }
}

std::unique_ptr<BSplineCurve> CanalSurfaceConstructor::ballCentrePath(const Curve& spine, const Surface& surface1,
                                                                      const Surface& surface2, double radius,
                                                                      int stations)
{
    CanalSurfaceConfig config;
    config.curve_resolution = stations;
    std::vector<Point3D> centres;
    for (const auto& ball : generateCrossSections(spine, surface1, surface2, radius, config, {}, {})) {
        if (ball.has_contact_points)
            centres.push_back(ball.center);
    }
    return centres.size() >= 4 ? CurveUtils::fitBSplineToPoints(centres, 3, 0.0, 0) : nullptr;
}

std::unique_ptr<BSplineSurface> CanalSurfaceConstructor::constructCanalSurface(
    const Curve& spine, const Surface& surface1, const Surface& surface2, double radius,
    const CanalSurfaceConfig& config, const std::vector<ContactPoint>& contacts1,
    const std::vector<ContactPoint>& contacts2, std::string* reason)
{
    const auto refuse = [reason](const std::string& text) -> std::unique_ptr<BSplineSurface> {
        if (reason != nullptr)
            *reason = text;
        return nullptr;
    };
    if (!validateConfig(config))
        return refuse("The canal's settings are out of range");
    if (!spine.isValid())
        return refuse("The canal's spine is not a valid curve");
    if (!(radius > 0.0) || !std::isfinite(radius))
        return refuse("The canal's radius must be a positive finite number");
    auto sections = generateCrossSections(spine, surface1, surface2, radius, config, contacts1, contacts2);
    // A ball that touches both surfaces at none of the stations along the spine (surfaces farther
    // apart than its diameter) gives no path of centres for finer stations to approach: such a
    // canal is refused before any refinement is tried.
    const bool touches = std::any_of(sections.begin(), sections.end(),
                                     [](const CanalCrossSection& section) { return section.has_contact_points; });
    if (!touches)
        return refuse(ballMissesText(spine, surface1, surface2, radius, config.curve_resolution));
    if (config.construction_method == 0) {
        auto fitted = createSurfaceFromPointCloud(sections, config);
        return fitted ? std::move(fitted) : refuse("The canal's section points could not be fitted by a surface");
    }
    const auto radiusAt = [radius](double) { return radius; };
    for (int count = std::max(config.curve_resolution, static_cast<int>(sections.size()));;) {
        LoftedCanal canal = loftSections(sections, config.save_debug_curves);
        if (!canal.surface)
            return refuse("The canal's sections could not be lofted (fewer than two, or balls touching both "
                          "surfaces at some stations and none at others)");
        // The canal's own spine is the path of the ball centres: taken through balls solved four
        // times as densely along the spine as the sections, it is much closer to the true path
        // than the loft between the sections is to the true canal.
        const auto centreSpine = ballCentrePath(spine, surface1, surface2, radius, 4 * count - 3);
        const double error = centreSpine ? spineDistanceError(canal, *centreSpine, radiusAt)
                                         : std::numeric_limits<double>::infinity();
        if (error <= kSurfaceTolerance)
            return std::move(canal.surface);
        if (count == kMaxSections) {
            std::ostringstream text;
            text << "The canal keeps its distance from the path of the ball centres only within " << error
                 << " of its radius at " << kMaxSections << " sections, not within " << kSurfaceTolerance;
            return refuse(text.str());
        }
        count = finerCount(count);
        CanalSurfaceConfig finer = config;
        finer.curve_resolution = count;
        sections = generateCrossSections(spine, surface1, surface2, radius, finer, {}, {});
    }
}

} // namespace orn::geometry::blend
