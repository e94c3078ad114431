#pragma once

// The part of a base surface inside a parameter window; each direction may be left open (its
// full base range). Classification needs no geometry: the window alone decides.

#include "trimming/trimmed_surface/trimmed_surface.h"

namespace orn::geometry::trimmed_surface {

class RectangularTrimmedSurface : public TrimmedSurface {
public:
    // Throw std::invalid_argument for an empty active window and std::out_of_range for an active
    // window reaching beyond the base domain.
    RectangularTrimmedSurface(std::shared_ptr<Surface> base, double uMin, double uMax, double vMin, double vMax,
                              bool trimU, bool trimV);
    RectangularTrimmedSurface(std::shared_ptr<Surface> base, double uMin, double uMax, double vMin, double vMax,
                              const TrimmedSurfaceOptions& options, bool trimU, bool trimV);

    std::string getTypeIdentifier() const override { return "RectangularTrimmedSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // The base rule (its one loop is the window's rectangle) plus a proper window inside the base
    // domain.
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    PointClassification classifyPoint(double u, double v) const override;

    // Stores the bounds, then checks them (the check may throw and leave them stored).
    void setTrimBounds(double uMin, double uMax, double vMin, double vMax);
    void getTrimBounds(double& uMinOut, double& uMaxOut, double& vMinOut, double& vMaxOut) const;
    bool isTrimmedU() const { return trimU; }
    bool isTrimmedV() const { return trimV; }

private:
    void validateTrimBounds() const;
    void createRectangularTrimLoops();
    std::unique_ptr<Surface> onBase(std::unique_ptr<Surface> base, double u0, double u1, double v0, double v1,
                                    bool newTrimU, bool newTrimV) const;

    double uMin;
    double uMax;
    double vMin;
    double vMax;
    bool trimU;
    bool trimV;
};

} // namespace orn::geometry::trimmed_surface
