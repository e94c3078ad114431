// Clouds drawn on two faces close together, each face with normals of its own, and how the normals
// estimated from them are judged: two sheets of coaxial cylinders, the outer and inner faces of a
// thin spherical shell, a sheet folded back on itself, and a sheet ending just short of a wall
// that stands across it, a few spacings of the points between the faces, noisy, at any size and
// far out.
#pragma once

#include "foundation/point.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test_support::facing_sheets {

// In units of the size:
// - coaxial: a quarter turn of the cylinder of radius 1 about y, 1.6 along it, and the same turn
//   of the coaxial cylinder `apart` spacings inside;
// - shell: the whole sphere of radius 1 and the concentric one `apart` spacings inside;
// - hairpin: two flat arms 1.6 long and wide, `apart` spacings apart, joined at one end by a half
//   cylinder;
// - wall: a flat sheet 1 by 1.2 ending `apart` spacings short of the wall across it, which stands
//   0.6 above and below the sheet and is as wide.
enum class Faces { coaxial, shell, hairpin, wall };

struct FacingCase {
    const char* name = "";
    Faces faces = Faces::coaxial;
    double apart = 3.0;     // between the faces, in spacings
    double spacing = 0.05;  // between neighbouring points, of the size
    double noise = 0.0;     // of the spacing, along the normal
    double sparser = 1.0;   // the second face's spacing (the inner, the lower arm, the wall's) in spacings
    double size = 1.0;
    bool farOut = false;    // shifted a thousand sizes out
    std::uint64_t seed = 1;
};

struct FacingCloud {
    std::vector<orn::foundation::Point3D> points;
    std::vector<std::array<double, 3>> normals;  // the true unit normal at each point
    // All but the hairpin's half cylinder and its arms' points within the reach of the 16 nearest
    // (3 of the wider spacing) of it: across the joins the curvature jumps from the flat arms' to the half
    // cylinder's, which is no wider than the reach.
    std::vector<bool> judged;
    double leastRadius = 0.0;  // of curvature, over the faces judged; 0 where all are flat
    double shift = 0.0;        // of every coordinate
};

FacingCloud facingCloud(const FacingCase& c);

// Every normal judged within 8e-3 rad of its face's, three noises per spacing, and half the cube
// of the reach of 3 of the wider spacing over the least radius of curvature (the slope the
// circle's fourth order tips a quadratic through the reach by).
void expectOwnNormals(const FacingCase& c);

std::string facingName(const ::testing::TestParamInfo<FacingCase>& drawn);

}  // namespace tolvane::test_support::facing_sheets
