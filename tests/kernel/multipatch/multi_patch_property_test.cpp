// G2 multi-patch surfaces over generated networks, judged by each network's own outline: every
// face of a network that has a G1 surface is made, its patches (one per convex piece of a
// non-convex face) inside its outline and on its plane, meeting G1 and G2 along every seam, their
// tessellation facing one way throughout and covering the face's true area. Folds are looked for
// in every cell of a fine grid graded towards the patches' edges, with the corners of each piece
// on its grid lines and the cells refined round them, where a thin fold hides between the
// samples of a coarse one.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "network_fixtures.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchProperties : public tolvane_test::RegistryTest {};

// Share of a plane face's area its mesh may miss at resolution 21: the grid cuts the corners of
// three- and five-sided pieces, whose corners are no mesh vertices.
constexpr double kAreaCut = 0.03;

Eigen::Vector3d evaluated(int surface, int face, double u, double v)
{
    double p[3] = {0, 0, 0};
    EXPECT_EQ(evaluate_g2_multi_patch_surface(surface, face, u, v, p), 0);
    return {p[0], p[1], p[2]};
}

// Every face at a grid of its parameters (its pieces' strips of u), boundaries included: inside
// the outline and on the plane to 1e-9 of the face's size and the rounding of its place (a
// sphere's faces only inside, to the gnomonic bound: the patch approximates the sphere).
void expectInsideTheOutline(const NetworkCase& network, int surface)
{
    constexpr int kGrid = 24;
    const double tolerance = (network.on_sphere ? 1e-6 : 1e-9) * network.scale + network.outline_chord +
                             64 * std::numeric_limits<double>::epsilon() * network.origin.norm();
    double spill = 0.0;
    double off = 0.0;
    for (int face = 0; face < network.faces; ++face)
        for (int i = 0; i <= kGrid; ++i)
            for (int j = 0; j <= kGrid; ++j) {
                const Eigen::Vector3d p = evaluated(surface, face, double(i) / kGrid, double(j) / kGrid);
                spill = std::max(spill, network.outsideOutline(p));
                if (!network.on_sphere)
                    off = std::max(off, network.offSurface(p));
            }
    EXPECT_LE(spill, tolerance) << "the patch leaves the outline";
    EXPECT_LE(off, tolerance) << "the patch leaves the plane";
}

// The surface's tessellation at the resolution: each triangle's first corner and its area vector
// (twice its area along its normal, as its corners run).
struct MeshTriangle {
    Eigen::Vector3d corner;
    Eigen::Vector3d area;
};

std::vector<MeshTriangle> meshOf(int surface, int resolution)
{
    double* points = nullptr;
    int* triangles = nullptr;
    int point_count = 0;
    int triangle_count = 0;
    EXPECT_EQ(tessellate_g2_multi_patch_surface(surface, resolution, &points, &point_count, &triangles,
                                                &triangle_count),
              0);
    const auto at = [&](int k) { return Eigen::Vector3d(points[3 * k], points[3 * k + 1], points[3 * k + 2]); };
    std::vector<MeshTriangle> mesh;
    for (int t = 0; t < triangle_count; ++t) {
        const Eigen::Vector3d a = at(triangles[3 * t]);
        mesh.push_back({a, (at(triangles[3 * t + 1]) - a).cross(at(triangles[3 * t + 2]) - a)});
    }
    free_g2_multi_patch_tessellation(points, triangles);
    return mesh;
}

// At each resolution (of 7 and 21 a patch unless asked) every triangle faces the way of all the
// others, across the pieces of a face too (no triangle turns over, none has no area), and on a
// plane the mesh covers the face's area at 21 to what the grid cuts off at corners that are not
// mesh vertices.
void expectTrianglesFaceOneWay(const NetworkCase& network, int surface, int patches,
                               const std::vector<int>& resolutions = {7, 21})
{
    for (const int resolution : resolutions) {
        const std::vector<MeshTriangle> mesh = meshOf(surface, resolution);
        const auto per_patch = static_cast<std::size_t>(2 * (resolution - 1) * (resolution - 1));
        ASSERT_EQ(mesh.size(), per_patch * static_cast<std::size_t>(patches));
        double way = 0.0;
        double area = 0.0;
        std::vector<double> facing;
        for (const MeshTriangle& t : mesh) {
            const Eigen::Vector3d up =
                network.on_sphere ? Eigen::Vector3d((t.corner - network.origin).normalized()) : network.normal;
            facing.push_back(t.area.dot(up) / t.area.norm());
            way += facing.back();
            area += 0.5 * t.area.norm();
        }
        int turned = 0;
        for (double f : facing)
            turned += !(f * way > 1e-9) ? 1 : 0;
        EXPECT_EQ(turned, 0) << "triangles turned over or without area at resolution " << resolution;
        if (resolution == 21 && !network.on_sphere) {
            EXPECT_NEAR(area, network.area(), kAreaCut * network.area()) << "mesh area";
        }
    }
}

// Grid lines of one patch along u and v: 101 each way, and about each corner of the piece that
// lies on a side of the square (the corners of three- and five-sided pieces) a line through it
// with lines at half, a quarter and an eighth of a cell either side, and as near to the square's
// side as those: no corner of the piece is cut off and the cells round it are finer.
std::pair<std::vector<double>, std::vector<double>> refinedLines(const std::vector<double>& corners_u,
                                                                 const std::vector<double>& corners_v)
{
    constexpr int kCells = 100;
    std::vector<double> us;
    for (int k = 0; k <= kCells; ++k)
        us.push_back(double(k) / kCells);
    std::vector<double> vs = us;
    const auto refine = [](std::vector<double>& along, std::vector<double>& across, double corner) {
        along.push_back(corner);
        for (double part : {0.5, 0.25, 0.125}) {
            const double step = part / kCells;
            along.insert(along.end(), {corner - step, corner + step});
            across.insert(across.end(), {step, 1 - step});
        }
    };
    for (double corner : corners_u)
        refine(us, vs, corner);
    for (double corner : corners_v)
        refine(vs, us, corner);
    // Sorted, inside the square, and without lines so close that a cell between them is rounding.
    // Two corners on opposite sides at one height are found apart by up to 5e-7 where the patch
    // barely moves along the square's side beside a thin piece's corner (a million sizes out its
    // points there are one double over a step of 1e-7): lines that close are one line, or the
    // cell between them has no area though the patch does.
    for (std::vector<double>* lines : {&us, &vs}) {
        std::erase_if(*lines, [](double t) { return t < 0.0 || t > 1.0; });
        std::sort(lines->begin(), lines->end());
        lines->erase(std::unique(lines->begin(), lines->end(), [](double a, double b) { return b - a < 1e-5; }),
                     lines->end());
    }
    return {us, vs};
}

// Where on the square's sides the patch reaches each of its corners: the nearest of dense
// samples, refined by golden sections. (u along the sides v = 0 and v = 1, v along the others.)
std::pair<std::vector<double>, std::vector<double>> cornerLines(const tolvane::g2_system::gregory_patch::GregoryPatch& p)
{
    std::vector<double> us;
    std::vector<double> vs;
    constexpr int kSamples = 400;
    for (int corner = 0; corner < p.num_sides(); ++corner) {
        const Eigen::Vector3d target = p.ribbon(corner).position(0.0);
        double best = std::numeric_limits<double>::infinity();
        int best_side = 0;
        double best_t = 0.0;
        const auto point = [&](int side, double t) {
            switch (side) {
                case 0: return p.evaluate(t, 0.0);
                case 1: return p.evaluate(1.0, t);
                case 2: return p.evaluate(t, 1.0);
                default: return p.evaluate(0.0, t);
            }
        };
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k <= kSamples; ++k) {
                const double d = (point(side, double(k) / kSamples) - target).norm();
                if (d < best) {
                    best = d;
                    best_side = side;
                    best_t = double(k) / kSamples;
                }
            }
        double low = std::max(0.0, best_t - 1.0 / kSamples);
        double high = std::min(1.0, best_t + 1.0 / kSamples);
        for (int k = 0; k < 60; ++k) {
            const double a = high - 0.618 * (high - low);
            const double b = low + 0.618 * (high - low);
            if ((point(best_side, a) - target).norm() < (point(best_side, b) - target).norm())
                high = b;
            else
                low = a;
        }
        (best_side % 2 == 0 ? us : vs).push_back(0.5 * (low + high));
    }
    return {us, vs};
}

