/*
 * Draws a regular net in the flat coordinates (θ, w) and carries it onto one of several surfaces.
 * `mapped` is the forward map that curves, derivatives and area all go through; `parameters`
 * undoes it, and `implicit` gives the distance and the normal. A surface added to the enum needs
 * matching cases in all three, or the curves and the truth they are judged by drift apart.
 * hunt6Network joins the parts into a network about the z axis, and placedHunt6Network moves that
 * into place.
 */
#include "support/hard_hunt6.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;
// The most a curve drawn as one polynomial turns round the axis.
constexpr double kSpanTurn = 0.4;

// Zero within [low, high], otherwise how far the value lies past the nearer end: 5 against [0, 3]
// gives 2.
double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// The height above the axis that θ and w give, where the map runs along it.
double height(const Hunt6Net& net, double theta, double w) {
  // The lean makes rows climb as helices, and the varying pitch adds a square term. With lean 0.5,
  // shape 0.1, θ = 2 and w = 1 the height is 1 + 1 + 0.4 = 2.4.
  const double z = w + net.lean * theta;
  return net.surface == Hunt6Surface::VaryingPitch ? z + net.shape * theta * theta : z;
}

Eigen::Vector3d mapped(const Hunt6Net& net, double theta, double w) {
  const double c = std::cos(theta), s = std::sin(theta), z = height(net, theta, w);
  switch (net.surface) {
    case Hunt6Surface::Cylinder:
    case Hunt6Surface::VaryingPitch: return {c, s, z};
    case Hunt6Surface::EllipticCylinder: return {c, net.shape * s, z};
    case Hunt6Surface::Cone: return {(1 + net.shape * z) * c, (1 + net.shape * z) * s, z};
    case Hunt6Surface::Screw: {
      // The bulge follows w and not z, so it climbs with the lean. It vanishes at whole multiples
      // of the row height, which puts the lines between rows at radius 1.
      const double r = 1 + net.shape * std::pow(std::sin(kPi * w / net.height), 2);
      return {r * c, r * s, z};
    }
    case Hunt6Surface::Sphere: {
      // The inverse of Mercator's projection: straight lines in θ and z cross the meridians at a
      // constant angle, and a finite z never reaches a pole.
      const double latitude = std::atan(std::sinh(z));
      return {std::cos(latitude) * c, std::cos(latitude) * s, std::sin(latitude)};
    }
    // Radius grows as the exponential of z, so slanted straight lines become logarithmic spirals.
    case Hunt6Surface::PlaneSpiral: return {std::exp(z) * c, std::exp(z) * s, 0.0};
  }
  return {};
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> derivatives(const Hunt6Net& net, double theta, double w) {
  constexpr double d = 1e-6;
  return {(mapped(net, theta + d, w) - mapped(net, theta - d, w)) / (2 * d),
          (mapped(net, theta, w + d) - mapped(net, theta, w - d)) / (2 * d)};
}

// The grid's (θ, w) nearest the band among the turns θ may be read at, and how far (along the
// surface, to first order) the point lies beyond the band there.
std::pair<Eigen::Vector2d, double> parameters(const Hunt6Net& net, const Eigen::Vector3d& p) {
  const double theta_end = net.theta0 + net.columns * net.step, w_end = net.rows * net.height;
  // Dividing y by the shape undoes the ellipse's stretch, so the angle is the map's θ and not the
  // polar angle.
  const double seen = net.surface == Hunt6Surface::EllipticCylinder ? std::atan2(p.y() / net.shape, p.x())
                                                                      : std::atan2(p.y(), p.x());
  std::pair<Eigen::Vector2d, double> best{Eigen::Vector2d::Zero(), 1e300};
  // atan2 knows the angle only within a turn, while the band may cover several, so each reading
  // from before its start to a turn past its end is tried. The least overrun wins, and a tie keeps
  // the smaller θ.
  for (int k = static_cast<int>(std::floor((net.theta0 - seen) / (2 * kPi))) - 1;
       seen + 2 * kPi * k <= theta_end + 2 * kPi; ++k) {
    const double theta = seen + 2 * kPi * k;
    double z = p.z();
    if (net.surface == Hunt6Surface::Sphere)
      z = std::asinh(std::tan(std::asin(std::clamp(p.z() / p.norm(), -1.0, 1.0))));
    else if (net.surface == Hunt6Surface::PlaneSpiral)
      z = std::log(std::hypot(p.x(), p.y()));
    // Each reading of θ gives its own w, which is how the turns of a leaning band are told apart.
    double w = z - net.lean * theta;
    if (net.surface == Hunt6Surface::VaryingPitch) w -= net.shape * theta * theta;
    // Overruns in θ and w are turned into lengths with the tangents at the nearest parameters of
    // the band, so the scale is the band's own however far off the point lies.
    const auto [along, across] = derivatives(net, std::clamp(theta, net.theta0, theta_end), std::clamp(w, 0.0, w_end));
    const double out = std::hypot(beyond(theta, net.theta0, theta_end) * along.norm(), beyond(w, 0.0, w_end) * across.norm());
    if (out < best.second) best = {Eigen::Vector2d(theta, w), out};
  }
  return best;
}

// The unnormalised gradient of a function that is zero on the surface, and its value.
std::pair<double, Eigen::Vector3d> implicit(const Hunt6Net& net, const Eigen::Vector3d& p) {
  const double rho = std::hypot(p.x(), p.y());
  const Eigen::Vector3d radial(p.x() / rho, p.y() / rho, 0.0);
  switch (net.surface) {
    case Hunt6Surface::Cylinder:
    case Hunt6Surface::VaryingPitch: return {rho - 1, radial};
    case Hunt6Surface::EllipticCylinder: {
      const double b2 = net.shape * net.shape;
      const Eigen::Vector3d gradient(p.x(), p.y() / b2, 0.0);
      return {(p.x() * p.x() + p.y() * p.y() / b2 - 1) / 2, gradient};
    }
    case Hunt6Surface::Cone: return {rho - 1 - net.shape * p.z(), radial - net.shape * Eigen::Vector3d::UnitZ()};
    case Hunt6Surface::Screw: {
      // The radius depends on w, which x, y and z don't give directly, so it is recovered by
      // `parameters` first.
      const double w = parameters(net, p).first.y(), q = kPi / net.height;
      const double r = 1 + net.shape * std::pow(std::sin(q * w), 2), slope = net.shape * q * std::sin(2 * q * w);
      const Eigen::Vector3d round(-p.y() / (rho * rho), p.x() / (rho * rho), 0.0);
      // Chain rule: `slope` is dr/dw, and the gradient of w is the z axis less lean times the
      // gradient of θ, which is `round`. Without that last term the normal would ignore the lean.
      return {rho - r, radial - slope * (Eigen::Vector3d::UnitZ() - net.lean * round)};
    }
    case Hunt6Surface::Sphere: return {p.norm() - 1, p / p.norm()};
    case Hunt6Surface::PlaneSpiral: return {p.z(), Eigen::Vector3d::UnitZ()};
  }
  return {0.0, Eigen::Vector3d::UnitZ()};
}

// ∫∫ |X_θ × X_w| over the band, by 8-point Gauss-Legendre rules over 32 × 32 cells.
double bandArea(const Hunt6Net& net) {
  // Nodes and weights are for the interval 0 to 1, the weights adding up to 1, so one cell's share
  // of the area is a plain factor taken out at the end.
  constexpr std::array<double, 8> kNodes = {0.019855071751231856, 0.10166676129318664, 0.2372337950418355,
                                            0.40828267875217505,  0.591717321247825,   0.7627662049581645,
                                            0.8983332387068134,   0.9801449282487681};
  constexpr std::array<double, 8> kWeights = {0.05061426814518813, 0.11119051722668724, 0.15685332293894363,
                                              0.18134189168918100, 0.18134189168918100, 0.15685332293894363,
                                              0.11119051722668724, 0.05061426814518813};
  constexpr int kCells = 32;
  const double wide = net.columns * net.step, high = net.rows * net.height;
  double sum = 0.0;
  for (int ci = 0; ci < kCells; ++ci)
    for (int cj = 0; cj < kCells; ++cj)
      for (std::size_t a = 0; a < kNodes.size(); ++a)
        for (std::size_t b = 0; b < kNodes.size(); ++b) {
          const double theta = net.theta0 + wide * (ci + kNodes[a]) / kCells, w = high * (cj + kNodes[b]) / kCells;
          const auto [along, across] = derivatives(net, theta, w);
          sum += kWeights[a] * kWeights[b] * along.cross(across).norm();
        }
  return sum * wide * high / (kCells * kCells);
}

bool rulingsAreLines(Hunt6Surface surface) {
  return surface != Hunt6Surface::Screw && surface != Hunt6Surface::Sphere;
}

const char* surfaceName(Hunt6Surface surface) {
  switch (surface) {
    case Hunt6Surface::Cylinder: return "cylinder";
    case Hunt6Surface::EllipticCylinder: return "elliptic cylinder";
    case Hunt6Surface::Cone: return "cone";
    case Hunt6Surface::VaryingPitch: return "cylinder, pitch varying";
    case Hunt6Surface::Screw: return "screw surface";
    case Hunt6Surface::Sphere: return "sphere";
    case Hunt6Surface::PlaneSpiral: return "plane, spirals";
  }
  return "";
}

}  // namespace

