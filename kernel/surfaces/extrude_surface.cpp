/*
 * Sweeps a profile curve along a unit direction, with u running on the profile and v from 0 to 1
 * over the distance. Clones, trimmed pieces and reversed surfaces are new objects with their own
 * profile, so they pass through the constructor's checks again. Only applyTransformToGeometry
 * changes a surface in place.
 */
#include "surfaces/extrude_surface.h"

#include "surfaces/analytic_support.h"

#include <stdexcept>

namespace orn::geometry {

namespace {

// Given directions shorter than this count as none, as the interface's extrusion has them.
constexpr double kShortestDirection = 1e-10;

} // namespace

// A direction shorter than the limit is stored as zero, so that the validation in the body still
// sees it as missing; normalising it first would hide its length from that check.
ExtrudeSurface::ExtrudeSurface(std::unique_ptr<Curve> profile, const Vector3D& dir, double length)
    : SweepSurface(std::move(profile), SweepType::Extrude, SweepOrientationMethod::Fixed),
      direction(dir.magnitude() < kShortestDirection ? Vector3D::zero() : dir.normalized()), distance(length)
{
    validateSweepParameters();
}

std::unique_ptr<Surface> ExtrudeSurface::clone() const
{
    return std::make_unique<ExtrudeSurface>(getProfileCurve()->clone(), direction, distance);
}

bool ExtrudeSurface::isValid() const
{
    return isValidProfileCurve() && direction.magnitude() > 1e-10 && distance > 1e-10;
}

BoundingBox ExtrudeSurface::getBoundingBox() const
{
    BoundingBox box = getProfileCurve()->getBoundingBox();
    if (!box.isEmpty()) {
        const Vector3D shift = direction * distance;
        box.addPoint(box.minPoint() + shift);
        box.addPoint(box.maxPoint() + shift);
    }
    return box;
}

void ExtrudeSurface::validateSweepParameters() const
{
    SweepSurface::validateSweepParameters();
    if (direction.magnitude() < 1e-10) {
        throw std::invalid_argument("Extrude direction vector cannot be zero");
    }
    if (distance <= 0.0) {
        throw std::invalid_argument("Extrude distance must be positive");
    }
}

Vector3D ExtrudeSurface::getSweepDirection(double /*t*/) const { return direction; }

// Only the translation part is written. It is linear in t, so its first derivative is constant and
// the order need not be looked at. With distance 10, t = 0.3 shifts the profile by 3 and the
// derivative has length 10.
SweepMotion ExtrudeSurface::getSweepMotion(double t, int /*order*/) const
{
    SweepMotion m;
    m.transform.topRightCorner<3, 1>() = direction.asVector() * (t * distance);
    m.first.topRightCorner<3, 1>() = direction.asVector() * distance;
    return m;
}

std::unique_ptr<Surface> ExtrudeSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    if (!kept) {
        return nullptr;
    }
    std::unique_ptr<Curve> piece = getProfileCurve()->trim(kept->uMin, kept->uMax);
    if (!piece) {
        return nullptr;
    }
    // The new surface's v starts again at 0, so the profile itself must move to the start of the
    // kept range. With distance 10 and v kept from 0.2 to 0.5, it moves by 2 and the new distance
    // is 3.
    std::unique_ptr<Curve> moved = piece->transform(Transform3D::translation(direction * (kept->vMin * distance)));
    return std::make_unique<ExtrudeSurface>(std::move(moved), direction, kept->vLength() * distance);
}

std::unique_ptr<Surface> ExtrudeSurface::reverseU() const
{
    return std::make_unique<ExtrudeSurface>(getProfileCurve()->reverse(), direction, distance);
}

std::unique_ptr<Surface> ExtrudeSurface::reverseV() const
{
    // Starting from the far end and going back puts the old point at 1 - v under the new v, while
    // the distance stays positive as the constructor demands.
    return std::make_unique<ExtrudeSurface>(
        getProfileCurve()->transform(Transform3D::translation(direction * distance)), -direction, distance);
}

void ExtrudeSurface::applyTransformToGeometry(const Transform3D& t)
{
    SweepSurface::applyTransformToGeometry(t);
    // The image's length is the stretch along the sweep, so it must go into the distance before
    // normalising discards it: a uniform scale by 2 turns distance 5 into 10.
    const Vector3D image = t.transform(direction);
    distance *= image.magnitude();
    direction = image.normalized();
}

} // namespace orn::geometry