// Every cell of every patch on its refined grid faces the way of the face (the plane's normal, or
// out of the sphere) with area, in both triangles of the diagonal that suits it (where a square's
// corner lies on a piece's side, three of a cell's points are on one line); on a plane the
// triangles and what their boundary's chords leave of curved sides cover the face's true area to
// 1e-4 of it (of its outline's polyline where curved).
void expectNoFoldInAnyCell(const NetworkCase& network, int surface)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr);
    const auto up = [&](const Eigen::Vector3d& at) {
        return network.on_sphere ? Eigen::Vector3d((at - network.origin).normalized()) : network.normal;
    };
    // A triangle's facing relative to its two sides' lengths, so that a sliver of a cell counts
    // as much as a square, its area, and the most the rounding of its corners, δ = 4 ulps of where
    // they lie, can read as that facing: 2δ (1 / |b − a| + 1 / |c − a|). A cell a thousandth of a
    // thin piece a million sizes of its face out holds few digits of its shape, and its facing is
    // told only to that.
    struct Facing {
        double facing;
        double area;
        double rounding;
    };
    const auto facing = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c) {
        const Eigen::Vector3d twice = (b - a).cross(c - a);
        const double sides = (b - a).norm() * (c - a).norm();
        if (!(sides > 0.0))
            return Facing{0.0, 0.0, 0.0};
        const double rounding =
            8 * std::numeric_limits<double>::epsilon() * a.norm() * (1 / (b - a).norm() + 1 / (c - a).norm());
        return Facing{twice.dot(up(a)) / sides, 0.5 * twice.norm(), rounding};
    };
    // A cell's two triangles along the diagonal that suits it, judged by the worse one whichever
    // way the patch faces (its facing, of smaller size, and that facing's rounding), their area
    // and the first diagonal's facings' sum.
    struct JudgedCell {
        Facing worse;
        double area;
        double turn;
    };
    const auto judged = [&](const Eigen::Vector3d& p00, const Eigen::Vector3d& p10, const Eigen::Vector3d& p11,
                            const Eigen::Vector3d& p01) {
        const Facing t1 = facing(p00, p10, p11);
        const Facing t2 = facing(p00, p11, p01);
        const Facing t3 = facing(p00, p10, p01);
        const Facing t4 = facing(p10, p11, p01);
        const auto worst = [](const Facing& a, const Facing& b) {
            return std::max(std::min(a.facing, b.facing), std::min(-a.facing, -b.facing));
        };
        const bool first = worst(t1, t2) >= worst(t3, t4);
        const auto [g1, g2] = first ? std::pair{t1, t2} : std::pair{t3, t4};
        return JudgedCell{std::abs(g1.facing) < std::abs(g2.facing) ? g1 : g2, g1.area + g2.area,
                          t1.facing + t2.facing};
    };
    // Each cell's worse triangle, in the patches' own way round (the same for all of them, as
    // the coarser check holds): a fold turns some cells against the rest, by more than their
    // rounding. A cell that turns is looked at again in 8 × 8 cells of its own: a fold turns
    // cells at every size, while a thin cell beside a curved side, so sheared that its points are
    // nearly on one line, can turn only because its straight edges cut across the curve.
    struct Cell {
        Facing worse;
        int patch_id;
        double u0, u1, v0, v1;
    };
    // How far the facing holds the way round, beyond what its rounding can read (> 0 where it
    // faces that way).
    const auto held = [](const Facing& f, double way) { return (way > 0.0 ? f.facing : -f.facing) + f.rounding; };
    const auto finest = [&](const auto& p, double way, double u0, double u1, double v0, double v1) {
        constexpr int kParts = 8;
        double least = std::numeric_limits<double>::infinity();
        const auto at = [&](int a, int b) {
            return p.evaluate(u0 + (u1 - u0) * a / kParts, v0 + (v1 - v0) * b / kParts);
        };
        for (int a = 0; a < kParts; ++a)
            for (int b = 0; b < kParts; ++b)
                least = std::min(
                    least, held(judged(at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)).worse, way));
        return least;
    };
    std::vector<Cell> cells;
    double area = 0.0;
    double way = 0.0;
    // What the grid's straight edges along the square's sides leave of a curved side, each the
    // parabolic segment of two thirds of its chord times the side's height over its middle, out
    // of the face where the side bulges out and into it where it bends in (signed as the cells
    // are, in the patches' way round).
    double cut = 0.0;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        const auto [corners_u, corners_v] = cornerLines(p);
        const auto [us, vs] = refinedLines(corners_u, corners_v);
        // Each side of the square: its lines, where it lies, whether it runs along u, and the sign
        // of an outward bulge's turn as the side's lines run.
        struct SquareSide {
            const std::vector<double>* lines;
            double fixed;
            bool along_u;
            double outward;
        };
        for (const SquareSide& side : {SquareSide{&us, 0.0, true, -1.0}, SquareSide{&us, 1.0, true, 1.0},
                                       SquareSide{&vs, 0.0, false, 1.0}, SquareSide{&vs, 1.0, false, -1.0}}) {
            const auto at = [&](double t) {
                return side.along_u ? p.evaluate(t, side.fixed) : p.evaluate(side.fixed, t);
            };
            const std::vector<double>& lines = *side.lines;
            for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
                const Eigen::Vector3d a = at(lines[k]);
                const Eigen::Vector3d b = at(lines[k + 1]);
                const Eigen::Vector3d middle = at(0.5 * (lines[k] + lines[k + 1]));
                cut += side.outward * 2.0 / 3.0 * (b - a).cross(middle - a).dot(up(a));
            }
        }
        std::vector<Eigen::Vector3d> row(us.size());
        std::vector<Eigen::Vector3d> below;
        for (std::size_t j = 0; j < vs.size(); ++j) {
            for (std::size_t i = 0; i < us.size(); ++i)
                row[i] = p.evaluate(us[i], vs[j]);
            for (std::size_t i = 0; j > 0 && i + 1 < us.size(); ++i) {
                const JudgedCell cell = judged(below[i], below[i + 1], row[i + 1], row[i]);
                way += cell.turn;
                area += cell.area;
                cells.push_back({cell.worse, patch_id, us[i], us[i + 1], vs[j - 1], vs[j]});
            }
            below = row;
        }
    }
    int folded = 0;
    std::string where;
    for (const Cell& cell : cells)
        if (!(held(cell.worse, way) > 0.0)) {
            if (finest(s->patch(cell.patch_id), way, cell.u0, cell.u1, cell.v0, cell.v1) > 0.0)
                continue;
            if (folded++ < 4)
                where += " (patch " + std::to_string(cell.patch_id) + " at u " + std::to_string(cell.u0) + ", v " +
                         std::to_string(cell.v1) + ")";
        }
    EXPECT_EQ(folded, 0) << "cells fold or have no area, among them at" << where;
    if (!network.on_sphere) {
        EXPECT_NEAR(area + (way > 0.0 ? cut : -cut), network.area(), 1e-4 * network.area())
            << "mesh area on the refined grid, with what its chords leave of curved sides (" << cut << ")";
    }
}

