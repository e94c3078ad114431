#pragma once

// Networks of quad grids on a closed-form sheet whose node normals are oriented through doubtful
// comparisons, as the multi-patch hunts over such networks draw them, and the judgement they share:
// made with their own faces and no other, on the surface over every cell, seams closed.

#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvane_test {

enum class GridPlace { Unit, Tiny, Huge, TinyFar, HugeFar };

struct GridCase {
    const char* name;
    std::function<tolvane::test_support::CarriedSurface()> surface;
    std::vector<tolvane::test_support::QuadGrid> grids;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

// At 1, 1e-4 or 1e5, turned as placement 0 of the generator of `seed` draws, and for TinyFar
// moved out along `out` by 1e3 times the scale.
tolvane::test_support::HuntPlacement gridPlacement(GridPlace place, std::uint64_t seed, const Eigen::Vector3d& out);

// `columns` quads round the first parameter from `v0`, `rows` of them `height` high.
tolvane::test_support::QuadGrid gridBand(int columns, double v0, double height, int rows = 1);
// `columns` × `rows` quads of `step` centred on `centre`.
tolvane::test_support::QuadGrid centredGrid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows);

// The case's grids drawn on its sheet as `placed`.
tolvane::test_support::HuntNetwork gridNetwork(const GridCase& c, const tolvane::test_support::HuntPlacement& placed);

// The case's grids drawn on its sheet as `placed`, made with the generator of `seed` and judged
// as expectTheirOwnFacesOnly does, against the drawn faces' area in the closed form.
void expectGridsMadeWithTheirOwnFaces(const GridCase& c, const tolvane::test_support::HuntPlacement& placed,
                                      std::uint64_t seed);

// Drawn, made and judged as expectTheirOwnFacesOrRefused says, and refused: the reason naming the
// sine by which a node's tangent plane passes the apex a line's ends place, over the 2e-2 within
// which a cone's planes hold it and within 0.1, and the plane at the curve's other end holding it
// within 2e-2; the sine named, or NaN where the reason names none.
double expectRefusedPassingTheApex(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way,
                                   const std::function<double()>& drawn_area);

// The sines by which the planes the drawn curves' end tangents span at the nodes where two curves
// meet pass `apex` (in the sheet's own coordinates): the curves drawn as the generator of `seed`
// draws them (the other way round where `other_way` says), their tangents read off the splines
// given.
std::vector<double> drawnCornerApexSines(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                         bool other_way, const Eigen::Vector3d& apex);

// The case's grids drawn on its sheet as `placed`, made with the generator of `seed` (the other way
// round where the case says), measured over 12 × 12 cells of every patch and printed: on the sheet
// as expectOnTheSurface says within `off` of the size and `normal` rad of its normal.
void expectGridsKeptToTheSheet(const GridCase& c, const tolvane::test_support::HuntPlacement& placed,
                               std::uint64_t seed, double off, double normal);

// `columns` × `rows` quads spanning the parameters from `low` to `high`.
tolvane::test_support::QuadGrid spanned(Eigen::Vector2d low, Eigen::Vector2d high, int columns, int rows);

// z = height(x, y) over (x, y), its normal from the height's slope.
tolvane::test_support::CarriedSurface heightSurface(const char* name, std::function<double(double, double)> height,
                                                    std::function<Eigen::Vector2d(double, double)> slope);
// The monkey saddle z = x³ − 3 x y² and z = x⁴ + y⁴, each flat at the origin.
tolvane::test_support::CarriedSurface monkeySaddle();
tolvane::test_support::CarriedSurface quarticFlat();
// The saddle z = 0.8 x y, its rows along x its rulings.
tolvane::test_support::CarriedSurface hyperbolicParaboloid();
// z = c y² / x, the cone c y² = x z with its apex at the origin: along y = 0 straight, the
// curvature across 2c / x; no other curve drawn over (x, y) is straight.
tolvane::test_support::CarriedSurface scaledCone(double c);
// z = x y²: along y = 0 straight and flat, the curvature across 2x growing, not falling as a cone's.
tolvane::test_support::CarriedSurface squaredFold();
// Over (u, v): v (a cos u + shift, b sin u, 1), ruled along v: (x / z − shift)² / a² + (y / z)² / b² = 1,
// circular where a = b and shift = 0, oblique where shift is not.
tolvane::test_support::CarriedSurface generalCone(double a, double b, double shift);

// The triangles round `centre`, `spokes` of them within the circle of `radius`, the first spoke
// at `start` rad.
struct Fan {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
};
Fan fanAbout(const Eigen::Vector2d& centre, double radius, int spokes, double start);

// The sheet's area over the fan's triangles: the area element at the centroids of 32² similar
// triangles each is cut into, each weighted by its area in the parameters.
double fanArea(const tolvane::test_support::CarriedSurface& surface, const Fan& fan);

// Faces drawn in a sheet's parameters: a grid of `columns` × `rows` quads of `step` centred on
// `centre`, or where `columns` is 0 a fan of `rows` spokes of radius step.x() about it, the first
// at `start` rad.
struct GridOrFan {
    Eigen::Vector2d centre;
    Eigen::Vector2d step;
    int columns = 0;
    int rows = 0;
    double start = 0.0;
};

// The faces carried onto the sheet placed as `placed` says, a grid's first reshaped as `reshape`
// says where given, and the sheet's area over them, read when asked.
struct CarriedGridOrFan {
    tolvane::test_support::HuntNetwork network;
    std::function<double()> area;
};
CarriedGridOrFan carriedGridOrFan(const tolvane::test_support::CarriedSurface& surface, const GridOrFan& drawn,
                                  const tolvane::test_support::HuntPlacement& placed,
                                  const std::function<void(tolvane::test_support::GridFaces&)>& reshape = {});

// A fan or grid drawn on a sheet, as a case of a table: placed as `place` says, drawn the other way
// round where `other_way`.
struct FanCase {
    const char* name;
    std::function<tolvane::test_support::CarriedSurface()> surface;
    GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

// The case drawn on its sheet as `placed` (a grid's faces reshaped as `reshape` says where given),
// made with the generator of `seed` and judged as expectTheirOwnFacesOnly does, or where
// `may_refuse` as expectTheirOwnFacesOrRefused does, against the drawn faces' area in the closed form.
void expectFanMadeWithTheirOwnFaces(const FanCase& c, const tolvane::test_support::HuntPlacement& placed,
                                    std::uint64_t seed, bool may_refuse,
                                    const std::function<void(tolvane::test_support::GridFaces&)>& reshape = {});

// Every side of every face split at the fractions `at` of the way from its lower-numbered node, so
// that the two faces beside a side split it alike; the pieces are the one carried curve's.
tolvane::test_support::GridFaces splitSides(const tolvane::test_support::GridFaces& whole, const std::vector<double>& at);

// `grid` drawn on `surface` as `place` says with the generator of `seed`, whole and with every side
// split at `at` (see splitSides), made with the generator of seed + 1 and judged as
// expectSplitAsWhole does: split no further off the sheet's normal than whole by more than `beyond`.
void expectSplitSidesAsWhole(const tolvane::test_support::CarriedSurface& surface,
                             const tolvane::test_support::QuadGrid& grid, const std::vector<double>& at,
                             GridPlace place, std::uint64_t seed, bool other_way, bool flat, double beyond);

} // namespace tolvane_test
