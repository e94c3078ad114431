#include "support/hard_hunt_nets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// How far beyond [low, high] a value lies.
double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// Angle of (x, y) in [from − π, from + π).
double angleNear(double x, double y, double from) {
  return from + std::remainder(std::atan2(y, x) - from, 2 * kPi);
}

// A grid of `across` × `along` faces whose nodes are at(i, j), i ≤ across, j ≤ along, numbered
// from `first`; the curves along i are arcs about centreI(j) (or lines where it is none), those
// along j arcs about centreJ(i).
using Centre = std::function<std::optional<Eigen::Vector3d>(int)>;
void grid(HuntNetwork& network, int across, int along, int first, const std::function<Eigen::Vector3d(int, int)>& at,
          const Centre& centreI, const Centre& centreJ) {
  const auto node = [&](int i, int j) { return first + j * (across + 1) + i; };
  const auto curve = [&](const std::optional<Eigen::Vector3d>& centre, int i0, int j0, int i1, int j1) {
    network.curves.push_back(centre ? huntArc(*centre, at(i0, j0), at(i1, j1), node(i0, j0), node(i1, j1))
                                    : huntLine(at(i0, j0), at(i1, j1), node(i0, j0), node(i1, j1)));
  };
  for (int j = 0; j <= along; ++j)
    for (int i = 0; i < across; ++i) curve(centreI(j), i, j, i + 1, j);
  for (int i = 0; i <= across; ++i)
    for (int j = 0; j < along; ++j) curve(centreJ(i), i, j, i, j + 1);
  network.faces += across * along;
}

const Centre kStraight = [](int) { return std::optional<Eigen::Vector3d>(); };

// Polar angles a to b, longitudes 0 to L, of the unit sphere, in cells × cells faces.
void sphereGrid(HardInputRandom& random, HuntNet& net, std::ostringstream& name, int cells) {
  HuntNetwork& network = net.network;
  const double a = random.uniform(0.3, 0.5), b = random.uniform(1.1, 1.4), length = random.uniform(1.5, 3.0);
  name << cells << " x " << cells << " grid on the sphere, polar " << a << " to " << b << ", " << length << " rad round";
  const auto polar = [=](int j) { return a + (b - a) * j / cells; };
  const auto at = [=](int i, int j) {
    const double phi = length * i / cells;
    return Eigen::Vector3d(std::sin(polar(j)) * std::cos(phi), std::sin(polar(j)) * std::sin(phi), std::cos(polar(j)));
  };
  grid(network, cells, cells, 1, at, [=](int j) { return std::optional(Eigen::Vector3d(0, 0, std::cos(polar(j)))); },
       [](int) { return std::optional(Eigen::Vector3d::Zero().eval()); });
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.normalized()); };
  network.outside = [=](const Eigen::Vector3d& p) {
    const double theta = std::atan2(std::hypot(p.x(), p.y()), p.z());
    return std::max(beyond(theta, a, b), std::sin(theta) * beyond(angleNear(p.x(), p.y(), length / 2), 0, length));
  };
  network.area = length * (std::cos(a) - std::cos(b));
}

// The torus of radii 1 and r about the z axis, φ round it from 0 to Lφ and ψ round the tube from
// ψ0 to ψ0 + Lψ, in `across` × `along` faces.
void torusPart(HuntNet& net, double r, double round, double from, double tube, int across, int along) {
  HuntNetwork& network = net.network;
  const auto phi = [=](int i) { return round * i / across; };
  const auto psi = [=](int j) { return from + tube * j / along; };
  const auto at = [=](int i, int j) {
    const double rho = 1 + r * std::cos(psi(j));
    return Eigen::Vector3d(rho * std::cos(phi(i)), rho * std::sin(phi(i)), r * std::sin(psi(j)));
  };
  grid(network, across, along, 1, at, [=](int j) { return std::optional(Eigen::Vector3d(0, 0, r * std::sin(psi(j)))); },
       [=](int i) { return std::optional(Eigen::Vector3d(std::cos(phi(i)), std::sin(phi(i)), 0)); });
  const auto tubeAngles = [](const Eigen::Vector3d& p) {
    return Eigen::Vector2d(std::hypot(p.x(), p.y()) - 1, p.z());
  };
  network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs(tubeAngles(p).norm() - r); };
  network.outward = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d t = tubeAngles(p).normalized();
    return Eigen::Vector3d(Eigen::Vector3d(p.x(), p.y(), 0).normalized() * t.x() + Eigen::Vector3d::UnitZ() * t.y());
  };
  network.outside = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d t = tubeAngles(p);
    const double rho = std::hypot(p.x(), p.y());
    return std::max(rho * beyond(angleNear(p.x(), p.y(), round / 2), 0, round),
                    r * beyond(angleNear(t.x(), t.y(), from + tube / 2), from, from + tube));
  };
  network.area = r * round * (tube + r * (std::sin(from + tube) - std::sin(from)));
}

