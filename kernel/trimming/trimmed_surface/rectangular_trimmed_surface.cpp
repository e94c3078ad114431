/*
 * Restricts a base surface to a parameter window in which each direction is either trimmed or left
 * open. The four stored bounds and two flags are the source of truth: getParameterDomain turns
 * them into the window in effect, and both the rectangular trim loop and point classification are
 * derived from that. Construction and setTrimBounds check the bounds first and build the loop
 * afterwards. Transforming, reversing and swapping edit nothing in place; they make a new base,
 * carry the window over to it and go through the constructor again, so its checks run on the
 * result as well.
 */
#include "trimming/trimmed_surface/rectangular_trimmed_surface.h"

#include "surfaces/parameter_keeping_image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace orn::geometry::trimmed_surface {

namespace {

constexpr const char* kHolder = "A trimmed surface";

bool sameDomain(const ParameterDomain& a, const ParameterDomain& b)
{
    // The slack scales with the largest bound of b but never drops below 1e-12: a bound of 1000
    // gives 1e-9, while a domain of [0, 1] keeps 1e-12.
    const double slack =
        1e-12 * std::max({std::abs(b.uMin), std::abs(b.uMax), std::abs(b.vMin), std::abs(b.vMax), 1.0});
    return std::abs(a.uMin - b.uMin) <= slack && std::abs(a.uMax - b.uMax) <= slack &&
           std::abs(a.vMin - b.vMin) <= slack && std::abs(a.vMax - b.vMax) <= slack;
}

} // namespace

RectangularTrimmedSurface::RectangularTrimmedSurface(std::shared_ptr<Surface> base, double u0, double u1, double v0,
                                                     double v1, bool tu, bool tv)
    : RectangularTrimmedSurface(std::move(base), u0, u1, v0, v1, TrimmedSurfaceOptions(), tu, tv)
{
}

RectangularTrimmedSurface::RectangularTrimmedSurface(std::shared_ptr<Surface> base, double u0, double u1, double v0,
                                                     double v1, const TrimmedSurfaceOptions& opts, bool tu, bool tv)
    : TrimmedSurface(std::move(base), opts), uMin(u0), uMax(u1), vMin(v0), vMax(v1), trimU(tu), trimV(tv)
{
    // Runs before the loop is built, so a refused window throws without any loop having been made
    // from it.
    validateTrimBounds();
    createRectangularTrimLoops();
}

void RectangularTrimmedSurface::validateTrimBounds() const
{
    // Negated comparisons so that a NaN bound is refused too.
    if (trimU && !(uMin < uMax))
        throw std::invalid_argument("Invalid U bounds: u_min must be less than u_max");
    if (trimV && !(vMin < vMax))
        throw std::invalid_argument("Invalid V bounds: v_min must be less than v_max");
    // The bounds are compared with the base domain without tolerance. A window equal to the whole
    // domain passes, and an open direction is not checked at all.
    const ParameterDomain d = getBaseSurface()->getParameterDomain();
    if (trimU && (d.uMin > uMin || uMax > d.uMax))
        throw std::out_of_range("U trim bounds exceed base surface domain");
    if (trimV && (d.vMin > vMin || vMax > d.vMax))
        throw std::out_of_range("V trim bounds exceed base surface domain");
}

void RectangularTrimmedSurface::createRectangularTrimLoops()
{
    // Clearing first keeps a repeated call, as from setTrimBounds, from piling up loops. With both
    // directions open the surface is left with no loop.
    clearTrimLoops();
    if (!trimU && !trimV)
        return;
    // The loop is the window itself, so that it validates like any other polygon loop and the
    // loop checks agree with the window checks of isValid.
    const ParameterDomain window = getParameterDomain();
    TrimLoop boundary;
    boundary.isCounterClockwise = true;
    boundary.isClosed = true;
    boundary.tolerance = getOptions().positionTolerance;
    // Counter-clockwise from the lower left corner, matching the flag above. The first corner is
    // not repeated at the end.
    boundary.points = {Point2D(window.uMin, window.vMin), Point2D(window.uMax, window.vMin),
                       Point2D(window.uMax, window.vMax), Point2D(window.uMin, window.vMax)};
    addOuterLoop(boundary);
}

std::unique_ptr<Surface> RectangularTrimmedSurface::clone() const
{
    // The copy shares the base surface and has its own bounds and loop.
    return std::make_unique<RectangularTrimmedSurface>(getBaseSurface(), uMin, uMax, vMin, vMax, getOptions(), trimU,
                                                       trimV);
}

