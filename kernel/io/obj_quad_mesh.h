#pragma once

// Quad meshes as the OBJ import passes them: flat vertex coordinates (x, y, z per vertex) and
// four 0-based vertex indices per face; a triangle is a quad whose last vertex repeats.

#include <string>
#include <string_view>
#include <vector>

namespace orn_internal {

struct QuadMesh {
    std::vector<double> vertices;
    std::vector<int> quads;

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int quadCount() const { return static_cast<int>(quads.size() / 4); }
};

// Reads "v" lines (three or more finite numbers) and "f" lines (three or four vertex references,
// 1-based or negative relative ones, optionally with texture and normal references after "/");
// faces of more than four vertices and all other statements are skipped. Every number and every
// reference is checked: bad input throws std::invalid_argument naming the line.
QuadMesh parseObjQuadMesh(std::string_view text);

// The file's mesh; std::runtime_error when it cannot be read, std::invalid_argument for bad input.
QuadMesh readObjQuadMesh(const std::string& path);

// Throws std::invalid_argument unless every coordinate is finite and every index names a vertex.
void validateQuadMesh(const QuadMesh& mesh);

// One Catmull–Clark refinement step. Faces are the quads with repeated vertices removed (a quad
// (a, b, c, c) is the triangle a, b, c); each face of k vertices becomes k quads. New vertices:
// the input's vertex points first, then one point per edge, then one per face. Boundaries follow
// the cubic B-spline rule of their boundary curve; corners (vertices of one face) and vertices on
// more than two boundary edges stay where they are.
// Throws std::invalid_argument for a face of fewer than three distinct vertices or an edge shared by
// more than two faces.
QuadMesh catmullClarkStep(const QuadMesh& mesh);

} // namespace orn_internal