// Half the unit cylinder round, 0 to π in 2 to 6 faces, 1 to 3 rows of 0.3 to 1.5 each.
void halfCylinder(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  HuntNetwork& network = net.network;
  const int around = random.integer(2, 6), rows = random.integer(1, 3);
  const double row = random.uniform(0.3, 1.5);
  name << "half cylinder in " << around << " x " << rows << " faces of height " << row;
  const auto at = [=](int i, int j) { return Eigen::Vector3d(std::cos(kPi * i / around), std::sin(kPi * i / around), row * j); };
  grid(network, around, rows, 1, at, [=](int j) { return std::optional(Eigen::Vector3d(0, 0, row * j)); }, kStraight);
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(Eigen::Vector3d(p.x(), p.y(), 0).normalized()); };
  network.outside = [=](const Eigen::Vector3d& p) {
    return std::max(beyond(p.z(), 0, row * rows), beyond(angleNear(p.x(), p.y(), kPi / 2), 0, kPi));
  };
  network.area = kPi * row * rows;
}

// The unit cylinder all the way round in 3 to 8 faces and 1 or 2 rows, slit along one ruling: the
// faces either side of it end at rulings and nodes of their own at the same places.
void slitBand(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  HuntNetwork& network = net.network;
  const int around = random.integer(3, 8), rows = random.integer(1, 2);
  const double row = random.uniform(0.3, 1.5);
  name << "band slit along a ruling, " << around << " x " << rows << " faces of height " << row;
  const auto at = [=](int i, int j) {
    return Eigen::Vector3d(std::cos(2 * kPi * i / around), std::sin(2 * kPi * i / around), row * j);
  };
  grid(network, around, rows, 1, at, [=](int j) { return std::optional(Eigen::Vector3d(0, 0, row * j)); }, kStraight);
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(Eigen::Vector3d(p.x(), p.y(), 0).normalized()); };
  network.outside = [=](const Eigen::Vector3d& p) { return beyond(p.z(), 0, row * rows); };
  network.area = 2 * kPi * row * rows;
}

// A band round the box [−w, w] × [−d, d] with corners rounded to radius ρ, 0 to h high in 1 or 2
// rows: its flat sides and quarter cylinders, each a face of its own per row.
void roundedBoxBand(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  HuntNetwork& network = net.network;
  const double w = random.uniform(0.8, 1.5), d = random.uniform(0.5, 1.0), rho = random.uniform(0.1, 0.4);
  const int rows = random.integer(1, 2);
  const double h = random.uniform(0.5, 1.5);
  name << "band round a box " << 2 * w << " x " << 2 * d << " with corners of radius " << rho << ", " << h
       << " high in " << rows << " rows";
  // Round the rim, the 8 points where sides and quarter arcs meet: corner k's arc from point 2k
  // to point 2k + 1, about centre k; the side from 2k + 1 to 2k + 2 straight.
  const std::array<Eigen::Vector2d, 4> centres = {Eigen::Vector2d(w - rho, d - rho), Eigen::Vector2d(-w + rho, d - rho),
                                                  Eigen::Vector2d(-w + rho, -d + rho), Eigen::Vector2d(w - rho, -d + rho)};
  const auto rim = [&](int q, double z) {
    const int k = (q % 8) / 2;
    const double angle = kPi / 2 * (k + q % 2);
    return Eigen::Vector3d(centres[k].x() + rho * std::cos(angle), centres[k].y() + rho * std::sin(angle), z);
  };
  const auto node = [](int q, int j) { return 1 + j * 8 + q % 8; };
  for (int j = 0; j <= rows; ++j) {
    const double z = h * j / rows;
    for (int q = 0; q < 8; ++q) {
      if (q % 2 == 0) {
        const Eigen::Vector2d c = centres[q / 2];
        network.curves.push_back(huntArc(Eigen::Vector3d(c.x(), c.y(), z), rim(q, z), rim(q + 1, z), node(q, j), node(q + 1, j)));
      } else {
        network.curves.push_back(huntLine(rim(q, z), rim(q + 1, z), node(q, j), node(q + 1, j)));
      }
      if (j < rows) network.curves.push_back(huntLine(rim(q, z), rim(q, h * (j + 1) / rows), node(q, j), node(q, j + 1)));
    }
  }
  network.faces = 8 * rows;
  // The rounded rectangle's signed distance and its gradient.
  const auto box = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d q(std::abs(p.x()) - (w - rho), std::abs(p.y()) - (d - rho));
    const Eigen::Vector2d outer = q.cwiseMax(0.0);
    const double distance = outer.norm() + std::min(std::max(q.x(), q.y()), 0.0) - rho;
    Eigen::Vector2d gradient = outer.norm() > 0 ? Eigen::Vector2d(outer.normalized())
                               : q.x() > q.y()  ? Eigen::Vector2d(1, 0)
                                                : Eigen::Vector2d(0, 1);
    gradient = gradient.cwiseProduct(Eigen::Vector2d(p.x() < 0 ? -1 : 1, p.y() < 0 ? -1 : 1));
    return std::pair{distance, Eigen::Vector3d(gradient.x(), gradient.y(), 0)};
  };
  network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs(box(p).first); };
  network.outward = [=](const Eigen::Vector3d& p) { return box(p).second; };
  network.outside = [=](const Eigen::Vector3d& p) { return beyond(p.z(), 0, h); };
  network.area = (4 * (w - rho) + 4 * (d - rho) + 2 * kPi * rho) * h;
}

