#include "support/hard_networks.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace tolvane::test_support {

namespace {

Eigen::Vector3d vector(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }

double pointSegmentDistance(const Eigen::Vector2d& p, const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
  const Eigen::Vector2d ab = b - a;
  const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
  return (p - (a + t * ab)).norm();
}

bool insidePolygon(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Eigen::Vector2d& a = polygon[i];
    const Eigen::Vector2d& b = polygon[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y())) {
      inside = !inside;
    }
  }
  return inside;
}

// Outlines in plane coordinates, counter-clockwise, of about unit size.
std::vector<Eigen::Vector2d> lOutline(HardInputRandom& random, std::ostringstream& name) {
  const double a = random.uniform(0.6, 1.6);
  const double b = random.uniform(0.6, 1.6);
  const double c = random.uniform(0.2, 0.8) * a;
  const double d = random.uniform(0.2, 0.8) * b;
  name << " L " << a << " x " << b << " notch at " << c << ", " << d;
  return {{0, 0}, {a, 0}, {a, d}, {c, d}, {c, b}, {0, b}};
}

std::vector<Eigen::Vector2d> uOutline(HardInputRandom& random, std::ostringstream& name) {
  const double a = random.uniform(0.8, 1.6);
  const double b = random.uniform(0.6, 1.4);
  const double w = random.uniform(0.15, 0.4) * a;
  const double d = random.uniform(0.2, 0.7) * b;
  name << " U " << a << " x " << b << " arms " << w << " base " << d;
  return {{0, 0}, {a, 0}, {a, b}, {a - w, b}, {a - w, d}, {w, d}, {w, b}, {0, b}};
}

std::vector<Eigen::Vector2d> notchedHouseOutline(HardInputRandom& random, std::ostringstream& name) {
  const double a = random.uniform(0.6, 1.6);
  const double b = random.uniform(0.6, 1.6);
  const double notch = random.uniform(0.1, 0.6) * b;
  const double at = random.uniform(0.3, 0.7) * a;
  name << " notched house " << a << " x " << b << " notch " << notch << " at " << at;
  return {{0, 0}, {a, 0}, {a, b}, {at, b - notch}, {0, b}};
}

std::vector<Eigen::Vector2d> tOutline(HardInputRandom& random, std::ostringstream& name) {
  const double a = random.uniform(0.8, 1.6);
  const double b = random.uniform(0.6, 1.4);
  const double stem = random.uniform(0.15, 0.5) * a;
  const double bar = random.uniform(0.15, 0.5) * b;
  const double at = random.uniform(0.1, 0.9) * (a - stem);
  name << " T " << a << " x " << b << " stem " << stem << " at " << at << " bar " << bar;
  return {{at, 0}, {at + stem, 0}, {at + stem, b - bar}, {a, b - bar}, {a, b}, {0, b}, {0, b - bar}, {at, b - bar}};
}

// Points on two circles in turn, the inner ones the reflex corners: every one of them needs a
// curve across the face to a point's tip or another reflex corner.
std::vector<Eigen::Vector2d> starOutline(HardInputRandom& random, std::ostringstream& name) {
  const int points = random.integer(3, 5);
  const double inner = random.uniform(0.35, 0.75);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  name << " star of " << points << " points, inner radius " << inner;
  std::vector<Eigen::Vector2d> outline;
  for (int k = 0; k < 2 * points; ++k) {
    const double angle = turn + std::numbers::pi * (k + random.uniform(-0.15, 0.15)) / points;
    const double radius = k % 2 == 0 ? random.uniform(0.85, 1.15) : inner;
    outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return outline;
}

std::vector<Eigen::Vector2d> convexOutline(HardInputRandom& random, std::ostringstream& name) {
  const int sides = random.integer(3, 8);
  const double aspect = random.uniform(1.0, 3.0);
  std::vector<double> angles;
  for (int k = 0; k < sides; ++k) {
    // Jittered around the regular polygon, so that no side is tiny.
    angles.push_back(2 * std::numbers::pi * (k + random.uniform(-0.3, 0.3)) / sides);
  }
  name << " convex " << sides << "-gon aspect " << aspect;
  std::vector<Eigen::Vector2d> outline;
  for (double angle : angles) {
    outline.emplace_back(aspect * std::cos(angle), std::sin(angle));
  }
  return outline;
}

std::vector<Eigen::Vector2d> stripOutline(HardInputRandom& random, std::ostringstream& name) {
  const double length = random.uniform(5.0, 20.0);
  name << " strip " << length << " : 1";
  return {{0, 0}, {length, 0}, {length, 1}, {0, 1}};
}

std::vector<Eigen::Vector2d> sliverOutline(HardInputRandom& random, std::ostringstream& name) {
  const double aspect = random.uniform(10.0, 30.0);
  const double apex = random.uniform(0.3, 0.7);
  name << " sliver of aspect " << aspect << " apex at " << apex;
  return {{0, 0}, {aspect, 0}, {apex * aspect, 1}};
}

std::vector<Eigen::Vector2d> rightTriangleOutline(HardInputRandom& random, std::ostringstream& name) {
  const double aspect = random.uniform(10.0, 30.0);
  name << " right triangle of aspect " << aspect;
  return {{0, 0}, {1, 0}, {0, aspect}};
}

std::vector<Eigen::Vector2d> chamferOutline(HardInputRandom& random, std::ostringstream& name) {
  const double cut = random.uniform(0.01, 0.05);
  name << " square chamfered by " << cut;
  return {{0, 0}, {1, 0}, {1, 1 - cut}, {1 - cut, 1}, {0, 1}};
}

// A loop of lines that touches or crosses itself, in loop order (its outline is no simple
// polygon): the rectangles [0, a] x [0, b] and [a, a + c] x [b, b + d] walked as one loop through
// the corner they share; a house whose notch reaches down to the middle of its base; or a
// quadrilateral whose second and fourth sides cross.
std::vector<Eigen::Vector2d> selfTouchingOutline(HardInputRandom& random, std::ostringstream& name) {
  const double a = random.uniform(0.5, 1.5);
  const double b = random.uniform(0.5, 1.5);
  switch (random.integer(0, 3)) {
    case 3: {
      const double from = random.uniform(0.2, 0.45) * a;
      const double to = random.uniform(0.55, 0.8) * a;
      name << " house " << a << " x " << b << " notched flat down along its base from " << from << " to " << to;
      return {{0, 0}, {a, 0}, {a, b}, {to, b}, {to, 0}, {from, 0}, {from, b}, {0, b}};
    }
    case 0: {
      const double c = random.uniform(0.5, 1.5);
      const double d = random.uniform(0.5, 1.5);
      name << " rectangles " << a << " x " << b << " and " << c << " x " << d << " touching at a corner";
      return {{0, 0}, {a, 0}, {a, b}, {a + c, b}, {a + c, b + d}, {a, b + d}, {a, b}, {0, b}};
    }
    case 1: {
      const double at = random.uniform(0.2, 0.8) * a;
      name << " house " << a << " x " << b << " notched down to its base at " << at;
      return {{0, 0}, {a, 0}, {a, b}, {at, 0}, {0, b}};
    }
    default: {
      const double lean = random.uniform(-0.3, 0.3) * a;
      name << " bow tie " << a << " x " << b << " leaning " << lean;
      return {{0, 0}, {a, 0}, {lean, b}, {a + lean, b}};
    }
  }
}

// A house notched down to 1e-7 to 1e-5 of its size above its base: a loop that passes that close to
// itself without meeting itself.
std::vector<Eigen::Vector2d> nearlyTouchingOutline(HardInputRandom& random, std::ostringstream& name, double& gap) {
  const double a = random.uniform(0.5, 1.5);
  const double b = random.uniform(0.5, 1.5);
  const double at = random.uniform(0.2, 0.8) * a;
  gap = random.logUniform(1e-7, 1e-5);
  name << " house " << a << " x " << b << " notched down to " << gap << " above its base at " << at;
  return {{0, 0}, {a, 0}, {a, b}, {at, gap}, {0, b}};
}

// A square with its top right corner pulled down to 1e-3 to 1e-2 above the bottom right one: a
// convex quadrilateral whose right side is that short.
std::vector<Eigen::Vector2d> shortSideOutline(HardInputRandom& random, std::ostringstream& name) {
  const double side = random.logUniform(1e-3, 1e-2);
  name << " quadrilateral with a side of " << side;
  return {{0, 0}, {1, 0}, {1, side}, {0, 1}};
}

std::vector<Eigen::Vector2d> sharpRhombusOutline(HardInputRandom& random, std::ostringstream& name, double least,
                                                 double most) {
  const double angle = random.uniform(least, most) * std::numbers::pi / 180;
  name << " rhombus with corners of " << angle * 180 / std::numbers::pi << " degrees";
  return {{0, 0}, {1, 0}, {1 + std::cos(angle), std::sin(angle)}, {std::cos(angle), std::sin(angle)}};
}

// A side of a panel from one corner to the next: a line, an arc about a centre (less than half a
// turn), or a clamped cubic B-spline on its control points (ends at the corners), all in plane
// coordinates.
struct PanelSide {
  enum class Kind { Line, Arc, Spline };
  Kind kind = Kind::Line;
  Eigen::Vector2d centre = Eigen::Vector2d::Zero();
  std::vector<Eigen::Vector2d> controls;
};

struct Panel {
  std::vector<Eigen::Vector2d> corners;
  std::vector<PanelSide> sides;  // side k from corner k to corner k + 1
};

PanelSide arcAbout(const Eigen::Vector2d& centre) { return {PanelSide::Kind::Arc, centre, {}}; }

Panel roundedRectangle(HardInputRandom& random, std::ostringstream& name) {
  const double w = random.uniform(1.0, 4.0);
  const double h = random.uniform(0.5, 2.0);
  const double r = random.uniform(0.05, 0.45) * std::min(w, h);
  name << " rounded rectangle " << w << " x " << h << " radius " << r;
  const PanelSide line;
  return {{{r, 0}, {w - r, 0}, {w, r}, {w, h - r}, {w - r, h}, {r, h}, {0, h - r}, {0, r}},
          {line, arcAbout({w - r, r}), line, arcAbout({w - r, h - r}), line, arcAbout({r, h - r}), line,
           arcAbout({r, r})}};
}

Panel slot(HardInputRandom& random, std::ostringstream& name) {
  const double w = random.uniform(1.5, 8.0);
  const double r = 0.5;
  name << " slot " << w << " x 1";
  const PanelSide line;
  return {{{r, 0}, {w - r, 0}, {w, r}, {w - r, 1}, {r, 1}, {0, r}},
          {line, arcAbout({w - r, r}), arcAbout({w - r, r}), line, arcAbout({r, r}), arcAbout({r, r})}};
}

Panel arcDisc(HardInputRandom& random, std::ostringstream& name) {
  const int arcs = random.integer(3, 4);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  name << " disc of " << arcs << " arcs";
  Panel panel;
  for (int k = 0; k < arcs; ++k) {
    const double angle = turn + 2 * std::numbers::pi * (k + random.uniform(-0.1, 0.1)) / arcs;
    panel.corners.emplace_back(std::cos(angle), std::sin(angle));
    panel.sides.push_back(arcAbout({0, 0}));
  }
  return panel;
}

// A rectangle or an L whose top side (of the L: the top of its upright arm) is a wave of 2 to 4
// periods drawn by 15 control points, or an arc that bends in or out by up to a tenth of its
// length; every corner stays convex.
Panel curvedSide(HardInputRandom& random, std::ostringstream& name) {
  Panel panel;
  if (random.chance(0.5)) {
    const double w = random.uniform(0.8, 2.0);
    panel.corners = {{0, 0}, {w, 0}, {w, 1}, {0, 1}};
    name << " rectangle " << w << " x 1";
  } else {
    panel.corners = lOutline(random, name);
  }
  panel.sides.assign(panel.corners.size(), PanelSide{});
  const std::size_t top = panel.corners.size() - 2;
  const Eigen::Vector2d from = panel.corners[top];
  const Eigen::Vector2d to = panel.corners[top + 1];
  const double length = (to - from).norm();
  const Eigen::Vector2d down = Eigen::Vector2d(-(to - from).y(), (to - from).x()) / length;  // into the face
  PanelSide& side = panel.sides[top];
  switch (random.integer(0, 2)) {
    case 0: {
      const double amplitude = random.uniform(0.01, 0.05) * length;
      const int periods = random.integer(2, 4);
      name << ", top a wave of " << periods << " periods, amplitude " << amplitude;
      side.kind = PanelSide::Kind::Spline;
      for (int k = 0; k < 15; ++k) {
        const double s = k / 14.0;
        side.controls.push_back(from + s * (to - from) - amplitude * std::sin(2 * std::numbers::pi * periods * s) * down);
      }
      break;
    }
    default: {
      const double sag = random.eitherSign(random.uniform(0.02, 0.1) * length);
      name << ", top an arc bent " << (sag > 0 ? "in" : "out") << " by " << std::abs(sag);
      const double radius = (0.25 * length * length + sag * sag) / (2 * std::abs(sag));
      // The arc's middle stands `sag` into the face from the chord's; its centre lies across the
      // chord from that middle.
      side = arcAbout(0.5 * (from + to) + (sag - std::copysign(radius, sag)) * down);
      break;
    }
  }
  return panel;
}

// A rectangle w × 1 whose bottom and top are arcs bent in by sags that together pass its height
// (each under half its length, so every arc is under half a turn): the two cross twice, and the
// loop closes no face, though each of its corners turns the loop's way.
Panel crossingSides(HardInputRandom& random, std::ostringstream& name) {
  const double w = random.uniform(2.0, 4.0);
  const double total = random.uniform(1.1, 1.8);
  const double bottom = random.uniform(std::max(0.15, total - 0.95), std::min(0.95, total - 0.15));
  const double top = total - bottom;
  name << " rectangle " << w << " x 1, bottom bent in by " << bottom << " and top by " << top;
  Panel panel;
  panel.corners = {{0, 0}, {w, 0}, {w, 1}, {0, 1}};
  panel.sides.assign(4, PanelSide{});
  const auto bentIn = [&](double sag, double chord_y, double into) {
    const double radius = (0.25 * w * w + sag * sag) / (2 * sag);
    return arcAbout({0.5 * w, chord_y + into * (sag - radius)});
  };
  panel.sides[0] = bentIn(bottom, 0.0, 1.0);
  panel.sides[2] = bentIn(top, 1.0, -1.0);
  return panel;
}

// The unit disc less the disc of radius r about (d, 0), which it overlaps: from the upper tip
// round the unit circle through (-1, 0) to the lower tip, and back round the other circle through
// its leftmost point, each arc split there to stay under half a turn. The discs' centres lie the
// circles' gap plus from 0.1 to 0.25 apart for tips of 16 to about 40 degrees, or plus from 0.005 to
// 0.1 for thin tips of 4 to 16 degrees.
Panel crescent(HardInputRandom& random, std::ostringstream& name, bool thin) {
  double r = 0, d = 0, x = 0, y = 0, tip = 0;
  const double least = (thin ? 4 : 16) * std::numbers::pi / 180;
  const double most = thin ? 16 * std::numbers::pi / 180 : std::numbers::pi;
  while (!(std::abs(tip) >= least && std::abs(tip) < most)) {
    r = random.uniform(0.8, 0.9);
    d = 1 - r + (thin ? random.uniform(0.005, 0.1) : random.uniform(0.1, 0.25));
    x = (1 + d * d - r * r) / (2 * d);
    y = std::sqrt(1 - x * x);
    tip = std::atan2(y, x) - std::atan2(y, x - d);
  }
  name << " crescent, disc of " << r << " at " << d << " taken out, tips of " << std::abs(tip) * 180 / std::numbers::pi
       << " degrees";
  const Eigen::Vector2d outer(0, 0), inner(d, 0);
  return {{{x, y}, {-1, 0}, {x, -y}, {d - r, 0}}, {arcAbout(outer), arcAbout(outer), arcAbout(inner), arcAbout(inner)}};
}

// Where a circle about `centre` of radius `radius` stands at the angle, in plane coordinates.
Eigen::Vector2d onCircle(const Eigen::Vector2d& centre, double radius, double angle) {
  return centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle));
}

