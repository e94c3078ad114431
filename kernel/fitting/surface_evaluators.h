#pragma once

// Surface sources of the refits: the abstract FitSurfaceInterface and its evaluators of any kernel
// surface, of analytic surfaces and of B-spline surfaces. Every evaluator shares ownership of its
// surface, so a surface deleted from the registry stays alive while it is sampled.

#include "fitting/fit_interfaces.h"
#include "foundation/parameter_records.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

enum class EvaluateSurfaceQuadrant : int { ANY = 0, LOWER_LEFT = 1, LOWER_RIGHT = 2, UPPER_LEFT = 3, UPPER_RIGHT = 4 };

// evaluate writes the point and, for a non-null array, the first `order` of ∂S/∂u, ∂S/∂v, ∂²S/∂u²,
// ∂²S/∂v², ∂²S/∂u∂v. isSingularU(p): the iso curve along u at v = p collapses to a point.
class FitSurfaceInterface {
public:
    virtual ~FitSurfaceInterface() = default;
    virtual ParameterBox getParameterRange() const = 0;
    virtual bool isSingularU(double parameter) const = 0;
    virtual bool isSingularV(double parameter) const = 0;
    virtual bool isClosedU() const { return false; }
    virtual bool isClosedV() const { return false; }
    virtual bool isPeriodicU() const = 0;
    virtual bool isPeriodicV() const = 0;
    virtual const DiscontinuityInfo& getDiscontinuityInfoU() const = 0;
    virtual const DiscontinuityInfo& getDiscontinuityInfoV() const = 0;
    // Parameters strictly inside the range where the source's polynomial pieces meet, however
    // smoothly (the distinct inner knots of a spline), sorted; empty for a source in one piece. A
    // refit with knots there can follow the source exactly.
    virtual std::vector<double> getPieceJointsU() const { return {}; }
    virtual std::vector<double> getPieceJointsV() const { return {}; }
    virtual bool evaluate(double u, double v, foundation::Point3D& position, foundation::Vector3D* derivatives,
                          int order, EvaluateSurfaceQuadrant quadrant) const = 0;
};

// What the three evaluators share: the parameter box of their surface and its breaks — the knots
// of a spline surface by multiplicity, the poles of a sphere as kind-0 breaks of v — extracted on
// the first request and kept.
class SurfaceSourceEvaluator : public FitSurfaceInterface {
public:
    ParameterBox getParameterRange() const override;
    const DiscontinuityInfo& getDiscontinuityInfoU() const override;
    const DiscontinuityInfo& getDiscontinuityInfoV() const override;
    std::vector<double> getPieceJointsU() const override;
    std::vector<double> getPieceJointsV() const override;

protected:
    virtual const Surface& source() const = 0;

private:
    void extract() const;

    mutable DiscontinuityInfo discontinuityInfoU;
    mutable DiscontinuityInfo discontinuityInfoV;
    mutable bool discontinuitiesExtracted = false;
};

// Any kernel surface. Its evaluate fails when the surface cannot give valid derivatives, and sets
// the derivatives beyond the five to zero.
class ExistingSurfaceEvaluator : public SurfaceSourceEvaluator {
public:
    // Throws std::invalid_argument("Surface cannot be null").
    explicit ExistingSurfaceEvaluator(std::shared_ptr<const Surface> surface);

    bool isSingularU(double parameter) const override;
    bool isSingularV(double) const override { return false; }
    bool isClosedU() const override { return surface->isClosed(); }
    bool isClosedV() const override { return surface->isClosed(); }
    bool isPeriodicU() const override;
    bool isPeriodicV() const override;
    bool evaluate(double u, double v, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateSurfaceQuadrant quadrant) const override;

protected:
    const Surface& source() const override { return *surface; }

private:
    std::shared_ptr<const Surface> surface;
};

// An analytic surface (plane, sphere, cylinder, cone, torus).
class AnalyticSurfaceEvaluator : public SurfaceSourceEvaluator {
public:
    // Throws std::invalid_argument("Analytic surface cannot be null").
    explicit AnalyticSurfaceEvaluator(std::shared_ptr<const AnalyticSurface> surface);

    bool isSingularU(double parameter) const override;
    bool isSingularV(double) const override { return false; }
    bool isClosedU() const override { return surface->isClosed(); }
    bool isClosedV() const override { return surface->isClosed(); }
    bool isPeriodicU() const override;
    bool isPeriodicV() const override { return false; }
    bool evaluate(double u, double v, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateSurfaceQuadrant quadrant) const override;

protected:
    const Surface& source() const override { return *surface; }

private:
    std::shared_ptr<const AnalyticSurface> surface;
};

// A B-spline surface: never closed, periodic or singular.
class BSplineSurfaceEvaluator : public SurfaceSourceEvaluator {
public:
    // Throws std::invalid_argument("B-spline surface cannot be null").
    explicit BSplineSurfaceEvaluator(std::shared_ptr<const BSplineSurface> surface);

    bool isSingularU(double) const override { return false; }
    bool isSingularV(double) const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    bool evaluate(double u, double v, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateSurfaceQuadrant quadrant) const override;

protected:
    const Surface& source() const override { return *surface; }

private:
    std::shared_ptr<const BSplineSurface> surface;
};

} // namespace orn::geometry
