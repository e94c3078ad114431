#include "support/hard_hunt10.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// An angle taken into [−π, π).
double wrapped(double angle) { return std::remainder(angle, 2 * kPi); }

// How far a value lies beyond [−half, half].
double beyondHalf(double value, double half) { return std::max(0.0, std::abs(value) - half); }

// The unit sphere's point at polar angle `polar` and longitude `longitude`.
Eigen::Vector3d onSphere(double polar, double longitude) {
  return {std::sin(polar) * std::cos(longitude), std::sin(polar) * std::sin(longitude), std::cos(polar)};
}

// The arc about `centre` from `from` turning by `turn` (positive, less than a full turn) about
// `axis` as a curve of the network: one rational quadratic where it turns less than half a turn,
// else two halves joined at t = 1/2, where it is drawn with a double knot.
HuntCurve turningArc(const Eigen::Vector3d& centre, const Eigen::Vector3d& axis, const Eigen::Vector3d& from,
                     double turn, int start, int end) {
  const Eigen::Vector3d radius = from - centre;
  const auto turned = [&](double angle) {
    return Eigen::Vector3d(centre + std::cos(angle) * radius + std::sin(angle) * axis.cross(radius));
  };
  if (turn < kPi - 1e-3) return huntArc(centre, from, turned(turn), start, end);
  const HuntCurve first = huntArc(centre, from, turned(turn / 2), start, end);
  const HuntCurve second = huntArc(centre, turned(turn / 2), turned(turn), start, end);
  return {[first, second](double t) {
            return t < 0.5 ? first.homogeneous(2 * t) : second.homogeneous(2 * t - 1);
          },
          2, start, end, {0.5}};
}

// The arc of the circle of latitude `polar` from `longitude` eastward by `turn`.
HuntCurve latitudeArc(double polar, double longitude, double turn, int start, int end) {
  return turningArc(Eigen::Vector3d(0, 0, std::cos(polar)), Eigen::Vector3d::UnitZ(), onSphere(polar, longitude), turn,
                    start, end);
}

HuntCurve meridian(double from, double to, double longitude, int start, int end) {
  return huntArc(Eigen::Vector3d::Zero(), onSphere(from, longitude), onSphere(to, longitude), start, end);
}

double polarAngle(const Eigen::Vector3d& p) { return std::atan2(std::hypot(p.x(), p.y()), p.z()); }

// The unit sphere as the network's truth, the face bounded by `rim` (the polar angle its boundary
// reaches at a longitude).
void onUnitSphere(HuntNetwork& network, const std::function<double(double)>& rim) {
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.normalized()); };
  network.outside = [rim](const Eigen::Vector3d& p) {
    return std::max(0.0, polarAngle(p) - rim(std::atan2(p.y(), p.x())));
  };
}

// Rows of faces round the torus, at half steps h of du: every row's rulings at even h, or, laid as
// bricks, the odd rows' at odd h and at both ends, so that each inner rim runs on through a T
// where the next row's ruling ends. Every rim is split at the rulings of both rows beside it.
void innerTorusGrid(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, bool bricks) {
  const double big = random.uniform(1.5, 4.0);
  const int columns = random.integer(2, 3);
  const int rows = random.integer(2, 3);
  const double du = random.uniform(0.3, 0.9);
  const double dv = random.uniform(0.5, 1.0);
  const double v0 = kPi - random.uniform(0.2, 0.8) * rows * dv;
  const double u0 = random.uniform(0.0, 2 * kPi);
  name << "torus of radii " << big << " and 1, " << columns << " × " << rows << " faces of " << du << " × " << dv
       << " rad from tube angle " << v0 << (bricks ? ", laid as bricks" : "");
  const int halves = 2 * columns;
  const auto rulings = [&](int row) {
    std::vector<int> at;
    for (int h = 0; h <= halves; ++h)
      if (h % 2 == 0 ? !bricks || row % 2 == 0 || h == 0 || h == halves : bricks && row % 2 == 1) at.push_back(h);
    return at;
  };
  const auto at = [&](int h, int j) {
    const double u = u0 + h * du / 2, v = v0 + j * dv;
    return Eigen::Vector3d((big + std::cos(v)) * std::cos(u), (big + std::cos(v)) * std::sin(u), std::sin(v));
  };
  const auto node = [&](int h, int j) { return j * (halves + 1) + h + 1; };
  network.faces = 0;
  for (int j = 0; j <= rows; ++j) {
    std::vector<int> rim;
    for (const int row : {j - 1, j})
      if (row >= 0 && row < rows)
        for (const int h : rulings(row)) rim.push_back(h);
    std::sort(rim.begin(), rim.end());
    rim.erase(std::unique(rim.begin(), rim.end()), rim.end());
    for (std::size_t k = 0; k + 1 < rim.size(); ++k)
      network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, std::sin(v0 + j * dv)), at(rim[k], j), at(rim[k + 1], j),
                                       node(rim[k], j), node(rim[k + 1], j)));
    if (j == rows) continue;
    const std::vector<int> row = rulings(j);
    network.faces += static_cast<int>(row.size()) - 1;
    for (const int h : row) {
      const double u = u0 + h * du / 2;
      network.curves.push_back(huntArc(Eigen::Vector3d(big * std::cos(u), big * std::sin(u), 0), at(h, j),
                                       at(h, j + 1), node(h, j), node(h, j + 1)));
    }
  }
  network.off_surface = [big](const Eigen::Vector3d& p) {
    return std::abs(std::hypot(std::hypot(p.x(), p.y()) - big, p.z()) - 1);
  };
  network.outward = [big](const Eigen::Vector3d& p) {
    const double rho = std::hypot(p.x(), p.y());
    return Eigen::Vector3d((rho - big) * p.x() / rho, (rho - big) * p.y() / rho, p.z()).normalized().eval();
  };
  const double u_mid = u0 + columns * du / 2, v_mid = v0 + rows * dv / 2;
  network.outside = [=](const Eigen::Vector3d& p) {
    const double rho = std::hypot(p.x(), p.y());
    const double u = wrapped(std::atan2(p.y(), p.x()) - u_mid);
    const double v = wrapped(std::atan2(p.z(), rho - big) - v_mid);
    return std::max(rho * beyondHalf(u, columns * du / 2), beyondHalf(v, rows * dv / 2));
  };
}

