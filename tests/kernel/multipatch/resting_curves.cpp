/*
 * Builds sphere and plane grids of exact curves, redraws curves with another parameter, and judges
 * a redrawn surface against the plain one. restingAt and slowingHalfway choose a map for each
 * piece; splitAt composes the maps with the curve's homogeneous function, so the points stay put
 * while degree and breaks change. The equator check redraws a copy of one grid, places both alike
 * and hands them to expectAsDrawnPlainly.
 */
#include "multipatch/resting_curves.h"

#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tolvane_test {

namespace ts = tolvane::test_support;

SphereGrid sphereGrid(const std::vector<double>& around, const std::vector<double>& up)
{
    SphereGrid g;
    const int across = static_cast<int>(around.size());
    // Nodes count from 1 along each parallel: with four longitudes node(1, 2) is 10. Each node
    // adds only its curves to the next longitude and the next latitude, so no shared side is
    // pushed twice.
    const auto node = [&](int i, int j) { return j * across + i + 1; };
    for (int j = 0; j < static_cast<int>(up.size()); ++j)
        for (int i = 0; i < across; ++i) {
            const Eigen::Vector3d at = onSphere(around[i], up[j]);
            if (i + 1 < across)
                g.network.curves.push_back(ts::huntArc({0.0, 0.0, std::sin(up[j])}, at,
                                                       onSphere(around[i + 1], up[j]), node(i, j), node(i + 1, j)));
            if (j + 1 < static_cast<int>(up.size()))
                g.network.curves.push_back(ts::huntArc(Eigen::Vector3d::Zero(), at, onSphere(around[i], up[j + 1]),
                                                       node(i, j), node(i, j + 1)));
        }
    g.network.faces = (across - 1) * (static_cast<int>(up.size()) - 1);
    // The area between two latitudes is the longitude span times the difference of their sines:
    // the equator's grid gives 1.5 × 2 sin 0.45 ≈ 1.305.
    g.area = (around.back() - around.front()) * (std::sin(up.back()) - std::sin(up.front()));
    return g;
}

SphereGrid equatorGrid() { return sphereGrid({0.0, 0.5, 1.0, 1.5}, {-0.45, 0.0, 0.45}); }

ts::HuntCurve splitAt(ts::HuntCurve curve, const std::vector<double>& knots,
                      const std::vector<std::function<double(double)>>& maps, int power)
{
    const auto drawn = curve.homogeneous;
    curve.homogeneous = [=](double s) {
        // A parameter right on a knot belongs to the piece after it, and s = 1 to the last piece,
        // so `maps` must hold one entry more than `knots`.
        std::size_t k = 0;
        while (k < knots.size() && s >= knots[k])
            ++k;
        const double from = k == 0 ? 0.0 : knots[k - 1], to = k == knots.size() ? 1.0 : knots[k];
        return drawn(maps[k]((s - from) / (to - from)));
    };
    curve.degree *= power;
    curve.breaks = knots;
    return curve;
}

ts::HuntCurve restingAt(const ts::HuntCurve& curve, const std::vector<double>& rests)
{
    std::vector<std::function<double(double)>> maps;
    // A piece between two rests needs zero speed at both ends, which takes a cubic; with a single
    // rest each piece rests at one end only and a quadratic will do.
    const int power = rests.size() > 1 ? 3 : 2;
    for (std::size_t k = 0; k <= rests.size(); ++k) {
        const double from = k == 0 ? 0.0 : rests[k - 1], to = k == rests.size() ? 1.0 : rests[k];
        const bool rest_before = k > 0, rest_after = k < rests.size();
        // At rest at a knot, set off (or come in) at twice the piece's mean speed at an end.
        maps.push_back([=](double r) {
            // 3r² − 2r³ has speed 6r(1 − r), zero at both ends. With a single rest at 0.5, s =
            // 0.25 gives r = 0.5, a share of 0.75 and the curve's parameter 0.375.
            const double share = rest_before && rest_after ? r * r * (3 - 2 * r)
                                 : rest_after              ? 1 - (1 - r) * (1 - r)
                                                           : r * r;
            return from + (to - from) * share;
        });
    }
    return splitAt(curve, rests, maps, power);
}

ts::HuntCurve restingHalfway(const ts::HuntCurve& curve) { return restingAt(curve, {0.5}); }

