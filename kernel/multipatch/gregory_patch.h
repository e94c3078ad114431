#pragma once

// One face of a curve network filled by a Gregory-type transfinite patch built from the face's N
// ribbons. The patch lives over a convex polygon in the plane, the face itself seen along its mean
// normal, or developed where its normals turn more than a right angle from their mean or it is a
// sliver, a triangle nearly straight at a node, laid straight along its longest side (its turns
// held to a least turn where the face bends a little at a node; where its side
// runs straight on, the corner is straight, its two sides on one line): side i runs from corner i
// to corner i + 1 and carries ribbon i. A domain point p has, for every side, its distance d_i to
// the side and the side parameter s_i, the fraction along the side of p's foot on it. The patch is
// the blend of the strips' points P_i,
//     M(p) = Σ_i B_i(p) · P_i,   P_i = R_i(s_i + d_i · a_i(s_i) / L_i, d_i · b_i(s_i)),
//     B_i = Π_{j≠i} d_j³ / Σ_k Π_{j≠k} d_j³,
// L_i being curve i's length; the sides joined at straight corners count as one side in the
// blend, at their common distance, its P_i that of the side on which the point's foot lies, their
// ribbons averaging their cross directions over each other's curves past the node so that the
// strips leave the node alike, and each strip moved by half the gap left between the two on the
// line through it, faded out beside that line, so that they meet there (past a held corner, see
// domainPolygon, it hands over to the next side's strip). A
// domain step d_i into the face moves a_i along the ribbon and b_i
// across it (model units). Away from the corners b_i is W_i / w_i, W_i the face's width across
// side i (the farthest arc length across curve i at which its ribbon reaches the rest of the
// boundary, Ribbon::reach) and w_i the domain's width across side i: the distances come from the
// face as a whole, so that the ribbons of a long narrow face reach across it and no farther. At
// a corner (a_i, b_i) is where one linear map of the domain onto the node's tangent plane, taking
// both sides there onto their curves' tangents, sends side i's inward normal, so that the two
// ribbons meeting there carry the domain alike and the blend does not fold between them where
// the domain's angle differs from the face's (where the face's angle is held off a straight one
// or a cusp, the arriving side reads its reach in the frame the map gives it, so that the reach
// across stays positive); the corners' values fade into the width along the side. Where a_i at
// the start exceeds a_i at the end by f_i, the ribbon's lines of one parameter fan out from the
// side, and a_i falls as 1 / (1 + d_i · f_i / L_i), so that they run straight from one point. Reparametrizing a ribbon leaves its strip as it was. Every B_j with j ≠ i vanishes to
// third order on side i and B_i = 1 − Σ_{j≠i} B_j, so M agrees with ribbon i's strip to second
// order along the whole side: it passes through the curve and has the ribbon's tangent plane and
// its normal curvatures there. Inside, the strips of one surface carry a domain point to points
// apart on it (those of facing sides cross the face along different curves), and M cuts the
// chords between them, below the surface by half its normal curvatures times their squared
// spread. Where not every strip is flat, the patch is M lifted along the mean of the strips' unit
// normals N_i at the P_i (a circle's, a section bent towards the crossing curves turned on by its
// bend, one squashed as a swept surface's turned about the crossing direction; where the sections
// scale about an apex, square to where the point moves along the curve too) by half the mean of
// the points' heights over M along their own normals,
//     S(p) = M + ½ Σ_i B_i (P_i − M) · N_i · N̄,   N̄ = Σ_i B_i N_i / |Σ_i B_i N_i|,
// which reads that term off the heights and puts M back on the surface to third order in the
// spread (on a sphere or a cylinder the N_i are its own). The lift vanishes with every P_j − M,
// to third order on every side, and is as smooth as the strips. Lifted only where the sections
// were circles, a face a third of the way round a cylinder, between its lines and a steeply cut
// rim, sagged below it by up to 6.9e-2 of its radius (2.4e-3 lifted). The normals are the strips'
// own in closed form: a section's alone leans off a cone's strip by up to a quarter of a radian,
// and lifted along normals read off steps of the strips, the patch of a quad of bulging sides came
// no nearer the exporter's bicubic fit than 9.3e-5 at 411 × 411 control points. On a plane with
// straight sides every ribbon maps a domain point to the same model point, and the patch is its
// domain. At the corners the blend is singular and the patch takes the corner point. A face of
// five sides or more whose ribbons agree on one height sheet (see RibbonSheet), or on the sphere
// or quadric their sides lie on, is blended across that sheet instead (on a sphere its ribbons keep
// by their cross curvatures too, only from nine sides on), and so is a face of any count across
// the quadric it is given to be blended across: S = M + σ(M) − Σ_i B_i k_i σ(P_i), σ the step
// along the sheet's normal onto it and k_i falling from 1 at side i, with no slope nor bend, to 0
// three tenths of the way to the face's centre, so that each strip's height off the sheet counts
// only near its own side; there each Π_{j≠i} d_j³ is also divided by 1 + max(0, d_i / l_i − 1)³,
// l_i the length of the line side i lies on in the domain (on through corners at the least turn),
// so that a short side's strip, read many of its lengths across the face and far past its
// curve's ends, does not carry its run-on into the face.
//
// Patch parameters (u, v) ∈ [0, 1]²: a four-sided patch maps the unit square bilinearly onto its
// quadrilateral. Any other N puts the polygon's corners on the square's boundary, at the square's
// corners and, for N ≥ 5, the rest at the middles, thirds or quarters of the square's sides,
// dealt and turned round so that the spans are as nearly in proportion to the sides as they go (a
// triangle's longest span running on round a corner of the square; a straight corner never on
// one of the square's, see squarePositions; square_bends says where the corners went); the square goes onto a reference polygon by the Coons patch of that boundary and
// the reference polygon onto the domain by Wachspress coordinates. The map is smooth on each
// rectangle between the lines through those corners and bends across them; the square's boundary
// lands on the polygon's boundary, each of its pieces linearly onto a side.

