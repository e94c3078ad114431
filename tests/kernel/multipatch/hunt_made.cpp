/*
 * Takes a network and a seed to a made or refused multi-patch surface, measures what was made and
 * holds the figures against bounds with GoogleTest. HuntMade carries the result between these
 * steps, and its measure is filled only where the return code is 0, so the code has to be looked
 * at before a figure is. The surface checks build on expectOnTheSurface, each adding its own
 * bounds or the choice of a refusal that names a figure. The functions towards the end work from
 * the drawn curves instead, giving a truth to hold a refusal's figure against.
 */
#include "multipatch/hunt_made.h"

#include "interface/tolvane.h"
#include "support/refusal_figure.h"
#include "support/hard_input_random.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tolvane_test {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::SeamDifferences;

// The cells a side of every patch is measured over where faces are judged against their own.
constexpr int kOwnFacesGrid = 10;

HuntMade makeHuntSurface(const HuntNetwork& network, std::uint64_t seed, int grid, const HuntDrawing& drawing,
                         SeamDifferences differences, bool seams, bool kept, tolvane::test_support::MadeArea area)
{
    // A generator of its own for each call makes the drawing depend on the seed and the arguments
    // alone, not on what was made before. expectSplitAsWhole relies on this to start its two
    // networks from the same state.
    HardInputRandom random(seed);
    HuntMade m;
    m.made = made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (m.made.code == 0) {
        m.measure = tolvane::test_support::measureHuntSurface(network, m.made.surface, grid, seams, differences, area);
        // Measuring comes first because it reads the surface through its handle. After the
        // deletion m.made.surface still holds the old value and must not be used again; with
        // `kept` the caller takes over the duty to delete.
        if (!kept) {
            EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
        }
    }
    return m;
}

HuntMade madeAndMeasured(const NetworkArrays& arrays, const HuntNetwork& network, int grid)
{
    HuntMade m;
    m.made = made(arrays);
    if (m.made.code == 0) {
        m.measure = tolvane::test_support::measureHuntSurface(network, m.made.surface, grid, true,
                                                              SeamDifferences::Extrapolated);
        // An EXPECT and not an ASSERT: GoogleTest's ASSERT macros return without a value, which a
        // function that returns HuntMade cannot do.
        EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
    }
    return m;
}

void printHuntSurface(const HuntNetwork& network, const HuntMade& m, bool faces)
{
    // A refused network has a default measure, so printing its figures would mean nothing, and the
    // divisions by its size below would have no size to go by.
    if (m.made.code != 0) {
        std::printf("%s: refused: %s\n", network.name.c_str(), m.made.reason.substr(0, 400).c_str());
        return;
    }
    const HuntMeasure& x = m.measure;
    if (faces)
        std::printf("%s: %d faces, ", network.name.c_str(), x.faces);
    else
        std::printf("%s: ", network.name.c_str());
    // Lengths are printed over the size, so that networks of different scales compare; angles stay
    // in radians, and the two counts of folded cells are added as the checks add them.
    std::printf("%.3g of the size off, normal %.3g rad off (%.3g along the sides), %d cells turned, seam gap %.3g, "
                "angle %.3g (own %.3g), form jump %.3g\n",
                x.off / x.size, x.normal_angle, x.side_normal_angle, x.folded + x.folded_small, x.seam_gap / x.size,
                x.seam_angle, x.own_seam_angle, x.seam_jump);
}

HuntPlacement turnedHuntPlacement(std::uint64_t seed, const Eigen::Vector3d& out, double scale, bool far)
{
    HardInputRandom random(seed);
    // The draw is made before origin and scale are overwritten, so one seed gives the same turn at
    // whatever scale, near or far, and such cases differ in nothing else.
    HuntPlacement p = tolvane::test_support::huntPlacement(random, 1e3);
    p.origin = far ? Eigen::Vector3d(out * 1e3 * scale) : Eigen::Vector3d::Zero();
    p.scale = scale;
    return p;
}

double rounding(const HuntNetwork& network)
{
    // Zero for a network at the origin. With the origin 1e3 scales out it is 64 * 2.2e-16 * 1e3,
    // about 1.4e-11, which counts beside a bound of 1e-9 or 1e-10 but not beside 1e-3.
    return 64 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
}

