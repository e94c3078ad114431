// How an HRBF height surface made from a scanned cloud is judged against the closed-form sheet the
// cloud was drawn from: the cloud placed from unit coordinates, the widest empty disc between its
// points and the sheet's bend, which together bound how far a sound surface may stray between the
// points, and the verdict on the surface the flat interface makes.
#pragma once

#include "support/hard_fitting.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

using UnitHeight = std::function<double(double, double)>;

// The cloud's points are already placed at shift + size · (u, v, height); its box is [low, high]
// in unit coordinates, its one normal constraint the sheet's own at (normalU, normalV).
void placeUnitSheet(HrbfSheet& sheet, const UnitHeight& unitHeight, double shift, double size, double noise,
                    const double (&low)[2], const double (&high)[2], double normalU, double normalV);

// The diameter of the widest empty disc centred at a point of a steps × steps grid over the box
// (u0, u1, v0, v1), at the grid's points within the region only where one is given.
using UnitRegion = std::function<bool(double, double)>;
double widestGap(const std::vector<std::array<double, 2>>& at, const std::array<double, 4>& box, int steps,
                 const UnitRegion& within = {});

// The convex hull of places over the unit square, counter-clockwise, and whether (u, v) lies
// inside it or within `margin` of it: where a surface interpolates its points rather than runs on.
std::vector<std::array<double, 2>> hullOf(std::vector<std::array<double, 2>> at);
bool nearTheHull(const std::vector<std::array<double, 2>>& hull, double u, double v, double margin);

// The largest second derivative along any direction at (u, v), by second differences of step 1e-3.
double largestBend(const UnitHeight& height, double u, double v);
// Its largest over the box (u0, u1, v0, v1), at a 41 × 41 grid.
double largestBendOverBox(const UnitHeight& height, const std::array<double, 4>& box);

struct SheetJudged {
    bool made = false;
    double off = 0.0;     // of the size, along the sheet's normal
    double allowed = 0.0; // of the size
    std::string reason;
};

// The surface createHrbf makes of the sheet, its height error over every cell taken along the
// normal of the sheet's steepest slope; a refusal keeps the kernel's words.
SheetJudged judgedOnTheSheet(const HrbfSheet& sheet, double steepest, double gap, double allowed);

void expectMadeWithinItsAllowance(const SheetJudged& j);
// More than a thousand records are refused naming that limit.
void expectRefusedNamingTheLimit(const SheetJudged& j);

} // namespace tolvane::test_support
