#pragma once

// A smooth patch over a closed loop of three or more boundary curves. The boundary is sampled into
// constraints (BoundaryConstraintExtractor) and fitted by a scattered-data interpolant, as a height
// field over the best-fit plane of the samples: either a thin-plate-spline field through the
// boundary points, or, when curves lying on neighbouring surfaces bring normals, the zero set of a
// Hermite RBF implicit function through points and normals, read along the plane's normal. The fit
// is then interpolated by a bicubic B-spline over the samples' box in that plane, which covers the
// hole (the loop lies inside it). The patch evaluates through the B-spline once it exists and
// directly through the fitted field before.

#include "construction/boundary_constraint_extractor.h"
#include "construction/hrbf_interpolator.h"
#include "construction/rbf_thin_plate_spline.h"
#include "foundation/spline_space.h"
#include "surfaces/boundary_surface.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Core>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orn::geometry {

struct NSidedPatchParameters {
    NSidedPatchParameters() { updateRBFParameters(); }

    std::vector<bool> curve_directions;  // true: the curve runs along the loop (start to end)
    std::vector<int> continuity_levels;  // -1 leave out, 0 G0, 1 G1, 2 G2
    std::vector<double> curve_weights;   // weighs each curve's constraints
    int u_spans = 8;                     // B-spline spans (control points = spans + 3)
    int v_spans = 8;
    double regularization_blend = 0.5;   // 0 smoothest .. 1 closest interpolation
    int reserved_int_1 = 50;             // the next seven are kept for callers, not read
    double reserved_real_1 = 1e-6;
    bool reserved_flag_1 = false;
    double position_tolerance = 0.001;   // a length; sets samples_per_curve; quality threshold
    double reserved_real_2 = 0.5;
    double reserved_real_3 = 0.1;
    double gap_tolerance = 0.01;         // allowed closure gap
    int interpolation_method = 0;        // 0 thin-plate RBF, 1 Hermite RBF
    double regularization = 0.0;         // set by updateRBFParameters
    bool use_polynomial_terms = true;
    int samples_per_curve = 0;           // set by updateRBFParameters
    bool auto_select_method = true;
    std::string name = "NSided_Patch";
    bool reserved_flag_2 = false;
    bool reserved_flag_3 = true;
    bool reserved_flag_4 = false;
    // Refit the B-spline to dense boundary samples and the tangent planes of neighbouring surfaces
    // (curves on them at G1 or G2), or to the samples alone where the interpolated field misses the
    // boundary by more than the position tolerance. The refit bends the margin of the box outside the loop where
    // neighbours disagree with one another at the loop's corners.
    bool hold_tangent_boundaries = true;
    // Samples per curve on a neighbouring surface for that refit, which holds the patch to the curve
    // and to the surface's tangent plane at three stations per sample; 0 as along the other curves.
    int surface_curve_samples = 0;

    // regularization from the blend; 20, 15 or 10 samples per curve for tolerances below 0.001,
    // below 0.01 and above of the loop's size (its diameter, which a turn keeps; a patch passes its
    // own); with auto selection, the Hermite method when a curve asks for G1 or G2.
    void updateRBFParameters(double loopSize = 1.0);
};

// Measured on the B-spline result: closest distances to it of 100 points along each boundary
// curve (each foot searched from the point's own place in the fitting plane), the fit's own residual, the mean |Gaussian curvature|
// over a 10 × 10 grid. The condition number is not estimated: -1.
struct SurfaceQualityMetrics {
    double max_deviation = 0.0;
    double rms_deviation = 0.0;
    double condition_number = 0.0;
    double fitting_residual = 0.0;
    double surface_fairness = 0.0;
    bool meets_tolerances = false;
};

struct ValidationResults {
    bool is_valid = false;
    bool is_closed = false;
    double max_gap = 0.0;
    bool has_intersections = false;
    std::vector<int> invalid_curve_indices;
    std::string error_message;

