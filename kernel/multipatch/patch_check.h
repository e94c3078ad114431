#pragma once

// Whether a face's patch is the face: sampled over its parameter square, it must stay inside the
// boundary its ribbons run along and keep the ribbons' side of the surface up. Both can fail
// where a face is far from its domain polygon: the side blends then reach past the other sides,
// and the patch spills over its boundary or folds.
//
// Inside is read from the nearest point of the boundary (its curves followed as dense polylines):
// the patch point must lie on the ribbon's inward side there, allowing for how far the polyline
// cuts the curve. A fold is looked for in every cell of a grid over the square, by a bound on the
// facing of the patch's Jacobian over the cell (its cross product of the (u, v) derivatives,
// against that at the cell's centre, read at the cell's points and checked against its
// neighbours'), the cell split where the bound does not hold, down to a
// 1/8 of a cell and a 1/64 beside the square's and the face's corners, and where a cell is split
// its quarters' points are judged as the samples are, for a Jacobian that nearly vanishes without
// turning over and so folds at a mesh's size; the cells' corners and middles are also samples
// whose normal must not turn over against a neighbour's or, next to the boundary, against the
// normal of the ribbon there, nor a triangle between them against its corners' normals. Cells
// on a corner, and cells across which the normal turns steeply, are split to an eighth of a cell
// whatever their bound says (those beside a corner to a quarter of a cell), and every point
// looked at must face within a right angle of the ribbon normal of some side, read at that side's
// nearest point: a patch that rises into a smooth overhang folds against none of its own samples,
// but faces away from every side it spans. Where the sides' points and normals are those of one
// sphere (or, for a face cut at its reflex corners, one quadric), the samples' normals must also
// be the surface's: a blend over a wide cap can bulge off it (by 6.4e-2 rad over a pentagon 0.4π
// round a pole) without spilling or folding.

#include "multipatch/gregory_patch.h"
#include "multipatch/held_surface.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

struct PatchCheck {
    int samples = 0;
    int folded_samples = 0;     // normal turned over against a neighbour's or the ribbon's
    int cells = 0;
    int folded_cells = 0;       // cells where the patch's facing is not bounded away from zero
    int points = 0;             // the samples and the points of split cells, but for corners
    int overhung_points = 0;    // normal turned more than a right angle from every side's ribbon
    double largest_spill = 0.0; // model units outside the boundary
    double boundary_size = 0.0; // diagonal of the boundary's bounding box
    // Where the sides lie on one sphere or quadric with their normals (see HeldSurface), the most
    // a sample's normal leaves that surface's: the face is then that surface.
    double largest_held_turn = 0.0;
    const char* held_to = "";   // what the face is held to: "sphere" or "quadric"
    // The most the patch's points part across the line through a straight corner, where it passes
    // from one side's strip to the next's (model units), and that corner (-1 where it has none).
    double largest_tear = 0.0;
    int tear_corner = -1;
};

// The sphere a face's sides lie on with their normals and cross curvatures, each point a radius
// (signed, along the normal) from the centre, as great and small circles of a sphere do: fitted by
// least squares to points of every side and held to 1e-9 of their box's size; none where the
// normals hardly turn, the sides lie on no one sphere or their ribbons bend across otherwise.
struct Sphere {
    Eigen::Vector3d centre;
    double radius = 0.0;
};
std::optional<Sphere> boundary_sphere(const std::vector<Ribbon>& sides);

// The sphere a face's sides lie on, fitted to their points alone and held to 1e-9 of their box's
// size, their ribbons' normals within 1e-2 rad of its own; none where the points fit no one sphere
// (or many: the sides lie in a plane) or the ribbons face otherwise. Ribbons estimated along
// small circles keep the sphere's normal to 2e-3 rad only, which boundary_sphere does not take.
std::optional<Sphere> drawn_sphere(const std::vector<Ribbon>& sides);

// The surface a face's patches are held to, its sides' sphere.
HeldSurface held_sphere(const Sphere& sphere);