// A flat k × k grid of lines over [−1, 1]² in z = 0 and, resting on it at the origin (a node of
// the grid for even k, inside a face for odd k), the bowl of a sphere of radius R about (0, 0, R)
// cut by 5 to 8 meridians from its lowest point to polar angle 0.4 to 0.9 from there.
void capOnPlane(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  HuntNetwork& network = net.network;
  const int k = random.integer(2, 5), around = random.integer(5, 8);
  const double radius = random.uniform(0.5, 2.0), rim = random.uniform(0.4, 0.9);
  name << "bowl of radius " << radius << " in " << around << " faces to polar angle " << rim << " resting on a "
       << k << " x " << k << " flat grid";
  grid(network, k, k, 1, [=](int i, int j) { return Eigen::Vector3d(-1 + 2.0 * i / k, -1 + 2.0 * j / k, 0); }, kStraight,
       kStraight);
  const Eigen::Vector3d centre(0, 0, radius);
  const int pole = (k + 1) * (k + 1) + 1;
  const auto at = [&](int i) {
    const double phi = 2 * kPi * i / around;
    return Eigen::Vector3d(radius * std::sin(rim) * std::cos(phi), radius * std::sin(rim) * std::sin(phi),
                           radius * (1 - std::cos(rim)));
  };
  for (int i = 0; i < around; ++i) {
    network.curves.push_back(huntArc(centre, Eigen::Vector3d::Zero(), at(i), pole, pole + 1 + i));
    network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, at(0).z()), at(i), at(i + 1), pole + 1 + i,
                                     pole + 1 + (i + 1) % around));
  }
  network.faces += around;
  const auto onBowl = [=](const Eigen::Vector3d& p) {
    return std::abs((p - centre).norm() - radius) < std::abs(p.z()) && p.z() > 1e-9;
  };
  net.part = [=](const Eigen::Vector3d& p) { return onBowl(p) ? 1 : 0; };
  network.off_surface = [=](const Eigen::Vector3d& p) { return std::min(std::abs(p.z()), std::abs((p - centre).norm() - radius)); };
  network.outward = [=](const Eigen::Vector3d& p) {
    return onBowl(p) ? Eigen::Vector3d((p - centre).normalized()) : Eigen::Vector3d::UnitZ();
  };
  network.outside = [=](const Eigen::Vector3d& p) {
    if (onBowl(p)) return beyond(std::acos(std::clamp((centre - p).normalized().z(), -1.0, 1.0)), 0, rim) * radius;
    return std::max(beyond(p.x(), -1, 1), beyond(p.y(), -1, 1));
  };
  network.area = 4 + 2 * kPi * radius * radius * (1 - std::cos(rim));
}

