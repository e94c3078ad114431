// Measures that judge an HRBF height surface by the closed-form sheet its cloud was drawn from:
// the largest height error over every cell of its net across the points' box, and the cloud's
// farthest coordinate (for allowances far from the origin); and the flat interface's call that
// makes the surface from a sheet's points and normal constraints, and how far what it makes
// stands off the sheet.
#pragma once

#include "support/hard_fitting.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test_support {

// The largest height error against the sheet over the points' box, at five points across every
// knot span of the net that the box reaches into and at 41 evenly across the box besides (a thin
// strip lies in a few of its cells): the surface is a height sheet whose x and y run affinely with
// u and v.
double heightErrorOverEveryCell(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet);
// The largest angle between the surface's normal and the sheet's at the same points, either way up.
double normalAngleOverEveryCell(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet);
double farthestCoordinate(const HrbfSheet& sheet);
// create_hrbf_surface_from_points_and_normals over the sheet's points and constraints, method 1.
int createHrbf(const HrbfSheet& sheet);
// create_hrbf_mesh_from_samples over the same with the sampling method given (0 rays from the
// centre, 1 rays along z, 2 marching cubes): its vertices (x, y, z each) and triangles (three
// indices each) copied out and the kernel's arrays released, or made false and the refusal's words.
struct HrbfMesh {
  bool made = false;
  std::vector<double> vertices;
  std::vector<int> triangles;
  std::string error;
  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};
HrbfMesh meshSampled(const HrbfSheet& sheet, int method);
// How far the point (x, y, z) lies from the nearest triangle of the mesh, by brute force over all
// of them: to a triangle's plane where its foot falls inside, else to the nearest of its sides.
double fromEveryTriangle(const std::array<double, 3>& p, const HrbfMesh& mesh);
// The mesh of method 1.
HrbfMesh meshAlongZ(const HrbfSheet& sheet);
// How far the surface createHrbf makes from the sheet stands off it over every cell, or -1 where
// it is refused.
double offTheSheet(const HrbfSheet& sheet);
// A cloud drawn over unit coordinates and placed at shift + size · (u, v, height): its box over
// [low, high] and its one normal constraint at the origin, from the unit sheet's height and slopes
// there.
void placeUnitCloud(HrbfSheet& sheet, double shift, double size, const double (&low)[2], const double (&high)[2],
                    double height, double slopeU, double slopeV);
// The distance from the cloud's point k to its eighth nearest other (its farthest other in a
// cloud of fewer than nine), by brute force: the reach the mesh's bare-point allowance names.
double eighthNearest(const HrbfSheet& sheet, int k);
// A point's distance to the triangle abc: to its plane where its foot falls inside, else to the
// nearest of its sides.
double toTriangle(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c);
// The diagonal of the box of the cloud's points and given normals' points, each axis widened by a
// tenth of its length both ways (a flat axis by a tenth of the longest): what the mesh's allowance
// for a triangle's middle is a share of.
double widenedDiagonal(const HrbfSheet& sheet);
// The first sheet from the seed on that lies on a grid, for clouds whose own layout is drawn here.
HrbfSheet gridSheet(std::uint64_t seed, int n, double size, const Point& shift);

}  // namespace tolvane::test_support
