#pragma once

// A Gordon surface with boundary continuity requests. Per boundary of the unit square (0 u = 0,
// 1 u = 1, 2 v = 0, 3 v = 1) a G1 request names a target direction for the derivative along the
// boundary, a G2 request a target normal curvature across it.
//  - G1: near the boundary each point is displaced by −0.5 × the violation measured on the network
//    surface at the boundary point level with it, times the request's weight and a blend weight
//    1 − smoothstep₅(distance / 0.2) that is 1 on the boundary and falls to 0 at distance 0.2.
//  - G2: the surface moves along the network's normal at the boundary point level with it by
//    G(d) β(t), G(d) = ½ d² (1 − d / r)³ of the distance d (r = 0.2, or less so that the
//    correction ends before the family's next curve): the boundary, its tangent plane and every
//    network curve stay, and the second cross derivative changes by β, chosen (times the weight)
//    to make the normal curvature across the boundary the target. At the corners and where the
//    other family's curves cross the boundary, those curves fix that curvature; β loses the
//    piecewise-linear interpolant of its values there, so it vanishes on every curve, and a
//    request that disagrees with a crossing curve is met only between them
//    (curvatureRequestShortfall says by how much).
// The corrections are computed from the network surface, never the corrected one, so computing
// cannot re-enter itself; the violations reported are measured on the corrected surface, at the
// boundary and over two bands of points beside it, and a G2 request holds only while the tangent
// plane along its boundary stays the network's.

#include "construction/gordon_surface.h"

#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

enum class BoundaryType { UMin = 0, UMax = 1, VMin = 2, VMax = 3 };
enum class ContinuityLevel { G0 = 0, G1 = 1, G2 = 2 };

// How far a tangent plane taken from a neighbour, or kept along a requested boundary, may turn
// from the one the network's curves give.
constexpr double kTangentPlaneTolerance = 1e-3; // radians between the normals

// (u, v) of the point at parameter t along a boundary of the unit square.
std::pair<double, double> boundaryPoint(BoundaryType b, double t);

// The normal curvature across the boundary at parameter t along it, signed against du × dv: the
// second cross derivative along the normal over the squared cross derivative, what a G2 request
// names. 0 where the surface has no tangent plane.
double normalCurvatureAcross(const Surface& surface, BoundaryType b, double t);

struct BoundaryContinuityConstraint {
    BoundaryContinuityConstraint(BoundaryType b, const Vector3D& tangent, double w, double tol = 1e-6)
        : boundary(b), level(ContinuityLevel::G1), target_tangent(tangent), weight(w), tolerance(tol)
    {
    }
    BoundaryContinuityConstraint(BoundaryType b, double curvature, double w, double tol = 1e-6)
        : boundary(b), level(ContinuityLevel::G2), target_curvature(curvature), weight(w), tolerance(tol)
    {
    }
    BoundaryType boundary;
    ContinuityLevel level;
    Vector3D target_tangent;
    double target_curvature = 0.0;
    // A G2 target that varies along the boundary: (t, curvature) pairs in increasing t, read
    // piecewise linearly and held beyond the ends. Empty: target_curvature everywhere.
    std::vector<std::pair<double, double>> curvature_profile;
    // How far the profile, read linearly between its records, may stray from the curvature the
    // records sample: a miss within it (times the weight) is the records' own chord error, not
    // the surface's. 0 for a profile taken as exact.
    double profile_slack = 0.0;
    double weight;
    double tolerance;
    bool active = true;

    double targetCurvatureAt(double t) const;
    // The target at t as the profile's span holding `on` runs there, extended linearly past its
    // ends: the span from the record at or before `on`, at the last record the span ending there.
    double targetCurvatureOnSpanOf(double t, double on) const;
    // How far a G2 request's curvature may miss the one asked there: its tolerance relative to
    // that curvature beyond 1, and the profile's slack times the weight.
    double allowedCurvatureMiss(double asked) const;
};