// Where a side from `from` to `to` stands at parameter t in [0, 1], in plane coordinates: along
// its line, round its arc (under half a turn) or on its cubic's four controls.
Eigen::Vector2d alongSide(const PanelSide& side, const Eigen::Vector2d& from, const Eigen::Vector2d& to, double t) {
  switch (side.kind) {
    case PanelSide::Kind::Line: return from + t * (to - from);
    case PanelSide::Kind::Arc: {
      const Eigen::Vector2d a = from - side.centre, b = to - side.centre;
      const double sweep = std::atan2(a.x() * b.y() - a.y() * b.x(), a.dot(b));
      return onCircle(side.centre, a.norm(), std::atan2(a.y(), a.x()) + t * sweep);
    }
    case PanelSide::Kind::Spline: break;
  }
  const auto& c = side.controls;
  const double s = 1 - t;
  return s * s * s * c[0] + 3 * s * s * t * c[1] + 3 * s * t * t * c[2] + t * t * t * c[3];
}

// The centre of the circle through three points.
Eigen::Vector3d circumcentre(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c) {
  const Eigen::Vector3d u = b - a, v = c - a, n = u.cross(v);
  return a + (u.squaredNorm() * v.cross(n) + v.squaredNorm() * n.cross(u)) / (2 * n.squaredNorm());
}

// Where a side stands at parameter t as a gnomonic image of the unit sphere about (0, 0, -1) (the
// point (x, y) of the plane z = 0 there being the sphere's point along (x, y, 1)): a great-circle
// arc for a line, the circle through the images of the arc's ends and middle for an arc; and that
// point on the sphere.
Eigen::Vector3d onSphere(const PanelSide& side, const Eigen::Vector2d& from, const Eigen::Vector2d& to, double t) {
  const auto up = [](const Eigen::Vector2d& p) { return Eigen::Vector3d(p.x(), p.y(), 1.0).normalized(); };
  const Eigen::Vector3d a = up(from), b = up(to);
  const Eigen::Vector3d centre =
      side.kind == PanelSide::Kind::Arc ? circumcentre(a, up(alongSide(side, from, to, 0.5)), b) : Eigen::Vector3d::Zero();
  const Eigen::Vector3d u = a - centre, v = b - centre;
  const Eigen::Vector3d axis = u.cross(v).normalized();
  const double sweep = std::atan2(u.cross(v).norm(), u.dot(v));
  return centre + std::cos(t * sweep) * u + std::sin(t * sweep) * axis.cross(u);
}

// Whether a panel is a simple face whose corners all turn its way and leave it an inner angle of
// at least `tip` radians after its sides' end tilts, and whose sides stay `apart` from every side
// but their neighbours (which meet only at their corner): on its plane, or on the unit sphere of
// which it is the gnomonic image.
bool simplePanel(const Panel& panel, double tip, double apart, bool on_sphere) {
  constexpr int kSamples = 64;
  const std::size_t n = panel.corners.size();
  const auto at = [&](std::size_t k, double t) {
    const Eigen::Vector2d& from = panel.corners[k];
    const Eigen::Vector2d& to = panel.corners[(k + 1) % n];
    if (on_sphere) {
      return onSphere(panel.sides[k], from, to, t);
    }
    const Eigen::Vector2d p = alongSide(panel.sides[k], from, to, t);
    return Eigen::Vector3d(p.x(), p.y(), 1.0);
  };
  std::vector<std::vector<Eigen::Vector2d>> sides(n);
  for (std::size_t k = 0; k < n; ++k) {
    // On a sphere an arc's circle must pass through its middle's image within its ends, under
    // nine tenths of a half turn, like the arc drawn there.
    if (on_sphere && panel.sides[k].kind == PanelSide::Kind::Arc) {
      const Eigen::Vector2d middle = alongSide(panel.sides[k], panel.corners[k], panel.corners[(k + 1) % n], 0.5);
      const Eigen::Vector3d a = at(k, 0.0), b = at(k, 1.0), c = at(k, 0.5);
      const Eigen::Vector3d centre = circumcentre(a, c, b);
      if ((c - Eigen::Vector3d(middle.x(), middle.y(), 1.0).normalized()).norm() > 1e-9 ||
          (a - centre).normalized().dot((b - centre).normalized()) < std::cos(0.9 * std::numbers::pi)) {
        return false;
      }
    }
    for (int i = 0; i <= kSamples; ++i) {
      const Eigen::Vector3d p = at(k, double(i) / kSamples);
      sides[k].emplace_back(p.x() / p.z(), p.y() / p.z());
    }
  }
  const auto cross = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); };
  for (std::size_t k = 0; k < n; ++k) {
    // The sides' tangents at the corner, from points a millionth along them, and the turn between
    // them about the surface's normal there.
    const Eigen::Vector3d corner = at(k, 0.0);
    const Eigen::Vector3d in = corner - at((k + n - 1) % n, 1 - 1e-6), out = at(k, 1e-6) - corner;
    const Eigen::Vector3d normal = on_sphere ? corner.normalized() : Eigen::Vector3d::UnitZ();
    const double turn = std::atan2(in.cross(out).dot(normal), in.dot(out));
    if (!(turn > 0.0 && turn <= std::numbers::pi - tip)) {
      return false;
    }
  }
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      const bool after = b == a + 1, before = a == 0 && b + 1 == n;
      for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
          // Neighbours share their corner: the segments on either side of it are left alone.
          if ((after && i + 1 == kSamples && j == 0) || (before && i == 0 && j + 1 == kSamples)) {
            continue;
          }
          const Eigen::Vector2d p0 = sides[a][i], p1 = sides[a][i + 1], q0 = sides[b][j], q1 = sides[b][j + 1];
          if (cross(p1 - p0, q0 - p0) * cross(p1 - p0, q1 - p0) < 0 &&
              cross(q1 - q0, p0 - q0) * cross(q1 - q0, p1 - q0) < 0) {
            return false;
          }
          if (!after && !before && pointSegmentDistance(p0, q0, q1) < apart) {
            return false;
          }
        }
      }
    }
  }
  return true;
}