// The one quadric a face's sides' points fit, each within 1e-5 of their box's size of it, facing
// as their ribbons do on the whole; or within 1e-3, where they pin it (no quadric independent of
// it fits them within 200 times as far) and it faces as the ribbons do, within a right angle, at
// every point. None where the points fit no quadric, or a family of them (sides in one plane), or
// several nearly as well.
std::optional<HeldSurface> fitted_quadric(const std::vector<Ribbon>& sides);

// The quadric the points (samples of a sheet that may be no quadric) fit least squares, each
// weighted by how far it lies from the nearest of `near` (samples of a curve on the sheet), facing
// as the sheet's normal at the curve's ends, `ends`: near the curve a quadric follows a smooth
// sheet however it bends farther off. None where the weighted points fit a family of quadrics,
// where its normal leaves an end's by more than 5e-3 rad (the points near a circle fit the square
// of its plane, whose normal vanishes on it), where it leans off square to the curve by more
// than 1e-2 rad or turns over along it (the curve does not lie on it), or where the quadric the
// points fit weighted a third as far from the curve leaves an end's by more than 1e-2 rad (the
// sheet keeps near the wide one only farther off).
std::optional<HeldSurface> local_quadric(const std::vector<Eigen::Vector3d>& points,
                                         const std::vector<Eigen::Vector3d>& near,
                                         const std::array<StripPoint, 2>& ends);

// The height of degree four, or else three, over the points' mean plane that the points (samples
// of a face's sides on a sheet that may be no quadric) fit least squares, facing as the sheet's
// normal at the first curve's first end; none where the points fit a family of quadrics, or
// where they leave the height open, or where any of the curves (samples of the face's sides) does
// not lie on it as local_quadric requires of its curve, with `ends` each curve's ends.
std::optional<HeldSurface> fitted_height(const std::vector<Eigen::Vector3d>& points,
                                         const std::vector<std::vector<Eigen::Vector3d>>& curves,
                                         const std::vector<std::array<StripPoint, 2>>& ends);

// Whether the sides' ribbons' normals keep within 1e-2 rad of the surface's.
bool keep_to(const std::vector<Ribbon>& sides, const HeldSurface& surface);

// The quadric the sides' points fit within 1e-5, however their ribbons face; none elsewhere.
// A fit that only pins a quadric looser than that takes a sheet that is none (a wave, a torus)
// for one: what one face's ribbons may read, not what a whole network's are replaced by.
std::optional<HeldSurface> close_quadric(const std::vector<Ribbon>& sides);

// `quadric` (one that more curves than the sides pin, as a whole network's do), where the sides'
// points leave a family of quadrics open (sides nearly in one plane: a cap's rim beside an
// ellipsoid's widest section) and lie on it within 1e-5 of their box's size, their ribbons' normals
// within 1e-2 rad of its own; none where they pin a quadric of their own or leave this one.
std::optional<HeldSurface> open_quadric_member(const std::vector<Ribbon>& sides, const HeldSurface& quadric);

// The quadric the points fit within 1e-5 of their box's size, facing along its gradient; none
// where they fit no quadric, or a family of them.
std::optional<HeldSurface> points_quadric(const std::vector<Eigen::Vector3d>& points);

// How near a second quadric comes to fitting the points as well as the one they fit least off: the
// one but least singular value of their monomials over the largest, at most 1e-6 where they leave
// a family of quadrics open (points near one plane, as a thin band's beside an ellipsoid's widest
// section); 0 where they are too few or span no box.
double second_quadric_share(const std::vector<Eigen::Vector3d>& points);

// The quadric the points fit least squares, within 1e-5 of their box's size or within 1e-3 where
// they pin it (as fitted_quadric reads it), and how far the farthest of them lies off it, over
// that size; none where they fit no such quadric, or a family of them.
struct PointsFit {
    HeldSurface surface;
    double off = 0.0;
};
std::optional<PointsFit> pinned_points_quadric(const std::vector<Eigen::Vector3d>& points);

// The quadric the sides' points fit within 1e-5, where the ribbons' normals face as its own, within
// a right angle, at every point; none where some face against it. Parts of a network that meet at
// no node may be drawn facing either way: read off one quadric facing as most of them do, two grids
// of quads on a cylinder or a saddle drawn facing apart turned over, and were refused as turning
// back at a corner.
std::optional<HeldSurface> facing_quadric(const std::vector<Ribbon>& sides);

