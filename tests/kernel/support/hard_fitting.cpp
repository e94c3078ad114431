/*
 * Draws random curves, point clouds, control nets, curve networks and implicit surfaces as inputs
 * for fitting. The usual path is to build a shape at unit size from a few drawn numbers, place it
 * by a size and a shift, and sample it, with the exact shape kept as a function where a result is
 * to be measured against it. Those functions hold copies of what they use, so they outlive the
 * generator. Noise and outliers go into the samples and not into that truth. The order of the
 * draws is part of what a seed means.
 */
#include "support/hard_fitting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

using Planar = std::function<std::array<double, 2>(double)>;

// A drawn curve and its label. The function captures its drawn numbers by value, so it can be
// copied into the samples' truth and called after planarCurve has returned.
struct PlanarCurve {
  std::string family;
  Planar at;
};

// A smooth open curve of extent about 1 at s in [0, 1].
PlanarCurve planarCurve(HardInputRandom& random) {
  constexpr double pi = std::numbers::pi;
  switch (random.integer(0, 3)) {
    case 0: {
      // The sweep stops at 1.8 pi, 324 degrees, short of a full turn, so the arc's ends stay apart
      // and the curve is open.
      const double sweep = random.uniform(0.3, 1.8 * pi);
      const double start = random.uniform(0.0, 2.0 * pi);
      return {"arc", [=](double s) {
                return std::array<double, 2>{std::cos(start + sweep * s), std::sin(start + sweep * s)};
              }};
    }
    case 1: {
      const double ratio = random.uniform(0.2, 1.0);
      const double sweep = random.uniform(0.5, 1.5 * pi);
      return {"ellipse arc", [=](double s) {
                return std::array<double, 2>{std::cos(sweep * s), ratio * std::sin(sweep * s)};
              }};
    }
    case 2: {
      const int waves = random.integer(1, 4);
      const double amplitude = random.uniform(0.05, 0.3);
      return {"sine wave", [=](double s) {
                return std::array<double, 2>{s, amplitude * std::sin(2.0 * pi * waves * s)};
              }};
    }
    default: {
      const double turns = random.uniform(0.5, 2.0);
      return {"spiral", [=](double s) {
                const double angle = 2.0 * pi * turns * s;
                // The radius grows from 0.3 to 1, so the spiral keeps away from its centre, where
                // the curvature would run off, and its turns do not meet.
                const double radius = 0.3 + 0.7 * s;
                return std::array<double, 2>{radius * std::cos(angle), radius * std::sin(angle)};
              }};
    }
  }
}

// Two unit vectors at right angles to `normal`.
std::array<Point, 2> planeAxes(const Point& normal) {
  // The helper must not be nearly parallel to the normal, or the cross product would be close to
  // zero and its direction mostly rounding. With the switch at 0.9 its length is at least sqrt(1 -
  // 0.81) = 0.43 before scaling.
  const Point helper = std::abs(normal[0]) < 0.9 ? Point{1, 0, 0} : Point{0, 1, 0};
  Point first = {normal[1] * helper[2] - normal[2] * helper[1], normal[2] * helper[0] - normal[0] * helper[2],
                 normal[0] * helper[1] - normal[1] * helper[0]};
  const double length = std::sqrt(first[0] * first[0] + first[1] * first[1] + first[2] * first[2]);
  for (double& c : first) c /= length;
  // No scaling is needed here: the normal and the first axis are unit vectors at right angles, so
  // their cross product has length 1. The normal passed in must be a unit vector for this.
  const Point second = {normal[1] * first[2] - normal[2] * first[1], normal[2] * first[0] - normal[0] * first[2],
                        normal[0] * first[1] - normal[1] * first[0]};
  return {first, second};
}

}  // namespace

DenseCurveSamples denseSmoothCurveSamples(HardInputRandom& random, int n) {
  const PlanarCurve planar = planarCurve(random);
  const double size = random.logUniform(0.1, 100.0);
  const auto axes = planeAxes(random.unitVector());
  const Point shift = random.farShift();
  DenseCurveSamples samples;
  samples.family = planar.family;
  samples.size = size;
  // Maps s to the plane curve, then to size and place. Everything is captured by value; a capture
  // by reference would dangle once the samples are returned.
  samples.truth = [=](double s) {
    const auto [a, b] = planar.at(s);
    Point p;
    for (int c = 0; c < 3; ++c) p[c] = shift[c] + size * (a * axes[0][c] + b * axes[1][c]);
    return p;
  };
  const auto [start, end] = random.domain();
  // The knots of a degree 1 spline through the samples: both ends doubled and one knot for each
  // inner point, n + 2 in all. For n = 5 over [0, 1] they are 0, 0, 0.25, 0.5, 0.75, 1, 1. At
  // least two samples are needed, as n - 1 divides.
  samples.knots = {start, start};
  for (int i = 0; i < n; ++i) {
    const Point p = samples.truth(i / (n - 1.0));
    samples.points.insert(samples.points.end(), p.begin(), p.end());
    if (i > 0 && i < n - 1) samples.knots.push_back(start + (end - start) * i / (n - 1.0));
  }
  samples.knots.insert(samples.knots.end(), {end, end});
  return samples;
}

NoisyGrid noisyGridWithOutliers(HardInputRandom& random, int cols, int rows, double noise, int outliers,
                                double lift) {
  constexpr double pi = std::numbers::pi;
  NoisyGrid grid;
  grid.noise = noise;
  // All three numbers are drawn before the family is chosen, though no family uses them all, so
  // the draws that follow start from the same place in the stream.
  const double a = random.uniform(-0.5, 0.5);
  const double b = random.uniform(-0.5, 0.5);
  const double waves = random.uniform(0.5, 1.5);
  switch (random.integer(0, 2)) {
    case 0:
      grid.family = "saddle";
      grid.height = [=](double x, double y) { return a * (x * x - y * y) + b * x * y; };
      break;
    case 1:
      grid.family = "wave";
      grid.height = [=](double x, double y) { return 0.2 * std::sin(2 * pi * waves * x) * std::cos(pi * y) + a * y; };
      break;
    default:
      grid.family = "bump";
      grid.height = [=](double x, double y) { return 0.5 * std::exp(-4 * ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5))) + b * x; };
      break;
  }
  std::uniform_real_distribution<double> jitter(-noise, noise);
  // Points are stored row by row with x running fastest, so point (i, j) has index j * cols + i.
  // Both counts must be at least 2, since cols - 1 and rows - 1 divide.
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      const double x = i / (cols - 1.0);
      const double y = j / (rows - 1.0);
      grid.points.insert(grid.points.end(), {x, y, grid.height(x, y) + jitter(random.engine())});
    }
  }
  std::vector<int> indices(static_cast<std::size_t>(cols * rows));
  for (std::size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<int>(k);
  // Shuffling the indices and taking the first ones gives outliers without repeats, and the min
  // caps them at the number of points. They are then sorted, so the list rises.
  std::shuffle(indices.begin(), indices.end(), random.engine());
  grid.outliers.assign(indices.begin(), indices.begin() + std::min<int>(outliers, cols * rows));
  std::sort(grid.outliers.begin(), grid.outliers.end());
  // The lift goes on z, the third of a point's three numbers: in a grid 4 wide, index 5 is the
  // point (1, 1) and its height is points[17]. It adds to the jitter already there.
  for (const int k : grid.outliers) grid.points[3 * static_cast<std::size_t>(k) + 2] += lift;
  return grid;
}