void expectOnTheSurface(const HuntNetwork& network, const HuntMade& m, double off, double normal)
{
    // This ASSERT leaves only this function, not its caller. A caller that goes on to read figures
    // has to check the code itself.
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const HuntMeasure& x = m.measure;
    EXPECT_EQ(x.faces, network.faces);
    // `off` is a fraction of the size, so the rounding is added to it before both are multiplied
    // by the size. `normal` is taken as it stands: a caller that wants room for rounding in the
    // angle adds it beforehand.
    EXPECT_LE(x.off, (off + rounding(network)) * x.size) << "a patch leaves the surface";
    EXPECT_LE(x.normal_angle, normal) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_gap, (1e-9 + rounding(network)) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

void expectEarOnTheSurface(const HuntNetwork& network, const HuntMade& m)
{
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const HuntMeasure& x = m.measure;
    const double round = rounding(network);
    EXPECT_EQ(x.faces, network.faces);
    EXPECT_LE(x.off, (3e-3 + round) * x.size) << "a patch leaves the surface";
    // The angle is given 1e3 times the room for rounding that the distance has: at 1.4e-11 of the
    // size that is 1.4e-8 rad, small beside 0.08.
    EXPECT_LE(x.normal_angle, 0.08 + 1e3 * round) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_gap, (1e-9 + round) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
}

namespace {

// Drawn, made and measured as expectTheirOwnFacesOnly says, and printed.
HuntMade makeOwnFaces(const HuntNetwork& network, std::uint64_t seed, bool other_way)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = other_way;
    const HuntMade m = makeHuntSurface(network, seed, kOwnFacesGrid, drawing, SeamDifferences::Extrapolated);
    printHuntSurface(network, m, true);
    return m;
}

// Must be called with a made surface: the measure is read before expectOnTheSurface asserts the
// code. The grid given to madeArea has to be the one makeOwnFaces measured with, which is why both
// take kOwnFacesGrid.
void expectOwnFacesOnTheSurface(const HuntNetwork& network, const HuntMade& m, const std::function<double()>& drawn_area)
{
    const double truth = drawn_area();
    const double area = tolvane::test_support::madeArea(m.measure, kOwnFacesGrid);
    std::printf("area %.6g of %.6g\n", area, truth);
    // The area catches what distances cannot: patches that lie on the surface but cover the wrong
    // part of it, or cover a part twice, pass the distance and normal checks.
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * rounding(network));
}

} // namespace

void expectTheirOwnFacesOnly(const HuntNetwork& network, std::uint64_t seed, bool other_way,
                             const std::function<double()>& drawn_area)
{
    const HuntMade m = makeOwnFaces(network, seed, other_way);
    // Stops before drawn_area is called, so the area, which may be costly to work out, is asked
    // for only when there is a surface to compare.
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    expectOwnFacesOnTheSurface(network, m, drawn_area);
}

HuntMade expectTheirOwnFacesOrRefused(const HuntNetwork& network, std::uint64_t seed, bool other_way,
                                      const std::function<double()>& drawn_area)
{
    const HuntMade m = makeOwnFaces(network, seed, other_way);
    if (m.made.code != 0)
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
    else
        expectOwnFacesOnTheSurface(network, m, drawn_area);
    return m;
}

HuntMade makeLaidFace(const HuntNetwork& network, std::uint64_t seed, bool other_way)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = other_way;
    const HuntMade m =
        makeHuntSurface(network, seed, 12, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    printHuntSurface(network, m, true);
    return m;
}

// Callers check the code first. On a refusal expectOnTheSurface would return alone, and the checks
// after it would go on to read a default measure.
void expectOnTheSheet(const char* name, const HuntNetwork& network, const HuntMade& m)
{
    std::printf("  %s: along the sides %.3g rad, beyond the rim %.3g\n", name, m.measure.side_normal_angle,
                m.measure.beyond);
    expectOnTheSurface(network, m, 1e-3, 2e-2);
    EXPECT_LE(m.measure.side_normal_angle, 1e-2 + 1e3 * rounding(network))
        << "the patches turn off the sheet along a side";
    // Not multiplied by the size, unlike the distance off the surface, because this figure is in
    // the sheet's parameters.
    EXPECT_LE(m.measure.beyond, 1e-4 + rounding(network)) << "a patch spills past the face's rim";
}

void expectMadeOnTheSheet(const char* name, const HuntNetwork& network, const HuntMade& m)
{
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    expectOnTheSheet(name, network, m);
}

void expectOnTheSheetOrRefused(const char* name, const HuntNetwork& network, const HuntMade& m)
{
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    expectOnTheSheet(name, network, m);
}