// The requests of one surface and their measures on the uncorrected network surface.
class BoundaryContinuitySystem {
public:
    // Replaces a request of the same boundary and level.
    void addConstraint(const BoundaryContinuityConstraint& constraint);
    void removeConstraint(BoundaryType boundary, ContinuityLevel level);
    void clearConstraints() { constraints.clear(); }
    const std::vector<BoundaryContinuityConstraint>& getConstraints() const { return constraints; }
    // The displacement of the point at (u, v) with its derivatives up to `order` (those of the G1
    // corrections left out: the caller differences them); only the G1 corrections when tangentOnly.
    struct Correction {
        Eigen::Vector3d value = Eigen::Vector3d::Zero();
        Eigen::Vector3d du = Eigen::Vector3d::Zero(), dv = Eigen::Vector3d::Zero();
        Eigen::Vector3d duu = Eigen::Vector3d::Zero(), duv = Eigen::Vector3d::Zero(), dvv = Eigen::Vector3d::Zero();
    };
    Correction correctionAt(const BasicGordonSurface& surface, double u, double v, int order,
                            bool tangentOnly = false) const;
    // Measured on the surface as it evaluates (an advanced one corrected) at boundary parameter t
    // of the request's boundary. G1: unit along-boundary derivative minus unit target; G2: (normal
    // curvature across the boundary as reachedCurvature reads it − target) times the unit normal.
    Vector3D computeConstraintViolation(const BasicGordonSurface& surface, const BoundaryContinuityConstraint& c,
                                        double t) const;
    // Every active request within its own tolerance: a G1 one at t = 0, 0.1, …, 1, a G2 one as
    // its request was judged (curvatureMiss met, its tangent plane within kTangentPlaneTolerance).
    bool validateConstraints(const BasicGordonSurface& surface) const;
    // Largest violation length over the active requests at t = 0, 0.05, …, 1.
    double computeMaxConstraintViolation(const BasicGordonSurface& surface) const;
    // The largest gap between the normal curvature across a G2 request's boundary on the surface
    // and the one asked (the network's moved by the weight towards the target), at the points of
    // readingFractions, with where it is, both values and the miss allowed there; or, where that is within
    // its allowance, the worst point bending past both the asked and the network's by every reading
    // of reachedCurvature, which only the request's tolerance and the readings' spread allow (the
    // records' slack leaves room towards what they sample, not beyond both).
    struct CurvatureMiss {
        double miss = 0.0;
        double at = 0.0;
        double reached = 0.0;
        double asked = 0.0;
        double allowed = 0.0;
        bool met() const { return miss <= allowed; }
    };
    CurvatureMiss curvatureMiss(const BasicGordonSurface& surface, const BoundaryContinuityConstraint& c, int samples) const;
    // The largest angle between the surface's tangent plane and the network's along a request's
    // boundary, at the points of readingFractions, and where: a request's own correction keeps it, but another
    // boundary's turns it wherever that correction's ribbon leaves their corner with a slope.
    struct TangentPlaneTurn {
        double angle = 0.0;
        double at = 0.0;
    };
    TangentPlaneTurn tangentPlaneTurn(const BasicGordonSurface& surface, BoundaryType b, int samples) const;
    // The normal curvature across boundary b at t as the surface bends over a band beside it (six
    // points stepping inward by `share` of the reach), where a correction of another boundary
    // may kink or ridge the surface between the boundary's own points.
    double bandCurvatureAcross(const BasicGordonSurface& surface, BoundaryType b, double t, double share) const;
    // Of the normal curvature across b at t on the boundary and over the bands beside it, the one
    // farthest from `asked`: a request is met only where all are. The one nearest goes to
    // `nearest`: the surface bends past where even that one does, not the readings' rounding.
    double reachedCurvature(const BasicGordonSurface& surface, BoundaryType b, double t, double asked,
                            double* nearest = nullptr) const;