namespace {

struct HeightField {
  std::string family;
  std::function<double(double, double)> height;  // over the unit square, in units of the size
};

// The family of a scanned sheet's slow swell over a slope, as 0.3 sin(2x) cos(1.5y) + 0.1x over
// [0, 2]², in units of the square: drawn only for clouds with outliers, beside the others.
constexpr int kScanWave = 3;
// The family of a corrugated sheet, its points gathered at its crests and troughs: drawn only by
// corrugatedFieldClouds.
constexpr int kCorrugation = 4;
// The family of a sheet with a bump narrower than any net the engine sizes for it: drawn only by
// bumpedFieldClouds.
constexpr int kNarrowBump = 5;

// The family is a number so that a caller can fix it or draw it from a range; values not named
// fall to the wave. a, b and c are drawn first for every family, and each family rescales them to
// its own needs.
HeightField heightField(HardInputRandom& random, int family) {
  constexpr double pi = std::numbers::pi;
  const double a = random.uniform(-0.5, 0.5);
  const double b = random.uniform(-0.5, 0.5);
  const double c = random.uniform(-0.5, 0.5);
  switch (family) {
    case kCorrugation: {
      // An amplitude between 0.365 and 0.385 of the square: the sheet's spread along its normal
      // below that across the square, so that its own plane is the least-squares one (whole
      // cosine periods keep it from tilting towards x), while the middle half of its points
      // spreads wider along the normal than across it.
      const double amplitude = 0.375 + 0.01 * a / 0.5;
      const int waves = random.integer(2, 4);
      return {"corrugation", [=](double x, double) { return amplitude * std::cos(2 * pi * waves * x); }};
    }
    case kNarrowBump: {
      // 0.3 to 0.6 of the square high, 0.02 to 0.05 of it wide, somewhere inside it, on a tilt.
      const double height = 0.45 + 0.3 * a;
      // The width is the standard deviation of the bump. Its centre keeps 0.25 from the square's
      // edges, at least five widths, where the bump has fallen to exp(-12.5), about 4e-6 of its
      // height.
      const double width = random.uniform(0.02, 0.05);
      const double x0 = random.uniform(0.25, 0.75);
      const double y0 = random.uniform(0.25, 0.75);
      return {"narrow bump", [=](double x, double y) {
                return 0.2 * b * x + height * std::exp(-((x - x0) * (x - x0) + (y - y0) * (y - y0)) / (2 * width * width));
              }};
    }
    case kScanWave:
      // Going from [0, 2] to the unit square doubles the factors on x and y to 4 and 3 and halves
      // the height, hence the division by 2; the slope 0.1x keeps its factor. The draws move the
      // amplitude between 0.25 and 0.35 and shift both phases.
      return {"scan wave", [=](double x, double y) {
                return (0.3 + 0.1 * a) * std::sin(4 * x + b) * std::cos(3 * y + c) / 2 + 0.1 * x;
              }};
    case 0:
      return {"plane", [=](double x, double y) { return 0.3 * a * x + 0.3 * b * y; }};
    case 1:
      return {"quadric", [=](double x, double y) { return a * x * x + b * x * y + c * y * y; }};
    default: {
      const double waves = random.uniform(0.5, 1.5);
      return {"wave", [=](double x, double y) {
                return 0.15 * std::sin(2 * pi * waves * x + a) * std::cos(1.5 * y + b) + 0.1 * c * x * y;
              }};
    }
  }
}

// Works in the unit square before any placing. The outlines' edges belong to the cloud, except
// that a point on the rim of a hole in the holed square is left out.
bool insideOutline(CloudOutline outline, double x, double y) {
  switch (outline) {
  case CloudOutline::square:
    return true;
  case CloudOutline::disc:
    return std::hypot(x - 0.5, y - 0.5) <= 0.5;
  case CloudOutline::l_shape:
    return x <= 0.45 || y <= 0.45;
  case CloudOutline::slot:
    // Clamping x gives the nearest point of the slot's centre line from 0.25 to 0.75, so the test
    // is a distance to a segment and the ends come out round. (0.9, 0.5) is 0.15 from it and
    // inside; (1, 1) is 0.56 away and outside.
    return std::hypot(x - std::clamp(x, 0.25, 0.75), y - 0.5) <= 0.25;
  case CloudOutline::holed:
    // The hole centres are hypot(0.4, 0.3) = 0.5 apart and the radii add up to 0.27, so the holes
    // do not touch each other, nor do they reach the square's edges.
    return std::hypot(x - 0.3, y - 0.35) > 0.15 && std::hypot(x - 0.7, y - 0.65) > 0.12;
  }
  return true;
}

// An outlier's lift off the field, in units of the cloud's size.
double outlierLift(HardInputRandom& random, const OutlierDraw& outliers) {
  // The sign is drawn after the size and only when both sides are wanted, so a one-sided draw uses
  // one random number fewer and shifts what follows.
  const double lift = random.uniform(outliers.lowest, outliers.highest);
  return outliers.eitherSide && random.chance(0.5) ? -lift : lift;
}

// A unit coordinate as the spread places it.
double spreadCoordinate(CloudSpread spread, double t) { return spread == CloudSpread::crowded ? t * t * t : t; }

// Builds a cloud in three steps: a height field over the unit square, a frame and place in the
// world, then points that pass the outline. Noise and shared outliers are in units of the size, as
// they are added before scaling.
FieldCloud fieldCloudOf(HardInputRandom& random, int family, int n, CloudLayout layout, double noise,
                        CloudOutline outline = CloudOutline::square, CloudSpread spread = CloudSpread::even,
                        const OutlierDraw& outliers = {}) {
  const HeightField field = heightField(random, family);
  const Point normal = random.unitVector();
  const auto axes = planeAxes(normal);
  const double size = random.logUniform(0.1, 100.0);
  const Point shift = random.farShift();
  FieldCloud cloud;
  cloud.family = field.family;
  cloud.layout = layout;
  cloud.outline = outline;
  cloud.spread = spread;
  cloud.size = size;
  // The shift is kept as its largest coordinate in absolute value, not as its length.
  cloud.shift = std::max({std::abs(shift[0]), std::abs(shift[1]), std::abs(shift[2])});
  const auto height = field.height;
  // Takes a world point back into the frame of the sheet and returns its height above the field,
  // positive towards the normal and in model units. It is measured along the normal of the base
  // plane, so on a sloped field it exceeds the shortest distance.
  cloud.offset = [=](const Point& q) {
    double local[3] = {0, 0, 0};
    const Point* frame[3] = {&axes[0], &axes[1], &normal};
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) local[k] += (q[c] - shift[c]) * (*frame[k])[c] / size;
    return size * (local[2] - height(local[0], local[1]));
  };
  // Returns whether a point was added. The spread is applied before the outline test, so the
  // outline holds for the final position. A point outside returns early, before any outlier draw.
  const auto place = [&](double x, double y, double lift) {
    x = spreadCoordinate(spread, x);
    y = spreadCoordinate(spread, y);
    if (!insideOutline(outline, x, y)) return false;
    if (outliers.share > 0.0 && random.chance(outliers.share)) {
      // The count is read before the point is appended, so it is the index the new point will
      // have, and the list rises by itself.
      cloud.outliers.push_back(cloud.count());
      lift += outlierLift(random, outliers);
    }
    const double z = height(x, y) + lift;
    for (int c = 0; c < 3; ++c)
      cloud.points.push_back(shift[c] + size * (x * axes[0][c] + y * axes[1][c] + z * normal[c]));
    return true;
  };
  std::uniform_real_distribution<double> jitter(-noise, noise);
  if (layout == CloudLayout::grid) {
    // The grid is as near square as whole numbers allow and may hold fewer than n points: n = 10
    // gives 3 columns and 3 rows, 9 points. Points off the outline are dropped and not replaced.
    // The floor of 2 keeps cols - 1 and rows - 1 from being zero.
    const int cols = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    const int rows = std::max(2, n / cols);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) place(i / (cols - 1.0), j / (rows - 1.0), jitter(random.engine()));
  } else {
    // One draw a statement: the order of a call's arguments is the compiler's, and both compilers
    // must draw the same cloud.
    for (int k = 0; k < n;) {
      const double lift = jitter(random.engine());
      const double y = random.uniform(0.0, 1.0);
      const double x = random.uniform(0.0, 1.0);
      // A point outside the outline adds false, that is 0, so the loop tries again with fresh
      // draws until n points are in. The scattered layout therefore reaches n where the grid may
      // not.
      k += place(x, y, lift);
    }
  }
  // A single outlier is moved after the cloud is complete, so its lift has to be scaled here. It
  // can also move along the first axis, within the base plane. The list is replaced, so it names
  // this point alone, and the cloud must not be empty.
  if (outliers.lone) {
    const int k = random.integer(0, cloud.count() - 1);
    const double lift = size * outlierLift(random, outliers);
    const Point& direction = outliers.alongTheSheet ? axes[0] : normal;
    for (int c = 0; c < 3; ++c) cloud.points[3 * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)] += lift * direction[c];
    cloud.outliers = {k};
  }
  return cloud;
}

}  // namespace