// The saddle's lift of the segment from a to b of the plane, a quadratic.
HuntCurve saddleLift(double c, const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end) {
  return {[=](double t) {
            const Eigen::Vector2d q = a + t * (b - a);
            return Eigen::Vector4d(q.x(), q.y(), c * (q.x() * q.x() - q.y() * q.y()), 1.0);
          },
          2, start, end, {}};
}

void saddleFan(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, bool split) {
  constexpr std::array<int, 8> kSpokes = {5, 6, 5, 6, 3, 4, 7, 8};
  const int spokes = kSpokes[static_cast<std::size_t>(random.integer(0, 7))];
  const double c = random.eitherSign(random.uniform(0.3, 1.5));
  const double centre_y = random.uniform(-0.6, 0.6);
  const Eigen::Vector2d centre(random.uniform(-0.6, 0.6), centre_y);
  const double turn = random.uniform(0.0, 2 * kPi);
  std::vector<Eigen::Vector2d> ends;
  std::vector<double> splits;
  for (int i = 0; i < spokes; ++i) {
    const double angle = turn + 2 * kPi * (i + random.uniform(-0.25, 0.25)) / spokes;
    ends.push_back(centre + random.uniform(0.5, 1.0) * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    splits.push_back(random.uniform(0.3, 0.7));
  }
  name << "fan of " << spokes << " triangles round (" << centre.transpose() << ") on the saddle z = " << c
       << " (x² − y²)" << (split ? ", its rims split" : "");
  for (int i = 0; i < spokes; ++i) {
    const int next = (i + 1) % spokes;
    const Eigen::Vector2d a = ends[static_cast<std::size_t>(i)], b = ends[static_cast<std::size_t>(next)];
    network.curves.push_back(saddleLift(c, centre, a, 1, i + 2));
    if (split) {
      const Eigen::Vector2d mid = a + splits[static_cast<std::size_t>(i)] * (b - a);
      network.curves.push_back(saddleLift(c, a, mid, i + 2, spokes + i + 2));
      network.curves.push_back(saddleLift(c, mid, b, spokes + i + 2, next + 2));
    } else {
      network.curves.push_back(saddleLift(c, a, b, i + 2, next + 2));
    }
  }
  network.faces = spokes;
  network.off_surface = [c](const Eigen::Vector3d& p) {
    return std::abs(p.z() - c * (p.x() * p.x() - p.y() * p.y())) /
           std::sqrt(1 + 4 * c * c * (p.x() * p.x() + p.y() * p.y()));
  };
  network.outward = [c](const Eigen::Vector3d& p) {
    return Eigen::Vector3d(-2 * c * p.x(), 2 * c * p.y(), 1).normalized().eval();
  };
  // Beyond the rim of the triangle whose sector about the centre holds the point, in the plane.
  network.outside = [centre, ends](const Eigen::Vector3d& p) {
    const Eigen::Vector2d q = p.head<2>() - centre;
    const auto cross = [](const Eigen::Vector2d& x, const Eigen::Vector2d& y) { return x.x() * y.y() - x.y() * y.x(); };
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const Eigen::Vector2d a = ends[i] - centre, b = ends[(i + 1) % ends.size()] - centre;
      if (cross(a, q) < 0 || cross(q, b) < 0) continue;
      const Eigen::Vector2d rim = b - a;  // the centre on its left
      return std::max(0.0, -cross(rim, q - a) / rim.norm());
    }
    return 0.0;
  };
}