// Half bands on the unit cylinders about (0, 0) and (2, 0), facing each other and touching along
// the line x = 1, y = 0, which is a ruling of each (their own nodes, at the same places), in
// 2 to 4 faces round and 1 or 2 rows.
void tangentCylinders(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  HuntNetwork& network = net.network;
  const int around = 2 * random.integer(1, 2), rows = random.integer(1, 2);
  const double row = random.uniform(0.4, 1.2);
  name << "two half bands of " << around << " x " << rows << " faces touching along a ruling";
  for (int band = 0; band < 2; ++band) {
    const Eigen::Vector3d axis(2.0 * band, 0, 0);
    const double start = band == 0 ? -kPi / 2 : kPi / 2;
    const auto at = [=](int i, int j) {
      const double angle = start + kPi * i / around;
      return Eigen::Vector3d(axis.x() + std::cos(angle), std::sin(angle), row * j);
    };
    grid(network, around, rows, 1 + band * (around + 1) * (rows + 1), at,
         [=](int j) { return std::optional(Eigen::Vector3d(axis.x(), 0, row * j)); }, kStraight);
  }
  const auto side = [](const Eigen::Vector3d& p) { return p.x() < 1 ? 0 : 1; };
  net.part = side;
  const auto off = [=](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x() - 2.0 * side(p), p.y()); };
  network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs(off(p).norm() - 1); };
  network.outward = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d r = off(p).normalized();
    return Eigen::Vector3d(r.x(), r.y(), 0);
  };
  network.outside = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d r = off(p);
    return std::max({beyond(p.z(), 0, row * rows), side(p) == 0 ? beyond(r.x(), 0, 1) : beyond(-r.x(), 0, 1)});
  };
  network.area = 2 * kPi * row * rows;
}

// Flat faces in z = 0 given by their corners, each side a line, a face's corner numbered by
// `nodes`.
void flatFaces(HuntNetwork& network, const std::vector<std::vector<Eigen::Vector2d>>& faces,
               const std::vector<std::vector<int>>& nodes) {
  // A side two faces share is drawn once.
  std::vector<std::pair<int, int>> drawn;
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (std::size_t c = 0; c < faces[f].size(); ++c) {
      const std::size_t n = (c + 1) % faces[f].size();
      const int a = nodes[f][c], b = nodes[f][n];
      if (std::find(drawn.begin(), drawn.end(), std::pair{std::min(a, b), std::max(a, b)}) != drawn.end()) continue;
      drawn.emplace_back(std::min(a, b), std::max(a, b));
      network.curves.push_back(huntLine({faces[f][c].x(), faces[f][c].y(), 0}, {faces[f][n].x(), faces[f][n].y(), 0}, a, b));
    }
  network.faces = static_cast<int>(faces.size());
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
  network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ(); };
  network.area = 0;
  for (const auto& face : faces)
    for (std::size_t c = 0; c < face.size(); ++c) {
      const Eigen::Vector2d a = face[c], b = face[(c + 1) % face.size()];
      network.area += (a.x() * b.y() - a.y() * b.x()) / 2;
    }
}