FieldCloud fieldCloud(HardInputRandom& random, int n, CloudLayout layout, double noise) {
  return fieldCloudOf(random, random.integer(0, 2), n, layout, noise);
}

// One cloud for each of the three plain families in both layouts, six in all, from one stream. A
// later cloud depends on the draws of the earlier ones, so a new entry in the middle changes those
// after it.
std::vector<FieldCloud> fieldClouds(std::uint64_t seed, int n, double noise) {
  HardInputRandom random(seed);
  std::vector<FieldCloud> clouds;
  for (int family = 0; family < 3; ++family)
    for (const CloudLayout layout : {CloudLayout::grid, CloudLayout::scattered})
      clouds.push_back(fieldCloudOf(random, family, n, layout, noise));
  return clouds;
}

// Six clouds without noise, three outlines in two layouts. The field is drawn anew for each, so
// two layouts of one outline need not share a family.
std::vector<FieldCloud> outlinedFieldClouds(std::uint64_t seed, int n) {
  HardInputRandom random(seed);
  std::vector<FieldCloud> clouds;
  for (const CloudOutline outline : {CloudOutline::disc, CloudOutline::l_shape, CloudOutline::slot})
    for (const CloudLayout layout : {CloudLayout::grid, CloudLayout::scattered})
      clouds.push_back(fieldCloudOf(random, random.integer(0, 2), n, layout, 0.0, outline));
  return clouds;
}

std::vector<FieldCloud> unevenFieldClouds(std::uint64_t seed, int n) {
  HardInputRandom random(seed);
  std::vector<FieldCloud> clouds;
  for (const CloudLayout layout : {CloudLayout::grid, CloudLayout::scattered}) {
    clouds.push_back(fieldCloudOf(random, random.integer(0, 2), n, layout, 0.0, CloudOutline::holed));
    // Crowding cubes both coordinates: 0.5 goes to 0.125, so about a quarter of the points land in
    // the corner square of side 1/8, which is 1/64 of the area.
    clouds.push_back(fieldCloudOf(random, random.integer(0, 2), n, layout, 0.0, CloudOutline::square, CloudSpread::crowded));
  }
  return clouds;
}

FieldCloud grossOutlierCloud(HardInputRandom& random, int n, double share) {
  // Names only the share, so the other settings keep the defaults of OutlierDraw; the work is done
  // by the overload below.
  return grossOutlierCloud(random, n, OutlierDraw{.share = share});
}

FieldCloud grossOutlierCloud(HardInputRandom& random, int n, const OutlierDraw& outliers) {
  // The range 0 to kScanWave covers the three plain families and the scan wave. The corrugation
  // and the narrow bump have higher numbers and stay out, so the order of these constants matters.
  const int family = random.integer(0, kScanWave);
  const CloudLayout layout = random.chance(0.5) ? CloudLayout::grid : CloudLayout::scattered;
  return fieldCloudOf(random, family, n, layout, 0.0, CloudOutline::square, CloudSpread::even, outliers);
}

