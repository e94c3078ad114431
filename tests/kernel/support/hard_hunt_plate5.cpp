/*
 * Builds seeded clouds of points on known height sheets over the square [-1, 1] x [-1, 1], fits a
 * plate surface through them and measures how far the plate strays. Points are made and edited in
 * the cloud's own coordinates, and go to the world only when they are fitted. Plate samples are
 * brought back by subtracting the shift and dividing by the size, so errors off the sheet compare
 * across sizes. The outcome of a fit then goes to the expectation helpers, which check it with
 * gtest.
 */
#include "support/hard_hunt_plate5.h"

#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

double gentle(double x, double y) { return 0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y; }

}  // namespace

std::vector<orn::foundation::Point3D> PlateCloud::worldPoints() const
{
  std::vector<orn::foundation::Point3D> points;
  for (const Eigen::Vector3d& p : own)
    points.emplace_back(world(p));
  return points;
}

// The same seed, count and feature give the same cloud. `feature` is a width in finest spans for
// the bump, ridge and step, the slope of the added plane for the tilted sheet, and only part of
// the name for the others.
PlateCloud plateCloud(PlateSheet sheet, std::uint64_t seed, int count, double feature)
{
  HardInputRandom random(seed);
  PlateCloud cloud;
  const double w = feature * kPlateFinestSpan;
  switch (sheet) {
  case PlateSheet::Gentle:
  case PlateSheet::Clustered:
  case PlateSheet::Noisy:
    cloud.name = sheet == PlateSheet::Gentle ? "gentle" : sheet == PlateSheet::Clustered ? "clustered" : "noisy";
    cloud.height = gentle;
    break;
  case PlateSheet::Bump:
    cloud.name = "bump";
    cloud.height = [w](double x, double y) { return 0.1 * std::exp(-((x - 0.1) * (x - 0.1) + (y + 0.2) * (y + 0.2)) / (2 * w * w)); };
    break;
  case PlateSheet::Ridge:
    cloud.name = "ridge";
    cloud.height = [w](double x, double y) {
      // Dividing by the length of (1, -0.3), the root of 1.09, makes this a true distance from the
      // ridge line, so `w` is the width square to the ridge.
      const double across = (x - 0.3 * y - 0.1) / std::sqrt(1.09);
      return 0.1 * std::exp(-across * across / (2 * w * w));
    };
    break;
  case PlateSheet::Step:
    cloud.name = "step";
    cloud.height = [w](double x, double y) { return 0.1 * std::tanh((x - 0.15 + 0.2 * y) / w); };
    break;
  case PlateSheet::Bowl:
    cloud.name = "bowl";
    cloud.height = [](double x, double y) { return 0.8 * (x * x + 0.6 * y * y) + 0.05 * x * y; };
    break;
  case PlateSheet::Tilted:
    cloud.name = "tilted";
    // (0.8, 0.6) has length 1, so the added plane's slope is exactly `feature`.
    cloud.height = [feature](double x, double y) { return feature * (0.8 * x + 0.6 * y) + gentle(x, y); };
    break;
  }
  cloud.name += " " + std::to_string(feature);
  while (static_cast<int>(cloud.own.size()) < count) {
    const double x = random.uniform(-1, 1), y = random.uniform(-1, 1);
    // A cluster starts whenever the count reaches a multiple of 40: ten clustered points, thirty
    // single ones, ten clustered again. The last cluster is not cut short, so a count of 45 gives
    // 50 points.
    if (sheet == PlateSheet::Clustered && cloud.own.size() % 40 == 0) {
      // A cluster of ten within 1e-6 of each other, each on the sheet.
      for (int k = 0; k < 10; ++k) {
        const double cx = std::clamp(x + random.uniform(-5e-7, 5e-7), -1.0, 1.0);
        const double cy = std::clamp(y + random.uniform(-5e-7, 5e-7), -1.0, 1.0);
        cloud.own.emplace_back(cx, cy, cloud.height(cx, cy));
      }
      continue;
    }
    // Noise stays below 0.9 of the tolerance, so the smooth sheet itself still meets every point.
    // The other sheets draw no number here, which keeps their x and y the same for the same seed.
    const double noise = sheet == PlateSheet::Noisy ? random.uniform(-0.9, 0.9) * cloud.tolerance : 0.0;
    cloud.own.emplace_back(x, y, cloud.height(x, y) + noise);
  }
  return cloud;
}

void stackOver(PlateCloud& cloud, std::size_t base, const std::vector<double>& gaps, double parted)
{
  // A copy, not a reference: emplace_back may move the vector's storage while the loop still reads
  // this point.
  const Eigen::Vector3d at = cloud.own[base];
  for (const double gap : gaps)
    cloud.own.emplace_back(at.x() + parted, at.y(), at.z() + gap * cloud.tolerance);
}

