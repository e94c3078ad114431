// Fitting and rebuild inputs with their truths: dense samples of smooth closed-form curves handed
// to the kernel as degree-1 curves, and noisy point grids over known surfaces with some points
// lifted far away. Every case carries what a test needs to judge a result independently (the
// curve or surface the samples came from, which points are outliers), never the engine's figures.
#pragma once

#include "support/hard_input_random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

using Point = std::array<double, 3>;

// n samples of a smooth open planar curve (an arc, an ellipse arc, a sine wave or a spiral) of a
// random size, in a random plane, shifted far from the origin some of the time, as the vertices
// of a degree-1 curve over a random parameter domain.
struct DenseCurveSamples {
  std::string family;
  std::vector<double> points;  // x, y, z per vertex
  std::vector<double> knots;   // the degree-1 curve's clamped knots: vertex i at parameter knots[i + 1]
  double size = 1.0;           // the curve's extent, the scale of its tolerances
  std::function<Point(double)> truth;  // the smooth curve at s in [0, 1], vertex i at s = i / (n - 1)
  int count() const { return static_cast<int>(points.size() / 3); }
};
DenseCurveSamples denseSmoothCurveSamples(HardInputRandom& random, int n);

// A cols x rows grid of points over a smooth height surface of the unit square (scaled and
// shifted), each moved by uniform noise of the given amplitude along z, and `outliers` of them,
// drawn at random, lifted by `lift` along z.
struct NoisyGrid {
  std::string family;
  std::vector<double> points;  // x, y, z per point, row after row
  std::vector<int> outliers;   // indices of the lifted points, sorted
  double noise = 0.0;
  std::function<double(double, double)> height;  // the true z over (x, y)
  int count() const { return static_cast<int>(points.size() / 3); }
};
NoisyGrid noisyGridWithOutliers(HardInputRandom& random, int cols, int rows, double noise, int outliers,
                                double lift);

// n points of a known height field over the unit square (a tilted plane, a quadric, or a wave),
// of a random size, in a random orientation, shifted far from the origin some of the time, laid
// out as a grid (as near square as n allows, row after row) or scattered uniformly, each moved by
// `noise` (a share of the size) along the field's normal. `offset` is the closed-form truth: the
// signed distance along that normal of any point from the field, measured in model units.
enum class CloudLayout { grid, scattered };
// The part of the unit square the points cover: all of it, a disc, an L (the square less its upper
// right quarter and a bit), a slot (a stadium along x), or the square with two round holes:
// outlines that leave corners of any box or stretches inside it empty, meet their sides
// tangentially or turn inward.
enum class CloudOutline { square, disc, l_shape, slot, holed };
// How the points spread over their outline: evenly, or crowded towards one corner (grid lines and
// scattered coordinates drawn as t^3 of even ones, so the far corner holds a few points a cell).
enum class CloudSpread { even, crowded };
struct FieldCloud {
  std::string family;  // "plane", "quadric", "wave" or "scan wave"
  CloudLayout layout = CloudLayout::grid;
  CloudOutline outline = CloudOutline::square;
  CloudSpread spread = CloudSpread::even;
  std::vector<double> points;  // x, y, z per point
  double size = 1.0;
  double shift = 0.0;  // the largest coordinate of the shift, for allowances far from the origin
  std::function<double(const Point&)> offset;
  std::vector<int> outliers;  // indices of points lifted far off the field, sorted; none for most clouds
  int count() const { return static_cast<int>(points.size() / 3); }
};
FieldCloud fieldCloud(HardInputRandom& random, int n, CloudLayout layout, double noise = 0.0);
// A field cloud of every family in turn (seeded, so a failure names its case), for a table of
// cases over the families and layouts at one size.
std::vector<FieldCloud> fieldClouds(std::uint64_t seed, int n, double noise = 0.0);
// Field clouds over each outline other than the square, on a grid (the nodes of an n-node grid
// that fall inside, so fewer than n) and scattered (n points), of a family drawn for each.
std::vector<FieldCloud> outlinedFieldClouds(std::uint64_t seed, int n);
std::string outlineName(CloudOutline outline);
// Field clouds of the shapes scans leave besides outlines, on a grid and scattered, of a family
// drawn for each: the square with holes, and the square with its points crowded into one corner.
std::vector<FieldCloud> unevenFieldClouds(std::uint64_t seed, int n);
// A field cloud over the square, on a grid or scattered, of any family or of a scanned sheet's
// slow swell over a slope, with gross outliers: each point, with the chance `share`, lifted
// along the field's normal by 2.5 to 25 times the cloud's size.
FieldCloud grossOutlierCloud(HardInputRandom& random, int n, double share);
// How outliers are drawn: each point with the chance `share`, or one point alone (`lone`), moved
// along the field's normal by `lowest` to `highest` times the cloud's size, to the field's upper
// side or to either; the lone point out along the field's plane instead with `alongTheSheet`.
struct OutlierDraw {
  double share = 0.0;
  bool lone = false;
  double lowest = 2.5;
  double highest = 25.0;
  bool eitherSide = false;
  bool alongTheSheet = false;
};
FieldCloud grossOutlierCloud(HardInputRandom& random, int n, const OutlierDraw& outliers);
// Corrugated sheets over the square, on a grid and scattered: sin waves across x of 2 to 4
// periods, slopes 4.5 to 10, their amplitude so near the square's spread that the middle half of
// their points spreads wider along the sheet's normal than across it.
std::vector<FieldCloud> corrugatedFieldClouds(std::uint64_t seed, int n);
// Tilted planes over the square with a bump 0.3 to 0.6 high and 0.02 to 0.05 wide (in units of
// the square), on a grid and scattered: a feature finer than the nets the engine sizes, which
// leaves tens of neighbouring points far off the fit.
std::vector<FieldCloud> bumpedFieldClouds(std::uint64_t seed, int n);
// A cloud's description for a failure message: family, layout, count, outline, spread, size, shift.
std::string describe(const FieldCloud& cloud);

