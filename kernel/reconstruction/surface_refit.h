#pragma once

// Rebuild of any surface as a B-spline surface: iso curves of one direction are refitted as a
// family on shared knots, lofted across the other direction through their iso values, and the
// loft is measured against the source on a dense grid (between the iso curves as well as on
// them). Where it strays beyond the position tolerance, iso curves are added and the pass runs
// again. Breaks of the loft direction are kept: the loft is joined there with a C0 knot.

#include "fitting/fit_interfaces.h"
#include "fitting/surface_evaluators.h"
#include "reconstruction/iso_refit.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class SurfaceRefit {
public:
    // Throws std::invalid_argument "Surface cannot be null", "Options cannot be null", "Orders must
    // be >= 1", "Tolerances must be positive".
    SurfaceRefit(const FitSurfaceInterface* surface, const ParameterBox& box, std::shared_ptr<ApproxOptions> options);
    // Degrees (u, v) and tolerances (position, tangent), the loft direction chosen from the breaks.
    SurfaceRefit(const std::array<int, 2>& orders, const FitSurfaceInterface* surface, const ParameterBox& box,
                 const std::array<double, 2>& tolerances);

    // Loft direction and the first iso values.
    void initialize();
    // At most maxIterations passes (one with quick exit or target control-point counts); true only
    // when the lofted surface is within the position tolerance of the source. The last pass's
    // surface stays available either way.
    bool approximate(int maxIterations);
    // The surface of the last pass (u and v as in the source); null before any pass.
    std::shared_ptr<BSplineSurface> getBSplineSurface() const { return result; }
    // Largest deviation from the source measured on the last pass's surface (0 before any).
    double getMaxDeviation() const { return maxDeviation; }
    bool loftsAlongV() const { return loftAlongV; }

    // A lofted surface fit to use: a net with finite points, degrees of at least 1, knot counts
    // that match the net, and a point (not NaN) at the middle of its domain.
    static bool validateSurface(const std::shared_ptr<BSplineSurface>& surface);
    // Largest distance from the source over the (uSamples + 1) x (vSamples + 1) grid spanning the
    // other surface's domain, ends included. Samples where the source cannot be evaluated are
    // skipped; throws std::invalid_argument for counts below 1 and std::runtime_error when no
    // sample could be evaluated.
    double computeDeviationBetweenSurfaces(const BSplineSurface& other, int uSamples, int vSamples) const;
    // The surface as a one-surface native document at filePath, only when the kernel's debug
    // output is on; true when written.
    static bool saveSurfaceToTORVEX(const std::shared_ptr<BSplineSurface>& surface, const std::string& filePath);

private:
    void determineLoftDirection();
    void generateIsoParameters();
    std::pair<double, double> loftRange() const;
    int loftIndex() const { return loftAlongV ? 1 : 0; }
    int curveIndex() const { return loftAlongV ? 0 : 1; }
    // Parameters of the loft direction where the source has breaks, inside the box.
    std::vector<double> loftBreaks() const;
    std::unique_ptr<IsoRefit> makeFamily() const;
    // The surface through the family's curves at the iso values.
    std::shared_ptr<BSplineSurface> loftIsoSplines(const IsoRefit& family) const;
    // Largest distance to the source over a grid through the curves' spans and between the iso
    // values; the loft intervals that exceed the tolerance are listed in `badIntervals`.
    double measure(const BSplineSurface& surface, const std::vector<double>& curveKnots,
                   std::vector<std::size_t>& badIntervals) const;

    const FitSurfaceInterface* surface;
    ParameterBox box;
    std::array<int, 2> orders;
    std::array<double, 2> tolerances;
    std::shared_ptr<ApproxOptions> options;
    bool loftAlongV = true;
    std::vector<double> isoParameters;
    std::shared_ptr<BSplineSurface> result;
    double maxDeviation = 0.0;
};

} // namespace orn::geometry