bool RectangularTrimmedSurface::isValid() const
{
    if (!TrimmedSurface::isValid())
        return false;
    try {
        // Reuses the throwing check, turning a refusal into false. It can fail here after
        // setTrimBounds has stored bounds that it then refused.
        validateTrimBounds();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

ParameterDomain RectangularTrimmedSurface::getParameterDomain() const
{
    const ParameterDomain base = getBaseSurface()->getParameterDomain();
    return {trimU ? uMin : base.uMin, trimU ? uMax : base.uMax, trimV ? vMin : base.vMin, trimV ? vMax : base.vMax};
}

std::unique_ptr<Surface> RectangularTrimmedSurface::onBase(std::unique_ptr<Surface> base, double u0, double u1,
                                                           double v0, double v1, bool newTrimU, bool newTrimV) const
{
    // A base operation that yields no surface is passed on as null instead of reaching the
    // constructor.
    if (base == nullptr)
        return nullptr;
    return std::make_unique<RectangularTrimmedSurface>(std::shared_ptr<Surface>(std::move(base)), u0, u1, v0, v1,
                                                       getOptions(), newTrimU, newTrimV);
}

std::unique_ptr<Surface> RectangularTrimmedSurface::transform(const Transform3D& t) const
{
    std::string refusal;
    // Three outcomes: an image takes the window unchanged, null without a refusal text returns
    // null, and null with a text leads to the attempt on the trimmed piece below.
    if (std::unique_ptr<Surface> image = imageAtSameParameters(*getBaseSurface(), t, kHolder, refusal))
        return onBase(std::move(image), uMin, uMax, vMin, vMax, trimU, trimV);
    if (refusal.empty())
        return nullptr;
    // The base's exact form over the window alone has the window for its domain, its edges the
    // window's edges, and a spline's image keeps its parameters: the window holds on that piece.
    const ParameterDomain window = getParameterDomain();
    // trim takes both minima before both maxima, unlike the constructor's order.
    const std::unique_ptr<Surface> piece = getBaseSurface()->trim(window.uMin, window.vMin, window.uMax, window.vMax);
    if (piece != nullptr && sameDomain(piece->getParameterDomain(), window)) {
        std::string pieceRefusal;
        if (std::unique_ptr<Surface> image = imageAtSameParameters(*piece, t, kHolder, pieceRefusal))
            return onBase(std::move(image), window.uMin, window.uMax, window.vMin, window.vMax, trimU, trimV);
    }
    // The refusal for the whole base is reported; the one for the piece is dropped.
    throw std::invalid_argument(refusal);
}

std::unique_ptr<Surface> RectangularTrimmedSurface::reverseU() const
{
    const ParameterDomain d = getBaseSurface()->getParameterDomain();
    // Mirrors the window within the base range, which also swaps the roles of its ends: on a base
    // range [0, 10] the window [2, 5] becomes [5, 8].
    return onBase(getBaseSurface()->reverseU(), d.uMin + d.uMax - uMax, d.uMin + d.uMax - uMin, vMin, vMax, trimU,
                  trimV);
}

std::unique_ptr<Surface> RectangularTrimmedSurface::reverseV() const
{
    const ParameterDomain d = getBaseSurface()->getParameterDomain();
    return onBase(getBaseSurface()->reverseV(), uMin, uMax, d.vMin + d.vMax - vMax, d.vMin + d.vMax - vMin, trimU,
                  trimV);
}

std::unique_ptr<Surface> RectangularTrimmedSurface::swapUV() const
{
    // Bounds and flags must change places together, or a trimmed direction would end up with the
    // other one's range.
    return onBase(getBaseSurface()->swapUV(), vMin, vMax, uMin, uMax, trimV, trimU);
}

// Against the window actually kept: an open direction spans the base surface's whole range, so
// the bounds stored for it play no part.
PointClassification RectangularTrimmedSurface::classifyPoint(double u, double v) const
{
    const double tol = getOptions().positionTolerance;
    const ParameterDomain w = getParameterDomain();
    const bool nearUEdge = std::abs(u - w.uMin) <= tol || std::abs(u - w.uMax) <= tol;
    const bool nearVEdge = std::abs(v - w.vMin) <= tol || std::abs(v - w.vMax) <= tol;
    // The range widened by tol keeps the boundary band to the rectangle's sides. With u in [0, 1],
    // v in [0, 1] and tol 0.01, (1.005, 0.5) is ON_BOUNDARY, but (1.005, 3) is OUTSIDE although
    // its u is near an edge.
    const bool inWideU = w.uMin - tol <= u && u <= w.uMax + tol;
    const bool inWideV = w.vMin - tol <= v && v <= w.vMax + tol;
    if ((nearUEdge && inWideV) || (nearVEdge && inWideU))
        return PointClassification::ON_BOUNDARY;
    const bool insideU = w.uMin <= u && u <= w.uMax;
    const bool insideV = w.vMin <= v && v <= w.vMax;
    return insideU && insideV ? PointClassification::INSIDE : PointClassification::OUTSIDE;
}

void RectangularTrimmedSurface::setTrimBounds(double u0, double u1, double v0, double v1)
{
    uMin = u0;
    uMax = u1;
    vMin = v0;
    vMax = v1;
    // The flags stay as constructed, so new bounds for an open direction are stored unchecked and
    // have no effect on the window.
    validateTrimBounds();
    createRectangularTrimLoops();
    invalidateCache();
}

void RectangularTrimmedSurface::getTrimBounds(double& u0, double& u1, double& v0, double& v1) const
{
    // These are the stored numbers, even for an open direction; getParameterDomain gives the
    // window in effect.
    u0 = uMin;
    u1 = uMax;
    v0 = vMin;
    v1 = vMax;
}

} // namespace orn::geometry::trimmed_surface
