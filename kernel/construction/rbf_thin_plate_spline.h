#pragma once

// A scattered-data height field z = f(x, y) of thin-plate radial functions φ(r) = r² ln r centred at
// the position constraints, plus a quadratic polynomial taken about the centres' middle in units of
// their spread (so that data far from the origin are fitted as well as data at it). Position,
// tangent (∂f/∂x, ∂f/∂y), normal and curvature (∂²f/∂x², ∂²f/∂y², ∂²f/∂x∂y) constraints are
// weighted rows of one least-squares system: positions alone are interpolated, derivative rows are
// met as far as the position centres allow, in proportion to their weights. The radial weights are
// kept orthogonal to the quadratics (Σ w_j q(c_j) = 0), so data taken from a quadratic are
// reproduced by the polynomial alone. Derivatives, and the curvature rows, use the exact Hessian of
// φ(|x − c|). Only x and y of the constraint points place them.

#include "curves/curve.h"
#include "foundation/point.h"
#include "foundation/vector3d.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>
#include <vector>

namespace orn::geometry {

enum class RBFConstraintType { Position = 0, Tangent = 1, Normal = 2, Curvature = 3 };

struct RBFConstraint {
    RBFConstraintType type;
    foundation::Point3D position; // z is the target height of a position constraint
    foundation::Vector3D direction;
    double weight;
};

// The boundary of an N-sided fill: its curves and, side by side, the constraints taken along them.
// The curves are carried for the caller; only the constraints enter a fit.
struct BoundaryInfo {
    explicit BoundaryInfo(int sides) : numSides(sides) {}

    std::vector<std::shared_ptr<Curve>> curves;
    std::vector<std::vector<RBFConstraint>> boundaryConstraints;
    int numSides;
};

class RBFThinPlateSpline {
public:
    // φ(r) = r² ln r and its first two derivatives r (2 ln r + 1) and 2 ln r + 3; each 0 below r = 1e-15.
    static double ThinPlateSplineBasis(double r);
    static double ThinPlateSplineBasisDerivative(double r);
    static double ThinPlateSplineBasisSecondDerivative(double r);

    void AddPositionConstraint(const foundation::Point3D& p, double value, double weight);
    void AddTangentConstraint(const foundation::Point3D& p, const foundation::Vector3D& slope, double weight);
    // The normal is normalised; the row asks −nx ∂f/∂x − ny ∂f/∂y = nz.
    void AddNormalConstraint(const foundation::Point3D& p, const foundation::Vector3D& normal, double weight);
    // (fxx, fyy, fxy) as x, y, z.
    void AddCurvatureConstraint(const foundation::Point3D& p, const foundation::Vector3D& second, double weight);
    // Every constraint of every side, side by side. samplesPerSide changes nothing: the curves are
    // not sampled here.
    void AddBoundaryConstraints(const BoundaryInfo& info, int samplesPerSide);
    void ClearConstraints();
    void GetConstraintCounts(int& positions, int& tangents, int& normals, int& curvatures) const;
    // At least 3 position constraints.
    bool ValidateConstraintSystem() const;

