// Curves from the flat points, umbilics and lines of no twist of sheets other than the monkey
// saddle: z = x² y, Re (x + i y)⁴ and ⁵, sin x sin y, the cubic cylinder z = x³, z = x y, a plane
// with a bump, z = x⁴ + y⁴. Lone ribbons over exact curves of the sheets, given the sheet's own
// ends (the flat end's twist none, or 1e-6 to 1e-2 off it), judged against the closed-form normal
// all along and run either way, placed at 1e-4, 1e5 and far out, turned. And grids and fans with
// nodes at those points or just off them, and grids of uneven spacing over the rulings of a
// cylinder, a cone and a hyperboloid, made and judged against the closed form over every cell (or
// refused naming the figure missed), drawn either way.

#include "curves/bspline_curve.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ribbon.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane_test::GridPlace;
using tolvane_test::heightSurface;

// A height sheet z = f(x, y) with its slope and Hessian in closed form.
struct HeightSheet {
    std::function<double(double, double)> height;
    std::function<Eigen::Vector2d(double, double)> slope;
    std::function<Eigen::Matrix2d(double, double)> hessian;
};

HeightSheet cubicOfLines()
{
    return {[](double x, double y) { return x * x * y; }, [](double x, double y) { return Eigen::Vector2d(2 * x * y, x * x); },
            [](double x, double y) { return (Eigen::Matrix2d() << 2 * y, 2 * x, 2 * x, 0.0).finished(); }};
}

// Re (x + i y)^k for k = 4, 5: the saddles of four and five valleys, flat at the origin.
HeightSheet starSaddle(int k)
{
    const auto power = [k](double x, double y, int order) {
        std::complex<double> z(x, y), value(1.0, 0.0);
        double factor = 1.0;
        for (int j = 0; j < order; ++j)
            factor *= k - j;
        for (int j = 0; j < k - order; ++j)
            value *= z;
        return factor * value;
    };
    return {[=](double x, double y) { return power(x, y, 0).real(); },
            [=](double x, double y) {
                const auto d = power(x, y, 1);
                return Eigen::Vector2d(d.real(), -d.imag());
            },
            [=](double x, double y) {
                const auto d = power(x, y, 2);
                return (Eigen::Matrix2d() << d.real(), -d.imag(), -d.imag(), -d.real()).finished();
            }};
}

HeightSheet sineSheet()
{
    return {[](double x, double y) { return std::sin(x) * std::sin(y); },
            [](double x, double y) { return Eigen::Vector2d(std::cos(x) * std::sin(y), std::sin(x) * std::cos(y)); },
            [](double x, double y) {
                const double m = std::cos(x) * std::cos(y), s = -std::sin(x) * std::sin(y);
                return (Eigen::Matrix2d() << s, m, m, s).finished();
            }};
}

HeightSheet cubicCylinder()
{
    return {[](double x, double) { return x * x * x; }, [](double x, double) { return Eigen::Vector2d(3 * x * x, 0.0); },
            [](double x, double) { return (Eigen::Matrix2d() << 6 * x, 0.0, 0.0, 0.0).finished(); }};
}

HeightSheet ruledSaddle()
{
    return {[](double x, double y) { return x * y; }, [](double x, double y) { return Eigen::Vector2d(y, x); },
            [](double, double) { return (Eigen::Matrix2d() << 0.0, 1.0, 1.0, 0.0).finished(); }};
}

// A bump 0.3 high of width 0.4 on a plane: an umbilic at its top, a ring of parabolic points.
HeightSheet bump()
{
    const auto e = [](double x, double y) { return 0.3 * std::exp(-(x * x + y * y) / 0.16); };
    return {e, [=](double x, double y) { return Eigen::Vector2d(Eigen::Vector2d(-x, -y) * e(x, y) / 0.08); },
            [=](double x, double y) {
                const Eigen::Vector2d q(x, y);
                return ((q * q.transpose() / 0.0064 - Eigen::Matrix2d::Identity() / 0.08) * e(x, y)).eval();
            }};
}

