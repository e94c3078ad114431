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
// The cloud with a hole of `radius` own units about (x, y), where only `keep` points of the sheet
// are left, evenly about it `ring` own units out (turned by `phase` radians), so that they hold
// the place from every side however few they are.
void thinAbout(PlateCloud& cloud, double x, double y, double radius, int keep, double ring, double phase);
// The turn at which four points evenly about (x, y) lie on one plane as far as the sheet's bending
// there goes: its curvature's part that alternates from one to the next vanishes, so that each
// foretells the others' heights but for the sheet's third derivatives.
double levelRingTurn(const PlateCloud& cloud, double x, double y);

// How far a plate stands off the sheet, in own units, over the cloud's box less `margin` each
// side: heights at `grid` × `grid` points of the plate's parameters whose foot lies there.
double offSheet(const PlateCloud& cloud, const std::function<orn::foundation::Point3D(double, double)>& plateAt,
                double margin, int grid);

// How far a point lies from the plate (a tolerance is a distance from the point, shorter on a
// slope than the height over its foot): to the plate's point nearest it that Newton steps on
// (S - p) . Su = (S - p) . Sv = 0 reach from the foot, each a point of the plate.
double distanceFromPlate(const orn::geometry::plate::GeomPlateSurface& plate, const orn::foundation::Point3D& point);

// The sheet's gradient over (x, y), by central differences of its closed form.
Eigen::Vector2d sheetGradient(const PlateCloud& cloud, double x, double y);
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

// A point added `dx`, `dy` (in finest spans) off the place the additions are made about, `across`
// cloud tolerances off the sheet along its normal, with a tolerance of the cloud's.
struct AddedPoint {
  double dx, dy, across;
};

// The plate through `cloud` with `added` about (x, y) (the cloud's nearest point when `onPoint`),
// placed at `size`, `sizesOut` sizes from the origin; its figure near the place is how far it
// stands off the sheet in height within three finest spans of it.
PlateOutcome plateWithAdded(PlateCloud cloud, double x, double y, const std::vector<AddedPoint>& added,
                            double size = 1.0, double sizesOut = 0.0, bool onPoint = true);

// Made, each point met, standing within `bound` of the sheet.
void expectMadeWithinTolerances(const PlateOutcome& o, double bound);
void expectRefusedAsContradicting(const PlateOutcome& o);
// How near the additions a made plate may stand off the sheet: as far as the plate through the
// cloud alone stands off it there, and two and a half times what the highest of them climbs off it
// in height (`highest`, in cloud tolerances: a net of the finest span rising to meet a point half a
// span from another overshoots it, most by the plate's corners), and a hair.
void expectNearTheSheet(const PlateOutcome& o, const PlateOutcome& alone, double highest);

}  // namespace tolvane::test_support
