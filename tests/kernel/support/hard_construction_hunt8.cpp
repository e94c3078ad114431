/*
 * Builds a point cloud over a known smooth sheet, repeatably from a case's seed, and adds pairs or
 * clusters of points that lie very close together in plan. The work is done in the sheet's own
 * units, on the square from -1 to 1: a grid and scattered points come first, then the points of
 * the chosen layout, each with an offset from the sheet. Only at the end are they scaled by the
 * case's size and shifted into place, once with their offsets and once without. All draws come
 * from one generator, so changing their order or number changes the cloud a seed gives.
 */
#include "support/hard_construction_hunt8.h"

#include "support/hard_input_random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

// The sheet in its own units: height and slope.
struct OwnSheet {
  std::string family;
  // Returns the height, then its derivatives along x and y; the two must be kept in step with the
  // height formula, since the normal in placed() is built from them.
  std::function<std::array<double, 3>(double, double)> at;
};

OwnSheet ownSheet(HuntSheet sheet) {
  switch (sheet) {
    case HuntSheet::wave:
      return {"wave", [](double x, double y) {
                return std::array<double, 3>{0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y,
                                             0.15 * std::cos(1.5 * x) * std::cos(1.2 * y) + 0.05 * y,
                                             -0.12 * std::sin(1.5 * x) * std::sin(1.2 * y) + 0.05 * x};
              }};
    case HuntSheet::quadric:
      return {"quadric", [](double x, double y) {
                return std::array<double, 3>{0.3 * x * x + 0.2 * x * y - 0.25 * y * y, 0.6 * x + 0.2 * y,
                                             0.2 * x - 0.5 * y};
              }};
    case HuntSheet::saddle:
      break;
  }
  // Slope 5 at the box's corners, along its diagonals.
  return {"saddle", [](double x, double y) {
            return std::array<double, 3>{2.5 * x * y, 2.5 * y, 2.5 * x};
          }};
}

// Points (own units, with their heights off the sheet in own units) placed as a sheet of the
// interface's form at the case's size and place, with the sheet's normal at a place of no point.
HrbfSheet placed(const OwnSheet& own, const std::vector<std::array<double, 3>>& where, double size, const Point& shift) {
  HrbfSheet sheet;
  sheet.family = own.family;
  sheet.size = size;
  sheet.shift = shift;
  // Captures by value, because the function is kept in the returned sheet and outlives the
  // arguments.
  sheet.height = [own, size, shift](double x, double y) {
    return shift[2] + size * own.at((x - shift[0]) / size, (y - shift[1]) / size)[0];
  };
  // Starts inside out, lower bounds at the high side and upper at the low, so the first point sets
  // both. This works because own coordinates stay within -1 to 1.
  sheet.box = {shift[0] + size, shift[0] - size, shift[1] + size, shift[1] - size};
  for (const auto& [x, y, off] : where) {
    const Point p = {shift[0] + size * x, shift[1] + size * y, shift[2] + size * (own.at(x, y)[0] + off)};
    sheet.points.insert(sheet.points.end(), p.begin(), p.end());
    sheet.box = {std::min(sheet.box[0], p[0]), std::max(sheet.box[1], p[0]), std::min(sheet.box[2], p[1]),
                 std::max(sheet.box[3], p[1])};
  }
  constexpr double x = 0.137, y = -0.219;
  const auto [h, hx, hy] = own.at(x, y);
  // Scaling x, y and height alike leaves slopes unchanged, so the own-unit derivatives give the
  // placed normal too. The length is at least 1, so the divisions are safe from zero.
  const double length = std::sqrt(hx * hx + hy * hy + 1);
  sheet.constraint = {shift[0] + size * x, shift[1] + size * y, shift[2] + size * h, -hx / length,
                      -hy / length, 1 / length, 1.0};
  return sheet;
}

}  // namespace

// Cells grow with the square root of the count, held between 17 and 57: 121 points give 22 + 6 =
// 28, less 3, so 25 cells.
int fitCells(int count) {
  const int net = std::clamp(static_cast<int>(std::ceil(2.0 * std::sqrt(static_cast<double>(count)))) + 6, 20, 60);
  return net - 3;
}