std::size_t nearestTo(const PlateCloud& cloud, double x, double y)
{
  // On a tie the lowest index wins. The cloud must hold a point, since an empty one also gives 0.
  std::size_t best = 0;
  for (std::size_t k = 1; k < cloud.own.size(); ++k)
    if (std::hypot(cloud.own[k].x() - x, cloud.own[k].y() - y) <
        std::hypot(cloud.own[best].x() - x, cloud.own[best].y() - y))
      best = k;
  return best;
}

// Erasing shifts the later points down, so an index taken from nearestTo before this call may no
// longer fit. The ring's points lie on the sheet without noise, even in a noisy cloud.
void thinAbout(PlateCloud& cloud, double x, double y, double radius, int keep, double ring, double phase)
{
  std::erase_if(cloud.own, [&](const Eigen::Vector3d& p) { return std::hypot(p.x() - x, p.y() - y) < radius; });
  for (int k = 0; k < keep; ++k) {
    const double turn = phase + 2.0 * std::numbers::pi * k / keep;
    const double px = x + ring * std::cos(turn), py = y + ring * std::sin(turn);
    cloud.own.emplace_back(px, py, cloud.height(px, py));
  }
}

double levelRingTurn(const PlateCloud& cloud, double x, double y)
{
  // Second differences divide by h², so rounding of about 1e-16 grows to about 1e-8 here; a step
  // of 1e-6 would make it about 1e-4.
  constexpr double h = 1e-4;
  const auto& z = cloud.height;
  const double zxx = (z(x + h, y) - 2 * z(x, y) + z(x - h, y)) / (h * h);
  const double zyy = (z(x, y + h) - 2 * z(x, y) + z(x, y - h)) / (h * h);
  const double zxy = (z(x + h, y + h) - z(x + h, y - h) - z(x - h, y + h) + z(x - h, y - h)) / (4 * h * h);
  // Over a ring at turns t the bending reads (zxx - zyy) / 2 cos 2t + zxy sin 2t past its mean.
  return 0.5 * std::atan2(-(zxx - zyy), 2 * zxy);
}

double offSheet(const PlateCloud& cloud, const std::function<orn::foundation::Point3D(double, double)>& plateAt,
                double margin, int grid)
{
  double off = 0.0;
  for (int i = 0; i <= grid; ++i)
    for (int j = 0; j <= grid; ++j) {
      const Eigen::Vector3d p = (plateAt(static_cast<double>(i) / grid, static_cast<double>(j) / grid).asVector() -
                                 cloud.shift) / cloud.size;
      // Samples near or past the square's rim are left out, so the plate's behaviour at its edge
      // does not count.
      if (std::abs(p.x()) > 1.0 - margin || std::abs(p.y()) > 1.0 - margin)
        continue;
      off = std::max(off, std::abs(p.z() - cloud.height(p.x(), p.y())));
    }
  return off;
}

// Runs Newton's method on half the squared distance, starting from the plate's own parameter for
// the point. The least distance seen is kept, so a step that goes astray cannot worsen the result.
double distanceFromPlate(const orn::geometry::plate::GeomPlateSurface& plate, const orn::foundation::Point3D& point)
{
  auto [u, v] = plate.parameterOf(point);
  const Eigen::Vector3d p = point.asVector();
  double nearest = plate.pointAt(u, v).distanceTo(point);
  for (int step = 0; step < 5; ++step) {
    const auto e = plate.evaluateAt(u, v);
    const Eigen::Vector3d off = e.point.asVector() - p, su = e.du.asVector(), sv = e.dv.asVector();
    // The terms with `off` carry the surface's curvature; without them this would be a
    // Gauss-Newton step.
    const double cross = su.dot(sv) + off.dot(e.duv.asVector());
    Eigen::Matrix2d hessian;
    hessian << su.dot(su) + off.dot(e.duu.asVector()), cross, cross, sv.dot(sv) + off.dot(e.dvv.asVector());
    const Eigen::Vector2d delta = hessian.ldlt().solve(Eigen::Vector2d(off.dot(su), off.dot(sv)));
    u = std::clamp(u - delta.x(), 0.0, 1.0);
    v = std::clamp(v - delta.y(), 0.0, 1.0);
    nearest = std::min(nearest, plate.pointAt(u, v).distanceTo(point));
  }
  return nearest;
}

Eigen::Vector2d sheetGradient(const PlateCloud& cloud, double x, double y)
{
  constexpr double h = 1e-6;
  return Eigen::Vector2d(cloud.height(x + h, y) - cloud.height(x - h, y), cloud.height(x, y + h) - cloud.height(x, y - h)) /
         (2 * h);
}

// `up` is measured square to the sheet, so the point's x and y move too. On a slope of 1, a
// distance d leaves it about 1.41 d above the sheet measured along z.
Eigen::Vector3d alongTheNormal(const PlateCloud& cloud, double x, double y, double up)
{
  const Eigen::Vector2d g = sheetGradient(cloud, x, y);
  return Eigen::Vector3d(x, y, cloud.height(x, y)) + up * Eigen::Vector3d(-g.x(), -g.y(), 1.0).normalized();
}