// A convex polygon of 3 to 6 corners on a circle with some or all of its sides bent in, each by
// 0.3 to 0.49 of its length or, now and then, all by the deepest that leaves a simple face whose
// corners each turn its way (leaving tips of 4 degrees or more, its sides a fiftieth of its size
// apart); a draw deeper than that is brought back to it. Each bent side is an arc, or off a sphere
// now and then a cubic whose middle stands as deep.
Panel bentInPolygon(HardInputRandom& random, std::ostringstream& name, bool on_sphere) {
  constexpr double kLeastTip = 4 * std::numbers::pi / 180;
  const int count = random.integer(3, 6);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  // On a sphere the panel is the gnomonic image of a face reaching 0.3 to 1.2 of the radius out.
  const double reach = on_sphere ? random.uniform(0.3, 1.2) : 1.0;
  Panel panel;
  for (int k = 0; k < count; ++k) {
    panel.corners.push_back(
        onCircle({0, 0}, reach, turn + 2 * std::numbers::pi * (k + random.uniform(-0.2, 0.2)) / count));
  }
  std::vector<double> depths(static_cast<std::size_t>(count), 0.0);
  std::vector<bool> cubic(depths.size(), false);
  const int bent = random.integer(1, count);
  const int first = random.integer(0, count - 1);
  const bool spread = random.chance(0.5);  // the bent sides every other one round, or side by side
  for (int k = 0; k < bent; ++k) {
    const std::size_t side = static_cast<std::size_t>((first + (spread && bent <= count / 2 ? 2 * k : k)) % count);
    depths[side] = random.uniform(0.3, 0.49);
    cubic[side] = !on_sphere && random.chance(0.5);
  }
  const auto shaped = [&](double factor) {
    Panel bentPanel = panel;
    bentPanel.sides.assign(depths.size(), PanelSide{});
    for (std::size_t k = 0; k < depths.size(); ++k) {
      if (depths[k] == 0.0) {
        continue;
      }
      const Eigen::Vector2d from = panel.corners[k], to = panel.corners[(k + 1) % depths.size()];
      const double length = (to - from).norm();
      const Eigen::Vector2d down = Eigen::Vector2d(-(to - from).y(), (to - from).x()) / length;  // into the face
      const double sag = factor * depths[k] * length;
      if (cubic[k]) {
        // Both inner controls 4/3 of the sag in: the cubic's middle stands the sag in.
        bentPanel.sides[k] = {PanelSide::Kind::Spline, {}, {from, from + (to - from) / 3 + 4 * sag / 3 * down,
                                                             to - (to - from) / 3 + 4 * sag / 3 * down, to}};
      } else {
        const double radius = (0.25 * length * length + sag * sag) / (2 * sag);
        bentPanel.sides[k] = arcAbout(0.5 * (from + to) + (sag - radius) * down);
      }
    }
    return bentPanel;
  };
  const double most = 0.499 / *std::max_element(depths.begin(), depths.end());
  const auto sound = [&](double factor) { return simplePanel(shaped(factor), kLeastTip, 0.02, on_sphere); };
  const bool deepest = random.chance(0.25);
  double factor = deepest ? most : 1.0;
  if (!sound(factor)) {
    double low = 0.0, high = factor;
    for (int step = 0; step < 30; ++step) {
      const double middle = 0.5 * (low + high);
      (sound(middle) ? low : high) = middle;
    }
    factor = low;
  }
  name << " " << count << "-gon" << (deepest ? ", deepest" : "") << ", sides bent in by";
  for (std::size_t k = 0; k < depths.size(); ++k) {
    name << " " << factor * depths[k] << (cubic[k] ? " (cubic)" : "");
  }
  return shaped(factor);
}

// Two overlapping discs' common part, the unit disc's right edge and another's left: a convex lens
// of two arcs of different curvature (the other radius 1/4 to 4) meeting at tips of `least` to
// `most` degrees, each arc split at a point drawn along its middle half, so the four sides are
// unequal.
Panel lens(HardInputRandom& random, std::ostringstream& name, double least, double most) {
  const double tip = random.uniform(least, most) * std::numbers::pi / 180;
  // A tip is the sum of the angles the arcs' radii to it make with the line of the centres.
  const double a = random.uniform(0.2, 0.8) * tip;
  const double b = tip - a;
  const double radius = std::sin(a) / std::sin(b);
  const Eigen::Vector2d centre(std::cos(a) + radius * std::cos(b), 0.0);
  const double s = random.uniform(-0.5, 0.5), t = random.uniform(-0.5, 0.5);
  name << " lens of radii 1 and " << radius << ", tips of " << tip * 180 / std::numbers::pi << " degrees, split at "
       << s << " and " << t;
  return {{onCircle({0, 0}, 1, -a), onCircle({0, 0}, 1, s * a), onCircle({0, 0}, 1, a),
           onCircle(centre, radius, std::numbers::pi + t * b)},
          {arcAbout({0, 0}), arcAbout({0, 0}), arcAbout(centre), arcAbout(centre)}};
}

// A crescent as above with tips of 2 to 20 degrees, its arcs split off their middles (by up to a
// quarter of their length), so the sides round each tip differ.
Panel lopsidedCrescent(HardInputRandom& random, std::ostringstream& name) {
  double r = 0, d = 0, x = 0, y = 0, tip = 0;
  while (!(std::abs(tip) >= 2 * std::numbers::pi / 180 && std::abs(tip) < 20 * std::numbers::pi / 180)) {
    r = random.uniform(0.5, 0.95);
    d = 1 - r + random.uniform(0.001, 0.15);
    x = (1 + d * d - r * r) / (2 * d);
    y = std::sqrt(1 - x * x);
    tip = std::atan2(y, x) - std::atan2(y, x - d);
  }
  const double outerTip = std::atan2(y, x), innerTip = std::atan2(y, x - d);
  // Off the middle by no more than keeps each piece of an arc under 170 degrees.
  const auto offMiddle = [&](double tipAngle) {
    const double most = std::min(0.5, 0.95 * std::numbers::pi / (std::numbers::pi - tipAngle) - 1);
    return random.uniform(-most, most);
  };
  const double s = offMiddle(outerTip), t = offMiddle(innerTip);
  name << " lopsided crescent, disc of " << r << " at " << d << " taken out, tips of "
       << std::abs(tip) * 180 / std::numbers::pi << " degrees, split at " << s << " and " << t;
  const Eigen::Vector2d outer(0, 0), inner(d, 0);
  return {{{x, y}, onCircle(outer, 1, std::numbers::pi + s * (std::numbers::pi - outerTip)), {x, -y},
           onCircle(inner, r, std::numbers::pi + t * (std::numbers::pi - innerTip))},
          {arcAbout(outer), arcAbout(outer), arcAbout(inner), arcAbout(inner)}};
}

// Curves of one case, stored through the flat interface and listed in its arrays; nodes are
// numbered from 1 by position in `nodes`.
class NetworkBuilder {
 public:
  NetworkBuilder(NetworkCase& network, HardInputRandom& random) : network_(network), random_(random) {}

  int node(const Eigen::Vector3d& position) {
    nodes_.push_back(position);
    return static_cast<int>(nodes_.size());
  }

  // A straight side, now and then given as a rational quadratic whose middle point and weight
  // make its parameter run unevenly along the line.
  int line(int from, int to) {
    const Eigen::Vector3d a = nodes_[static_cast<std::size_t>(from - 1)];
    const Eigen::Vector3d b = nodes_[static_cast<std::size_t>(to - 1)];
    int curve = 0;
    if (random_.chance(0.3)) {
      const Eigen::Vector3d m = a + random_.uniform(0.2, 0.8) * (b - a);
      const double points[9] = {a.x(), a.y(), a.z(), m.x(), m.y(), m.z(), b.x(), b.y(), b.z()};
      const double weights[3] = {1.0, random_.logUniform(0.2, 5.0), 1.0};
      const double knots[6] = {0, 0, 0, 1, 1, 1};
      curve = create_curve_nurbs(points, 3, weights, knots, 6, 2);
    } else {
      curve = create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
    }
    return add(curve, from, to);
  }

  // A line from one node to a point beside another, listed as ending at that node: the arrays
  // hold the line's own ends, so the node is given two positions.
  int lineBeside(int from, int to, const Eigen::Vector3d& end) {
    const Eigen::Vector3d a = nodes_[static_cast<std::size_t>(from - 1)];
    return add(create_curve_line(a.x(), a.y(), a.z(), end.x(), end.y(), end.z()), from, to, end);
  }

  // The great-circle arc between two nodes on the sphere about `centre`.
  // The arc of less than half a turn between two nodes about `centre` (on a sphere about it, a
  // great-circle arc).
  int arc(int from, int to, const Eigen::Vector3d& centre) {
    const Eigen::Vector3d a = nodes_[static_cast<std::size_t>(from - 1)];
    const Eigen::Vector3d b = nodes_[static_cast<std::size_t>(to - 1)];
    const Eigen::Vector3d n = (a - centre).cross(b - centre);
    return add(create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), a.x(), a.y(), a.z(), b.x(), b.y(),
                                            b.z(), n.x(), n.y(), n.z()),
               from, to);
  }

  // A rational curve of the degree on its control points, weights and knots, which start and end
  // at the two nodes.
  int rational(int from, int to, const std::vector<Eigen::Vector3d>& controls, const std::vector<double>& weights,
               const std::vector<double>& knots, int degree) {
    std::vector<double> flat;
    for (const Eigen::Vector3d& p : controls) {
      flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    }
    return add(create_curve_nurbs(flat.data(), static_cast<int>(controls.size()), weights.data(), knots.data(),
                                  static_cast<int>(knots.size()), degree),
               from, to);
  }

  // From now on each curve is drawn one way or the other at random, listed from the end it starts.
  void drawEitherWay() { either_way_ = true; }

  // A clamped cubic B-spline on the control points, which start and end at the two nodes.
  int spline(int from, int to, const std::vector<Eigen::Vector3d>& controls) {
    std::vector<double> flat;
    for (const Eigen::Vector3d& p : controls) {
      flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    }
    return add(create_curve_bspline_clamped(flat.data(), static_cast<int>(controls.size()), 3), from, to);
  }

  // A cubic B-spline through the points, the first and the last at the two nodes.
  int interpolant(int from, int to, const std::vector<Eigen::Vector3d>& through) {
    std::vector<double> flat;
    for (const Eigen::Vector3d& p : through) {
      flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    }
    return add(interpolate_bspline_curve(flat.data(), static_cast<int>(through.size()), 3), from, to);
  }

 private:
  int add(int curve, int from, int to) { return add(curve, from, to, nodes_[static_cast<std::size_t>(to - 1)]); }

  int add(int curve, int from, int to, const Eigen::Vector3d& b) {
    if (curve <= 0) {
      throw std::runtime_error("a network curve could not be stored");
    }
    const Eigen::Vector3d a = nodes_[static_cast<std::size_t>(from - 1)];
    if (either_way_ && random_.chance(0.5)) {
      curve = reverse_curve(curve);
      if (curve <= 0) {
        throw std::runtime_error("a network curve could not be reversed");
      }
      network_.curve_ids.push_back(curve);
      network_.points.insert(network_.points.end(), {b.x(), b.y(), b.z(), a.x(), a.y(), a.z()});
      network_.point_counts.push_back(2);
      network_.endpoints.insert(network_.endpoints.end(), {to, from});
      return curve;
    }
    network_.curve_ids.push_back(curve);
    network_.points.insert(network_.points.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
    network_.point_counts.push_back(2);
    network_.endpoints.insert(network_.endpoints.end(), {from, to});
    return curve;
  }

  NetworkCase& network_;
  HardInputRandom& random_;
  std::vector<Eigen::Vector3d> nodes_;
  bool either_way_ = false;
};