    // 1 on the boundary, 0 from distance 0.2 on.
    static double blendWeight(BoundaryType boundary, double u, double v);

private:
    // Where a G2 request on b is read: samples + 1 even points, and kPointsPerReach over the reach of
    // each neighbouring boundary's G2 correction from their corner where the even ones are fewer.
    std::vector<double> readingFractions(const BasicGordonSurface& surface, BoundaryType b, int samples) const;
    // A G1 request's violation on the network surface.
    static Eigen::Vector3d networkTangentGap(const BasicGordonSurface& surface, const BoundaryContinuityConstraint& c,
                                             double t);
    // How far from its boundary a G2 correction reaches.
    static double reachOf(const BasicGordonSurface& surface, BoundaryType boundary);
    // 0, 1 and the parameters along the boundary where the other family's curves cross it.
    static std::vector<double> crossingStations(const BasicGordonSurface& surface, BoundaryType boundary);
    // β(t) N(t) of a G2 request (before its weight), less its corner line, its part along N kept
    // between nil and β; the target and the corner line read on their spans holding `on`.
    static Eigen::Vector3d curvatureRibbon(const BasicGordonSurface& surface, const BoundaryContinuityConstraint& c,
                                           double t, double on);

    std::vector<BoundaryContinuityConstraint> constraints;
};

class AdvancedGordonSurface : public BasicGordonSurface {
public:
    struct SurfaceQualityMetrics {
        double max_constraint_violation = 0.0;
        double average_constraint_violation = 0.0;
        bool constraints_met = true; // every active request within its tolerance
        bool g1_continuous = true;   // every G1 request met
        bool g2_continuous = true;   // every G2 request met
    };

    // The network as BasicGordonSurface takes it, with its curves' parameter values.
    AdvancedGordonSurface(const std::vector<std::shared_ptr<Curve>>& uCurves,
                          const std::vector<std::shared_ptr<Curve>>& vCurves, double tolerance,
                          const std::vector<double>& uCurveParameters = {},
                          const std::vector<double>& vCurveParameters = {});

    std::string getTypeIdentifier() const override { return "AdvancedGordonSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // The network point plus the correction.
    Point3D evaluate(double u, double v) const override;
    // The network's exact derivatives plus the correction's: the G2 corrections' across their
    // boundary exactly (along it by central differences), the G1 corrections' by central
    // differences (step 1e-5, one-sided at the domain's edges).
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The network's grid evaluation while no request corrects the surface, else point by point.
    void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                      const SurfaceGridRow& row) const override;

    void addBoundaryConstraint(const BoundaryContinuityConstraint& constraint) { system.addConstraint(constraint); }
    void addG1Constraint(BoundaryType boundary, const Vector3D& tangent, double weight);
    void addG2Constraint(BoundaryType boundary, double curvature, double weight);
    void removeBoundaryConstraints(BoundaryType boundary);
    void clearAllConstraints() { system.clearConstraints(); }
    const BoundaryContinuitySystem& getContinuitySystem() const { return system; }

    bool validateBoundaryConstraints() const { return system.validateConstraints(*this); }
    double getMaxConstraintViolation() const { return system.computeMaxConstraintViolation(*this); }
    // Whether the G1 (G2) requests on the boundary hold within tolerance at samples + 1 points;
    // true without such a request.
    bool testG1Continuity(BoundaryType boundary, int samples, double tolerance) const;
    bool testG2Continuity(BoundaryType boundary, int samples, double tolerance) const;
    SurfaceQualityMetrics computeQualityMetrics() const;
    // Why the G2 request on the boundary does not hold: the tangent plane another correction turns
    // along it beyond kTangentPlaneTolerance, or the curvature it reaches against the one asked and
    // how far the network's curves moved, all measured on the surface; empty when the tangent
    // plane is kept, the curvature is met within the request's tolerance (relative to the
    // curvature beyond 1) and its profile's slack, and every curve stays within the surface's
    // tolerance, or when there is no such request.
    std::string curvatureRequestShortfall(BoundaryType boundary) const;

private:
    bool requestsHold(BoundaryType boundary, ContinuityLevel level, int samples, double tolerance) const;

    BoundaryContinuitySystem system;
};

} // namespace orn::geometry
