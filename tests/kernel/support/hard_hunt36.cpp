/*
 * Pairs closed-form surfaces with the way back from a point to its parameters, and lays outlines
 * on them. Each sheet function returns a surface (point map, implicit form, gradient), its inverse
 * map, and the centre and scale at which an outline is laid. laidFace turns the outline into
 * corners, has the face built from them, and measures how far a point lies outside in the
 * parameter plane. That works only while the inverse map undoes the point map, so the two must be
 * changed together.
 */
#include "support/hard_hunt36.h"

#include "support/fill_measures.h"
#include "support/hard_hunt21.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace tolvane::test_support {

namespace {

// This serves surfaces given as a height over (x, y), where dropping z recovers the parameters.
Eigen::Vector2d planeParameters(const Eigen::Vector3d& p) { return {p.x(), p.y()}; }

// The angle of (x, y) taken within π of a face's `mid_angle`, so that a face across the angle's cut
// at ±π keeps its points inside its outline.
double angleNear(double y, double x, double mid_angle) {
  // The remainder lies within ±π: for a mid_angle of 3.0, a point at −3.1 differs by −6.1, which
  // becomes 0.183, so the angle returned is 3.183.
  return mid_angle + std::remainder(std::atan2(y, x) - mid_angle, 2 * std::numbers::pi);
}

// The parameters round an elliptic axis: the angle of (x / a, y / b), and the height over
// `height_scale`.
std::function<Eigen::Vector2d(const Eigen::Vector3d&)> roundAxis(double a, double b, double height_scale,
                                                                 double mid_angle) {
  // Dividing by the radii turns the ellipse into a circle. A positive factor common to x and y,
  // such as the widening of a hyperboloid, does not change the angle.
  return [=](const Eigen::Vector3d& p) {
    return Eigen::Vector2d(angleNear(p.y() / b, p.x() / a, mid_angle), p.z() / height_scale);
  };
}

// The quadric w·(x², y², z²) + constant = 0 over the parameters `point`: its implicit form and
// gradient, named `name`.
CarriedSurface diagonalQuadric(const std::string& name,
                               const std::function<Eigen::Vector3d(const Eigen::Vector2d&)>& point,
                               const Eigen::Vector3d& w, double constant) {
  // Since each term is a weight times a square, the gradient is 2 w p by components. The value is
  // zero on the surface but is not a distance off it.
  return {name, point, [w, constant](const Eigen::Vector3d& p) { return w.dot(p.cwiseProduct(p)) + constant; },
          [w](const Eigen::Vector3d& p) { return (2 * w.cwiseProduct(p)).eval(); }};
}

}  // namespace

ParameterSheet ellipsoidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "ellipsoid (x / " << a << ")² + (y / " << b << ")² + (z / " << c << ")² = 1";
  const Eigen::Vector3d axes(a, b, c);
  return {diagonalQuadric(
              name.str(),
              [axes](const Eigen::Vector2d& q) {
                // The product is evaluated before returning because the lazy expression would
                // refer to the temporary vector of cosines and sines, which is gone once the
                // lambda returns.
                return Eigen::Vector3d(std::cos(q.y()) * std::cos(q.x()), std::cos(q.y()) * std::sin(q.x()),
                                       std::sin(q.y()))
                    .cwiseProduct(axes)
                    .eval();
              },
              axes.cwiseProduct(axes).cwiseInverse(), -1.0),
          [axes, centre](const Eigen::Vector3d& p) {
            // On the unit sphere the latitude comes from atan2 and hypot, which also takes points
            // a little off the surface, where an arcsine of z could leave its range. Outlines
            // should keep their latitude within ±π/2 for the round trip to hold.
            const Eigen::Vector3d u = p.cwiseQuotient(axes);
            return Eigen::Vector2d(angleNear(u.y(), u.x(), centre.x()), std::atan2(u.z(), std::hypot(u.x(), u.y())));
          },
          centre, across};
}

ParameterSheet twoSheetHyperboloidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "hyperboloid of two sheets (z / " << c << ")² − (x / " << a << ")² − (y / " << b << ")² = 1";
  return {diagonalQuadric(
              name.str(),
              [=](const Eigen::Vector2d& q) {
                // The positive root picks the sheet with z ≥ c. Its argument is at least 1, so
                // every (x, y) has a point.
                return Eigen::Vector3d(q.x(), q.y(),
                                       c * std::sqrt(1 + q.x() * q.x() / (a * a) + q.y() * q.y() / (b * b)));
              },
              Eigen::Vector3d(-1 / (a * a), -1 / (b * b), 1 / (c * c)), -1.0),
          planeParameters, centre, across};
}

