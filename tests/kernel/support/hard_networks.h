// Curve networks and surface pairs that are ordinary for a designer and hard for the engines that
// fill networks with patches and join surfaces: non-convex faces (an L, a U, a T, a notched house,
// a star),
// long narrow strips, convex polygons, a face split in two (an open network of several faces),
// straight-edged polyhedra (no tangent plane at their corners), faces on a sphere, straight sides
// given as rational curves, panels whose sides meet tangentially (rounded rectangles, discs of
// arcs, slots), sides that bend or wave between convex corners, slivers and right triangles of
// aspect 10 to 30, a chamfered square, polygons whose sides bend in deeply, loops left open by a gap, and all of it scaled from 1e-4 to 1e5, turned and
// shifted far from the origin. Each case carries its own truth: the outline of its face and the
// plane or sphere it lies on.
//
// The surface pairs face each other across a seam with the same control count, degree and knots
// along it, rational or not, either end of the second surface at the seam, domains other than the
// unit square, far from the origin.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test_support {

enum class NetworkShape {
  L,
  U,
  NotchedHouse,
  Convex,
  Strip,
  SplitL,
  Prism,
  Pyramid,
  T,
  Star,
  RoundedRectangle,  // four lines and four quarter arcs, every corner tangent
  Slot,              // two lines and two half discs (each of two quarter arcs)
  ArcDisc,           // a disc of three or four arcs
  CurvedSide,        // a rectangle or an L with one side wavy or bent in or out between its corners
  Sliver,            // a triangle of aspect 10 to 30 with its apex between the base's ends
  RightTriangle,     // a right triangle of aspect 10 to 30
  Chamfer,           // a square with one corner cut off by 0.01 to 0.05 of its side
  OpenLoop,          // a pentagon whose third side ends 1e-3 to 0.5 beside its corner
  SelfTouching,      // a loop of lines that meets itself: two rectangles touching at a corner, a
                     // notch whose tip reaches the opposite side or whose flat bottom runs along it,
                     // or a bow tie whose sides cross
  ShortSide,         // a quadrilateral with one side 1e-3 to 1e-2 of the others
  SharpRhombus,      // a rhombus with corners of 5 to 15 degrees
  Crescent,          // a disc less an overlapping disc, four arcs meeting at two tips of 16 to 40 degrees
  Band,              // 3 to 12 faces round a cylinder in 1 to 3 rows: arcs round it, lines along it
  Ring,              // a flat ring of 3 to 12 faces round in 1 to 3 rows: arcs and radial lines
  ThinCrescent,      // a crescent as above with tips of 4 to 16 degrees
  Lens,              // two discs' common part: arcs of radii 1 and 1 to 4 meeting at tips of 2 to 20 degrees
  LopsidedCrescent,  // a crescent with tips of 2 to 20 degrees whose arcs are split off their middles
  ThinRhombus,       // a rhombus with corners of 1 to 5 degrees
  SliverBesideSquare,  // a square and a sliver on one side of it, corners of 0.5 to 6 degrees
  NearlyClosedLoop,  // a pentagon whose third side ends 1e-8 to 1e-7 beside its corner, listed there
  // Bands of 3 to 8 faces round in 1 or 2 rows whose curves are each drawn either way at random,
  // rims of rational quadratic pieces:
  EitherWayBand,  // round a cylinder
  WavyBand,       // round a cylinder, both rims waving along its axis
  EllipticBand,  // round an elliptic cylinder of aspect 1.5 to 4, its top rim cut by a tilted plane
  ConeBand,      // round a frustum of a circular or elliptic cone, its top 0.3 to 1.8 of its base
  SteepBand,     // round a circular cylinder, its top rim cut by a plane rising 1.5 to 4 radii per
                 // radius across the axis, so that the rim meets the lines along the axis aslant
  HoledPlate,    // a flat plate of 2 or 3 cells in a row, each with a round hole: four faces a cell
  NearlyTouching,  // a notch whose tip stops 1e-7 to 1e-5 of the size short of the opposite side
  ThinLens,        // a lens as above with tips of 0.5 to 2 degrees
  CrossingSides,   // a rectangle 2 to 4 long whose long sides are arcs bent in so far that they
                   // cross each other, every corner a plain one
  // A band of 3 to 12 faces round a circle whose rulings turn half a turn about it on the way
  // round: one side and one rim, no G1 surface with an inside and an outside; curves drawn either
  // way at random.
  MobiusBand,
  TouchingDiscs,  // two discs of arcs touching at one point, a node of both, where their arcs leave
                  // two by two in one direction; curves drawn either way at random
  FoldedBack,     // a rectangle and one on its side folded back onto it through half a turn (or
                  // nearly): no G1 surface; curves drawn either way at random
  FlatEllipticBand,  // as an elliptic band, round an elliptic cylinder of aspect 5 to 10
  HoledBand,  // four faces round a cylinder, one holed by a round hole and split into four faces round
              // it: three boundary loops; curves drawn either way at random
  // A convex polygon of 3 to 6 corners with one to all of its sides bent in, each by 0.3 to 0.49
  // of its length or by the deepest that leaves a simple face whose every corner turns its way:
  // arcs and cubics on a plane, arcs on a sphere.
  BentIn,
};

