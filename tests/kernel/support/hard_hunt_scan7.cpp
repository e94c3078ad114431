/*
 * Builds steep scanned clouds from a closed-form sheet and measures how far a fitted surface
 * strays from that sheet. Places are gathered in own units on [-1, 1]², thinned by holes and given
 * close partners, and only then turned into model points, normals and noisy heights. The sheet's
 * height and slope travel with the cloud as functions of model x and y, and the measure reads them
 * back along with the box and the reach. One random stream feeds all the draws, so adding or
 * moving a draw changes what follows it for the same seed.
 */
#include "support/hard_hunt_scan7.h"

#include "support/hard_input_random.h"
#include "support/surface_grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <utility>
#include <vector>

namespace tolvane::test_support {

namespace {

using Own = std::array<double, 3>;  // height, ∂/∂x, ∂/∂y in the sheet's own units

// The ridge's fold is rounded over this much of the sheet's own units either side of its crest:
// its bend there is the flanks' slope over it.
constexpr double kRidgeRound = 1.0;

// Height and slopes come from one closed form, so a changed term in a height needs its two
// derivatives changed with it. The lambdas capture by value because they outlive this call.
std::function<Own(double, double)> ownSheet(Scan7Sheet sheet, double slope, double turn) {
  const double c = std::cos(turn), s = std::sin(turn);
  // The tilt, or for the ridge the flanks, run along (c, s).
  switch (sheet) {
    case Scan7Sheet::plane:
      return [=](double x, double y) { return Own{slope * (c * x + s * y), slope * c, slope * s}; };
    case Scan7Sheet::quadric:
      return [=](double x, double y) {
        return Own{0.3 * x * x + 0.2 * x * y - 0.25 * y * y + slope * (c * x + s * y), 0.6 * x + 0.2 * y + slope * c,
                   0.2 * x - 0.5 * y + slope * s};
      };
    case Scan7Sheet::wave:
      return [=](double x, double y) {
        return Own{0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y + slope * (c * x + s * y),
                   0.15 * std::cos(1.5 * x) * std::cos(1.2 * y) + 0.05 * y + slope * c,
                   -0.12 * std::sin(1.5 * x) * std::sin(1.2 * y) + 0.05 * x + slope * s};
      };
    case Scan7Sheet::ridge:
      break;
  }
  // The ridge lands here after its break. Its height is 0 at the crest and falls to both sides,
  // while the slope across it grows smoothly from 0: at w = 1 it is 1 / √2, about 0.71, of
  // `slope`, so a slope of 10 gives 7.1 there.
  return [=](double x, double y) {
    const double w = c * x + s * y, root = std::sqrt(w * w + kRidgeRound * kRidgeRound);
    const double dw = -slope * w / root;
    return Own{-slope * (root - kRidgeRound), dw * c, dw * s};
  };
}

std::string sheetName(Scan7Sheet sheet) {
  switch (sheet) {
    case Scan7Sheet::plane: return "plane";
    case Scan7Sheet::quadric: return "quadric";
    case Scan7Sheet::wave: return "wave";
    case Scan7Sheet::ridge: return "ridge";
  }
  return "?";
}

// Points of one family of scan lines over [-1, 1]² in own units: lines along `turn`, `across`
// apart (each off its place by up to a hundredth of that), points `along` apart from a drawn
// phase, with ends cut back by up to 0.3 each where ragged.
void addLines(HardInputRandom& random, double turn, double across, double along, bool ragged,
              std::vector<std::array<double, 2>>& where) {
  const double c = std::cos(turn), s = std::sin(turn);
  // √2 is half the square's diagonal, so the lines cover the square at any turn. A spacing of 0.1
  // gives 14 lines to each side of the middle one, 29 in all; what falls outside the square is
  // clipped below.
  const int lines = static_cast<int>(std::floor(std::sqrt(2.0) / across));
  for (int k = -lines; k <= lines; ++k) {
    const double wobble = random.uniform(-0.01, 0.01);
    const double offset = (k + wobble) * across;
    const double phase = random.uniform(0.0, along);
    const double cutStart = ragged ? random.uniform(0.0, 0.3) : 0.0;
    const double cutEnd = ragged ? random.uniform(0.0, 0.3) : 0.0;
    std::vector<std::array<double, 2>> line;
    for (double t = -std::sqrt(2.0) + phase; t <= std::sqrt(2.0); t += along) {
      // `t` runs along the line and `offset` stands square to it, to the left of its direction.
      const double x = c * t - s * offset, y = s * t + c * offset;
      if (std::abs(x) <= 1.0 && std::abs(y) <= 1.0)
        line.push_back({x, y});
    }
    // Cut back by the share of the line's own length.
    const auto n = static_cast<double>(line.size());
    // The halving means at most 15% of the points go from either end: a line of 40 points with a
    // cut of 0.25 loses floor(0.25 * 40 / 2) = 5. `first` therefore cannot pass `last`, and an
    // empty line gives 0 for both.
    const auto first = static_cast<std::size_t>(std::floor(cutStart * n / 2.0));
    const auto last = line.size() - static_cast<std::size_t>(std::floor(cutEnd * n / 2.0));
    for (std::size_t i = first; i < last; ++i)
      where.push_back(line[i]);
  }
}

// The model point of own (x, y) lifted by `off` own units.
Point modelPoint(const std::function<Own(double, double)>& own, double x, double y, double off, double size,
                 const Point& shift) {
  return {shift[0] + size * x, shift[1] + size * y, shift[2] + size * (own(x, y)[0] + off)};
}

}  // namespace

Scan7Cloud scan7Cloud(const Scan7Case& drawn) {
  HardInputRandom random(drawn.seed);
  const double turn = random.uniform(0.0, 2.0 * std::numbers::pi);
  const auto own = ownSheet(drawn.sheet, drawn.slope, turn);
  const double size = drawn.size;
  const Point shift = drawn.farOut ? Point{1e3 * size, -7e2 * size, 4e2 * size} : Point{0, 0, 0};

  std::vector<std::array<double, 2>> where;
  const double along = drawn.across / drawn.ratio;
  const double lineTurn = random.uniform(0.0, std::numbers::pi);
  switch (drawn.layout) {
    case Scan7Layout::grid: {
      // The spacing is rounded so that the points reach both edges exactly: 0.1 gives 21 points a
      // side, and 0.3 gives 8 points 2/7 apart.
      const int n = static_cast<int>(std::lround(2.0 / drawn.across)) + 1;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const double x = -1.0 + 2.0 * j / (n - 1), y = -1.0 + 2.0 * i / (n - 1);
          // Takes in the three outermost rings, which lie 0, 1 and 2 spacings from the edge. About
          // half their points are dropped, and the draw is made for rim points of ragged grids
          // only.
          const bool rim = std::max(std::abs(x), std::abs(y)) > 1.0 - 2.5 * drawn.across;
          const bool dropped = drawn.ragged && rim && random.chance(0.5);
          if (!dropped)
            where.push_back({x, y});
        }
      break;
    }
    case Scan7Layout::lines:
      addLines(random, lineTurn, drawn.across, along, drawn.ragged, where);
      break;
    case Scan7Layout::crossing:
      addLines(random, lineTurn, drawn.across, along, drawn.ragged, where);
      addLines(random, lineTurn + drawn.crossAngle, drawn.across, along, drawn.ragged, where);
      break;
  }
  if (drawn.holes) {
    std::array<std::array<double, 3>, 2> holes{};
    for (auto& hole : holes) {
      const double hx = random.uniform(-0.5, 0.5);
      const double hy = random.uniform(-0.5, 0.5);
      const double radius = random.uniform(0.15, 0.25);
      hole = {hx, hy, radius};
    }
    // Holes are cut before the partners are added, so a partner may still land a hair inside a
    // hole's edge.
    std::erase_if(where, [&](const std::array<double, 2>& p) {
      return std::any_of(holes.begin(), holes.end(), [&](const std::array<double, 3>& h) {
        return std::hypot(p[0] - h[0], p[1] - h[1]) < h[2];
      });
    });
  }
  // The count is fixed before partners are added, so a partner is not itself given one, though a
  // point may be picked twice. `p` refers into `where`, and the new place is worked out from it
  // before push_back can move the storage.
  const std::size_t drawnPoints = where.size();
  for (int k = 0; k < drawn.pairs && drawnPoints > 0; ++k) {
    const auto& p = where[static_cast<std::size_t>(random.integer(0, static_cast<int>(drawnPoints) - 1))];
    const double distance = random.logUniform(4e-4, 4e-3);
    const double a = random.uniform(0.0, 2.0 * std::numbers::pi);
    where.push_back({std::clamp(p[0] + distance * std::cos(a), -1.0, 1.0),
                     std::clamp(p[1] + distance * std::sin(a), -1.0, 1.0)});
  }