namespace {

// Clouds of one family over the square, on a grid and scattered.
std::vector<FieldCloud> familyClouds(std::uint64_t seed, int n, int family) {
  // Both clouds come from one stream, so the scattered one continues after the grid's draws and
  // has a field, a size and a place of its own.
  HardInputRandom random(seed);
  std::vector<FieldCloud> clouds;
  for (const CloudLayout layout : {CloudLayout::grid, CloudLayout::scattered})
    clouds.push_back(fieldCloudOf(random, family, n, layout, 0.0));
  return clouds;
}

}  // namespace

std::vector<FieldCloud> bumpedFieldClouds(std::uint64_t seed, int n) { return familyClouds(seed, n, kNarrowBump); }

std::vector<FieldCloud> corrugatedFieldClouds(std::uint64_t seed, int n) { return familyClouds(seed, n, kCorrugation); }

std::string describe(const FieldCloud& cloud) {
  return cloud.family + (cloud.layout == CloudLayout::grid ? " grid" : " scattered") + " of " +
         std::to_string(cloud.count()) + " over a " + outlineName(cloud.outline) +
         (cloud.spread == CloudSpread::crowded ? " crowded into a corner" : "") + ", " +
         std::to_string(cloud.outliers.size()) + " lifted, size " + std::to_string(cloud.size) + ", shift " +
         std::to_string(cloud.shift);
}

std::string outlineName(CloudOutline outline) {
  switch (outline) {
  case CloudOutline::square:
    return "square";
  case CloudOutline::disc:
    return "disc";
  case CloudOutline::l_shape:
    return "L";
  case CloudOutline::slot:
    return "slot";
  case CloudOutline::holed:
    return "square with holes";
  }
  return "square";
}

namespace {

// Clamped cubic knots for `count` control points over `domain`, interior ones uneven.
std::vector<double> clampedCubicKnots(HardInputRandom& random, int count, const std::array<double, 2>& domain) {
  // count control points of degree 3 need count + 4 knots: four at each end and count - 4 between.
  // Six points over [0, 2] with inner draws 0.25 and 0.5 give 0, 0, 0, 0, 0.5, 1, 2, 2, 2, 2. The
  // sort keeps the knots from falling. count must be at least 4.
  std::vector<double> inner;
  for (int k = 0; k < count - 4; ++k) inner.push_back(random.uniform(0.0, 1.0));
  std::sort(inner.begin(), inner.end());
  std::vector<double> knots(4, domain[0]);
  for (const double s : inner) knots.push_back(domain[0] + s * (domain[1] - domain[0]));
  knots.insert(knots.end(), 4, domain[1]);
  return knots;
}

}  // namespace

NoisyNet noisyBicubicNet(HardInputRandom& random, int n, int m, double noiseShare) {
  NoisyNet net;
  net.n = n;
  net.m = m;
  net.size = random.logUniform(0.1, 100.0);
  const Point shift = random.farShift();
  const double bend = random.uniform(-0.3, 0.3);
  // The noise is a share of the size, so a net looks equally rough at any scale. It goes on z
  // alone; x and y of the control points stay on an even grid.
  std::uniform_real_distribution<double> noise(-noiseShare * net.size, noiseShare * net.size);
  // The first direction runs fastest, so control point (i, j) has index j * n + i, and uKnots
  // belongs to i and vKnots to j. The two knot vectors have separate domains.
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      const double x = i / (n - 1.0);
      const double y = j / (m - 1.0);
      net.points.insert(net.points.end(), {shift[0] + net.size * x, shift[1] + net.size * y,
                                           shift[2] + net.size * bend * (x * x - y * y) + noise(random.engine())});
    }
  }
  net.uKnots = clampedCubicKnots(random, n, random.domain());
  net.vKnots = clampedCubicKnots(random, m, random.domain());
  return net;
}