// The rim's three arcs and the meridians from the pole to their ends: three faces, each with a
// corner at the pole and two of 90° on the rim, so that the network fixes the sphere's tangent
// plane at every node.
void nearHalfArcCap(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double polar = random.uniform(0.5, 1.3);
  const double w1 = random.logUniform(1e-3, 3e-2), w2 = random.logUniform(1e-3, 3e-2);
  const double first = 2 * std::acos(w1), second = 2 * std::acos(w2);
  const double longitude = random.uniform(0.0, 2 * kPi);
  name << "cap to polar angle " << polar << " of arcs with middle weights " << w1 << " and " << w2 << " and one of "
       << 2 * kPi - first - second << " rad, cut by meridians from the pole";
  const std::array<double, 4> at = {longitude, longitude + first, longitude + first + second, longitude + 2 * kPi};
  for (int i = 0; i < 3; ++i) {
    const double from = at[static_cast<std::size_t>(i)];
    const double turn = at[static_cast<std::size_t>(i + 1)] - from;
    network.curves.push_back(latitudeArc(polar, from, turn, i + 1, (i + 1) % 3 + 1));
    network.curves.push_back(meridian(0.0, polar, from, 4, i + 1));
  }
  network.faces = 3;
  onUnitSphere(network, [polar](double) { return polar; });
}

void notchedCap(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double polar = random.uniform(0.5, 1.2);
  const double ratio = random.logUniform(1e-3, 1e-2);
  const double width = 2 * kPi * ratio;                        // in longitude: ratio of the rim
  const double depth = 2 * kPi * std::sin(polar) * ratio;      // in polar angle: as long
  const bool inward = random.chance(0.5);
  const double inner = inward ? polar - depth : polar + depth;
  const double longitude = random.uniform(0.0, 2 * kPi);
  name << "cap to polar angle " << polar << " with a " << (inward ? "notch" : "tab") << " of sides " << ratio
       << " of its rim";
  network.curves.push_back(latitudeArc(polar, longitude + width / 2, 2 * kPi - width, 1, 2));
  network.curves.push_back(meridian(polar, inner, longitude - width / 2, 2, 3));
  network.curves.push_back(latitudeArc(inner, longitude - width / 2, width, 3, 4));
  network.curves.push_back(meridian(inner, polar, longitude + width / 2, 4, 1));
  network.faces = 1;
  // A point of a notch's or a tab's meridian lies within both rims: its longitude, rounded, falls
  // either side of the meridian's.
  onUnitSphere(network, [=](double at) {
    const double from_middle = std::abs(wrapped(at - longitude));
    if (std::abs(from_middle - width / 2) < 1e-9) return std::max(inner, polar);
    return from_middle < width / 2 ? inner : polar;
  });
}

void sphereLens(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, bool ringed) {
  const double polar = random.uniform(0.5, 1.3);
  double turn = random.uniform(0.3, 2 * kPi - 0.3);
  if (std::abs(turn - kPi) < 0.05) turn += 0.1;
  const double longitude = random.uniform(0.0, 2 * kPi);
  name << "lens of two faces to polar angle " << polar << " sharing the meridians " << turn << " rad apart";
  network.curves.push_back(meridian(0.0, polar, longitude, 1, 2));
  network.curves.push_back(meridian(0.0, polar, longitude + turn, 1, 3));
  network.curves.push_back(latitudeArc(polar, longitude, turn, 2, 3));
  network.curves.push_back(latitudeArc(polar, longitude + turn, 2 * kPi - turn, 3, 2));
  network.faces = 2;
  double rim = polar;
  if (ringed) {
    // A band of two faces beyond the rim, its rulings the meridians run on, shares each arc of
    // the rim with a face of the lens.
    rim = polar + random.uniform(0.2, 0.5);
    name << ", ringed to polar angle " << rim;
    network.curves.push_back(meridian(polar, rim, longitude, 2, 4));
    network.curves.push_back(meridian(polar, rim, longitude + turn, 3, 5));
    network.curves.push_back(latitudeArc(rim, longitude, turn, 4, 5));
    network.curves.push_back(latitudeArc(rim, longitude + turn, 2 * kPi - turn, 5, 4));
    network.faces = 4;
  }
  onUnitSphere(network, [rim](double) { return rim; });
}

void twoSidedCap(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double polar = random.uniform(0.5, 1.3);
  const double turn = random.uniform(0.5, 2.8);
  const double longitude = random.uniform(0.0, 2 * kPi);
  name << "cap to polar angle " << polar << " of two arcs, " << turn << " rad and the rest";
  network.curves.push_back(latitudeArc(polar, longitude, turn, 1, 2));
  network.curves.push_back(latitudeArc(polar, longitude + turn, 2 * kPi - turn, 2, 1));
  network.faces = 1;
  onUnitSphere(network, [polar](double) { return polar; });
}