  Scan7Cloud cloud;
  HrbfSheet& clean = cloud.clean;
  clean.family = sheetName(drawn.sheet);
  clean.layout = drawn.layout == Scan7Layout::grid ? CloudLayout::grid : CloudLayout::scattered;
  clean.size = size;
  clean.shift = shift;
  clean.height = [own, size, shift](double x, double y) {
    return shift[2] + size * own((x - shift[0]) / size, (y - shift[1]) / size)[0];
  };
  // Height and x, y grow by the same size, so the slopes in own units hold in model units
  // unchanged.
  cloud.slope = [own, size, shift](double x, double y) {
    const Own at = own((x - shift[0]) / size, (y - shift[1]) / size);
    return std::array<double, 2>{at[1], at[2]};
  };
  // The box starts inside out, its lows at the top and its highs at the bottom of the range the
  // points can take, so the first point sets all four sides.
  clean.box = {shift[0] + size, shift[0] - size, shift[1] + size, shift[1] - size};
  for (const auto& [x, y] : where) {
    const Point p = modelPoint(own, x, y, 0.0, size, shift);
    clean.points.insert(clean.points.end(), p.begin(), p.end());
    clean.box = {std::min(clean.box[0], p[0]), std::max(clean.box[1], p[0]), std::min(clean.box[2], p[1]),
                 std::max(clean.box[3], p[1])};
  }
  for (int k = 0; k < drawn.given; ++k) {
    const double x = random.uniform(-0.6, 0.6);
    const double y = random.uniform(-0.6, 0.6);
    const Own at = own(x, y);
    // A negative length turns over all three components of the normal while keeping it of unit
    // length. The first `flipped` of the normals get it.
    const double length = std::sqrt(at[1] * at[1] + at[2] * at[2] + 1.0) * (k < drawn.flipped ? -1.0 : 1.0);
    const Point p = modelPoint(own, x, y, 0.0, size, shift);
    clean.constraint.insert(clean.constraint.end(),
                            {p[0], p[1], p[2], -at[1] / length, -at[2] / length, 1.0 / length, 1.0});
  }
  // The copy is made once the points, box and normals are complete. Noise then changes only the
  // heights of the copy, so both clouds share x, y and box, and the normals stay at points of the
  // clean sheet.
  cloud.sheet = clean;
  cloud.sheet.noise = drawn.noise * size;
  // Point i of `where` fills entries 3i to 3i + 2 of the points, since both were filled in the
  // same order; reordering either would give heights to the wrong places.
  for (std::size_t i = 0; i < where.size(); ++i) {
    const double off = random.uniform(-drawn.noise, drawn.noise);
    cloud.sheet.points[3 * i + 2] = modelPoint(own, where[i][0], where[i][1], off, size, shift)[2];
  }
  // Half a step of the grid's diagonal, or half the way to the next line, and a little more.
  cloud.reach = size * (drawn.layout == Scan7Layout::grid ? 0.75 : 0.6) * drawn.across;