namespace {

// 0, 1 and count - 2 sorted values between, kept apart.
std::vector<double> placements(HardInputRandom& random, int count) {
  // The ends come first, so candidates keep their distance from 0 and 1 as well as from each
  // other, and the result has at least two values.
  std::vector<double> values{0.0, 1.0};
  // Candidates too close to a value are thrown away and drawn again. Up to eight values there is
  // room at any stage: seven values leave six gaps, one of them at least 1/6, wider than the 0.16
  // a newcomer needs. Larger counts may run out of room, and the loop has no other exit.
  while (static_cast<int>(values.size()) < count) {
    const double candidate = random.uniform(0.05, 0.95);
    if (std::all_of(values.begin(), values.end(), [&](double v) { return std::abs(v - candidate) > 0.08; }))
      values.push_back(candidate);
  }
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace

GordonNetwork biquadraticNetwork(HardInputRandom& random, int nU, int nV, bool farFromOrigin) {
  GordonNetwork network;
  network.size = random.logUniform(0.1, 100.0);
  // The near shift is up to 100 in model units whatever the size, so a small network can still lie
  // many sizes from the origin.
  const Point shift = farFromOrigin ? random.farShift() : Point{random.uniform(-100, 100), random.uniform(-100, 100),
                                                                random.uniform(-100, 100)};
  std::array<std::array<double, 3>, 3> a{};
  for (auto& row : a)
    for (double& c : row) c = random.uniform(-0.5, 0.5);
  const double size = network.size;
  // The height is a sum of x^i y^j with i and j up to 2, so a line of constant x or y gives a
  // quadratic. That is what lets the curves below match the field exactly and meet where they
  // cross. pow(0, 0) is 1, so the constant term holds at the edges too.
  network.field = [=](double x, double y) {
    double z = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) z += a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * std::pow(x, i) * std::pow(y, j);
    return Point{shift[0] + size * x, shift[1] + size * y, shift[2] + size * z};
  };
  // The quadratic Bézier through a curve's points at 0, 1/2 and 1: its middle control point.
  const auto bezier = [&](const std::function<Point(double)>& at) {
    // At 1/2 the curve is p0/4 + middle/2 + p1/4, and solving for the middle gives 2 ph - (p0 +
    // p1)/2. For heights x² the samples 0, 0.25, 1 give the middle height 0.
    const Point p0 = at(0.0), ph = at(0.5), p1 = at(1.0);
    std::vector<double> points(p0.begin(), p0.end());
    for (int c = 0; c < 3; ++c) points.push_back(2.0 * ph[c] - 0.5 * (p0[c] + p1[c]));
    points.insert(points.end(), p1.begin(), p1.end());
    return points;
  };
  network.uCurvesAt = placements(random, nU);
  network.vCurvesAt = placements(random, nV);
  // A u curve runs along x at a fixed y, and a v curve the other way round, so uCurvesAt holds y
  // values and vCurvesAt x values.
  for (const double y : network.uCurvesAt)
    network.uCurves.push_back(bezier([&](double x) { return network.field(x, y); }));
  for (const double x : network.vCurvesAt)
    network.vCurves.push_back(bezier([&](double y) { return network.field(x, y); }));
  return network;
}

namespace {

// The sheet's unit-size form: its heights and slopes over [-1, 1]².
struct UnitSheet {
  std::string family;
  std::function<std::array<double, 3>(double, double)> at;  // h, dh/dx, dh/dy
};

// Each family gives its height together with its slopes worked out by hand. The normals come from
// the slopes and the points from the heights, so a change to one formula needs the matching change
// in the others.
UnitSheet unitSheet(HardInputRandom& random) {
  switch (random.integer(0, 2)) {
    case 0:
      return {"wave", [](double x, double y) {
                return std::array<double, 3>{0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y,
                                             0.15 * std::cos(1.5 * x) * std::cos(1.2 * y) + 0.05 * y,
                                             -0.12 * std::sin(1.5 * x) * std::sin(1.2 * y) + 0.05 * x};
              }};
    case 1: {
      const double a = random.uniform(-0.2, 0.2);
      const double b = random.uniform(-0.2, 0.2);
      const double c = random.uniform(-0.1, 0.1);
      return {"quadric", [=](double x, double y) {
                return std::array<double, 3>{a * x * x + b * y * y + c * x * y, 2 * a * x + c * y, 2 * b * y + c * x};
              }};
    }
    default: {
      const double a = random.uniform(-0.3, 0.3);
      const double b = random.uniform(-0.3, 0.3);
      return {"plane", [=](double x, double y) { return std::array<double, 3>{a * x + b * y, a, b}; }};
    }
  }
}

// The sheet through the unit sheet's points at `where` (unit coordinates), scaled and shifted,
// with its normal constraint drawn at a point of the middle half.
HrbfSheet sheetThrough(HardInputRandom& random, const UnitSheet& unit, CloudLayout layout,
                       const std::vector<std::array<double, 2>>& where, double size, const Point& shift) {
  // Maps unit points to the world by size and shift without turning them, so the sheet stays a
  // height over x and y. Equal scaling of all three axes leaves slopes alone, which is why the
  // unit sheet's normal can be used as it is.
  HrbfSheet sheet;
  sheet.family = unit.family;
  sheet.layout = layout;
  sheet.size = size;
  sheet.shift = shift;
  sheet.height = [=](double x, double y) {
    return shift[2] + size * unit.at((x - shift[0]) / size, (y - shift[1]) / size)[0];
  };
  // The box holds least x, greatest x, least y, greatest y. It starts inside out, with the least
  // at the far end, so the points pull it to their own extent. With no points it stays inside out.
  sheet.box = {shift[0] + size, shift[0] - size, shift[1] + size, shift[1] - size};
  for (const auto& [x, y] : where) {
    const Point p = {shift[0] + size * x, shift[1] + size * y, shift[2] + size * unit.at(x, y)[0]};
    sheet.points.insert(sheet.points.end(), p.begin(), p.end());
    sheet.box = {std::min(sheet.box[0], p[0]), std::max(sheet.box[1], p[0]), std::min(sheet.box[2], p[1]),
                 std::max(sheet.box[3], p[1])};
  }
  const double cx = random.uniform(-0.5, 0.5);
  const double cy = random.uniform(-0.5, 0.5);
  const auto [h, hx, hy] = unit.at(cx, cy);
  // The upward normal of a height field is (-hx, -hy, 1) over its length: slopes 0.75 and 0 give
  // length 1.25 and normal (-0.6, 0, 0.8). The constraint is seven numbers, the place, the normal
  // and a weight of 1.
  const double length = std::sqrt(hx * hx + hy * hy + 1);
  sheet.constraint = {shift[0] + size * cx, shift[1] + size * cy, shift[2] + size * h, -hx / length, -hy / length,
                      1 / length, 1.0};
  return sheet;
}

HrbfSheet drawnSheet(HardInputRandom& random, int n, double size, const Point& shift) {
  const UnitSheet unit = unitSheet(random);
  const CloudLayout layout = random.chance(0.5) ? CloudLayout::grid : CloudLayout::scattered;
  std::vector<std::array<double, 2>> where;
  if (layout == CloudLayout::grid) {
    // The rows are rounded up, so the grid holds exactly n points and the last row may be short: n
    // = 10 makes 3 columns and 4 rows, with the tenth point alone at (-1, 1). The max on rows - 1
    // covers a single row.
    const int columns = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    for (int k = 0; k < n; ++k) {
      const int rows = (n + columns - 1) / columns;
      where.push_back({-1 + 2.0 * (k % columns) / (columns - 1), -1 + 2.0 * (k / columns) / std::max(1, rows - 1)});
    }
  } else {
    for (int k = 0; k < n; ++k) where.push_back({random.uniform(-1, 1), random.uniform(-1, 1)});
  }
  return sheetThrough(random, unit, layout, where, size, shift);
}

// A size from 1e-4 to 1e5, and half the time a shift of up to a thousand sizes.
std::pair<double, Point> drawnPlace(HardInputRandom& random) {
  const double size = random.logUniform(1e-4, 1e5);
  Point shift = {0, 0, 0};
  // The shift is drawn per coordinate in units of the size, so its length can pass a thousand
  // sizes when several coordinates are large.
  if (random.chance(0.5)) {
    for (double& c : shift) c = random.uniform(-1e3, 1e3) * size;
  }
  return {size, shift};
}

}  // namespace

HrbfSheet hrbfSheet(HardInputRandom& random, int n) {
  const auto [size, shift] = drawnPlace(random);
  return drawnSheet(random, n, size, shift);
}

HrbfSheet hrbfScanRows(HardInputRandom& random, int rows, int per_row) {
  const auto [size, shift] = drawnPlace(random);
  const UnitSheet drawn = unitSheet(random);
  // Bent along the lines as much as across, as a scanned part is: its lines curve, not only tilt.
  const double bend = random.eitherSign(random.uniform(0.2, 0.4));
  // The added bend changes the height by bend sin(2x) and so the slope along x by 2 bend cos(2x);
  // the two lines belong together, or the normal constraint would not fit the points. The slope
  // along y is untouched.
  const UnitSheet unit{drawn.family + " bent along x", [=](double x, double y) {
                         auto at = drawn.at(x, y);
                         at[0] += bend * std::sin(2 * x);
                         at[1] += 2 * bend * std::cos(2 * x);
                         return at;
                       }};
  std::vector<std::array<double, 2>> where;
  for (int r = 0; r < rows; ++r) {
    // One draw per line moves the whole line, so its points stay in a row while the gaps between
    // lines differ a little. The first and last could leave the square by 0.02, hence the clamp
    // below. Both counts must be at least 2.
    const double y = -1 + 2.0 * r / (rows - 1) + random.uniform(-0.02, 0.02);
    for (int k = 0; k < per_row; ++k) where.push_back({-1 + 2.0 * k / (per_row - 1), std::clamp(y, -1.0, 1.0)});
  }
  return sheetThrough(random, unit, CloudLayout::grid, where, size, shift);
}

// The size and shift come from the caller and do not affect the draws, so one seed gives the same
// unit sheet and sample places at any size and shift. That allows comparing the same sheet across
// scales.
HrbfSheet hrbfSheet(std::uint64_t seed, int n, double size, const Point& shift) {
  HardInputRandom random(seed);
  return drawnSheet(random, n, size, shift);
}

namespace {

// The unit sheet's exact normal at (x, y), placed as a constraint of the given weight.
void addNormal(HrbfSheet& sheet, const UnitSheet& unit, double x, double y, double weight) {
  // Appends seven numbers in the layout sheetThrough uses. The sheet's size and shift must already
  // be set, and the unit sheet must be the one its points came from.
  const auto [h, hx, hy] = unit.at(x, y);
  const double length = std::sqrt(hx * hx + hy * hy + 1);
  const Point& shift = sheet.shift;
  sheet.constraint.insert(sheet.constraint.end(), {shift[0] + sheet.size * x, shift[1] + sheet.size * y,
                                                   shift[2] + sheet.size * h, -hx / length, -hy / length,
                                                   1 / length, weight});
}

std::vector<std::array<double, 2>> scattered(HardInputRandom& random, int n) {
  std::vector<std::array<double, 2>> where;
  for (int k = 0; k < n; ++k) where.push_back({random.uniform(-1, 1), random.uniform(-1, 1)});
  return where;
}

// The scanned shapes: caps whose rim has the slope tan(a) for a half angle a of 40° to 70°, a
// saddle z = k x y of k from 1 to 2.5 (slope up to 5 at the corners), and a plane that runs on
// tangentially at x0 into a cylinder rising to slope tan(a) for a of 30° to 60° at x = 1, whose
// curvature jumps there.
UnitSheet scannedShape(HardInputRandom& random, HrbfCloud kind) {
  constexpr double degree = std::numbers::pi / 180;
  std::ostringstream name;
  name.precision(3);
  switch (kind) {
    case HrbfCloud::cylinderCap: {
      // With radius 1 / sin(a) the slope at x = 1 is 1 / sqrt(radius² - 1) = tan(a); for 45
      // degrees the radius is 1.41 and the slope 1. The radius is above 1, so the root stays real
      // over the square.
      const double radius = 1 / std::sin(random.uniform(40, 70) * degree);
      name << "cylinder cap of radius " << radius;
      return {name.str(), [=](double x, double) {
                const double z = std::sqrt(radius * radius - x * x);
                return std::array<double, 3>{z, -x / z, 0.0};
              }};
    }
    case HrbfCloud::sphereCap: {
      // The square's corners are sqrt(2) from the middle, so the radius is scaled by that for the
      // root to hold there too. For 45 degrees the radius is 2, and at a corner z is sqrt(2) and
      // the slope 1.
      const double radius = std::sqrt(2.0) / std::sin(random.uniform(40, 70) * degree);
      name << "sphere cap of radius " << radius;
      return {name.str(), [=](double x, double y) {
                const double z = std::sqrt(radius * radius - x * x - y * y);
                return std::array<double, 3>{z, -x / z, -y / z};
              }};
    }
    case HrbfCloud::steepSaddle: {
      const double k = random.eitherSign(random.uniform(1.0, 2.5));
      name << "saddle " << k << " xy";
      return {name.str(), [=](double x, double y) { return std::array<double, 3>{k * x * y, k * y, k * x}; }};
    }
    default: {
      const double x0 = random.uniform(-0.5, 0.0);
      // The arc starts at x0 and must reach slope tan(a) at x = 1, a run of 1 - x0, hence the
      // radius (1 - x0) / sin(a). With x0 = -0.5 and 30 degrees it is 3, and the slope at the end
      // is 1.5 / 2.598 = 0.577.
      const double radius = (1 - x0) / std::sin(random.uniform(30, 60) * degree);
      name << "plane filleted at x = " << x0 << " by radius " << radius;
      return {name.str(), [=](double x, double) {
                // At x0 both branches give height 0 and slope 0, so the sheet and its normals run
                // on without a step there.
                if (x <= x0) return std::array<double, 3>{0.0, 0.0, 0.0};
                const double root = std::sqrt(radius * radius - (x - x0) * (x - x0));
                return std::array<double, 3>{radius - root, (x - x0) / root, 0.0};
              }};
    }
  }
}

}  // namespace

// Draws a closed surface as the zero set of a function, negative in the material and positive
// outside, with its gradient and a box around it. The value is worked out at unit size and has no
// length unit.
ClosedImplicit closedImplicit(HardInputRandom& random) {
  ClosedImplicit surface;
  surface.size = random.logUniform(1e-4, 1e5);
  const double out = random.chance(0.5) ? random.logUniform(1.0, 1e3) * surface.size : 0.0;
  // The direction is drawn even when the distance is 0, so the shape's draws start at the same
  // point in the stream once the distance is settled.
  const std::array<double, 3> direction = random.unitVector();
  for (std::size_t i = 0; i < 3; ++i) surface.centre[i] = out * direction[i];
  const double size = surface.size;
  const Point centre = surface.centre;
  const auto unit = [=](const Point& p) {
    return Point{(p[0] - centre[0]) / size, (p[1] - centre[1]) / size, (p[2] - centre[2]) / size};
  };
  std::ostringstream name;
  name.precision(3);
  Point reach = {1, 1, 1};
  switch (random.integer(0, 2)) {
    case 0:
      name << "sphere";
      surface.value = [=](const Point& p) {
        const Point q = unit(p);
        return q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - 1;
      };
      surface.gradient = [=](const Point& p) {
        const Point q = unit(p);
        // The value takes unit coordinates, so the chain rule brings in 1 / size to give the
        // gradient by world coordinates. The other shapes do the same.
        return Point{2 * q[0] / size, 2 * q[1] / size, 2 * q[2] / size};
      };
      break;
    case 1: {
      const double b = random.uniform(0.25, 1.0), c = random.uniform(0.25, 1.0);
      name << "ellipsoid of semi-axes 1, " << b << ", " << c;
      reach = {1, b, c};
      surface.value = [=](const Point& p) {
        const Point q = unit(p);
        return q[0] * q[0] + q[1] * q[1] / (b * b) + q[2] * q[2] / (c * c) - 1;
      };
      surface.gradient = [=](const Point& p) {
        const Point q = unit(p);
        return Point{2 * q[0] / size, 2 * q[1] / (b * b * size), 2 * q[2] / (c * c * size)};
      };
      break;
    }
    default: {
      const double r = random.uniform(0.2, 0.5);
      name << "torus of tube " << r;
      reach = {1 + r, 1 + r, r};
      surface.value = [=](const Point& p) {
        const Point q = unit(p);
        // The ring has radius 1 and the tube r, at most 0.5, so the hole stays open. At (1 + r, 0,
        // 0) s is 2 + 2r and the value 4(1 + r)² - 4(1 + r)² = 0; on the ring itself it is r⁴ -
        // 4r², negative.
        const double s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + 1 - r * r;
        return s * s - 4 * (q[0] * q[0] + q[1] * q[1]);
      };
      surface.gradient = [=](const Point& p) {
        const Point q = unit(p);
        const double s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + 1 - r * r;
        return Point{(4 * s * q[0] - 8 * q[0]) / size, (4 * s * q[1] - 8 * q[1]) / size, 4 * s * q[2] / size};
      };
      break;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // Each axis gets a margin of its own, 5 to 30 percent beyond the shape's half extent, so the
    // surface lies wholly inside the box and the box is not a cube even for the sphere, save by
    // chance.
    const double margin = random.uniform(1.05, 1.3) * reach[i] * size;
    surface.low[i] = centre[i] - margin;
    surface.high[i] = centre[i] + margin;
  }
  name << ", size " << size << " at " << centre[0] << ", " << centre[1] << ", " << centre[2];
  surface.family = name.str();
  return surface;
}

HrbfSheet hrbfCloud(HardInputRandom& random, HrbfCloud kind) {
  auto [size, shift] = drawnPlace(random);
  // These two kinds replace the place drawn above and keep its draws. Here the sheet sits 1e9
  // sizes out: near 1e5 neighbouring doubles are 1.5e-11 apart, about 1.5e-7 of the size, so the
  // coordinates themselves are coarse.
  if (kind == HrbfCloud::tinyFarOut) {
    size = 1e-4;
    const std::array<double, 3> direction = random.unitVector();
    for (std::size_t i = 0; i < 3; ++i) shift[i] = 1e5 * direction[i];
  }
  if (kind == HrbfCloud::farOut) {
    const double out = random.logUniform(1e4, 1e6) * size;
    const std::array<double, 3> direction = random.unitVector();
    for (int i = 0; i < 3; ++i) shift[static_cast<std::size_t>(i)] = out * direction[static_cast<std::size_t>(i)];
  }
  const bool shape = kind == HrbfCloud::cylinderCap || kind == HrbfCloud::sphereCap ||
                     kind == HrbfCloud::steepSaddle || kind == HrbfCloud::filleted;
  UnitSheet unit = shape ? scannedShape(random, kind) : unitSheet(random);
  std::ostringstream name;
  name.precision(3);
  name << unit.family;
  if (kind == HrbfCloud::steep || kind == HrbfCloud::verySteep) {
    const double slope = kind == HrbfCloud::steep ? random.uniform(3.0, 10.0) : random.uniform(10.0, 20.0);
    const double turn = random.uniform(0.0, 2 * std::numbers::pi);
    const double sx = slope * std::cos(turn), sy = slope * std::sin(turn);
    // The new function is stored over the old one and still has to call it, so the sheet before
    // tilting is copied first. Adding sx x + sy y to the height adds sx and sy to the slopes.
    const UnitSheet level = unit;
    unit.at = [=](double x, double y) {
      auto at = level.at(x, y);
      return std::array<double, 3>{at[0] + sx * x + sy * y, at[1] + sx, at[2] + sy};
    };
    name << " tilted to slope " << slope << " towards " << turn << " rad";
  }
  std::vector<std::array<double, 2>> where;
  switch (kind) {
    case HrbfCloud::clustered: {
      const int clusters = random.integer(3, 6);
      const double spread = random.uniform(0.03, 0.12);
      name << ", " << clusters << " clusters of spread " << spread;
      // The offsets have no bound, so points past the square are clamped onto its edge, and a
      // cluster near a corner can put several points on one line or on one spot. The total is 180
      // to 360.
      std::normal_distribution<double> offset(0.0, spread);
      for (int c = 0; c < clusters; ++c) {
        const double cx = random.uniform(-0.8, 0.8), cy = random.uniform(-0.8, 0.8);
        for (int k = 0; k < 60; ++k)
          where.push_back({std::clamp(cx + offset(random.engine()), -1.0, 1.0),
                           std::clamp(cy + offset(random.engine()), -1.0, 1.0)});
      }
      break;
    }
    case HrbfCloud::dense: where = scattered(random, random.integer(899, 990)); break;
    case HrbfCloud::holed: {
      const std::array<double, 3> first = {random.uniform(-0.6, -0.2), random.uniform(-0.5, 0.5), random.uniform(0.15, 0.3)};
      const std::array<double, 3> second = {random.uniform(0.2, 0.6), random.uniform(-0.5, 0.5), random.uniform(0.15, 0.3)};
      name << ", holes of " << first[2] << " and " << second[2];
      const int count = random.integer(400, 700);
      // Points are drawn again until enough lie outside both holes. The holes cover at most 2 pi
      // 0.3² = 0.57 of the square's area of 4, so at least 85 percent of the candidates are kept.
      // The holes may overlap.
      while (static_cast<int>(where.size()) < count) {
        const double x = random.uniform(-1, 1), y = random.uniform(-1, 1);
        if (std::hypot(x - first[0], y - first[1]) > first[2] && std::hypot(x - second[0], y - second[1]) > second[2])
          where.push_back({x, y});
      }
      break;
    }
    case HrbfCloud::uneven: {
      const int dense = random.integer(400, 600), sparse = random.integer(60, 120);
      name << ", " << dense << " points in a corner beside " << sparse << " over the rest";
      // The corner is a sixteenth of the square and gets at least 400 points, while the sparse
      // ones fall on the whole square, the corner included.
      for (int k = 0; k < dense; ++k) where.push_back({random.uniform(-1, -0.5), random.uniform(-1, -0.5)});
      for (int k = 0; k < sparse; ++k) where.push_back({random.uniform(-1, 1), random.uniform(-1, 1)});
      break;
    }
    case HrbfCloud::crowdedCorner: {
      const int half = random.integer(200, 400);
      // The square has side 2 and area 4, so 5 percent of it is 0.2 and the side of the corner is
      // 0.447. The second loop refuses points in that corner, so the two halves stay apart and
      // equal in number.
      const double side = std::sqrt(0.05 * 4);
      name << ", " << half << " points in 5 % of the square beside as many over the rest";
      for (int k = 0; k < half; ++k) where.push_back({random.uniform(1 - side, 1), random.uniform(1 - side, 1)});
      while (static_cast<int>(where.size()) < 2 * half) {
        const double x = random.uniform(-1, 1), y = random.uniform(-1, 1);
        if (x < 1 - side || y < 1 - side) where.push_back({x, y});
      }
      break;
    }
    case HrbfCloud::thinStrip: {
      const int count = random.integer(300, 600);
      name << ", a strip of 1:100";
      for (int k = 0; k < count; ++k) where.push_back({random.uniform(-1, 1), random.uniform(-0.01, 0.01)});
      break;
    }
    case HrbfCloud::denseLines: {
      const int rows = random.integer(3, 4), perRow = random.integer(200, 240);
      name << ", " << rows << " lines of " << perRow << " points";
      // Along a line the points are about 0.01 apart, while the lines are 2/3 or 1 apart, so near
      // neighbours of a point lie almost all on its own line.
      for (int r = 0; r < rows; ++r)
        for (int k = 0; k < perRow; ++k) where.push_back({-1 + 2.0 * k / (perRow - 1), -1 + 2.0 * r / (rows - 1)});
      break;
    }
    default: where = scattered(random, random.integer(150, 400)); break;
  }
  if (kind == HrbfCloud::duplicated || kind == HrbfCloud::nearlyDuplicated) {
    const int copies = random.integer(5, 40);
    const bool exact = kind == HrbfCloud::duplicated && random.chance(0.5);
    const double apart =
        exact ? 0.0 : (kind == HrbfCloud::duplicated ? random.logUniform(1e-9, 1e-7) : random.logUniform(1e-6, 1e-5));
    name << ", " << copies << " points given twice";
    if (!exact) name << ", " << apart << " apart";
    for (int k = 0; k < copies; ++k) {
      // The pair is copied, not referred to, because push_back below may move the vector's
      // storage. The pick runs over the list as it grows, so a point or its copy can be picked
      // again.
      const auto p = where[static_cast<std::size_t>(random.integer(0, static_cast<int>(where.size()) - 1))];
      const double turn = random.uniform(0.0, 2 * std::numbers::pi);
      where.push_back({p[0] + apart * std::cos(turn), p[1] + apart * std::sin(turn)});
    }
  }
  // Copies were added before this call so that their heights come from the sheet too: a copy a
  // little apart sits on the surface and does not contradict it.
  HrbfSheet sheet = sheetThrough(random, unit, CloudLayout::scattered, where, size, shift);
  if (kind == HrbfCloud::noisy || kind == HrbfCloud::veryNoisy) {
    sheet.noise = (kind == HrbfCloud::noisy ? random.logUniform(1e-5, 1e-3) : random.logUniform(1e-3, 1e-2)) * size;
    name << ", heights off by up to " << sheet.noise / size << " of the size";
    // The noise is added after the sheet is built, so the height function and the normal
    // constraints keep the exact surface. The bound is already in model units.
    for (int k = 0; k < sheet.count(); ++k) sheet.points[3 * k + 2] += random.uniform(-1.0, 1.0) * sheet.noise;
  }
  if (kind == HrbfCloud::manyNormals) {
    sheet.constraint.clear();
    const int normals = random.integer(2, 8);
    name << ", " << normals << " normals";
    for (int k = 0; k < normals; ++k) {
      // About half the normals sit at data points, the rest anywhere in the square. The index k is
      // at most 7, and this kind has at least 150 points, so it stays in range and the data points
      // used differ.
      const auto [x, y] = random.chance(0.5) ? where[static_cast<std::size_t>(k)]
                                             : std::array<double, 2>{random.uniform(-1, 1), random.uniform(-1, 1)};
      addNormal(sheet, unit, x, y, random.logUniform(0.2, 5.0));
    }
  }
  if (kind == HrbfCloud::disagreeingNormals) {
    // The first normal again, 1e-9 to 1e-6 of the size off, turned by 2 to 30 degrees about a level axis.
    std::vector<double> second(sheet.constraint.begin(), sheet.constraint.begin() + 7);
    const double apart = random.logUniform(1e-9, 1e-6) * size, turn = random.uniform(2.0, 30.0) * std::numbers::pi / 180;
    const double heading = random.uniform(0.0, 2 * std::numbers::pi);
    const Point axis = {std::cos(heading), std::sin(heading), 0.0};
    // The second place moves level, without following the slope, and by far less than the spacing
    // of the points.
    second[0] += apart * std::cos(heading + 1);
    second[1] += apart * std::sin(heading + 1);
    const Point n = {second[3], second[4], second[5]};
    const double along = axis[0] * n[0] + axis[1] * n[1];
    const Point cross = {axis[1] * n[2], -axis[0] * n[2], axis[0] * n[1] - axis[1] * n[0]};
    for (std::size_t i = 0; i < 3; ++i)
      second[3 + i] = n[i] * std::cos(turn) + cross[i] * std::sin(turn) + axis[i] * along * (1 - std::cos(turn));
    sheet.constraint.insert(sheet.constraint.end(), second.begin(), second.end());
    name << ", its normal given again " << apart / size << " of the size off, turned " << turn << " rad";
  }
  name << ", " << sheet.count() << " points, size " << size << " at " << shift[0] << ", " << shift[1] << ", "
       << shift[2];
  // Replaces the plain family name with the full account of the draws, so a failing case can be
  // told from its name.
  sheet.family = name.str();
  return sheet;
}

}  // namespace tolvane::test_support
