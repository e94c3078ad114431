#include "multipatch/gregory_patch.h"

#include "multipatch/patch_check.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane::g2_system::gregory_patch {

namespace {

// The widest sphere the sides' points fit that a face is blended across, times their box: one
// wider is the rounding of sides in one plane far out, or so gentle over the face that a fitted
// height keeps to it.
constexpr double kWidestDrawnSphere = 1e3;

// The fewest sides of a face whose ribbons keep to a sphere by their cross curvatures too that is
// blended across that sphere; one of fewer takes the lifted blend, as the faces beside it do. Of
// nine sides in a ring of triangles the lifted blend stood 0.0085 rad off the sphere (across it
// 7.4e-5), where of eight, whose ribbons keep the sphere by their points only, 5.2e-6; but a cap
// of five arcs bulging out past its corners, blended across the sphere while the quads round it
// were lifted, met them with its form 0.688 of the size apart (lifted, 0.0204): near the shared
// corners the two blends leave the sphere differently, and the seams part by the difference.
constexpr int kLeastSidesAcrossKeptSphere = 9;

bool narrowEnough(const Sphere& sphere, const std::vector<Ribbon>& ribbons)
{
    Eigen::AlignedBox3d box;
    for (const Ribbon& ribbon : ribbons)
        for (const double s : {0.0, 0.5})
            box.extend(ribbon.frame(s).position);
    return std::abs(sphere.radius) < kWidestDrawnSphere * box.diagonal().norm();
}

const Eigen::Vector2d kCentre(0.5, 0.5);

// Points per side where the face's width across each side is read.
constexpr int kWidthSamplesPerSide = 32;

// The smallest turn (radians) the domain takes at a corner other than a straight one (see
// domainPolygon): two sides on one line would leave their blends no weight unless they blend as one.
constexpr double kLeastDomainTurn = 0.2;
// How far past the least turn a corner held to it may read from the rounding of its corners.
constexpr double kTurnRounding = 1e-6;

constexpr double kPolygonRadius = 0.5;

// The regular polygon of `sides` sides about the centre has side 0 at the bottom.
double firstCornerAngle(int sides)
{
    return -std::numbers::pi / 2 - std::numbers::pi / sides;
}

std::vector<Eigen::Vector2d> regularCorners(int sides)
{
    std::vector<Eigen::Vector2d> corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = firstCornerAngle(sides) + 2 * std::numbers::pi * k / sides;
        corners.push_back(kCentre + kPolygonRadius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    return corners;
}

// The point of the unit square's boundary at perimeter position t ∈ [0, 4], anticlockwise from
// (0, 0): the bottom side, then the right, the top and the left.
Eigen::Vector2d squareBoundaryPoint(double t)
{
    const int side = std::clamp(static_cast<int>(std::floor(t)), 0, 3);
    const double f = t - side;
    switch (side) {
    case 0:
        return {f, 0.0};
    case 1:
        return {1.0, f};
    case 2:
        return {1.0 - f, 1.0};
    default:
        return {0.0, 1.0 - f};
    }
}

// Perimeter positions on the square's boundary for corners dealt `on_side` to the bottom, the
// right, the top and the left beyond the square's own corners, at equal fractions of each side,
// ascending from (0, 0).
std::vector<double> sidePositions(const std::array<int, 4>& on_side)
{
    std::vector<double> positions;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= on_side[static_cast<std::size_t>(side)]; ++k)
            positions.push_back(side + static_cast<double>(k) / (on_side[static_cast<std::size_t>(side)] + 1));
    return positions;
}

// Where the corners of the domain go on the square's boundary, as perimeter positions (corner k
// at the k-th, anticlockwise, corner 0 not always at (0, 0)). The square's corners are four of
// the domain's (a triangle's span of two sides running on round a corner of the square); the
// others sit at the middles, thirds or quarters of the square's sides. Of the ways to deal them
// out and turn them round, the one whose spans are most nearly in proportion to the sides they
// carry: a long side on a short span beside a short side on a long one shears the square's cells
// so far across the face that its coarse mesh turns over. The first dealing (to the top, the
// bottom, the right and the left in turn, corner 0 at (0, 0)) is kept unless another is clearly
// better. A square's side is dealt three corners, at its quarters, only where they are the nodes
// of one side of the face cut in four, at which its curves run on in line (`in_line`). Dealt at most two to a side, the three nodes of a hole's rim so cut could not share the
// square's side: one took a square's corner, where the square's right angle opens onto the rim
// running straight on, and the cell there, joining three points of a rim that bends away from
// the face, turned over on every face round the hole (the spans' spread 9.2, 1.5 so dealt).
// Dealt so anywhere, eleven-sided faces round an elliptic cylinder, and helices of a cylinder cut
// in five and six, took dealings of clearly less spread whose patches folded.
// A triangle's side that bends into its face (`inward`, the share of its turn that does, above
// zero) is given the span of two only where every side bends in, and then the side of least
// share: the square's corner (0, 1) lands in that span's middle, where the map has no area, and a
// mesh's triangle at that corner joins three points of the side's curve, which turns from the
// face by that share of a right angle. Over a fan of a bowl of radius 1 whose triangles' sides
// all bend in, the span of the side of share 0.6 turned that triangle over by 127°.
std::vector<double> dealtPositions(const std::vector<Eigen::Vector2d>& corners, const std::vector<double>& inward,
                                   const std::vector<bool>& in_line)
{
    const auto n = static_cast<int>(corners.size());
    std::vector<std::vector<double>> layouts;
    if (n == 3) {
        layouts.push_back({0.0, 1.0, 2.0});
    } else {
        const int extra = n - 4;
        // Each square side's turn (bottom, right, top, left) when the extra corners are dealt.
        constexpr std::array<int, 4> turn{1, 2, 0, 3};
        std::array<int, 4> first{};
        for (std::size_t side = 0; side < 4; ++side)
            first[side] = extra / 4 + (turn[side] < extra % 4 ? 1 : 0);
        layouts.push_back(sidePositions(first));
        for (int dealt = 0; dealt < 256; ++dealt) {
            std::array<int, 4> on_side{dealt % 4, dealt / 4 % 4, dealt / 16 % 4, dealt / 64};
            if (on_side != first && on_side[0] + on_side[1] + on_side[2] + on_side[3] == extra)
                layouts.push_back(sidePositions(on_side));
        }
    }
    // How far the sides' lengths per span stray from one another, as the ratio of the largest
    // to the smallest.
    const auto spread = [&](const std::vector<double>& positions, int turned) {
        double least = std::numeric_limits<double>::infinity();
        double most = 0.0;
        for (int k = 0; k < n; ++k) {
            const double from = positions[static_cast<std::size_t>((k + turned) % n)];
            const double to = positions[static_cast<std::size_t>((k + turned + 1) % n)];
            const double span = to > from ? to - from : to + 4 - from;
            const double per_span =
                (corners[static_cast<std::size_t>((k + 1) % n)] - corners[static_cast<std::size_t>(k)]).norm() / span;
            least = std::min(least, per_span);
            most = std::max(most, per_span);
        }
        return most / least;
    };
    // Whether every square's side dealt three corners (beyond the first dealing's) carries the
    // three nodes of one side of the face cut in four: in line, between corners that are not.
    const auto quartersInLine = [&](std::size_t layout, int turned) {
        const std::vector<double>& positions = layouts[layout];
        for (int i = 0; i < n && layout != 0; ++i)
            if (positions[static_cast<std::size_t>(i)] - std::floor(positions[static_cast<std::size_t>(i)]) == 0.25)
                for (int j = -1; j < 4; ++j)
                    if (in_line[static_cast<std::size_t>((i + j - turned + 2 * n) % n)] != (j >= 0 && j < 3))
                        return false;
        return true;
    };
    constexpr double kClearlyBetter = 0.8;
    std::size_t best_layout = 0;
    int best_turn = 0;
    double best = spread(layouts[0], 0);
    for (std::size_t layout = 0; layout < layouts.size(); ++layout)
        for (int turned = 0; turned < n; ++turned) {
            const double tried = spread(layouts[layout], turned);
            if (tried < best && quartersInLine(layout, turned)) {
                best = tried;
                best_layout = layout;
                best_turn = turned;
            }
        }
    if (!(best < kClearlyBetter * spread(layouts[0], 0))) {
        best_layout = 0;
        best_turn = 0;
    }
    const auto spanned = [&](int turned) { return inward[static_cast<std::size_t>((5 - turned) % 3)]; };
    if (n == 3 && spanned(best_turn) > 0.0) {
        // The turns after it in order, the second only where clearly better (an isosceles
        // triangle's two turns tie, and rounding must not choose).
        std::optional<int> flatter;
        for (int next = 1; next < 3; ++next) {
            const int turned = (best_turn + next) % 3;
            if (!(spanned(turned) > 0.0) &&
                (!flatter || spread(layouts[0], turned) < kClearlyBetter * spread(layouts[0], *flatter)))
                flatter = turned;
        }
        // Every side bending in, one that clearly bends in less, the second only where clearly
        // less again.
        const bool every = !flatter;
        for (int next = 1; next < 3 && every; ++next) {
            const int turned = (best_turn + next) % 3;
            if (spanned(turned) < kClearlyBetter * spanned(flatter.value_or(best_turn)))
                flatter = turned;
        }
        best_turn = flatter.value_or(best_turn);
    }
    std::vector<double> positions;
    for (int k = 0; k < n; ++k)
        positions.push_back(layouts[best_layout][static_cast<std::size_t>((k + best_turn) % n)]);
    return positions;
}

// Where the corners of the domain go on the square's boundary: as dealtPositions deals them, but
// where that puts a straight corner on a square's corner, whose right angle the map then opens
// onto the straight run, the sides joined at straight corners, and at nodes of a side bending
// away from the face that runs on in line where the domain holds a turn (`held_in_line`), are
// dealt as one span each and their nodes placed within it in proportion to the square roots of
// the sides' lengths in the domain. Dealt as corners, half a turn round a cone of slope 2.5, its
// rims split in two, a node took a square's corner, the map from the square nearly collapsed
// along the diagonal from there to the centre and 8 of a mesh's triangles turned over though the
// patch's normals were right.
// Within the span, in equal shares, a rim split 1:10 round a sphere's pole sheared its cells
// until 3 turned over; wholly in proportion, a short piece beside a square's corner took a span
// narrower than a mesh's cell, and a grid of a hyperboloid whose rulings are split staggered
// turned the cell at that corner over. Dealt as one span wherever a side runs on straight, a row
// of a cone's cells split 1:10, whose nodes the corners' dealing puts in a side's middle, turned
// a cell over. Dealt as corners of the runs, the node of a rim of bricks round a cone that bends
// away from the face, held to the least turn, took a square's corner once the straight node
// beside it was dealt off its own, and the cell there, joining three points of that rim, turned
// over. Kept off the square's corners wherever they took one, or those of sides bending into the
// face too, such nodes had the patches beside split sides on a torus, a sphere, a spheroid and a
// hyperboloid read beside them with forms up to 0.096 of the size apart (6.2e-4 before).
// A face with straight nodes that the corners' dealing puts off the square's corners is dealt
// afresh too where it puts such a held node on one: a piece of ten sides cut from a quad round a
// sphere's pole, its inner rim split in eight, kept its straight nodes mid-side but a node of
// that rim on the square's corner, and the cell there, joining three points of the rim, faced
// against the patch whose own normal held to the sphere's (two cells on five quads).
std::vector<double> squarePositions(const std::vector<Eigen::Vector2d>& corners, const std::vector<bool>& straight,
                                    const std::vector<bool>& held_in_line, const std::vector<double>& inward,
                                    const std::vector<bool>& in_line)
{
    const auto n = static_cast<int>(corners.size());
    const std::vector<double> dealt = dealtPositions(corners, inward, in_line);
    std::vector<int> runs;
    bool straight_on_corner = false;
    bool held_on_corner = false;
    const bool any_straight = std::find(straight.begin(), straight.end(), true) != straight.end();
    for (int k = 0; k < n; ++k) {
        const bool on_corner = dealt[static_cast<std::size_t>(k)] == std::floor(dealt[static_cast<std::size_t>(k)]);
        if (!straight[static_cast<std::size_t>(k)] && !held_in_line[static_cast<std::size_t>(k)])
            runs.push_back(k);
        else if (straight[static_cast<std::size_t>(k)])
            straight_on_corner = straight_on_corner || on_corner;
        else
            held_on_corner = held_on_corner || on_corner;
    }
    const auto m = static_cast<int>(runs.size());
    if (!(straight_on_corner || (held_on_corner && any_straight)) || m < 4)
        return dealt;
    std::vector<Eigen::Vector2d> run_corners;
    std::vector<bool> run_in_line;
    for (const int k : runs) {
        run_corners.push_back(corners[static_cast<std::size_t>(k)]);
        run_in_line.push_back(in_line[static_cast<std::size_t>(k)]);
    }
    const std::vector<double> run_positions = dealtPositions(run_corners, {}, run_in_line);
    const auto share = [&](int k) {
        return std::sqrt((corners[static_cast<std::size_t>((k + 1) % n)] - corners[static_cast<std::size_t>(k)]).norm());
    };
    std::vector<double> positions(static_cast<std::size_t>(n));
    for (int g = 0; g < m; ++g) {
        const int first = runs[static_cast<std::size_t>(g)];
        const int last = runs[static_cast<std::size_t>((g + 1) % m)];
        const double from = run_positions[static_cast<std::size_t>(g)];
        double to = run_positions[static_cast<std::size_t>((g + 1) % m)];
        to += to > from ? 0.0 : 4.0;
        double whole = 0.0;
        for (int k = first; k != last; k = (k + 1) % n)
            whole += share(k);
        double along = 0.0;
        for (int k = first; k != last; k = (k + 1) % n) {
            const double t = from + (to - from) * along / whole;
            positions[static_cast<std::size_t>(k)] = t < 4.0 ? t : t - 4.0;
            along += share(k);
        }
    }
    return positions;
}

// The polygon the square is first mapped onto: its corners on a circle, each in the direction of
// its place on the square's boundary, so that the square's pieces go onto well-shaped
// quadrilaterals.
std::vector<Eigen::Vector2d> referenceCorners(const std::vector<double>& positions)
{
    std::vector<Eigen::Vector2d> corners;
    for (double t : positions)
        corners.push_back(kCentre + kPolygonRadius * (squareBoundaryPoint(t) - kCentre).normalized());
    return corners;
}

// Least step of the difference quotients for the patch's derivatives.
constexpr double kLeastDerivativeStep = 1e-5;

// A patch point blends several ribbons' points, each rounded where it lies: its rounding,
// relative to the patch's size, is taken as 16 ulps of the farthest point of the box of its
// boundary. A thin piece a million sizes of its face out holds so few digits that at a step of
// 1e-5 the rounding of its Jacobian turns the normal over beside its sharp corners.
double relativeRounding(const std::vector<Ribbon>& ribbons)
{
    constexpr int kSamples = 8;
    Eigen::AlignedBox3d box;
    for (const Ribbon& r : ribbons)
        for (int k = 0; k < kSamples; ++k)
            box.extend(r.position(double(k) / kSamples));
    const double reach = std::max(box.min().norm(), box.max().norm());
    return 16 * std::numeric_limits<double>::epsilon() * reach / box.diagonal().norm();
}

// A face runs straight on through a node where its curves' tangents there, and its polygon seen
// along its mean normal, are in line to this sine of the angle between.
constexpr double kStraightOn = 1e-6;

// Whether the curves of a face run on in line through the node where `arriving` ends and
// `leaving` starts.
bool runsOnInLine(const Ribbon& arriving, const Ribbon& leaving)
{
    const Eigen::Vector3d in = arriving.frame(1.0).tangent;
    const Eigen::Vector3d out = leaving.frame(0.0).tangent;
    return in.cross(out).norm() < kStraightOn && in.dot(out) > 0.0;
}

// A face is flat where its ribbons' normals at the nodes lie along its mean normal, and their
// curvatures across bend them over their lengths, to this.
constexpr double kFlatTo = 1e-9;

// Corners of the domain polygon, and which of them are straight (see domainPolygon).
struct DomainPolygon {
    std::vector<Eigen::Vector2d> corners;
    std::vector<bool> straight;
    // Whether beyond corner k a side's ribbon hands over to the next side's: where the face's
    // side turns there by less than the domain's least turn, which the corner is held to, and
    // runs on smoothly or bends at no such corner beside it.
    std::vector<bool> held;
    // Of the held corners, those where the curves bend rather than run on smoothly.
    std::vector<bool> bent;
    // How far past each held corner its side's ribbon hands over (see kHandover).
    std::vector<double> handover;
    // Whether the corners are the face's own, seen or developed, not the regular polygon's.
    bool seen = true;
};

// The face's angle at a node, from the arriving side's tangent turned back to the leaving one's,
// in the node's tangent plane: in [−π/2, 3π/2), so that a corner that runs straight on and turns
// outwards by a rounding reads just over π, not just over −π.
double modelAngle(const RibbonFrame& arriving, const RibbonFrame& leaving)
{
    const Eigen::Vector3d back = -arriving.tangent;
    const double angle = std::atan2(back.dot(leaving.cross_tangent), back.dot(leaving.tangent));
    return angle < -std::numbers::pi / 2 ? angle + 2 * std::numbers::pi : angle;
}

// How far a side of a face developed for wrapping round (see domainPolygon) may turn within the
// surface (radians).
constexpr double kDevelopedSideTurn = 1e-3;

// How far a side's tangent turns within the surface along it (radians, towards its cross
// tangent positive): read about the ribbon's normal between frames a short step apart.
double turnWithin(const Ribbon& side)
{
    constexpr int kSteps = 64;
    double turn = 0.0;
    RibbonFrame previous = side.frame(0.0);
    for (int k = 1; k <= kSteps; ++k) {
        const RibbonFrame current = side.frame(double(k) / kSteps);
        const Eigen::Vector3d normal = (previous.normal + current.normal).normalized();
        turn += std::atan2(previous.tangent.cross(current.tangent).dot(normal),
                           previous.tangent.dot(current.tangent));
        previous = current;
    }
    return turn;
}

// How far apart, as a share of the turn, the turn of a split side's pieces' chords seen along the
// face's mean normal and the turn the side makes within the surface there may be for the side to
// run on as one side of the face.
constexpr double kOneSideTurnsAgree = 0.25;

// Whether a side split at a node where its curves run on in line (`arriving` then `leaving`),
// whose pieces' chords turn by `turn` seen along the face's mean normal, runs on there as one side
// of the face, so that the domain runs straight on through the node. Each chord leaves its piece's
// tangent at the node by half the piece's turn within the surface (as an arc of one geodesic
// curvature does), so the chords of a side that runs on turn there by the mean of the pieces' turns
// within the surface, as the whole side's own chord would turn about them. Kept as corners of the
// domain, such nodes turned it as the pieces' chords do while the whole side's runs straight: a
// paraboloid's and a cone's spirals split in two and 1:10 left the surface by 0.036 to 0.10 rad
// where the same sides whole kept within 6.5e-3. A face that wraps round a curved surface turns its
// chords in that view without its sides turning within the surface (a great circle split on a
// sphere: 0.84 rad seen, none within), and blended as one there its seams parted by 3e-3 rad.
// Where the chords turn by less than the domain's least turn the corner is held to that turn and
// its ribbons hand over (see evaluate_domain_from_origin): run straight there, a cylinder's rim cut
// aslant and split in 5 (turning by 0.04 to 0.09) jumped in form by 0.8 across its seam, and a
// rim tilted by 0.05 below a face half round a cylinder left it by 0.015 rad. But at a T-node,
// where a finer face's curve ends on the side from beyond the face, that finer face has a corner
// and takes the piece beside it as a whole side of its own, while the held corner has the other
// piece's strip, run on past the node, weigh in beside it: a torus's meridian or a sphere's great
// circle beside finer faces, its chords seen turning at the node by 6e-3 to 0.031 rad and none
// within the surface, was refused for normal curvatures parting along a short piece by up to
// 0.0586 times the size, or, with two such nodes, its patch folded and its pieces stood 0.058 rad
// off as sound. There, where the pieces turn within the surface by under a quarter of their
// chords' turn, that turn is the view's, and the side runs on as one (within 1.06e-3 rad). Where
// no other curve meets the node (nor at a node a cut halves a side at), both faces beside the side
// hold it alike; run straight there, a fat torus's grid, a pipe's bend and a catenoid's neck
// stood 0.078 to 1.22 rad off, split sides of a saddle and a twisted sheet, a bowl's halved grid
// and a sphere's grid resting at its nodes far out jumped in form by 0.073 to 0.244 across a seam,
// and a torus's rims split aslant in five were refused for normal curvatures parting. A
// side that bends away from its face (a hole's rim) keeps its corner however it turns within the
// surface: run straight on, the pieces round holes in cones, a paraboloid and a sphere, cut in
// two, stood 0.011 to 0.087 rad off them, where with the corner kept they hold within 2.9e-3.
bool runsOnAsOneSide(const Ribbon& arriving, const Ribbon& leaving, double turn)
{
    const double within = 0.5 * (turnWithin(arriving) + turnWithin(leaving));
    if (!(turn >= kLeastDomainTurn))
        return arriving.others_meet(false) && leaving.others_meet(true) &&
               std::abs(within) <= kOneSideTurnsAgree * std::abs(turn);
    return std::abs(turn - within) <= kOneSideTurnsAgree * std::abs(turn);
}

// How far past its end a side's ribbon hands over to the next side's beyond a held corner, as a
// fraction of its length in the domain or, where the curves bend there, of the longer one's.
constexpr double kHandover = 0.1;

// How many times its own angle at a corner, or a fraction of it, the angle of a sliver's chords
// seen along its mean normal may be for its seen domain to hold it. Needles of fans and clustered
// nodes on bowls, cones and helicoids, seen up to 5.2 times their own angles, keep their seen
// domains: laid straight, a needle of six clustered nodes on a cone was refused; the ears 1:400
// to 1:2500 of tori are seen 7.6 to 17.6 times theirs.
constexpr double kSeenApartFromFace = 6.0;

// Whether a triangle's sides nearly run on in line through one of its nodes, the face's angle
// there within the domain's least turn of a straight one, and its chords seen along its mean
// normal meet at some corner more than kSeenApartFromFace times its own angle or less than that
// fraction of it: a bent sliver. Seen along its mean normal, a
// sliver whose sides bend within the surface more than it is wide is a bent thin banana, and the
// chords of its sides stand as far apart as they bow: an ear 1:1000 on a torus's grid, 1.2e-4 wide,
// was seen 3.5e-3 wide, its domain held fatter still by the least turn at its apex, and its strips
// carried a point of it up to 3.5e-3 apart, so that its patch left its boundary by 6.25e-3 and
// folded at 182 of 625 samples. Developed, each side laid straight at the face's own angles, the
// banana is laid straight along its base, its apex keeping the face's own slight turn.
bool sliver(const std::vector<Ribbon>& ribbons)
{
    const auto n = static_cast<int>(ribbons.size());
    if (n != 3)
        return false;
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    for (const Ribbon& r : ribbons)
        normal += r.frame(0.0).normal;
    if (!(normal.norm() > 1e-9))
        return false;
    normal.normalize();
    bool nearly_straight = false;
    double most_apart = 1.0;
    for (int k = 0; k < n; ++k) {
        const Ribbon& arriving = ribbons[static_cast<std::size_t>((k + n - 1) % n)];
        const Ribbon& leaving = ribbons[static_cast<std::size_t>(k)];
        const double face = modelAngle(arriving.frame(1.0), leaving.frame(0.0));
        nearly_straight = nearly_straight || std::numbers::pi - face < kLeastDomainTurn;
        // The angle between the chords to the corner's neighbours, seen along the mean normal.
        const Eigen::Vector3d at = leaving.frame(0.0).position;
        const Eigen::Vector3d out = leaving.frame(1.0).position - at;
        const Eigen::Vector3d back = arriving.frame(0.0).position - at;
        const Eigen::Vector3d flat_out = out - out.dot(normal) * normal;
        const Eigen::Vector3d flat_back = back - back.dot(normal) * normal;
        const double seen = std::atan2(flat_out.cross(flat_back).norm(), flat_out.dot(flat_back));
        if (face > 0.0 && seen > 0.0)
            most_apart = std::max(most_apart, std::max(seen / face, face / seen));
    }
    return nearly_straight && most_apart > kSeenApartFromFace;
}

// The domain polygon: the face itself seen along its mean normal, or developed where it wraps too
// far round for that, so that a side's parameter and distance point each ribbon at the place in
// the face where the others point too (a regular polygon does that only for a regular face). Its
// turns are held to at least kLeastDomainTurn, the side lengths then changed as little as closes
// it (least squares relative to each length); a face whose polygon cannot be closed so takes the
// regular polygon. Scaled to unit size about the
// centre. A corner where the face's side runs straight on (its curves' tangents and its polygon's
// sides in line) is straight: the domain runs straight on through it and the two sides blend as
// one (see evaluate_domain). Held to the least turn, the domain's corner there made the patch
// stray off a cylinder by 5e-3 to 3e-2 of its radius, more the less or the more it turned. So is
// a corner where a split side runs on as one side of the face (see runsOnAsOneSide). A side
// that bends within the face through the node (a hole's rim cut in two) keeps its corner: blended
// as one there, the pieces round a band's hole, refused before as overhanging, were made standing
// off the cylinder by 4.7e-2 of its radius. A flat face, whose patch keeps to its plane over any
// domain, and a face with fewer than three other corners have none straight. Where the face's
// side turns by less than the least turn the domain's corner opens out to it, and the side's
// ribbon, run on past the node, parts from the face there while the next side's line lies only
// that turn away and weighs it in: beyond such a corner the ribbon hands over to the next side's
// (the corner is held, see evaluate_domain_from_origin) where the curves run on smoothly, or
// bend at a lone such corner. Run on there, a square whose side bends out by 10° (a corner of
// 170°) stood 0.12 rad off a cylinder and 0.16 rad off the sphere, as if sound; by 12° and more,
// its domain corner the face's, it kept the cylinder to 1e-6 rad. Handed over at every such
// corner of a row, the sides of polygons a million sizes out that bend by 2° to 4° at four to
// six nodes in a row, each piece short, passed from strip to strip within a tenth of a piece,
// and their patches folded. A flat face has none held.
DomainPolygon domainPolygon(const std::vector<Ribbon>& ribbons, bool sliver)
{
    const auto n = static_cast<int>(ribbons.size());
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> ends;
    for (const Ribbon& r : ribbons) {
        const RibbonFrame start = r.frame(0.0);
        normal += start.normal;
        ends.push_back(start.position);
    }
    const std::vector<bool> none(static_cast<std::size_t>(n), false);
    // A face whose normal at some node turns more than a right angle from its mean (more than
    // half round a cylinder) folds over seen along it: its corners' polygon there is narrower than
    // the face, and past 2/3 of a turn turns the other way or closes onto a line. Such a face
    // develops: its sides, as long as its curves, turning at each corner by the face's own angle
    // there, which a face on a cylinder or a cone with straight or geodesic sides unrolls onto
    // exactly. Seen along the mean normal the face of 1.4 half turns round a cylinder took the
    // regular polygon and stood off the cylinder by 9.8e-3 of its size, that of 1.3 half turns
    // with rims of three arcs squeezed its middle arcs to a fifth and stood off by 1.1e-3.
    bool wraps = !(normal.norm() > 1e-9);
    if (!wraps)
        normal.normalize();
    for (const Ribbon& r : ribbons)
        wraps = wraps || r.frame(0.0).normal.dot(normal) < 0.0;
    // Developed, each side is laid straight, which a side turning within the surface is not: on
    // a sphere's zone or round a torus (rims of latitude, turning by 1.3 to 2.0 rad) and on a
    // steep cone (rims of differing length, turning by 0.8 to 1.2 rad), the patches of faces so
    // wrapped stood off the surface by 1.7e-3 to 2.4e-2 of their size, their normals up to 0.29
    // rad off. A cylinder's lines and its sections square to them turn by a rounding (7e-13).
    if (wraps)
        for (int k = 0; k < n; ++k)
            if (const double turn = turnWithin(ribbons[static_cast<std::size_t>(k)]);
                !(std::abs(turn) <= kDevelopedSideTurn)) {
                std::ostringstream text;
                text.precision(3);
                text << "wraps round more than a right angle from its mean normal, and its side " << k
                     << " turns within the surface by " << turn << " rad, more than the " << kDevelopedSideTurn
                     << " its development (each side laid straight) allows";
                throw std::runtime_error(text.str());
            }
    const bool develops = wraps || sliver;
    const Eigen::Vector3d e1 = develops ? Eigen::Vector3d::UnitX() : normal.unitOrthogonal();
    const Eigen::Vector3d e2 = normal.cross(e1);
    Eigen::VectorXd lengths(n);
    std::vector<double> headings;
    double developed = 0.0;
    for (int k = 0; k < n; ++k) {
        if (develops) {
            lengths[k] = ribbons[static_cast<std::size_t>(k)].length();
            headings.push_back(developed);
            const Ribbon& next = ribbons[static_cast<std::size_t>((k + 1) % n)];
            developed += std::numbers::pi - modelAngle(ribbons[static_cast<std::size_t>(k)].frame(1.0), next.frame(0.0));
            continue;
        }
        const Eigen::Vector3d side = ends[static_cast<std::size_t>((k + 1) % n)] - ends[static_cast<std::size_t>(k)];
        lengths[k] = std::hypot(side.dot(e1), side.dot(e2));
        headings.push_back(std::atan2(side.dot(e2), side.dot(e1)));
    }
    // The turn from each side to the next (at corner k + 1), raised to the least turn or, at a
    // straight corner, none; the rest scaled to 2π.
    std::vector<double> raw_turns;
    std::vector<bool> straight(static_cast<std::size_t>(n));
    std::vector<bool> smooth(static_cast<std::size_t>(n));
    std::vector<bool> slight(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        raw_turns.push_back(std::remainder(
            headings[static_cast<std::size_t>((k + 1) % n)] - headings[static_cast<std::size_t>(k)], 2 * std::numbers::pi));
        const int corner = (k + 1) % n;
        const bool in_line = runsOnInLine(ribbons[static_cast<std::size_t>(k)], ribbons[static_cast<std::size_t>(corner)]);
        straight[static_cast<std::size_t>(corner)] =
            in_line && (std::abs(raw_turns.back()) < kStraightOn ||
                        runsOnAsOneSide(ribbons[static_cast<std::size_t>(k)], ribbons[static_cast<std::size_t>(corner)],
                                        raw_turns.back()));
        slight[static_cast<std::size_t>(corner)] = raw_turns.back() < kLeastDomainTurn;
        smooth[static_cast<std::size_t>(corner)] = in_line && slight[static_cast<std::size_t>(corner)];
    }
    bool flat = !wraps;
    for (const Ribbon& r : ribbons)
        for (const double s : {0.0, 1.0}) {
            const RibbonFrame frame = r.frame(s);
            flat = flat && frame.normal.cross(normal).norm() < kFlatTo &&
                   std::abs(frame.cross_curvature) * r.length() < kFlatTo;
        }
    // A side that doubles back onto the one before, seen along the mean normal (a face winding a
    // whole turn round a cylinder, its corners on one of its lines), turns by π either way as its
    // rounding falls: its polygon tells no domain, and the one rounding chose stood the patch of
    // such a face off the cylinder by up to 0.22 of its radius far out. The regular polygon holds
    // it in every placing.
    for (const double turn : raw_turns)
        if (std::abs(std::numbers::pi - std::abs(turn)) < kStraightOn)
            return {regularCorners(n), none, none, none, std::vector<double>(static_cast<std::size_t>(n), kHandover), false};
    if (flat || std::count(straight.begin(), straight.end(), false) < 3)
        straight = none;
    std::vector<bool> held(static_cast<std::size_t>(n), false);
    const auto alone = [&](int c) {
        return !slight[static_cast<std::size_t>(c)] || straight[static_cast<std::size_t>(c)];
    };
    // A sliver's apex keeps its own turn (the domain is the face developed), and beyond it the
    // side's ribbon, run straight on while the face turns by that much, hands over within that
    // turn's share of a side: handed over within a tenth, the run-on, across by the turn times
    // the way past, stood as far off the next strip as the sliver is wide, and the ears of a
    // sphere's and a cylinder's grids 1:1000 stood 8e-9 of the size and 1.3e-4 rad off them.
    const auto sliverApex = [&](int c) {
        const double turn = raw_turns[static_cast<std::size_t>((c + n - 1) % n)];
        return sliver && slight[static_cast<std::size_t>(c)] && turn > 0.0;
    };
    for (int k = 0; k < n && !flat; ++k)
        held[static_cast<std::size_t>(k)] =
            !straight[static_cast<std::size_t>(k)] &&
            (smooth[static_cast<std::size_t>(k)] ||
             (slight[static_cast<std::size_t>(k)] && alone((k + n - 1) % n) && alone((k + 1) % n)));
    const auto least = [&](int k) {
        const int corner = (k + 1) % n;
        if (straight[static_cast<std::size_t>(corner)])
            return 0.0;
        return sliverApex(corner) ? raw_turns[static_cast<std::size_t>(k)] : kLeastDomainTurn;
    };
    const auto bent = static_cast<int>(std::count(straight.begin(), straight.end(), false));
    std::vector<double> turns;
    double spare = 0.0;
    double wanted = 2 * std::numbers::pi - bent * kLeastDomainTurn;
    for (int k = 0; k < n; ++k) {
        turns.push_back(least(k) == 0.0 ? 0.0 : std::max(raw_turns[static_cast<std::size_t>(k)], least(k)));
        spare += turns.back() - least(k);
        if (sliverApex((k + 1) % n))
            wanted += kLeastDomainTurn - least(k);
    }
    if (!(spare > 0.0) || !(wanted > 0.0))
        return {regularCorners(n), none, none, none, std::vector<double>(static_cast<std::size_t>(n), kHandover), false};
    Eigen::MatrixXd directions(2, n);
    double heading = headings[0];
    for (int k = 0; k < n; ++k) {
        directions.col(k) = Eigen::Vector2d(std::cos(heading), std::sin(heading));
        heading += least(k) + (turns[static_cast<std::size_t>(k)] - least(k)) * wanted / spare;
    }
    const Eigen::MatrixXd weights = lengths.cwiseAbs2().asDiagonal();
    const Eigen::Vector2d gap = directions * lengths;
    const Eigen::VectorXd closed =
        lengths - weights * directions.transpose() * (directions * weights * directions.transpose()).ldlt().solve(gap);
    if (!(closed.minCoeff() > 1e-3 * lengths.maxCoeff()))
        return {regularCorners(n), none, none, none, std::vector<double>(static_cast<std::size_t>(n), kHandover), false};
    std::vector<Eigen::Vector2d> corners{Eigen::Vector2d::Zero()};
    for (int k = 0; k + 1 < n; ++k)
        corners.push_back(corners.back() + closed[k] * directions.col(k));
    Eigen::Vector2d middle = Eigen::Vector2d::Zero();
    double diameter = 0.0;
    for (const Eigen::Vector2d& p : corners) {
        middle += p / n;
        for (const Eigen::Vector2d& q : corners)
            diameter = std::max(diameter, (p - q).norm());
    }
    for (Eigen::Vector2d& c : corners)
        c = kCentre + (c - middle) / diameter;
    std::vector<bool> bent_held(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        bent_held[static_cast<std::size_t>(k)] = held[static_cast<std::size_t>(k)] && !smooth[static_cast<std::size_t>(k)];
    std::vector<double> handover;
    for (int k = 0; k < n; ++k)
        handover.push_back(sliverApex(k) ? raw_turns[static_cast<std::size_t>((k + n - 1) % n)] : kHandover);
    return {corners, straight, held, bent_held, handover};
}

double cross2(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

// The strip `kept` running on `past` beyond its end, shared with `next` by a step that rises from
// 0 to 1 with no slope nor bend at either end, so that the patch keeps its second derivatives.
std::vector<GregoryPatch::Strip> GregoryPatch::handedOver(Strip kept, Strip next, double past, double over)
{
    const double x = std::min(1.0, past / over);
    const double handed = x * x * x * (10 - 15 * x + 6 * x * x);
    if (handed == 0.0)
        return {kept};
    kept.share = 1 - handed;
    next.share = handed;
    return {kept, next};
}

StripPoint GregoryPatch::strip_point(const Strip& strip, const Eigen::Vector2d& point, double distance,
                                     bool with_normal) const
{
    // At a straight corner the run passes from one side's strip to the next's along the line
    // through the node, where the two agree only as far as their ribbons do: built each from its
    // own curve, crossing curves and ends, they keep the node's frame and curvature across, but
    // their sections part beyond those, by 8e-7 of the size a tenth of it across a split side on
    // a flat helicoid and 3.6e-3 on a right conoid along its rulings, and the patch tore along
    // that line by up to 6.4e-6 of the size. So each strip is moved by half the gap between the
    // two on that line at its distance from the side, faded out with no slope nor bend within
    // kMeetingWedge of that distance either side of the line (and within a quarter of the
    // shorter piece): the strips meet on the line, and as the gap vanishes to third order at the
    // side, the patch still keeps each ribbon to second order along its own piece.
    constexpr double kMeetingWedge = 1.0;
    const int n = num_sides();
    const auto point_of = [&](int side, double s, double t) {
        const Ribbon& ribbon = ribbons_[static_cast<std::size_t>(side)];
        StripPoint p = with_normal ? ribbon.evaluate_with_normal_from_origin(s, t)
                                   : StripPoint{ribbon.evaluate_from_origin(s, t), Eigen::Vector3d::Zero()};
        p.position += ribbon_origins_[static_cast<std::size_t>(side)];
        return p;
    };
    StripPoint own = point_of(strip.side, strip.s, strip.t);
    const Eigen::Vector2d along = domain_corner((strip.side + 1) % n) - domain_corner(strip.side);
    for (const int end : {0, 1}) {
        const int corner = (strip.side + end) % n;
        if (!straight_[static_cast<std::size_t>(corner)] || !(distance > 0.0))
            continue;
        const int other = end == 0 ? (strip.side + n - 1) % n : (strip.side + 1) % n;
        const double shorter =
            std::min(along.norm(), (domain_corner((other + 1) % n) - domain_corner(other)).norm());
        const double width = 1.0 / (1.0 / (kMeetingWedge * distance) + 4.0 / shorter);
        const double x = std::abs((point - domain_corner(corner)).dot(along)) / along.norm() / width;
        if (!(x < 1.0))
            continue;
        const double kept = 1 - x * x * x * (10 - 15 * x + 6 * x * x);
        const double t = distance * reach_[static_cast<std::size_t>(strip.side)].ends[static_cast<std::size_t>(end)].across;
        const StripPoint here = point_of(strip.side, end, t);
        const StripPoint there = point_of(other, 1 - end, t);
        own.position += 0.5 * kept * (there.position - here.position);
        if (with_normal)
            own.normal = (own.normal + 0.5 * kept * (there.normal - here.normal)).normalized();
    }
    return own;
}

Eigen::Vector3d PatchJet::normal() const
{
    return along_a.cross(along_b).normalized();
}

double PatchJet::normal_curvature(const Eigen::Vector3d& direction) const
{
    Eigen::Matrix<double, 3, 2> basis;
    basis << along_a, along_b;
    const Eigen::Vector2d w = basis.colPivHouseholderQr().solve(direction);
    const Eigen::Vector3d n = normal();
    const double second = w.x() * w.x() * along_aa.dot(n) + 2 * w.x() * w.y() * along_ab.dot(n) +
                          w.y() * w.y() * along_bb.dot(n);
    const double first = (basis * w).squaredNorm();
    return second / first;
}

GregoryPatch::GregoryPatch(std::vector<Ribbon> ribbons, const std::optional<HeldSurface>& quadric)
    : ribbons_(std::move(ribbons))
{
    const int n = num_sides();
    if (n < 3)
        throw std::invalid_argument("a patch needs at least three sides");
    // A sliver is laid straight (see sliver) but where it is blended across a quadric, or its sides
    // fit a sphere: there the blend, held on the sheet, keeps the seen domain's ears to 2e-10 of
    // the size, and laid straight those on a sphere's grid stood 1.3e-9 off it, a straight
    // sliver's sides, of differing geodesic curvature, closing to a domain 1 % off its width.
    const bool developed_sliver = !quadric && sliver(ribbons_) && !drawn_sphere(ribbons_);
    DomainPolygon polygon = domainPolygon(ribbons_, developed_sliver);
    corners_ = std::move(polygon.corners);
    straight_ = std::move(polygon.straight);
    held_ = std::move(polygon.held);
    bent_ = std::move(polygon.bent);
    handover_ = std::move(polygon.handover);
    const bool seen = polygon.seen;
    for (int i = 0; i < n; ++i)
        if (!straight_[static_cast<std::size_t>(i)])
            runs_.push_back(i);
    // The length of the line each run lies on: the run and the sides on from it through corners
    // the domain turns at by no more than its least turn, where a strip hands over to the next or
    // runs on along the next side's curve rather than away from the face (see evaluate_domain_from_origin).
    {
        const auto corner = [&](int k) { return corners_[static_cast<std::size_t>((k % n + n) % n)]; };
        const auto side_length = [&](int i) { return (corner(i + 1) - corner(i)).norm(); };
        const auto in_line = [&](int k) {
            const Eigen::Vector2d arriving = corner(k) - corner(k - 1), leaving = corner(k + 1) - corner(k);
            return std::abs(std::atan2(cross2(arriving, leaving), arriving.dot(leaving))) <=
                   kLeastDomainTurn * (1 + kTurnRounding);
        };
        for (const int first : runs_) {
            double line_length = side_length(first);
            int forward = 1;
            for (; forward < n && in_line(first + forward); ++forward)
                line_length += side_length(first + forward);
            for (int back = 0; back + forward < n && in_line(first - back); ++back)
                line_length += side_length(first - back - 1);
            line_lengths_.push_back(line_length);
        }
    }
    // At a straight corner the blend passes from the one side's strip to the next's along the
    // line through the node, where the two must agree. Each side reads on through its whole run
    // (see Ribbon::runs_on_into), told of the sides past it from the run's far end back and of
    // those before it from the run's start on; a run starts and ends at corners that are not
    // straight, such as the first of runs_.
    const auto ribbon = [&](int k) -> Ribbon& { return ribbons_[static_cast<std::size_t>((k + n) % n)]; };
    for (int step = 1; step < n; ++step)
        if (const int k = (runs_.front() - step + n) % n; straight_[static_cast<std::size_t>(k)])
            ribbon(k - 1).runs_on_into(ribbon(k), true);
    for (int step = 1; step < n; ++step)
        if (const int k = (runs_.front() + step) % n; straight_[static_cast<std::size_t>(k)])
            ribbon(k).runs_on_into(ribbon(k - 1), false);
    origin_ = ribbons_.front().origin();
    for (const Ribbon& r : ribbons_)
        ribbon_origins_.push_back(r.origin() - origin_);
    rounding_ = relativeRounding(ribbons_);
    lifted_ = !std::all_of(ribbons_.begin(), ribbons_.end(), [](const Ribbon& r) { return r.flat(); });
    // How far each side of a triangle bends into the face: of its tangent's turn across the
    // side's middle tenth, the share away from the face (a side of a convex face turns towards
    // it, and has none).
    constexpr double kMiddle = 0.05;
    constexpr double kStraightTurn = 1e-6;
    std::vector<double> inward;
    if (n == 3)
        for (const Ribbon& r : ribbons_) {
            const Eigen::Vector3d turn = r.frame(0.5 + kMiddle).tangent - r.frame(0.5 - kMiddle).tangent;
            const double away = -turn.dot(r.frame(0.5).cross_tangent);
            inward.push_back(away > kStraightTurn ? away / turn.norm() : 0.0);
        }
    std::vector<bool> in_line;
    for (int k = 0; k < n; ++k)
        in_line.push_back(runsOnInLine(ribbons_[static_cast<std::size_t>((k + n - 1) % n)], ribbons_[static_cast<std::size_t>(k)]));
    // A node held to the least turn where the sides run on in line, bending away from the face.
    std::vector<bool> held_in_line;
    for (int k = 0; k < n; ++k) {
        const Ribbon& arriving = ribbons_[static_cast<std::size_t>((k + n - 1) % n)];
        const Ribbon& leaving = ribbons_[static_cast<std::size_t>(k)];
        const Eigen::Vector3d turn = leaving.frame(kMiddle).tangent - arriving.frame(1.0 - kMiddle).tangent;
        held_in_line.push_back(in_line[static_cast<std::size_t>(k)] && held_[static_cast<std::size_t>(k)] &&
                               turn.dot(leaving.frame(0.0).cross_tangent) < 0.0);
    }
    square_positions_ = squarePositions(corners_, straight_, held_in_line, inward, in_line);
    reference_ = referenceCorners(square_positions_);
    // Three points about the centre, well inside the domain, for the normal's one-sided steps.
    double inradius = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i)
        inradius = std::min(inradius, distance_to_side(kCentre, i));
    for (int k = 0; k < 3; ++k)
        inner_points_.push_back(kCentre + 0.5 * inradius *
                                              Eigen::Vector2d(std::cos(2 * std::numbers::pi * k / 3),
                                                              std::sin(2 * std::numbers::pi * k / 3)));
    // Each side's distance runs across the face as a whole: the face's width across the side (how
    // far across the side's curve the ribbon reaches the rest of the boundary, as arc length)
    // over the domain's width across the same side. A side's own length would send the ribbons
    // of a long narrow face far beyond its other sides.
    std::vector<std::vector<RibbonFrame>> boundary;
    for (const Ribbon& r : ribbons_) {
        boundary.emplace_back();
        for (int k = 0; k <= kWidthSamplesPerSide; ++k)
            boundary.back().push_back(r.frame(static_cast<double>(k) / kWidthSamplesPerSide));
    }
    for (int i = 0; i < n; ++i) {
        // Laid straight, a sliver's domain is the face to the scale of its sides; read off the
        // ribbons, the reach across a long side took in the base bowing past that side's end,
        // 16 times the ear's width, and carried its strip that far across.
        if (developed_sliver) {
            const double side = (domain_corner((i + 1) % n) - domain_corner(i)).norm();
            reach_.push_back({ribbons_[static_cast<std::size_t>(i)].length() / side, {}});
            continue;
        }
        double face_width = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != i)
                for (const RibbonFrame& p : boundary[static_cast<std::size_t>(j)]) {
                    const std::vector<RibbonFrame>& own = boundary[static_cast<std::size_t>(i)];
                    std::size_t q = 0;
                    for (std::size_t k = 1; k < own.size(); ++k)
                        if ((p.position - own[k].position).squaredNorm() < (p.position - own[q].position).squaredNorm())
                            q = k;
                    face_width = std::max(face_width, ribbons_[static_cast<std::size_t>(i)].reach(
                                                          static_cast<double>(q) / kWidthSamplesPerSide, p.position));
                }
        double domain_width = 0.0;
        for (int corner = 0; corner < n; ++corner)
            domain_width = std::max(domain_width, distance_to_side(domain_corner(corner), i));
        reach_.push_back({face_width / domain_width, {}});
    }
    // At a corner both ribbons must carry the domain onto the node's tangent plane by one linear
    // map, or the blend, which passes from one to the other within a short distance of the
    // corner, twists between two maps and folds. The map takes each side onto its curve's tangent
    // at the curve's length: the domain's angle there is the face's seen along its mean normal,
    // far from the angle in the node's own tangent plane where the face is steep or curved. Each
    // side's reach at the corner is where that map sends its inward normal. The angle is held
    // within the domain's least turn of a straight one, where no map of a domain corner holds.
    // Where the domain runs straight on, the two sides blend as one, and across the node the
    // ribbons must carry a step into the face to one point: straight across, by the mean of their
    // reaches across.
    for (int k = 0; k < n; ++k) {
        const int previous = (k + n - 1) % n;
        if (straight_[static_cast<std::size_t>(k)]) {
            const double across =
                (reach_[static_cast<std::size_t>(k)].across + reach_[static_cast<std::size_t>(previous)].across) / 2;
            reach_[static_cast<std::size_t>(k)].ends[0] = {0.0, across};
            reach_[static_cast<std::size_t>(previous)].ends[1] = {0.0, across};
            continue;
        }
        const Ribbon& leaving_ribbon = ribbons_[static_cast<std::size_t>(k)];
        const Ribbon& arriving_ribbon = ribbons_[static_cast<std::size_t>(previous)];
        const RibbonFrame leaving = leaving_ribbon.frame(0.0);
        const RibbonFrame arriving = arriving_ribbon.frame(1.0);
        Eigen::Matrix2d sides;
        sides << domain_corner((k + 1) % n) - domain_corner(k), domain_corner(previous) - domain_corner(k);
        const double domain_angle = std::atan2(cross2(sides.col(0), sides.col(1)), sides.col(0).dot(sides.col(1)));
        // A corner closing to a cusp is held off it: to the domain's angle where that is sharper
        // than the least turn, elsewhere, where the domain is the face's own, to the least turn's
        // square over the domain's angle, so that the wider the face's view opens there the
        // nearer the face's angle the map takes. The regular polygon tells nothing of the face's
        // corners, and there they are held to the least turn: held less, a fan's needle triangle
        // on a cubic sheet, closing to 0.072 rad where the regular domain opens to π/3, turned
        // over in 5 cells and jumped in form by 0.0849 over the size across its seam. Held
        // to the least turn however wide the domain, the ribbons of a triangle's corner closing
        // to 0.11 rad where the domain opens to 1.16 (a quad near a cone's apex split by its
        // diagonal) carried the domain by maps turned 0.09 rad apart, and its patch turned over
        // beside the corner, blended across the cone or not; its cuts were refused, their pieces
        // meeting with normal curvatures 0.263 over the size apart. Not held where the domain
        // closes to 0.155 and 0.2 there too, corners of 0.098 rad beside two nodes a hundredth
        // of the face apart or less, on surfaces of revolution, a saddle and a torus, were
        // refused, their patches meeting with normal curvatures up to 0.0624 over the size apart.
        const double model_angle = modelAngle(arriving, leaving);
        const double least_angle =
            std::min(domain_angle, seen ? kLeastDomainTurn * kLeastDomainTurn / domain_angle : kLeastDomainTurn);
        // A sliver's apex, whose domain keeps the face's own slight turn, is held no straighter
        // than the domain's angle there.
        const double most_angle = std::numbers::pi - kLeastDomainTurn;
        const double held_angle =
            std::clamp(model_angle, least_angle, developed_sliver ? std::max(most_angle, domain_angle) : most_angle);
        const Eigen::Vector3d back_image =
            std::cos(held_angle) * leaving.tangent + std::sin(held_angle) * leaving.cross_tangent;
        Eigen::Matrix<double, 3, 2> images;
        images << leaving_ribbon.length() * leaving.tangent, arriving_ribbon.length() * back_image;
        const Eigen::Matrix<double, 3, 2> map = images * sides.inverse();
        const Eigen::Vector3d from_leaving = map * inward_normal(k);
        const Eigen::Vector3d from_arriving = map * inward_normal(previous);
        // Where the angle was held, the arriving side's reach is read in the frame the map gives
        // that side (its tangent turned onto the held angle): read in the curve's own frame, the
        // map's large reach along the side, where a corner of the domain much sharper than the
        // face's is opened out, would lean into the cross direction by the angle held off, and
        // the reach across, and with it the patch's Jacobian along the side, would fall to zero
        // or below beside the corner.
        const bool held = held_angle != model_angle;
        const Eigen::Vector3d arriving_tangent = held ? Eigen::Vector3d(-back_image) : arriving.tangent;
        const Eigen::Vector3d arriving_across =
            held ? Eigen::Vector3d(std::sin(held_angle) * leaving.tangent - std::cos(held_angle) * leaving.cross_tangent)
                 : arriving.cross_tangent;
        reach_[static_cast<std::size_t>(k)].ends[0] = {from_leaving.dot(leaving.tangent),
                                                       from_leaving.dot(leaving.cross_tangent)};
        reach_[static_cast<std::size_t>(previous)].ends[1] = {from_arriving.dot(arriving_tangent),
                                                              from_arriving.dot(arriving_across)};
    }
    for (int i = 0; i < n; ++i) {
        SideReach& reach = reach_[static_cast<std::size_t>(i)];
        reach.fanning =
            std::max(0.0, reach.ends[0].along - reach.ends[1].along) / ribbons_[static_cast<std::size_t>(i)].length();
    }
    // A face of five sides or more is blended across the sheet its ribbons agree on, where they
    // agree on one (see evaluate_domain_from_origin): the quadric its sides lie on, or a height
    // fitted to them; but not on a sphere its ribbons' cross curvatures keep to, where the lifted
    // blend keeps to it and a quartic height only nears it: a dodecahedron's faces so blended left
    // its sphere's normal by more than the patch check allows, and were cut. Across a sphere their
    // points alone fit only where it is no wider than kWidestDrawnSphere times the face: sides in
    // one plane a million sizes out fit one, of their points' rounding, a million sizes across,
    // and a pentagon blended across it stood 9.6e-8 of its size off its plane; but a height fitted
    // to sides on a sphere, of small circles its ribbons' cross curvatures keep to only nearly,
    // stands far off it where the face is steep over its plane: a 9-gon out to 59° from a sphere's
    // pole was made 0.0866 of its size and 0.427 rad off the sphere, and in a ring of triangles out
    // to 77° 0.0727 and 0.422 rad. A face whose ribbons keep the sphere by their cross curvatures
    // too is blended across it from kLeastSidesAcrossKeptSphere sides on. Fewer sides keep the
    // plain or lifted blend their neighbours take, but for a face given the quadric it is blended
    // across.
    if (quadric) {
        sheet_ = RibbonSheet::on_surface(ribbons_, ribbon_origins_, *quadric, origin_);
        return;
    }
    if (n < 5)
        return;
    if (const auto kept = boundary_sphere(ribbons_)) {
        if (n >= kLeastSidesAcrossKeptSphere)
            sheet_ = RibbonSheet::on_surface(ribbons_, ribbon_origins_, held_sphere(*kept), origin_);
    } else {
        const auto sphere = drawn_sphere(ribbons_);
        const auto surface = !sphere ? drawn_quadric(ribbons_)
                             : narrowEnough(*sphere, ribbons_) ? std::optional<HeldSurface>(held_sphere(*sphere))
                                                               : std::nullopt;
        sheet_ = surface ? RibbonSheet::on_surface(ribbons_, ribbon_origins_, *surface, origin_)
                         : RibbonSheet::fit(ribbons_, ribbon_origins_);
        if (!sphere && sheet_ && sheet_->is_surface())
            drawn_across_ = surface;
    }
}

GregoryPatch::CornerReach GregoryPatch::reach_at(int side, double s, double distance) const
{
    // Each corner's reach fades out by the side's far end with no slope there, leaving the far
    // corner's own; between them the face's width takes the rest. Past a corner the reach runs
    // on smoothly and settles, so it bends the patch nowhere inside.
    const SideReach& reach = reach_[static_cast<std::size_t>(side)];
    const double on_side = Ribbon::settled(s);
    const double start = (1 - on_side) * (1 - on_side);
    const double end = on_side * on_side;
    // The reach along leans the ribbon's lines of one parameter into the face as the corner maps
    // do, and where they fan out from the side (round the short rim of a frustum's face) they run
    // straight from a point beyond it: the reach along falls as 1 / (1 + d · f), f the fanning.
    // Held at its value beside the side, it made the lines meet as far into the face as that
    // point lies beyond the side, where the ribbon carried the whole width of the face to one
    // point of its curve, half the curve from where the sides' own ribbons carried it, and the
    // blend of those points cut across a cone.
    const double fanned = 1 + distance * reach.fanning;
    return {(start * reach.ends[0].along + end * reach.ends[1].along) / fanned,
            (1 - start - end) * reach.across + start * reach.ends[0].across + end * reach.ends[1].across};
}

std::pair<Eigen::Vector2d, Eigen::Vector2d> GregoryPatch::inward_pair(const Eigen::Vector2d& point) const
{
    // From a point of a convex polygon the way to any point inside stays inside: of the
    // directions to the three inner points, the two furthest from parallel.
    std::pair<Eigen::Vector2d, Eigen::Vector2d> best{Eigen::Vector2d::UnitX(), Eigen::Vector2d::UnitY()};
    double widest = 0.0;
    for (std::size_t i = 0; i < inner_points_.size(); ++i)
        for (std::size_t j = i + 1; j < inner_points_.size(); ++j) {
            const Eigen::Vector2d a = (inner_points_[i] - point).normalized();
            const Eigen::Vector2d b = (inner_points_[j] - point).normalized();
            const double turn = a.x() * b.y() - a.y() * b.x();
            if (std::abs(turn) > widest) {
                widest = std::abs(turn);
                best = turn > 0.0 ? std::pair{a, b} : std::pair{b, a};
            }
        }
    return best;
}

Eigen::Vector2d GregoryPatch::domain_corner(int corner) const
{
    return corners_[static_cast<std::size_t>(corner)];
}

Eigen::Vector2d GregoryPatch::side_point(int side, double s) const
{
    const int n = num_sides();
    return (1.0 - s) * domain_corner(side) + s * domain_corner((side + 1) % n);
}

Eigen::Vector2d GregoryPatch::inward_normal(int side) const
{
    const Eigen::Vector2d along = domain_corner((side + 1) % num_sides()) - domain_corner(side);
    return Eigen::Vector2d(-along.y(), along.x()).normalized();
}

double GregoryPatch::distance_to_side(const Eigen::Vector2d& point, int side) const
{
    return std::max(0.0, (point - domain_corner(side)).dot(inward_normal(side)));
}

Eigen::Vector2d GregoryPatch::reference_boundary_point(double t) const
{
    const int n = num_sides();
    // Side k spans the positions from corner k's to corner k + 1's, round past (0, 0) for one.
    const double at = t - 4 * std::floor(t / 4);
    for (int side = 0;; ++side) {
        const double from = square_positions_[static_cast<std::size_t>(side)];
        double to = square_positions_[static_cast<std::size_t>((side + 1) % n)];
        to += to > from ? 0.0 : 4.0;
        const double along = at >= from ? at : at + 4;
        if (along <= to || side + 1 == n) {
            const double s = std::clamp((along - from) / (to - from), 0.0, 1.0);
            return (1 - s) * reference_[static_cast<std::size_t>(side)] +
                   s * reference_[static_cast<std::size_t>((side + 1) % n)];
        }
    }
}

Eigen::Vector2d GregoryPatch::reference_point(double u, double v) const
{
    // The Coons patch of the square's boundary, each side of it carried piecewise linearly onto
    // the reference polygon's boundary: between the lines through the corners on the square's
    // sides it is bilinear, onto a convex quadrilateral, so one to one.
    const auto b = [&](double t) { return reference_boundary_point(t); };
    return (1 - v) * b(u) + v * b(3 - u) + (1 - u) * b(4 - v) + u * b(1 + v) -
           ((1 - u) * (1 - v) * b(0) + u * (1 - v) * b(1) + u * v * b(2) + (1 - u) * v * b(3));
}

Eigen::Vector2d GregoryPatch::domain_point(double u, double v) const
{
    const int n = num_sides();
    if (n == 4)
        return (1 - u) * (1 - v) * corners_[0] + u * (1 - v) * corners_[1] + u * v * corners_[2] +
               (1 - u) * v * corners_[3];
    // The reference polygon's point, carried onto the domain by its Wachspress coordinates (in
    // product form, which holds on the sides too): a map between convex polygons that is smooth
    // and one to one and takes each side linearly onto its own. The square's own map straight onto
    // an irregular polygon would shear its pieces round a sharp corner until they fold.
    const Eigen::Vector2d q = reference_point(u, v);
    const auto corner = [&](int k) { return reference_[static_cast<std::size_t>((k + n) % n)]; };
    std::vector<double> areas(static_cast<std::size_t>(n)); // of q with each side of the reference polygon
    for (int k = 0; k < n; ++k)
        areas[static_cast<std::size_t>(k)] = cross2(corner(k) - q, corner(k + 1) - q);
    Eigen::Vector2d point = Eigen::Vector2d::Zero();
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        double weight = cross2(corner(i) - corner(i - 1), corner(i + 1) - corner(i));
        for (int k = 0; k < n; ++k)
            if (k != i && k != (i + n - 1) % n)
                weight *= areas[static_cast<std::size_t>(k)];
        point += weight * corners_[static_cast<std::size_t>(i)];
        total += weight;
    }
    return point / total;
}