  std::ostringstream name;
  name.precision(3);
  name << drawn.name << ": " << clean.family << " of slope " << drawn.slope << ", " << where.size() << " points, "
       << "spacing " << drawn.across << " across, 1:" << drawn.ratio << ", noise " << drawn.noise << ", size " << size
       << (drawn.farOut ? " far out" : "") << ", seed " << drawn.seed;
  cloud.name = name.str();
  return cloud;
}

double normalErrorNearThePoints(const orn::geometry::BSplineSurface& surface, const Scan7Cloud& cloud) {
  // The points by square buckets of the reach, so that each place looks at its own and the eight
  // beside it.
  const double reach = cloud.reach;
  const auto bucket = [&](double x, double y) {
    // Flooring, unlike a plain cast, keeps the buckets equally wide across zero. As a bucket is
    // one reach wide, no point within reach can lie beyond the eight neighbours.
    return std::pair{static_cast<long long>(std::floor(x / reach)), static_cast<long long>(std::floor(y / reach))};
  };
  std::map<std::pair<long long, long long>, std::vector<std::array<double, 2>>> buckets;
  const auto& points = cloud.sheet.points;
  for (std::size_t i = 0; i + 2 < points.size(); i += 3)
    buckets[bucket(points[i], points[i + 1])].push_back({points[i], points[i + 1]});
  const auto nearAPoint = [&](double x, double y) {
    const auto [bx, by] = bucket(x, y);
    for (long long i = bx - 1; i <= bx + 1; ++i)
      for (long long j = by - 1; j <= by + 1; ++j) {
        const auto found = buckets.find({i, j});
        if (found == buckets.end())
          continue;
        for (const auto& p : found->second)
          if (std::hypot(p[0] - x, p[1] - y) <= reach)
            return true;
      }
    return false;
  };
  const auto over = [](const std::vector<double>& knots) {
    std::vector<double> at = cellParameters(knots);
    for (int k = 0; k <= 80; ++k)
      at.push_back(knots.front() + (knots.back() - knots.front()) * k / 80.0);
    return at;
  };
  double worst = 0.0;
  for (const double u : over(surface.getUKnotVector()))
    for (const double v : over(surface.getVKnotVector())) {
      const auto p = surface.evaluate(u, v);
      const auto& box = cloud.sheet.box;
      if (p.x() < box[0] || p.x() > box[1] || p.y() < box[2] || p.y() > box[3] || !nearAPoint(p.x(), p.y()))
        continue;
      const auto [hx, hy] = cloud.slope(p.x(), p.y());
      // The surface is compared at the x, y it actually reaches, not at its parameters, so sliding
      // along the sheet costs nothing. With a slope of 3, a height error of 0.01 counts as 0.01 /
      // √10, about 0.0032. If no place passes the tests above, the result stays 0.
      worst = std::max(worst, std::abs(p.z() - cloud.sheet.height(p.x(), p.y())) / std::sqrt(1.0 + hx * hx + hy * hy));
    }
  return worst;
}

}  // namespace tolvane::test_support
