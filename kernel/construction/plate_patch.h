#pragma once

// The plate patch of four boundary curves: the Coons patch of the curves, made fair by a thin-plate
// solve. The patch is a bicubic B-spline on clamped knots, uniform but where a side speeds up. Its
// boundary rows interpolate the boundary curves at the Greville points; rows next to the boundary
// that the continuity order fixes take the Coons patch's values (G0: none, G1: one, G2: two on each
// side: the Coons patch's cross-boundary tangents, and second derivatives, are kept); every other
// control point minimises the surface's own thin-plate energy ∫∫ |Suu|² + 2 |Suv|² + |Svv|² du dv,
// a quadratic form in the control net, reached by at most `maxIterations` preconditioned
// conjugate-gradient steps from the Coons patch's interpolant: each step lowers the energy, so the
// faired plate bends no more than that interpolant and comes nearer the fairest one with every step
// allowed. The control count grows (8, 16, 32, 64 each way, each span halved again and again where
// a boundary curve's speed changes by more than a factor of e over it, so that a side pulled by a
// heavy weight is followed; then the same with the Coons patch's own cubic knots added, those of
// polynomial boundary curves, so that a side of many spans is met exactly, or else the sides' own
// knots, as often as their continuity there asks, so that a side whose curvature jumps at a knot is
// met) until the boundary meets the curves within the position tolerance, as the points they pass
// through (a straight side whose parameter runs unevenly is met as the line), read at the net's
// knots, five points per knot span and wherever a curve turns (at its knots, and where it runs
// fast) and bounded between those over every step, however fast the side runs there, and, for
// a plate left unfaired whose sides are polynomial, until it keeps within the tolerance of their
// Coons patch at the same parameters over every cell (bounded by the two nets brought onto common
// knots; a coarse net meets a polyline's rim but smooths the creases its kinks run across the
// patch); beyond that the construction fails with the error reached. A plate whose normal turns back between
// neighbours of a grid that follows its sides folds over itself (a frame that turns back at a
// corner, as a dart's, or a side that runs backward for a moment) and is refused, naming where; so
// is a frame whose sides run along one another, spanning no area. A faired plate that stands past
// the hull of the Coons patch by more than a thousandth of the frame's size (beyond what the Coons
// patch's interpolant does and the tolerance) keeps the Coons patch's rows next to its frame
// instead, or is refused naming how far. Coplanar boundaries give a plane; boundaries that are
// cubic polynomials are met exactly. Where the plate of the sides as drawn folds (or their Coons patch
// does) and a side's speed spreads more than a hundredfold (a rational line or arc of weights far
// apart), the plate is built again with such sides read by their length (their own pieces, only
// their parameters moved, so the boundary is still the side drawn): the Coons blend of sides run so
// unevenly folds where that of the same sides run by length may be sound. Where that plate folds
// or misses too, the refusal of the sides as drawn is given.
//
// The curves may come in the Coons order (v = 0, v = 1, u = 0, u = 1) or as a loop, either way
// round: they are arranged so that their ends meet at the corners within the position tolerance.

#include "construction/coons_patch.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

class PlateCoonsPatch {
public:
    enum ContinuityOrder { G0 = 0, G1 = 1, G2 = 2 };

    // Measured on the finished patch along each edge, at the net's knots, five points per knot
    // span and wherever its side turns; the position error is bounded between those too.
    struct Quality {
        // Largest distance between an edge and its boundary curve as point sets, either way.
        double positionError = 0.0;
        // Largest difference of cross-boundary first derivatives from the Coons patch's where the
        // curve passes nearest the edge's point (G1, G2).
        double tangentError = 0.0;
        double curvatureError = 0.0; // the same for second cross derivatives (G2)
        std::array<double, 4> boundaryCurvatureError{}; // per boundary, in the arranged order
        double bendingEnergy = 0.0;  // thin-plate bending energy of the patch
    };

    // Null with the reason in `error` when the curves do not close into four corners, the
    // boundary cannot be met within the tolerance or the iteration count is negative. Without
    // fairing (or with no iteration) the plate is the B-spline interpolant of the Coons patch itself.
    static std::unique_ptr<PlateCoonsPatch> construct(const std::array<std::shared_ptr<Curve>, 4>& curves,
                                                      ContinuityOrder order, double positionTolerance, bool fair,
                                                      int maxIterations, std::string& error);