HeightSheet quartic()
{
    return {[](double x, double y) { return x * x * x * x + y * y * y * y; },
            [](double x, double y) { return Eigen::Vector2d(4 * x * x * x, 4 * y * y * y); },
            [](double x, double y) { return (Eigen::Matrix2d() << 12 * x * x, 0.0, 0.0, 12 * y * y).finished(); }};
}

Eigen::Vector3d sheetPoint(const HeightSheet& sheet, const Eigen::Vector2d& q)
{
    return {q.x(), q.y(), sheet.height(q.x(), q.y())};
}

Eigen::Vector3d sheetNormal(const HeightSheet& sheet, const Eigen::Vector2d& q)
{
    const Eigen::Vector2d g = sheet.slope(q.x(), q.y());
    return Eigen::Vector3d(-g.x(), -g.y(), 1.0).normalized();
}

// II(u, v) of the height sheet: the Hessian on the tangents' plan over the gradient's length.
double sheetForm(const HeightSheet& sheet, const Eigen::Vector2d& q, const Eigen::Vector3d& u, const Eigen::Vector3d& v)
{
    return u.head<2>().dot(sheet.hessian(q.x(), q.y()) * v.head<2>()) /
           std::sqrt(1.0 + sheet.slope(q.x(), q.y()).squaredNorm());
}

// Where a ribbon stands: scaled, turned and moved out.
struct Placing {
    double scale = 1.0;
    Eigen::Vector3d out = Eigen::Vector3d::Zero();
};

Eigen::Matrix3d placingTurn()
{
    return Eigen::AngleAxisd(0.7, Eigen::Vector3d(0.3, -0.5, 0.8).normalized()).toRotationMatrix();
}

struct RibbonCase {
    const char* name;
    std::function<HeightSheet()> sheet;
    Eigen::Vector2d flat;  // the end where the sheet twists nowhere along the curve, or near it
    Eigen::Vector2d far;
    int degree;            // of the sheet's height along the chord: the curve over it is exact
    double most;           // the most the normal may leave the sheet's, rad
    Placing placing{};
    bool measured = false; // both ends' twists read off forms measured whole
    // Where given, the flat end's twist as a node's forms round it, in place of the sheet's none.
    double rounded_twist = std::numeric_limits<double>::quiet_NaN();
};

void PrintTo(const RibbonCase& c, std::ostream* out) { *out << c.name; }

// The sheet's curve over the chord from a to b, as the Bézier curve of `degree` through its points
// at even steps: exact where the height is a polynomial of that degree along the chord.
std::shared_ptr<const orn::geometry::BSplineCurve> curveOver(const HeightSheet& sheet, const Eigen::Vector2d& a,
                                                               const Eigen::Vector2d& b, int degree,
                                                               const Placing& placing)
{
    Eigen::MatrixXd bernstein(degree + 1, degree + 1);
    Eigen::MatrixXd points(degree + 1, 3);
    for (int i = 0; i <= degree; ++i) {
        const double t = static_cast<double>(i) / degree;
        for (int j = 0; j <= degree; ++j)
            bernstein(i, j) = std::tgamma(degree + 1) / (std::tgamma(j + 1) * std::tgamma(degree - j + 1)) *
                              std::pow(t, j) * std::pow(1 - t, degree - j);
        points.row(i) = sheetPoint(sheet, a + t * (b - a)).transpose();
    }
    const Eigen::MatrixXd controls = bernstein.partialPivLu().solve(points);
    const Eigen::Matrix3d turn = placingTurn();
    std::vector<orn::foundation::Point3D> placed;
    for (int j = 0; j <= degree; ++j) {
        const Eigen::Vector3d p = turn * (placing.scale * controls.row(j).transpose()) + placing.out;
        placed.push_back({p.x(), p.y(), p.z()});
    }
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(placed, degree));
}

class Hunt87FlatEndRibbons : public testing::TestWithParam<RibbonCase> {};