// Along every seam, network curve or a curve splitting a face, the two patches meet: the same
// points, normals along one line and the same normal curvature across the seam, from the test's
// own differences of the patches' points (four-point one-sided, extrapolated to step zero), each
// point less its patch's origin: a million sizes of the face out the coordinates themselves
// round away the digits that a quotient at a step fine enough to follow a cut piece's shape
// reads, and at the steps their rounding asks, up to 5e-3 along short cuts, the extrapolated
// quotients' own error turned the normals of pieces that meet G1 by up to 2e-3. The
// step along the seam, for the tangent, is 1e-4 of the domain, or longer where the points'
// rounding relative to the seam's chord, r, would show through it: a piece a cut made small
// holds so few digits that a fixed step reads its rounding as a turn of the normal of 1e-4. At
// the cube root of r the rounding read is below r^(2/3).
//
// The step across is chosen at each sample by what the second quotient reads of the rounding: a
// point's rounding δ, taken as an ulp of where it lies from that origin and of the face's size, reaches the
// extrapolated quotient as up to 68 δ (its weights' sum) over (h |S_d|)², |S_d| the model length
// of a unit domain step across, and so the curvature times the face's size. Across a thin piece
// (S_d a hundredth of the size) the step of 1e-4 read as 3e-3 the rounding of points at the
// origin. The step is the least from the one along that holds the read to a fifth of the
// allowed jump, but no longer than an eighth of the domain's width across there, so that its
// points stay in the piece, nor than 1/1024, so that what the extrapolation leaves of a curved
// face's curvature stays far below the jump allowed. Where that step still reads more than half
// the jump allowed (beside a thin piece's tip, or along a thin piece far out: doubles do not hold
// its curvature there), the sample's curvature is not compared; its points and normals are.
//
// The normals agree to 1e-4 beyond what that rounding reads as a turn of each: the normal is
// T × F of the chord along, T, and the derivative across, F, off by up to 2δ and 11δ / h (that
// quotient's weights' sum), which turn it by (2δ |F| + 11δ |T| / h) / |T × F|. A seam a
// ten-thousandth of a face a million of its sizes out holds its chord at the step along to 1e-4.
void expectSeamsMeet(const NetworkCase& network, int surface)
{
    constexpr double kJump = 2e-3;
    constexpr double kLongestStep = 1.0 / 1024;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr);
    const double size = network.scale;
    const double eps = std::numeric_limits<double>::epsilon();
    const auto stepAlong = [&](int patch_id, int side) {
        const auto& p = s->patch(patch_id);
        const Eigen::Vector3d start = p.evaluate_domain_from_origin(p.side_point(side, 0.0));
        const double chord = (p.evaluate_domain_from_origin(p.side_point(side, 1.0)) - start).norm();
        return std::max(1e-4, std::cbrt(eps * start.norm() / chord));
    };
    // How far a domain point can step along `in` before it leaves the (convex) domain.
    const auto widthAcross = [&](const auto& p, const Eigen::Vector2d& from, const Eigen::Vector2d& in) {
        double width = std::numeric_limits<double>::infinity();
        for (int side = 0; side < p.num_sides(); ++side) {
            const double closing = -in.dot(p.inward_normal(side));
            if (closing > 0.0)
                width = std::min(width, (from - p.domain_corner(side)).dot(p.inward_normal(side)) / closing);
        }
        return width;
    };
    double gap = 0.0;
    double angle = 0.0;
    double angle_read = 0.0;
    double largest_jump = 0.0;
    double read_there = 0.0;
    for (const auto& seam : s->find_patch_boundaries()) {
        const double h = std::max(stepAlong(seam.face_a, seam.side_a), stepAlong(seam.face_b, seam.side_b));
        // Point, unit normal, the most the rounding of the points can read as its turn, normal
        // curvature across the side at the side's fraction t, and the most that rounding can read
        // as that curvature, times the face's size.
        const auto across = [&](int patch_id, int side, double t) {
            const auto& p = s->patch(patch_id);
            const Eigen::Vector2d start = p.side_point(side, t);
            const Eigen::Vector2d along = p.side_point(side, std::min(1.0, t + h)) - p.side_point(side, std::max(0.0, t - h));
            const Eigen::Vector2d in = p.inward_normal(side);
            // Each quotient at the step and half of it, extrapolated to step zero (Richardson).
            const auto quotients = [&](const Eigen::Vector2d& from, double step) {
                const auto at = [&](int k) { return p.evaluate_domain_from_origin(from + k * step * in); };
                return std::pair<Eigen::Vector3d, Eigen::Vector3d>{
                    (-3 * at(0) + 4 * at(1) - at(2)) / (2 * step),
                    (2 * at(0) - 5 * at(1) + 4 * at(2) - at(3)) / (step * step)};
            };
            const auto extrapolated = [&](double step, const Eigen::Vector2d& from) {
                const auto [first_coarse, second_coarse] = quotients(from, step);
                const auto [first_fine, second_fine] = quotients(from, step / 2);
                return std::pair<Eigen::Vector3d, Eigen::Vector3d>{(4 * first_fine - first_coarse) / 3,
                                                                   (4 * second_fine - second_coarse) / 3};
            };
            const Eigen::Vector3d from_origin = p.evaluate_domain_from_origin(start);
            const Eigen::Vector3d first = extrapolated(h, start).first;
            const Eigen::Vector3d tangent =
                p.evaluate_domain_from_origin(start + 0.5 * along) - p.evaluate_domain_from_origin(start - 0.5 * along);
            const Eigen::Vector3d normal = tangent.cross(first).normalized();
            const double point_rounding = eps * (from_origin.norm() + size);
            const double turn_read = (2 * first.norm() + 11 * tangent.norm() / h) * point_rounding /
                                     tangent.cross(first).norm();
            const double rounding = 68 * point_rounding / first.squaredNorm() * size;
            const double step = std::min({kLongestStep, std::max(h, widthAcross(p, start, in) / 8),
                                          std::max(h, std::sqrt(rounding / (0.2 * kJump)))});
            const auto [first_there, second] = extrapolated(step, start);
            // The curvature in one model direction, square to the seam in the tangent plane, from
            // the patch's whole second form: the domain's direction into the piece is carried to
            // a different model direction by each piece, and where the surface bends unequally
            // the two pieces' curvatures along their own directions differ though they share one
            // second form. The quotients along the seam, and of the quotients across along it,
            // are central at a 64th of the side and half that, extrapolated.
            const Eigen::Vector2d side_way = (p.side_point(side, 1.0) - p.side_point(side, 0.0)) / 64;
            const auto alongQuotients = [&](double f) {
                const Eigen::Vector3d ahead = p.evaluate_domain_from_origin(start + f * side_way);
                const Eigen::Vector3d behind = p.evaluate_domain_from_origin(start - f * side_way);
                return std::tuple{Eigen::Vector3d((ahead - behind) / (2 * f)),
                                  Eigen::Vector3d((ahead - 2 * from_origin + behind) / (f * f)),
                                  Eigen::Vector3d((extrapolated(step, start + f * side_way).first -
                                                   extrapolated(step, start - f * side_way).first) /
                                                  (2 * f))};
            };
            const auto [t_coarse, tt_coarse, tn_coarse] = alongQuotients(1.0);
            const auto [t_fine, tt_fine, tn_fine] = alongQuotients(0.5);
            const Eigen::Vector3d s_t = (4 * t_fine - t_coarse) / 3;
            const Eigen::Vector3d s_tt = (4 * tt_fine - tt_coarse) / 3;
            const Eigen::Vector3d s_tn = (4 * tn_fine - tn_coarse) / 3;
            const Eigen::Vector3d square_across = normal.cross(s_t).normalized();
            Eigen::Matrix<double, 3, 2> basis;
            basis << s_t, first_there;
            const Eigen::Vector2d w = basis.colPivHouseholderQr().solve(square_across);
            const double curvature =
                w.x() * w.x() * s_tt.dot(normal) + 2 * w.x() * w.y() * s_tn.dot(normal) + w.y() * w.y() * second.dot(normal);
            // What the points' rounding reaches each second quotient with (their weights' sums).
            const double read = point_rounding * size *
                                (68 * w.y() * w.y() / (step * step) + 80 * std::abs(w.x() * w.y()) / step +
                                 24 * w.x() * w.x());
            return std::tuple{Eigen::Vector3d(p.origin() + from_origin), normal, turn_read, curvature, read};
        };
        const bool same_way = s->piece(seam.face_a).forward[static_cast<std::size_t>(seam.side_a)] ==
                              s->piece(seam.face_b).forward[static_cast<std::size_t>(seam.side_b)];
        for (int k = 1; k < 8; ++k) {
            const double t = k / 8.0;
            const auto [pa, na, turn_a, ka, read_a] = across(seam.face_a, seam.side_a, t);
            const auto [pb, nb, turn_b, kb, read_b] = across(seam.face_b, seam.side_b, same_way ? t : 1 - t);
            gap = std::max(gap, (pa - pb).norm());
            // The sides run opposite ways, so the normals of two patches facing one way agree.
            const double beyond = std::atan2(na.cross(nb).norm(), na.dot(nb)) - (turn_a + turn_b);
            if (beyond > angle) {
                angle = beyond;
                angle_read = turn_a + turn_b;
            }
            const double jump = std::abs(ka - kb) * size;
            if (read_a + read_b <= 0.5 * kJump && jump > largest_jump) {
                largest_jump = jump;
                read_there = read_a + read_b;
            }
        }
    }
    EXPECT_LE(gap, 1e-9 * size) << "the seams open";
    EXPECT_LE(angle, 1e-4) << "the normals turn across a seam (radians, beyond the " << angle_read
                           << " the rounding of the points can read there)";
    EXPECT_LE(largest_jump, kJump) << "the normal curvature jumps across a seam (times the face's size; the "
                                      "rounding of the points can read "
                                   << read_there << " of it)";
}

// A stored surface is its network's faces: inside the outline, on the plane, facing one way in
// every cell and in its tessellations at those resolutions, meeting G1 and G2 along every seam.
// The surface is deleted afterwards.
void expectTheFaceItself(const NetworkCase& network, int surface, const std::vector<int>& mesh_resolutions = {7, 21})
{
    int patches = 0;
    int faces = 0;
    ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
    EXPECT_EQ(faces, network.faces);
    EXPECT_GE(patches, network.faces);
    expectInsideTheOutline(network, surface);
    expectTrianglesFaceOneWay(network, surface, patches, mesh_resolutions);
    expectNoFoldInAnyCell(network, surface);
    expectSeamsMeet(network, surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
}

struct Family {
    const char* name;
    NetworkShape shape;
    int cases;
};

class NetworkFamilies : public MultiPatchProperties, public ::testing::WithParamInterface<Family> {};

// Networks of the shape drawn from the seed, from case `first` to the one before `end`, are
// made, each the face itself (its mesh judged at the resolutions given); those `held` leaves out
// are drawn and passed over. The placement puts each where it asks in place of its drawn size or
// shift.
void expectNetworksMade(const char* name, NetworkShape shape, int seed, int first, int end,
                        const std::function<bool(const NetworkCase&)>& held = {},
                        const std::vector<int>& mesh_resolutions = {7, 21},
                        const tolvane::test_support::Placement& placement = {})
{
    HardInputRandom random(static_cast<std::uint64_t>(seed));
    for (int k = 0; k < end; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, shape, placement);
        if (k < first || (held && !held(network)))
            continue;
        SCOPED_TRACE(name + std::string(" seed ") + std::to_string(seed) + " case " + std::to_string(k) + ":" +
                     network.name);
        int surface = 0;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << reason;
        expectTheFaceItself(network, surface, mesh_resolutions);
    }
}

// Whether any mesh of a plane patch's grid of n × n points, bounded by the polygon of the points
// on the square's sides, can face the way of the plane's normal times `way`: only where that
// polygon runs round that way, does not cross itself and holds every other point. (A horn bent
// through more than half a turn can run round the other way at a coarse grid; a chord of a
// bulging side cuts inside the face, and the points next to the side can lie beyond it.)
bool gridAllowsAMeshFacingOneWay(const NetworkCase& network, const tolvane::g2_system::gregory_patch::GregoryPatch& p,
                                 int n, double way)
{
    const auto at = [&](int i, int j) {
        const Eigen::Vector3d q = p.evaluate(double(i) / (n - 1), double(j) / (n - 1)) - network.origin;
        return Eigen::Vector2d(q.dot(network.e1), q.dot(network.e2));
    };
    std::vector<Eigen::Vector2d> loop;
    for (int k = 0; k + 1 < n; ++k)
        loop.push_back(at(k, 0));
    for (int k = 0; k + 1 < n; ++k)
        loop.push_back(at(n - 1, k));
    for (int k = n - 1; k > 0; --k)
        loop.push_back(at(k, n - 1));
    for (int k = n - 1; k > 0; --k)
        loop.push_back(at(0, k));
    const auto cross = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); };
    const std::size_t m = loop.size();
    const auto edge = [&](std::size_t k) { return std::pair{loop[k], loop[(k + 1) % m]}; };
    double area = 0.0;
    for (std::size_t k = 0; k < m; ++k)
        area += cross(edge(k).first, edge(k).second);
    if (!(area * way > 0.0))
        return false;
    for (std::size_t a = 0; a < m; ++a)
        for (std::size_t b = a + 2; b < m; ++b) {
            if (a == 0 && b + 1 == m)
                continue; // neighbours round the loop's start
            const auto [p0, p1] = edge(a);
            const auto [q0, q1] = edge(b);
            if (cross(p1 - p0, q0 - p0) * cross(p1 - p0, q1 - p0) < 0 &&
                cross(q1 - q0, p0 - q0) * cross(q1 - q0, p1 - q0) < 0)
                return false;
        }
    for (int i = 1; i + 1 < n; ++i)
        for (int j = 1; j + 1 < n; ++j) {
            const Eigen::Vector2d point = at(i, j);
            double winding = 0.0;
            for (std::size_t k = 0; k < m; ++k) {
                const auto [from, to] = edge(k);
                winding += std::atan2(cross(from - point, to - point), (from - point).dot(to - point));
            }
            if (std::abs(winding) < std::numbers::pi)
                return false;
        }
    return true;
}