void expectOnItsSurfaceOrRefused(const HuntNetwork& network, std::uint64_t seed, int grid, const HuntDrawing& drawing,
                                 bool may_refuse, double area)
{
    SCOPED_TRACE(network.name.substr(0, 300));
    // NaN stands for an area not known, and as it compares unequal even to itself it has to be
    // found with isnan. The area is read only where there is a truth to hold it to.
    const HuntMade m = makeHuntSurface(network, seed, grid, drawing, SeamDifferences::Extrapolated, true, false,
                                       std::isnan(area) ? tolvane::test_support::MadeArea::Skipped
                                                        : tolvane::test_support::MadeArea::Read);
    printHuntSurface(network, m, true);
    if (m.made.code != 0) {
        // Both checks run on a refusal, so one that was not allowed is also reported if it names
        // no figure.
        EXPECT_TRUE(may_refuse) << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    if (!std::isnan(area)) {
        const double made = m.measure.area;
        std::printf("area %.6g of %.6g\n", made, area);
        EXPECT_NEAR(made, area, 1e-2 * area) << "the patches cover another area than the drawn faces'";
    }
    expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * rounding(network));
}

void expectSplitAsWhole(const HuntNetwork& whole, const HuntNetwork& split, std::uint64_t seed, int grid,
                        bool other_way, bool flat, bool bent, double beyond)
{
    SCOPED_TRACE(split.name);
    HuntDrawing drawing;
    drawing.other_way = other_way;
    const auto make = [&](const HuntNetwork& network) {
        return makeHuntSurface(network, seed, grid, drawing, SeamDifferences::Extrapolated);
    };
    const HuntMade w = make(whole);
    printHuntSurface(whole, w, true);
    const HuntMade m = make(split);
    printHuntSurface(split, m, true);
    expectOnTheSurface(whole, w, flat ? 1e-10 : 1e-3, flat ? 1e-7 : 2e-2);
    expectOnTheSurface(split, m, flat ? 1e-10 : 1e-3, flat ? 1e-7 : 2e-2);
    // A refusal of either network has been reported by the two calls above, which return only from
    // themselves; without this guard the comparison would read a default measure. With the default
    // `beyond` of 5e-3, a whole network 0.004 rad off lets the split one be up to 0.009 rad off.
    if (w.made.code == 0 && m.made.code == 0 && !bent) {
        EXPECT_LE(m.measure.normal_angle, w.measure.normal_angle + beyond) << "splitting the sides turns the patches";
    }
}