// `tolerances` holds one world length for each point of the cloud, in the same order. `missed` is
// the worst miss as a ratio, so 1.0 is just met; after a refusal only `made` and `error` are set.
PlateOutcome fitPlate(const PlateCloud& cloud, const std::vector<double>& tolerances,
                      orn::geometry::plate::GeomPlateSurface& plate)
{
  const auto world = cloud.worldPoints();
  for (std::size_t k = 0; k < world.size(); ++k) {
    orn::geometry::plate::PointConstraint constraint(world[k]);
    constraint.tolerance = tolerances[k];
    plate.addPointConstraint(constraint);
  }
  PlateOutcome o;
  o.made = plate.buildSurface();
  o.error = plate.getError();
  if (!o.made)
    return o;
  for (std::size_t k = 0; k < world.size(); ++k)
    o.missed = std::max(o.missed, distanceFromPlate(plate, world[k]) / tolerances[k]);
  o.off = offSheet(cloud, [&](double u, double v) { return plate.pointAt(u, v); }, 0.05, 300);
  return o;
}

std::string describePlate(const PlateOutcome& o, const char* near)
{
  std::ostringstream text;
  if (o.made)
    text << "made, " << o.missed << " tolerances off a point, " << o.off << " off the sheet, " << o.offNear
         << " near the " << near;
  else
    text << "refused: " << o.error;
  return text.str();
}

// Returns whether the plate was made, so a caller can skip measurements that a refusal does not
// have. `alone` serves only the failure message.
bool expectMetOrRefusedNamingTheFigure(const PlateOutcome& o, const PlateOutcome& alone, bool mayRefuse,
                                       const char* near)
{
  if (!o.made) {
    EXPECT_TRUE(mayRefuse) << describePlate(o, near) << "; alone " << describePlate(alone, near);
    EXPECT_TRUE(namesAFigure(o.error)) << o.error;
    return false;
  }
  EXPECT_LE(o.missed, 1.0) << describePlate(o, near);
  return true;
}

// Takes the cloud by value, so the caller's stays as it was. Offsets dx and dy count finest spans
// and `across` counts tolerances along the normal.
PlateOutcome plateWithAdded(PlateCloud cloud, double x, double y, const std::vector<AddedPoint>& added, double size,
                            double sizesOut, bool onPoint)
{
  if (onPoint) {
    const Eigen::Vector3d at = cloud.own[nearestTo(cloud, x, y)];
    x = at.x();
    y = at.y();
  }
  for (const AddedPoint& a : added)
    cloud.own.push_back(alongTheNormal(cloud, x + a.dx * kPlateFinestSpan, y + a.dy * kPlateFinestSpan, a.across * cloud.tolerance));
  cloud.size = size;
  cloud.shift = sizesOut * size * Eigen::Vector3d(-0.5, 1.0, 0.75);
  orn::geometry::plate::GeomPlateSurface plate;
  // The tolerance is scaled with the size, so the fit is asked for the same relative closeness at
  // every scale.
  PlateOutcome o = fitPlate(cloud, std::vector<double>(cloud.own.size(), cloud.tolerance * size), plate);
  if (!o.made)
    return o;
  constexpr int kGrid = 400;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      const Eigen::Vector3d p = (plate.pointAt(double(i) / kGrid, double(j) / kGrid).asVector() - cloud.shift) / size;
      // Measured about the final x and y, which `onPoint` may have moved to a cloud point.
      if (std::hypot(p.x() - x, p.y() - y) < 3.0 * kPlateFinestSpan)
        o.offNear = std::max(o.offNear, std::abs(p.z() - cloud.height(p.x(), p.y())));
    }
  return o;
}

void expectMadeWithinTolerances(const PlateOutcome& o, double bound)
{
  // ASSERT leaves only this function, so a caller runs on after a failure.
  ASSERT_TRUE(o.made) << o.error;
  EXPECT_LE(o.missed, 1.0);
  EXPECT_LE(o.off, bound) << "made as a cliff";
}

void expectRefusedAsContradicting(const PlateOutcome& o)
{
  ASSERT_FALSE(o.made) << describePlate(o, "additions");
  EXPECT_NE(o.error.find("The constraints contradict"), std::string::npos) << o.error;
}

void expectNearTheSheet(const PlateOutcome& o, const PlateOutcome& alone, double highest)
{
  ASSERT_TRUE(alone.made) << alone.error;
  // `highest` is in tolerances of a default cloud: a value of 2 allows five tolerances more than
  // the plate without the additions.
  EXPECT_LE(o.offNear, alone.offNear + 2.5 * highest * PlateCloud{}.tolerance + 2e-6)
      << describePlate(o, "additions") << "; alone " << describePlate(alone, "additions");
}

}  // namespace tolvane::test_support
