#pragma once

// A rational tensor-product surface: one positive weight per control point. Evaluation and every
// structural operation work on the homogeneous net (w·P, w) through the spline core.

#include "foundation/spline_core.h"
#include "surfaces/parametric_surface.h"

#include <memory>
#include <utility>
#include <vector>

namespace orn::geometry {

class BSplineSurface;

class NurbsSurface : public SplineSurface {
public:
    // No validation: callers test isValid.
    NurbsSurface(const std::vector<std::vector<Point3D>>& controlPoints, const std::vector<std::vector<double>>& weights,
                 const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uDegree, int vDegree);
    // A copy views its own arrays.
    NurbsSurface(const NurbsSurface& other);
    NurbsSurface& operator=(const NurbsSurface& other);
    // All weights 1.
    static NurbsSurface fromBSpline(const BSplineSurface& surface);
    // Degree (1, 1) patch on (0, 1)²; the first index of the corner names is u.
    static NurbsSurface createBilinearPatch(const Point3D& p00, const Point3D& p01, const Point3D& p10,
                                            const Point3D& p11);

    std::string getTypeIdentifier() const override { return "NurbsSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return evaluable; }
    ParameterDomain getParameterDomain() const override
    {
        return knotDomain(uKnots, uDegree, vKnots, vDegree);
    }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // An invalid surface evaluates to the origin (its derivative evaluation is not valid);
    // parameters clamp to the domain.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                      const SurfaceGridRow& row) const override;
    // Throws std::runtime_error on an invalid surface.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The piece over the rectangle (clamped to the domain), knot values kept; an empty rectangle
    // or an invalid surface gives an empty pointer.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Reversal mirrors the knots too; these three give an empty pointer for an invalid surface.
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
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

    std::vector<double> getUKnotVector() const override { return uKnots; }
    std::vector<double> getVKnotVector() const override { return vKnots; }
    // The non-rational basis functions of the knot vectors (the rational ones follow with the weights).
    std::vector<double> evaluateUBasisFunctions(double u) const override;
    std::vector<double> evaluateVBasisFunctions(double v) const override;
    std::vector<std::vector<double>> evaluateUBasisDerivatives(double u, int order) const override;
    std::vector<std::vector<double>> evaluateVBasisDerivatives(double v, int order) const override;
    // The structural operations work on the homogeneous net and leave the shape unchanged; an
    // invalid surface gives an empty pointer, and so do a knot outside the domain and a knot that
    // cannot be removed within tolerance. Insertion stops at a multiplicity equal to the degree.
    std::unique_ptr<SplineSurface> insertUKnot(double knot, int times) const override;
    std::unique_ptr<SplineSurface> insertVKnot(double knot, int times) const override;
    std::unique_ptr<SplineSurface> removeUKnot(double knot, double tolerance) const override;
    std::unique_ptr<SplineSurface> removeVKnot(double knot, double tolerance) const override;
    std::unique_ptr<SplineSurface> elevateUDegree(int times) const override;
    std::unique_ptr<SplineSurface> elevateVDegree(int times) const override;

    bool isRational() const;
    // 1.0 outside the weight net.
    double getWeight(int i, int j) const;
    std::vector<std::vector<double>> getWeights() const { return weights; }

    // The spline core's view (valid while the surface lives and is not changed).
    const foundation::spline::SurfaceView& view() const { return view_; }

private:
    using HSurface = foundation::spline::HSurface;

    static std::unique_ptr<NurbsSurface> fromHomogeneous(const HSurface& surface);
    HSurface toHomogeneous() const;
    std::unique_ptr<NurbsSurface> mapped(bool uDirection, const auto& curveOperation) const;
    void refreshFlatNet();
    // Views the flat arrays anew and checks the view once.
    void refreshView();
    // (w·x, w·y, w·z, w) of entry k of the flat net.
    foundation::spline::HPoint weightedPoint(std::size_t k) const;
    bool checkValidity() const;

    std::vector<std::vector<Point3D>> controlPoints;
    std::vector<std::vector<double>> weights;
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    int uDegree = 0;
    int vDegree = 0;
    // Row-major copies of the nets, the layout the spline core evaluates, and whether the data
    // can be evaluated at all (isValid, cached: only the constructor changes it).
    std::vector<Point3D> flatPoints;
    std::vector<double> flatWeights;
    bool evaluable = false;
    // What every evaluation would otherwise form afresh: the homogeneous points of the flat net and
    // the core's knotReciprocals of the knots.
    std::vector<foundation::spline::HPoint> weightedPoints;
    std::vector<double> uReciprocals;
    std::vector<double> vReciprocals;
    // Kept beside the arrays, as every evaluation needs it and nothing in it depends on (u, v).
    foundation::spline::SurfaceView view_;
};

} // namespace orn::geometry