// Shifts beyond a million sizes of the face leave fewer digits for its shape than a patch's
// difference quotients need; the shift is held to that.
constexpr double kLargestShiftInSizes = 1e6;

void place(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  // The draws are made whatever the placement asks, so that the face keeps its shape and its
  // turn wherever it is put.
  const double drawn_scale = random.logUniform(1e-4, 1e5);
  network.scale = placement.scale.value_or(drawn_scale);
  network.origin = vector(random.farShift());
  if (network.origin.norm() > kLargestShiftInSizes * network.scale) {
    network.origin *= kLargestShiftInSizes * network.scale / network.origin.norm();
  }
  const Eigen::Vector3d normal = vector(random.unitVector());
  const Eigen::Vector3d first = normal.unitOrthogonal();
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  network.normal = normal;
  network.e1 = std::cos(turn) * first + std::sin(turn) * normal.cross(first);
  network.e2 = normal.cross(network.e1);
  if (placement.shift_in_sizes) {
    const Eigen::Vector3d away = network.origin.norm() > 0.0
                                     ? Eigen::Vector3d(network.origin.normalized())
                                     : Eigen::Vector3d((network.e1 + network.e2 + normal).normalized());
    network.origin = *placement.shift_in_sizes * network.scale * away;
  }
  name << ", scale " << network.scale << " at " << network.origin.transpose();
}

// One face along the outline: lines on a plane, or great-circle arcs on a sphere about the
// outline's middle (its gnomonic image spanning well under a hemisphere).
void buildFace(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  place(network, random, name, placement);
  if (network.on_sphere) {
    Eigen::Vector2d middle = Eigen::Vector2d::Zero();
    double reach = 0.0;
    for (const Eigen::Vector2d& p : network.outline) {
      middle += p / static_cast<double>(network.outline.size());
    }
    for (Eigen::Vector2d& p : network.outline) {
      p -= middle;
      reach = std::max(reach, p.norm());
    }
    const double spread = random.uniform(0.3, 1.2) / reach;
    for (Eigen::Vector2d& p : network.outline) {
      p *= spread;
    }
    name << ", on a sphere, gnomonic spread " << spread;
  }
  NetworkBuilder builder(network, random);
  const int first = builder.node(network.world(network.outline.front()));
  for (std::size_t k = 1; k < network.outline.size(); ++k) {
    builder.node(network.world(network.outline[k]));
  }
  const int count = static_cast<int>(network.outline.size());
  for (int k = 0; k < count; ++k) {
    const int from = first + k;
    const int to = first + (k + 1) % count;
    if (network.on_sphere) {
      builder.arc(from, to, network.origin);
    } else {
      builder.line(from, to);
    }
  }
  network.faces = 1;
}

// Plane coordinates of a point of the case's plane.
Eigen::Vector2d onPlane(const NetworkCase& network, double x, double y, double z) {
  return network.local({x, y, z});
}

// The curve's points strictly between its ends, from the end at `from` on, in plane coordinates;
// raises the case's chord allowance to twice the farthest the curve strays from a chord (at the
// chords' middle parameters).
void appendCurveInterior(NetworkCase& network, int curve, const Eigen::Vector2d& from) {
  constexpr int kSamples = 512;
  double start = 0.0;
  double end = 0.0;
  get_curve_parameter_range(curve, &start, &end);
  const auto at = [&](double fraction) {
    double x = 0, y = 0, z = 0;
    evaluate_curve_position(curve, start + fraction * (end - start), &x, &y, &z);
    return onPlane(network, x, y, z);
  };
  const bool reversed = (at(1.0) - from).norm() < (at(0.0) - from).norm();
  const auto along = [&](double fraction) { return at(reversed ? 1.0 - fraction : fraction); };
  for (int k = 0; k < kSamples; ++k) {
    const Eigen::Vector2d a = along(double(k) / kSamples);
    const Eigen::Vector2d b = along(double(k + 1) / kSamples);
    const Eigen::Vector2d middle = along((k + 0.5) / kSamples);
    network.outline_chord = std::max(network.outline_chord, 2 * network.scale * pointSegmentDistance(middle, a, b));
    if (k > 0) {
      network.outline.push_back(a);
    }
  }
}

// One face of lines, arcs and splines round the panel's corners: on its plane, or on a sphere
// (lines and arcs only) as the gnomonic image of the panel, its lines great-circle arcs and each
// arc the circle of the sphere through its ends and the image of its middle.
void buildPanel(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Panel& panel,
                const Placement& placement) {
  place(network, random, name, placement);
  if (network.on_sphere) {
    name << ", on a sphere";
  }
  NetworkBuilder builder(network, random);
  const int count = static_cast<int>(panel.corners.size());
  const int first = builder.node(network.world(panel.corners.front()));
  for (int k = 1; k < count; ++k) {
    builder.node(network.world(panel.corners[static_cast<std::size_t>(k)]));
  }
  for (int k = 0; k < count; ++k) {
    const PanelSide& side = panel.sides[static_cast<std::size_t>(k)];
    const Eigen::Vector2d& corner = panel.corners[static_cast<std::size_t>(k)];
    const int from = first + k;
    const int to = first + (k + 1) % count;
    network.outline.push_back(corner);
    switch (side.kind) {
      case PanelSide::Kind::Line:
        if (network.on_sphere) {
          builder.arc(from, to, network.origin);
        } else {
          builder.line(from, to);
        }
        break;
      case PanelSide::Kind::Arc: {
        const Eigen::Vector2d& next = panel.corners[static_cast<std::size_t>((k + 1) % count)];
        const Eigen::Vector3d centre =
            network.on_sphere ? circumcentre(network.world(corner), network.world(alongSide(side, corner, next, 0.5)),
                                             network.world(next))
                              : network.world(side.centre);
        appendCurveInterior(network, builder.arc(from, to, centre), corner);
        break;
      }
      case PanelSide::Kind::Spline: {
        std::vector<Eigen::Vector3d> controls;
        for (const Eigen::Vector2d& p : side.controls) {
          controls.push_back(network.world(p));
        }
        appendCurveInterior(network, builder.spline(from, to, controls), corner);
        break;
      }
    }
  }
  network.faces = 1;
}

