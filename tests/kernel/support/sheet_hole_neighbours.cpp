#include "support/sheet_hole_neighbours.h"

#include "interface/registry.h"
#include "support/fill_measures.h"
#include "surfaces/nurbs_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace tolvane::test_support::sheet_holes {
namespace {

// The side's run in (x, y), in the Coons patch's order of sides.
std::array<Vec2, 2> runOf(const Case& c, std::size_t k) {
    static constexpr std::array<std::array<std::size_t, 2>, 4> kEnds{{{0, 1}, {2, 3}, {0, 2}, {1, 3}}};
    return {c.corners[kEnds[k][0]], c.corners[kEnds[k][1]]};
}

// A run's outward unit normal in (x, y), away from the hole's middle.
Vec2 outwardOf(const Case& c, std::size_t k) {
    const auto [p, q] = runOf(c, k);
    const Vec2 middle = 0.25 * (c.corners[0] + c.corners[1] + c.corners[2] + c.corners[3]);
    Vec2 n(q.y() - p.y(), p.x() - q.x());
    n.normalize();
    return n.dot(0.5 * (p + q) - middle) > 0.0 ? n : Vec2(-n);
}

// The sheet's image of the run from p to q: y runs linearly, so z is a quadratic in the run.
std::array<Vec3, 3> sheetBezier(const Sheet& sheet, const Vec2& p, const Vec2& q) {
    const Vec2 mid = 0.5 * (p + q);
    return {sheet.at(p), Vec3(mid.x(), mid.y(), 0.5 * sheet.bend * p.y() * q.y()), sheet.at(q)};
}

// A net of rows along the neighbour's `a`, each row three points across it (b = 0 on the side to
// b = 1 outward), with the knots of `a`.
struct Net {
    std::vector<std::array<Vec3, 3>> rows;
    std::vector<double> knots;
};

// The sheet's image of the run of a from a0 to a1 along the side, b across: y is affine in (a,
// b), so z = κ (L(a) + M(b))² / 2 is biquadratic, its net by the blossoms of L², L and M², M.
std::array<std::array<Vec3, 3>, 3> sheetSpan(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out,
                                             double a0, double a1) {
    std::array<std::array<Vec3, 3>, 3> span;
    const std::array<double, 3> as{a0, 0.5 * (a0 + a1), a1}, bs{0.0, 0.5, 1.0};
    const double l0 = p.y() + a0 * along.y(), l1 = p.y() + a1 * along.y(), m1 = out.y();
    const std::array<double, 3> lSquared{l0 * l0, l0 * l1, l1 * l1}, l{l0, 0.5 * (l0 + l1), l1};
    const std::array<double, 3> mSquared{0.0, 0.0, m1 * m1}, m{0.0, 0.5 * m1, m1};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const Vec2 xy = p + as[i] * along + bs[j] * out;
            span[i][j] = Vec3(xy.x(), xy.y(), 0.5 * sheet.bend * (lSquared[i] + 2 * l[i] * m[j] + mSquared[j]));
        }
    return span;
}

// The neighbour's net along the side: spans of the sheet between `breaks` (joined at double knots
// at `knots`), those before `foldBefore` and after `foldAfter` folded away by 60° about the line
// across the side there.
Net sheetNet(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out, const std::vector<double>& breaks,
             const std::vector<double>& knots, double foldBefore, double foldAfter) {
    Net net;
    const double lift = std::tan(kPi / 3.0) * along.norm();
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        const auto span = sheetSpan(sheet, p, along, out, breaks[s], breaks[s + 1]);
        for (std::size_t i = s == 0 ? 0 : 1; i < 3; ++i) {
            const double a = breaks[s] + 0.5 * i * (breaks[s + 1] - breaks[s]);
            const double past = std::max({0.0, foldBefore - a, a - foldAfter});
            std::array<Vec3, 3> row = span[i];
            for (Vec3& q : row)
                q.z() += past * lift;
            net.rows.push_back(row);
        }
    }
    net.knots = {knots.front(), knots.front(), knots.front()};
    for (std::size_t s = 1; s + 1 < knots.size(); ++s)
        net.knots.insert(net.knots.end(), 2, knots[s]);
    net.knots.insert(net.knots.end(), 3, knots.back());
    return net;
}

