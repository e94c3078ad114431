#pragma once

// Faces over a sheet's parameters two of whose sides come close to each other far from their
// ends, as the multi-patch hunts of narrowing faces draw them.

#include "multipatch/doubtful_grids.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"

#include <Eigen/Core>

#include <functional>
#include <sstream>
#include <ostream>
#include <vector>

namespace tolvane_test {

// One face over the sheet's parameters, its nodes counter-clockwise, its sides straight there or
// bowed as `bows` says, placed as `place` says and drawn the other way round where `other_way`.
struct LoneFaceCase {
    const char* name;
    std::function<tolvane::test_support::CarriedSurface()> sheet;
    std::vector<Eigen::Vector2d> nodes;
    std::vector<tolvane::test_support::SideBow> bows = {};
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

inline void PrintTo(const LoneFaceCase& c, std::ostream* out) { *out << c.name; }

// A face's nodes counter-clockwise and how its sides bow off their chords.
struct BowedFace {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<tolvane::test_support::SideBow> bows;
};

// A rectangle `w` by `h` about `centre`, its two long sides (the first and third) bowed in by
// `bow` each, so that its waist is h − 2 bow w across.
BowedFace waistFace(const Eigen::Vector2d& centre, double w, double h, double bow);

// A crescent from centre − (1/2, 0) to centre + (1/2, 0): its ends `ends` across, its outer side
// bowed out by `outer` below and its inner side following it by `inner`.
BowedFace crescentFace(const Eigen::Vector2d& centre, double ends, double outer, double inner);

// An L about `centre` of two arms `arm` wide and `length` long from its outer corner.
std::vector<Eigen::Vector2d> ellNodes(const Eigen::Vector2d& centre, double length, double arm);

// z = e^{1.5 x} / 1.5², curved along x only.
tolvane::test_support::CarriedSurface exponentialSheet();
// z = 0.1 sin x sin y.
tolvane::test_support::CarriedSurface sinesSheet();
// A bicubic sheet: of degree 3 in x and in y, one span of a bicubic B-spline.
tolvane::test_support::CarriedSurface bicubicSheet();

// The square of `side` about `centre` over the sheet's parameters, one face, its top broken by a
// mouth `mouth` wide about its middle whose rim is one curve: from the mouth's right end to its
// left along `rim` (t over [0, 1], about the mouth's middle), into the square for a slot or out of
// it for a tongue. Judged by the sheet's closed form, placed as `placed` says.
tolvane::test_support::HuntNetwork rimmedSquare(const tolvane::test_support::CarriedSurface& sheet,
                                                const Eigen::Vector2d& centre, double side, double mouth,
                                                const std::function<Eigen::Vector2d(double)>& rim,
                                                const tolvane::test_support::HuntPlacement& placed,
                                                std::ostringstream& name);

} // namespace tolvane_test