// An n x m bicubic control net over a smooth sheet of a random size, every point moved by noise
// of the given share of the size, on clamped knots over a random parameter domain in each
// direction, shifted far from the origin some of the time. Point (i, j), i along u, at
// 3 * (j * n + i), as create_surface_bspline reads it.
struct NoisyNet {
  int n = 0;
  int m = 0;
  std::vector<double> points;
  std::vector<double> uKnots;
  std::vector<double> vKnots;
  double size = 1.0;
};
NoisyNet noisyBicubicNet(HardInputRandom& random, int n, int m, double noiseShare);

// n points of a closed-form height sheet z = h(x, y) over [-1, 1]² (the wave 0.1 sin(1.5x)
// cos(1.2y) + 0.05xy, a quadric or a tilted plane), scaled by a size from 1e-4 to 1e5 and shifted
// by up to a thousand sizes some of the time, on a grid (as near square as n allows) or scattered,
// with the sheet's exact normal at one point as the normal constraint. The sheet is not turned:
// HRBF surfaces are heights over the x-y plane.
struct HrbfSheet {
  std::string family;
  CloudLayout layout = CloudLayout::grid;
  std::vector<double> points;      // x, y, z per fit point
  std::vector<double> constraint;  // x, y, z, nx, ny, nz, weight per normal constraint:
                                   // create_hrbf_surface_from_points_and_normals's form
  double noise = 0.0;              // the most a point's height strays from the sheet
  double size = 1.0;
  Point shift = {0, 0, 0};
  std::function<double(double, double)> height;  // model z over model (x, y)
  std::array<double, 4> box = {0, 0, 0, 0};     // the points' x and y range: x0, x1, y0, y1
  int count() const { return static_cast<int>(points.size() / 3); }
  int constraints() const { return static_cast<int>(constraint.size() / 7); }
};
HrbfSheet hrbfSheet(HardInputRandom& random, int n);
// The same sheet (family, layout and shape drawn from the seed) at the given size and shift.
HrbfSheet hrbfSheet(std::uint64_t seed, int n, double size, const Point& shift);
// Such a sheet, bent along x by 0.2 to 0.4 sin 2x besides, scanned along `rows` lines across x,
// each of per_row points and at its own height in y (off an even spacing by up to a hundredth of
// the box): few lines, dense along them, each curving with the sheet.
HrbfSheet hrbfScanRows(HardInputRandom& random, int rows, int per_row);
// Clouds of such sheets that a scanner or a designer hands over: points in a few tight clusters
// with empty stretches between; heights off the sheet by noise of 1e-5 to 1e-3 of its size; some
// points given twice, exactly or within 1e-9 to 1e-7 of the size; the sheet's exact normal at 2 to
// 8 points of its own (at fit points or between them, of weights from 0.2 to 5) instead of one;
// clouds of 1e4 to 1e6 sizes out; sheets tilted to slopes of 3 to 10 along a random direction;
// scattered clouds of 900 to 1000 points all told; sheets tilted to slopes of 10 to 20; clouds
// with two round holes; a dense patch of 400 to 600 points in one corner beside 60 to 120 over the
// rest; points given twice within 1e-6 to 1e-5 of the size, a few tolerances apart. Each is
// scattered over the sheet of a random family, size and place, and keeps the sheet it lies on as
// its truth. Scans besides: heights off by noise of 1e-3 to 1e-2 of the size; half the points in
// 5 % of the square; a strip a hundredth as wide as it is long; three or four lines of 200 to 250
// points each, spaced a hundred times closer along them than across; a cylinder's cap or a
// sphere's (slopes up to 2.7 at the rim), a saddle of slope up to 5, or a plane running on
// tangentially into a cylinder's fillet; clouds of size 1e-4 at 1e5 from the origin; and clouds
// whose normal is given again 1e-9 to 1e-6 of the size off, turned by 2 to 30 degrees, which no
// surface meets.
enum class HrbfCloud {
  clustered,
  noisy,
  duplicated,
  manyNormals,
  farOut,
  steep,
  dense,
  verySteep,
  holed,
  uneven,
  nearlyDuplicated,
  veryNoisy,
  crowdedCorner,
  thinStrip,
  denseLines,
  cylinderCap,
  sphereCap,
  steepSaddle,
  filleted,
  tinyFarOut,
  disagreeingNormals
};
HrbfSheet hrbfCloud(HardInputRandom& random, HrbfCloud kind);