// The side's span of the sheet, then on round through a ridge standing `height` of the side above
// its middle back to its start: closed, its seam at the side's first corner (or `past` of the side beyond
// it), creased there and at the far end.
Net closedNet(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out, double height, double past) {
    Net net = sheetNet(sheet, p, along, out, {-past, 1.0 + past}, {0.0, 1.0 / 3.0}, -past, 1.0 + past);
    const std::array<Vec3, 3> start = net.rows.front(), end = net.rows.back();
    std::array<Vec3, 3> ridge;
    for (std::size_t j = 0; j < 3; ++j)
        ridge[j] = 0.5 * (start[j] + end[j]) + Vec3(0.0, 0.0, height * along.norm());
    const auto halfway = [](const std::array<Vec3, 3>& x, const std::array<Vec3, 3>& y) {
        std::array<Vec3, 3> m;
        for (std::size_t j = 0; j < 3; ++j)
            m[j] = 0.5 * (x[j] + y[j]);
        return m;
    };
    net.rows.insert(net.rows.end(), {halfway(end, ridge), ridge, halfway(ridge, start), start});
    net.knots = {0, 0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1, 1};
    return net;
}

// The knotted net with its rows past either corner turned up by `turn` about the line across the
// side through the corner's row, each column about its own point there: the corners stay where they
// are, and the neighbour folds back over the hole's side as the turn nears 180°.
Net foldedBack(Net knotted, const Vec2& out, double turn) {
    const Vec3 axis = Vec3(out.x(), out.y(), 0.0).normalized();
    // Rows 0 and 1 lie before the first corner's row 2, rows 5 and 6 past the second's row 4.
    using Rows = std::array<std::size_t, 3>;
    for (const auto& [first, last, corner] : {Rows{0, 1, 2}, Rows{5, 6, 4}}) {
        const Vec3 away = knotted.rows[first][0] - knotted.rows[corner][0];
        const Eigen::Matrix3d up = Eigen::AngleAxisd(turn, axis).toRotationMatrix();
        const Eigen::Matrix3d turned = (up * away).z() > 0.0 ? up : Eigen::AngleAxisd(-turn, axis).toRotationMatrix();
        for (std::size_t i = first; i <= last; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                knotted.rows[i][j] = knotted.rows[corner][j] + turned * (knotted.rows[i][j] - knotted.rows[corner][j]);
    }
    return knotted;
}

Net netOf(const Sheet& sheet, const Neighbour& n, const Vec2& p, const Vec2& along, const Vec2& out) {
    constexpr double kPast = 1.0 / 3.0;
    switch (n.along) {
    case Along::margin: return sheetNet(sheet, p, along, out, {-kPast, 1 + kPast}, {0, 1}, -kPast, 1 + kPast);
    case Along::edge: return sheetNet(sheet, p, along, out, {0, 1}, {0, 1}, 0, 1);
    case Along::knotted:
        return sheetNet(sheet, p, along, out, {-kPast, 0, 1, 1 + kPast}, {0, 0.2, 0.8, 1}, -kPast, 1 + kPast);
    case Along::creased: return sheetNet(sheet, p, along, out, {-kPast, 0, 1, 1 + kPast}, {0, 0.2, 0.8, 1}, 0, 1);
    case Along::creasedOff:
        return sheetNet(sheet, p, along, out, {-kPast, -n.amount, 1 + n.amount, 1 + kPast}, {0, 0.2, 0.8, 1},
                        -n.amount, 1 + n.amount);
    case Along::closed: return closedNet(sheet, p, along, out, n.amount, n.past);
    case Along::foldedBack:
        return foldedBack(netOf(sheet, {Along::knotted}, p, along, out), out, n.amount * kPi / 180.0);
    case Along::uneven:
        // Spans running to 1e-3, 1e-2 and 0.1 of the side and on to its end, each given a third of the
        // parameter but the last, given 1e-3 of it (speeds 3e-3 to 900 of the side's length).
        return sheetNet(sheet, p, along, out, {0, 1e-3, 1e-2, 0.1, 1}, {0, 0.333, 0.666, 0.999, 1}, 0, 1);
    }
    return {};
}

// The net as a surface where the placement puts it, a along u (or v where swapped), backwards or
// its edge on the side at b = 1 as drawn.
std::shared_ptr<orn::geometry::Surface> placedSurface(const Placement& place, Net net, Drawn drawn) {
    if (drawn == Drawn::backwards) {
        std::reverse(net.rows.begin(), net.rows.end());
        std::reverse(net.knots.begin(), net.knots.end());
        const double last = net.knots.front();
        for (double& k : net.knots)
            k = last - k;
    }
    if (drawn == Drawn::edgeAtOne)
        for (auto& row : net.rows)
            std::reverse(row.begin(), row.end());
    if (drawn == Drawn::narrowed)
        for (double& k : net.knots)
            k *= 1e-6;
    const bool aAlongU = drawn != Drawn::swapped;
    const std::size_t n = net.rows.size();
    std::vector<std::vector<orn::geometry::Point3D>> points(aAlongU ? n : 3,
                                                            std::vector<orn::geometry::Point3D>(aAlongU ? 3 : n));
    std::vector<std::vector<double>> weights(aAlongU ? n : 3, std::vector<double>(aAlongU ? 3 : n, 1.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const Vec3 w = world3(place, net.rows[i][j]);
            (aAlongU ? points[i][j] : points[j][i]) = orn::geometry::Point3D(w.x(), w.y(), w.z());
        }
    const std::vector<double> across{0, 0, 0, 1, 1, 1};
    return std::make_shared<orn::geometry::NurbsSurface>(points, weights, aAlongU ? net.knots : across,
                                                         aAlongU ? across : net.knots, 2, 2);
}

}  // namespace

double samePatchBound(const Placement& place) { return std::max(1e-7, 5e4 * farRounding(place)); }

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

Drawing drawingOf(const Case& c, const Neighbour& neighbour, const std::vector<Drawn>& drawn) {
    Drawing d;
    d.place = scenePlacement(c.scene, 68000, Vec3(-0.6, 0.3, 1));
    const Sheet sheet{c.bend};
    const double depth = (c.corners[3] - c.corners[0]).norm() / 3.0;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [p, q] = runOf(c, k);
        const auto control = sheetBezier(sheet, p, q);
        d.sides[k] = placedNurbs3(d.place, {control.begin(), control.end()}, {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2);
        const Net net = netOf(sheet, neighbour, p, q - p, depth * outwardOf(c, k));
        d.neighbours[k] = orn_internal::storeSurface(placedSurface(d.place, net, drawn[k % drawn.size()]));
    }
    return d;
}

// Every side held in full to its neighbour, within 1e-3 of the size.
HeldCoons coonsOf(const Case& c, const Drawing& d) {
    const std::array<bool, 4> everySide{true, true, true, true};
    return heldCoonsPatch(d.sides, d.neighbours, everySide, 1.0, kShare * d.place.scale, c.continuity);
}

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& patch) {
    Judged m;
    const Sheet sheet{c.bend};
    const double scale = d.place.scale;
    const auto onRim = [](std::size_t k, double t) { return k < 2 ? Vec2(t, double(k)) : Vec2(double(k - 2), t); };
    constexpr int kAlong = 64;
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i <= kAlong; ++i) {
            const double t = double(i) / kAlong;
            const Vec2 uv = onRim(k, t);
            const auto e = patch.evaluateDerivatives(uv.x(), uv.y(), 2);
            const Vec3 w = e.point.asVector();
            m.rimGap = std::max(m.rimGap, (w - curveAt(d.sides[k], t)).norm() / scale);
            if (i == 0 || i == kAlong)
                continue;
            const double y = local3(d.place, w).y();
            const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 theirs = d.place.turn * sheet.normal(y);
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(n.dot(theirs)))));
            if (c.continuity == 2) {
                // Both along the patch's normal, the sheet's read along the patch's cross derivative.
                const Vec3 cross = d.place.turn.transpose() * (k < 2 ? e.dv : e.du).asVector();
                const double sheetBend = sheet.curvatureAlong(y, cross) * (theirs.dot(n) > 0 ? 1.0 : -1.0);
                const double patchBend = (k < 2 ? e.dvv : e.duu).asVector().dot(n) * scale / cross.squaredNorm();
                m.bendMiss = std::max(m.bendMiss, std::abs(patchBend - sheetBend) / std::max(1.0, c.bend));
            }
        }
    constexpr int kCells = 32;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const Vec3 q = local3(d.place, patch.evaluate(double(i) / kCells, double(j) / kCells).asVector());
            m.off = std::max(m.off, std::abs(q.z() - 0.5 * c.bend * q.y() * q.y()) * Vec3(sheet.normal(q.y())).z());
        }
    return m;
}