// Networks of the shape drawn from the seed, up to the one before `end`, are made, and their
// meshes face one way at each of the resolutions; at each of the coarse ones, every patch's mesh
// does wherever the grid's points allow it.
void expectMeshesFaceOneWay(NetworkShape shape, int seed, int end, const std::vector<int>& resolutions,
                            const std::vector<int>& coarse)
{
    HardInputRandom random(static_cast<std::uint64_t>(seed));
    for (int k = 0; k < end; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
        SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(k) + ":" + network.name);
        int surface = 0;
        ASSERT_EQ(network.create(&surface), 0);
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
        expectTrianglesFaceOneWay(network, surface, patches, resolutions);
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        for (const int resolution : coarse) {
            const std::vector<MeshTriangle> mesh = meshOf(surface, resolution);
            const std::size_t per_patch = mesh.size() / static_cast<std::size_t>(patches);
            double way = 0.0;
            for (const MeshTriangle& t : mesh)
                way += t.area.dot(network.normal) / t.area.norm();
            for (int patch = 0; patch < patches; ++patch) {
                int turned = 0;
                for (std::size_t t = 0; t < per_patch; ++t)
                    turned += mesh[static_cast<std::size_t>(patch) * per_patch + t].area.dot(network.normal) * way > 0.0 ? 0 : 1;
                EXPECT_TRUE(turned == 0 || !gridAllowsAMeshFacingOneWay(network, s->patch(patch), resolution, way))
                    << turned << " triangles of patch " << patch << " turn over at resolution " << resolution
                    << " though its grid's points allow a mesh facing one way";
            }
        }
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// Whether a refusal names what a patch does: fold, overhang or spill over its boundary.
bool namesWhatItsPatchDoes(const std::string& reason)
{
    return reason.find("folds (its normal turns over)") != std::string::npos ||
           reason.find("turns its normal more than a right angle from every side's") != std::string::npos ||
           reason.find("leaves its boundary") != std::string::npos;
}

// The figure by which a refusal says two patches miss G2 along a seam, which it names (a curve, or
// a cut across a face), and the tolerance it says that figure exceeds; none where it names no
// seam.
std::optional<std::pair<double, double>> seamMissed(const std::string& reason)
{
    static const std::regex seam("meet with (points|normals \\(rad\\)|normal curvatures \\(times the size of the network's piece\\)) "
                                 "([0-9.e+-]+) apart along (curve [0-9]+|a cut across face [0-9]+).*more than the "
                                 "seams' tolerance of ([0-9.e+-]+)");
    std::smatch match;
    if (!std::regex_search(reason, match, seam))
        return std::nullopt;
    return std::pair{std::stod(match[2].str()), std::stod(match[4].str())};
}

// The network is made, the face itself (none), or refused with nothing stored: the reason.
std::optional<std::string> refusalUnlessMadeWhole(const NetworkCase& network)
{
    int surface = -7;
    testing::internal::CaptureStderr();
    const int code = network.create(&surface);
    const std::string reason = testing::internal::GetCapturedStderr();
    if (code == 0) {
        expectTheFaceItself(network, surface);
        return std::nullopt;
    }
    EXPECT_EQ(code, -1) << reason;
    EXPECT_EQ(surface, -7);
    return reason;
}

// The network is made, the face itself, or refused for what its patch does, naming it, with
// nothing stored; whether it was made.
bool expectMadeWholeOrRefusedForItsPatch(const NetworkCase& network)
{
    const std::optional<std::string> reason = refusalUnlessMadeWhole(network);
    if (!reason)
        return true;
    EXPECT_TRUE(namesWhatItsPatchDoes(*reason)) << *reason;
    return false;
}

// A network with a G1 surface over it is made, convex or not, narrow or not, on a plane or a
// sphere, rounded, slotted or with a wavy side: a non-convex face is split into convex pieces,
// each a patch, all of them its face.
TEST_P(NetworkFamilies, EveryFaceIsMadeInsideItsOutline)
{
    const Family family = GetParam();
    expectNetworksMade(family.name, family.shape, 7800 + static_cast<int>(family.shape), 0, family.cases);
}

INSTANTIATE_TEST_SUITE_P(Generated, NetworkFamilies,
                         ::testing::Values(Family{"convex", NetworkShape::Convex, 20},
                                           Family{"strip", NetworkShape::Strip, 12},
                                           Family{"split_L", NetworkShape::SplitL, 12},
                                           Family{"L", NetworkShape::L, 16}, Family{"U", NetworkShape::U, 12},
                                           Family{"notched_house", NetworkShape::NotchedHouse, 12},
                                           Family{"T", NetworkShape::T, 12}, Family{"star", NetworkShape::Star, 12},
                                           Family{"sliver", NetworkShape::Sliver, 8},
                                           Family{"right_triangle", NetworkShape::RightTriangle, 8},
                                           Family{"chamfer", NetworkShape::Chamfer, 8},
                                           Family{"slot", NetworkShape::Slot, 6},
                                           Family{"curved_side", NetworkShape::CurvedSide, 16},
                                           Family{"rounded_rectangle", NetworkShape::RoundedRectangle, 12},
                                           Family{"arc_disc", NetworkShape::ArcDisc, 12},
                                           Family{"short_side", NetworkShape::ShortSide, 8},
                                           Family{"sharp_rhombus", NetworkShape::SharpRhombus, 8},
                                           Family{"thin_rhombus", NetworkShape::ThinRhombus, 8},
                                           Family{"crescent", NetworkShape::Crescent, 8},
                                           Family{"nearly_closed_loop", NetworkShape::NearlyClosedLoop, 8},
                                           Family{"touching_discs", NetworkShape::TouchingDiscs, 16}),
                         [](const ::testing::TestParamInfo<Family>& family) { return std::string(family.param.name); });

// Crescents with tips of 4 to 16 degrees, at any size and place: cut across their middle, each horn
// still folds, and every chord from the middle of its outer side crosses the inner side, which
// bulges across it; the inner side is halved too and the horn cut between the two middles until
// its tip holds. Each is the face itself, inside its outline, on its plane, facing one way over
// every cell and in its tessellation, and meeting G1 and G2 across every seam.
TEST_F(MultiPatchProperties, ThinCrescentsAreMadeCutAcrossTheirHorns)
{
    HardInputRandom random(7840);
    for (int k = 0; k < 16; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::ThinCrescent);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        int surface = 0;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << reason;
        expectTheFaceItself(network, surface);
    }
}

// Faces from other seeds, among them the ones whose split once left a piece with a corner
// running straight on or a corner as thin as the face allows, found no curve inside a face far
// out on a sphere, or split a rounded rectangle a million sizes out at a tangent corner its
// tangents' rounding turned back: the split takes the best curve from any reflex corner, and a
// corner that runs straight on or a curve's touch at a corner is told apart from rounding far out.
// The rounded rectangle with corners of radius 0.44 of its height is covered by its mesh only with
// what the mesh's chords leave of the arcs. The L with a short wavy arm, once split into four
// triangles rather than across its diagonal into two quadrilaterals, turned a triangle of its
// tessellation where a triangle's square corner meets the wave. The Ls whose wavy arm left a
// piece spilling over the wave or folding beside it are cut across the wave until every patch
// holds.
TEST_F(MultiPatchProperties, FacesFromOtherSeedsAreMade)
{
    struct Draw {
        const char* name;
        NetworkShape shape;
        int seed;
        int case_number;
    };
    for (const Draw& draw :
         {Draw{"T", NetworkShape::T, 112, 4}, Draw{"T", NetworkShape::T, 104, 0}, Draw{"T", NetworkShape::T, 100, 0},
          Draw{"L", NetworkShape::L, 102, 1}, Draw{"U", NetworkShape::U, 101, 8}, Draw{"U", NetworkShape::U, 106, 3},
          Draw{"notched_house", NetworkShape::NotchedHouse, 108, 2},
          Draw{"rounded_rectangle", NetworkShape::RoundedRectangle, 321, 3},
          Draw{"rounded_rectangle", NetworkShape::RoundedRectangle, 7810, 39},
          Draw{"curved_side", NetworkShape::CurvedSide, 307, 4},
          Draw{"curved_side", NetworkShape::CurvedSide, 99102, 54},
          Draw{"curved_side", NetworkShape::CurvedSide, 99103, 45},
          Draw{"curved_side", NetworkShape::CurvedSide, 99106, 17}})
        expectNetworksMade(draw.name, draw.shape, draw.seed, draw.case_number, draw.case_number + 1);
}

// A sweep of curved sides further along their draws, reaching the L with a short wave along its
// top (the 46th draw) whose patch the check finds to fold where it bends against the wave: every
// draw is the face itself, or it is refused for what its patch does, naming it, and nothing is
// stored.
TEST_F(MultiPatchProperties, CurvedSidesFurtherAlongTheirDrawsAreMadeWholeOrRefusedForTheirPatch)
{
    HardInputRandom random(99103);
    for (int k = 0; k < 48; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::CurvedSide);
        if (k < 32)
            continue; // drawn to reach the ones after them; the families' sweep covers their kind
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        expectMadeWholeOrRefusedForItsPatch(network);
    }
}

