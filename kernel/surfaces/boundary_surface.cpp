/*
 * Keeps the ordered boundary curves of a surface and answers questions about them: whether they
 * join end to end, where their corners are, what box their samples fill and where a point or
 * tangent on one lies. Positions along a curve are given as fractions from 0 to 1, which
 * curveParameter maps to the curve's own interval. The verdict on the loop is worked out on first
 * demand and cached until the curves or the tolerance are set again. Exceptions thrown while
 * evaluating curves are caught here and turned into a negative or neutral answer.
 */
#include "surfaces/boundary_surface.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

namespace orn::geometry {

namespace {

double curveParameter(const Curve& curve, double t)
{
    const ParameterInterval interval = curve.getParameterInterval();
    // Fractions outside 0 to 1 stop at the ends. On an interval from 2 to 6, 0.25 gives 3 and 1.5
    // gives 6.
    return interval.start + std::clamp(t, 0.0, 1.0) * interval.length();
}

} // namespace

BoundarySurface::BoundarySurface(const std::vector<std::shared_ptr<Curve>>& curves, double tol)
    : boundaryCurves(curves), tolerance(tol > 0.0 ? tol : 1e-6)
{
    // Only the first and last curves are needed to tell whether the chain closes, so a null
    // between them is not noticed here. With a single curve both are the same one, and the test
    // asks whether it ends where it starts.
    if (boundaryCurves.empty() || !boundaryCurves.front() || !boundaryCurves.back()) {
        return;
    }
    try {
        closedLoop = arePointsCoincident(curveStart(*boundaryCurves.front()), curveEnd(*boundaryCurves.back()),
                                         tolerance);
    } catch (const std::exception&) {
        // A curve that cannot be evaluated at its end counts as an open chain, so construction
        // still succeeds.
        closedLoop = false;
    }
}

Point3D BoundarySurface::curveStart(const Curve& curve) { return curve.evaluate(curveParameter(curve, 0.0)); }

Point3D BoundarySurface::curveEnd(const Curve& curve) { return curve.evaluate(curveParameter(curve, 1.0)); }

const Curve* BoundarySurface::curveAt(std::size_t index) const
{
    return index < boundaryCurves.size() ? boundaryCurves[index].get() : nullptr;
}

bool BoundarySurface::isValid() const
{
    // A sound loop is not enough: the number of curves must also be the one this kind of surface
    // expects.
    return isValidBoundaryLoop() && static_cast<int>(boundaryCurves.size()) == getExpectedBoundaryCount();
}

bool BoundarySurface::isValidBoundaryLoop() const
{
    if (!validationCached) {
        boundaryLoopValid = validateBoundaryLoop();
        // Set only after the validation has returned, so one that throws leaves the cache unset
        // and the next call tries again.
        validationCached = true;
    }
    return boundaryLoopValid;
}

// The curves are held by shared pointer and can change without this object being told. Call this
// after such a change, as the cached verdict would otherwise stand.
bool BoundarySurface::revalidateBoundaryLoop()
{
    invalidateValidationCache();
    return isValidBoundaryLoop();
}

void BoundarySurface::invalidateValidationCache() const
{
    validationCached = false;
    // The message belongs to the verdict being dropped, so both go together.
    lastValidationError.clear();
}

void BoundarySurface::setBoundaryCurves(const std::vector<std::shared_ptr<Curve>>& curves)
{
    boundaryCurves = curves;
    invalidateValidationCache();
}

void BoundarySurface::setTolerance(double value)
{
    tolerance = value;
    invalidateValidationCache();
}

bool BoundarySurface::hasConsistentOrientation() const
{
    const std::size_t n = boundaryCurves.size();
    if (n < 2) {
        return true;
    }
    try {
        for (std::size_t i = 0; i < n; ++i) {
            const Curve* current = curveAt(i);
            // The index wraps round, so the last curve must end where the first starts: four
            // curves are tested as 0-1, 1-2, 2-3 and 3-0. An open chain therefore answers false,
            // and so does a curve running the wrong way, as only an end is compared with the next
            // start.
            const Curve* next = curveAt((i + 1) % n);
            if (!current || !next || !arePointsCoincident(curveEnd(*current), curveStart(*next), tolerance)) {
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool BoundarySurface::reverseBoundaryCurve(std::size_t index)
{
    if (index >= boundaryCurves.size()) {
        return false;
    }
    invalidateValidationCache();
    return true;
}

std::vector<Point3D> BoundarySurface::getCornerPoints() const
{
    std::vector<Point3D> corners;
    try {
        for (const std::shared_ptr<Curve>& c : boundaryCurves) {
            // Null curves are skipped, so later corners move up: with curve 2 of four missing, the
            // result holds the starts of curves 0, 1 and 3. validateCornerContinuity refuses such
            // a list because its length no longer matches.
            if (c) {
                corners.push_back(curveStart(*c));
            }
        }
    } catch (const std::exception&) {
        // the corners gathered so far
    }
    return corners;
}

// Corner i must be the start of curve i and corner i + 1 its end, with the last curve returning to
// corner 0. The check stops at the first mismatch and records its text; a wrong number of corners
// returns false without recording one.
bool BoundarySurface::validateCornerContinuity(const std::vector<Point3D>& corners) const
{
    const std::size_t m = corners.size();
    if (m != boundaryCurves.size()) {
        return false;
    }
    try {
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t next = (i + 1) % m;
            const Curve* curve = curveAt(i);
            if (!curve) {
                setValidationError("Curve " + std::to_string(i) + " is missing. ");
                return false;
            }
            const Point3D start = curveStart(*curve);
            const Point3D end = curveEnd(*curve);
            std::ostringstream text;
            if (!arePointsCoincident(corners[i], start, tolerance)) {
                text << "Corner " << i << " does not match curve " << i << " start point. "
                     << "Distance: " << computeDistance(corners[i], start);
                setValidationError(text.str());
                return false;
            }
            if (!arePointsCoincident(end, corners[next], tolerance)) {
                text << "Curve " << i << " end point does not match corner " << next << ". "
                     << "Distance: " << computeDistance(end, corners[next]);
                setValidationError(text.str());
                return false;
            }
        }
    } catch (const std::exception& error) {
        setValidationError(std::string("Corner validation failed: ") + error.what());
        return false;
    }
    return true;
}

BoundingBox BoundarySurface::getBoundingBox() const
{
    BoundingBox box;
    for (const std::shared_ptr<Curve>& c : boundaryCurves) {
        if (!c) {
            continue;
        }
        try {
            // Takes 21 samples per curve, both ends included. Dividing by 20.0 keeps the fraction;
            // an integer division would give 0 for every step but the last.
            for (int i = 0; i <= 20; ++i) {
                box.addPoint(c->evaluate(curveParameter(*c, i / 20.0)));
            }
        } catch (const std::exception&) {
            // the rest of this curve's samples are skipped
        }
    }
    return box;
}

Point3D BoundarySurface::sampleBoundaryCurve(std::size_t index, double t) const
{
    const Curve* curve = curveAt(index);
    // A missing curve and a failed evaluation both give the origin, so the result alone does not
    // show that something went wrong.
    if (!curve) {
        return Point3D::origin();
    }
    try {
        return curve->evaluate(curveParameter(*curve, t));
    } catch (const std::exception&) {
        return Point3D::origin();
    }
}

Vector3D BoundarySurface::getBoundaryCurveTangent(std::size_t index, double t) const
{
    const Curve* curve = curveAt(index);
    if (!curve) {
        return Vector3D::zero();
    }
    try {
        const CurveEvaluation e = curve->evaluateDerivatives(curveParameter(*curve, t), 1);
        // The derivative is taken with respect to the curve's own parameter, not the fraction t.
        // Normalising removes that difference in scale and leaves only the direction.
        return e.valid ? e.derivatives[0].normalized() : Vector3D::zero();
    } catch (const std::exception&) {
        return Vector3D::zero();
    }
}

bool BoundarySurface::arePointsCoincident(const Point3D& a, const Point3D& b, double tol)
{
    // The bound is inclusive, so points exactly tol apart coincide. A NaN coordinate makes the
    // comparison false.
    return computeDistance(a, b) <= tol;
}

double BoundarySurface::computeDistance(const Point3D& a, const Point3D& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    const double dz = a.z() - b.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace orn::geometry
