#pragma once

// A Gordon surface: the surface through a network of curves. U curve i is a function of u lying
// at v = v_i; V curve j is a function of v lying at u = u_j; each curve is read over its own
// parameter interval. The values v_i and u_j are the network's intersection parameters: U curve i
// meets V curve j at its own unit parameter u_j, and V curve j meets it at v_i. By default they are
// spread evenly (v_i = i / (nU − 1), u_j = j / (nV − 1)). The surface is the Boolean sum
//   S(u, v) = Σ_i φ_i(v) C_i(u) + Σ_j ψ_j(u) D_j(v) − Σ_i Σ_j φ_i(v) ψ_j(u) P_ij,
// where φ and ψ are the cardinal blending functions of each family at its values
// (NodeInterpolationBasis: the Lagrange polynomials up to four curves, cubic spline interpolation
// beyond) and P_ij is the midpoint of C_i(u_j) and D_j(v_i). Where the curves meet, S passes through
// every curve of both families: S(u, v_i) = C_i(u) and S(u_j, v) = D_j(v). A network in which some
// C_i(u_j) and D_j(v_i) lie further apart than the tolerance gives an invalid surface (away from the
// nodes it could lie far from its curves). Evaluation and derivatives up to order 2 are exact. The
// domain is the unit square.

#include "construction/node_interpolation_basis.h"
#include "construction/through_curve_network_surface.h"
#include "curves/curve.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BasicGordonSurface : public Surface {
public:
    // Shares the curves. Throws std::invalid_argument "Gordon surface requires non-empty curve
    // arrays" / "Gordon surface requires at least 2 curves in each direction" / "Gordon surface
    // requires valid curves", and std::runtime_error "Gordon surface initialization failed: ..."
    // when a curve cannot be evaluated while the crossings are computed. uCurveParameters holds v_i
    // for each U curve and vCurveParameters u_j for each V curve; an empty list spreads its family
    // evenly. Throws std::invalid_argument "Gordon surface U curve parameters: ..." (or V) when a
    // list does not hold one value per curve or its values are not strictly increasing in [0, 1].
    BasicGordonSurface(const std::vector<std::shared_ptr<Curve>>& uCurves,
                       const std::vector<std::shared_ptr<Curve>>& vCurves, double tolerance,
                       const std::vector<double>& uCurveParameters = {},
                       const std::vector<double>& vCurveParameters = {});

    std::string getTypeIdentifier() const override { return "BasicGordonSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // Valid curves meeting at every node within the tolerance.
    bool isValid() const override { return valid; }
    ParameterDomain getParameterDomain() const override { return {0.0, 1.0, 0.0, 1.0}; }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Throw std::invalid_argument "Parameters outside valid domain [0,1] x [0,1]" (NaN included).
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The grid's curve samples, blending values and node rows are computed once per grid line
    // and the points combined from them by matrix products: the same points as evaluate at a
    // fraction of the cost. Throws as evaluate for a parameter outside the domain.
    void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                      const SurfaceGridRow& row) const override;
    // The Boolean sum itself, whatever a derived surface adds to its evaluation.
    SurfaceEvaluation evaluateNetwork(double u, double v, int order) const;
    // The curves' boxes merged with a 21 × 21 sample of the surface (the blend may leave the hull
    // of the curves slightly between them).
    BoundingBox getBoundingBox() const override;
    // A 21 × 21 grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // An empty pointer: a piece of the surface is not the Gordon surface of any network of these
    // curves.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // S(1 − u, v): U curves reversed, V curves in reverse order.
    std::unique_ptr<Surface> reverseU() const override;
    // S(u, 1 − v): V curves reversed, U curves in reverse order.
    std::unique_ptr<Surface> reverseV() const override;
    // S(v, u): the families exchanged.
    std::unique_ptr<Surface> swapUV() const override;

    const std::vector<std::shared_ptr<Curve>>& getUCurves() const { return uCurves; }
    const std::vector<std::shared_ptr<Curve>>& getVCurves() const { return vCurves; }
    // v_i of each U curve and u_j of each V curve.
    const std::vector<double>& getUCurveParameters() const { return vBasis.getNodes(); }
    const std::vector<double>& getVCurveParameters() const { return uBasis.getNodes(); }
    // Both families at their default, evenly spread values.
    bool isEvenlySpaced() const;
    // grid[i][j]: U curve i with V curve j.
    const std::vector<std::vector<Point3D>>& getIntersectionGrid() const { return grid; }
    double getTolerance() const { return tolerance; }
    // The network as a through-curve-network surface (null when that class refuses the network).
    const ThroughCurveNetworkSurface* getTCNFoundation() const { return tcnFoundation.get(); }
    // This surface minus the through-curve-network surface at (u, v); zero without one.
    Vector3D compareWithTCN(double u, double v) const;

    // Largest |C_i(u_j) − D_j(v_i)|.
    double computeMaxIntersectionError() const;
    // How far the surface strays from its curves where they miss each other at the nodes: along U
    // curve i it stands off by Σ_j φ_j(u) (D_j(v_i) − C_i(u_j)) / 2, each node's miss carried by
    // the blend across the V curves, and likewise along the V curves; at the blends' samples.
    double computeMaxPassageError() const;
    // The larger swing of the two blends (NodeInterpolationBasis::swing).
    double blendSwing() const { return std::max(uBasis.swing(), vBasis.swing()); }
    // The tolerance exceeds that error.
    bool validateIntersectionConsistency() const { return computeMaxIntersectionError() < tolerance; }
    // Every curve of both families is reproduced within tol at 21 samples.
    bool testCurvePassage(double tol) const;

protected:
    void applyTransformToGeometry(const Transform3D& transform) override;

private:
    void initialise();
    void computeIntersectionGrid();
    void buildFoundation();
    void checkDomain(double u, double v) const;

    std::vector<std::shared_ptr<Curve>> uCurves;
    std::vector<std::shared_ptr<Curve>> vCurves;
    NodeInterpolationBasis uBasis; // across the V curves, in u
    NodeInterpolationBasis vBasis; // across the U curves, in v
    std::vector<std::vector<Point3D>> grid;
    std::shared_ptr<ThroughCurveNetworkSurface> tcnFoundation;
    double tolerance;
    bool valid = false;
};

} // namespace orn::geometry