    const std::shared_ptr<BSplineSurface>& getSurface() const { return surface; }
    const Quality& getQuality() const { return quality; }
    ContinuityOrder getContinuityOrder() const { return order; }
    // The largest per-boundary second-derivative difference (G2 quality); 0 for G0 and G1 plates.
    double getMaxCurvatureDiscontinuity() const;
    // At most one boundary whose second-derivative difference exceeds the tolerance.
    bool validateG2Continuity(double tolerance) const;

private:
    PlateCoonsPatch() = default;

    std::shared_ptr<CoonsPatch> coons;
    std::shared_ptr<BSplineSurface> surface;
    ContinuityOrder order = G2;
    Quality quality;
};

// How much of du × dv at (u, v), evaluated as e, a plate that misses its sides by `positionError`
// may owe to that miss alone: its tangents along its edges stand off the sides' by Markov's bound
// on the miss, 2·p²/h times it over the end knot span h (degree p) nearer (u, v). Near a corner
// where the sides' tangents line up (a straight corner of the frame) this is all du × dv holds.
// Never more than a thousandth of |du|·|dv|: tangents parting by more are no straight corner's.
double edgeFitCrossNoise(const BSplineSurface& plate, double positionError, double u, double v,
                         const SurfaceEvaluation& e);

namespace plate {

using ContinuityOrder = PlateCoonsPatch::ContinuityOrder;

// A curve the plate passes through, anywhere on it (not only along its edges). The plate meets its
// curves in position; the continuity order, and the tangents and curvatures that a G1 or G2
// constraint records, are carried with the constraint and change nothing in the plate:
// assessG2Continuity measures how far from second-order contact a curve is.
struct CurveConstraint {
    CurveConstraint(std::shared_ptr<Curve> curve, ContinuityOrder continuity);

    std::shared_ptr<Curve> curve;
    ContinuityOrder continuity;
    double tolerance = 1e-6; // largest distance from the plate, checked between the curve's samples too
    foundation::Vector3D start_tangent, end_tangent, start_curvature, end_curvature;
    bool has_tangents = false;
    bool has_curvatures = false;
};

// A point the plate passes within `tolerance` of (a distance from the point, which on a slope s
// allows heights over its foot within tolerance √(1 + s²)), and, with `has_normal`, whose plate normal
// is `normal` (either way round) within `tolerance` radians.
struct PointConstraint {
    explicit PointConstraint(const foundation::Point3D& position);

    foundation::Point3D position;
    foundation::Vector3D normal;
    double tolerance = 1e-6;
    bool has_normal = false;
};

// A thin plate through curve and point constraints: the height field over the plane the frame
// faces (the area vector of the largest loop the curves close end to end; where no net meets the
// constraints over it, the plane over which the loop's sharpest corner opens widest) or, where
// they close none, over the constraints' plane of least spread, that minimises the bending energy
// ∫∫ h_xx² + 2 h_xy² + h_yy² dx dy among those meeting every constraint. The plate is a bicubic
// B-spline over the smallest rectangle holding the constraints in that plane, parameter (0, 0)
// to (1, 1); its in-plane coordinates are exactly affine in the parameters, so a model point's
// parameters are those of its foot in the plane. The energy is minimised under the constraints (curves held at
// two samples per cell) by conjugate gradients on their multipliers, on a clamped uniform net of
// 8, 16, 32 and then 64 controls each way, until every constraint is met within its tolerance
// (curves checked at twice their sampling density). A plate is a graph: constraints that give two
// heights over one place in the plane cannot all be met. Nor are those that give two heights over
// one place of the plane all but one of them fix, when that one tilts the plate's plane off the
// place by less than a span of the finest net: the plate would meet both only as a cliff. Points
// within a span of the finest net of each other whose heights part from the sheet the samples
// about them hold more steeply than that sheet's slope may be read off are met within their
// tolerances as that sheet climbs between them, not exactly, so that a hair between them is not
// climbed; how far the net climbs past the sheet fades with their parting.
class GeomPlateSurface {
public:
    // Each change leaves the plate unbuilt.
    void addCurveConstraint(const CurveConstraint& constraint);
    void addPointConstraint(const PointConstraint& constraint);
    void clearConstraints();
    const std::vector<CurveConstraint>& getCurveConstraints() const { return curve_constraints; }
    const std::vector<PointConstraint>& getPointConstraints() const { return point_constraints; }