// The quadric the sides' points fit within 1e-5, where the ribbons' normals are within 1e-2 rad
// of its own; none where they face otherwise.
std::optional<HeldSurface> drawn_quadric(const std::vector<Ribbon>& sides);

// The quadric drawn_quadric gives, or, where the sides' points fit a pencil of quadrics to
// rounding (lines bounding a skew quad, which every member holds), the member the ribbons'
// normals pick least squares, where they keep to its own within 5e-3 rad: along a ruling a
// ribbon's normal turns as the sheet's, and each member turns its normal along the lines
// otherwise. None where the points fit a wider family (sides in one plane), or the ribbons keep
// to no member.
std::optional<HeldSurface> ruled_quadric(const std::vector<Ribbon>& sides);

// Where some side runs along a ruling and the sides' points fit a pencil of quadrics, nearly (the
// second least singular value of their monomials within 1e-6 of the largest), its one hyperbolic
// paraboloid (the sheet a bilinear patch sweeps between a skew quad's lines), where the points
// lie within 1e-5 of it and the ribbons' normals face as its own within a right angle; none where
// the pencil holds no such member. Two rulings and a conic across them lie on a pencil (with the
// pair of planes of the rulings and of the conic) that may hold two: of those, the one whose
// normal the ribbons' keep nearest.
// Estimated from nodes where two lines meet, whose normals every member shares, the ribbons may
// keep to no member: along the lines of a skew quad 17° apart in the plan they stood 0.499 rad off
// the nearest.
std::optional<HeldSurface> pencil_paraboloid(const std::vector<Ribbon>& sides);

// Where the sides' points fit a pencil of quadrics, nearly (as pencil_paraboloid reads it) or far
// closer than any wider family, and a caller gives ribbons along some of them, the member whose
// curvatures across and twists at the given ends match the caller's, least squares, each miss
// times its side's length, the member's read across its own tangent plane as the caller's are
// across theirs; none where the points fit no pencil or the member lies off them by more than 1e-5
// of their size or faces against their ribbons. The hyperbola across a triangle of two rulings
// fits its pencil to 1.5e-9 of the largest singular value only, where its lines fit it to
// rounding. Every member of a skew quad's pencil shares the normals at its corners, and the
// ribbons between them are the estimate bent by the caller's differences at the ends: the normals
// leave the member open, the forms given with them pin it. Whether the member keeps to what is
// given is keep_to's to judge.
std::optional<HeldSurface> given_pencil_member(const std::vector<Ribbon>& sides);

// The surface a face cut at its reflex corners lies on: its drawn sphere, or else the one quadric
// its sides' points fit, each within 1e-5 of their box's size of it, their ribbons' normals within
// 1e-2 rad of its own (a spheroid's, whose sides' points fit no sphere even at 1:1.0001). None
// where the points fit no quadric, or a family of them (sides in one plane), or the ribbons face
// otherwise.
std::optional<HeldSurface> drawn_surface(const std::vector<Ribbon>& sides);

// Bounds the patch over (grid − 1)/2 × (grid − 1)/2 cells of its square, whose corners and
// middles, grid × grid points at u = i / (grid − 1), v = j / (grid − 1), are the samples.
// Where the patch's face lies on `held` (its own, or that of the face it is a piece of), every
// sample's normal is also measured against the surface's.
PatchCheck check_patch(const GregoryPatch& patch, int grid, const std::optional<HeldSurface>& held = std::nullopt);

// The reason a patch is not its face ("leaves its boundary by ...", "folds (its normal turns
// over) at N of M samples" or "in N of M cells", "turns its normal more than a right angle from
// every side's at N of M points", "turns its normal ... rad from the sphere (or quadric) its sides
// lie on", "tears by ... across the line through its corner k"), or none; spills up to
// `tolerance` are allowed, tears up to `gap_tolerance` (the seams' own).
std::optional<std::string> patch_fault(const PatchCheck& check, double tolerance, double gap_tolerance);

} // namespace tolvane::g2_system::gregory_patch
