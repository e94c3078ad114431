/*
 * Builds a random network of lines and arcs on a saddle or a twisted band, and measures points
 * against the exact surface. hardRuledNetwork settles the shape, scale and frame first, because
 * the helpers that place nodes and store curves read them, and then fills the curve arrays that
 * create hands to the kernel. The measuring methods share one step: they take a world point back
 * to the unit frame by subtracting the origin, dividing by the scale and projecting on e1, e2 and
 * axis, and they multiply lengths by the scale on the way out.
 */
#include "support/hard_ruled_networks.h"

#include "interface/tolvane.h"
#include "support/hard_revolution_bands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

// The positions of `cells` cells across [-1, 1], of random widths; now and then one of them a
// thousandth as wide as its neighbour.
std::vector<double> cellEdges(HardInputRandom& random, int cells, std::ostringstream& name, bool& thin_cell) {
  std::vector<double> widths;
  for (int k = 0; k < cells; ++k) {
    widths.push_back(random.uniform(0.5, 1.5));
  }
  // A thin cell takes its width from the cell before it, or from cell 1 when cell 0 is the thin
  // one, so a single cell is left alone. The flag is set but not cleared here, so a thin column
  // still counts when the rows have none.
  if (cells > 1 && random.chance(0.4)) {
    const int thin = random.integer(0, cells - 1);
    widths[static_cast<std::size_t>(thin)] = 1e-3 * widths[static_cast<std::size_t>(thin == 0 ? 1 : thin - 1)];
    name << " (cell " << thin << " a thousandth wide)";
    thin_cell = true;
  }
  // Scales the widths to fill a span of 2: widths 1, 1 and 2 give the edges -1, -0.5, 0 and 1.
  const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
  std::vector<double> edges{-1.0};
  for (const double width : widths) {
    edges.push_back(edges.back() + 2 * width / total);
  }
  // The running sum rounds, so the last edge is put exactly on the border.
  edges.back() = 1.0;
  return edges;
}

// The base radius of the twisted band at a share of its height: the distance from the axis of a
// ruling's point there.
double bandRadius(double twist, double share) {
  // The length of (1 - share) P + share Q, with P and Q on the unit circle `twist` apart. It is 1
  // at both rims and cos(twist / 2) halfway, about 0.825 for a twist of 1.2, and the root's
  // argument stays positive for shares outside 0 to 1 as well.
  return std::sqrt((1 - share) * (1 - share) + share * share + 2 * share * (1 - share) * std::cos(twist));
}

}  // namespace

int RuledNetwork::create(int* surface) const {
  return create_g2_multi_patch_surface(curve_ids.data(), static_cast<int>(curve_ids.size()), points.data(),
                                       point_counts.data(), endpoints.data(), surface);
}

double RuledNetwork::offSurface(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = (point - origin) / scale;
  const double x = q.dot(e1), y = q.dot(e2), z = q.dot(axis);
  if (shape == RuledShape::SaddleGrid) {
    // Dividing by the length of the gradient (-y, -x, 1) turns a height error into a distance: at
    // x = y = 1 a point 0.173 too high lies about 0.1 off.
    return scale * std::abs(z - x * y) / std::sqrt(1 + x * x + y * y);
  }
  // Across the axis, which is no less than the distance itself.
  return scale * std::abs(std::hypot(x, y) - bandRadius(twist, z / height));
}

Eigen::Vector3d RuledNetwork::outward(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = (point - origin) / scale;
  const double x = q.dot(e1), y = q.dot(e2), z = q.dot(axis);
  if (shape == RuledShape::SaddleGrid) {
    return (-y * e1 - x * e2 + axis).normalized();
  }
  constexpr double kStep = 1e-6;
  // The change of radius per unit of height, by central difference. kStep is a share of the
  // height, hence `height` in the divisor.
  const double slope = (bandRadius(twist, z / height + kStep) - bandRadius(twist, z / height - kStep)) /
                       (2 * kStep * height);
  const double r = std::hypot(x, y);
  // Needs a point off the axis, where r is not zero.
  return (x / r * e1 + y / r * e2 - slope * axis).normalized();
}

double RuledNetwork::outsideBand(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = (point - origin) / scale;
  const double x = q.dot(e1), y = q.dot(e2), z = q.dot(axis);
  if (shape == RuledShape::SaddleGrid) {
    // The largest overrun past one side, not the distance to a corner: 0.3 beyond in x and 0.4
    // beyond in y gives 0.4 times the scale.
    return scale * std::max({0.0, xs.front() - x, x - xs.back(), ys.front() - y, y - ys.back()});
  }
  return scale * std::max({0.0, -z, z - height});
}

