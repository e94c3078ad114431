#pragma once

// Surfaces defined by a rectangular control net (`ParametricSurface`) and, among them, those with
// knot vectors (`SplineSurface`). The order of the virtual operations continues that of `Surface`.

#include "surfaces/surface.h"

#include <memory>
#include <span>
#include <vector>

namespace orn::geometry {

class ParametricSurface : public Surface {
public:
    virtual int getUControlPointCount() const = 0;
    virtual int getVControlPointCount() const = 0;
    virtual Point3D getControlPoint(int i, int j) const = 0;
    virtual void setControlPoint(int i, int j, const Point3D& point) = 0;
    // Indexed [u index][v index].
    virtual std::vector<std::vector<Point3D>> getControlPoints() const = 0;
    virtual int getUDegree() const = 0;
    virtual int getVDegree() const = 0;
    // Area of the control net, each cell split along its P10–P01 diagonal.
    virtual double getControlPolygonArea() const;

    // The box of the control net, which encloses the surface.
    BoundingBox getBoundingBox() const override;
};

class SplineSurface : public ParametricSurface {
public:
    virtual std::vector<double> getUKnotVector() const = 0;
    virtual std::vector<double> getVKnotVector() const = 0;
    virtual int getUKnotCount() const;
    virtual int getVKnotCount() const;
    virtual int findUKnotSpan(double u) const;
    virtual int findVKnotSpan(double v) const;
    virtual bool isValidKnotVectors() const;
    // All getUControlPointCount() basis values at u (zero outside the p + 1 active ones).
    virtual std::vector<double> evaluateUBasisFunctions(double u) const = 0;
    virtual std::vector<double> evaluateVBasisFunctions(double v) const = 0;
    // result[k][i] = k-th derivative of basis function i at u, k = 0..order.
    virtual std::vector<std::vector<double>> evaluateUBasisDerivatives(double u, int order) const = 0;
    virtual std::vector<std::vector<double>> evaluateVBasisDerivatives(double v, int order) const = 0;
    virtual std::unique_ptr<SplineSurface> insertUKnot(double knot, int times) const = 0;
    virtual std::unique_ptr<SplineSurface> insertVKnot(double knot, int times) const = 0;
    virtual std::unique_ptr<SplineSurface> removeUKnot(double knot, double tolerance) const = 0;
    virtual std::unique_ptr<SplineSurface> removeVKnot(double knot, double tolerance) const = 0;
    virtual std::unique_ptr<SplineSurface> elevateUDegree(int times) const = 0;
    virtual std::unique_ptr<SplineSurface> elevateVDegree(int times) const = 0;

    // [U[p], U[size − p − 1]] × [V[q], V[size − q − 1]]; (0, 1, 0, 1) while a vector is empty.
    ParameterDomain getParameterDomain() const override;

protected:
    // getParameterDomain from knot vectors at hand, for the classes that keep their own and are
    // asked for the domain at every evaluation through the interface.
    static ParameterDomain knotDomain(std::span<const double> U, int p, std::span<const double> V, int q);
};

} // namespace orn::geometry