ts::HuntCurve slowingHalfway(const ts::HuntCurve& curve, double share)
{
    // The parameter's speed is 1 + k at the ends and 1 − k at the middle, so their ratio is
    // `share`: 0.5 gives k = 1/3 and speeds 4/3 and 2/3. A share of 0 gives k = 1, the same maps
    // as restingHalfway.
    const double k = (1 - share) / (1 + share);
    return splitAt(curve, {0.5},
                   {[k](double r) { return 0.5 * (r + k * r * (1 - r)); },
                    [k](double r) { return 0.5 + 0.5 * (r - k * r * (1 - r)); }},
                   2);
}

void expectAsDrawnPlainly(const ts::HuntNetwork& plain, const ts::HuntNetwork& redrawn, bool other_way,
                          const std::function<double()>& area)
{
    std::vector<HuntMade> made;
    for (const ts::HuntNetwork* network : {&plain, &redrawn}) {
        SCOPED_TRACE(network->name.substr(0, 300));
        made.push_back(expectTheirOwnFacesOrRefused(*network, 1220002, other_way, area));
        EXPECT_EQ(made.back().made.code, 0) << "refused where the sheet passes through every curve: "
                                            << made.back().made.reason;
    }
    // EXPECT does not leave the function, so a refusal has to be caught here before the measures
    // are compared.
    if (made[0].made.code != 0 || made[1].made.code != 0)
        return;
    // Each miss is taken relative to its own size. The 1e-6 added to the bound leaves room when
    // the plain miss is nearly zero: a plain 1e-5 allows 1.6e-5.
    const ts::HuntMeasure &p = made[0].measure, &r = made[1].measure;
    std::printf("  plainly %.3g off, %.3g rad; redrawn %.3g off, %.3g rad\n", p.off / p.size, p.normal_angle,
                r.off / r.size, r.normal_angle);
    // The patches follow the curves' parameters a little, so not to the last digit; but drawn over
    // the same points the surface may stand no further off the sheet than a share of the plain miss.
    // The normals are left to the bound above: where a side comes to rest, the patch's own speed
    // across it nearly vanishes, and its normal there is read off two tiny tangents.
    EXPECT_LE(r.off / r.size, 1.5 * p.off / p.size + 1e-6) << "drawn another way, further off the sheet";
}

ts::HuntNetwork squaresGrid(const Redrawing& redraw, const ts::HuntPlacement& placed, std::ostringstream& name)
{
    ts::HuntNetwork grid;
    const auto node = [](int i, int j) { return 3 * j + i + 1; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Eigen::Vector3d at(i, j, 0);
            if (i < 2)
                grid.curves.push_back(redraw(ts::huntLine(at, at + Eigen::Vector3d::UnitX(), node(i, j), node(i + 1, j))));
            if (j < 2)
                grid.curves.push_back(redraw(ts::huntLine(at, at + Eigen::Vector3d::UnitY(), node(i, j), node(i, j + 1))));
        }
    grid.faces = 4;
    grid.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    // eval turns Eigen's unit expression into a plain vector, so the lambda returns a value.
    grid.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    grid.outside = [](const Eigen::Vector3d&) { return 0.0; };
    ts::placeHuntNetwork(grid, placed, name);
    return grid;
}

void expectEquatorGridAsDrawnPlainly(const Redrawing& redraw, const std::string& how, const ts::HuntPlacement& placed,
                                     const std::string& where, bool other_way)
{
    const Eigen::Vector3d sphere = Eigen::Vector3d::Ones();
    const SphereGrid plain = equatorGrid();
    // The copy keeps the order of the curves; both networks then take the plain grid's face count,
    // and the plain area serves for both.
    ts::HuntNetwork redrawn = plain.network;
    for (ts::HuntCurve& curve : redrawn.curves)
        curve = redraw(curve);
    std::ostringstream plain_name, redrawn_name;
    plain_name << "3 × 2 cells of the unit sphere's grid " << where << ", drawn plainly";
    redrawn_name << "3 × 2 cells of the unit sphere's grid " << where << ", " << how;
    const ts::HuntNetwork a = placedOnEllipsoid(plain.network, plain.network.faces, sphere, placed, plain_name);
    const ts::HuntNetwork b = placedOnEllipsoid(redrawn, plain.network.faces, sphere, placed, redrawn_name);
    expectAsDrawnPlainly(a, b, other_way, [&] { return plain.area; });
}

} // namespace tolvane_test