// The kernel's own measure of a seam reads the surface, not the rounding of its points: the L
// with a wavy side a million sizes of the face out, cut along three seams, and a five-pointed star
// as far out, cut along six, meet G1 along every seam, as they do at the origin, where their
// seams turn by 1e-10 at most.
TEST_F(MultiPatchProperties, SeamsOfPiecesFarOutMeasureAsTheyMeet)
{
    struct FarOut {
        NetworkShape shape;
        int draw; // of the shape's sequence from the seed
        std::size_t seams;
    };
    for (const FarOut& far : {FarOut{NetworkShape::CurvedSide, 40, 3}, FarOut{NetworkShape::Star, 58, 6}}) {
        HardInputRandom random(99103);
        for (int k = 0; k < far.draw; ++k)
            tolvane::test_support::hardNetwork(random, far.shape);
        const NetworkCase network = tolvane::test_support::hardNetwork(random, far.shape);
        SCOPED_TRACE(network.name);
        ASSERT_GT(network.origin.norm(), 1e5 * network.scale);
        int surface = -7;
        ASSERT_EQ(network.create(&surface), 0);
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        const auto seams = s->find_patch_boundaries();
        EXPECT_GE(seams.size(), far.seams);
        for (const auto& seam : seams) {
            const auto measure = s->measure_boundary(seam, 16);
            EXPECT_LE(measure.max_gap, 1e-9 * network.scale) << "curve " << seam.curve_id;
            EXPECT_LE(measure.max_normal_angle, 1e-4) << "curve " << seam.curve_id;
        }
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// The reason a network is refused with, checking that it is refused and that no surface is stored.
std::string refusalOf(const NetworkCase& network)
{
    int surface = -7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(network.create(&surface), -1);
    const std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_EQ(surface, -7);
    return reason;
}

// No G1 surface passes through a corner where straight edges meet in no common plane: the call
// refuses, naming those corners, and stores nothing.
TEST_F(MultiPatchProperties, StraightEdgedPolyhedraAreRefusedNamingTheirCorners)
{
    HardInputRandom random(7890);
    for (int k = 0; k < 60; ++k) {
        const NetworkCase network =
            tolvane::test_support::hardNetwork(random, k % 2 == 0 ? NetworkShape::Prism : NetworkShape::Pyramid);
        SCOPED_TRACE(network.name);
        const std::string reason = refusalOf(network);
        EXPECT_NE(reason.find("no tangent plane holds the curves at nodes 1 2"), std::string::npos) << reason;
    }
}

// A loop left open by 1e-3 to 0.5 of its size closes no face, at 1e-4 as at 1e5: the call
// refuses, naming the loose curve end, or the node that a side listed as ending there misses, and
// stores nothing.
TEST_F(MultiPatchProperties, OpenLoopsAreRefusedNamingTheLooseEnd)
{
    HardInputRandom random(7895);
    for (int k = 0; k < 24; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::OpenLoop);
        SCOPED_TRACE(network.name);
        const std::string reason = refusalOf(network);
        EXPECT_NE(reason.find(network.end_off_node ? "node 4 is given two positions" : "joins a single curve end"),
                  std::string::npos)
            << reason;
    }
}

// A rectangle whose long sides bend in past each other closes no face, though every corner turns
// its way: the call refuses, naming the two sides that cross, at every size and place, and stores
// nothing. Such loops were once refused only as a patch leaving a boundary that bounds nothing.
TEST_F(MultiPatchProperties, LoopsWhoseSidesCrossAreRefusedNamingThem)
{
    HardInputRandom random(7897);
    for (int k = 0; k < 24; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::CrossingSides);
        SCOPED_TRACE(network.name);
        ASSERT_FALSE(network.has_g1_surface);
        const std::string reason = refusalOf(network);
        const std::string bottom = std::to_string(network.curve_ids[0]);
        const std::string top = std::to_string(network.curve_ids[2]);
        EXPECT_TRUE(reason.find("crosses itself: curves " + bottom + " and " + top) != std::string::npos ||
                    reason.find("crosses itself: curves " + top + " and " + bottom) != std::string::npos)
            << reason;
    }
}

// A rectangle with another folded back onto it across their shared side, flat or nearly, has no
// G1 surface: at the ends of that side the two rectangles' sides leave along each other, and the
// call refuses naming one such pair, at every size and place, and stores nothing. Such folds were
// once traced into a face of 14 sides that nobody drew.
TEST_F(MultiPatchProperties, FacesFoldedBackOntoEachOtherAreRefusedNamingTheSidesAlongEachOther)
{
    HardInputRandom random(7899);
    for (int k = 0; k < 24; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::FoldedBack);
        SCOPED_TRACE(network.name);
        ASSERT_FALSE(network.has_g1_surface);
        const std::string reason = refusalOf(network);
        const auto names = [&](std::size_t a, std::size_t b) {
            const std::string first = std::to_string(network.curve_ids[a]);
            const std::string second = std::to_string(network.curve_ids[b]);
            return reason.find("curves " + first + " and " + second + " leave") != std::string::npos ||
                   reason.find("curves " + second + " and " + first + " leave") != std::string::npos;
        };
        EXPECT_TRUE((names(1, 4) || names(3, 6)) && reason.find("along each other") != std::string::npos) << reason;
    }
}

// A notch whose tip stops 1e-7 to 1e-5 of the face's size short of the side across, at every
// size and place, is the face itself, or it is refused naming the tip's node, the side across
// and the gap (the tip's height over the base, to the three digits given), and nothing is stored.
// Beside the tip the face is a channel as narrow as the gap, so that every cut from the tip to a
// corner leaves a corner as sharp as the gap over the base, and the cuts across such a sliver,
// each half as long as the last, once ran down to the rounding of their place and were refused
// as a curve with no tangent, naming no figure. Two of the twelve draws a case, from the first
// given, so that they run side by side.
class MultiPatchNearlyTouchingNotches : public MultiPatchProperties, public testing::WithParamInterface<int> {};

TEST_P(MultiPatchNearlyTouchingNotches, NearlyTouchingNotchesAreMadeOrRefusedNamingTheFigure)
{
    const int first = GetParam();
    HardInputRandom random(515);
    for (int k = 0; k < first + 2; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::NearlyTouching);
        if (k < first)
            continue;
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        const std::optional<std::string> refused = refusalUnlessMadeWhole(network);
        if (!refused)
            continue;
        const std::string& reason = *refused;
        // What was missed is the face's own: a piece folds, or no cut from the tip stays clear.
        EXPECT_EQ(reason.find("cannot be evaluated"), std::string::npos) << reason;
        // The tip joins the sides from the top right corner and to the top left one (the third
        // and fourth); the base (the first) runs below it.
        const auto ends = [&](int side) {
            return std::array<int, 2>{network.endpoints[static_cast<std::size_t>(2 * side)],
                                      network.endpoints[static_cast<std::size_t>(2 * side + 1)]};
        };
        const std::array<int, 2> before = ends(2);
        const std::array<int, 2> after = ends(3);
        const int tip = before[0] == after[0] || before[0] == after[1] ? before[0] : before[1];
        const std::string named = "node " + std::to_string(tip) + ", where it turns back, stands ";
        const std::size_t at = reason.find(named);
        ASSERT_NE(at, std::string::npos) << reason;
        std::size_t read = 0;
        const std::string rest = reason.substr(at + named.size());
        EXPECT_NEAR(std::stod(rest, &read), network.gap, 1e-2 * network.gap) << reason;
        EXPECT_TRUE(rest.substr(read).starts_with(" from curve " + std::to_string(network.curve_ids[0]) + " across it"))
            << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchNearlyTouchingNotches, testing::Range(0, 12, 2));

// On a sphere every triangle of the mesh faces out, at the square corners of three- and
// five-sided patches too, where a fixed diagonal gives triangles turned in or without area.
TEST_F(MultiPatchProperties, SphericalPolyhedraMeshFacingOutward)
{
    for (const auto& vertices : {tolvane_test::octahedronVertices(), tolvane_test::dodecahedronVertices(),
                                 tolvane_test::cubeVertices()}) {
        int surface = 0;
        ASSERT_EQ(tolvane_test::sphericalPolyhedron(vertices, 1.5).create(&surface), 0);
        for (const int resolution : {7, 21}) {
            int inward = 0;
            for (const MeshTriangle& t : meshOf(surface, resolution))
                inward += t.area.dot(t.corner) > 1e-12 * t.area.norm() * t.corner.norm() ? 0 : 1;
            EXPECT_EQ(inward, 0) << vertices.size() << " vertices, resolution " << resolution;
        }
    }
}

} // namespace