// A flat strip of two unit squares along x and, g (0.5 to 5 tolerances) beyond its end, another:
// their facing sides g apart, each with nodes of its own.
void stripsApart(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  const double tolerances = random.uniform(0.5, 5.0);
  const double g = tolerances * 1e-6 * std::hypot(4.0, 1.0);
  name << "two flat strips " << tolerances << " tolerances apart";
  const auto square = [](double x) {
    return std::vector<Eigen::Vector2d>{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
  };
  flatFaces(net.network, {square(0), square(1), square(2 + g), square(3 + g)},
            {{1, 2, 5, 4}, {2, 3, 6, 5}, {7, 8, 11, 10}, {8, 9, 12, 11}});
  net.part = [g](const Eigen::Vector3d& p) { return p.x() < 2 + g / 2 ? 0 : 1; };
  net.network.outside = [g](const Eigen::Vector3d& p) {
    const double x = p.x() < 2 + g / 2 ? beyond(p.x(), 0, 2) : beyond(p.x(), 2 + g, 4 + g);
    return std::max(x, beyond(p.y(), 0, 1));
  };
}

// Two unit squares, the first with a node in the middle of its right side, the second's left side
// passing g (0.5 to 5 tolerances, 1e-6 of the curves' box) from that node without one of its own.
void squareNearCorner(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  const double tolerances = random.uniform(0.5, 5.0);
  const double g = tolerances * 1e-6 * std::hypot(2.0, 1.25);
  name << "a square whose side passes " << tolerances << " tolerances from the middle node of another's";
  flatFaces(net.network,
            {{{0, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0, 1}}, {{1 + g, 0.25}, {2 + g, 0.25}, {2 + g, 1.25}, {1 + g, 1.25}}},
            {{1, 2, 3, 4, 5}, {6, 7, 8, 9}});
  net.part = [g](const Eigen::Vector3d& p) { return p.x() < 1 + g / 2 ? 0 : 1; };
  net.network.outside = [g](const Eigen::Vector3d& p) {
    if (p.x() < 1 + g / 2) return std::max(beyond(p.x(), 0, 1), beyond(p.y(), 0, 1));
    return std::max(beyond(p.x(), 1 + g, 2 + g), beyond(p.y(), 0.25, 1.25));
  };
}

// A flat pentagon, the unit square with its corner (1, 1) cut by a side 1.5 to 5 tolerances long.
void tinySide(HardInputRandom& random, HuntNet& net, std::ostringstream& name) {
  const double tolerances = random.uniform(1.5, 5.0);
  name << "a flat pentagon with a side " << tolerances << " tolerances long";
  // The side's length is tolerances · 1e-6 · √2, the box's diagonal; each leg of the cut √2 less.
  const double s = tolerances * 1e-6;
  flatFaces(net.network, {{{0, 0}, {1, 0}, {1, 1 - s}, {1 - s, 1}, {0, 1}}}, {{1, 2, 3, 4, 5}});
  net.network.outside = [s](const Eigen::Vector3d& p) {
    return std::max({beyond(p.x(), 0, 1), beyond(p.y(), 0, 1), (p.x() + p.y() - (2 - s)) / std::sqrt(2.0), 0.0});
  };
}

}  // namespace

HuntNet hardHuntNet(HardInputRandom& random, NetShape shape, int cells) {
  HuntNet net;
  std::ostringstream name;
  switch (shape) {
    case NetShape::SphereGrid: sphereGrid(random, net, name, cells); break;
    case NetShape::TorusGrid: {
      const double r = random.uniform(0.3, 0.5), round = random.uniform(1.0, 2.5), from = random.uniform(-kPi, kPi);
      name << cells << " x " << cells << " grid on the torus of radii 1 and " << r << ", " << round
           << " rad round, the tube from " << from << " to " << from + 2.5;
      torusPart(net, r, round, from, 2.5, cells, cells);
      break;
    }
    case NetShape::HalfCylinder: halfCylinder(random, net, name); break;
    case NetShape::SlitBand: slitBand(random, net, name); break;
    case NetShape::QuarterTorus: {
      const double r = random.uniform(0.3, 0.5), from = kPi / 2 * random.integer(0, 3);
      const int across = random.integer(1, 3), along = random.integer(1, 3);
      name << "quarter torus of radii 1 and " << r << " both ways, the tube from " << from << ", in " << across
           << " x " << along << " faces";
      torusPart(net, r, kPi / 2, from, kPi / 2, across, along);
      break;
    }
    case NetShape::RoundedBoxBand: roundedBoxBand(random, net, name); break;
    case NetShape::CapOnPlane: capOnPlane(random, net, name); break;
    case NetShape::TangentCylinders: tangentCylinders(random, net, name); break;
    case NetShape::StripsApart: stripsApart(random, net, name); break;
    case NetShape::SquareNearCorner: squareNearCorner(random, net, name); break;
    case NetShape::TinySide: tinySide(random, net, name); break;
  }
  HuntNetwork& network = net.network;
  // The near-touching networks keep their gaps as drawn: they stay at size 1 about the origin.
  const bool near = shape == NetShape::StripsApart || shape == NetShape::SquareNearCorner || shape == NetShape::TinySide;
  const HuntPlacement placed = huntPlacement(random, 1e3);
  network.scale = near ? 1.0 : placed.scale;
  network.e1 = placed.turn.col(0);
  network.e2 = placed.turn.col(1);
  network.axis = placed.turn.col(2);
  network.origin = near ? Eigen::Vector3d::Zero() : placed.origin;
  name << ", scale " << network.scale;
  if (network.origin.norm() > 0) name << " at " << network.origin.transpose();
  network.name = name.str();
  return net;
}

}  // namespace tolvane::test_support