RuledNetwork hardRuledNetwork(HardInputRandom& random, RuledShape shape) {
  RuledNetwork network;
  network.shape = shape;
  std::ostringstream name;
  network.scale = random.logUniform(1e-4, 1e5);
  int columns = 0;
  int rows = 0;
  if (shape == RuledShape::SaddleGrid) {
    columns = random.integer(2, 8);
    rows = random.integer(2, 8);
    name << "saddle grid of " << columns << " columns";
    network.xs = cellEdges(random, columns, name, network.thin_cell);
    name << " and " << rows << " rows";
    network.ys = cellEdges(random, rows, name, network.thin_cell);
  } else {
    columns = random.integer(4, 12);
    rows = 1;
    network.height = random.uniform(0.5, 1.5);
    network.twist = random.uniform(0.2, 1.2);
    name << "twisted band of " << columns << " faces round, height " << network.height << ", rulings turning by "
         << network.twist;
  }
  name << ", scale " << network.scale;
  const TurnedFrame frame = turnedAndShifted(random, network.scale);
  network.origin = frame.origin;
  network.e1 = frame.e1;
  network.e2 = frame.e2;
  network.axis = frame.axis;
  if (network.origin.norm() > 0.0) {
    name << " at " << network.origin.transpose();
  }
  network.name = name.str();

  const bool band = shape == RuledShape::TwistedBand;
  // A band closes on itself, so it has as many nodes round as faces; a grid row has one more node
  // than cells. The modulo in `node` brings column 5 of a five-face band back to column 0.
  const int across = band ? columns : columns + 1;
  std::vector<int> labels(static_cast<std::size_t>(across * (rows + 1)));
  std::iota(labels.begin(), labels.end(), 1);
  std::shuffle(labels.begin(), labels.end(), random.engine());
  const auto node = [&](int i, int j) { return labels[static_cast<std::size_t>(j * across + i % across)]; };
  const auto world = [&](double x, double y, double z) {
    return Eigen::Vector3d(network.origin + network.scale * (x * network.e1 + y * network.e2 + z * network.axis));
  };
  const auto at = [&](int i, int j) {
    if (!band) {
      const double x = network.xs[static_cast<std::size_t>(i)];
      const double y = network.ys[static_cast<std::size_t>(j)];
      return world(x, y, x * y);
    }
    const double angle = 2 * std::numbers::pi * i / columns + j * network.twist;
    return world(std::cos(angle), std::sin(angle), j * network.height);
  };
  // A line, or the arc about `centre` between the two nodes, drawn either way.
  const auto add = [&](int from_i, int from_j, int to_i, int to_j, const Eigen::Vector3d* centre) {
    Eigen::Vector3d a = at(from_i, from_j);
    Eigen::Vector3d b = at(to_i, to_j);
    int start = node(from_i, from_j);
    int end = node(to_i, to_j);
    // Positions and labels are swapped together, so that each label stays with its own point.
    if (random.chance(0.5)) {
      std::swap(a, b);
      std::swap(start, end);
    }
    network.curve_ids.push_back(
        centre == nullptr
            ? create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z())
            : create_curve_arc_from_points(centre->x(), centre->y(), centre->z(), a.x(), a.y(), a.z(), b.x(), b.y(),
                                           b.z(), network.axis.x(), network.axis.y(), network.axis.z()));
    network.points.insert(network.points.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
    network.point_counts.push_back(2);
    network.endpoints.insert(network.endpoints.end(), {start, end});
    if (centre == nullptr) {
      // Rounding can push the dot product of two unit vectors just past 1, where acos would give
      // NaN.
      const double facing = std::clamp(network.outward(a).dot(network.outward(b)), -1.0, 1.0);
      network.most_normal_turn = std::max(network.most_normal_turn, std::acos(facing));
    }
  };
  // Curves along the rows, the last border included: a band of 5 faces gets 10 arcs here and 5
  // rulings below.
  for (int j = 0; j <= rows; ++j) {
    const Eigen::Vector3d centre = world(0, 0, j * network.height);
    for (int i = 0; i < columns; ++i) {
      add(i, j, i + 1, j, band ? &centre : nullptr);
    }
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < across; ++i) {
      add(i, j, i, j + 1, nullptr);
    }
  }
  network.faces = columns * rows;
  return network;
}

}  // namespace tolvane::test_support