// Thin crescents whose arcs are split off their middles, the sides round a tip unequal, and their
// split nodes' two arcs leaving along nearly, not exactly, one line: those made lie on their plane,
// inside their outline, facing one way in every cell and meeting G1 and G2 across every seam,
// where a twist read from the nodes' rounding once lifted their middle pieces off the plane by up
// to 4e-3 of their size and broke G2 across the cuts; those refused name the fold.
TEST_F(MultiPatchProperties, LopsidedCrescentsThatAreMadeLieOnTheirPlane)
{
    HardInputRandom random(9101);
    for (int k = 0; k < 10; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::LopsidedCrescent);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        int surface = 0;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        if (code != 0) {
            EXPECT_NE(reason.find("folds (its normal turns over) at"), std::string::npos) << reason;
            continue;
        }
        expectInsideTheOutline(network, surface);
        expectNoFoldInAnyCell(network, surface);
        expectSeamsMeet(network, surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// Lopsided crescents with tips of 2 to 20 degrees are the face itself. The cut joining the two
// split nodes leaves horns with a corner near 155 degrees at one of them; a cut from a halved
// side's middle to that corner, nearly in line with it, would leave a corner sharper than the tip
// (1.6 degrees beside a tip of 7.6), which no later cut divides, and each three-sided piece then
// folds as a lone sliver does. No cut may leave a corner sharper than the piece's own sharpest:
// the horn is cut instead from a corner square onto the side across from it. A seed and ten of
// its draws a case, so that they run side by side.
class MultiPatchLopsidedCrescents : public MultiPatchProperties,
                                    public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(MultiPatchLopsidedCrescents, LopsidedCrescentsAreTheFaceItself)
{
    const auto [seed, first] = GetParam();
    expectNetworksMade("lopsided_crescent", NetworkShape::LopsidedCrescent, seed, first, first + 10);
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchLopsidedCrescents,
                         testing::Combine(testing::Values(9101, 9102), testing::Range(0, 40, 10)));

// Lopsided crescents with tips of 2 degrees from further seeds, each a flat face whose G1 surface
// is its plane, are the face itself. Each cut across a horn leaves a thinner piece by its tip,
// which may fold again: these took 11 to 15 cuts, and were refused when the cuts ran out at 8.
TEST_F(MultiPatchProperties, LopsidedCrescentsWithTwoDegreeTipsFromOtherSeedsAreTheFaceItself)
{
    for (const auto& [seed, case_number] :
         {std::pair{9010, 6}, std::pair{9007, 15}, std::pair{9002, 11}, std::pair{9000, 39}})
        expectNetworksMade("lopsided_crescent", NetworkShape::LopsidedCrescent, seed, case_number, case_number + 1);
}

// The display meshes of lopsided and thin crescents face one way from 7 × 7 points a patch up,
// and at coarser grids every patch's does wherever its points allow any mesh to. In a tip's
// three-sided piece, a horn the blend bends round a thin straight domain, the cells beside the
// horn's outer side are sheared along it until their four points cross and neither diagonal
// faces the horn's way (split so, a few of these crescents turned one to six triangles over at 7
// to 11); the turned triangles' edges are flipped across the cells instead. Below 7 a horn bent
// through more than half a turn can run round the other way on its grid's boundary, or a grid
// point lie beyond the chord of a bulging side, and then no mesh of those points faces one way.
TEST_F(MultiPatchProperties, LopsidedCrescentsMeshFacingOneWay)
{
    const std::vector<int> fine{7, 9, 11, 15, 21};
    const std::vector<int> coarse{2, 3, 4, 5, 6};
    for (const int seed : {9101, 9102})
        expectMeshesFaceOneWay(NetworkShape::LopsidedCrescent, seed, 40, fine, coarse);
    expectMeshesFaceOneWay(NetworkShape::ThinCrescent, 7840, 16, fine, coarse);
}

// Convex lenses of two arcs of different curvature with tips of 2 to 20 degrees are the face
// itself, at any size and as far out as the generator places a face. Those a million sizes out
// were once refused as folding (at 68 to 180 of 625 samples) though the same lens at the origin
// was made: the fold check's differences at a fixed step read the rounding of a piece a few
// hundredths of the lens wide there. Across so thin a piece a seam's curvature read at a step of
// 1e-4 was the rounding of its points too, up to 5e-3 of the size at the origin and 0.85 at 900
// sizes out, though the patches lie on their plane to 1e-15 of it.
TEST_F(MultiPatchProperties, LensesAreTheFaceItself)
{
    expectNetworksMade("lens", NetworkShape::Lens, 9100, 0, 40);
}

// Lenses put at the ends of the generator's range, 1e5 and a million sizes of the face out (to
// 3e8) and 1e-4 across, there or a million of its sizes out, are the face itself as at the
// origin: where a lens lies does not decide whether it is made, and far out a cell's facing and
// a seam's curvature are told only to what the rounding of its points holds.
TEST_F(MultiPatchProperties, LensesAreTheFaceItselfAtTheEndsOfTheirPlaceAndSize)
{
    using tolvane::test_support::Placement;
    struct Where {
        const char* name;
        Placement placement;
        int seed;
    };
    for (const Where& where : {Where{"lens 1 across, 1e5 sizes out", {1.0, 1e5}, 9110},
                               Where{"lens 300 across, a million sizes out", {300.0, 1e6}, 9111},
                               Where{"lens 1e-4 across", {1e-4, {}}, 9112},
                               Where{"lens 1e-4 across, a million sizes out", {1e-4, 1e6}, 9113}})
        expectNetworksMade(where.name, NetworkShape::Lens, where.seed, 0, 8, {}, {7, 21},
                           where.placement);
}

// Lenses with tips of 0.5 to 2 degrees, at any size and place: each is the face itself, or it is
// refused for what its patch does, naming it, and nothing is stored.
TEST_F(MultiPatchProperties, LensesWithTipsBelowTwoDegreesAreMadeWholeOrRefusedForTheirPatch)
{
    HardInputRandom random(9114);
    for (int k = 0; k < 16; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::ThinLens);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        expectMadeWholeOrRefusedForItsPatch(network);
    }
}

// The normal a patch hands out at every vertex of its display mesh is the plane's, on thin lenses
// beside their tips too, at every size and place, to what the rounding r of its points (relative
// to its size) leaves a second-order quotient, ∛r: a million sizes out a derivative read at a
// fixed step beside a tip read that rounding and turned the normal over by up to 61 degrees.
TEST_F(MultiPatchProperties, ThinLensNormalsAreThePlanesAtEveryMeshVertex)
{
    HardInputRandom random(9114);
    for (int k = 0; k < 16; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::ThinLens);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        int surface = 0;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        testing::internal::GetCapturedStderr();
        if (code != 0)
            continue;
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
        const double rounding =
            16 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
        for (const int n : {2, 3, 7, 21}) {
            double worst = 1.0;
            double way = 0.0;
            for (int patch = 0; patch < patches; ++patch)
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const double along =
                            s->patch(patch).evaluate_normal(double(i) / (n - 1), double(j) / (n - 1)).dot(network.normal);
                        if (way == 0.0)
                            way = along > 0.0 ? 1.0 : -1.0;
                        worst = std::min(worst, way * along);
                    }
            EXPECT_LE(std::acos(std::min(worst, 1.0)), 1e-5 + std::cbrt(rounding))
                << "normals off the plane's at " << n << " x " << n;
        }
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// Polygons of 4 to 11 straight sides with a corner of 10 degrees, a side a hundredth of the
// others or a corner of 179 degrees, at any size, at the origin or a million sizes out: each is
// the face itself, or it is refused for what its patch does, naming it, and nothing is stored.
void expectLopsidedPolygonsMadeWholeOrRefused(const tolvane::test_support::Placement& placement)
{
    HardInputRandom random(9127);
    for (int sides = 4; sides <= 11; ++sides)
        for (int k = 0; k < 6; ++k) {
            const NetworkCase network = tolvane::test_support::hardLopsidedPolygon(random, sides, placement);
            SCOPED_TRACE(std::to_string(sides) + " sides, case " + std::to_string(k) + ":" + network.name);
            expectMadeWholeOrRefusedForItsPatch(network);
        }
}

TEST_F(MultiPatchProperties, LopsidedPolygonsAreMadeWholeOrRefusedForTheirPatch)
{
    expectLopsidedPolygonsMadeWholeOrRefused({std::nullopt, 0.0});
}

// A million sizes out (of unit size, where a larger one would reach past the model's limit) they
// lie on their plane to the rounding of their place, as at the origin. Once 8 of these 48 stood
// off it by 1.3 to 40 times that rounding (2.0e-8 to 6.2e-7 of their size, the most on a
// seven-sided one with a corner of 10 degrees): a node's normal crossed from a short side's
// tangent, which there holds its direction only to the rounding of its points over its length,
// tilted by up to 2e-7 rad, and the ribbons carried the tilt across the face times their reach;
// and the corners a cut made on a side read a bend of up to 1e-2 from that rounding, which bent
// the cut off the plane.
TEST_F(MultiPatchProperties, LopsidedPolygonsFarOutLieOnTheirPlane)
{
    expectLopsidedPolygonsMadeWholeOrRefused({1.0, 1e6});
}

// The node frames of those polygons a million sizes out give every node the plane's own normal,
// to what the rounding of the points' place can tilt a plane across the polygon: 128 eps |p| over
// its size. Crossed from the tangents of a short side and its neighbour, it once tilted by up to
// 2e-7 rad.
TEST_F(MultiPatchProperties, LopsidedPolygonsFarOutTakeTheirPlanesNormalAtEveryNode)
{
    HardInputRandom random(9127);
    for (int sides = 4; sides <= 11; ++sides)
        for (int k = 0; k < 6; ++k) {
            const NetworkCase network = tolvane::test_support::hardLopsidedPolygon(random, sides, {1.0, 1e6});
            SCOPED_TRACE(std::to_string(sides) + " sides, case " + std::to_string(k) + ":" + network.name);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = network.create(&surface);
            testing::internal::GetCapturedStderr();
            if (code != 0)
                continue;
            const auto s = orn_internal::findMultiPatchSurface(surface);
            ASSERT_NE(s, nullptr);
            double tilt = 0.0;
            for (int id : s->network().get_node_ids())
                tilt = std::max(tilt, s->network().get_node(id).normal.cross(network.normal).norm());
            EXPECT_LE(tilt, 128 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale);
            EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
        }
}

// The sharper of a sliver's two corners on the square's side (radians).
double sharperCornerOnTheSquare(const NetworkCase& network)
{
    const auto corner = [&](std::size_t at, std::size_t across) {
        const Eigen::Vector2d along = network.outline[across] - network.outline[at];
        const Eigen::Vector2d tip = network.outline[2] - network.outline[at];
        return std::atan2(std::abs(along.x() * tip.y() - along.y() * tip.x()), along.dot(tip));
    };
    return std::min(corner(1, 3), corner(3, 1));
}

// A sliver beside a square whose sharper corner on the square's side is 2.5 degrees or more is
// made, the face itself on both sides of the side they share: it is cut from its obtuse corner to
// the middle of that side, and the square takes the new node as a fifth corner running straight
// on. Before a shared side could be halved, slivers with corners up to 3 degrees folded.
TEST_F(MultiPatchProperties, SliversBesideASquareWithCornersFromTwoAndAHalfDegreesAreMade)
{
    expectNetworksMade("sliver_beside_square", NetworkShape::SliverBesideSquare, 9103, 0, 40,
                       [](const NetworkCase& network) {
                           return sharperCornerOnTheSquare(network) >= 2.5 * std::numbers::pi / 180;
                       });
}

// Slivers beside a square with corners on its side of 0.5 to 6 degrees are the face itself, also
// a million sizes out. Cut from its obtuse corner square onto the side they share, a sliver leaves
// two three-sided pieces, each a corner as sharp as its own beside two near right angles, which
// hold; a cut from a sharp corner would leave a sharper one, and one across a tip a smaller sliver
// that folds as it does. Far out the fold check once read the rounding of pieces 7e-3 of the face
// wide as folding (corners of 0.80 and 0.86 degrees, case 24).
TEST_F(MultiPatchProperties, SliversBesideASquareAreMade)
{
    expectNetworksMade("sliver_beside_square", NetworkShape::SliverBesideSquare, 9103, 0, 40);
}

// A plate with round holes a million of its sizes from the origin lies on its plane: at each node
// on a hole two arcs run on through it, and reading their two ends as two directions divided
// their curvatures' rounding by the angle between them, a twist that lifted the plate off its
// plane by 5.7e-4 of its size.
TEST_F(MultiPatchProperties, PlatesWithHolesFarOutLieOnTheirPlane)
{
    expectNetworksMade("holed_plate", NetworkShape::HoledPlate, 7835, 9, 10);
}

// Plates of two or three cells with a round hole in each, four quads a cell (an arc of the hole,
// two lines and a side of the cell), are the face itself: each quad turns one way at its four
// corners while its side on the hole bends into it, and the cuts for a folding piece divide it.
// Once 13 of these 16 were refused, the patch of a quad leaving its boundary by up to 7 % of the
// plate's size. A few draws a case, so that they run side by side.
class MultiPatchHoledPlates : public MultiPatchProperties, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MultiPatchHoledPlates, PlatesWithHolesAreTheFaceItself)
{
    const auto [first, end] = GetParam();
    expectNetworksMade("holed_plate", NetworkShape::HoledPlate, 7835, first, end);
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchHoledPlates,
                         testing::Values(std::pair{0, 2}, std::pair{2, 4}, std::pair{4, 6}, std::pair{6, 8},
                                         std::pair{9, 11}, std::pair{12, 14}, std::pair{14, 16}));

