#pragma once

// Networks of iso-parameter curves of random free-form sheets: a B-spline or NURBS surface of
// any degree and knots, its iso-lines cut at the nodes where they cross and given as the exact
// NURBS curves they are (the control points found by evaluating the other direction's basis),
// some of them left out so that faces join into L shapes or an iso-line stops at another. The
// source sheet is the truth: a point's distance from it found by a search of its own (a coarse
// grid and then Newton steps over this file's own evaluation, not the kernel's).

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane_test {

// A tensor-product NURBS sheet: net(i, j) = (w x, w y, w z, w), i along u.
struct FreeFormSheet {
    int u_degree = 3;
    int v_degree = 3;
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    std::vector<std::vector<Eigen::Vector4d>> net;

    Eigen::Vector4d homogeneous(double u, double v) const;
    Eigen::Vector3d at(double u, double v) const;
    // The unit normal S_u × S_v, by central differences.
    Eigen::Vector3d normal(double u, double v) const;
    // The (u, v) of the point of the sheet nearest p, searched over [u0, u1] × [v0, v1] of the
    // domain first and then by Newton steps anywhere on it.
    Eigen::Vector2d closest(const Eigen::Vector3d& p, const Eigen::Vector4d& window) const;
};

enum class SheetKind { Bicubic, Biquintic, Quadratic5, NearKnots, Rational, Twisted, Steep, FlatBesideCurved };
enum class IsoPlacing { Even, Uneven, AtInnerKnots };
enum class LeftOut { None, LShape, StoppingLine };

struct IsoNetCase {
    std::string name;
    SheetKind sheet = SheetKind::Bicubic;
    int u_faces = 3;
    int v_faces = 3;
    IsoPlacing placing = IsoPlacing::Even;
    LeftOut left_out = LeftOut::None;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    bool may_refuse = false;  // where a curve's own C1 joins leave no G2 sheet through the node
};

struct IsoNet {
    FreeFormSheet sheet;
    std::vector<double> us, vs;  // the iso-lines' parameters
    tolvane::test_support::HuntNetwork network;  // the truth and the curves as HuntCurves
    tolvane::test_support::DrawnNetwork drawn;  // the exact NURBS curves, placed
    double area = 0.0;                          // of the region the iso-lines bound, in its own units
    std::vector<Eigen::Vector4d> face_boxes;    // (u0, u1, v0, v1) round each face's cells
};

// How far the bilinearly blended Coons patch over each face's box (its four sides the sheet's own
// iso-lines) stands off the sheet, in its own units, and how far its normal turns from the
// sheet's (rad, either way), over grid × grid cells: what the curves leave open inside the faces,
// where no surface drawn from them alone can know the sheet. Round an L-shaped face the box also
// spans the cell its inner sides cut off, which reads more open than the face is.
struct OpenInside {
    double off = 0.0;
    double normal = 0.0;
};
OpenInside coonsOffTheSheet(const IsoNet& net, int grid);

// At every crossing of the grid, for each iso-line running on through it, how far its normal
// curvature jumps there (read by one-sided differences either side), times the diagonal of the
// curves' box as placed (its sides along the world's axes, so that a turned network's is larger).
std::vector<double> curvatureJumpsAtCrossings(const IsoNet& net);

// The sheet `kind` drawn with the generator of `seed`.
FreeFormSheet freeFormSheet(SheetKind kind, std::uint64_t seed);

// The iso-line network `c` asks for on the sheet drawn with `seed`, placed and drawn as it says.
IsoNet isoNet(const IsoNetCase& c, std::uint64_t seed);

} // namespace tolvane_test
