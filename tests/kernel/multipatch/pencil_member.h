#pragma once

// The quadric a lone face of lines is judged against where its curves do not fix one. Four lines
// bounding a skew quad, or two crossing lines and a conic across them, lie on every quadric of a
// pencil (the sheet's and the pair of planes holding the curves two by two), each member a G2
// surface through the curves with the same normals at the corners: the curves alone leave the
// member open, and a face made on any one of them is sound.

#include "support/hard_hunt36.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace tolvane_test {

// Outlines in a sheet's parameters: the square of four rulings, and the triangle of two rulings
// and the curve across them.
inline const std::vector<Eigen::Vector2d> kQuad = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
inline const std::vector<Eigen::Vector2d> kTriangle = {{-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}};

// The network judged against the member of the pencil of quadrics through its curves (sampled in
// its own coordinates, the pencil read off their monomials' two least singular vectors) whose
// first-order distances from `points` (in the same coordinates) have the least sum of squares,
// facing as the network's sheet does along the curves on the whole; the network itself where its
// curves fix one quadric.
tolvane::test_support::HuntNetwork onNearestPencilMember(const tolvane::test_support::HuntNetwork& network,
                                                         const std::vector<Eigen::Vector3d>& points);

// The lone face drawn with the generator of `seed` as `drawing` says, made and measured over 12 ×
// 12 cells with its seams' jets extrapolated, and judged as expectOnTheSheetOrRefused says against
// its sheet where its curves fix it, or else against the member of their pencil nearest the face:
// four lines bounding a skew quad, or two rulings and a conic across them (which the pair of
// planes of the rulings and of the conic holds too), leave the sheet one sound face of many, not
// the truth. Every other figure is as for the sheet.
void expectOnTheNearestPencilMemberOrRefused(const tolvane::test_support::HuntNetwork& network,
                                             const tolvane::test_support::HuntDrawing& drawing, std::uint64_t seed);

// A lone face laid on its sheet, to be drawn as `drawing` says.
struct PencilFace {
    tolvane::test_support::HuntNetwork network;
    tolvane::test_support::CarriedSurface sheet;
    tolvane::test_support::HuntDrawing drawing;
};

// Made from `seed`: where `given` the sheet's own ribbons turned by `tilt`, judged as
// expectFollowingTheCallersNormals says; otherwise with ribbons estimated from its curves, judged
// as expectOnTheNearestPencilMemberOrRefused says.
void expectFollowingGivenOrNearestMember(const PencilFace& face, bool given, double tilt, std::uint64_t seed);

// The rulings' sheet of a hyperboloid of one sheet of axes drawn from 0.3 to 3, about a point
// drawn out along its rulings short of the π at which they stop crossing, 0.1 to 0.6 across.
tolvane::test_support::ParameterSheet drawnRulingsHyperboloid(tolvane::test_support::HardInputRandom& random);

} // namespace tolvane_test
