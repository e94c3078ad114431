#pragma once

// The base of surfaces defined by a loop of boundary curves (Coons patches, N-sided patches). It
// holds the loop (curves shared with their makers), the distance at which points coincide, whether
// the loop closes, and a cached answer of the subclass's loop validation. Boundary parameters
// t in [0, 1] run over each curve's own parameter interval.

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BoundarySurface : public Surface {
public:
    // A tolerance of 0 or less becomes 1e-6.
    BoundarySurface(const std::vector<std::shared_ptr<Curve>>& curves, double tolerance);
    BoundarySurface(const BoundarySurface&) = default;
    BoundarySurface& operator=(const BoundarySurface&) = default;

    // The loop is valid and has the number of curves the subclass expects.
    bool isValid() const override;
    // Whether the first curve's start met the last curve's end at construction.
    bool isClosed() const override { return closedLoop; }
    // The box of 21 samples of every curve.
    BoundingBox getBoundingBox() const override;

    // The subclass's rule for a valid loop; it may record its reason with setValidationError.
    virtual bool validateBoundaryLoop() const = 0;
    virtual int getExpectedBoundaryCount() const = 0;
    // Each curve's end meets the next curve's start, the last curve's end the first's start.
    virtual bool hasConsistentOrientation() const;
    // False for an index past the end; otherwise the cached validation is dropped. The curve
    // itself is not changed.
    virtual bool reverseBoundaryCurve(std::size_t index);
    // The start of each present curve.
    virtual std::vector<Point3D> getCornerPoints() const;
    // Corner i is curve i's start and curve i's end is corner i + 1 (cyclically); on a mismatch the
    // error text says where and how far.
    virtual bool validateCornerContinuity(const std::vector<Point3D>& corners) const;

    // Replaces the loop; the closed flag keeps its value from construction.
    void setBoundaryCurves(const std::vector<std::shared_ptr<Curve>>& curves);
    // Stored as given; the closed flag keeps its value from construction.
    void setTolerance(double tolerance);
    double getTolerance() const { return tolerance; }
    const std::string& getLastValidationError() const { return lastValidationError; }
    const std::vector<std::shared_ptr<Curve>>& getBoundaryCurves() const { return boundaryCurves; }
    // The subclass's rule, run once per change of the loop.
    bool isValidBoundaryLoop() const;
    bool revalidateBoundaryLoop();

    static bool arePointsCoincident(const Point3D& a, const Point3D& b, double tolerance);
    static double computeDistance(const Point3D& a, const Point3D& b);

protected:
    virtual ParameterDomain computeParameterDomain() const { return {0.0, 1.0, 0.0, 1.0}; }
    // The point of curve index at boundary parameter t clamped to [0, 1]; the origin for an index
    // without a curve.
    Point3D sampleBoundaryCurve(std::size_t index, double t) const;
    // The unit tangent of curve index at t clamped to [0, 1], from the curve's derivative; the
    // zero vector without a curve or a usable derivative.
    Vector3D getBoundaryCurveTangent(std::size_t index, double t) const;
    void invalidateValidationCache() const;
    void setValidationError(const std::string& error) const { lastValidationError = error; }

private:
    const Curve* curveAt(std::size_t index) const;
    static Point3D curveStart(const Curve& curve);
    static Point3D curveEnd(const Curve& curve);

    std::vector<std::shared_ptr<Curve>> boundaryCurves;
    double tolerance;
    bool closedLoop = false;
    mutable bool validationCached = false;
    mutable bool boundaryLoopValid = false;
    mutable std::string lastValidationError;
};

} // namespace orn::geometry