TEST_P(Hunt87FlatEndRibbons, FollowTheSheetsNormalEitherWay)
{
    const RibbonCase& c = GetParam();
    const HeightSheet sheet = c.sheet();
    const auto curve = curveOver(sheet, c.flat, c.far, c.degree, c.placing);
    const auto interval = curve->getParameterInterval();
    const Eigen::Matrix3d turn = placingTurn();
    const double scale = c.placing.scale;
    const auto tangent = [&](double t) { return curve->evaluateDerivatives(t, 1).derivatives[0].asVector().normalized(); };
    tolvane::g2_system::CurveRibbon ends;
    // The sheet's normal, curvature across and twist, read in its own frame and carried to the placed one.
    const auto set_end = [&](const Eigen::Vector2d& q, double t, Eigen::Vector3d& n, double& kappa, double& twist) {
        const Eigen::Vector3d along = turn.transpose() * tangent(t);
        const Eigen::Vector3d own = sheetNormal(sheet, q);
        const Eigen::Vector3d across = own.cross(along);
        n = turn * own;
        kappa = sheetForm(sheet, q, across, across) / scale;
        twist = sheetForm(sheet, q, along, across) / scale;
    };
    set_end(c.flat, interval.start, ends.normal_start, ends.kappa_start, ends.twist_start);
    set_end(c.far, interval.end, ends.normal_end, ends.kappa_end, ends.twist_end);
    ends.form_measured_start = ends.form_measured_end = c.measured;
    if (std::isfinite(c.rounded_twist))
        ends.twist_start = c.rounded_twist;
    const tolvane::g2_system::Ribbon forward(curve, interval.start, interval.end, ends);
    const tolvane::g2_system::Ribbon backward(curve, interval.end, interval.start, ends.reversed());
    double most = 0.0;
    double parted = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const auto frame = forward.frame(k / 200.0);
        const Eigen::Vector3d own = turn.transpose() * (frame.position - c.placing.out) / scale;
        const Eigen::Vector3d truth = turn * sheetNormal(sheet, own.head<2>());
        most = std::max(most, std::acos(std::min(1.0, frame.normal.dot(truth))));
        parted = std::max(parted, (backward.frame(1.0 - k / 200.0).normal - frame.normal).norm());
    }
    RecordProperty("most", std::to_string(most));
    std::printf("%s: twists %.3g %.3g, most %.4g rad, parted %.3g\n", c.name, ends.twist_start, ends.twist_end, most,
                parted);
    EXPECT_LE(most, c.most);
    EXPECT_LE(parted, 1e-9);
}

const Placing kTiny{1e-4, Eigen::Vector3d(0.3, -0.2, 0.1)};
const Placing kHuge{1e5, Eigen::Vector3d(1e5, 2e5, -3e5)};
const Placing kFarOut{1.0, Eigen::Vector3d(800.0, -600.0, 500.0)};

HeightSheet fourValleys() { return starSaddle(4); }
HeightSheet fiveValleys() { return starSaddle(5); }

Eigen::Vector2d ray(double angle, double length) { return length * Eigen::Vector2d(std::cos(angle), std::sin(angle)); }

constexpr double kEighth = std::numbers::pi / 8;
constexpr double kTenth = std::numbers::pi / 10;