HuntCloud huntCloud(const HuntCloudCase& drawn) {
  HardInputRandom random(drawn.seed);
  const OwnSheet own = ownSheet(drawn.sheet);
  const double s = drawn.size;
  // The shift is a multiple of the size, so the ratio of offset to extent is the same at every
  // size.
  const Point shift = drawn.farOut ? Point{1e3 * s, -7e2 * s, 4e2 * s} : Point{0, 0, 0};
  std::vector<std::array<double, 3>> grid;
  for (int i = 0; i < drawn.columns; ++i)
    for (int j = 0; j < drawn.columns; ++j)
      grid.push_back({-1 + 2.0 * j / (drawn.columns - 1), -1 + 2.0 * i / (drawn.columns - 1), 0.0});
  for (int k = 0; k < drawn.scattered; ++k) {
    const double x = random.uniform(-1, 1);
    const double y = random.uniform(-1, 1);
    grid.push_back({x, y, 0.0});
  }
  std::vector<std::array<double, 3>> where = grid;
  for (auto& p : where)
    p[2] = random.uniform(-drawn.noise, drawn.noise);
  // A pair's partner a drawn distance off (x, y) toward a drawn direction, kept inside the box.
  const auto partner = [&](double x, double y) {
    // The distance is in own units; clamping at the border can shorten it.
    const double distance = random.logUniform(4e-4, 4e-3);
    const double a = random.uniform(0.0, 2.0 * std::numbers::pi);
    return std::array<double, 2>{std::clamp(x + distance * std::cos(a), -1.0, 1.0),
                                 std::clamp(y + distance * std::sin(a), -1.0, 1.0)};
  };
  const auto add = [&](double x, double y, double off) {
    const double noise = random.uniform(-drawn.noise, drawn.noise);
    where.push_back({x, y, off + noise});
  };
  const auto addPair = [&](double x, double y) {
    add(x, y, 0.0);
    const auto [px, py] = partner(x, y);
    add(px, py, 0.0);
  };
  const int rows = drawn.columns;
  const double spacing = rows > 1 ? 2.0 / (rows - 1) : 2.0;
  switch (drawn.layout) {
    case PairLayout::none:
      break;
    case PairLayout::sharedBands:
      for (int k = 0; k < drawn.pairs; ++k) {
        const double y = std::array<double, 3>{-0.5, 0.1, 0.6}[static_cast<std::size_t>(k % 3)];
        const double x = random.uniform(-0.95, 0.95);
        addPair(x, y);
      }
      break;
    case PairLayout::bandsApart: {
      // The cells of the net the whole cloud will be fitted on.
      const int count = static_cast<int>(grid.size()) + 2 * drawn.pairs + 1;
      // The square is 2 wide, so the gap is bandGap cells of the net. With 10 columns, nothing
      // scattered and 10 pairs the count is 121, giving 25 cells of 0.08 each.
      const double gap = 2.0 * drawn.bandGap / fitCells(count);
      for (int k = 0; k < drawn.pairs; ++k) {
        const double y = -0.95 + gap * k;
        const double x = random.uniform(-0.95, 0.95);
        // Bands that would pass 0.95 all land on it.
        addPair(x, std::min(y, 0.95));
      }
      break;
    }
    case PairLayout::diagonal:
      for (int k = 0; k < drawn.pairs; ++k) {
        // Midpoints of equal steps: 5 pairs run from -0.76 to 0.76.
        const double t = -0.95 + 1.9 * (k + 0.5) / drawn.pairs;
        addPair(t, t);
      }
      break;
    case PairLayout::everyRow:
      for (int i = 0; i < rows; ++i) {
        const int j = random.integer(0, rows - 1);
        // Only the partner is added, as the other half of the pair is already the grid's node in
        // row i, column j.
        const auto [px, py] = partner(-1 + spacing * j, -1 + spacing * i);
        add(px, py, 0.0);
      }
      break;
    case PairLayout::farPartner:
      for (int k = 0; k < drawn.pairs; ++k) {
        // Interior nodes only, which needs at least three columns for the range to hold a value.
        const int i = random.integer(1, rows - 2);
        const int j = random.integer(1, rows - 2);
        const auto [px, py] = partner(-1 + spacing * j, -1 + spacing * i);
        // Lifts the partner 0.1 own units off the sheet, so two points nearly equal in plan differ
        // sharply in height.
        add(px, py, 0.1);
      }
      break;
    case PairLayout::clusters:
      for (int k = 0; k < drawn.pairs; ++k) {
        const double x = random.uniform(-0.9, 0.9);
        const double y = random.uniform(-0.9, 0.9);
        const int members = random.integer(3, 5);
        add(x, y, 0.0);
        for (int m = 1; m < members; ++m) {
          // Every member is placed from the first point, not from the previous one, so a cluster
          // stays within 4e-3 of its centre.
          const auto [px, py] = partner(x, y);
          add(px, py, 0.0);
        }
      }
      break;
    case PairLayout::edges:
      // Toward the inside, so that no partner is clamped onto its corner.
      for (const auto& [x, y] : {std::array<double, 2>{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
        const double distance = random.logUniform(4e-4, 4e-3);
        // At a corner both coordinates move by this much, which makes the diagonal step equal to
        // the drawn distance.
        const double inward = distance / std::sqrt(2.0);
        const double px = x < 0 ? x + inward : x > 0 ? x - inward : x + distance;
        const double py = y < 0 ? y + inward : y > 0 ? y - inward : y + distance;
        add(px, py, 0.0);
      }
      break;
  }
  HuntCloud cloud;
  cloud.sheet = placed(own, where, s, shift);
  // Must follow the first placed() call: it wipes noise and lifts alike, leaving the same points
  // in the same order exactly on the sheet.
  for (auto& p : where)
    p[2] = 0.0;
  cloud.clean = placed(own, where, s, shift);
  cloud.sheet.noise = drawn.noise * s;
  std::ostringstream name;
  name.precision(3);
  name << drawn.name << ": " << own.family << ", size " << s << (drawn.farOut ? " far out" : "") << ", seed "
       << drawn.seed << ", " << cloud.sheet.count() << " points";
  cloud.name = name.str();
  return cloud;
}

}  // namespace tolvane::test_support