#include "multipatch/ribbon.h"
#include "multipatch/ribbon_sheet.h"

#include <Eigen/Core>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

// Position and first and second derivatives at a domain point along two domain directions.
struct PatchJet {
    Eigen::Vector3d position;
    Eigen::Vector3d along_a;
    Eigen::Vector3d along_b;
    Eigen::Vector3d along_aa;
    Eigen::Vector3d along_ab;
    Eigen::Vector3d along_bb;

    Eigen::Vector3d normal() const;
    // Normal curvature in the model direction `direction`, projected into the tangent plane.
    double normal_curvature(const Eigen::Vector3d& direction) const;
};

// The lines u = const and v = const (ascending, strictly inside the square) across which a
// patch's map from its square bends; none for four sides or three.
struct SquareBends {
    std::vector<double> u;
    std::vector<double> v;
};

class GregoryPatch {
public:
    // Ribbon i runs from corner i to corner i + 1 (indices modulo N) with its cross direction
    // pointing into the face. std::invalid_argument for fewer than three ribbons; std::runtime_error
    // naming the turn where the face wraps round too far to be seen along its mean normal and a
    // side turns within the surface, so that no development of straight sides holds it. Given a
    // quadric, the patch is blended across it whatever its count of sides.
    explicit GregoryPatch(std::vector<Ribbon> ribbons, const std::optional<HeldSurface>& quadric = std::nullopt);

    int num_sides() const { return static_cast<int>(ribbons_.size()); }
    const Ribbon& ribbon(int side) const { return ribbons_[static_cast<std::size_t>(side)]; }

    Eigen::Vector3d evaluate(double u, double v) const;
    // The same point less origin() (see evaluate_domain): differences of these keep the digits
    // of the patch's shape that its coordinates far from the origin round away.
    Eigen::Vector3d evaluate_from_origin(double u, double v) const;
    // The unit normal, from second-order differences of the points from origin() into the domain,
    // at a step that follows the rounding of the patch's points where it lies.
    Eigen::Vector3d evaluate_normal(double u, double v) const;
    // The least step, in (u, v) or the unit domain, at which a forward difference quotient reads
    // the patch's shape rather than the rounding of its points where the patch lies.
    double derivative_step() const;