const RibbonCase kRibbonCases[] = {
    // z = x² y along y = 0.5 from x = 0, a parabola whose twist is none there and grows as x:
    // 8.4e-4 rad off (main 0.0332).
    {"CubicOfLinesParabola", cubicOfLines, {0.0, 0.5}, {0.4, 0.5}, 2, 1e-3},
    {"CubicOfLinesParabolaTiny", cubicOfLines, {0.0, 0.5}, {0.4, 0.5}, 2, 1e-3, kTiny},
    {"CubicOfLinesParabolaHuge", cubicOfLines, {0.0, -0.5}, {-0.4, -0.5}, 2, 1e-3, kHuge},
    {"CubicOfLinesParabolaFarOut", cubicOfLines, {0.0, 0.5}, {0.4, 0.5}, 2, 1e-3, kFarOut},
    // Re (x + i y)⁴ along x = 0 and along y = x from the flat point: its height y⁴ and −4 x⁴.
    {"FourValleysAxis", fourValleys, {0.0, 0.0}, {0.0, 0.3}, 4, 1e-3},
    {"FourValleysDiagonal", fourValleys, {0.0, 0.0}, {0.25, 0.25}, 4, 1e-3},
    {"FiveValleysAxis", fiveValleys, {0.0, 0.0}, {0.3, 0.0}, 5, 1e-3},
    {"FiveValleysAxisHuge", fiveValleys, {0.0, 0.0}, {-0.3, 0.0}, 5, 1e-3, kHuge},
    // Along the lines at π/8 and π/10 from the flat points, level lines of the sheets, the normal
    // turns about them as atan 4 r³ and atan 5 r⁴: 2.7e-4 and 2.5e-3 rad off 0.3 long (main's even
    // blend 0.0413 and 0.0191).
    {"FourValleysLevelLine", fourValleys, {0.0, 0.0}, ray(std::numbers::pi / 8, 0.3), 4, 1e-3},
    {"FourValleysLevelLineTiny", fourValleys, {0.0, 0.0}, ray(std::numbers::pi / 8, 0.3), 4, 1e-3, kTiny},
    {"FourValleysLevelLineHugeBack", fourValleys, ray(std::numbers::pi / 8, 0.3), {0.0, 0.0}, 4, 1e-3, kHuge},
    {"FiveValleysLevelLine", fiveValleys, {0.0, 0.0}, ray(std::numbers::pi / 10, 0.3), 5, 3e-3},
    {"FiveValleysLevelLineFarOut", fiveValleys, {0.0, 0.0}, ray(-std::numbers::pi / 10, 0.3), 5, 3e-3, kFarOut},
    // sin x sin y along x = π/2 from y = 0, where it twists nowhere; along x = 0, a line whose
    // normal turns as sin y.
    {"SineRidge", sineSheet, {std::numbers::pi / 2, 0.0}, {std::numbers::pi / 2, 0.5}, 10, 1e-3},
    // Neither end flat: 2.1e-3 and 1.5e-3 rad, alike on main.
    {"SineLineOfNoHeight", sineSheet, {0.0, 0.0}, {0.0, 0.6}, 10, 3e-3},
    {"SineLineOfNoHeightMeasured", sineSheet, {0.0, 0.0}, {0.0, 0.6}, 10, 3e-3, {}, true},
    {"SineParabolicLine", sineSheet, {0.3, 0.0}, {0.3, 0.6}, 10, 3e-3},
    // The bump along a radius from its top, a line of curvature: no twist anywhere.
    {"BumpRadius", bump, {0.0, 0.0}, {0.3, 0.2}, 12, 1e-3},
    // z = x⁴ + y⁴ along y = 0.3 from x = 0: a line of curvature, no twist anywhere.
    {"QuarticLineOfCurvature", quartic, {0.0, 0.3}, {0.3, 0.3}, 4, 1e-3},
    // The cubic cylinder across its rulings from its inflexion line: 9.2e-4 rad (main 0.0197).
    {"CubicCylinderAcross", cubicCylinder, {0.0, 0.1}, {0.3, 0.2}, 3, 1e-3},
    // z = x² y along its line y = 0 from the flat point, the normal turning as atan x²: 1.6e-4 rad
    // (main 0.0303).
    {"CubicOfLinesFlatLine", cubicOfLines, {0.0, 0.0}, {0.35, 0.0}, 1, 1e-3, {}, true},
    // The same, its twist there 1.07e-13 as a fan's node forms round it (a fan of 6 about the
    // origin): no ruling either way, read against the rounding at the end farther out (6.5e-13).
    {"CubicOfLinesFlatLineRounded", cubicOfLines, {0.0, 0.0}, {0.35, 0.0}, 1, 1e-3, {}, true, 1.07e-13},
    // At 1e-4 the point 1e-6 off Re (x + i y)⁴'s flat point is within the rounding of it: its
    // twist, 1.2e-7 against 1.07e4 at the far end, is read as none and the normal keeps within
    // 2.7e-4 rad, as from the flat point itself.
    {"FourValleysLevelLineOff1em6TinyBack", fourValleys, ray(kEighth, 0.3), ray(kEighth, 1e-6), 4, 1e-3, kTiny},
};
INSTANTIATE_TEST_SUITE_P(Cases, Hunt87FlatEndRibbons, testing::ValuesIn(kRibbonCases), tolvane_test::caseName<RibbonCase>);

