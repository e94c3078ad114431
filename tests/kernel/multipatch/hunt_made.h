#pragma once

// A hunt network drawn, made through the flat interface and measured, as the multi-patch hunts
// judge it. Each hunt gives its own seed, grid, drawing and way of reading the seams.

#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_networks.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tolvane_test {

struct HuntMade {
    Made made;
    tolvane::test_support::HuntMeasure measure;
};

// Drawn with the generator of `seed` as `drawing` says and made; where made, measured over grid ×
// grid cells of every patch (and across its seams where `seams`, their jets read as `differences`
// says; its area where `area` asks) and deleted, unless `kept` (the caller deletes it).
HuntMade makeHuntSurface(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, int grid,
                         const tolvane::test_support::HuntDrawing& drawing = {},
                         tolvane::test_support::SeamDifferences differences =
                             tolvane::test_support::SeamDifferences::Single,
                         bool seams = true, bool kept = false,
                         tolvane::test_support::MadeArea area = tolvane::test_support::MadeArea::Skipped);

// Made from `arrays` as the caller drew them, and where made, measured as `network` judges it over
// grid × grid cells of every patch, across its seams with their jets extrapolated, and deleted.
HuntMade madeAndMeasured(const NetworkArrays& arrays, const tolvane::test_support::HuntNetwork& network, int grid);

// Prints what the refusal said, or the measured figures (led by the count of faces where `faces`).
void printHuntSurface(const tolvane::test_support::HuntNetwork& network, const HuntMade& m, bool faces);

// Turned as placement 0 of the generator of `seed` draws, at `scale`, and where `far` moved out
// along `out` by 1e3 times the scale.
tolvane::test_support::HuntPlacement turnedHuntPlacement(std::uint64_t seed, const Eigen::Vector3d& out, double scale,
                                                         bool far);

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const tolvane::test_support::HuntNetwork& network);

// The quadric (x / a)² + (y / b)² + (z / c)² = 1 as the network's truth: its distance to first
// order, its outward normal, nothing beyond a boundary it has none of.
void setEllipsoidTruth(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& axes);

// Made with its own faces, no cell turned over, within `off` of the size of the surface and
// `normal` rad of its normal; its seams closed to 1e-9 of the size, the patches' normals there
// within 1e-4 rad, and the form across them within 5e-2 over the size.
void expectOnTheSurface(const tolvane::test_support::HuntNetwork& network, const HuntMade& m, double off,
                            double normal);

// An ear on a grid made, judged as expectOnTheSurface says within 3e-3 of the size and 0.08 rad
// (both past the rounding far out) but for the form across its seams: across the ear's thin base
// it is not.
void expectEarOnTheSurface(const tolvane::test_support::HuntNetwork& network, const HuntMade& m);

// Faces drawn over a closed-form surface, drawn with the generator of `seed` (the other way round
// where `other_way`), made and measured over 10 × 10 cells of every patch, their seams' jets
// extrapolated: made with its own faces and no other, covering `drawn_area` (the drawn faces',
// asked once made) to 1 % (the patches' grid falls short of a curved surface by less), and on the
// surface as expectOnTheSurface says within 3e-3 of the size and 0.08 rad of its normal.
void expectTheirOwnFacesOnly(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way,
                             const std::function<double()>& drawn_area);

// As expectTheirOwnFacesOnly judges them, or refused naming the figure missed: never made off the
// surface as sound. What was made or refused is handed back, for the caller to judge a refusal's
// figure further.
HuntMade expectTheirOwnFacesOrRefused(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                  bool other_way, const std::function<double()>& drawn_area);

// A lone face laid on a sheet, drawn with the generator of `seed` (the other way round where
// `other_way`), made, measured over 12 × 12 cells of every patch with its seams' jets extrapolated,
// and printed.
HuntMade makeLaidFace(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way);

// A lone face laid on a sheet, made: on it as expectOnTheSurface says within 1e-3 of the size and
// 2e-2 rad of its normal, its normal along the sides within 1e-2 rad of the sheet's there (how far
// a ribbon may stand off the surface its face is held to), nothing past the rim by more than 1e-4
// of the parameters; its figures along the sides and past the rim printed after `name`.
void expectOnTheSheet(const char* name, const tolvane::test_support::HuntNetwork& network, const HuntMade& m);

// The lone face made, and on the sheet as expectOnTheSheet says.
void expectMadeOnTheSheet(const char* name, const tolvane::test_support::HuntNetwork& network, const HuntMade& m);