// The hole with every neighbour the plain band past both corners, drawn plainly.
HeldCoons referenceOf(const Case& c, Drawing& d) {
    d = drawingOf(c, Neighbour{}, kPlain);
    return coonsOf(c, d);
}

namespace {

// The patch made beside the neighbours as drawn against the reference patch: the same (to the bound
// above), its normal and, asked G2, its curvature across the sides the sheet's. Its measures, for
// what else the caller holds it to.
Judged expectSamePatch(const Case& c, const Drawing& d, int made, int reference, const char* otherwise) {
    const auto surfaces = patchSurfaces({made, reference});
    const Judged m = judge(c, d, *surfaces[0]);
    SCOPED_TRACE(m.told());
    EXPECT_LE(farthestApart(*surfaces[0], *surfaces[1], 24), samePatchBound(d.place) * d.place.scale) << otherwise;
    EXPECT_LE(m.turn, kNormalBound) << "it turns from its neighbours along the sides";
    if (c.continuity == 2) {
        EXPECT_LE(m.bendMiss, kBendShare) << "it misses the curvature across a side";
    }
    return m;
}

}  // namespace

void expectHeldAsThePlainBand(const Case& c) {
    Drawing plain;
    const HeldCoons reference = referenceOf(c, plain);
    ASSERT_GT(reference.patch, 0) << "refused with plain neighbours: " << reference.error;
    for (const auto& drawn : {c.drawn, kPlain}) {
        const Drawing d = drawingOf(c, c.neighbour, drawn);
        const HeldCoons made = coonsOf(c, d);
        ASSERT_GT(made.patch, 0) << "refused: " << made.error;
        const Judged m =
            expectSamePatch(c, d, made.patch, reference.patch, "the neighbours' parameters change the patch");
        EXPECT_LE(m.rimGap, kShare) << "it leaves its sides: " << m.told();
        if (c.onTheSheet) {
            EXPECT_LE(m.off, kShare) << "it leaves the sheet: " << m.told();
        }
    }
}

// A fold just inside the corners: the corner is on the fold's span, the rest of the side on the
// sheet's. Whichever way the neighbours are drawn, the same verdict as drawn plainly: the same
// patch (to the bound above), held along the side off the sliver, or the same refusal in the same
// words (its figures as printed, to three digits).
void expectSameVerdictAsDrawnPlainly(const Case& c) {
    const Drawing plain = drawingOf(c, c.neighbour, kPlain);
    const HeldCoons reference = coonsOf(c, plain);
    const Drawing d = drawingOf(c, c.neighbour, c.drawn);
    const HeldCoons made = coonsOf(c, d);
    ASSERT_EQ(made.patch > 0, reference.patch > 0) << made.error << " | " << reference.error;
    if (made.patch <= 0) {
        EXPECT_EQ(made.error, reference.error);
        return;
    }
    expectSamePatch(c, d, made.patch, reference.patch, "the drawing changes the patch");
}

}  // namespace tolvane::test_support::sheet_holes
