#pragma once

// The kernel's working free-form surface: a non-rational tensor-product B-spline over a
// rectangular control net, evaluated on its stored knot vectors through the spline core.

#include "foundation/spline_core.h"
#include "surfaces/parametric_surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

class BSplineSurface : public SplineSurface {
public:
    // Throws std::invalid_argument("Invalid B-spline surface parameters") when the counts do not
    // fit the degrees, a degree is below 1, the net is empty or not rectangular, or a knot vector
    // decreases.
    BSplineSurface(const std::vector<std::vector<Point3D>>& controlPoints, const std::vector<double>& uKnots,
                   const std::vector<double>& vKnots, int uDegree, int vDegree);
    // A copy views its own arrays.
    BSplineSurface(const BSplineSurface& other);
    BSplineSurface& operator=(const BSplineSurface& other);
    // Clamped uniform knot vectors on [0, 1]; an empty net throws "Control points cannot be empty".
    static BSplineSurface createClamped(const std::vector<std::vector<Point3D>>& controlPoints, int uDegree,
                                        int vDegree);

    std::string getTypeIdentifier() const override { return "BSplineSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return valid_; }
    ParameterDomain getParameterDomain() const override
    {
        return knotDomain(uKnots, uDegree, vKnots, vDegree);
    }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Parameters outside the domain evaluate at the nearest boundary.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                      const SurfaceGridRow& row) const override;
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The piece over the given rectangle (clamped to the domain), knot values kept; an empty
    // rectangle gives an empty pointer.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    // A copy of this surface; the arguments are not needed.
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;
    bool isNurbs() const override { return true; }
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    void applyTransformToGeometry(const Transform3D& transform) override;

    int getUControlPointCount() const override;
    int getVControlPointCount() const override;
    Point3D getControlPoint(int i, int j) const override;
    void setControlPoint(int i, int j, const Point3D& point) override;
    std::vector<std::vector<Point3D>> getControlPoints() const override;
    int getUDegree() const override { return uDegree; }
    int getVDegree() const override { return vDegree; }
    BoundingBox getBoundingBox() const override;

    std::vector<double> getUKnotVector() const override { return uKnots; }
    std::vector<double> getVKnotVector() const override { return vKnots; }
    std::vector<double> evaluateUBasisFunctions(double u) const override;
    std::vector<double> evaluateVBasisFunctions(double v) const override;
    std::vector<std::vector<double>> evaluateUBasisDerivatives(double u, int order) const override;
    std::vector<std::vector<double>> evaluateVBasisDerivatives(double v, int order) const override;
    // Exact insertion; the multiplicity never exceeds the degree (further insertions are skipped,
    // so times < 1 or a knot already that often present gives an unchanged copy). A knot outside
    // the domain gives an empty pointer.
    std::unique_ptr<SplineSurface> insertUKnot(double knot, int times) const override;
    std::unique_ptr<SplineSurface> insertVKnot(double knot, int times) const override;
    // Removes the knot once if every point stays within tolerance; otherwise an empty pointer.
    std::unique_ptr<SplineSurface> removeUKnot(double knot, double tolerance) const override;
    std::unique_ptr<SplineSurface> removeVKnot(double knot, double tolerance) const override;
    // times < 1 gives an unchanged copy; an invalid surface an empty pointer.
    std::unique_ptr<SplineSurface> elevateUDegree(int times) const override;
    std::unique_ptr<SplineSurface> elevateVDegree(int times) const override;

    // Inserts every value of knots (sorted, inside the domain); the shape is unchanged.
    std::unique_ptr<BSplineSurface> refineUKnots(const std::vector<double>& knots) const;
    std::unique_ptr<BSplineSurface> refineVKnots(const std::vector<double>& knots) const;
    // The two halves at t strictly inside the domain (knot values kept); empty pointers otherwise.
    std::pair<std::unique_ptr<BSplineSurface>, std::unique_ptr<BSplineSurface>> splitU(double u) const;
    std::pair<std::unique_ptr<BSplineSurface>, std::unique_ptr<BSplineSurface>> splitV(double v) const;

    // Lengthens the surface across boundary 0 (u min), 1 (u max), 2 (v min) or 3 (v max): every
    // cross-boundary iso-curve goes on from the surface's own tangent for the arc length
    // `distance`, straight (type 0), bending on with its curvature (1, degree at least 3) or with
    // its bend mirrored (2). The tangent plane is continuous across the old edge. The whole
    // surface with the extension is returned; an empty pointer when it cannot be built (a
    // boundary point without a cross direction or tangent plane, or a reach and crease that no
    // refinement brings within their tolerances), with the reason and its figures in `why`.
    std::unique_ptr<BSplineSurface> extend(double distance, int boundary, int type, std::string* why = nullptr) const;

    // The spline core's view of this surface (valid while the surface lives and is not changed).
    const foundation::spline::SurfaceView& view() const { return view_; }
    // A stamp no other state of any B-spline surface in the process has carried: every edit, copy
    // and assignment takes a fresh one, so what was derived from the surface under a stamp holds
    // while the stamp is the same.
    std::uint64_t revision() const { return revision_; }

private:
    using Net = std::vector<std::vector<Point3D>>;
    using HSurface = foundation::spline::HSurface;

    static std::unique_ptr<BSplineSurface> fromHomogeneous(const HSurface& surface);
    HSurface toHomogeneous() const;
    std::unique_ptr<BSplineSurface> mapped(bool uDirection, const auto& curveOperation) const;
    // Called on every edit: forgets the bounding box, views the arrays anew, checks them and takes a
    // new revision.
    void invalidateCache();
    bool checkValidity() const;

    // Extension across one boundary (bspline_surface_extension.cpp).
    std::unique_ptr<BSplineSurface> createExtensionSegment(double distance, int boundary, int type,
                                                           std::string& why) const;

    Net controlPoints;
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    int uDegree = 0;
    int vDegree = 0;
    // Row-major copy of controlPoints, the layout the spline core evaluates.
    std::vector<Point3D> flatPoints;
    // The core's knotReciprocals of uKnots and vKnots, made wherever the knots are set.
    std::vector<double> uReciprocals;
    std::vector<double> vReciprocals;
    // Kept beside the arrays, as every evaluation needs it and nothing in it depends on (u, v).
    foundation::spline::SurfaceView view_;
    std::uint64_t revision_ = 0;
    // isValid, asked of every evaluation through the interface, found again on every edit.
    bool valid_ = false;
    mutable bool cacheValid = false;
    mutable BoundingBox cachedBoundingBox;
};

// Clamped uniform basis over the knot vector createClamped builds for n control points
// (values, first and second derivatives), evaluated through the spline core.
double computeUniformBasisFunction(int i, int p, double t, int n);
double computeUniformBasisDerivative(int i, int p, double t, int n);
double computeUniformBasisSecondDerivative(int i, int p, double t, int n);
// N(i, p)(t) over an arbitrary knot vector.
double coxDeBoorBasis(int i, int p, double t, const std::vector<double>& knots);
double bernsteinBasis(int n, int i, double t);
// Derivative of order 0, 1 or 2; 0 for any other order.
double bernsteinBasisDerivative(int n, int i, double t, int order);

} // namespace orn::geometry
