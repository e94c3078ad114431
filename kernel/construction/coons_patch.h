#pragma once

// The four-sided Coons patch: the bilinearly blended transfinite patch of four boundary curves,
//   S(u, v) = (1 − v) C0(u) + v C1(u) + (1 − u) C2(v) + u C3(v) − B(u, v),
// B the bilinear patch of the corners P00 = C0(0), P10 = C0(1), P01 = C1(0), P11 = C1(1).
// Curve 0 is the edge v = 0 and curve 1 the edge v = 1 (both running in u), curves 2 and 3 the
// edges u = 0 and u = 1 (both running in v); each is read over its own parameter interval.
// Evaluation and derivatives up to order 2 are exact.
//
// With continuity G1 or G2 and boundary requests that take part, the patch is that plain patch plus
// a Hermite-blended correction (CoonsConstraintBlend, with Gregory's rational corner twists) that
// keeps the four sides and meets the requests exactly: an enabled G1 request makes the
// cross-boundary derivative lie in the neighbouring surface's tangent plane, or run along the
// requested direction (pointing into the patch) when no neighbour is named; with continuity G2
// an enabled G2 request makes the normal curvature across the boundary the neighbour's in the
// same direction, or the requested principal curvatures' (Euler's formula). What the patch
// achieves is measured along each such side (a request that cannot hold at a corner, because the
// side meeting there leaves the wanted tangent plane or curvature, is met only approximately).
//
// Its B-spline form interpolates the patch at the Greville points of a tensor-product space: for
// an unconstrained patch whose four curves are polynomial splines, the space of the sides' degrees
// and merged knots (at least cubic, with at least subdivisionLevel + 3 control points each way, so
// the net stays editable), and the form is exact; otherwise a bicubic space with subdivisionLevel + 3
// control points each way, and the form's deviation from the patch is measured.

#include "construction/patch_folds.h"
#include "surfaces/boundary_surface.h"
#include "foundation/spline_space.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

class CoonsConstraintBlend;

class CoonsPatch : public BoundarySurface {
public:
    enum ContinuityType { G0 = 0, G1 = 1, G2 = 2 };

    struct G1Constraint {
        G1Constraint() = default;
        G1Constraint(const Vector3D& direction, double weight_) : tangentDirection(direction), weight(weight_), enabled(true) {}
        Vector3D tangentDirection;
        double weight = 1.0;
        bool autoExtract = false;
        int adjacentSurfaceHandle = -1;
        bool enabled = false;
        // The surface named by adjacentSurfaceHandle, resolved by whoever sets the request.
        std::shared_ptr<const Surface> adjacentSurface;
    };

    struct G2Constraint {
        G2Constraint() = default;
        G2Constraint(double k1, double k2, const Vector3D& d1, const Vector3D& d2, double weight_)
            : curvatureValues{k1, k2}, curvatureDirections{d1, d2}, weight(weight_), enabled(true)
        {
        }
        std::array<double, 2> curvatureValues{0.0, 0.0};
        std::array<Vector3D, 2> curvatureDirections{};
        double weight = 1.0;
        bool autoExtract = false;
        int adjacentSurfaceHandle = -1;
        bool enabled = false;
        std::shared_ptr<const Surface> adjacentSurface;
    };

    struct BoundaryConstraints {
        std::array<G1Constraint, 4> g1Constraints{};
        std::array<G2Constraint, 4> g2Constraints{};
    };

    // Shares the curves. The level is clamped to 1 .. 10. Anything but four curves leaves the
    // patch invalid with "CoonsPatch requires exactly 4 boundary curves".
    CoonsPatch(const std::vector<std::shared_ptr<Curve>>& curves, double tolerance, ContinuityType continuity = G0,
               int subdivisionLevel = 4);
    // Copies share the curves and the requests and start with empty caches.
    CoonsPatch(const CoonsPatch& other);
    CoonsPatch& operator=(const CoonsPatch& other);

    // The patch when it is valid, else null.
    static std::unique_ptr<CoonsPatch> create(std::shared_ptr<Curve> c0, std::shared_ptr<Curve> c1,
                                              std::shared_ptr<Curve> c2, std::shared_ptr<Curve> c3, double tolerance,
                                              ContinuityType continuity = G0, int subdivisionLevel = 4);
    // The patch of four curves given in any order and direction: the order and the directions
    // whose corners meet closest (the given ones when they meet as well as any) are found among
    // all, curves running the wrong way taking reversed copies; G0 at level 4. Null unless there
    // are four curves and some arrangement meets within the tolerance.
    static std::unique_ptr<CoonsPatch> createWithAutoOrdering(const std::vector<std::shared_ptr<Curve>>& curves,
                                                              double tolerance);
    static std::unique_ptr<CoonsPatch> createWithConstraints(std::shared_ptr<Curve> c0, std::shared_ptr<Curve> c1,
                                                             std::shared_ptr<Curve> c2, std::shared_ptr<Curve> c3,
                                                             const BoundaryConstraints& constraints, double tolerance,
                                                             ContinuityType continuity, int subdivisionLevel);

    std::string getTypeIdentifier() const override { return "CoonsPatch"; }
    std::unique_ptr<Surface> clone() const override;
    // Four curves whose corners meet within the tolerance, no two of which run along one another
    // over a stretch (a frame of one curve there and back spans no area).
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return {0.0, 1.0, 0.0, 1.0}; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Parameters are clamped to the domain. Throws std::logic_error for an invalid patch.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // A 21 × 21 grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The moved patch carries its requests along (their directions and neighbours moved too).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // An empty pointer: a piece of a Coons patch is not the Coons patch of its own edges.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // The three below carry the requests to the sides' new places.
    // Curves 0 and 1 reversed, 2 and 3 exchanged: S(1 − u, v).
    std::unique_ptr<Surface> reverseU() const override;
    // Curves 2 and 3 reversed, 0 and 1 exchanged: S(u, 1 − v).
    std::unique_ptr<Surface> reverseV() const override;
    // Curves (2, 3, 0, 1): S(v, u).
    std::unique_ptr<Surface> swapUV() const override;
    // The B-spline form (whatever the arguments say: the patch chooses its own space).
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;