// Not yet.
const RibbonCase kRibbonWrong[] = {
    // Half a unit long the cubic's own miss: 0.0202 and 0.0109 rad (main 0.173 and 0.142).
    {"FourValleysLevelLineLong", fourValleys, {0.0, 0.0}, ray(std::numbers::pi / 8, 0.5), 4, 1e-2},
    {"FiveValleysLevelLineLong", fiveValleys, {0.0, 0.0}, ray(std::numbers::pi / 10, 0.5), 5, 1e-2},
    // Just off the flat point or the line of no twist the end twists by more than its rounding
    // and keeps the even blend, as on main: along the parabola y = 0.5 of z = x² y 0.0332 rad 1e-6
    // and 1e-4 off (and at 1e5 run back), 0.0313 rad 1e-2 off (8.4e-4 from x = 0); along the
    // level line of Re (x + i y)⁴ 0.3 long 0.0413 and 0.0398 rad 1e-6 and 1e-2 off (2.7e-4 from
    // the flat point). Half a unit long the level line is read as a ruling, its twists giving
    // none of the normals' turn (1.2e-11 against 2.4, the turn 0.46 rad), and the plain blend
    // left the normal by 0.173 and 0.168 rad. The twists agree with the turn as a twist growing
    // from none: the mean lies between the ends' twists (0.57 of the way along the parabola, 0.39
    // along the level line), whereas the twists of the torus ears refused under a rule reading an
    // end twisting by under an eighth of the mean as flat (TorusEar517Column1HugeOtherWay: 1.97e-8
    // and none, the mean 1.97e-8) put the mean at one end. Following the twists by that agreement, fading to the
    // even turn as the mean nears an end's twist or the nearer end twists by over an eighth of
    // the mean, and not reading a line as a ruling where its twists give under a tenth of its
    // turn, these keep within 8.4e-4, 7.4e-4 and 2.7e-4 rad (0.0202 and 0.0194 half a unit long,
    // the cubic's own miss) and the torus ears hold, but grids whose nodes' twists are the mean
    // turns of their curves leave their sheets: MonkeyNearly2x2 0.00222 of the size off against
    // 0.00213 (its parabolas x = c read twists equal to their mean, 0.7247, where the sheet's
    // is 1.4, and kept the even turn beside its lines' cubic), and triangles and octants of
    // ellipsoids and hemispheres (Bipyramid4LongBy3, HemisphereLongBy4Huge,
    // EllipsoidOctantsLieOnTheEllipsoid), whose nodes' twists are the curves' estimates of none.
    {"CubicOfLinesParabolaOff1em6", cubicOfLines, {1e-6, 0.5}, {0.4, 0.5}, 2, 1e-3},
    {"CubicOfLinesParabolaOff1em4", cubicOfLines, {1e-4, 0.5}, {0.4, 0.5}, 2, 1e-3},
    {"CubicOfLinesParabolaOff1em2", cubicOfLines, {1e-2, 0.5}, {0.4, 0.5}, 2, 1e-3},
    {"CubicOfLinesParabolaOff1em4HugeBack", cubicOfLines, {-0.4, -0.5}, {-1e-4, -0.5}, 2, 1e-3, kHuge},
    {"FourValleysLevelLineOff1em6", fourValleys, ray(kEighth, 1e-6), ray(kEighth, 0.3), 4, 1e-3},
    {"FourValleysLevelLineOff1em2", fourValleys, ray(kEighth, 1e-2), ray(kEighth, 0.3), 4, 1e-3},
    {"FourValleysLevelLineLongOff1em6", fourValleys, ray(kEighth, 1e-6), ray(kEighth, 0.5), 4, 1e-3},
    {"FourValleysLevelLineLongOff1em2", fourValleys, ray(kEighth, 1e-2), ray(kEighth, 0.5), 4, 1e-3},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, Hunt87FlatEndRibbons, testing::ValuesIn(kRibbonWrong), tolvane_test::caseName<RibbonCase>);