// Two discs of 3 or 4 arcs each, of radii 1 and 0.2 to 1, touching at one point, which is a node
// of both: there the four arcs leave in two directions, two by two, and only the way they bend
// tells which disc lies on which side. The outline runs round one disc and then the other.
void buildTouchingDiscs(NetworkCase& network, HardInputRandom& random, std::ostringstream& name,
                        const Placement& placement) {
  const double small = random.uniform(0.2, 1.0);
  const double across = random.uniform(0.0, 2 * std::numbers::pi);
  name << " discs of radii 1 and " << small << " touching";
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  const Eigen::Vector2d direction(std::cos(across), std::sin(across));
  const int touching = builder.node(network.world(Eigen::Vector2d::Zero()));
  for (const double radius : {1.0, small}) {
    const Eigen::Vector2d centre = (radius == 1.0 ? 1.0 : -small) * direction;
    const int arcs = random.integer(3, 4);
    const double start = std::atan2(-centre.y(), -centre.x());
    std::vector<int> nodes{touching};
    std::vector<Eigen::Vector2d> corners{Eigen::Vector2d::Zero()};
    for (int k = 1; k < arcs; ++k) {
      const double angle = start + 2 * std::numbers::pi * (k + random.uniform(-0.1, 0.1)) / arcs;
      corners.push_back(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
      nodes.push_back(builder.node(network.world(corners.back())));
    }
    for (int k = 0; k < arcs; ++k) {
      const std::size_t from = static_cast<std::size_t>(k);
      const std::size_t to = static_cast<std::size_t>((k + 1) % arcs);
      network.outline.push_back(corners[from]);
      appendCurveInterior(network, builder.arc(nodes[from], nodes[to], network.world(centre)), corners[from]);
    }
  }
  network.faces = 2;
}

// A band of four faces round a cylinder, one of them holed: a round hole (a circle in the unrolled
// cylinder, of radius 0.3 to 0.6 of half its height, drawn as four interpolating splines) in the middle
// of a quarter of the band, which four curves from the hole to the quarter's corners split into
// four faces. Three boundary loops (the rims and the hole's), seven faces; curves drawn either way
// at random.
void buildHoledBand(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  constexpr double kQuarter = std::numbers::pi / 4;
  const double height = 2 * kQuarter;
  const double radius = random.uniform(0.3, 0.6) * 0.5 * height;
  name << " band of four faces round a cylinder, holed by a circle of radius " << radius;
  place(network, random, name, placement);
  network.on_cylinder = true;
  network.band_height = height * network.scale;
  const double top = network.band_height;
  network.rims = {[](double) { return 0.0; }, [=](double) { return top; }};
  network.faces = 7;
  const auto world = [&](double angle, double z) {
    return Eigen::Vector3d(network.origin + network.scale * (std::cos(angle) * network.e1 +
                                                             std::sin(angle) * network.e2 + z * network.normal));
  };
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  std::array<int, 4> bottom{};
  std::array<int, 4> upper{};
  for (int k = 0; k < 4; ++k) {
    const double angle = kQuarter * (2 * k - 1);
    bottom[static_cast<std::size_t>(k)] = builder.node(world(angle, 0.0));
    upper[static_cast<std::size_t>(k)] = builder.node(world(angle, height));
  }
  for (std::size_t k = 0; k < 4; ++k) {
    builder.arc(bottom[k], bottom[(k + 1) % 4], network.origin);
    builder.arc(upper[k], upper[(k + 1) % 4], Eigen::Vector3d(network.origin + top * network.normal));
    builder.line(bottom[k], upper[k]);
  }
  // The hole about (angle 0, half the height) of the unrolled cylinder, its nodes facing the
  // quarter's corners: bottom 0, bottom 1, upper 1, upper 0.
  const std::array<int, 4> corners{bottom[0], bottom[1], upper[1], upper[0]};
  const auto unrolled = [&](double x, double z) { return world(x, z + 0.5 * height); };
  constexpr int kSamples = 48;
  std::array<int, 4> hole{};
  for (int k = 0; k < 4; ++k) {
    const double at = std::numbers::pi * (1.25 + 0.5 * k);
    hole[static_cast<std::size_t>(k)] = builder.node(unrolled(radius * std::cos(at), radius * std::sin(at)));
  }
  for (std::size_t k = 0; k < 4; ++k) {
    const double from = std::numbers::pi * (1.25 + 0.5 * static_cast<double>(k));
    std::vector<Eigen::Vector3d> round;
    for (int j = 0; j <= kSamples; ++j) {
      const double at = from + 0.5 * std::numbers::pi * j / kSamples;
      round.push_back(unrolled(radius * std::cos(at), radius * std::sin(at)));
    }
    builder.interpolant(hole[k], hole[(k + 1) % 4], round);
    const Eigen::Vector2d start(radius * std::cos(from), radius * std::sin(from));
    const Eigen::Vector2d end(kQuarter * (k == 0 || k == 3 ? -1 : 1), (k < 2 ? -0.5 : 0.5) * height);
    std::vector<Eigen::Vector3d> across;
    for (int j = 0; j <= kSamples; ++j) {
      const Eigen::Vector2d p = start + (end - start) * j / kSamples;
      across.push_back(unrolled(p.x(), p.y()));
    }
    builder.interpolant(hole[k], corners[k], across);
  }
}

// A rectangle and a second one on its first side, folded back onto it through half a turn (or
// to within 1e-4 to 1e-3 rad of that, out of the plane): at both ends of the shared side the two
// rectangles' sides leave along each other, and no G1 surface has both faces on one side of it.
void buildFoldedBack(NetworkCase& network, HardInputRandom& random, std::ostringstream& name,
                     const Placement& placement) {
  const double width = random.uniform(0.5, 2.0);
  const double height = random.uniform(0.3, 1.5);
  const double folded = height * random.uniform(0.3, 1.5);
  const double lift = random.chance(0.5) ? 0.0 : random.logUniform(1e-4, 1e-3);
  name << " rectangle " << width << " x " << height << " with one of height " << folded << " folded back onto it, "
       << lift << " rad short";
  place(network, random, name, placement);
  network.outline = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  const auto lifted = [&](double x) {
    return Eigen::Vector3d(network.world({x, folded * std::cos(lift)}) + folded * std::sin(lift) * network.scale *
                                                                               network.normal);
  };
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  std::vector<int> corner;
  for (const Eigen::Vector2d& p : network.outline) {
    corner.push_back(builder.node(network.world(p)));
  }
  const int right = builder.node(lifted(width));
  const int left = builder.node(lifted(0.0));
  for (std::size_t k = 0; k < 4; ++k) {
    builder.line(corner[k], corner[(k + 1) % 4]);
  }
  builder.line(corner[1], right);
  builder.line(right, left);
  builder.line(left, corner[0]);
  network.faces = 2;
  network.has_g1_surface = false;
}

// A convex pentagon whose third side ends beside the corner the fourth starts from, off it in
// the plane or across it: no loop closes. The side ends at a node of its own, or is listed as
// ending at that corner's node.
void buildOpenLoop(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  const bool nearly_closed = network.shape == NetworkShape::NearlyClosedLoop;
  const double gap = nearly_closed ? random.logUniform(1e-8, 1e-7) : random.logUniform(1e-3, 0.5);
  const bool across = random.chance(0.5);
  network.end_off_node = nearly_closed || random.chance(0.5);
  name << " pentagon open by " << gap << (across ? " across its plane" : " in its plane")
       << (network.end_off_node ? ", listed as closed" : "");
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  std::vector<int> corner;
  for (int k = 0; k < 5; ++k) {
    const double angle = 2 * std::numbers::pi * (k + random.uniform(-0.2, 0.2)) / 5;
    network.outline.emplace_back(std::cos(angle), std::sin(angle));
    corner.push_back(builder.node(network.world(network.outline.back())));
  }
  const Eigen::Vector3d off =
      across ? network.normal : Eigen::Vector3d(network.world(network.outline[3]) - network.origin).normalized();
  const Eigen::Vector3d end = network.world(network.outline[3]) + gap * network.scale * off;
  builder.line(corner[0], corner[1]);
  builder.line(corner[1], corner[2]);
  if (network.end_off_node) {
    builder.lineBeside(corner[2], corner[3], end);
  } else {
    builder.line(corner[2], builder.node(end));
  }
  builder.line(corner[3], corner[4]);
  builder.line(corner[4], corner[0]);
  network.gap = gap * network.scale;
  network.has_g1_surface = nearly_closed;
  if (nearly_closed) {
    // The side's end stands off the outline and its plane by the gap.
    network.outline_chord = network.gap;
    network.faces = 1;
  }
}

// Circles of nodes about the axis, each joined to the next round it by arcs and to the next
// circle by lines: round a cylinder of radius `scale` at rising heights, or on the plane at
// growing radii. Each row of faces between two circles is a ring of quads.
void buildBand(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, bool flat,
               const Placement& placement) {
  const int around = random.integer(3, 12);
  const int rows = random.integer(1, 3);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  std::vector<double> levels = {flat ? random.uniform(0.2, 0.6) : 0.0};
  for (int j = 0; j < rows; ++j) {
    levels.push_back(levels.back() + random.uniform(0.2, 1.0));
  }
  name << (flat ? " ring of " : " band of ") << around << " x " << rows << " faces";
  place(network, random, name, placement);
  network.on_cylinder = !flat;
  NetworkBuilder builder(network, random);
  std::vector<std::vector<int>> nodes;
  for (double level : levels) {
    nodes.emplace_back();
    for (int i = 0; i < around; ++i) {
      const double angle = turn + 2 * std::numbers::pi * i / around;
      const Eigen::Vector2d round(std::cos(angle), std::sin(angle));
      nodes.back().push_back(builder.node(flat ? network.world(level * round)
                                               : network.world(round) + level * network.scale * network.normal));
    }
  }
  for (std::size_t j = 0; j < levels.size(); ++j) {
    const Eigen::Vector3d centre = flat ? network.origin : Eigen::Vector3d(network.origin + levels[j] * network.scale * network.normal);
    for (int i = 0; i < around; ++i) {
      builder.arc(nodes[j][static_cast<std::size_t>(i)], nodes[j][static_cast<std::size_t>((i + 1) % around)], centre);
      if (j + 1 < levels.size()) {
        builder.line(nodes[j][static_cast<std::size_t>(i)], nodes[j + 1][static_cast<std::size_t>(i)]);
      }
    }
  }
  network.faces = around * rows;
  network.band_height = flat ? 0.0 : levels.back() * network.scale;
  const double top = network.band_height;
  network.rims = {[](double) { return 0.0; }, [=](double) { return top; }};
  network.ring_radii = flat ? std::array<double, 2>{levels.front() * network.scale, levels.back() * network.scale}
                            : std::array<double, 2>{network.scale, network.scale};
}

// Rulings across a circle of radius `scale`, each turned about the circle's tangent by half its
// angle round, joined by rims through their ends: the last ruling's ends meet the first's the
// other way round. Rims are cubic interpolants of the band's edge, rulings its exact lines.
void buildMobius(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  const int around = random.integer(3, 12);
  const double width = random.uniform(0.1, 0.5);
  name << " band of " << around << " faces with a half twist, half width " << width;
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  const auto edge = [&](double t, double s) {
    const double out = 1 + s * std::cos(t / 2);
    return Eigen::Vector3d(network.origin + network.scale * (out * std::cos(t) * network.e1 +
                                                             out * std::sin(t) * network.e2 +
                                                             s * std::sin(t / 2) * network.normal));
  };
  const double step = 2 * std::numbers::pi / around;
  std::vector<std::array<int, 2>> ends;
  for (int i = 0; i < around; ++i) ends.push_back({builder.node(edge(i * step, -width)), builder.node(edge(i * step, width))});
  for (int i = 0; i < around; ++i) {
    builder.line(ends[static_cast<std::size_t>(i)][0], ends[static_cast<std::size_t>(i)][1]);
    for (int side = 0; side < 2; ++side) {
      // Past the last ruling the band has turned over: its low end is the first ruling's high one.
      const int to = i + 1 < around ? ends[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(side)]
                                    : ends[0][static_cast<std::size_t>(1 - side)];
      constexpr int kSamples = 24;
      std::vector<Eigen::Vector3d> samples;
      for (int k = 0; k <= kSamples; ++k) {
        samples.push_back(edge((i + static_cast<double>(k) / kSamples) * step, side == 0 ? -width : width));
      }
      builder.interpolant(ends[static_cast<std::size_t>(i)][static_cast<std::size_t>(side)], to, samples);
    }
  }
  network.faces = around;
  network.has_g1_surface = false;
}

// A rim round a tube: `around` arcs of equal angle from `turn` on, each of two rational quadratic
// pieces (the unit circle's, weights 1, cos of half a piece's angle, 1), whose heights along the
// axis are given at the pieces' middle control points and at their joins. Heights at the joins
// are the mean of the middles either side, so the rim is smooth along its whole loop.
struct TubeRim {
  double turn = 0.0;
  int around = 3;
  std::vector<double> middles;  // two per arc
  std::function<double(double, double)> height;  // of the control point at x, y of the unit circle, or null

  double piece() const { return std::numbers::pi / around; }
  double join(int k) const {
    const int n = static_cast<int>(middles.size());
    return 0.5 * (middles[static_cast<std::size_t>((k + n - 1) % n)] + middles[static_cast<std::size_t>(k % n)]);
  }
  // The controls' heights of piece k: at its start, middle and end.
  std::array<double, 3> heights(int k, const std::array<Eigen::Vector2d, 3>& at) const {
    if (height) {
      return {height(at[0].x(), at[0].y()), height(at[1].x(), at[1].y()), height(at[2].x(), at[2].y())};
    }
    return {join(k), middles[static_cast<std::size_t>(k)], join(k + 1)};
  }
  // The unit circle's control points of piece k.
  std::array<Eigen::Vector2d, 3> controls(int k) const {
    const double start = turn + k * piece();
    const double middle = start + 0.5 * piece();
    const Eigen::Vector2d round(std::cos(middle), std::sin(middle));
    return {Eigen::Vector2d(std::cos(start), std::sin(start)), round / std::cos(0.5 * piece()),
            Eigen::Vector2d(std::cos(start + piece()), std::sin(start + piece()))};
  }
  // The rim's height at the angle θ round the circle: its piece's rational height where the
  // piece reaches θ (tan(β / 2) = tan(half / 2) (2t − 1), β from the piece's middle).
  double at(double angle) const {
    const double from = std::remainder(angle - turn - std::numbers::pi, 2 * std::numbers::pi) + std::numbers::pi;
    const int k = std::clamp(static_cast<int>(from / piece()), 0, 2 * around - 1);
    const double half = 0.5 * piece();
    const double beta = from - (k + 0.5) * piece();
    const double t = 0.5 * (1 + std::tan(0.5 * beta) / std::tan(0.5 * half));
    const std::array<double, 3> z = heights(k, controls(k));
    const double w = std::cos(half);
    const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * w, b2 = t * t;
    return (b0 * z[0] + b1 * z[1] + b2 * z[2]) / (b0 + b1 + b2);
  }
};

// Bands round a cylinder or cone drawn with rational rims (see TubeRim) and lines along the axis
// at `around` even angles, in rows of faces between rims.
void buildTube(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  const int around = random.integer(3, 8);
  const int rows = random.integer(1, 2);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  std::vector<TubeRim> rims;
  double height = 0.0;
  for (int j = 0; j <= rows; ++j) {
    TubeRim rim{turn, around, {}, {}};
    if (j > 0) {
      height += random.uniform(0.4, 1.2);
    }
    for (int k = 0; k < 2 * around; ++k) {
      rim.middles.push_back(height);
    }
    rims.push_back(rim);
  }
  const double top = height;
  name << " " << around << " x " << rows << " faces";
  if (network.shape == NetworkShape::EitherWayBand) {
    name << " round a cylinder";
  } else if (network.shape == NetworkShape::WavyBand) {
    // Waves of up to a fifth of the rows' least height, so no two rims cross.
    const double amplitude = random.uniform(0.02, 0.08);
    name << " round a cylinder, rims waving by " << amplitude;
    for (TubeRim& rim : rims) {
      for (double& middle : rim.middles) {
        middle += random.uniform(-amplitude, amplitude);
      }
    }
  } else if (network.shape == NetworkShape::EllipticBand || network.shape == NetworkShape::FlatEllipticBand) {
    const double aspect =
        network.shape == NetworkShape::EllipticBand ? random.uniform(1.5, 4.0) : random.uniform(5.0, 10.0);
    const double tilt = random.uniform(-0.3, 0.3);
    network.semi_axes = {aspect, 1.0};
    name << " round an elliptic cylinder of aspect " << aspect << ", top rim tilted by " << tilt;
    rims.back().height = [=](double x, double) { return top + tilt * x; };
  } else if (network.shape == NetworkShape::SteepBand) {
    const double tilt = random.eitherSign(random.uniform(1.5, 4.0));
    name << " round a cylinder, top rim rising by " << tilt << " per radius";
    rims.back().height = [=](double x, double) { return top + std::abs(tilt) + tilt * x; };
  } else {
    network.taper = random.uniform(0.3, 1.8);
    network.semi_axes = {random.chance(0.5) ? 1.0 : random.uniform(1.2, 2.5), 1.0};
    name << " round a cone frustum, top " << network.taper << " of the base, aspect " << network.semi_axes[0];
  }
  place(network, random, name, placement);
  network.on_cylinder = true;
  network.band_height = top * network.scale;
  const double scale = network.scale;
  const double a = network.semi_axes[0], b = network.semi_axes[1];
  const double taper = network.taper;
  const Eigen::Vector3d origin = network.origin, e1 = network.e1, e2 = network.e2, axis = network.normal;
  const auto world = [=](const Eigen::Vector2d& round, double z) {
    const double widening = 1 + (taper - 1) * z / top;
    return Eigen::Vector3d(origin + scale * (widening * (a * round.x() * e1 + b * round.y() * e2) + z * axis));
  };
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  std::vector<std::vector<int>> nodes;
  for (const TubeRim& rim : rims) {
    nodes.emplace_back();
    for (int i = 0; i < around; ++i) {
      const Eigen::Vector2d at = rim.controls(2 * i)[0];
      nodes.back().push_back(builder.node(world(at, rim.heights(2 * i, rim.controls(2 * i))[0])));
    }
  }
  const std::vector<double> knots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  const double w = std::cos(0.5 * rims.front().piece());
  const std::vector<double> weights = {1, w, 1, w, 1};
  for (std::size_t j = 0; j < rims.size(); ++j) {
    const TubeRim& rim = rims[j];
    for (int i = 0; i < around; ++i) {
      std::vector<Eigen::Vector3d> controls;
      for (int k = 2 * i; k < 2 * i + 2; ++k) {
        const auto at = rim.controls(k);
        const auto z = rim.heights(k, at);
        for (int c = k == 2 * i ? 0 : 1; c < 3; ++c) {
          controls.push_back(world(at[static_cast<std::size_t>(c)], z[static_cast<std::size_t>(c)]));
        }
      }
      builder.rational(nodes[j][static_cast<std::size_t>(i)], nodes[j][static_cast<std::size_t>((i + 1) % around)],
                       controls, weights, knots, 2);
      if (j + 1 < rims.size()) {
        builder.line(nodes[j][static_cast<std::size_t>(i)], nodes[j + 1][static_cast<std::size_t>(i)]);
      }
    }
  }
  network.faces = around * rows;
  const TubeRim bottom = rims.front(), upper = rims.back();
  network.rims = {[=](double angle) { return scale * bottom.at(angle); },
                  [=](double angle) { return scale * upper.at(angle); }};
}

// A plate of 2 or 3 square cells in a row, each with a round hole off its middle: four nodes on
// the hole joined to the cell's corners by lines, so each cell is four faces of an arc, two lines
// and a side of the cell, and the plate has a boundary loop round it and one round each hole.
void buildHoledPlate(NetworkCase& network, HardInputRandom& random, std::ostringstream& name,
                     const Placement& placement) {
  const int cells = random.integer(2, 3);
  const double depth = random.uniform(0.6, 1.5);
  name << " plate of " << cells << " cells of 1 x " << depth << " with holes";
  std::vector<Eigen::Vector2d> corners;  // bottom row, then top row
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i <= cells; ++i) {
      corners.emplace_back(i, row * depth);
    }
  }
  for (int i = 0; i < cells; ++i) {
    const double radius = random.uniform(0.1, 0.3) * std::min(1.0, depth);
    // One draw a statement: the order a call's arguments are evaluated in is the compiler's.
    const double along = random.uniform(-0.1, 0.1);
    const double up = random.uniform(-0.1, 0.1);
    const Eigen::Vector2d centre(i + 0.5 + along, depth * (0.5 + up));
    network.holes.push_back({centre.x(), centre.y(), radius});
    name << ", " << radius << " at " << centre.transpose();
  }
  network.outline = {{0, 0}, {static_cast<double>(cells), 0}, {static_cast<double>(cells), depth}, {0, depth}};
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  builder.drawEitherWay();
  std::vector<int> corner;
  for (const Eigen::Vector2d& p : corners) {
    corner.push_back(builder.node(network.world(p)));
  }
  const auto at = [&](int row, int i) { return corner[static_cast<std::size_t>(row * (cells + 1) + i)]; };
  for (int i = 0; i < cells; ++i) {
    builder.line(at(0, i), at(0, i + 1));
    builder.line(at(1, i), at(1, i + 1));
  }
  for (int i = 0; i <= cells; ++i) {
    builder.line(at(0, i), at(1, i));
  }
  for (int i = 0; i < cells; ++i) {
    const auto& [x, y, radius] = network.holes[static_cast<std::size_t>(i)];
    const Eigen::Vector2d centre(x, y);
    // The cell's corners counter-clockwise from its bottom left, each facing one hole node.
    const std::array<int, 4> cell = {at(0, i), at(0, i + 1), at(1, i + 1), at(1, i)};
    std::array<int, 4> hole{};
    for (int k = 0; k < 4; ++k) {
      const double angle = std::numbers::pi * (1.25 + 0.5 * k) + random.uniform(-0.2, 0.2);
      hole[static_cast<std::size_t>(k)] =
          builder.node(network.world(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle))));
    }
    for (std::size_t k = 0; k < 4; ++k) {
      builder.arc(hole[k], hole[(k + 1) % 4], network.world(centre));
      builder.line(hole[k], cell[k]);
    }
  }
  network.faces = 4 * cells;
}