ParameterSheet oneSheetHyperboloidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "hyperboloid of one sheet (x / " << a << ")² + (y / " << b << ")² − (z / " << c << ")² = 1";
  return {diagonalQuadric(
              name.str(),
              [=](const Eigen::Vector2d& q) {
                // With r² = 1 + v² the two squares sum to 1 + v², and taking away (z / c)² = v²
                // leaves 1. The inverse divides the height by c to get v back.
                const double r = std::sqrt(1 + q.y() * q.y());
                return Eigen::Vector3d(a * r * std::cos(q.x()), b * r * std::sin(q.x()), c * q.y());
              },
              Eigen::Vector3d(1 / (a * a), 1 / (b * b), -1 / (c * c)), -1.0),
          roundAxis(a, b, c, centre.x()), centre, across};
}

ParameterSheet heightSheet(const QuarticSheet& sheet, const Eigen::Vector2d& centre, double across) {
  return {quarticSheet(sheet), planeParameters, centre, across};
}

ParameterSheet ellipticCylinderSheet(double a, double b, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "elliptic cylinder (x / " << a << ")² + (y / " << b << ")² = 1";
  // The zero weight on z leaves the form and gradient free of height, as the surface is ruled
  // along z.
  return {
      diagonalQuadric(
          name.str(),
          [=](const Eigen::Vector2d& q) { return Eigen::Vector3d(a * std::cos(q.x()), b * std::sin(q.x()), q.y()); },
          Eigen::Vector3d(1 / (a * a), 1 / (b * b), 0.0), -1.0),
      roundAxis(a, b, 1.0, centre.x()), centre, across};
}

ParameterSheet hyperbolicCylinderSheet(double a, double b, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "hyperbolic cylinder (x / " << a << ")² − (y / " << b << ")² = 1";
  return {diagonalQuadric(name.str(),
                          [=](const Eigen::Vector2d& q) {
                            // cosh is at least 1, so for positive a just the branch with x ≥ a is
                            // covered. The inverse needs only y, because asinh has one value for
                            // each y and no seam to bring near the centre.
                            return Eigen::Vector3d(a * std::cosh(q.x()), b * std::sinh(q.x()), q.y());
                          },
                          Eigen::Vector3d(1 / (a * a), -1 / (b * b), 0.0), -1.0),
          [b](const Eigen::Vector3d& p) { return Eigen::Vector2d(std::asinh(p.y() / b), p.z()); }, centre, across};
}

ParameterSheet ellipticConeSheet(double a, double b, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "elliptic cone (x / " << a << ")² + (y / " << b << ")² = z²";
  return {diagonalQuadric(
              name.str(),
              [=](const Eigen::Vector2d& q) {
                // The height scales the ellipse, so an outline must stay at positive heights:
                // below the apex the recovered angle is off by π, and at the apex there is neither
                // an angle nor a gradient.
                return Eigen::Vector3d(a * q.y() * std::cos(q.x()), b * q.y() * std::sin(q.x()), q.y());
              },
              Eigen::Vector3d(1 / (a * a), 1 / (b * b), -1.0), 0.0),
          roundAxis(a, b, 1.0, centre.x()), centre, across};
}

ParameterSheet torusSheet(double big, double small, const Eigen::Vector2d& centre, double across) {
  return {torus(big, small),
          [big, centre](const Eigen::Vector3d& p) {
            // Both parameters are angles, so both are brought near the centre. The tube's angle
            // uses the signed distance from the tube's middle circle: with a big radius of 3, (4,
            // 0, 0) gives 0 and (2, 0, 0) gives π.
            return Eigen::Vector2d(angleNear(p.y(), p.x(), centre.x()),
                                   angleNear(p.z(), std::hypot(p.x(), p.y()) - big, centre.y()));
          },
          centre, across};
}

ParameterSheet sineSheet(double k, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "z = " << k << " sin x sin y";
  return {
      {name.str(),
       [k](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), k * std::sin(q.x()) * std::sin(q.y())); },
       [k](const Eigen::Vector3d& p) { return p.z() - k * std::sin(p.x()) * std::sin(p.y()); },
       [k](const Eigen::Vector3d& p) {
         // The z part is 1 everywhere, so this gradient never vanishes, not even where the sheet
         // is level.
         return Eigen::Vector3d(-k * std::cos(p.x()) * std::sin(p.y()), -k * std::sin(p.x()) * std::cos(p.y()), 1.0);
       }},
      planeParameters,
      centre,
      across};
}

