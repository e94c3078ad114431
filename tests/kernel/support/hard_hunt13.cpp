/*
 * Draws one face wrapped round an axis and the truth to measure patches against. A surface of
 * revolution is first reduced to its profile in the half-plane (ρ, z), whose functions give both
 * the curves and the truth; the elliptic cylinder has no such profile and takes its own branch at
 * each step. The ends are drawn before the rims, because the rims close onto the ends' first and
 * last nodes, and the placement comes last, when curves, truth and area are all set.
 */
#include "support/hard_hunt13.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// The surface of revolution's profile: ρ and z at s in [0, 1], the centre of the profile's
// curvature there (for arcs; unused for lines), and the surface's distance, outward normal and
// position along the profile (in length) of a point in (ρ, z).
struct Profile {
  // s is only a fraction of the profile, while along gives a length, to be compared with [0,
  // length].
  std::function<Eigen::Vector2d(double)> at;
  bool straight = false;
  Eigen::Vector2d centre = Eigen::Vector2d::Zero();
  std::function<double(double, double)> off;
  std::function<Eigen::Vector2d(double, double)> normal;
  std::function<double(double, double)> along;
  double length = 1.0;
  // The integral of ρ along the profile: times the angle turned, it is the face's area.
  double area_per_rad = 0.0;
};

constexpr double kTorusR = 2.0, kTorusTube = 0.7;

// The lambdas capture by value, since the profile they are returned in outlives the locals here.
Profile profileOf(const WrapFace& face) {
  Profile p;
  switch (face.surface) {
    case WrapSurface::Cone: {
      const double slope = face.shape, across = std::sqrt(1 + slope * slope);
      p.at = [=](double s) { return Eigen::Vector2d(slope * (1 + s), 1 + s); };
      p.straight = true;
      p.off = [=](double rho, double z) { return std::abs(rho - slope * z) / across; };
      p.normal = [=](double, double) { return Eigen::Vector2d(1, -slope).normalized().eval(); };
      p.along = [=](double, double z) { return (z - 1) * across; };
      p.length = across;
      // Slant length times the mean radius, ρ running from slope to 2 slope.
      p.area_per_rad = slope * across * 1.5;
      break;
    }
    case WrapSurface::SphereZone: {
      // φ from −0.5 to 0.9 rad: a zone across the equator, narrowing upward.
      const double low = -0.5, high = 0.9;
      p.at = [=](double s) {
        const double phi = low + s * (high - low);
        return Eigen::Vector2d(std::cos(phi), std::sin(phi));
      };
      p.off = [](double rho, double z) { return std::abs(std::hypot(rho, z) - 1); };
      p.normal = [](double rho, double z) { return Eigen::Vector2d(rho, z).normalized().eval(); };
      p.along = [=](double rho, double z) { return std::atan2(z, rho) - low; };
      p.length = high - low;
      p.area_per_rad = std::sin(high) - std::sin(low);
      break;
    }
    case WrapSurface::TorusOuter:
    case WrapSurface::TorusInner: {
      // Outside: φ in [−1, 1] about the outer equator (positive curvature); inside: φ in
      // [π − 1, π + 1] (a saddle-shaped face on the tube's inner side).
      const bool inner = face.surface == WrapSurface::TorusInner;
      const double low = inner ? kPi - 1 : -1.0, high = low + 2;
      p.at = [=](double s) {
        const double phi = low + s * (high - low);
        return Eigen::Vector2d(kTorusR + kTorusTube * std::cos(phi), kTorusTube * std::sin(phi));
      };
      p.centre = Eigen::Vector2d(kTorusR, 0);
      p.off = [](double rho, double z) { return std::abs(std::hypot(rho - kTorusR, z) - kTorusTube); };
      p.normal = [](double rho, double z) { return Eigen::Vector2d(rho - kTorusR, z).normalized().eval(); };
      p.along = [=](double rho, double z) {
        double phi = std::atan2(z, rho - kTorusR);
        // atan2 jumps at π, in the middle of the inner face, which spans about 2.14 to 4.14.
        // Adding 2π moves the jump to φ = 0, opposite the face: 4 rad comes back as about −2.28
        // and is restored to 4.
        if (inner && phi < 0) phi += 2 * kPi;
        return kTorusTube * (phi - low);
      };
      p.length = kTorusTube * (high - low);
      // The integral of (R + r cos φ) r over φ: about 3.62 for the outer face and 1.98 for the
      // inner one, where the cosine is negative.
      p.area_per_rad = kTorusTube * (kTorusR * (high - low) + kTorusTube * (std::sin(high) - std::sin(low)));
      break;
    }
    case WrapSurface::EllipticCylinder:
      // The profile's functions stay empty here and would throw if called, so wrapFace has to test
      // for this surface before using them.
      break;
  }
  return p;
}