// Of those 16, cases 8 and 11 were refused, a quad folding at 12 of 625 samples, and one a
// million sizes out leaving its boundary by 0.0181 and folding at 83. Each turns one way at its
// corners, so the split, which cuts at reflex corners, left it whole, and no cut for a folding
// piece (between two corners, from a side's middle, square onto a side) stayed inside it. Cut from
// where the hole's arc bends in most, they are made. That cut also reaches case 12, where it once
// left a piece whose Jacobian nearly vanished (its derivatives 5e-4 rad from parallel) without
// turning over, over a few hundredths of its domain: no point faced the wrong way, but the
// triangles of a fine grid there turned, and the check now judges those of every cell it refines.
TEST_F(MultiPatchProperties, PlatesWithHolesWhoseQuadsFoldUncutAreTheFaceItself)
{
    for (const int k : {8, 11})
        expectNetworksMade("holed_plate", NetworkShape::HoledPlate, 7835, k, k + 1);
}

// Plates with holes from other seeds are the face itself too, from 3e-4 to 3e4 in size and up to
// 5e8 from the origin. These were refused, "the patch of face 9 folds at 19 of 625 samples" and
// alike (one in 1 of 144 cells), at any size: a later face's cut halved a line it shares with a
// quad made before it, that quad was made again with the new node as a corner running straight
// on, and its patch, whose side on the hole bends into it, then folded, which refused the whole
// network, as the earlier quad was never cut again. Now it is cut as the later face's pieces are.
// One draw a case, so that they run side by side.
class MultiPatchHoledPlatesFromOtherSeeds : public MultiPatchProperties,
                                            public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MultiPatchHoledPlatesFromOtherSeeds, PlatesWithHolesFromOtherSeedsAreTheFaceItself)
{
    const auto [seed, case_number] = GetParam();
    expectNetworksMade("holed_plate", NetworkShape::HoledPlate, seed, case_number, case_number + 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchHoledPlatesFromOtherSeeds,
                         testing::Values(std::pair{424242, 4}, std::pair{2, 3}, std::pair{2, 7}, std::pair{4, 3},
                                         std::pair{7, 3}, std::pair{12, 6}, std::pair{51, 0}));

namespace {

// Quadrilaterals with one side 1e-3 to 1e-2 of the others, on a plane or a sphere, at any size
// and place, are the face itself. On a sphere (one of 0.00109, gnomonic spread 1.03, case 7) the
// first patch folds and is cut from its obtuse corner onto the side across, but the foot of that
// corner on the side lies beyond the side's end: the side's point nearest the corner, a grid step
// from its end, left a strip 1000 times as long as wide, which folded however often it was cut,
// and the face was refused (folding at 17 of 625 samples) wherever it lay.
TEST_F(MultiPatchProperties, QuadrilateralsWithAThousandthSideAreMade)
{
    expectNetworksMade("short_side", NetworkShape::ShortSide, 9556, 0, 12);
}

// Quadrilaterals on a plane a million sizes of the face out (cases 12 and 19: sides of 0.00278
// and 0.00249 of a face 0.009 across, 9e3 out) lie on the plane to its rounding there. They once
// stood 3.1e-10 and 1.6e-10 off it against a rounding of 1.4e-10: the normals at the short side's
// two nodes, crossed from its tangent, which holds its direction only to eps |p| / L there
// (8e-8), were tilted from the others' by 2e-7 to 4e-7 rad, and the ribbons carried the tilt into
// the patch. (Before its straight sides read as straight at their ends, case 12 stood 3.8e-7 off
// the plane, 4e-5 of its size.)
TEST_F(MultiPatchProperties, QuadrilateralsWithAThousandthSideFarOutLieOnTheirPlane)
{
    expectNetworksMade("short_side", NetworkShape::ShortSide, 9556, 12, 20, [](const NetworkCase& network) {
        return network.origin.norm() > 1e5 * network.scale;
    });
}

// Convex polygons of 3 to 6 sides with one to all of them bent in by 0.3 to 0.49 of their length,
// or by the deepest a simple face allows (tips of 4 degrees), arcs and cubics, drawn on their plane
// or on a sphere, at their drawn places and sizes and at 1e-4 and 1e5 across.
const struct {
    const char* name;
    int seed;
    tolvane::test_support::Placement placement;
} kBentInPlaces[] = {{"bent_in", 9710, {}},
                     {"bent_in 1e-4 across", 9711, {1e-4, {}}},
                     {"bent_in 1e5 across, 1e3 sizes out", 9712, {1e5, 1e3}}};

// Those on a plane are the face itself. A cut between corners of a face with sides bent in deeply
// left the sharp corners at their ends together in one piece whose sides all bent in, and the
// horns at that piece's corners took more cuts than a face was given (a hexagon with three sides
// in a row bent in by 0.26 to 0.34, a pentagon with four bent in by a quarter, refused as folding).
// One test a place and a case a share of its 40 draws, from the first draw given, so that the
// sweeps run side by side.
constexpr int kBentInShare = 5;

void expectBentInOnAPlaneMade(std::size_t place, int first)
{
    const auto& where = kBentInPlaces[place];
    expectNetworksMade(where.name, NetworkShape::BentIn, where.seed, first, first + kBentInShare,
                       [](const NetworkCase& network) { return !network.on_sphere; }, {7, 21}, where.placement);
}

class MultiPatchBentInOnAPlane : public MultiPatchProperties, public testing::WithParamInterface<int> {};

TEST_P(MultiPatchBentInOnAPlane, PolygonsWithSidesBentInDeeplyAreTheFaceItself)
{
    expectBentInOnAPlaneMade(0, GetParam());
}

TEST_P(MultiPatchBentInOnAPlane, PolygonsWithSidesBentInDeeplyAreTheFaceItselfATenThousandthAcross)
{
    expectBentInOnAPlaneMade(1, GetParam());
}

TEST_P(MultiPatchBentInOnAPlane, PolygonsWithSidesBentInDeeplyAreTheFaceItselfFarOut)
{
    expectBentInOnAPlaneMade(2, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchBentInOnAPlane, testing::Range(0, 40, kBentInShare));

// On a sphere each is made folding nowhere, inside its outline and facing out of the sphere in
// every cell and triangle, or refused naming what its patch does or the seam its pieces miss G2
// along. A pentagon 13 across (seed 9710
// case 6) was made with a ninth patch that rose in a ridge, its normal turned up to 110 degrees
// from the sphere's over 0.2 % of it and smoothly, so that no cell's facing against its own middle
// changed sign; a pentagon 1e-4 across (seed 9711 case 7) had its patch turned over in a spot
// 0.01 of its square wide beside a corner of the face on the square's side, between the points of
// the cells there, which the check took as bounded. The cells beside such a corner and those whose
// normal turns steeply are now split to the finest size, and every point the check looks at is
// judged against the normals its sides carry; both pieces are cut again and made sound.
void expectBentInOnASphereFoldingNowhere(std::size_t place)
{
    const auto& where = kBentInPlaces[place];
    HardInputRandom random(static_cast<std::uint64_t>(where.seed));
    for (int k = 0; k < 40; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::BentIn, where.placement);
        if (!network.on_sphere)
            continue;
        SCOPED_TRACE(where.name + std::string(" case ") + std::to_string(k) + ":" + network.name);
        int surface = -7;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        if (code != 0) {
            EXPECT_TRUE(namesWhatItsPatchDoes(reason) || seamMissed(reason)) << reason;
            EXPECT_EQ(surface, -7);
            continue;
        }
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
        expectInsideTheOutline(network, surface);
        expectTrianglesFaceOneWay(network, surface, patches);
        expectNoFoldInAnyCell(network, surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereFoldNowhere)
{
    expectBentInOnASphereFoldingNowhere(0);
}

TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereFoldNowhereATenThousandthAcross)
{
    expectBentInOnASphereFoldingNowhere(1);
}

TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereFoldNowhereFarOut)
{
    expectBentInOnASphereFoldingNowhere(2);
}

// Made, each is the face itself; or refused, naming the seam along which its pieces miss G2 and
// a figure beyond the seams' tolerance, or what its patch does. A million sizes of the face out
// (seed 9710 cases 3, 4 and 23, seed 9711 cases 3 to 39, seed 9713 cases 0 to 21) the pieces of
// many cuts met with normals 1e-3 to 2.4e-3 rad apart beyond what the rounding of their points
// reads, and curvatures up to 0.16 over the face's size apart, and were made all the same; at the
// origin the same faces' seams turn by 5e-8 at most. A million sizes out, a hexagon 300 across
// with five sides bent in by 0.22 to 0.3 (seed 9713 case 22) is refused as folding.
void expectBentInTheFaceItselfOrRefusedNamingTheSeam(const char* name, int seed,
                                                     const tolvane::test_support::Placement& placement, bool on_sphere_only)
{
    HardInputRandom random(static_cast<std::uint64_t>(seed));
    for (int k = 0; k < 40; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::BentIn, placement);
        if (on_sphere_only && !network.on_sphere)
            continue;
        SCOPED_TRACE(name + std::string(" seed ") + std::to_string(seed) + " case " + std::to_string(k) + ":" +
                     network.name);
        int surface = -7;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        if (code != 0) {
            const auto missed = seamMissed(reason);
            EXPECT_TRUE(missed || namesWhatItsPatchDoes(reason)) << reason;
            if (missed)
                EXPECT_GT(missed->first, missed->second) << reason;
            EXPECT_EQ(surface, -7);
            continue;
        }
        expectTheFaceItself(network, surface);
    }
}

// Polygons with sides bent in deeply on a sphere at the origin (seed 9710) are the face itself or
// refused naming the seam: cases 4 and 20, once made with their pieces' curvatures across a cut
// 7.5e-3 and 8.3e-3 over the face's size apart, the seven-sided piece of case 20 bending 97 % less
// 1e-3 of its domain in from the cut than at it, hold now, their seams' curvatures within 2.8e-5
// (3.2e-5 read at four times the samples along every seam).
TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereAreTheFaceItselfOrRefusedNamingTheSeam)
{
    expectBentInTheFaceItselfOrRefusedNamingTheSeam(kBentInPlaces[0].name, kBentInPlaces[0].seed,
                                                     kBentInPlaces[0].placement, true);
}