    Eigen::Vector2d domain_point(double u, double v) const;
    Eigen::Vector2d domain_corner(int corner) const;
    // Whether the domain runs straight on through the corner, where the blend passes from the one
    // side's strip to the next's along the line through it.
    bool straight_corner(int corner) const { return straight_[static_cast<std::size_t>(corner)]; }
    // The point of side `side` where the side's ribbon parameter is s.
    Eigen::Vector2d side_point(int side, double s) const;
    Eigen::Vector2d inward_normal(int side) const;
    Eigen::Vector3d evaluate_domain(const Eigen::Vector2d& point) const;
    // The point the patch is read from far from the origin (its first ribbon's, see
    // Ribbon::origin): the jet, the normal and the patch check difference the points less it.
    const Eigen::Vector3d& origin() const { return origin_; }
    // The patch's point less origin(), summed from the ribbons' points less theirs.
    Eigen::Vector3d evaluate_domain_from_origin(const Eigen::Vector2d& point) const;
    // Derivatives from difference quotients (central along `a`, one-sided along `b`, which must
    // point into the domain; both unit) at `step` and half of it, extrapolated to step zero.
    PatchJet jet(const Eigen::Vector2d& point, const Eigen::Vector2d& a, const Eigen::Vector2d& b,
                 double step) const;
    // The derivatives along `a` and `b` (unit, along a corner's two sides into the domain) at the
    // corner `point`, from points one to three steps along each, extrapolated to step zero: the
    // limit of the patch's own at the corner, read without its point there, where the blends meet
    // singularly and the point may stand off the limit of theirs (by some 1e-8 of the side at the tips
    // of lenses, which quotients through it read as turns growing as one over the step).
    std::pair<Eigen::Vector3d, Eigen::Vector3d> corner_tangents(const Eigen::Vector2d& point, const Eigen::Vector2d& a,
                                                                const Eigen::Vector2d& b, double step) const;
    // The lines across which the map from the square bends, each at a half, a third or a quarter.
    SquareBends square_bends() const;
    // The quadric its sides' points fit (see drawn_quadric) that the patch, given none, is blended
    // across; none where it is blended across no quadric, or across one it was given.
    const std::optional<HeldSurface>& drawn_across() const { return drawn_across_; }

private:
    // The reference polygon's boundary at the square's perimeter position t ∈ [0, 4], and its
    // point at the square's (u, v).
    Eigen::Vector2d reference_boundary_point(double t) const;
    Eigen::Vector2d reference_point(double u, double v) const;
    double distance_to_side(const Eigen::Vector2d& point, int side) const;
    // Two unit directions from the point into the domain, the second anticlockwise of the first.
    std::pair<Eigen::Vector2d, Eigen::Vector2d> inward_pair(const Eigen::Vector2d& point) const;

    std::vector<Ribbon> ribbons_;
    // origin() and where each ribbon's origin lies from it: points a power of two of the ribbons'
    // sizes apart, so that their differences are exact.
    Eigen::Vector3d origin_ = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> ribbon_origins_;
    std::vector<Eigen::Vector2d> corners_;
    // Whether the domain runs straight on through corner k, its two sides blending as one, and
    // the sides that blend: the first of each run of sides joined at straight corners, which lie
    // on one line of the domain, at one distance from a point.
    std::vector<bool> straight_;
    std::vector<int> runs_;
    // The length of the line each run lies on in the domain, beyond which from it its weight over a
    // sheet falls.
    std::vector<double> line_lengths_;
    // Whether beyond corner k, which the domain holds to its least turn, a side's ribbon hands
    // over to the next side's (see domainPolygon).
    std::vector<bool> held_;
    // Of the held corners, those where the curves bend (see domainPolygon).
    std::vector<bool> bent_;
    // How far past each held corner, as a fraction of a side, its side's ribbon hands over.
    std::vector<double> handover_;
    // A ribbon's share of a run's strip at parameter s along it and t across it.
    struct Strip {
        int side = 0;
        double s = 0.0;
        double t = 0.0;
        double share = 1.0;
    };
    static std::vector<Strip> handedOver(Strip kept, Strip next, double past, double over);
    // The strip's point less origin() and its unit normal at the domain point `point`, `distance`
    // from the strip's side; beside a straight corner of that side, met halfway by the next
    // side's strip along the line through it (see evaluate_domain_from_origin); the normal only
    // `with_normal`, zero elsewhere.
    StripPoint strip_point(const Strip& strip, const Eigen::Vector2d& point, double distance, bool with_normal) const;
    // Perimeter positions (anticlockwise from (0, 0), one a side of the square) of the corners on
    // the square's boundary, corner k's the k-th, and the polygon the square is first mapped onto.
    std::vector<double> square_positions_;
    std::vector<Eigen::Vector2d> reference_;
    std::vector<Eigen::Vector2d> inner_points_;
    // How far a domain point's distance d from a side carries it along the side's ribbon and
    // across it, both in model units per domain unit, at the side's two ends.
    struct CornerReach {
        double along = 0.0;
        double across = 0.0;
    };
    struct SideReach {
        double across = 0.0; // W_i / w_i, away from the corners
        std::array<CornerReach, 2> ends;
        // How far the start's reach along exceeds the end's, where it does, over the curve's
        // length: the ribbon's lines of one parameter fan out from the side (see reach_at).
        double fanning = 0.0;
    };
    // The reach of side i at its parameter s and the distance from it: the corners' reach fading
    // towards the face's width, and along it falling where it fans out.
    CornerReach reach_at(int side, double s, double distance) const;

    std::vector<SideReach> reach_;
    // The rounding of the patch's points relative to its size.
    double rounding_ = 0.0;
    // Whether the blend is lifted along the strips' normals: where not every strip is flat.
    bool lifted_ = false;
    // The sheet a face of five sides or more has its ribbons agree on (see RibbonSheet), across
    // which its strips are blended.
    std::optional<RibbonSheet> sheet_;
    std::optional<HeldSurface> drawn_across_;
};

} // namespace tolvane::g2_system::gregory_patch