Eigen::Vector3d GregoryPatch::evaluate_domain(const Eigen::Vector2d& point) const
{
    return origin_ + evaluate_domain_from_origin(point);
}

Eigen::Vector3d GregoryPatch::evaluate_domain_from_origin(const Eigen::Vector2d& point) const
{
    const int n = num_sides();
    std::vector<double> d(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        d[static_cast<std::size_t>(i)] = distance_to_side(point, i);
    auto at = [&](int i) { return d[static_cast<std::size_t>((i + n) % n)]; };
    const auto m = static_cast<int>(runs_.size());

    // Weight of run g: the product of the cubed distances to every other run. Over a sheet it falls
    // too as the point lies farther from the run than the line it lies on is long: a short side's
    // strip, read many of its lengths across the face, has run on far past its curve's ends, and
    // its height over the sheet is run on from an end along the end's slope, yet the plain weight
    // keeps it wherever the sides beside it are near. Round the small rim of a frustum's face of
    // six round a cone, rims 1:100, the rim's strip read 13 of its lengths across the face stood
    // 0.13 to 0.18 from the rulings' points and its height read 0.34, weighed 0.012 to 0.023, and
    // the patches stood 0.459 rad off the cone; faded from one length on, 3.4e-3 (from two, 4.2e-3;
    // from eight, 0.38). The fade is 1 beside the run, so every other weight still vanishes to
    // third order on each side. Off a sheet the lifted blend keeps the short side's strip to its
    // good: faded, a catenoid's quad with a side a hundredth of the others stood 13 % farther off.
    // Fading a split side's pieces by their own lengths shifted the blend among them: a sphere's
    // quad, its sides split five ways, jumped 0.070 in form across its seams.
    std::vector<double> weights(static_cast<std::size_t>(m), 1.0);
    double total = 0.0;
    for (int g = 0; g < m; ++g) {
        for (int h = 0; h < m; ++h)
            if (h != g)
                weights[static_cast<std::size_t>(g)] *= at(runs_[static_cast<std::size_t>(h)]) *
                                                        at(runs_[static_cast<std::size_t>(h)]) *
                                                        at(runs_[static_cast<std::size_t>(h)]);
        if (sheet_) {
            const double beyond =
                std::max(0.0, at(runs_[static_cast<std::size_t>(g)]) / line_lengths_[static_cast<std::size_t>(g)] - 1.0);
            weights[static_cast<std::size_t>(g)] /= 1 + beyond * beyond * beyond;
        }
        total += weights[static_cast<std::size_t>(g)];
    }
    if (total <= 0.0) {
        // At a corner (two distances zero) every product vanishes: the patch is the corner point.
        int nearest = 0;
        for (int i = 1; i < n; ++i)
            if ((point - domain_corner(i)).norm() < (point - domain_corner(nearest)).norm())
                nearest = i;
        return ribbons_[static_cast<std::size_t>(nearest)].evaluate_from_origin(0.0, 0.0) +
               ribbon_origins_[static_cast<std::size_t>(nearest)];
    }

    // Where a side carries the point: the foot of the point as a fraction along the side (beyond
    // a corner wider than a right angle it overruns the side, and the ribbon runs on smoothly
    // there), moved along and across by the side's reach.
    const auto foot = [&](int i) {
        const Eigen::Vector2d along = domain_corner((i + 1) % n) - domain_corner(i);
        return (point - domain_corner(i)).dot(along) / along.squaredNorm();
    };
    const auto side_strip = [&](int i) -> Strip {
        const double s = foot(i);
        const CornerReach reach = reach_at(i, s, at(i));
        return {i, s + at(i) * reach.along / ribbons_[static_cast<std::size_t>(i)].length(), at(i) * reach.across};
    };
    // Where run g's strips carry the point: the side of the run that holds the foot of the point
    // (before the run its first side, beyond it its last). Past a held corner the face runs on
    // along the next side, and the run's ribbon, run on beyond its curve's end, parts from it: the
    // run hands over to the next side's ribbon within kHandover of its length in the domain, or
    // where the curves bend at the corner, of the longer side's: there the two strips part by the
    // bend, where run on smoothly they agree to second order at the node (and a circle's helix
    // split a tenth of the way along kept to 2.7e-6 rad, as whole, within a tenth of the short
    // piece, 6e-3 within a tenth of the long). Within a tenth of its own, a piece 0.04 of the side
    // long beside a true corner stepped from its strip to the next over 4e-3 of the domain, 24
    // times as steeply as the rest of the side and its bend 576 times as sharp, carrying the gap
    // between the two strips into the patch's normal: a square on a torus bent out there stood 0.208 rad off it, on a cone
    // 0.114, where run on past the node its ribbons kept to 0.032 and 4e-3 rad, and handed over
    // within a tenth of the longer piece to 6.3e-3 and 4.3e-3. Beside a
    // side whose neighbour's line the domain's corner leaves only its least turn away, that
    // neighbour's run weighs (d / d')³ at d from the side and d' from the neighbour's line, and
    // its ribbon run on moved the second form across the side by 6 d / d'³ times how far the two
    // parted: by 3.3 times the size a thousandth of the domain in from a seam beside a T of a
    // torus, rising linearly from the seam, where the two patches agreed to 0.02.
    const auto length = [&](int i) { return (domain_corner((i + 1) % n) - domain_corner(i)).norm(); };
    const auto handed_over = [&](const Strip& kept, int next, int corner, double past) {
        const double longer = bent_[static_cast<std::size_t>(corner)] ? std::max(length(kept.side), length(next)) : length(kept.side);
        return handedOver(kept, side_strip(next), past * length(kept.side) / longer,
                          handover_[static_cast<std::size_t>(corner)]);
    };
    const auto strips_at = [&](int g) -> std::vector<Strip> {
        const int first = runs_[static_cast<std::size_t>(g)];
        const Strip before = side_strip(first);
        if (before.s < 0.0 && held_[static_cast<std::size_t>(first)])
            return handed_over(before, (first + n - 1) % n, first, -before.s);
        for (int i = first;; i = (i + 1) % n) {
            const Strip strip = side_strip(i);
            const int next = (i + 1) % n;
            // By the foot, not by where the reach along carries the strip: the start's reach along
            // over a short first piece's length carried points before the run past the piece's
            // end, and the run passed to the next piece there and back to the first where the
            // reach fell short of it; a torus's side split 0.0099 of its length from the corner
            // tore the patch so by 7.3e-8 of the size.
            if (foot(i) > 1.0 && straight_[static_cast<std::size_t>(next)])
                continue;
            if (strip.s > 1.0 && held_[static_cast<std::size_t>(next)])
                return handed_over(strip, next, next, strip.s - 1.0);
            return {strip};
        }
    };
    if (sheet_) {
        // The strips' points blended across the ribbons' sheet: their mean put onto the sheet, and
        // lifted off it by the mean of their heights over it, each faded out with no slope nor bend
        // from its side to the face's centre. A strip leaves the sheet as it runs across the face
        // from its curve, and the plain blend (lifted or not) took in how far: by 5.8e-3 of the
        // size at the middle of a five-sided face of a bowl of radius 1, 4.8e-2 of an eight-sided
        // face of a bowl of radius 0.31, where the ribbons kept its normal to 1.4e-3 and 6e-3 rad.
        // Beside side i every weight but its own vanishes to third order and its own height is
        // whole, so the patch keeps its ribbon to second order there as the plain blend does.
        // A strip's own height over the sheet grows as it runs on into the face (its ribbon leaves
        // the surface to third order), so it is faded out by kSheetFade of the way to the centre:
        // faded out only at the centre, it bent an eight-sided face of z = 0.8 (x² − y²) 0.0129
        // rad off where the quartic sheet held the saddle to 1e-13, an eleven-sided face of a
        // torus 0.0834 rad; by 0.3 of the way, 1.4e-4 and 0.0114. Where the face narrows far
        // below its width at the centre, a strip crosses it long before it is that far in, and
        // its height there is of the third order in the face's whole width: a lone quad of a cone
        // between two rulings, its inner rim 1:70 of them, stood 7e-5 off the cone near that rim
        // and turned its normal 0.0156 rad from it, the rulings' strips read across it kept to
        // 0.69. So the fade runs by the nearer of the centre's distance and twice the width
        // across to each side not beside the strip's that faces it, smoothly (by their fourth
        // powers), each weighed by how squarely it faces it: the pieces of a split side, on nearly
        // one line, count for nothing (counted, the heights of their strips were faded out along
        // the side, and split rows on a torus jumped in form by 0.0506 across their seams), nor
        // do sides at right angles, and where the face is no narrower than at its centre the fade
        // barely changes.
        // Past its end a strip runs on off the sheet as its curve's run-on does, and over the
        // surface the sides lie on keeps the end's height over it run on along its slope there
        // (as a strip read off that surface does, see Ribbon::surface_strip_point). With its own
        // height there, beside a node where a side runs on nearly straight (173° on a tilted
        // saddle) but the face's mean plane shows it turning too far to hand over, the side
        // before's strip, read far past its end, stood up to 2 % of its length off the saddle,
        // and an eight-sided face in a grid of quads stood 1e-4 of its size off it and bent 2.93
        // over its size off its form; so, 8.5e-4. Over a fitted height the slope is read off
        // the fit's rounding, far past a short side a hundred times over: flat pentagons with a
        // side a few tolerances long then stood 4e-4 rad off their plane.
        constexpr double kSheetFade = 0.3;
        // How far in from a curve's end (of its parameter span) that slope is read.
        constexpr double kRunOnSlopeStep = 1e-3;
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        Eigen::Vector3d steps = Eigen::Vector3d::Zero();
        for (int g = 0; g < m; ++g) {
            const double weight = weights[static_cast<std::size_t>(g)] / total;
            if (weight == 0.0)
                continue;
            const int side = runs_[static_cast<std::size_t>(g)];
            double fading = std::pow(distance_to_side(kCentre, side), -4);
            for (int h = 0; h < m; ++h) {
                const int other = runs_[static_cast<std::size_t>(h)];
                const double facing = -inward_normal(side).dot(inward_normal(other));
                if (h != g && (h + 1) % m != g && (g + 1) % m != h && facing > 0.0)
                    fading += facing * std::pow(2 * (at(side) + at(other)), -4);
            }
            const double x = std::min(1.0, at(side) * std::pow(fading, 0.25) / kSheetFade);
            const double kept = 1 - x * x * x * (10 - 15 * x + 6 * x * x);
            for (const Strip& strip : strips_at(g)) {
                const auto run_on_point = [&](double s) {
                    return Eigen::Vector3d(
                        ribbons_[static_cast<std::size_t>(strip.side)].evaluate_from_origin(s, strip.t) +
                        ribbon_origins_[static_cast<std::size_t>(strip.side)]);
                };
                const Eigen::Vector3d p = strip_point(strip, point, at(strip.side), false).position;
                mean += weight * strip.share * p;
                const double end = std::clamp(strip.s, 0.0, 1.0);
                Eigen::Vector3d step = sheet_->step_onto(p);
                if (end != strip.s && sheet_->is_surface()) {
                    const double inward = end == 0.0 ? kRunOnSlopeStep : -kRunOnSlopeStep;
                    const Eigen::Vector3d at_end = sheet_->step_onto(run_on_point(end));
                    step = at_end + (strip.s - end) / -inward * (at_end - sheet_->step_onto(run_on_point(end + inward)));
                }
                steps += weight * strip.share * kept * step;
            }
        }
        return mean + sheet_->step_onto(mean) - steps;
    }
    if (!lifted_) {
        Eigen::Vector3d result = Eigen::Vector3d::Zero();
        for (int g = 0; g < m; ++g) {
            const double weight = weights[static_cast<std::size_t>(g)] / total;
            if (weight == 0.0)
                continue;
            for (const Strip& strip : strips_at(g))
                result += weight * strip.share * strip_point(strip, point, at(strip.side), false).position;
        }
        return result;
    }
    // The strips' heights over their mean are summed from the first one's point, so that far from
    // the origin they keep the digits their offsets have.
    std::optional<Eigen::Vector3d> first;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    Eigen::Vector3d offset = Eigen::Vector3d::Zero();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    double height = 0.0;
    for (int g = 0; g < m; ++g) {
        const double run_weight = weights[static_cast<std::size_t>(g)] / total;
        if (run_weight == 0.0)
            continue;
        for (const Strip& at_strip : strips_at(g)) {
            const double weight = run_weight * at_strip.share;
            const StripPoint strip = strip_point(at_strip, point, at(at_strip.side), true);
            if (!first)
                first = strip.position;
            const Eigen::Vector3d from_first = strip.position - *first;
            mean += weight * strip.position;
            offset += weight * from_first;
            normal += weight * strip.normal;
            height += weight * from_first.dot(strip.normal);
        }
    }
    // The mean cuts the chords between the strips' points: lifted by half their heights over it
    // along their own normals (see gregory_patch.h).
    height -= offset.dot(normal);
    if (!(normal.norm() > 0.0))
        return mean;
    return mean + 0.5 * height * normal.normalized();
}

Eigen::Vector3d GregoryPatch::evaluate(double u, double v) const
{
    return evaluate_domain(domain_point(u, v));
}

Eigen::Vector3d GregoryPatch::evaluate_from_origin(double u, double v) const
{
    return evaluate_domain_from_origin(domain_point(u, v));
}

Eigen::Vector3d GregoryPatch::evaluate_normal(double u, double v) const
{
    const Eigen::Vector2d p = domain_point(u, v);
    const auto [a, b] = inward_pair(p);
    // A second-order quotient at step h misses by about h² and reads the rounding r as r / h: the
    // step is at least the cube root of r (near the origin it stays below the least step).
    const double h = std::max(kLeastDerivativeStep, std::cbrt(rounding_));
    const Eigen::Vector3d f0 = evaluate_domain_from_origin(p);
    const Eigen::Vector3d su = (-3 * f0 + 4 * evaluate_domain_from_origin(p + h * a) - evaluate_domain_from_origin(p + 2 * h * a)) / (2 * h);
    const Eigen::Vector3d sv = (-3 * f0 + 4 * evaluate_domain_from_origin(p + h * b) - evaluate_domain_from_origin(p + 2 * h * b)) / (2 * h);
    // a × b points out of the domain's plane (b lies anticlockwise of a), as the corners run.
    return su.cross(sv).normalized();
}

double GregoryPatch::derivative_step() const
{
    // A forward quotient at step h misses by about h and reads the rounding r as r / h: the step
    // is at least √r (near the origin it stays below the least step).
    return std::max(kLeastDerivativeStep, std::sqrt(rounding_));
}

PatchJet GregoryPatch::jet(const Eigen::Vector2d& point, const Eigen::Vector2d& a, const Eigen::Vector2d& b,
                           double step) const
{
    // Differences of the points from the patch's origin keep the digits far out points round away.
    auto quotients = [&](double h) {
        // The quotients share their points: each of the stencil's ten is evaluated once.
        std::array<std::optional<Eigen::Vector3d>, 12> points;
        auto f = [&](int i, int j) -> Eigen::Vector3d {
            std::optional<Eigen::Vector3d>& known = points[static_cast<std::size_t>(4 * (i + 1) + j)];
            if (!known)
                known = evaluate_domain_from_origin(point + h * (i * a + j * b));
            return *known;
        };
        auto forward_first = [&](int i) -> Eigen::Vector3d { return (-3 * f(i, 0) + 4 * f(i, 1) - f(i, 2)) / (2 * h); };
        PatchJet result;
        result.position = f(0, 0);
        result.along_a = (f(1, 0) - f(-1, 0)) / (2 * h);
        result.along_b = forward_first(0);
        result.along_aa = (f(1, 0) - 2 * result.position + f(-1, 0)) / (h * h);
        result.along_ab = (forward_first(1) - forward_first(-1)) / (2 * h);
        result.along_bb = (2 * result.position - 5 * f(0, 1) + 4 * f(0, 2) - f(0, 3)) / (h * h);
        return result;
    };
    // Every quotient is second-order accurate; Richardson's step halving removes that error term.
    const PatchJet coarse = quotients(step);
    const PatchJet fine = quotients(step / 2);
    auto extrapolate = [](const Eigen::Vector3d& c, const Eigen::Vector3d& f) -> Eigen::Vector3d {
        return (4 * f - c) / 3;
    };
    PatchJet result;
    result.position = origin_ + fine.position;
    result.along_a = extrapolate(coarse.along_a, fine.along_a);
    result.along_b = extrapolate(coarse.along_b, fine.along_b);
    result.along_aa = extrapolate(coarse.along_aa, fine.along_aa);
    result.along_ab = extrapolate(coarse.along_ab, fine.along_ab);
    result.along_bb = extrapolate(coarse.along_bb, fine.along_bb);
    return result;
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> GregoryPatch::corner_tangents(const Eigen::Vector2d& point,
                                                                          const Eigen::Vector2d& a,
                                                                          const Eigen::Vector2d& b, double step) const
{
    // Second-order accurate from f(h), f(2h), f(3h); step halving removes that error term.
    auto rate = [&](const Eigen::Vector2d& way, double h) -> Eigen::Vector3d {
        const auto f = [&](int k) { return evaluate_domain_from_origin(point + k * h * way); };
        return (-5 * f(1) + 8 * f(2) - 3 * f(3)) / (2 * h);
    };
    auto extrapolated = [&](const Eigen::Vector2d& way) -> Eigen::Vector3d {
        return (4 * rate(way, step / 2) - rate(way, step)) / 3;
    };
    return {extrapolated(a), extrapolated(b)};
}

SquareBends GregoryPatch::square_bends() const
{
    SquareBends bends;
    if (num_sides() == 4)
        return bends;
    for (double t : square_positions_) {
        const double f = t - std::floor(t);
        if (f == 0.0)
            continue;
        // Along the bottom and the top u runs one way and the other; along the right and left, v.
        const int side = static_cast<int>(std::floor(t));
        std::vector<double>& lines = side % 2 == 0 ? bends.u : bends.v;
        lines.push_back(side < 2 ? f : 1 - f);
    }
    for (std::vector<double>* lines : {&bends.u, &bends.v}) {
        // A top and a bottom corner at one u differ by a rounding.
        std::sort(lines->begin(), lines->end());
        lines->erase(std::unique(lines->begin(), lines->end(), [](double a, double b) { return b - a < 1e-9; }),
                     lines->end());
    }
    return bends;
}

} // namespace tolvane::g2_system::gregory_patch