ParameterSheet bumpedSheet(const QuarticSheet& quadric, const std::vector<Eigen::Vector2d>& outline,
                           const std::vector<int>& vanishing, double bump, double across) {
  ParameterSheet sheet{quarticSheet(quadric), planeParameters, Eigen::Vector2d::Zero(), across};
  // Laying the outline uses just the sheet's centre and scale, so it can come before the surface
  // is replaced below.
  const std::vector<Eigen::Vector2d> corners = laidOutline(outline, sheet);
  // Each side's line as its unit normal n and offset d: the distance n·q − d.
  std::vector<Eigen::Vector3d> lines;
  for (const int k : vanishing) {
    const Eigen::Vector2d a = corners[static_cast<std::size_t>(k)];
    const Eigen::Vector2d b = corners[(static_cast<std::size_t>(k) + 1) % corners.size()];
    // For a counter-clockwise outline this normal points outward, so distances are negative
    // inside. In a convex outline an odd number of lines makes the product negative there, and a
    // positive bump then lowers the sheet.
    const Eigen::Vector2d n = Eigen::Vector2d(b.y() - a.y(), a.x() - b.x()).normalized();
    lines.emplace_back(n.x(), n.y(), n.dot(a));
  }
  // The product is zero along each listed side's line, so the face keeps the base surface's curve
  // there. With no sides listed it is 1, and the whole sheet shifts by `bump`.
  const auto product = [lines](const Eigen::Vector2d& q) {
    double value = 1.0;
    for (const Eigen::Vector3d& l : lines) value *= l.x() * q.x() + l.y() * q.y() - l.z();
    return value;
  };
  const auto slope = [lines](const Eigen::Vector2d& q) {
    Eigen::Vector2d gradient = Eigen::Vector2d::Zero();
    // This is the product rule, with the other factors multiplied out afresh. Dividing the full
    // product by one factor would fail on that factor's own line.
    for (std::size_t k = 0; k < lines.size(); ++k) {
      double others = 1.0;
      for (std::size_t j = 0; j < lines.size(); ++j)
        if (j != k) others *= lines[j].x() * q.x() + lines[j].y() * q.y() - lines[j].z();
      gradient += others * lines[k].head<2>();
    }
    return gradient;
  };
  double largest = 0.0;
  constexpr int kSearch = 80;
  for (int i = 0; i <= kSearch; ++i)
    for (int j = 0; j <= kSearch; ++j) {
      // The grid spans ±`across` about the origin, matching the zero centre above; parts of an
      // outline beyond ±1 are not searched. At least one grid point must lie inside with a product
      // other than zero, or the height below divides by zero.
      const Eigen::Vector2d q = across * Eigen::Vector2d(-1 + 2.0 * i / kSearch, -1 + 2.0 * j / kSearch);
      if (outsidePolygon(corners, q) == 0.0) largest = std::max(largest, std::abs(product(q)));
    }
  // For the square with corners at ±1, an `across` of 1 and all four sides listed, the product
  // peaks at 1 in the middle, so the height equals `bump`. Elsewhere the true peak may fall
  // between grid points and slightly exceed `bump`.
  const double height = bump / largest;
  // The new functions hold this copy of the old surface, so replacing sheet.surface does not make
  // them call themselves.
  const CarriedSurface base = sheet.surface;
  std::ostringstream name;
  name << base.name << " bumped " << bump << " by the product of the lines of " << vanishing.size() << " of its "
       << corners.size() << " sides";
  // The lift added to z is taken off the implicit form again, so a lifted point gives the value
  // its base point gave, provided that form grows by 1 per unit of z. The gradient loses the
  // lift's slope to match.
  sheet.surface = {name.str(),
                   [=](const Eigen::Vector2d& q) {
                     return Eigen::Vector3d(base.point(q) + Eigen::Vector3d(0, 0, height * product(q)));
                   },
                   [=](const Eigen::Vector3d& p) { return base.implicit(p) - height * product(p.head<2>()); },
                   [=](const Eigen::Vector3d& p) {
                     const Eigen::Vector2d s = height * slope(p.head<2>());
                     return Eigen::Vector3d(base.gradient(p) - Eigen::Vector3d(s.x(), s.y(), 0.0));
                   }};
  return sheet;
}

std::vector<Eigen::Vector2d> laidOutline(const std::vector<Eigen::Vector2d>& outline, const ParameterSheet& sheet) {
  std::vector<Eigen::Vector2d> corners;
  // With a centre of (1, 0.5) and a scale of 0.4, the outline corner (−1, 1) goes to (0.6, 0.9).
  for (const Eigen::Vector2d& c : outline) corners.push_back(sheet.centre + sheet.across * c);
  return corners;
}

// GoogleTest finds PrintTo through the argument's namespace, so a parameterised case is shown by
// its name and not as raw bytes.
void PrintTo(const LaidFaceCase& c, std::ostream* out) { *out << c.name; }

void PrintTo(const OutlinedFaceCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork laidFace(const std::vector<Eigen::Vector2d>& outline, const ParameterSheet& sheet,
                     const HuntPlacement& placed) {
  const std::vector<Eigen::Vector2d> corners = laidOutline(outline, sheet);
  HuntNetwork n = carriedFace(sheet.surface, corners, placed);
  const auto parameters = sheet.parameters;
  // The function keeps its own copies, so it outlives `sheet`. It takes points in the surface's
  // own coordinates, before placing, and its result is in parameter units, which are radians where
  // a parameter is an angle.
  n.outside = [corners, parameters](const Eigen::Vector3d& p) { return outsidePolygon(corners, parameters(p)); };
  return n;
}

}  // namespace tolvane::test_support
