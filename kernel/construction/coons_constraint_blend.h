#pragma once

// What a constrained Coons patch adds to its plain bilinearly blended patch so that it meets its
// boundary requests exactly: a Boolean sum E = Pu E + Pv E − Pu Pv E that vanishes on all four
// sides and whose cross-boundary derivatives there are the corrections asked for.
//
// Each side carries a ribbon of corrections: R1(s), the change of the first cross derivative
// (tangent requests), and, for G2, R2(s), the change of the second cross derivative along the
// patch normal (curvature requests). They are blended in by Hermite functions of the distance to the side:
// cubic for G1, quintic for G2 (value 0 at both ends, the wanted derivatives at the near end,
// zero derivatives at the far one). Unconstrained sides carry zero ribbons, so they keep the plain
// patch's cross derivatives, and every side keeps its curve.
//
// Corner compatibility: the two ribbons meeting at a corner generally disagree on the mixed
// derivatives there (the twists of the two neighbours differ). The Pu Pv term takes its corner
// twists Gregory's way: a rational blend τ = B + g (A − B), g = a² / (a² + b²) of the distances a
// and b to the corner in u and in v, that equals the u-sides' twist A on the v-sides and the
// v-sides' twist B on the u-sides, with zero first derivative across them so that second cross
// derivatives are met too. Ribbons must vanish at the corners (the cross derivative there is the
// neighbouring side's own tangent); a ribbon that does not, because the request cannot hold at a corner
// whose side leaves the wanted tangent plane, loses its end value there faded out over a quarter
// of the side, so that the request is met in full from there on and missed near that corner
// only, by at most what the corner itself misses (the patch measures it). A correction the same
// all along a side thus holds along it, where the straight blend of the two end values would take
// it off whole.
//
// The ribbons are exact at every point: a neighbour's normal and curvature are read at the
// nearest point of the neighbour (Newton's method from a foot found once per side); past the
// end of a neighbour that stops short of a corner, where that point would be on its rim, the
// neighbour is carried on as the parabolas through its last three evaluations along the side. Their
// derivatives along the side, used for the patch's derivatives inside, are central differences
// (step 2e-4: first derivatives to about 1e-8, second to about 1e-7 of the ribbon's size);
// they do not touch the values or cross derivatives along the sides.

#include "construction/coons_patch.h"

#include <Eigen/Core>

#include <array>
#include <functional>
#include <optional>

namespace orn::geometry {

// Normal curvature of the evaluated surface in the tangent direction `direction` (projected into
// its tangent plane), signed along its own normal; empty where the surface or direction degenerates.
std::optional<double> normalCurvatureAlong(const SurfaceEvaluation& surface, const Eigen::Vector3d& direction);

// The normal curvature a principal-curvature request asks for in the unit tangent direction `direction` at
// a point with unit normal `normal` (Euler's formula); empty when its first direction is along the normal.
std::optional<double> requestedCurvature(const CoonsPatch::G2Constraint& request, const Eigen::Vector3d& direction,
                                         const Eigen::Vector3d& normal);

class CoonsConstraintBlend {
public:
    // The plain patch's evaluation (u, v, derivative order).
    using PlainPatch = std::function<SurfaceEvaluation(double, double, int)>;

    // order 1: tangent requests (cubic blend); order 2: tangent and curvature requests (quintic).
    CoonsConstraintBlend(PlainPatch plain, const CoonsPatch::BoundaryConstraints& constraints, int order);

    // Whether any side asks for a change (otherwise the patch is the plain one).
    bool active() const { return anySide; }
    // Adds E and its derivatives up to order nd (≤ 2) at (u, v) to e (point and derivatives;
    // the normal is left to the caller).
    void addTo(SurfaceEvaluation& e, double u, double v, int nd) const;

private:
    using Vec = Eigen::Vector3d;
    // For each ribbon order k − 1: its value and first two derivatives along the side.
    using RibbonJet = std::array<std::array<Vec, 3>, 2>;

    struct Foot {
        std::shared_ptr<const Surface> surface;
        // Nearest parameters of the side's points at s = i / (size − 1), seeds of the search.
        std::vector<std::pair<double, double>> seeds;
        // The share of the side the neighbour stands beside, from and to, and at each of those
        // ends its evaluations there and one and two differences' steps inward, which carry it
        // on past its rim where it stops short of a corner.
        std::array<double, 2> reached{0.0, 1.0};
        std::array<std::array<SurfaceEvaluation, 3>, 2> ends{};
        // The neighbour at the side's point `point` at s: nearest beside the side, carried on past it.
        SurfaceEvaluation at(const Point3D& point, double s) const;
        SurfaceEvaluation nearest(const Point3D& point, double s) const;
        std::pair<double, double> nearestParameters(const Point3D& point, double s) const;
    };
    struct Side {
        bool active = false;
        std::optional<Foot> tangentNeighbour;
        Vec tangent = Vec::Zero();
        double tangentWeight = 0.0;
        // The sign turning the tangent neighbour's normal to the patch's du x dv along the side
        // (a neighbour drawn backwards or with its parameters swapped faces the other way).
        double neighbourFacing = 1.0;
        std::optional<Foot> curvatureNeighbour;
        bool curvature = false;
        std::array<std::array<Vec, 2>, 2> endValues{};
    };

    Foot footOn(std::shared_ptr<const Surface> surface, int side) const;
    double facingOf(const Foot& foot, int side) const;
    // Where along the side a neighbour stopping short of its end `end` meets the rim it ends at
    // along the side, in u (alongU) or v.
    double reachedAlong(const Foot& foot, int side, double end, bool alongU) const;
    std::array<Vec, 2> rawRibbon(int side, double s) const;
    std::array<Vec, 2> ribbonValue(int side, double s) const;
    RibbonJet ribbon(int side, double s, int nd) const;

    PlainPatch plain;
    CoonsPatch::BoundaryConstraints constraints;
    int order;
    bool anySide = false;
    std::array<Side, 4> sides{};
    // Corner (i, j) at u = i, v = j; entry [k − 1][l − 1] the mixed derivative ∂u^k ∂v^l of E there
    // as the u-side ribbon gives it (A) and as the v-side ribbon gives it (B).
    std::array<std::array<std::array<std::array<Vec, 2>, 2>, 2>, 2> cornerA{};
    std::array<std::array<std::array<std::array<Vec, 2>, 2>, 2>, 2> cornerB{};
};

} // namespace orn::geometry
