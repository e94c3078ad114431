// Point clouds for the plate that the other generators do not draw, each keeping its closed-form
// sheet as the truth that judges a plate: dense scattered points of sheets with sharp but real
// features (a Gaussian bump or ridge two to five spans of the plate's finest net wide, a steep
// smooth step tanh(x / w)), of a bowl curving eight times as tightly as the gentle sheet, of the
// gentle sheet with points clustered within 1e-6 of each other or heights off by up to the
// tolerance, and of planes tilted to slopes of 3 to 10; and points stacked over one another
// (in the middle, or on the cloud's edge where the others hold the place from one side only),
// a few tolerances apart in height. Each cloud is drawn in its own units on [-1, 1]² and placed
// at any size and shift.
#pragma once

#include "construction/plate_patch.h"
#include "foundation/point.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

enum class PlateSheet { Gentle, Bump, Ridge, Step, Bowl, Clustered, Noisy, Tilted };

struct PlateCloud {
  std::string name;
  std::function<double(double, double)> height;  // the sheet, in the cloud's own units
  std::vector<Eigen::Vector3d> own;              // the points in own units
  double size = 1.0;
  Eigen::Vector3d shift = Eigen::Vector3d::Zero();
  double tolerance = 1e-6;  // each point's, in own units

  Eigen::Vector3d world(const Eigen::Vector3d& p) const { return shift + size * p; }
  std::vector<orn::foundation::Point3D> worldPoints() const;
};

// The span of the finest net of a plate over [-1, 1]² in own units (64 control points a side).
constexpr double kPlateFinestSpan = 2.0 / 61.0;

// `count` points of the sheet scattered over [-1, 1]² from the seed, of the given class;
// `feature` is the bump's, ridge's or step's width in finest spans, or the tilted plane's slope.
PlateCloud plateCloud(PlateSheet sheet, std::uint64_t seed, int count, double feature = 0.0);

// The points above `base` (an index of cloud.own) by `gaps` tolerances each, `parted` own units
// off it along x: stacked points.
void stackOver(PlateCloud& cloud, std::size_t base, const std::vector<double>& gaps, double parted);
// The index of the point nearest (x, y).
std::size_t nearestTo(const PlateCloud& cloud, double x, double y);

// How far a plate stands off the sheet, in own units, over the cloud's box less `margin` each
// side: heights at `grid` × `grid` points of the plate's parameters whose foot lies there.
double offSheet(const PlateCloud& cloud, const std::function<orn::foundation::Point3D(double, double)>& plateAt,
                double margin, int grid);

// How far a point lies from the plate (a tolerance is a distance from the point, shorter on a
// slope than the height over its foot): to the plate's point nearest it that Newton steps on
// (S - p) . Su = (S - p) . Sv = 0 reach from the foot, each a point of the plate.
double distanceFromPlate(const orn::geometry::plate::GeomPlateSurface& plate, const orn::foundation::Point3D& point);

// A point `up` own units off the sheet along its normal over (x, y).
Eigen::Vector3d alongTheNormal(const PlateCloud& cloud, double x, double y, double up);

// A plate through a cloud: made, or the error it gave; the farthest point from it over its own
// tolerance; how far it stands off the sheet, in own units, over the cloud's box less 0.05 each
// side, and so near the place a hunt looks at (each hunt says where).
struct PlateOutcome {
  bool made = false;
  std::string error;
  double missed = 0.0;
  double off = 0.0;
  double offNear = 0.0;
};

// Builds `plate` through the cloud's world points, point k within tolerances[k] (world units), and
// measures it but for how far it stands off the sheet near any place.
PlateOutcome fitPlate(const PlateCloud& cloud, const std::vector<double>& tolerances,
                      orn::geometry::plate::GeomPlateSurface& plate);
// What the outcome says, its figure near the place named as near `near`.
std::string describePlate(const PlateOutcome& o, const char* near);
// Whether the plate with points added was made; if so every point met within its tolerance, if
// not refused only where `mayRefuse`, naming its figure. `alone` is the plate without them.
bool expectMetOrRefusedNamingTheFigure(const PlateOutcome& o, const PlateOutcome& alone, bool mayRefuse,
                                       const char* near);

}  // namespace tolvane::test_support