// The lone face on the sheet as expectOnTheSheet says, or refused naming the figure it misses: where
// nothing its sides hold need stand for the sheet, never made off it as sound.
void expectOnTheSheetOrRefused(const char* name, const tolvane::test_support::HuntNetwork& network,
                               const HuntMade& m);

// Made by the generator of `seed`, measured over grid × grid cells of every patch with its seams'
// jets extrapolated, and printed: with its own faces, covering `area` to 1 % where it is known (not
// NaN), within 3e-3 of the size and 0.08 rad of its surface (past the rounding far out) and its
// seams closed; or, where `may_refuse`, refused naming the figure missed.
void expectOnItsSurfaceOrRefused(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, int grid,
                                 const tolvane::test_support::HuntDrawing& drawing, bool may_refuse,
                                 double area = std::numeric_limits<double>::quiet_NaN());

// The same network with its sides whole and split at nodes where two curves meet, both drawn with
// the generator of `seed` (the other way round where `other_way`) and measured over grid × grid cells, their seams' jets
// extrapolated: each on the surface as expectOnTheSurface says, within 1e-3 of the size and 2e-2
// rad of its normal (on the plane, where `flat`, 1e-10 and 1e-7); and where the split sides run on
// in line (not `bent`), the split network's normals no more than `beyond` rad further off than
// the whole's.
void expectSplitAsWhole(const tolvane::test_support::HuntNetwork& whole, const tolvane::test_support::HuntNetwork& split,
                        std::uint64_t seed, int grid, bool other_way, bool flat, bool bent, double beyond = 5e-3);

// What a fan's node is judged by: the least miss of one second form over every end, the largest
// bend of an end off the form the others agree on, whether that end bends alone and whether any
// does, and the jump along a crease drawn as two curves running on through the node.
struct LeastMissJudgement {
    double least_miss = 0.0;
    double most_bend = 0.0;
    bool lone = false;
    bool bending = false;
    double crease_jump = 0.0;
};

// Where no second form misses every end by less than `tolerance`, a lone end bends off the form
// the others agree on by more, or the crease jumps by more, the node is refused naming it and a
// figure within 10% of the least miss (a lone end's, of its bend; a crease's, of its jump).
// Otherwise, at most 0.9 of it, the fan is made: its seams closed, their normals together and the
// form across them within `tolerance`; with no end bending, also on the surface over every cell
// (within 3e-3 of the size and 0.08 rad of its normal) and turned nowhere.
void expectJudgedByTheLeastMiss(const tolvane::test_support::HuntNetwork& network, const HuntMade& m,
                                const LeastMissJudgement& fan, double tolerance);

// Drawn with the generator of `seed` as `drawing` says and refused naming the corner inside its
// first curve: the turn named within 1 % of its tangent's turn across that curve's first break,
// read by one-sided chords (beside a rest, long enough to pass the
// rounding of its points).
void expectRefusedNamingTheTurn(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                const tolvane::test_support::HuntDrawing& drawing = {});

// A curve of one span as drawn: the polynomial of its degree through its homogeneous points at
// t = i / degree (the spline through them at their Greville abscissae), in Lagrange's form.
Eigen::Vector3d drawnAt(const tolvane::test_support::HuntCurve& curve, double t);

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// How a test reads the unit tangent of `curve` leaving its start (or end) node.
using TangentReading = std::function<Eigen::Vector3d(const tolvane::test_support::HuntCurve& curve, bool at_start)>;

// A node's point and the tangents of every curve end there, read as `leaving` says.
struct NodeTangents {
    Eigen::Vector3d at = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> out;
};

// One entry a node, nodes 1 up to the highest any curve names.
std::vector<NodeTangents> tangentsAtNodes(const tolvane::test_support::HuntNetwork& network,
                                          const TangentReading& leaving);

// The most the planes of two corners sharing a curve at a node part (rad): at each node its
// curves' tangents taken in turn round the node's ray, each consecutive pair a face's corner.
double cornerPlanesParting(const tolvane::test_support::HuntNetwork& network, const TangentReading& leaving);

// The most any curve's tangent at a node leaves the plane that best holds them all (rad): how far
// from G1 at the node any surface through the curves must be.
double tangentsOffOnePlane(const tolvane::test_support::HuntNetwork& network, const TangentReading& leaving);

// Whether a refusal names the corners' tangent planes apart; where it does, it must name them
// apart by more than the seams' tolerance of 1e-4 rad and by no more than `planes`, as far as the
// curves' own corners part.
bool namesCornerPlanesWithin(const std::string& reason, double planes);

} // namespace tolvane_test