// The L split by a line from its reflex corner down to its bottom side: two rectangles, one of
// them with a node where the split meets its side.
void buildSplitL(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, const Placement& placement) {
  network.outline = lOutline(random, name);
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  std::vector<int> corner;
  for (const Eigen::Vector2d& p : network.outline) {
    corner.push_back(builder.node(network.world(p)));
  }
  const int foot = builder.node(network.world({network.outline[3].x(), 0.0}));
  builder.line(corner[0], foot);
  builder.line(foot, corner[1]);
  for (int k = 1; k < 6; ++k) {
    builder.line(corner[static_cast<std::size_t>(k)], corner[static_cast<std::size_t>((k + 1) % 6)]);
  }
  builder.line(foot, corner[3]);
  network.faces = 2;
}

// A square with a sliver on its right side: a triangle of that side and an apex 0.005 to 0.05 of
// it beyond, at a height drawn along it, so its corners on the square are of 0.5 to 6 degrees
// and the nodes there join three curves: two faces, the outline their union.
void buildSliverBesideSquare(NetworkCase& network, HardInputRandom& random, std::ostringstream& name,
                             const Placement& placement) {
  const double reach = random.logUniform(0.005, 0.05);
  const double height = random.uniform(0.3, 0.7);
  name << " square with a sliver reaching " << reach << " at " << height;
  network.outline = {{0, 0}, {1, 0}, {1 + reach, height}, {1, 1}, {0, 1}};
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  std::vector<int> corner;
  for (const Eigen::Vector2d& p : network.outline) {
    corner.push_back(builder.node(network.world(p)));
  }
  for (int k = 0; k < 5; ++k) {
    builder.line(corner[static_cast<std::size_t>(k)], corner[static_cast<std::size_t>((k + 1) % 5)]);
  }
  builder.line(corner[1], corner[3]);
  network.faces = 2;
}

// A prism over a convex polygon, or a pyramid on it: straight edges meeting three to a corner
// in no common plane.
void buildPolyhedron(NetworkCase& network, HardInputRandom& random, std::ostringstream& name, bool prism,
                     const Placement& placement) {
  const int sides = random.integer(3, 8);
  const double height = random.uniform(0.3, 2.0);
  name << (prism ? " prism over a " : " pyramid on a ") << sides << "-gon, height " << height;
  place(network, random, name, placement);
  NetworkBuilder builder(network, random);
  std::vector<int> base;
  std::vector<int> top;
  for (int k = 0; k < sides; ++k) {
    const double angle = 2 * std::numbers::pi * k / sides;
    base.push_back(builder.node(network.world({std::cos(angle), std::sin(angle)})));
  }
  const Eigen::Vector3d up = network.scale * height * network.normal;
  if (prism) {
    for (int k = 0; k < sides; ++k) {
      const double angle = 2 * std::numbers::pi * k / sides;
      top.push_back(builder.node(network.world({std::cos(angle), std::sin(angle)}) + up));
    }
  } else {
    top.assign(static_cast<std::size_t>(sides), builder.node(network.world({0.0, 0.0}) + up));
  }
  for (int k = 0; k < sides; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const auto next = static_cast<std::size_t>((k + 1) % sides);
    builder.line(base[at], base[next]);
    builder.line(base[at], top[at]);
    if (prism) {
      builder.line(top[at], top[next]);
    }
  }
  network.faces = prism ? sides + 2 : sides + 1;
  network.has_g1_surface = false;
}

}  // namespace

int NetworkCase::create(int* surface) const {
  return create_g2_multi_patch_surface(curve_ids.data(), static_cast<int>(curve_ids.size()), points.data(),
                                       point_counts.data(), endpoints.data(), surface);
}

Eigen::Vector3d NetworkCase::world(const Eigen::Vector2d& p) const {
  const Eigen::Vector3d planar = p.x() * e1 + p.y() * e2;
  return on_sphere ? Eigen::Vector3d(origin + scale * (planar + normal).normalized())
                   : Eigen::Vector3d(origin + scale * planar);
}