// The same, a ten-thousandth across: far out these draws were refused naming a cut whose pieces'
// points the build read at the rounding of their coordinates; read from a point near each curve
// they are made as at the origin, and cases 19 and 16, whose pieces' curvatures across a cut once
// stood 2.0e-3 and 5.3e-3 over the face's size apart, hold now within 3.9e-6 (1.9e-5 read at four
// times the samples along every seam).
TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereATenThousandthAcrossAreTheFaceItselfOrRefusedNamingTheSeam)
{
    expectBentInTheFaceItselfOrRefusedNamingTheSeam(kBentInPlaces[1].name, kBentInPlaces[1].seed,
                                                     kBentInPlaces[1].placement, true);
}

// Pentagons, quadrilaterals and hexagons 13 to 2,200 across, at the origin and ten thousand out
// (seed 9710 cases 6, 14, 27 and 36), whose horns are cut into pieces between points halving
// their sides: each is the face itself, G2 across every cut. The crossing directions that the
// halved sides' ribbons took from the halving points had lost their weights, how nearly the
// sphere is swept along them (next to nothing), and the crossing curves at the horns' tips,
// nearly along their sides, gave the middle pieces' sides the curvature across of a surface
// swept along them, up to 55 times the sphere's: the pieces' curvatures across the cuts were
// the sphere's at the cut and changed by as much as it within a thousandth of their domain, and
// stood 0.04 to 0.26 over the face's size apart at a step of 1/1024.
TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereCutAcrossTheirHornsAreTheFaceItself)
{
    for (const int k : {6, 14, 27, 36})
        expectNetworksMade(kBentInPlaces[0].name, NetworkShape::BentIn, kBentInPlaces[0].seed, k, k + 1, {}, {7, 21},
                           kBentInPlaces[0].placement);
}

// Polygons with sides bent in deeply, 1e5 across a thousand sizes out (seed 9712), are the face
// itself or refused naming the seam: the hexagon and the quadrilateral of cases 10 and 25, once
// made with their pieces' curvatures parting across a cut by more than this sweep holds, hold now.
// (The hexagon of case 38 is held below.)
TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyOnASphereFarOutAreTheFaceItselfOrRefusedNamingTheSeam)
{
    expectBentInTheFaceItselfOrRefusedNamingTheSeam(kBentInPlaces[2].name, kBentInPlaces[2].seed,
                                                     kBentInPlaces[2].placement, true);
}

// Faces whose pieces bend unequally beside a cut are the face itself, G2 across it: a hexagon
// 1e5 across a thousand sizes out (seed 9712 case 38), whose pieces bend 7 % more along the cut
// than across it an eighth of the way along, and three polygons 300 across a million sizes out
// (seed 9713 cases 18, 21 and 24). Each piece's curvature read along the model direction that
// its own domain's way into it is carried to, 76 degrees from the other's in the hexagon, stood
// 2.3e-3 to 3.8e-2 over the face's size off the other's, though there the two pieces' second
// forms agree to a millionth of the sphere's curvature.
TEST_F(MultiPatchProperties, PiecesBendingUnequallyBesideACutAreTheFaceItself)
{
    expectNetworksMade(kBentInPlaces[2].name, NetworkShape::BentIn, kBentInPlaces[2].seed, 38, 39, {}, {7, 21},
                       kBentInPlaces[2].placement);
    for (const int k : {18, 21, 24})
        expectNetworksMade("bent_in 300 across, a million sizes out", NetworkShape::BentIn, 9713, k, k + 1, {}, {7, 21},
                           {300.0, 1e6});
}

// The same, 300 across a million sizes out (seed 9713): cases 22 and 38, whose pieces once met
// across cuts with curvatures square to them 2.3e-3 and 2.5e-3 over the face's size apart, hold
// now within 5.4e-4, read at four times the samples along every seam alike.
TEST_F(MultiPatchProperties, PolygonsWithSidesBentInDeeplyAMillionSizesOutAreTheFaceItselfOrRefusedNamingTheSeam)
{
    expectBentInTheFaceItselfOrRefusedNamingTheSeam("bent_in 300 across, a million sizes out", 9713, {300.0, 1e6},
                                                     false);
}

// Draw `index` of the ten-thousandth sweep, on a sphere a million of its sizes out, is the face
// itself with every seam G2, as it is moved to the origin.
void expectMadeFarOutAsAtTheOrigin(int index)
{
    for (const bool far_out : {true, false}) {
        HardInputRandom random(9711);
        tolvane::test_support::Placement placement{1e-4, {}};
        if (!far_out)
            placement.shift_in_sizes = 0.0;
        NetworkCase network;
        for (int k = 0; k <= index; ++k)
            network = tolvane::test_support::hardNetwork(random, NetworkShape::BentIn, placement);
        SCOPED_TRACE(network.name);
        ASSERT_TRUE(network.on_sphere);
        if (far_out)
            ASSERT_GT(network.origin.norm(), 1e5 * network.scale);
        int surface = -7;
        testing::internal::CaptureStderr();
        const int code = network.create(&surface);
        const std::string reason = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << reason;
        expectTheFaceItself(network, surface);
    }
}

// A triangle cut into six pieces (case 32). While its middle pieces' sides, between two halving
// points, took crossing directions of unit weight (see above), which carried their normals, its
// pieces met across a cut with normals further apart than the seams' tolerance far out, and the
// face was refused.
TEST_F(MultiPatchProperties, CutPiecesFarOutAreTheFaceItselfAsAtTheOrigin)
{
    expectMadeFarOutAsAtTheOrigin(32);
}

// A quadrilateral (case 16) whose horns were cut into pieces with cuts 2.6e-6 long, far out
// their normals 1.7e-4 rad apart across a cut and at the origin refused, its pieces' normal
// curvatures 0.0207 times the network's size apart across a cut where 0.02 is allowed (an
// eight-sided piece blended across the quadric its sides fit changed its form within 1e-4 of the
// cut): made now uncut, the face itself far out as at the origin.
TEST_F(MultiPatchProperties, PiecesDeepInHornsAreTheFaceItselfFarOutAsAtTheOrigin)
{
    expectMadeFarOutAsAtTheOrigin(16);
}

} // namespace