    // Readable lines: open loop (with the gap), intersections, bad curves, technical error.
    std::vector<std::string> getIssuesList() const;
};

class RBFNSidedPatch : public BoundarySurface {
public:
    // Every curve along the loop at G1 with weight 1.
    RBFNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves, double tolerance);
    // Base tolerance p.gap_tolerance; per-curve lists of the wrong length are cut or filled with
    // (along the loop, G1, weight 1).
    RBFNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves, const NSidedPatchParameters& p);
    RBFNSidedPatch(const RBFNSidedPatch& other);
    RBFNSidedPatch& operator=(const RBFNSidedPatch&) = delete;

    void setParameters(const NSidedPatchParameters& p);
    const NSidedPatchParameters& getParameters() const { return parameters; }

    // Replaces the loop, validates, samples, fits and converts; the B-spline (shared with the
    // patch) or null, the reason in getValidationResults().error_message.
    std::shared_ptr<BSplineSurface> createFromBoundaries(const std::vector<std::shared_ptr<Curve>>& curves,
                                                         const NSidedPatchParameters& p);
    // Samples the boundary; true when it gave at least one constraint.
    bool extractBoundaryConstraints(int samplesPerCurve);
    // extractBoundaryConstraints at the parameters' sample count, then the fit (no conversion).
    bool fitToBoundary();
    bool isFitted() const;
    const BoundaryConstraintExtractor::BoundaryConstraints& getBoundaryConstraints() const { return boundary_constraints; }
    std::shared_ptr<BSplineSurface> getBSplineSurface() const { return bspline_surface; }

    // Measures the B-spline result (zeros without one) and keeps the figures.
    SurfaceQualityMetrics analyzeSurfaceQuality();
    // The same figures for another surface over the patch's parameters (a stored copy).
    SurfaceQualityMetrics measureQuality(const Surface& surface) const;
    const SurfaceQualityMetrics& getQualityMetrics() const { return quality_metrics; }
    // The largest distance of the boundary curves (all but those left out) from another surface
    // over the patch's parameters: at `stations` evenly spaced parameters of each and at the peaks
    // between them, each point's foot found from its own place in the fitting plane, as
    // measureQuality measures them.
    double boundaryDeviation(const Surface& surface, int stations) const;
    // A grid of 10 (resolution 0), 30 (2) or 20 vertices each way over the fitted field, with
    // normals, (u, v) and quads; empty before a fit.
    SurfaceMesh generatePreview(int resolution) const;
    // max(6, min(2n, 12)) spans for n curves, 4 more (at most 20) below a position tolerance of
    // 0.001 of the loop's size.
    void calculateOptimalSpans(int& uSpans, int& vSpans) const;
    bool isUsingHRBF() const { return parameters.interpolation_method == 1; }

    // Boundary checks: enough valid curves, the loop closed within the gap tolerance (junctions in
    // the curves' directions), no two non-adjacent curves touching.
    bool validateBoundaryConfiguration(ValidationResults& results);
    const ValidationResults& getValidationResults() const { return validation_results; }
    // One entry per junction: the exit and entry points, their distance and midpoint.
    void analyzeBoundaryGaps(std::vector<Point3D>& midpoints, std::vector<double>& gaps,
                             std::vector<Point3D>& endPoints) const;

    std::string getTypeIdentifier() const override { return "RBFNSidedPatch"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Throw std::runtime_error "N-sided patch surface not yet created" before a fit.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The B-spline's; (0.5, 0.5) without it.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The B-spline's results; std::runtime_error without it.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    bool validateBoundaryLoop() const override;
    // Any loop of three or more curves.
    int getExpectedBoundaryCount() const override;

protected:
    void applyTransformToGeometry(const Transform3D& transform) override;

private:
    // The plane the field stands on: origin, in-plane axes x and y and normal z (rows of axes).
    struct Frame {
        Eigen::Vector3d origin = Eigen::Vector3d::Zero();
        Eigen::Matrix3d axes = Eigen::Matrix3d::Identity();
        Eigen::Vector3d toLocal(const Point3D& p) const { return axes * (p.asVector() - origin); }
        Point3D toWorld(const Eigen::Vector3d& q) const { return Point3D(origin + axes.transpose() * q); }
        Vector3D directionToWorld(const Eigen::Vector3d& d) const { return Vector3D(axes.transpose() * d); }
    };

    void initializeInterpolationEngine();
    // The boundary curves' diameter, which the tolerances' shares are taken of.
    double loopSize() const;
    bool buildConstraintSystem();
    bool buildThinPlateSplineConstraints();
    bool fitRBFSurface();
    bool convertToBSpline();
    // True when a curve on a neighbouring surface asks for G1 or G2.
    bool hasTangentBoundary() const;
    // Refits the net's heights so that the B-spline passes through dense samples of the boundary
    // and takes the neighbouring surfaces' tangent planes along curves on them.
    void holdToBoundary(const SplineSpace& u, const SplineSpace& v, std::vector<std::vector<Point3D>>& net) const;
    // Samples per curve at which the net is held to the boundary and judged against it.
    int boundaryFitSamples() const;
    void placeFrame();
    // The unit normal of the loop's area vector, each curve read on from the one before; zero
    // where the loop spans next to no area.
    Eigen::Vector3d loopAreaNormal() const;
    // Local height of the field above (x, y) of the plane; empty where the Hermite zero set does
    // not cross the line.
    std::optional<double> heightAt(double x, double y) const;
    // (x, y) of the plane at patch parameters (u, v).
    Eigen::Vector2d planePoint(double u, double v) const;
    // Points of the measured curves, each at `stations` evenly spaced parameters.
    std::vector<Point3D> boundaryStations(int stations) const;
    // The boundary curves the patch is measured against: all but those left out.
    std::vector<const Curve*> measuredCurves() const;
    // The patch's miss of its curves: the largest distance all along them and the RMS over the
    // stations.
    struct BoundaryMiss {
        double max = 0.0;
        double rms = 0.0;
    };
    BoundaryMiss measureBoundary(const Surface& surface, int stations) const;
    // Each point's distance from the surface: to its nearest foot, searched from the parameters
    // of its place in the fitting plane.
    std::vector<double> distancesTo(const Surface& surface, std::span<const Point3D> points) const;
    Point3D evaluateDirect(double u, double v) const;
    SurfaceEvaluation evaluateDirectDerivatives(double u, double v, int order) const;
    void invalidateCache();

    // Hermite path.
    std::vector<HRBFInterpolator::ConstraintPoint> convertToHRBFConstraints() const;
    bool fitHRBFSurface();
    std::optional<double> hrbfHeight(double x, double y) const;

    // Boundary checks.
    bool checkBoundaryClosure(double& maxGap) const;
    bool detectCurveIntersections() const;
    // Where the boundary touches or crosses itself, the curves that meet and where.
    std::optional<std::string> curveContact() const;
    bool hasCurveOnSurface() const;
    std::pair<Point3D, Point3D> junction(std::size_t i) const;

    NSidedPatchParameters parameters;
    std::unique_ptr<RBFThinPlateSpline> rbf_engine;
    std::unique_ptr<HRBFInterpolator> hrbf_engine;
    std::shared_ptr<BSplineSurface> bspline_surface;
    BoundaryConstraintExtractor::BoundaryConstraints boundary_constraints;
    SurfaceQualityMetrics quality_metrics;
    mutable ValidationResults validation_results;
    mutable bool validated = false;
    Frame frame;
    // The box of the field in the plane: x0, x1, y0, y1, and the heights' range z0, z1.
    double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0, z0 = 0.0, z1 = 0.0;
    bool fitted = false;
    // The field stands on the loop's spanning plane whatever the samples' plane.
    bool onSpanningPlane = false;
};

} // namespace orn::geometry