// The cone x² + y² / b² = z² (its sections ellipses of aspect 1 / b, b drawn from [thinnest,
// 0.8]), a band between heights: open, its faces 0.4 to 1 rad of the sections' angle across, or
// closed round it in 3 to 6 faces.
void ellipticConeBand(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, bool closed,
                      double thinnest) {
  const double b = random.uniform(thinnest, 0.8);
  const double low = random.uniform(0.4, 1.0);
  const int rows = random.integer(1, 2);
  const double dz = random.uniform(0.3, 0.7);
  const int columns = closed ? random.integer(3, 6) : random.integer(2, 4);
  const double step = closed ? 2 * kPi / columns : random.uniform(0.4, 1.0);
  const double start = random.uniform(0.0, 2 * kPi);
  name << (closed ? "closed" : "open") << " band of " << columns << " × " << rows
       << " faces on the elliptic cone x² + y² / " << b * b << " = z² from z = " << low;
  const auto at = [&](int i, int j) {
    const double z = low + j * dz, angle = start + i * step;
    return Eigen::Vector3d(z * std::cos(angle), z * b * std::sin(angle), z);
  };
  const int around = closed ? columns : columns + 1;
  const auto node = [&](int i, int j) { return j * around + i % around + 1; };
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      if (i < columns) {
        // The section's arc: the unit circle's arc mapped onto the ellipse at height z.
        const double angle = start + i * step, z = low + j * dz;
        const HuntCurve circle = huntArc(Eigen::Vector3d::Zero(), Eigen::Vector3d(std::cos(angle), std::sin(angle), 0),
                                         Eigen::Vector3d(std::cos(angle + step), std::sin(angle + step), 0), 0, 0);
        network.curves.push_back({[circle, z, b](double t) {
                                    const Eigen::Vector4d h = circle.homogeneous(t);
                                    return Eigen::Vector4d(z * h.x(), z * b * h.y(), z * h.w(), h.w());
                                  },
                                  2, node(i, j), node(i + 1, j), {}});
      }
      if (j < rows && (i < columns || !closed))
        network.curves.push_back(huntLine(at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)));
    }
  network.faces = columns * rows;
  network.off_surface = [b](const Eigen::Vector3d& p) {
    const Eigen::Vector3d gradient(2 * p.x(), 2 * p.y() / (b * b), -2 * p.z());
    return std::abs(p.x() * p.x() + p.y() * p.y() / (b * b) - p.z() * p.z()) / gradient.norm();
  };
  network.outward = [b](const Eigen::Vector3d& p) {
    return Eigen::Vector3d(p.x(), p.y() / (b * b), -p.z()).normalized().eval();
  };
  const double middle = start + columns * step / 2, high = low + rows * dz;
  network.outside = [=](const Eigen::Vector3d& p) {
    const double beyond_height = std::max({0.0, low - p.z(), p.z() - high});
    if (closed) return beyond_height;
    const double angle = wrapped(std::atan2(p.y() / b, p.x()) - middle);
    return std::max(beyond_height, std::abs(p.z()) * b * beyondHalf(angle, columns * step / 2));
  };
}

}  // namespace

HuntNetwork hardHunt10Network(HardInputRandom& random, Hunt10Shape shape) {
  HuntNetwork network;
  std::ostringstream name;
  switch (shape) {
    case Hunt10Shape::InnerTorusGrid: innerTorusGrid(random, network, name, false); break;
    case Hunt10Shape::InnerTorusBricks: innerTorusGrid(random, network, name, true); break;
    case Hunt10Shape::SaddleFan: saddleFan(random, network, name, false); break;
    case Hunt10Shape::SplitRimSaddleFan: saddleFan(random, network, name, true); break;
    case Hunt10Shape::NearHalfArcCap: nearHalfArcCap(random, network, name); break;
    case Hunt10Shape::NotchedCap: notchedCap(random, network, name); break;
    case Hunt10Shape::SphereLens: sphereLens(random, network, name, false); break;
    case Hunt10Shape::RingedSphereLens: sphereLens(random, network, name, true); break;
    case Hunt10Shape::TwoSidedCap: twoSidedCap(random, network, name); break;
    case Hunt10Shape::EllipticConeBand: ellipticConeBand(random, network, name, false, 0.5); break;
    case Hunt10Shape::SlenderEllipticConeBand: ellipticConeBand(random, network, name, false, 0.3); break;
    case Hunt10Shape::ClosedEllipticConeBand: ellipticConeBand(random, network, name, true, 0.3); break;
  }
  placeHuntNetwork(network, huntPlacement(random, 1e3), name);
  return network;
}

}  // namespace tolvane::test_support
