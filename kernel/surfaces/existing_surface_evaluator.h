#pragma once

// The surface input of the fitting engines, and its adapter over an existing kernel surface.
// Minimal version for the general B-spline conversion; the fitting engines will replace it.

#include "surfaces/surface.h"

#include <memory>
#include <vector>

namespace orn::geometry {

class FitSurfaceInterface {
public:
    virtual ~FitSurfaceInterface() = default;
    virtual ParameterBox getParameterRange() const = 0;
    virtual bool isClosed() const = 0;
    virtual bool isPeriodicU() const = 0;
    virtual bool isPeriodicV() const = 0;
    // Interior parameters where the surface is only position-continuous (kinks), ascending.
    virtual std::vector<double> getUDiscontinuities() const = 0;
    virtual std::vector<double> getVDiscontinuities() const = 0;
    virtual SurfaceEvaluation evaluate(double u, double v, int order) const = 0;
};

class ExistingSurfaceEvaluator : public FitSurfaceInterface {
public:
    // Throws std::invalid_argument("Surface cannot be null") for an empty pointer.
    explicit ExistingSurfaceEvaluator(std::shared_ptr<const Surface> surface);

    ParameterBox getParameterRange() const override;
    bool isClosed() const override { return surface->isClosed(); }
    bool isPeriodicU() const override { return surface->isPeriodicU(); }
    bool isPeriodicV() const override { return surface->isPeriodicV(); }
    std::vector<double> getUDiscontinuities() const override;
    std::vector<double> getVDiscontinuities() const override;
    SurfaceEvaluation evaluate(double u, double v, int order) const override
    {
        return surface->evaluateDerivatives(u, v, order);
    }

private:
    std::shared_ptr<const Surface> surface;
};

} // namespace orn::geometry