// The height sheets as networks carry them.
CarriedSurface carried(const char* name, const std::function<HeightSheet()>& make)
{
    const HeightSheet sheet = make();
    return heightSurface(name, sheet.height, sheet.slope);
}

CarriedSurface carriedCubicOfLines() { return carried("z = x² y", cubicOfLines); }
CarriedSurface carriedFourValleys() { return carried("z = Re (x + i y)⁴", fourValleys); }
CarriedSurface carriedFiveValleys() { return carried("z = Re (x + i y)⁵", fiveValleys); }
CarriedSurface carriedSine() { return carried("z = sin x sin y", sineSheet); }
CarriedSurface carriedCubicCylinder() { return carried("z = x³", cubicCylinder); }
CarriedSurface carriedRuledSaddle() { return carried("z = x y", ruledSaddle); }
CarriedSurface carriedBump() { return carried("a bump on a plane", bump); }
CarriedSurface cone() { return tolvane::test_support::cone(0.8); }

// z = x y² (y − 0.4): along its line x = 0 the normal is up at y = 0 and 0.4 and turns between
// them and beyond, as x y² (y − 0.4)'s slope y² (y − 0.4) across it says.
CarriedSurface sharedNormalsLine()
{
    return heightSurface(
        "z = x y² (y − 0.4)", [](double x, double y) { return x * y * y * (y - 0.4); },
        [](double x, double y) { return Eigen::Vector2d(y * y * (y - 0.4), x * (3 * y * y - 0.8 * y)); });
}
CarriedSurface helicoid() { return tolvane::test_support::helicoid(0.4); }

// Spacing made uneven: each parameter of a grid's node, s of the way across the grid, moved to
// (1 − g) s + g s² of the way, which keeps cells rectangles and in order.
struct Uneven {
    double u = 0.0;
    double v = 0.0;
};

void makeUneven(tolvane::test_support::GridFaces& drawn, const Uneven& uneven)
{
    Eigen::Vector2d low = drawn.nodes.front(), high = drawn.nodes.front();
    for (const Eigen::Vector2d& q : drawn.nodes) {
        low = low.cwiseMin(q);
        high = high.cwiseMax(q);
    }
    const auto move = [&](double x, int axis, double g) {
        const double s = (x - low[axis]) / (high[axis] - low[axis]);
        return low[axis] + (high[axis] - low[axis]) * ((1 - g) * s + g * s * s);
    };
    for (Eigen::Vector2d& q : drawn.nodes)
        q = {move(q.x(), 0, uneven.u), move(q.y(), 1, uneven.v)};
    for (Eigen::Vector4d& cell : drawn.cells)
        cell = {move(cell[0], 0, uneven.u), move(cell[1], 1, uneven.v), move(cell[2], 0, uneven.u),
                move(cell[3], 1, uneven.v)};
}

struct NetCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    tolvane_test::GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    Uneven uneven{};
};

void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt87 : public tolvane_test::RegistryTest, public testing::WithParamInterface<NetCase> {};

TEST_P(MultiPatchHunt87, IsMadeOnTheClosedFormOrRefusedNamingTheFigure)
{
    const NetCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const auto placed = tolvane_test::gridPlacement(c.place, 870000, {0.5, -0.3, 0.8});
    const auto drawn =
        tolvane_test::carriedGridOrFan(surface, c.drawn, placed,
                                       [&](tolvane::test_support::GridFaces& grid) { makeUneven(grid, c.uneven); });
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOrRefused(drawn.network, 870001, c.other_way, drawn.area);
}