// Splits {0.3, 0.6} become {0, 0.3, 0.6, 1}: n splits make n + 1 pieces, none of them empty as
// long as the splits ascend strictly within (0, 1).
std::vector<double> withEnds(const std::vector<double>& splits) {
  std::vector<double> all{0.0};
  all.insert(all.end(), splits.begin(), splits.end());
  all.push_back(1.0);
  return all;
}

const char* surfaceName(WrapSurface surface) {
  switch (surface) {
    case WrapSurface::Cone: return "cone";
    case WrapSurface::SphereZone: return "sphere zone";
    case WrapSurface::TorusOuter: return "torus outside";
    case WrapSurface::TorusInner: return "torus inside";
    case WrapSurface::EllipticCylinder: return "elliptic cylinder";
  }
  return "";
}

// An arc of the ellipse x = cos u, y = b sin u at height z, from u0 to u1 (less than half a turn):
// the unit circle's arc squashed in y, which stays a rational quadratic.
HuntCurve ellipseArc(double b, double z, double u0, double u1, int start, int end) {
  const HuntCurve circle = huntArc(Eigen::Vector3d(0, 0, z), Eigen::Vector3d(std::cos(u0), std::sin(u0), z),
                                   Eigen::Vector3d(std::cos(u1), std::sin(u1), z), start, end);
  return {[=](double t) {
            Eigen::Vector4d h = circle.homogeneous(t);
            // Scaling y in homogeneous coordinates and leaving the weight alone is an affine map,
            // so the arc stays exact. u0 and u1 are therefore the ellipse's parameters, not polar
            // angles, unless b is 1.
            h.y() *= b;
            return h;
          },
          2, start, end, {}};
}

}  // namespace