// A closed surface given as an implicit function that is no distance, so that its values bend
// across a grid cell: an algebraic sphere |q|² − 1, an ellipsoid of semi-axes 1 and 0.25 to 1
// (q_x² + (q_y / b)² + (q_z / c)² − 1), or a torus of tube 0.2 to 0.5 round the unit circle
// ((|q|² + 1 − r²)² − 4 (q_x² + q_y²)), in units q = (p − centre) / size, at a size from 1e-4 to
// 1e5 and up to a thousand sizes from the origin, with the box that holds it and a margin.
struct ClosedImplicit {
  std::string family;
  double size = 1.0;
  Point centre = {0, 0, 0};
  std::function<double(const Point&)> value;       // at a model point
  std::function<Point(const Point&)> gradient;     // of `value`, in model units
  Point low = {0, 0, 0};
  Point high = {0, 0, 0};
};
ClosedImplicit closedImplicit(HardInputRandom& random);

// A network for Gordon surfaces: the iso-curves of a random biquadratic height field over the
// unit square (each a quadratic Bézier, exact), scaled to a random size and shifted (far from the
// origin only when asked), nU curves along x at the v values `uCurvesAt` and nV along y at the u
// values `vCurvesAt`, both families unevenly placed and reaching the square's edges.
struct GordonNetwork {
  std::vector<double> uCurvesAt;
  std::vector<double> vCurvesAt;
  std::vector<std::vector<double>> uCurves;  // 3 control points (x, y, z) each, knots {0, 0, 0, 1, 1, 1}
  std::vector<std::vector<double>> vCurves;
  double size = 1.0;
  std::function<Point(double, double)> field;  // the height field's point over (x, y) in the unit square
};
GordonNetwork biquadraticNetwork(HardInputRandom& random, int nU, int nV, bool farFromOrigin);

}  // namespace tolvane::test_support