Eigen::Vector2d NetworkCase::local(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = point - origin;
  if (on_sphere) {
    return {q.dot(e1) / q.dot(normal), q.dot(e2) / q.dot(normal)};
  }
  return {q.dot(e1) / scale, q.dot(e2) / scale};
}

namespace {

// The distance from p to the ellipse of semi-axes a, b about the origin, in the ellipse's plane:
// the nearest of dense samples of its parameter, refined by Newton steps on the squared distance.
double ellipseDistance(const Eigen::Vector2d& p, double a, double b) {
  constexpr int kSamples = 720;
  const auto at = [&](double t) { return Eigen::Vector2d(a * std::cos(t), b * std::sin(t)); };
  double best = 0.0;
  for (int k = 1; k < kSamples; ++k) {
    const double t = 2 * std::numbers::pi * k / kSamples;
    if ((at(t) - p).squaredNorm() < (at(best) - p).squaredNorm()) {
      best = t;
    }
  }
  for (int step = 0; step < 8; ++step) {
    const Eigen::Vector2d d = at(best) - p;
    const Eigen::Vector2d first(-a * std::sin(best), b * std::cos(best));
    const Eigen::Vector2d second(-a * std::cos(best), -b * std::sin(best));
    const double slope = d.dot(first);
    const double curvature = first.squaredNorm() + d.dot(second);
    if (curvature <= 0.0) {
      break;
    }
    best -= slope / curvature;
  }
  return (at(best) - p).norm();
}

// A band's point in its axis frame: along e1 and e2 over the cross-section's size at its height,
// and its height along the axis.
struct AxisFrame {
  Eigen::Vector2d across;
  double height = 0.0;
  double widening = 1.0;
};

AxisFrame axisFrame(const NetworkCase& network, const Eigen::Vector3d& point) {
  const Eigen::Vector3d q = point - network.origin;
  AxisFrame frame;
  frame.height = q.dot(network.normal);
  frame.widening = network.band_height > 0.0 ? 1 + (network.taper - 1) * frame.height / network.band_height : 1.0;
  frame.across = Eigen::Vector2d(q.dot(network.e1), q.dot(network.e2)) / (network.scale * frame.widening);
  return frame;
}

}  // namespace

double NetworkCase::offSurface(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = point - origin;
  if (on_cylinder) {
    const AxisFrame frame = axisFrame(*this, point);
    // Across the axis, which for a cone is no less than the distance itself.
    return scale * frame.widening * ellipseDistance(frame.across, semi_axes[0], semi_axes[1]);
  }
  return on_sphere ? std::abs(q.norm() - scale) : std::abs(q.dot(normal));
}

double NetworkCase::outsideBand(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = point - origin;
  const double radius = (q - q.dot(normal) * normal).norm();
  if (!on_cylinder) {
    return std::max({0.0, ring_radii[0] - radius, radius - ring_radii[1]});
  }
  const AxisFrame frame = axisFrame(*this, point);
  const double angle = std::atan2(frame.across.y() / semi_axes[1], frame.across.x() / semi_axes[0]);
  return std::max({0.0, rims[0](angle) - frame.height, frame.height - rims[1](angle)});
}

Eigen::Vector3d NetworkCase::outward(const Eigen::Vector3d& point) const {
  if (!on_cylinder) {
    return normal;
  }
  const Eigen::Vector2d across = axisFrame(*this, point).across;
  const double x = across.x() / (semi_axes[0] * semi_axes[0]), y = across.y() / (semi_axes[1] * semi_axes[1]);
  return (x * e1 + y * e2).normalized();
}

double NetworkCase::outsideOutline(const Eigen::Vector3d& point) const {
  const Eigen::Vector2d p = local(point);
  double inHole = 0.0;
  for (const auto& [x, y, radius] : holes) {
    inHole = std::max(inHole, radius - (p - Eigen::Vector2d(x, y)).norm());
  }
  if (insidePolygon(outline, p)) {
    return scale * inHole;
  }
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    nearest = std::min(nearest, pointSegmentDistance(p, outline[i], outline[(i + 1) % outline.size()]));
  }
  // Plane units are the scale's on a plane; on the sphere the gnomonic plane magnifies distances
  // away from its centre, so this is an upper bound there.
  return scale * nearest;
}

double NetworkCase::area() const {
  if (on_cylinder) {
    // The band is ruled by lines along the axis (or towards the cone's apex) between its rims,
    // along which its normal stays: midpoints in angle, a few along each line.
    constexpr int kAround = 4096;
    constexpr int kAlong = 4;
    const double step = 2 * std::numbers::pi / kAround;
    const auto at = [&](double angle, double share) {
      const double z = rims[0](angle) + share * (rims[1](angle) - rims[0](angle));
      const double widening = 1 + (taper - 1) * z / band_height;
      return Eigen::Vector3d(origin + scale * widening * (semi_axes[0] * std::cos(angle) * e1 +
                                                          semi_axes[1] * std::sin(angle) * e2) +
                             z * normal);
    };
    double total = 0.0;
    for (int i = 0; i < kAround; ++i) {
      const double angle = (i + 0.5) * step;
      for (int j = 0; j < kAlong; ++j) {
        const double share = (j + 0.5) / kAlong;
        const Eigen::Vector3d round = (at(angle + 1e-4 * step, share) - at(angle - 1e-4 * step, share)) / (2e-4 * step);
        const Eigen::Vector3d along = (at(angle, share + 1e-4) - at(angle, share - 1e-4)) / 2e-4;
        total += round.cross(along).norm() * step / kAlong;
      }
    }
    return total;
  }
  if (ring_radii[1] > 0.0) {
    return std::numbers::pi * (ring_radii[1] * ring_radii[1] - ring_radii[0] * ring_radii[0]);
  }
  const std::size_t n = outline.size();
  if (!on_sphere) {
    double twice = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const Eigen::Vector2d& a = outline[i];
      const Eigen::Vector2d& b = outline[(i + 1) % n];
      twice += a.x() * b.y() - a.y() * b.x();
    }
    for (const auto& hole : holes) {
      twice -= 2 * std::numbers::pi * hole[2] * hole[2];
    }
    return 0.5 * twice * scale * scale;
  }
  // The sides are great-circle arcs: the area is the spherical excess of the interior angles.
  double angles = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Eigen::Vector3d v = (world(outline[i]) - origin).normalized();
    const auto towards = [&](const Eigen::Vector2d& other) {
      const Eigen::Vector3d w = (world(other) - origin).normalized();
      return Eigen::Vector3d(w - w.dot(v) * v);
    };
    const Eigen::Vector3d next = towards(outline[(i + 1) % n]);
    const Eigen::Vector3d previous = towards(outline[(i + n - 1) % n]);
    double angle = std::atan2(next.cross(previous).dot(v), next.dot(previous));
    if (angle < 0) {
      angle += 2 * std::numbers::pi;
    }
    angles += angle;
  }
  return scale * scale * (angles - (static_cast<double>(n) - 2) * std::numbers::pi);
}

NetworkCase hardCurvedPolygon(HardInputRandom& random, int sides) {
  NetworkCase network;
  network.shape = NetworkShape::Convex;
  std::ostringstream name;
  name.precision(3);
  const double aspect = random.uniform(1.0, 5.0);
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  Panel panel;
  for (int k = 0; k < sides; ++k) {
    const double angle = turn + 2 * std::numbers::pi * (k + random.uniform(-0.3, 0.3)) / sides;
    panel.corners.emplace_back(aspect * std::cos(angle), std::sin(angle));
  }
  const auto corner = [&](int k) { return panel.corners[static_cast<std::size_t>((k + sides) % sides)]; };
  // The inner angle at each corner, which the arcs on either side eat into by their end tilts.
  std::vector<double> inner;
  double sharpest = std::numbers::pi;
  for (int k = 0; k < sides; ++k) {
    const Eigen::Vector2d next = corner(k + 1) - corner(k);
    const Eigen::Vector2d previous = corner(k - 1) - corner(k);
    inner.push_back(std::atan2(next.x() * previous.y() - next.y() * previous.x(), next.dot(previous)));
    sharpest = std::min(sharpest, inner.back());
  }
  name << " curved " << sides << "-gon on an ellipse of aspect " << aspect << ", sharpest corner "
       << sharpest * 180 / std::numbers::pi << " degrees";
  for (int k = 0; k < sides; ++k) {
    const double tilt = random.uniform(0.0, 0.1) * std::min(inner[static_cast<std::size_t>(k)],
                                                             inner[static_cast<std::size_t>((k + 1) % sides)]);
    const Eigen::Vector2d from = corner(k);
    const Eigen::Vector2d to = corner(k + 1);
    const double length = (to - from).norm();
    if (tilt < 1e-3) {
      panel.sides.emplace_back();
      continue;
    }
    // An arc of half angle `tilt` over the chord stands (length / 2) tan(tilt / 2) out of it, its
    // centre inside, across the chord from its middle.
    const Eigen::Vector2d down = Eigen::Vector2d(-(to - from).y(), (to - from).x()) / length;  // into the face
    const double radius = 0.5 * length / std::sin(tilt);
    panel.sides.push_back(arcAbout(0.5 * (from + to) + radius * std::cos(tilt) * down));
  }
  buildPanel(network, random, name, panel, {});
  network.name = name.str();
  return network;
}

NetworkCase hardLopsidedPolygon(HardInputRandom& random, int sides, const Placement& placement) {
  NetworkCase network;
  network.shape = NetworkShape::Convex;
  std::ostringstream name;
  name.precision(3);
  // Corners on the unit circle at rising angles: an inner angle is half the arc its neighbours
  // leave on the far side, and a side's length twice the sine of half its arc.
  const int kind = random.integer(0, 2);
  std::vector<double> at;
  if (kind == 0) {
    // Corner 0 of 10 degrees: the others all within the 20 degrees of arc across from it.
    const double arc = 20 * std::numbers::pi / 180;
    at.push_back(0.0);
    for (int k = 1; k < sides; ++k) {
      at.push_back(std::numbers::pi - arc / 2 + arc * (k - 1 + random.uniform(0.1, 0.9) * (k > 1 && k + 1 < sides ? 1 : 0)) /
                                                 (sides - 2));
    }
    name << " " << sides << "-gon with a corner of 10 degrees";
  } else {
    // A side a hundredth of the rest (kind 1) or two sides about a corner of 179 degrees (kind 2).
    const double gap = kind == 1 ? 2 * std::numbers::pi / (sides - 1) / 100 : 2 * std::numbers::pi / 180;
    const int bunched = kind == 1 ? 2 : 3;
    const double rest = (2 * std::numbers::pi - gap) / (sides - bunched + 1);
    for (int k = 0; k < bunched; ++k) {
      at.push_back(gap * k / (bunched - 1));
    }
    for (int k = bunched; k < sides; ++k) {
      at.push_back(gap + rest * (k - bunched + 1 + random.uniform(-0.2, 0.2)));
    }
    name << " " << sides << (kind == 1 ? "-gon with one side a hundredth of the others" : "-gon with a corner of 179 degrees");
  }
  const double turn = random.uniform(0.0, 2 * std::numbers::pi);
  Panel panel;
  for (const double a : at) {
    panel.corners.emplace_back(std::cos(a + turn), std::sin(a + turn));
    panel.sides.emplace_back();
  }
  buildPanel(network, random, name, panel, placement);
  network.name = name.str();
  return network;
}