HuntNetwork hunt6Network(const Hunt6Net& net) {
  HuntNetwork network;
  const bool diamonds = net.layout == Hunt6Layout::Diamonds;
  const double turn = net.columns * net.step;
  // Grids close only if the last column lands on the first: six columns of π/3 do so on a cylinder
  // with no lean, but a lean of 0.1 ends 0.63 higher and leaves a strip with two ends. Diamonds
  // are taken as closed, so they need a full turn and an even number of columns.
  const bool closed = diamonds || (mapped(net, net.theta0 + turn, 0.0) - mapped(net, net.theta0, 0.0)).norm() < 1e-12;
  const int per_row = closed ? net.columns : net.columns + 1;
  // The double remainder also wraps negative columns: with six, −1 becomes 5.
  const auto node = [&](int i, int j) { return 1 + j * per_row + (closed ? ((i % net.columns) + net.columns) % net.columns : i); };
  // Collects the nodes in use, since diamonds touch only half the lattice and the face count needs
  // the true number.
  std::set<int> nodes;
  const auto add = [&](int i0, int j0, int i1, int j1) {
    // Angles aren't wrapped as labels are, so a curve over the seam runs on the short way and not
    // back round the band.
    const double ta = net.theta0 + i0 * net.step, tb = net.theta0 + i1 * net.step;
    const double wa = j0 * net.height, wb = j1 * net.height;
    const int start = node(i0, j0), end = node(i1, j1);
    nodes.insert(start);
    nodes.insert(end);
    if (i0 == i1 && rulingsAreLines(net.surface)) {
      network.curves.push_back(huntLine(mapped(net, ta, wa), mapped(net, tb, wb), start, end));
      return;
    }
    HuntCurve curve{[net, ta, tb, wa, wb](double t) {
                      const Eigen::Vector3d p = mapped(net, ta + (tb - ta) * t, wa + (wb - wa) * t);
                      return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
                    },
                    9, start, end, {}};
    // Breaks cut the curve into equal pieces of at most kSpanTurn: a turn of 1.0 gives three,
    // broken at 1/3 and 2/3. A curve along constant θ gets none.
    const int spans = static_cast<int>(std::ceil(std::abs(tb - ta) / kSpanTurn));
    for (int k = 1; k < spans; ++k) curve.breaks.push_back(static_cast<double>(k) / spans);
    network.curves.push_back(curve);
  };
  if (diamonds) {
    for (int j = 0; j < net.rows; ++j)
      for (int i = 0; i < net.columns; ++i)
        if ((i + j) % 2 == 0) {
          add(i, j, i + 1, j + 1);
          add(i, j, i - 1, j + 1);
        }
    for (const int j : {0, net.rows})
      for (int i = 0; i < net.columns; ++i)
        if ((i + j) % 2 == 0) add(i, j, i + 2, j);
  } else {
    for (int j = 0; j <= net.rows; ++j)
      for (int i = 0; i < per_row; ++i) {
        if (i < net.columns) add(i, j, i + 1, j);
        if (j < net.rows) add(i, j, i, j + 1);
        if (net.layout == Hunt6Layout::Triangles && i < net.columns && j < net.rows) add(i, j, i + 1, j + 1);
      }
  }
  const int edges = static_cast<int>(network.curves.size()), vertices = static_cast<int>(nodes.size());
  // Euler's formula: V − E + F is 0 for a band and 1 for a disc. Six by two closed cells have 18
  // nodes and 30 curves, so 12 faces; open, 21 and 32 also give 12.
  network.faces = closed ? edges - vertices : edges - vertices + 1;
  network.off_surface = [net](const Eigen::Vector3d& p) {
    const auto [value, gradient] = implicit(net, p);
    // Dividing by the gradient's length makes the value a distance to first order, whichever
    // implicit form the surface uses.
    return std::abs(value) / gradient.norm();
  };
  network.outward = [net](const Eigen::Vector3d& p) { return implicit(net, p).second.normalized().eval(); };
  network.outside = [net](const Eigen::Vector3d& p) { return parameters(net, p).second; };
  network.area = bandArea(net);
  std::ostringstream name;
  name << (diamonds ? "diamonds" : net.layout == Hunt6Layout::Triangles ? "cut cells" : "cells") << " on the "
       << surfaceName(net.surface) << " (shape " << net.shape << "), " << net.columns << " × " << net.rows
       << " turning " << net.step << " and running " << net.height << " each, lean " << net.lean;
  network.name = name.str();
  return network;
}

HuntNetwork placedHunt6Network(const Hunt6Net& net, double scale, const Eigen::Matrix3d& turn,
                               const Eigen::Vector3d& origin) {
  HuntNetwork network = hunt6Network(net);
  std::ostringstream name;
  name << network.name;
  placeHuntNetwork(network, HuntPlacement{scale, turn, origin}, name);
  return network;
}

}  // namespace tolvane::test_support
