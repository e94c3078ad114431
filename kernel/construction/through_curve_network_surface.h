#pragma once

// A surface through a network of curves: a family of u curves crossed by a family of v curves.
// u curve i lies at u = i / (uCount − 1) and runs in v, v curve j lies at v = j / (vCount − 1)
// and runs in u; grid[i][j] is where u curve i meets v curve j (the midpoint of the closest pair
// of their points, searched over each curve's own interval and refined by Newton's method).
//
// The surface is the Boolean sum of the two curve interpolants minus the bilinear patch through
// the meeting points: S = P_u + P_v − P_uv, where P_u blends neighbouring u curves linearly in u
// (each curve followed, between its meeting points, at parameters interpolated linearly in v) and
// P_v likewise. It passes through every curve of both families between the outermost meetings
// and through every meeting point; where two curves miss each other by d it stays within d of
// both. Derivatives are exact up to order 2 (one-sided at the curves, where neighbouring cells
// meet with a kink).

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class ThroughCurveNetworkSurface : public Surface {
public:
    // Where one u curve meets one v curve.
    struct Meeting {
        double uCurveParameter = 0.0;
        double vCurveParameter = 0.0;
        Point3D point;          // midpoint of the closest pair
        double distance = 0.0;  // between the two curve points
    };

    // Shares the curves. Throws std::invalid_argument "Through curve network requires at least 2
    // curves in each direction" and "Invalid curve network provided" (a missing or invalid curve,
    // or a curve that meets the other family out of its order); curves that do not meet within
    // the tolerance still give a surface, which isValid then refuses.
    ThroughCurveNetworkSurface(std::vector<std::shared_ptr<Curve>> uCurves, std::vector<std::shared_ptr<Curve>> vCurves,
                               double tolerance);
    // Copies own clones of every curve.
    ThroughCurveNetworkSurface(const ThroughCurveNetworkSurface& other);
    ThroughCurveNetworkSurface& operator=(const ThroughCurveNetworkSurface& other);

    std::string getTypeIdentifier() const override { return "ThroughCurveNetworkSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // Valid curves that all meet within the tolerance.
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return {0.0, 1.0, 0.0, 1.0}; }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Parameters are clamped to the domain.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The union of the curves' boxes grown by the largest meeting distance.
    BoundingBox getBoundingBox() const override;
    // Nearest surface point: a 21 × 21 grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // An empty pointer: a piece of the network is no network of these curves.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // The u curves in reverse order: S(1 − u, v).
    std::unique_ptr<Surface> reverseU() const override;
    // The v curves in reverse order: S(u, 1 − v).
    std::unique_ptr<Surface> reverseV() const override;
    // The two families exchanged: S(v, u).
    std::unique_ptr<Surface> swapUV() const override;
    void applyTransformToGeometry(const Transform3D& transform) override;

    int getUCurveCount() const { return static_cast<int>(uCurves.size()); }
    int getVCurveCount() const { return static_cast<int>(vCurves.size()); }
    const std::vector<std::shared_ptr<Curve>>& getUCurves() const { return uCurves; }
    const std::vector<std::shared_ptr<Curve>>& getVCurves() const { return vCurves; }
    double getIntersectionTolerance() const { return tolerance; }
    // Changes what counts as meeting; the meeting points stay.
    void setIntersectionTolerance(double value) { tolerance = value; }
    // grid[i][j]: u curve i with v curve j.
    std::vector<std::vector<Point3D>> getIntersectionPoints() const;
    const Meeting& getMeeting(int uIndex, int vIndex) const { return grid[uIndex][vIndex]; }
    // Stores the tolerance and searches the meeting points again; true when all meet within it.
    bool refineNetworkIntersections(double newTolerance);

    // At least 2 curves in each family, every curve valid, and each curve meeting the other
    // family's curves in their order (meetsInOrder).
    bool validateCurveNetwork() const;
    // Whether along every curve the meetings with the other family's curves come one after another
    // in that family's order (their curve parameters strictly rising or strictly falling), so that
    // the surface can follow each curve from meeting to meeting.
    bool meetsInOrder() const;
    // Every pair meets within the tolerance.
    bool validateIntersections() const { return getMaxIntersectionError() <= tolerance; }
    bool hasValidIntersectionGrid() const { return validateIntersections(); }
    // The problems found, as texts: missing curves, invalid ones, meetings beyond the tolerance.
    std::vector<std::string> getValidationErrors() const;
    double getMaxIntersectionError() const;
    double getAverageIntersectionError() const;
    // Thin-plate bending energy over the domain.
    double getSurfaceFairness() const;
    void transformNetworkCurves(const Transform3D& transform);

private:
    void buildIntersectionCache();

    std::vector<std::shared_ptr<Curve>> uCurves;
    std::vector<std::shared_ptr<Curve>> vCurves;
    std::vector<std::vector<Meeting>> grid;
    double tolerance;
};

} // namespace orn::geometry