    bool validateBoundaryLoop() const override;
    int getExpectedBoundaryCount() const override { return 4; }

    // Largest corner distance; the largest double for an invalid patch.
    double getMaximumCornerGap() const;
    // Thin-plate bending energy over the domain (0 for a bilinear patch).
    double computeFairnessMetric() const;
    std::vector<Point3D> getCoonsPatchCorners() const;

    // The B-spline form described above (a copy); null when it cannot be built.
    std::unique_ptr<BSplineSurface> toBSpline() const;
    // A B-spline form within `tolerance` of the patch whose normals along the four sides turn from
    // the patch's by at most `angleTolerance` (radians), so that it meets the patch's neighbours as
    // the patch does: the exact form where there is one, else bicubic interpolants on ever finer
    // nets (up to 64 uniform spans each way, their end spans split eight times towards the corners,
    // where the correction turns fastest) until one is within both. Null
    // when none is; the last one's figures are in `deviation` and `angle`.
    std::unique_ptr<BSplineSurface> toBSplineWithin(double tolerance, double angleTolerance, double& deviation,
                                                    double& angle) const;
    // Largest distance between the B-spline form and the patch, over a grid twice as fine as the
    // control net; 0 before the form is built.
    double getBSplineDeviation() const;
    // Whether the B-spline form is exact (polynomial boundary curves).
    bool isBSplineFormExact() const;
    // Largest angle (radians) between the patch's normal and the neighbour's (or between its
    // cross-boundary derivative and the requested direction) at 25 points along a boundary whose G1
    // request took part, closing in on its corners; 0 for a boundary without one.
    double getMeasuredG1Angle(int boundary) const;

    // Largest difference between the patch's normal curvature across a boundary whose G2 request
    // took part and the wanted one, at 25 points along it closing in on its corners; 0 for a
    // boundary without one.
    double getMeasuredG2CurvatureError(int boundary) const;

    // Whether a correction meeting the requests takes part (otherwise the patch is the plain one).
    bool isCorrected() const { return blend() != nullptr; }
    // Where the patch folds over itself (foldsOf), read inside its rim at even steps and where its
    // sides follow their geometry.
    FoldCount folds() const;

    ContinuityType getContinuityType() const { return continuity; }
    int getSubdivisionLevel() const { return subdivisionLevel; }
    const BoundaryConstraints& getBoundaryConstraints() const { return constraints; }
    // Boundaries outside 0 .. 3 are ignored.
    void setG1Constraint(int boundary, const G1Constraint& constraint);
    void setG2Constraint(int boundary, const G2Constraint& constraint);
    // Marks the boundary's requests for extraction from the neighbour (a null neighbour leaves
    // them as they are); boundaries outside 0 .. 3 are ignored.
    void enableAutoConstraintExtraction(int boundary, int neighbourHandle, std::shared_ptr<const Surface> neighbour,
                                        bool g1, bool g2);
    void invalidateCache();

    // The same patch over the same curves and requests at another subdivision level (clamped to
    // 1 .. 10): its B-spline form is the one of that level.
    std::unique_ptr<CoonsPatch> refine(int level) const;
    // Takes `tolerance` for the corners and judges the loop again; true when the corners now
    // meet. A tolerance that is not a positive number is refused (false) and changes nothing.
    bool optimizeCornerConnectivity(double tolerance);

protected:
    void applyTransformToGeometry(const Transform3D& transform) override;

private:
    struct Form {
        std::shared_ptr<BSplineSurface> surface;
        double deviation = 0.0;
        bool exact = false;
        std::array<double, 4> g1Angles{};
        std::array<double, 4> g2CurvatureErrors{};
    };

    // A patch of the same settings over other curves with the given requests.
    std::unique_ptr<CoonsPatch> rebuilt(const std::vector<std::shared_ptr<Curve>>& curves,
                                        const BoundaryConstraints& requests) const;
    std::vector<std::shared_ptr<Curve>> movedCurves(const Transform3D& transform) const;
    const Curve& side(int index) const;
    bool validateCornerConnectivity() const;
    std::array<double, 4> cornerGaps() const;
    const Form& form() const;
    Form buildForm() const;
    // The interpolant of the patch at the Greville grid of uSpace ⊗ vSpace, its deviation measured
    // over a grid twice as fine as its net.
    std::shared_ptr<BSplineSurface> interpolant(const SplineSpace& uSpace, const SplineSpace& vSpace,
                                                double& deviation) const;
    // Largest angle between the normals of the form and the patch at 4 × 64 points of the sides.
    double sideNormalAngle(const BSplineSurface& form) const;
    // The plain bilinearly blended patch at (u, v) in the domain.
    SurfaceEvaluation plainDerivatives(double u, double v, int order) const;
    // The correction meeting the requests; null when none takes part.
    std::shared_ptr<const CoonsConstraintBlend> blend() const;
    // The patch's normal curvature across boundary b at boundary parameter s minus the wanted one;
    // empty where either is undefined.
    std::optional<double> curvatureGap(int b, double s) const;

    ContinuityType continuity;
    int subdivisionLevel;
    BoundaryConstraints constraints;
    mutable std::shared_ptr<const Form> cachedForm;
    mutable std::mutex blendMutex;
    mutable std::shared_ptr<const CoonsConstraintBlend> cachedBlend;
    mutable bool blendBuilt = false;
};

} // namespace orn::geometry