const NetCase kNetCases[] = {
    // z = x² y: a node on its flat point, lines x = c whose normals turn, parabolas y = c
    // twisting nowhere at x = 0.
    {"CubicOfLines2x2", carriedCubicOfLines, {{0.0, 0.0}, {0.25, 0.25}, 2, 2}},
    {"CubicOfLinesFlatAtEdge2x2", carriedCubicOfLines, {{0.0, 0.25}, {0.25, 0.25}, 2, 2}},
    {"CubicOfLinesFlatAtEdge2x2Huge", carriedCubicOfLines, {{0.0, 0.25}, {0.25, 0.25}, 2, 2, 0.0}, GridPlace::Huge},
    {"CubicOfLinesFlatAtEdge2x2TinyFarOtherWay", carriedCubicOfLines, {{0.0, 0.25}, {0.25, 0.25}, 2, 2, 0.0},
     GridPlace::TinyFar, true},
    {"CubicOfLinesOff1em6", carriedCubicOfLines, {{1e-6, 0.25}, {0.25, 0.25}, 2, 2}},
    {"CubicOfLinesOff1em3", carriedCubicOfLines, {{1e-3, 0.25}, {0.25, 0.25}, 2, 2}},
    {"CubicOfLinesOff1em2", carriedCubicOfLines, {{1e-2, 0.25}, {0.25, 0.25}, 2, 2}},
    // Its spoke along y = 0 no ruling either way (see CubicOfLinesFlatLineRounded above): 0.000308
    // of the size and 0.0052 rad off (main 0.0311 rad).
    {"CubicOfLinesFan6", carriedCubicOfLines, {{0.0, 0.0}, {0.35, 0.0}, 0, 6, 0.0}},
    // Re (x + i y)⁴ and ⁵: lines through the flat point, some level lines along which the normal
    // turns as r³, r⁴. Main made the first three off the sheet: the 2 × 2 0.00404 of the size off
    // and 0.0417 rad, the fans 0.00473 and 0.0695 rad (now 0.00223 and 0.0253, 0.0028 and 0.0581).
    {"FourValleys2x2", carriedFourValleys, {{0.0, 0.0}, {0.25, 0.25}, 2, 2}},
    {"FourValleysFan8LevelLines", carriedFourValleys, {{0.0, 0.0}, {0.3, 0.0}, 0, 8, kEighth}},
    {"FourValleysFan8LevelLinesHugeOtherWay", carriedFourValleys, {{0.0, 0.0}, {0.3, 0.0}, 0, 8, kEighth},
     GridPlace::Huge, true},
    {"FourValleysFan8Off1em6", carriedFourValleys, {{1e-6, -1e-6}, {0.3, 0.0}, 0, 8, kEighth}},
    {"FiveValleysFan10LevelLines", carriedFiveValleys, {{0.0, 0.0}, {0.3, 0.0}, 0, 10, kTenth}},
    {"FiveValleys2x2TinyFar", carriedFiveValleys, {{0.0, 0.0}, {0.2, 0.2}, 2, 2, 0.0}, GridPlace::TinyFar},
    // sin x sin y: its flat point on a node and a corner, its ridge's top, lines x = 0 turning.
    {"SineFlatPoint2x2", carriedSine, {{0.0, 0.0}, {0.4, 0.4}, 2, 2}},
    {"SineFlatPointAtACorner2x2", carriedSine, {{0.4, 0.4}, {0.4, 0.4}, 2, 2}},
    {"SineTop2x2OtherWay", carriedSine, {{std::numbers::pi / 2, std::numbers::pi / 2}, {0.4, 0.4}, 2, 2, 0.0},
     GridPlace::Unit, true},
    {"SineFan6Huge", carriedSine, {{0.0, 0.0}, {0.4, 0.0}, 0, 6, 0.1}, GridPlace::Huge},
    // The cubic cylinder with its inflexion line through nodes and off them.
    {"CubicCylinder2x2", carriedCubicCylinder, {{0.0, 0.0}, {0.25, 0.25}, 2, 2}},
    {"CubicCylinderOff1em6TinyFar", carriedCubicCylinder, {{1e-6, 0.0}, {0.25, 0.25}, 2, 2, 0.0}, GridPlace::TinyFar},
    {"CubicCylinderFan5", carriedCubicCylinder, {{0.0, 0.1}, {0.3, 0.0}, 0, 5, 0.3}},
    // z = x y, its rulings the grid's lines, spaced unevenly.
    {"RuledSaddleUneven3x3", carriedRuledSaddle, {{0.1, -0.1}, {0.2, 0.2}, 3, 3, 0.0},
     GridPlace::Unit, false, {0.6, 0.4}},
    {"RuledSaddleUneven3x3Huge", carriedRuledSaddle, {{0.1, -0.1}, {0.2, 0.2}, 3, 3, 0.0},
     GridPlace::Huge, true, {0.6, 0.4}},
    // A bump's top on a node, its parabolic ring crossed.
    {"BumpTop2x2", carriedBump, {{0.0, 0.0}, {0.2, 0.2}, 2, 2}},
    {"BumpTop4x4TinyFar", carriedBump, {{0.0, 0.0}, {0.15, 0.15}, 4, 4, 0.0}, GridPlace::TinyFar},
    {"BumpFan6", carriedBump, {{0.0, 0.0}, {0.3, 0.0}, 0, 6, 0.2}},
    {"QuarticFlatFan6", tolvane_test::quarticFlat, {{0.0, 0.0}, {0.35, 0.0}, 0, 6, 0.2}},
    // Rulings of a cylinder, a cone, a hyperboloid and a helicoid at uneven spacing.
    {"CylinderUneven3x2", tolvane::test_support::unitCylinder, {{0.0, 0.0}, {0.4, 0.4}, 3, 2, 0.0},
     GridPlace::Unit, false, {0.7, 0.5}},
    {"CylinderUneven3x2TinyFarOtherWay", tolvane::test_support::unitCylinder, {{0.0, 0.0}, {0.4, 0.4}, 3, 2, 0.0},
     GridPlace::TinyFar, true, {0.7, 0.5}},
    {"ConeUneven3x2", cone, {{0.4, 1.0}, {0.3, 0.3}, 3, 2, 0.0}, GridPlace::Unit, false, {0.5, 0.8}},
    {"ConeUneven3x2Huge", cone, {{0.4, 1.0}, {0.3, 0.3}, 3, 2, 0.0}, GridPlace::Huge, false, {0.5, 0.8}},
    {"HyperboloidUneven3x2", tolvane::test_support::hyperboloid, {{0.3, 0.2}, {0.35, 0.4}, 3, 2, 0.0},
     GridPlace::Unit, false, {0.6, 0.6}},
    {"HyperboloidUneven2x3OtherWay", tolvane::test_support::hyperboloid, {{0.3, 0.0}, {0.4, 0.3}, 2, 3, 0.0},
     GridPlace::Unit, true, {0.8, 0.3}},
    // A line whose nodes y = 0 and 0.4 share a normal that y = −0.4's turns from, y = 0 a flat
    // point: 0.0388 rad off at 1 and at 1e5 (main 0.0708), but at 1e-4 far out 0.0708 as on main.
    {"SharedNormalsLine2x2", sharedNormalsLine, {{0.0, 0.0}, {0.2, 0.4}, 2, 2}},
    {"SharedNormalsLine2x2HugeOtherWay", sharedNormalsLine, {{0.0, 0.0}, {0.2, 0.4}, 2, 2, 0.0}, GridPlace::Huge, true},
    {"SharedNormalsLine2x2TinyFar", sharedNormalsLine, {{0.0, 0.0}, {0.2, 0.4}, 2, 2, 0.0}, GridPlace::TinyFar},
    {"SharedNormalsLineUneven2x3", sharedNormalsLine, {{0.0, 0.1}, {0.2, 0.2}, 2, 3, 0.0},
     GridPlace::Unit, false, {0.3, 0.5}},
    {"HelicoidUneven2x2", helicoid, {{0.3, 0.2}, {0.35, 0.4}, 2, 2, 0.0}, GridPlace::Unit, false, {0.6, 0.6}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt87, testing::ValuesIn(kNetCases), tolvane_test::caseName<NetCase>);

} // namespace
