#pragma once

// Holes on the parabolic cylinder z = κ y² / 2 whose sides' neighbours are the sheet's exact
// biquadratic bands, their parameters doing something at the hole's corners (ending there, knotted,
// creased, folded back, closed round through a ridge), drawn any way; the constrained Coons patch
// held to them and judged against the sheet's closed form and the plain band's patch.

#include "support/held_coons_patch.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::test_support::sheet_holes {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// The bounds a made patch keeps: the tolerance asked and how far it may leave the sheet, of the
// size; how far its normal may turn from the sheet's along a side, rad; the curvature across a
// side it may miss, of the larger of 1 / size and the sheet's bend.
constexpr double kShare = 1e-3, kNormalBound = 1e-2, kBendShare = 1e-2;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// Holes in (x, y), corners at (u, v) = (0, 0), (1, 0), (0, 1), (1, 1): the unit square, a kite with
// its corner (0, 0) at 5°, and a quadrilateral with its corner (1, 0) at 179°.
inline const std::array<Vec2, 4> kSquare{Vec2(0, -0.5), Vec2(1, -0.5), Vec2(0, 0.5), Vec2(1, 0.5)};
inline const std::array<Vec2, 4> kKite{Vec2(0, 0), Vec2(std::cos(2.5 * kDeg), -std::sin(2.5 * kDeg)),
                                       Vec2(std::cos(2.5 * kDeg), std::sin(2.5 * kDeg)), Vec2(1.3, 0)};
inline const std::array<Vec2, 4> kStraightCorner{Vec2(0, -0.5),
                                                 Vec2(0.5 + 0.5 * std::tan(0.5 * kDeg), -0.5 * std::tan(0.5 * kDeg)),
                                                 Vec2(0, 0.5), Vec2(1, 0.5)};

// How far a patch may stand from the plain band's, of the size: 1e-7, and far out 5e4 times the
// rounding of the coordinates (7.1e-7), which the ribbons' second differences over a step of 2e-4
// magnify: the plain band itself drawn backwards, swapped or the other way up parts the patch by
// 1.45e-7 of the size at 1e-4 far, G2.
double samePatchBound(const Placement& place);

// The sheet z = κ y² / 2 over (x, y), its unit normal (upwards) and its normal curvature along a
// direction (signed along that normal).
struct Sheet {
    double bend;

    Vec3 at(const Vec2& xy) const { return {xy.x(), xy.y(), 0.5 * bend * xy.y() * xy.y()}; }
    Vec3 normal(double y) const { return Vec3(0.0, -bend * y, 1.0).normalized(); }
    double curvatureAlong(double y, const Vec3& direction) const {
        const Vec3 n = normal(y);
        const Vec3 d = direction - direction.dot(n) * n;
        return bend * d.y() * d.y() * n.z() / d.squaredNorm();
    }
};

// How the neighbour of a side is drawn along the side: `a` runs from the side's start (0) to its
// end (1).
enum class Along {
    margin,      // one span reaching a third of the side past either corner
    edge,        // one span ending at both corners
    knotted,     // spans meeting at double knots exactly at both corners, the sheet unbent there
    creased,     // as knotted, the spans past the corners folded away from the sheet by 60°
    creasedOff,  // the fold `amount` of the side past each corner (inside the side where below 0)
    closed,      // ending at both corners (or `past` beyond), then closed round through a ridge `amount`
                 // of the side high
    uneven,      // ending at both corners, its parameter running at 3e-3 to 900 side lengths per unit
    foldedBack,  // as knotted, the spans past the corners turned up by `amount` degrees (180 back on it)
};

// As it comes, backwards, a along v, its edge on the side at b = 1, or its parameters along the
// side narrowed to a run 1e-6 long.
enum class Drawn { plain, backwards, swapped, edgeAtOne, narrowed };

struct Neighbour {
    Along along = Along::margin;
    double amount = 0.0;  // of the side: how far off the corners a fold lies, or how high the ridge;
                          // or the turn, degrees
    double past = 0.0;    // of the side: how far past both corners a closed neighbour creases
                          // (inside the side where below 0)
};

struct Case {
    std::string name;
    std::array<Vec2, 4> corners;  // (u, v) = (0, 0), (1, 0), (0, 1), (1, 1) in (x, y)
    double bend;                  // κ
    PlacedScene scene;
    int continuity;
    Neighbour neighbour;       // for every side
    std::vector<Drawn> drawn;  // side by side, repeated
    // Whether the hole's Coons patch is the sheet: y runs affinely over it, or the sheet is flat.
    bool onTheSheet = true;
};

std::ostream& operator<<(std::ostream& out, const Case& c);

struct Drawing {
    Placement place;
    std::array<int, 4> sides{}, neighbours{};
};

Drawing drawingOf(const Case& c, const Neighbour& neighbour, const std::vector<Drawn>& drawn);

// Every side held in full to its neighbour, within 1e-3 of the size.
HeldCoons coonsOf(const Case& c, const Drawing& d);

// What a patch does against the sheet, in the hole's units (curvature times the size) and radians:
// how far its rim leaves the sides, its normal turns from the sheet's along them and its curvature
// across them misses the sheet's, and how far it stands off the sheet.
struct Judged {
    double rimGap = 0.0, turn = 0.0, bendMiss = 0.0, off = 0.0;

    std::string told() const {
        std::ostringstream out;
        out << "rim " << rimGap << ", turn " << turn << ", bend miss " << bendMiss << ", off " << off;
        return out.str();
    }
};

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& patch);

inline const std::vector<Drawn> kPlain{Drawn::plain};
inline const std::vector<Drawn> kBackwards{Drawn::backwards};
inline const std::vector<Drawn> kSwapped{Drawn::swapped};
inline const std::vector<Drawn> kMixed{Drawn::backwards, Drawn::swapped, Drawn::edgeAtOne, Drawn::plain};
inline const std::vector<Drawn> kMixedOtherWay{Drawn::edgeAtOne, Drawn::backwards, Drawn::plain, Drawn::swapped};

// The hole with every neighbour the plain band past both corners, drawn plainly.
HeldCoons referenceOf(const Case& c, Drawing& d);

// Made as the plain band's patch drawn any way, and held: on its sides, its normal and (asked G2)
// its curvature across them the sheet's, and (where its Coons patch is) on the sheet.
void expectHeldAsThePlainBand(const Case& c);
// The same verdict as drawn plainly: the same patch, held, or the same refusal in the same words.
void expectSameVerdictAsDrawnPlainly(const Case& c);

}  // namespace tolvane::test_support::sheet_holes