void expectJudgedByTheLeastMiss(const HuntNetwork& network, const HuntMade& m, const LeastMissJudgement& fan,
                                double tolerance)
{
    const bool crease = fan.crease_jump > 0.0;
    // A bend over the tolerance calls for a refusal by itself only when one end bends alone;
    // otherwise the least miss over all the ends decides.
    if (fan.least_miss > tolerance || (fan.lone && fan.most_bend > tolerance) || fan.crease_jump > tolerance) {
        ASSERT_NE(m.made.code, 0) << "made, though no form misses the ends by less than " << fan.least_miss;
        EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
        // The figure follows the end it names ("curve k missing ... by f") or the crease's two
        // curves ("... run on through it, jumps by f").
        const std::size_t figure = m.made.reason.find(" by ", m.made.reason.find(crease ? " jumps " : " missing "));
        // If the word looked for is absent, the inner find gives npos, the search for " by "
        // starting there finds nothing either, and the test stops here before stod. Otherwise the
        // 4 added below steps over " by " to the number.
        ASSERT_NE(figure, std::string::npos) << m.made.reason;
        const double named = std::stod(m.made.reason.substr(figure + 4));
        // The crease goes before the lone end, and the lone end before the least miss, in line
        // with the word searched for above.
        const double expected = crease ? fan.crease_jump : fan.lone ? fan.most_bend : fan.least_miss;
        EXPECT_NEAR(named, expected, 0.1 * expected) << m.made.reason;
        return;
    }
    // Cases between 0.9 of the tolerance and the tolerance itself fail as badly chosen, since
    // either outcome could be right there. At a tolerance of 0.05 that is 0.045 to 0.05. A bend
    // over the tolerance that is not a lone end's passes the branch above and is stopped here too.
    ASSERT_LT(fan.least_miss, 0.9 * tolerance) << "a case too near the tolerance to judge";
    ASSERT_LT(fan.most_bend, 0.9 * tolerance) << "a case too near the tolerance to judge";
    ASSERT_LT(fan.crease_jump, 0.9 * tolerance) << "a case too near the tolerance to judge";
    ASSERT_EQ(m.made.code, 0) << "refused, though a form misses every end by " << fan.least_miss << ": "
                              << m.made.reason;
    const HuntMeasure& x = m.measure;
    EXPECT_LE(x.seam_gap, (1e-9 + rounding(network)) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_LE(x.seam_jump, tolerance) << "the form jumps across a seam, times the size";
    // An end that bends off the common form pulls the patches with it, so the network's surface is
    // no truth for them; only the seams are judged then.
    if (!fan.bending) {
        EXPECT_LE(x.off, (3e-3 + rounding(network)) * x.size) << "a patch leaves the surface";
        EXPECT_LE(x.normal_angle, 0.08) << "a patch's normal leaves the surface's";
        EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    }
}

void setEllipsoidTruth(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& axes)
{
    const Eigen::Vector3d inverse_squares = axes.cwiseProduct(axes).cwiseInverse();
    // The quadric's value less 1, over the length of its gradient. For axes (2, 2, 2) and the
    // point (2.2, 0, 0) this is 0.21 / 1.1 = 0.191, where the true distance is 0.2: good near the
    // surface, poorer away from it. At the centre the gradient vanishes and the result is
    // infinite. The inverse squares are captured by value because the network outlives this call.
    network.off_surface = [inverse_squares](const Eigen::Vector3d& p) {
        return std::abs(p.cwiseProduct(p).dot(inverse_squares) - 1.0) / (2 * p.cwiseProduct(inverse_squares)).norm();
    };
    network.outward = [inverse_squares](const Eigen::Vector3d& p) {
        return p.cwiseProduct(inverse_squares).normalized().eval();
    };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}

// The network's first curve must have at least one break, and that break must be the corner the
// refusal names, since the truth is read there and nowhere else.
void expectRefusedNamingTheTurn(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing)
{
    constexpr double kStep = 1e-7, kChord = 1e-8;
    SCOPED_TRACE(network.name.substr(0, 300));
    HardInputRandom random(seed);
    const Made m = made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    ASSERT_NE(m.code, 0) << "made across a kink inside a curve";
    const std::size_t at = m.reason.find("turns by ");
    ASSERT_NE(at, std::string::npos) << m.reason;
    const tolvane::test_support::HuntCurve& curve = network.curves.front();
    const double t = curve.breaks.front();
    // Beside a rest a step of 1e-7 moves the point by its cube or less, lost in the rounding of
    // the point itself: the step grows until the chord is past it.
    const auto chord = [&](double way) {
        Eigen::Vector3d step = Eigen::Vector3d::Zero();
        for (double h = kStep; h < 0.1 && step.norm() < kChord; h *= 10)
            step = way * (curve.at(t + way * h) - curve.at(t));
        return step;
    };
    const Eigen::Vector3d before = chord(-1.0), after = chord(1.0);
    // atan2 of the cross and dot products needs no unit vectors, so chords of different lengths
    // will do, and it stays accurate near 0 and pi, where acos does not.
    const double turn = std::atan2(before.cross(after).norm(), before.dot(after));
    std::printf("turn %.6g, refused: %s\n", turn, m.reason.c_str());
    // The 9 is the length of "turns by ", so that stod starts at the number.
    EXPECT_NEAR(std::stod(m.reason.substr(at + 9)), turn, 1e-2 * turn) << m.reason;
}

std::vector<NodeTangents> tangentsAtNodes(const tolvane::test_support::HuntNetwork& network,
                                          const TangentReading& leaving)
{
    int nodes = 0;
    for (const tolvane::test_support::HuntCurve& curve : network.curves)
        nodes = std::max({nodes, curve.start, curve.end});
    // Nodes count from 1 and the vector from 0. A number that no curve uses keeps an entry with no
    // tangents and its point at zero.
    std::vector<NodeTangents> tangents(static_cast<std::size_t>(nodes));
    for (int node = 1; node <= nodes; ++node) {
        NodeTangents& here = tangents[static_cast<std::size_t>(node - 1)];
        for (const tolvane::test_support::HuntCurve& curve : network.curves)
            for (const bool at_start : {true, false})
                if ((at_start ? curve.start : curve.end) == node) {
                    // A curve that starts and ends at the same node is met twice here and adds
                    // both its tangents.
                    here.out.push_back(leaving(curve, at_start));
                    here.at = curve.at(at_start ? 0.0 : 1.0);
                }
    }
    return tangents;
}

double cornerPlanesParting(const tolvane::test_support::HuntNetwork& network, const TangentReading& leaving)
{
    double most = 0.0;
    for (NodeTangents& node : tangentsAtNodes(network, leaving)) {
        // Round the ray through the node, which the surface's normal there leaves by far less
        // than the curves' angles apart.
        std::vector<Eigen::Vector3d>& out = node.out;
        const Eigen::Vector3d ray = node.at.normalized();
        const Eigen::Vector3d e1 = ray.unitOrthogonal(), e2 = ray.cross(e1);
        // The angle of each tangent round the ray puts neighbours next to each other, so that
        // consecutive pairs bound the same face. This needs the node away from the origin, where a
        // ray exists, and a surface that roughly faces along it.
        std::sort(out.begin(), out.end(), [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
            return std::atan2(a.dot(e2), a.dot(e1)) < std::atan2(b.dot(e2), b.dot(e1));
        });
        const std::size_t n = out.size();
        for (std::size_t k = 0; k < n; ++k) {
            // The indices wrap round: with three curves, k = 0 compares the plane of curves 2 and
            // 0 with that of 0 and 1.
            const Eigen::Vector3d before = out[(k + n - 1) % n].cross(out[k]).normalized();
            const Eigen::Vector3d after = out[k].cross(out[(k + 1) % n]).normalized();
            // The absolute value compares planes without regard to the side their normals point
            // to, so the angle is at most pi / 2. With two curves the two normals are opposite and
            // the node counts as 0.
            most = std::max(most, std::atan2(before.cross(after).norm(), std::abs(before.dot(after))));
        }
    }
    return most;
}

double tangentsOffOnePlane(const tolvane::test_support::HuntNetwork& network, const TangentReading& leaving)
{
    double most = 0.0;
    for (const NodeTangents& node : tangentsAtNodes(network, leaving)) {
        const std::vector<Eigen::Vector3d>& out = node.out;
        Eigen::Matrix3Xd tangents(3, static_cast<Eigen::Index>(out.size()));
        for (std::size_t k = 0; k < out.size(); ++k)
            tangents.col(static_cast<Eigen::Index>(k)) = out[k];
        // Eigen sorts singular values in falling order, so the third column of U is the direction
        // the tangents have least of, the normal of their least-squares plane. The full U is
        // needed because with two tangents a thin one would have no third column.
        const Eigen::Vector3d normal = Eigen::JacobiSVD<Eigen::Matrix3Xd>(tangents, Eigen::ComputeFullU).matrixU().col(2);
        // For unit vectors the dot product is the sine of the angle to the plane. Rounding can
        // take it just over 1, where asin gives NaN, hence the min.
        for (const Eigen::Vector3d& t : out)
            most = std::max(most, std::asin(std::min(1.0, std::abs(t.dot(normal)))));
    }
    return most;
}

// The result says only whether the phrase was found. A figure out of bounds fails the test through
// the EXPECTs but still returns true.
bool namesCornerPlanesWithin(const std::string& reason, double planes)
{
    const std::string named = "corners' tangent planes (rad) ";
    const std::size_t at = reason.find(named);
    if (at == std::string::npos)
        return false;
    const double figure = std::stod(reason.substr(at + named.size()));
    EXPECT_GT(figure, 1e-4);
    // Leaves 1 % for the difference between the figure as printed and the angle worked out from
    // the curves.
    EXPECT_LE(figure, planes * 1.01) << "named more than the curves' own corners' planes part";
    return true;
}

// The degree must be at least 1, as it divides. For degree 2 at t = 0.25 the weights of the points
// at 0, 0.5 and 1 are 0.375, 0.75 and -0.125, which sum to 1.
Eigen::Vector3d drawnAt(const tolvane::test_support::HuntCurve& curve, double t)
{
    const int d = curve.degree;
    Eigen::Vector4d sum = Eigen::Vector4d::Zero();
    for (int i = 0; i <= d; ++i) {
        double weight = 1.0;
        for (int j = 0; j <= d; ++j)
            if (j != i)
                weight *= (t - static_cast<double>(j) / d) / (static_cast<double>(i - j) / d);
        sum += weight * curve.homogeneous(static_cast<double>(i) / d);
    }
    // The division by w comes after the sum: interpolating the projected points instead would give
    // another curve wherever the weights differ.
    return sum.head<3>() / sum.w();
}

} // namespace tolvane_test