struct NetworkCase {
  std::string name;  // the shape and its draws, for failure messages
  NetworkShape shape = NetworkShape::Convex;
  // The arrays create_g2_multi_patch_surface takes.
  std::vector<int> curve_ids;
  std::vector<double> points;
  std::vector<int> point_counts;
  std::vector<int> endpoints;
  // Faces the network closes, and whether a G1 surface through its curves exists at all.
  int faces = 0;
  bool has_g1_surface = true;
  // An open loop: how far (model units) the end of its third side stands off the corner where
  // the fourth side starts; 0 for a closed one. A nearly touching loop: how far it passes itself.
  double gap = 0.0;
  // Whether that side is listed as ending at the corner's node rather than at a node of its own.
  bool end_off_node = false;
  // The face's outline in its own plane coordinates (counter-clockwise) and where that plane
  // stands: world = origin + scale (x e1 + y e2) on a plane, or on a sphere of radius `scale`
  // about `origin` the gnomonic image origin + scale · unit(x e1 + y e2 + normal), which maps the
  // outline's straight sides onto great-circle arcs. Polyhedra leave the outline empty. Curved
  // sides are in the outline as dense polylines, which stray from the curves by at most
  // `outline_chord` model units.
  std::vector<Eigen::Vector2d> outline;
  double outline_chord = 0.0;
  bool on_sphere = false;
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double scale = 1.0;
  // A band lies on the cylinder of radius `scale` about the axis `normal` through `origin`, from
  // there to `band_height` along the axis; a ring lies on its plane between these radii about
  // `origin`. Both have two boundary loops and no outline.
  bool on_cylinder = false;
  double band_height = 0.0;
  std::array<double, 2> ring_radii = {0.0, 0.0};
  // A band's cross-section at height h along the axis is the ellipse scale ρ(h) (a cos θ e1 +
  // b sin θ e2), ρ growing from 1 at the base to `taper` at `band_height`, and its rims are at
  // heights (model units) `rims` of θ: the band is the part of that cylinder or cone between them.
  std::array<double, 2> semi_axes = {1.0, 1.0};
  double taper = 1.0;
  std::array<std::function<double(double)>, 2> rims;
  // A holed plate's holes in plane coordinates: centre x, y and radius; its outline is the plate's.
  std::vector<std::array<double, 3>> holes;

  int create(int* surface) const;
  Eigen::Vector3d world(const Eigen::Vector2d& local) const;
  // Truths about a model point: its plane coordinates, how far it lies from the plane or sphere,
  // and how far outside the outline (0 inside), both in model units.
  Eigen::Vector2d local(const Eigen::Vector3d& point) const;
  double offSurface(const Eigen::Vector3d& point) const;  // from the cylinder or cone for a band
  double outsideOutline(const Eigen::Vector3d& point) const;  // or inside a hole
  // How far a point lies beyond a band's rims along its axis or outside a ring's radii.
  double outsideBand(const Eigen::Vector3d& point) const;
  // Which way a band faces at a point: out of its cylinder or cone (across the axis).
  Eigen::Vector3d outward(const Eigen::Vector3d& point) const;
  // The face's true area: the outline's less its holes for a plane; on a sphere, integrated over
  // the outline; a band's or ring's between its rims.
  double area() const;
};

// Where a drawn network is put in place of its drawn scale (1e-4 to 1e5) or its drawn shift (up to
// a million sizes of the face): the shift is given in sizes of the face, along the drawn shift's
// direction (or one across the face's plane where none was drawn). The draws are the same either
// way, so the same face can be made at the origin and far from it.
struct Placement {
  std::optional<double> scale;
  std::optional<double> shift_in_sizes;
};

// A network of the shape with random proportions, placement and curve kinds.
NetworkCase hardNetwork(HardInputRandom& random, NetworkShape shape, const Placement& placement = {});

// A convex panel of `sides` sides (3 or more) with its corners on an ellipse of aspect 1 to 5, so
// that some corners are sharp and others obtuse, each side an arc bulging out by up to a tenth
// of what either of its corners can give (or a line where that is next to nothing), placed as
// every panel is.
NetworkCase hardCurvedPolygon(HardInputRandom& random, int sides);

// A convex polygon of `sides` straight sides (4 or more) with its corners on a circle: one corner
// of 10 degrees, one side a hundredth of the others, or a corner of 179 degrees, placed where
// the placement asks.
NetworkCase hardLopsidedPolygon(HardInputRandom& random, int sides, const Placement& placement = {});

// Two spline surfaces whose boundaries face each other across a seam.
struct StitchPair {
  std::string name;
  int first = 0;
  int second = 0;
  int boundary1 = 1;  // stitching numbering: 0 smallest v, 1 largest v
  int boundary2 = 0;
  bool first_rational = false;
  bool second_rational = false;
  double size = 1.0;    // of the pair's control nets
  double extent = 1.0;  // the largest coordinate they reach
  bool reversed_rows = false;  // the second's rows run the other way along the seam
  int along_degree = 1;        // along the seam (u of both), over uniform knots
  int along_spans = 1;
};

// How the second surface of a pair meets the first. By default it lies across an open seam.
// `creased` puts it on the first's own seam row, each of its columns continuing the first's
// straight column across the seam turned about the x axis of the pair's frame by `crease` radians
// and bent out of it by `bend` (a fraction of the width, at its far row): with neither, the two are
// one ruled surface, G2 and more across the seam; a crease breaks G1 there, a bend only G2.
// `reversed_rows` runs its rows the other way along the seam.
struct SeamShape {
  bool reversed_rows = false;
  bool creased = false;
  double crease = 0.0;
  double bend = 0.0;
};

// Stores both surfaces; `first_rational` and `second_rational` make NURBS surfaces with random
// weights (their seam rows too, but for creased pairs, whose seam rows keep weight 1 so the
// seam is one curve), else B-spline surfaces.
StitchPair hardStitchPair(HardInputRandom& random, bool first_rational, bool second_rational,
                          const SeamShape& shape = {});

}  // namespace tolvane::test_support