HuntNetwork wrapFace(const WrapFace& face, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "one face round the " << surfaceName(face.surface) << " (shape " << face.shape << ") over " << face.turn
       << " half turns, rims split " << face.low_rim.size() << " and " << face.high_rim.size() << " times, ends "
       << face.ends.size() << " times";
  // A turn of 1.5 gives 0.75π, a face from −135° to 135°. Keeping the turn below 2 keeps this
  // below π, as the atan2 tests in outside need.
  const double half = kPi / 2 * face.turn;
  const bool elliptic = face.surface == WrapSurface::EllipticCylinder;
  const Profile profile = profileOf(face);
  const double b = face.shape;
  const auto profileAt = [&](double s) { return elliptic ? Eigen::Vector2d(1, s) : profile.at(s); };
  const auto point = [&](double u, double s) {
    const Eigen::Vector2d rz = profileAt(s);
    return elliptic ? Eigen::Vector3d(std::cos(u), b * std::sin(u), s)
                    : Eigen::Vector3d(rz.x() * std::cos(u), rz.x() * std::sin(u), rz.y());
  };
  int next_node = 1;
  const std::vector<double> ends = withEnds(face.ends);
  // The nodes of the two ends, bottom to top: the rims' end nodes are the ends' first and last.
  std::vector<int> start_nodes, end_nodes;
  // One split of the ends gives nodes 1 to 3 at the start and 4 to 6 at the end; the rims' inner
  // nodes then count on from 7.
  for (std::size_t k = 0; k < ends.size(); ++k) start_nodes.push_back(next_node++);
  for (std::size_t k = 0; k < ends.size(); ++k) end_nodes.push_back(next_node++);
  for (const auto& [ends_at, nodes] : {std::pair{-half, &start_nodes}, std::pair{half, &end_nodes}})
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
      const Eigen::Vector3d a = point(ends_at, ends[k]), c = point(ends_at, ends[k + 1]);
      if (elliptic || profile.straight)
        network.curves.push_back(huntLine(a, c, (*nodes)[k], (*nodes)[k + 1]));
      else {
        // The profile's centre is swung into the half-plane of this end; the sphere's, at the
        // origin, stays where it is.
        const Eigen::Vector3d centre(profile.centre.x() * std::cos(ends_at), profile.centre.x() * std::sin(ends_at),
                                     profile.centre.y());
        network.curves.push_back(huntArc(centre, a, c, (*nodes)[k], (*nodes)[k + 1]));
      }
    }
  for (const auto& [s, splits] : {std::pair{0.0, &face.low_rim}, std::pair{1.0, &face.high_rim}}) {
    const std::vector<double> along = withEnds(*splits);
    const int first = s == 0.0 ? start_nodes.front() : start_nodes.back();
    const int last = s == 0.0 ? end_nodes.front() : end_nodes.back();
    int previous = first;
    const Eigen::Vector2d rz = profileAt(s);
    for (std::size_t k = 0; k + 1 < along.size(); ++k) {
      // Just the pieces before the last take a new number; the last closes onto the end's corner
      // node. With two splits, k = 0 and 1 make nodes and k = 2 reuses one.
      const int node = k + 2 == along.size() ? last : next_node++;
      // An ellipse arc must span less than half a turn, so the gaps between splits have to stay
      // below 1 / turn: 2/3 for a turn of 1.5.
      const double u0 = -half + 2 * half * along[k], u1 = -half + 2 * half * along[k + 1];
      network.curves.push_back(elliptic ? ellipseArc(b, s, u0, u1, previous, node)
                                        : huntArc(Eigen::Vector3d(0, 0, rz.y()), point(u0, s), point(u1, s), previous,
                                                  node));
      previous = node;
    }
  }
  network.faces = 1;
  if (elliptic) {
    // To first order off the ellipse (x² + y²/b² = 1) and along the cylinder.
    network.off_surface = [b](const Eigen::Vector3d& p) {
      const double f = p.x() * p.x() + p.y() * p.y() / (b * b) - 1;
      return std::abs(f) / Eigen::Vector2d(2 * p.x(), 2 * p.y() / (b * b)).norm();
    };
    network.outward = [b](const Eigen::Vector3d& p) {
      return Eigen::Vector3d(p.x(), p.y() / (b * b), 0).normalized().eval();
    };
    network.outside = [=](const Eigen::Vector3d& p) {
      // Dividing y by b undoes the squash and recovers the parameter u the rims were drawn with.
      const double u = std::atan2(p.y() / b, p.x());
      // The ellipse's speed in u lies between 1 and b, so the smaller of them turns the excess
      // angle into a length that does not overstate the arc.
      return std::max(beyond(p.z(), 0, 1), std::min(1.0, b) * beyond(u, -half, half));
    };
    constexpr int kSteps = 256;
    for (int k = 0; k < kSteps; ++k) {
      // Midpoint rule for the ellipse's arc length, which has no elementary closed form; the
      // height is 1, so the length is also the area.
      const double u = -half + 2 * half * (k + 0.5) / kSteps;
      network.area += 2 * half / kSteps * std::hypot(std::sin(u), b * std::cos(u));
    }
  } else {
    // Copies the whole profile into the closure, as the local one ends with this call.
    network.off_surface = [=](const Eigen::Vector3d& p) { return profile.off(std::hypot(p.x(), p.y()), p.z()); };
    network.outward = [=](const Eigen::Vector3d& p) {
      const double rho = std::hypot(p.x(), p.y());
      const Eigen::Vector2d n = profile.normal(rho, p.z());
      // The profile normal's ρ part is turned to the point's own direction round the axis, which
      // needs a point off the axis.
      return Eigen::Vector3d(n.x() * p.x() / rho, n.x() * p.y() / rho, n.y()).normalized().eval();
    };
    network.outside = [=](const Eigen::Vector3d& p) {
      const double rho = std::hypot(p.x(), p.y());
      return std::max(beyond(profile.along(rho, p.z()), 0, profile.length),
                      rho * beyond(std::atan2(p.y(), p.x()), -half, half));
    };
    network.area = 2 * half * profile.area_per_rad;
  }
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