NetworkCase hardNetwork(HardInputRandom& random, NetworkShape shape, const Placement& placement) {
  NetworkCase network;
  network.shape = shape;
  std::ostringstream name;
  name.precision(3);
  switch (shape) {
    case NetworkShape::SplitL:
      buildSplitL(network, random, name, placement);
      break;
    case NetworkShape::Prism:
    case NetworkShape::Pyramid:
      buildPolyhedron(network, random, name, shape == NetworkShape::Prism, placement);
      break;
    case NetworkShape::RoundedRectangle:
      buildPanel(network, random, name, roundedRectangle(random, name), placement);
      break;
    case NetworkShape::Slot: buildPanel(network, random, name, slot(random, name), placement); break;
    case NetworkShape::ArcDisc: buildPanel(network, random, name, arcDisc(random, name), placement); break;
    case NetworkShape::CurvedSide: buildPanel(network, random, name, curvedSide(random, name), placement); break;
    case NetworkShape::Crescent: buildPanel(network, random, name, crescent(random, name, false), placement); break;
    case NetworkShape::ThinCrescent: buildPanel(network, random, name, crescent(random, name, true), placement); break;
    case NetworkShape::Lens: buildPanel(network, random, name, lens(random, name, 2.0, 20.0), placement); break;
    case NetworkShape::ThinLens: buildPanel(network, random, name, lens(random, name, 0.5, 2.0), placement); break;
    case NetworkShape::LopsidedCrescent:
      buildPanel(network, random, name, lopsidedCrescent(random, name), placement);
      break;
    case NetworkShape::OpenLoop:
    case NetworkShape::NearlyClosedLoop: buildOpenLoop(network, random, name, placement); break;
    case NetworkShape::SliverBesideSquare: buildSliverBesideSquare(network, random, name, placement); break;
    case NetworkShape::Band: buildBand(network, random, name, false, placement); break;
    case NetworkShape::MobiusBand: buildMobius(network, random, name, placement); break;
    case NetworkShape::Ring: buildBand(network, random, name, true, placement); break;
    case NetworkShape::EitherWayBand:
    case NetworkShape::WavyBand:
    case NetworkShape::EllipticBand:
    case NetworkShape::FlatEllipticBand:
    case NetworkShape::ConeBand:
    case NetworkShape::SteepBand: buildTube(network, random, name, placement); break;
    case NetworkShape::HoledPlate: buildHoledPlate(network, random, name, placement); break;
    case NetworkShape::TouchingDiscs: buildTouchingDiscs(network, random, name, placement); break;
    case NetworkShape::FoldedBack: buildFoldedBack(network, random, name, placement); break;
    case NetworkShape::HoledBand: buildHoledBand(network, random, name, placement); break;
    case NetworkShape::NearlyTouching: {
      double gap = 0.0;
      network.outline = nearlyTouchingOutline(random, name, gap);
      buildFace(network, random, name, placement);
      network.gap = gap * network.scale;
      break;
    }
    case NetworkShape::BentIn:
      network.on_sphere = random.chance(0.3);
      buildPanel(network, random, name, bentInPolygon(random, name, network.on_sphere), placement);
      break;
    case NetworkShape::CrossingSides:
      buildPanel(network, random, name, crossingSides(random, name), placement);
      network.has_g1_surface = false;
      break;
    case NetworkShape::SelfTouching: {
      Panel panel;
      panel.corners = selfTouchingOutline(random, name);
      panel.sides.assign(panel.corners.size(), PanelSide{});
      buildPanel(network, random, name, panel, placement);
      network.has_g1_surface = false;
      break;
    }
    default:
      switch (shape) {
        case NetworkShape::Sliver: network.outline = sliverOutline(random, name); break;
        case NetworkShape::RightTriangle: network.outline = rightTriangleOutline(random, name); break;
        case NetworkShape::Chamfer: network.outline = chamferOutline(random, name); break;
        case NetworkShape::ShortSide: network.outline = shortSideOutline(random, name); break;
        case NetworkShape::SharpRhombus: network.outline = sharpRhombusOutline(random, name, 5.0, 15.0); break;
        case NetworkShape::ThinRhombus: network.outline = sharpRhombusOutline(random, name, 1.0, 5.0); break;
        case NetworkShape::L: network.outline = lOutline(random, name); break;
        case NetworkShape::U: network.outline = uOutline(random, name); break;
        case NetworkShape::NotchedHouse: network.outline = notchedHouseOutline(random, name); break;
        case NetworkShape::T: network.outline = tOutline(random, name); break;
        case NetworkShape::Star: network.outline = starOutline(random, name); break;
        case NetworkShape::Strip: network.outline = stripOutline(random, name); break;
        default: network.outline = convexOutline(random, name); break;
      }
      network.on_sphere = random.chance(0.4);
      buildFace(network, random, name, placement);
      break;
  }
  network.name = name.str();
  return network;
}

StitchPair hardStitchPair(HardInputRandom& random, bool first_rational, bool second_rational,
                          const SeamShape& shape) {
  StitchPair pair;
  pair.first_rational = first_rational;
  pair.second_rational = second_rational;
  pair.reversed_rows = shape.reversed_rows;
  const int along = random.integer(3, 7);
  const int along_degree = random.integer(1, std::min(3, along - 1));
  pair.along_degree = along_degree;
  pair.along_spans = along - along_degree;
  const double length = random.uniform(0.5, 3.0);
  const double width = random.uniform(0.3, 1.5);
  const double gap = shape.creased ? 0.0 : random.uniform(-0.2, 0.4);
  // A creased pair's shared seam row (heights) and the slopes of the first's columns at it.
  std::vector<double> seam_heights;
  std::vector<double> column_slopes;
  for (int i = 0; i < along; ++i) {
    seam_heights.push_back(random.uniform(-0.3, 0.3) * width);
    column_slopes.push_back(random.uniform(-0.5, 0.5));
  }
  pair.boundary2 = random.integer(0, 1);
  const double scale = random.logUniform(1e-2, 1e2);
  Eigen::Vector3d shift = vector(random.farShift());
  if (shift.norm() > kLargestShiftInSizes * scale) {
    shift *= kLargestShiftInSizes * scale / shift.norm();
  }
  pair.size = scale * (length + 2 * width);
  pair.extent = shift.cwiseAbs().maxCoeff() + pair.size;
  const Eigen::Vector3d axis = vector(random.unitVector());
  const Eigen::Matrix3d turn = Eigen::AngleAxisd(random.uniform(0, 2 * std::numbers::pi), axis).toRotationMatrix();
  std::ostringstream name;
  name.precision(3);
  name << along << " along (degree " << along_degree << "), seam boundary " << pair.boundary2 << ", gap " << gap
       << (first_rational ? ", rational first" : "") << (second_rational ? ", rational second" : "")
       << (shape.creased ? ", creased by " + std::to_string(shape.crease) + " rad, bent " + std::to_string(shape.bend)
                         : std::string())
       << (shape.reversed_rows ? ", rows reversed" : "") << ", scale " << scale << " at " << shift.transpose();
  const auto clamped = [](int count, int degree, const std::array<double, 2>& domain) {
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), domain[0]);
    for (int k = 1; k < count - degree; ++k) {
      knots.push_back(domain[0] + (domain[1] - domain[0]) * k / (count - degree));
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), domain[1]);
    return knots;
  };
  const std::vector<double> along_knots_unit = clamped(along, along_degree, {0.0, 1.0});
  const auto make = [&](bool second, bool rational) {
    const int across = random.integer(3, 5);
    const int across_degree = random.integer(2, across - 1);
    // Along the seam both surfaces share the knots up to their own domain's scale.
    const std::array<double, 2> along_domain = random.domain();
    std::vector<double> along_knots;
    for (double k : along_knots_unit) {
      along_knots.push_back(along_domain[0] + k * (along_domain[1] - along_domain[0]));
    }
    const std::vector<double> across_knots = clamped(across, across_degree, random.domain());
    // (i, j): i along the seam, j across; the first surface's seam is its largest v, the second's
    // its smallest v, or its largest when its rows run away from the seam the other way.
    std::vector<Eigen::Vector3d> net;
    std::vector<double> weights;
    const Eigen::Matrix3d crease = Eigen::AngleAxisd(shape.crease, Eigen::Vector3d::UnitX()).toRotationMatrix();
    for (int i = 0; i < along; ++i) {
      // The second's rows, reversed, meet the first's column along - 1 - i at their point i.
      const int column = second && shape.reversed_rows ? along - 1 - i : i;
      for (int j = 0; j < across; ++j) {
        const double fromSeam = second ? (pair.boundary2 == 0 ? j : across - 1 - j) : across - 1 - j;
        const double x = length * column / (along - 1);
        Eigen::Vector3d local;
        if (shape.creased) {
          const double reach = width * fromSeam / (across - 1);
          const Eigen::Vector3d onward(0.0, 1.0, column_slopes[static_cast<std::size_t>(column)]);
          const Eigen::Vector3d seam(x, 0.0, seam_heights[static_cast<std::size_t>(column)]);
          // Nothing on the first two rows, so the tangent plane at the seam stays.
          const double bent = shape.bend * width * fromSeam * (fromSeam - 1) / ((across - 1) * (across - 1));
          local = second ? Eigen::Vector3d(seam + reach * (crease * onward) + Eigen::Vector3d(0.0, 0.0, bent))
                         : Eigen::Vector3d(seam - reach * onward);
        } else {
          const double y = second ? gap + width * fromSeam / (across - 1) : -width * fromSeam / (across - 1);
          local = Eigen::Vector3d(x, y, random.uniform(-0.3, 0.3) * width);
        }
        net.push_back(shift + scale * (turn * local));
        const bool seamRow = fromSeam == 0 && shape.creased;
        weights.push_back(rational && !seamRow ? random.logUniform(0.3, 3.0) : 1.0);
      }
    }
    std::vector<double> flat;
    if (rational) {
      for (const Eigen::Vector3d& p : net) {
        flat.insert(flat.end(), {p.x(), p.y(), p.z()});
      }
      return create_surface_nurbs(flat.data(), along, across, weights.data(), along_knots.data(),
                                  static_cast<int>(along_knots.size()), across_knots.data(),
                                  static_cast<int>(across_knots.size()), along_degree, across_degree);
    }
    // create_surface_bspline reads point (i, j) at j · nu + i.
    for (int j = 0; j < across; ++j) {
      for (int i = 0; i < along; ++i) {
        const Eigen::Vector3d& p = net[static_cast<std::size_t>(i * across + j)];
        flat.insert(flat.end(), {p.x(), p.y(), p.z()});
      }
    }
    return create_surface_bspline(flat.data(), along, across, along_knots.data(),
                                  static_cast<int>(along_knots.size()), across_knots.data(),
                                  static_cast<int>(across_knots.size()), along_degree, across_degree);
  };
  pair.first = make(false, first_rational);
  pair.second = make(true, second_rational);
  pair.name = name.str();
  return pair;
}

}  // namespace tolvane::test_support