    // Least squares by a rank-revealing factorisation, regularisation added on the radial diagonal
    // as given, in model units.
    // False without 3 position constraints or for a failed solve. The domain becomes the
    // constraints' x-y box widened by 10 % each way. Without the polynomial terms the field is
    // radial functions alone: it no longer reproduces quadratic (not even affine) data exactly.
    bool Fit(double regularization, bool usePolynomialTerms);
    // As Fit, with the regularisation weighed in units of the centres' spread (as the stored one
    // is), so that the same data scaled are fitted to the same field scaled.
    bool FitAtEverySize(double regularization, bool usePolynomialTerms);
    // Fit with the stored numbers below, which weigh with the radial functions in units of the
    // centres' spread, so that a cloud is fitted alike at every size. When the system's condition
    // number (its largest over its smallest singular value) exceeds the stored cap, the stored
    // regularisation grows tenfold, for this fit and later ones, and is added to the radial
    // diagonal once more before the solve.
    bool Fit();
    // What Fit() uses: the regularisation (1e-12 unless set) and the condition cap (1e12 unless set);
    // storing them leaves the field as fitted.
    void SetNumericalParameters(double regularization, double maxConditionNumber);
    // Whether Fit() adds the quadratic polynomial (on unless set); a change unfits the field.
    void SetUsePolynomialTerms(bool on);
    bool IsFitted() const { return fitted; }
    // Throw std::runtime_error "RBF surface not fitted yet" before a fit.
    double EvaluateAt(double x, double y) const;
    // f, with ∂f/∂x and ∂f/∂y written to dfdx and dfdy.
    double EvaluateWithDerivatives(double x, double y, double& dfdx, double& dfdy) const;
    // f, fx, fy, fxx, fyy, fxy.
    std::array<double, 6> EvaluateWithSecondDerivatives(double x, double y) const;
    void GetDomainBounds(double& uMin, double& uMax, double& vMin, double& vMax) const;
    // The rectangle that ConvertToBSpline covers, unchecked, until the next fit sets its own. The
    // field itself is defined everywhere and stays as fitted.
    void SetDomainBounds(double uMin, double uMax, double vMin, double vMax);
    // Largest and root-mean-square height error at the position constraints.
    void GetFittingQuality(double& maxError, double& rmsError) const;
    // The same, with a third figure that this field does not compute and reports as −1 (the slot
    // where a condition number would go); all three are −1 before a fit.
    void GetFittingQuality(double& maxError, double& rmsError, double& third) const;
    // The bicubic interpolant of the field at the Greville points of controlCount × controlCount
    // clamped uniform control points over the domain, and its largest deviation from the field at
    // twice that density. Throws std::runtime_error before a fit.
    std::shared_ptr<BSplineSurface> ConvertToBSpline(int controlCount, double* deviation = nullptr) const;
    // The conversion above with `samples` control points each way. uCount and vCount are accepted
    // and change nothing; the conversion is bicubic, so a degree other than 3 throws
    // std::invalid_argument naming it (as does an unfitted field std::runtime_error).
    std::shared_ptr<BSplineSurface> ConvertToBSpline(int uDegree, int vDegree, int uCount, int vCount,
                                                     int samples) const;
    // The constraints become the boundary's (AddBoundaryConstraints) followed by extra, and the field
    // is fitted to them (default regularisation and polynomial terms). numSides changes nothing: the
    // sides are those of info.
    bool FillNSidedBoundary(const BoundaryInfo& info, int numSides, const std::vector<RBFConstraint>& extra);

private:
    bool fit(double regularization, bool usePolynomialTerms, bool inSpreadUnits, bool capCondition);

    std::vector<RBFConstraint> constraints;
    std::vector<foundation::Point3D> centers;
    std::vector<double> weights;
    std::array<double, 6> polynomial{};
    std::array<double, 3> polynomialFrame{0.0, 0.0, 1.0}; // the middle (x, y) and spread the quadratic is taken in
    double uMin = 0.0, uMax = 1.0, vMin = 0.0, vMax = 1.0;
    bool fitted = false;
    double storedRegularization = 1e-12;
    double maxConditionNumber = 1e12;
    bool usePolynomial = true;
};

// An unfitted field with a position constraint (height p.z) at every point and, when useTangents is
// at least 1, a tangent constraint (the slopes x, y of tangents[i]) at each of the first
// min(points, tangents) points; every weight 1.
std::shared_ptr<RBFThinPlateSpline> CreateRBFFromPoints(const std::vector<foundation::Point3D>& points,
                                                        const std::vector<foundation::Vector3D>& tangents,
                                                        int useTangents);
// A field filled (FillNSidedBoundary) over the curves with a position constraint at each interior
// point, returned whether or not the fit succeeded (IsFitted tells). The curves are carried in the
// boundary record and not sampled, so only the interior points shape the field.
std::shared_ptr<RBFThinPlateSpline> CreateRBFForNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves,
                                                            int numSides,
                                                            const std::vector<foundation::Point3D>& interiorPoints);

} // namespace orn::geometry