    // False with the reason in getError() when there is nothing to meet, a curve is missing, the
    // constraints leave the plate's tilt free (samples on one line and no normal), a normal lies in
    // the plate's plane, the iteration cap is below 1, two constraints lie one above the other over
    // the plane of the others or over the plate's own (the error names their height gap and how far
    // the plate's plane parts them, or, for points within a span, how far they climb past the slope
    // the samples about them hold, where that climb past their tolerances would stand the plate ten
    // times their tolerances off over a span), or the finest net misses a constraint by more than its
    // tolerance (the error names the figure).
    bool buildSurface();
    bool isBuilt() const { return built; }
    const std::string& getError() const { return error; }
    // Conjugate-gradient steps on the constraints' multipliers allowed per net (50 unless set).
    void setMaxIterations(int iterations);
    // Carried only, and changes nothing: each constraint is met within its own tolerance, and the
    // curvature figure is not a build criterion (1e-6 and 0.001 unless set).
    void setTolerances(double position, double curvature);
    double getPositionTolerance() const { return position_tolerance; }
    double getCurvatureTolerance() const { return curvature_tolerance; }

    // Only when built.
    const std::shared_ptr<BSplineSurface>& getSurface() const { return surface; }
    // The plate at (u, v), clamped to its unit square: point, first derivatives and unit normal
    // (second derivatives too); a record marked invalid while the plate is not built.
    SurfaceEvaluation evaluateAt(double u, double v) const;
    // (0, 0, 0) and (0, 0, 1) while the plate is not built.
    foundation::Point3D pointAt(double u, double v) const;
    foundation::Vector3D normalAt(double u, double v) const;
    void getUVBounds(double& uMin, double& uMax, double& vMin, double& vMax) const;
    // The plate parameters of the model point's foot in the plate's plane (outside [0, 1] beyond the
    // constraints' rectangle).
    std::pair<double, double> parameterOf(const foundation::Point3D& point) const;
    // The largest distance of a constraint from the plate, and of a normal's direction in radians.
    double getConstraintError() const { return constraint_error; }

    // At `samples` points spread evenly over the curve's interval: the largest difference between
    // the curve's normal curvature (its second derivative along the plate's normal, over its speed
    // squared) and the plate's normal curvature in the curve's direction at the plate point over it.
    // 0 where the curve lies on the plate to second order, whether or not it is a constraint. The
    // largest double when the plate is not built or samples is below 2.
    double assessG2Continuity(const Curve& curve, int samples) const;

private:
    std::vector<CurveConstraint> curve_constraints;
    std::vector<PointConstraint> point_constraints;
    int max_iterations = 50;
    double position_tolerance = 1e-6;
    double curvature_tolerance = 0.001;
    bool built = false;
    std::string error;
    std::shared_ptr<BSplineSurface> surface;
    double constraint_error = 0.0;
    // The plate's frame: origin, in-plane axes scaled to the covered rectangle, and the normal.
    foundation::Point3D origin;
    foundation::Vector3D axisU, axisV, normal;
};

// Queues constraints, each with the builder's tolerance, and builds a plate over all of them.
class GeomPlateSurfaceBuilder {
public:
    GeomPlateSurfaceBuilder();

    void addCurveConstraint(std::shared_ptr<Curve> curve, ContinuityOrder continuity);
    // With a normal, the plate's normal there is held too.
    void addPointConstraint(const foundation::Point3D& position, const foundation::Vector3D* normal);
    // A G1 constraint recording the tangent as its start and end tangents.
    void addG1CurveConstraint(std::shared_ptr<Curve> curve, const foundation::Vector3D& tangent);
    // A G2 constraint recording (0, 0, magnitude) as its start and end curvatures.
    void addG2CurveConstraint(std::shared_ptr<Curve> curve, double curvatureMagnitude);
    // Empties the queues.
    void clearConstraints();
    void setTolerance(double tolerance);
    // Carried only, and changes nothing: the plate always minimises its bending energy (on unless set).
    void enableEnergyMinimization(bool enable) { energy_minimization = enable; }
    bool isEnergyMinimizationEnabled() const { return energy_minimization; }

    // The surface's constraints become exactly the queued ones, its carried tolerances become
    // (tolerance, 10 × tolerance), and it is built; false with the reason in the surface's getError().
    bool performConstruction();
    bool isDone() const { return surface->isBuilt(); }
    // A fixed figure, 0.875, once the surface is built, and 0 before: it grades nothing about the
    // plate, whose own measure is the surface's getConstraintError().
    double getConstructionQuality() const { return isDone() ? 0.875 : 0.0; }
    const std::shared_ptr<GeomPlateSurface>& getSurface() const { return surface; }

private:
    std::shared_ptr<GeomPlateSurface> surface;
    std::vector<CurveConstraint> curve_constraints;
    std::vector<PointConstraint> point_constraints;
    double tolerance = 1e-6;
    bool energy_minimization = true;
};

} // namespace plate

} // namespace orn::geometry
