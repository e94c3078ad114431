// Offsets over generated hard curves: an offset is either the true offset, every point at |d|
// from a base point it is nearest to locally, or a refusal with a reason; it must be a refusal
// wherever the radius of curvature on the side the offset moves to falls to |d| (the offset would
// fold into a swallowtail). The truth (curvature, distances) is computed here from the case's
// numbers, never from the kernel.

#include "support/curve_property_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ts = tolvane::test_support;
using ts::CurveCase;
using ts::CurveKind;
using ts::Vec3;

namespace {

// The smallest 1 + d (w' · c') / |c'|² along the case, w the unit offset direction T × a (sign
// +1) or a × T (sign -1) for the plane normal a: where it reaches zero the offset folds.
double foldMeasure(const CurveCase& c, const Vec3& axis, double sign, double d, double* radius = nullptr)
{
    double smallest = std::numeric_limits<double>::infinity();
    double smallestRadius = std::numeric_limits<double>::infinity();
    // Planar: w' · c' / |c'|² = κ (a · B) for w = T × a.
    const auto rateAt = [&](double s) {
        const ts::CurveJet j = ts::jet(c, s);
        const double speed = ts::norm(j.first);
        if (!(speed > 0.0))
            return 0.0;
        return sign * ts::dot(axis, ts::scale(ts::cross(j.first, j.second), 1.0 / (speed * speed * speed)));
    };
    const auto take = [&](double rate) {
        if (1.0 + d * rate < smallest) {
            smallest = 1.0 + d * rate;
            smallestRadius = rate != 0.0 ? 1.0 / std::abs(rate) : smallestRadius;
        }
    };
    const std::vector<double> cuts = ts::breaks(c);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        constexpr int kPerSpan = 200;
        // Just inside the span, so that the span's own polynomial is used at its ends.
        const auto at = [&](int i) { return cuts[k] + (cuts[k + 1] - cuts[k]) * (1e-9 + (1.0 - 2e-9) * i / kPerSpan); };
        int lowest = 0;
        for (int i = 0; i <= kPerSpan; ++i) {
            take(rateAt(at(i)));
            if (1.0 + d * rateAt(at(i)) < 1.0 + d * rateAt(at(lowest)))
                lowest = i;
        }
        // Refined between the lowest sample's neighbours: at the fold limit the measure's sign
        // is decided there.
        const double a = at(std::max(lowest - 1, 0)), b = at(std::min(lowest + 1, kPerSpan));
        const double s = ts::minimumOn([&](double t) { return 1.0 + d * rateAt(t); }, a, b, 60).first;
        take(rateAt(s));
    }
    if (radius != nullptr)
        *radius = smallestRadius;
    return smallest;
}

double smallestRadius(const CurveCase& c)
{
    double largest = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const ts::CurveJet j = ts::jet(c, std::clamp(i / 1000.0, 1e-9, 1.0 - 1e-9));
        const double speed = ts::norm(j.first);
        if (speed > 0.0)
            largest = std::max(largest, ts::norm(ts::cross(j.first, j.second)) / (speed * speed * speed));
    }
    return largest > 0.0 ? 1.0 / largest : std::numeric_limits<double>::infinity();
}

// Whether some local minimum of the distance from q to the base lies at |d| within tol.
bool atDistanceFromBase(const CurveCase& c, const Vec3& q, double d, double tol, double* nearest)
{
    const std::vector<double> cuts = ts::breaks(c);
    std::vector<double> s;
    std::vector<double> value;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        for (int i = (k == 0 ? 0 : 1); i <= 100; ++i) {
            s.push_back(cuts[k] + (cuts[k + 1] - cuts[k]) * i / 100.0);
            value.push_back(ts::norm(ts::sub(ts::pointAt(c, s.back()), q)));
        }
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < s.size(); ++k) {
        const bool left = k == 0 || value[k - 1] >= value[k];
        const bool right = k + 1 == s.size() || value[k + 1] >= value[k];
        if (!left || !right)
            continue;
        const double found =
            ts::minimumOn([&](double at) { return ts::norm(ts::sub(ts::pointAt(c, at), q)); }, s[k == 0 ? 0 : k - 1],
                          s[k + 1 == s.size() ? k : k + 1], 70)
                .second;
        if (std::abs(found - std::abs(d)) < std::abs(closest - std::abs(d)))
            closest = found;
    }
    *nearest = closest;
    return std::abs(closest - std::abs(d)) <= tol;
}

struct Tally {
    int folds = 0;        // cases the truth says fold, all refused
    int offsets = 0;      // true offsets checked point by point
    int refusedSound = 0; // cases that do not fold but were refused with a reason
    int ambiguous = 0;    // too close to the fold limit to judge
};

// How far the offsets go, as fractions of the smallest radius of curvature, and how close to
// the fold limit (in the fold measure) a case is too close to judge.
struct Distances {
    std::vector<double> factors;
    double unjudged = 0.03;
};

// One offset call over the cases, judged against the truth.
template <typename MakeOffset>
Tally judgeOffsets(const std::vector<CurveCase>& cases, std::uint64_t seed, const char* what, MakeOffset&& makeOffset,
                   bool analyticOutward, const Distances& distances = {{0.3, 0.7, 0.9, 1.1, 1.5, 3.0}})
{
    ts::HardInputRandom random(seed);
    Tally tally;
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.label);
        const double rho = smallestRadius(c);
        const double size = ts::size(c);
        const double factor =
            distances.factors[static_cast<std::size_t>(random.integer(0, static_cast<int>(distances.factors.size()) - 1))];
        const double sign = random.chance(0.5) ? 1.0 : -1.0;
        const double d = sign * (std::isfinite(rho) ? factor * rho : 0.3 * size);
        const double tol = std::max(1e-7 * std::max(size, std::abs(d)), 1e-13 * ts::reach(c));
        if (!(std::abs(d) >= 2e-4) || !std::isfinite(d) || std::abs(d) > 1e6)
            continue; // below the kernel's smallest offset distance, or past any model
        const int base = ts::makeCurve(c);
        EXPECT_GT(base, 0) << ts::lastErrorText();
        if (base <= 0)
            continue;
        // The side each route moves to: the class offsets of circles and ellipses go outward (T × n
        // with n their own normal), those of splines to n × T, normal offsets to T × n, n the
        // curve's plane normal turned towards +z.
        const bool analytic = c.kind == CurveKind::Arc || c.kind == CurveKind::Ellipse;
        const Vec3 axis = analytic && analyticOutward ? c.normal : ts::orientedPlaneNormal(c);
        const double sideSign = analytic && analyticOutward ? 1.0 : (analyticOutward ? -1.0 : 1.0);
        double radius = 0.0;
        const double fold = c.kind == CurveKind::Line ? 1.0 : foldMeasure(c, axis, sideSign, d, &radius);
        const int offset = makeOffset(base, d, tol);
        if (std::abs(fold) < distances.unjudged) {
            ++tally.ambiguous;
            continue;
        }
        if (fold < 0.0) {
            EXPECT_LE(offset, 0) << what << " kept an offset that folds: radius " << radius << " below |d| = "
                                 << std::abs(d);
            if (offset <= 0) {
                EXPECT_FALSE(ts::lastErrorText().empty());
                ++tally.folds;
            }
            continue;
        }
        if (offset <= 0) {
            EXPECT_FALSE(ts::lastErrorText().empty()) << what << " refused without a reason";
            ++tally.refusedSound;
            continue;
        }
        ++tally.offsets;
        const auto [t0, t1] = ts::kernelRange(offset);
        double worst = 0.0;
        for (int i = 0; i <= 32; ++i) {
            const Vec3 q = ts::kernelPoint(offset, t0 + (t1 - t0) * i / 32.0);
            double nearest = 0.0;
            const bool ok = atDistanceFromBase(c, q, d, 20.0 * tol, &nearest);
            worst = std::max(worst, std::abs(nearest - std::abs(d)));
            if (!ok) {
                ADD_FAILURE() << what << ": offset point " << i << " lies " << nearest << " from the base, not |d| = "
                              << std::abs(d) << " (tolerance " << tol << ")";
                break;
            }
        }
    }
    return tally;
}

class OffsetProperties : public ts::CurvePropertyTest {};

} // namespace

TEST_F(OffsetProperties, OffsetsAreTrueOrRefusedWhereTheyFold)
{
    const struct {
        const char* name;
        std::uint64_t seed;
        bool analyticOutward;
        int (*make)(int, double, double);
    } routes[] = {
        {"create_offset_curve", 7601, true, [](int base, double d, double tol) { return create_offset_curve(base, d, tol); }},
        {"create_curve_normal_offset", 7602, false,
         [](int base, double d, double) { return create_curve_normal_offset(base, d); }},
    };
    ts::HardCurveOptions options;
    options.planarOnly = true;
    options.smoothOnly = true;
    for (const auto& route : routes) {
        const Tally tally =
            judgeOffsets(ts::hardCurves(route.seed, 90, options), route.seed + 10000, route.name, route.make,
                         route.analyticOutward);
        std::cout << route.name << ": " << tally.offsets << " true offsets, " << tally.folds
                  << " folding offsets refused, " << tally.refusedSound << " sound offsets refused with a reason, "
                  << tally.ambiguous << " at the fold limit" << std::endl;
        EXPECT_GT(tally.folds, 12) << route.name;
        EXPECT_GT(tally.offsets, 35) << route.name;
    }
}

// Offsets within 3 % of the fold limit, either side of it: a hair past it the offset has a
// swallowtail of its own and must be refused, a hair inside it is a true offset or refused with
// a reason. The fold measure, refined between its samples, decides far finer than these margins.
TEST_F(OffsetProperties, OffsetsAtTheFoldLimitAreTrueOrRefused)
{
    const Distances nearTheLimit{{0.975, 0.99, 0.999, 1.001, 1.01, 1.025}, 1e-4};
    ts::HardCurveOptions options;
    options.planarOnly = true;
    options.smoothOnly = true;
    options.lines = false;
    for (const std::uint64_t seed : {7621u, 7622u, 7623u}) {
        const auto cases = ts::hardCurves(seed, 60, options);
        const Tally offsets = judgeOffsets(cases, seed + 10000, "create_offset_curve", [](int base, double d, double tol) {
            return create_offset_curve(base, d, tol);
        }, true, nearTheLimit);
        const Tally normal = judgeOffsets(cases, seed + 20000, "create_curve_normal_offset", [](int base, double d, double) {
            return create_curve_normal_offset(base, d);
        }, false, nearTheLimit);
        EXPECT_GT(offsets.folds + normal.folds, 0) << "cases past the limit among seed " << seed;
        clear_all_curves();
    }
}

// Conics built exactly: a parabola beyond its vertex radius, and the analytic and the rational
// ellipse judged by the same rule.
TEST_F(OffsetProperties, AnalyticAndRationalEllipsesAreJudgedAlike)
{
    for (double a : {3.0, 5.0}) {
        for (double b : {1.0, 0.5}) {
            const double rho = b * b / a;
            for (double d : {-0.5 * rho, -1.5 * rho, -(a * a / b) * 0.5, 0.7}) {
                SCOPED_TRACE(testing::Message() << a << " x " << b << " ellipse, d " << d);
                const int analytic = ts::makeCurve(ts::ellipseCase({0, 0, 0}, a, b, {0, 0, 1}, {1, 0, 0}, 0, 2 * M_PI));
                const int rational = ts::makeCurve(ts::nurbsEllipseCase({0, 0, 0}, a, b, {0, 0, 1}, {1, 0, 0}));
                ASSERT_GT(analytic, 0);
                ASSERT_GT(rational, 0);
                // Both run counter-clockwise about +z: the analytic offset moves outward for d > 0,
                // the spline one (n × T) inward, so the rational curve takes -d for the same side.
                const int fromAnalytic = create_offset_curve(analytic, d, 1e-6);
                const int fromRational = create_offset_curve(rational, -d, 1e-6);
                const bool folds = -d >= rho;
                EXPECT_EQ(fromAnalytic > 0, !folds) << ts::lastErrorText();
                EXPECT_EQ(fromRational > 0, !folds) << ts::lastErrorText();
            }
        }
    }
    const int parabola = ts::makeCurve(ts::parabolaCase(1.0, 1.0));
    for (double d : {0.6, 1.0}) {
        // n × T points to the inside of y = x² (travel from left to right).
        EXPECT_LE(create_offset_curve(parabola, d, 1e-6), 0);
        EXPECT_NE(ts::lastErrorText().find("radius of curvature"), std::string::npos) << ts::lastErrorText();
        EXPECT_GT(create_offset_curve(parabola, -d, 1e-6), 0) << ts::lastErrorText();
    }
}

namespace {

// How far the offset points' distances from the wave depart from |d| beyond an allowance of
// `absolute` plus `relative` times the point's distance from the origin (the worst, ≤ 0 when all
// keep to it). The offset's parameter runs with the base's, so the foot is sought near the same
// share of the domain.
double excessOverWave(int offset, const ts::LongWave& wave, int controlPoints, int samples, double d,
                      double absolute, double relative)
{
    const auto [t0, t1] = ts::kernelRange(offset);
    const double window = 3.0 / (controlPoints - 3);
    double worst = -std::numeric_limits<double>::infinity();
    for (int i = 0; i <= samples; ++i) {
        const double s = static_cast<double>(i) / samples;
        const Vec3 q = ts::kernelPoint(offset, t0 + (t1 - t0) * s);
        const double nearest = ts::minimumOn(
            [&](double at) { return ts::norm(ts::sub(ts::pointAt(wave.curve, at), q)); }, std::max(0.0, s - window),
            std::min(1.0, s + window), 80).second;
        worst = std::max(worst, std::abs(nearest - std::abs(d)) - absolute - relative * ts::norm(q));
    }
    return worst;
}

} // namespace

// Smooth waves of thousands of control points, offset well inside their radius of curvature: the
// offset is made whatever the base's size, every point of it at |d| from the base.
TEST_F(OffsetProperties, OffsetsFollowTheSizeOfTheirCurve)
{
    constexpr double tolerance = 1e-6;
    constexpr int samples = 400;
    for (const int controlPoints : {2400, 6000}) {
        for (const std::uint64_t seed : {10711u, 10712u}) {
            const ts::LongWave wave = ts::longWave(seed + controlPoints, controlPoints);
            SCOPED_TRACE(wave.curve.label);
            const int base = ts::makeCurve(wave.curve);
            ASSERT_GT(base, 0) << ts::lastErrorText();
            for (const double d : {0.25 * wave.minimumRadius, -0.25 * wave.minimumRadius}) {
                const int offset = create_offset_curve(base, d, tolerance);
                ASSERT_GT(offset, 0) << "d = " << d << ": " << ts::lastErrorText();
                EXPECT_LE(excessOverWave(offset, wave, controlPoints, samples, d, 20.0 * tolerance, 0.0), 0.0)
                    << "d = " << d;
            }
            clear_all_curves();
        }
    }
}

// A wave of 100,000 cubic spans turns by more than the corner test's angle within its fixed share
// of the interval, at every knot: each was taken for a corner of radius 0 and the normal offset
// refused. The test now reads each knot against its neighbouring spans.
TEST_F(OffsetProperties, NormalOffsetsOfVeryLongSmoothCurvesSeeNoCorners)
{
    constexpr int controlPoints = 100000;
    constexpr int samples = 200;
    // A wave bent to a radius near 13 (the corner test's angle is passed wherever it is below 20).
    const ts::LongWave wave = ts::longWave(10799u, controlPoints);
    SCOPED_TRACE(wave.curve.label);
    const int base = ts::makeCurve(wave.curve);
    ASSERT_GT(base, 0) << ts::lastErrorText();
    for (const double d : {0.25 * wave.minimumRadius, -0.25 * wave.minimumRadius}) {
        const int offset = create_curve_normal_offset(base, d);
        ASSERT_GT(offset, 0) << "d = " << d << ": " << ts::lastErrorText();
        EXPECT_LE(excessOverWave(offset, wave, controlPoints, samples, d, 1e-9, 1e-9), 0.0) << "d = " << d;
    }
}

namespace {

// A conic whose tightest bend lies between the even steps of any sampling, with its radius of
// curvature there in closed form, and the sign of the distances that move an offset towards its
// centre of curvature (where it folds once the radius is used up).
struct FoldLimitCase {
    const char* route;
    CurveCase curve;
    double radius;
    double inward;
};

// Ellipse arcs from an uneven angle round a vertex of the major axis (radius b² / a, outward for
// d > 0), and parabolas y = c x² over an uneven stretch about the vertex (radius 1 / 2c) as
// quadratic Béziers: their tangents at the ends meet over the stretch's middle, so x runs evenly
// with the parameter and the vertex lies at an uneven share of it (n × T points inside for the
// class offset, T × n outside for the normal offset).
std::vector<FoldLimitCase> foldLimitCases(std::uint64_t seed, int count)
{
    ts::HardInputRandom random(seed);
    std::vector<FoldLimitCase> cases;
    for (int k = 0; k < count; ++k) {
        const Vec3 at = ts::vectorOfLength(random, random.uniform(0.0, 50.0));
        if (k % 3 == 0) {
            const double a = random.logUniform(0.1, 10.0);
            const double b = a * random.uniform(0.2, 0.9);
            const double from = -random.uniform(0.2, 2.5);
            const Vec3 normal = random.chance(0.5) ? Vec3{0, 0, 1} : random.unitVector();
            const double to = random.uniform(0.2, 2.5);
            cases.push_back(
                {"create_offset_curve", ts::ellipseCase(at, a, b, normal, random.unitVector(), from, to), b * b / a, -1.0});
            continue;
        }
        const double c = random.logUniform(0.1, 10.0);
        const double left = random.uniform(0.2, 2.0) / c;
        const double right = random.uniform(0.2, 2.0) / c;
        CurveCase parabola = ts::parabolaCase(c, 1.0);
        parabola.points = {{-left, c * left * left, 0}, {(right - left) / 2, -c * left * right, 0}, {right, c * right * right, 0}};
        parabola.label = "parabola as a quadratic Bezier, vertex off the middle";
        const bool normal = k % 3 == 2;
        cases.push_back({normal ? "create_curve_normal_offset" : "create_offset_curve", ts::shifted(parabola, at),
                         1.0 / (2.0 * c), normal ? -1.0 : 1.0});
    }
    return cases;
}

// The radius the reason names after "falls to ", or NaN.
double namedRadius(const std::string& reason)
{
    const std::size_t at = reason.find("falls to ");
    return at == std::string::npos ? std::nan("") : std::strtod(reason.c_str() + at + 9, nullptr);
}

} // namespace

// Offsets towards the centre of curvature at distances spread over the last percent before the
// closed-form fold limit, down to 1e-8 of it, and as far past it: before it each is a true offset
// or refused with a reason; past it each is refused, naming the radius of curvature where the
// conic bends tightest, which lies between any even samples of the curve.
TEST_F(OffsetProperties, OffsetsOverTheLastPercentBeforeTheFoldMeetTheClosedFormLimit)
{
    ts::HardInputRandom random(7641);
    for (const FoldLimitCase& c : foldLimitCases(7640, 24)) {
        const int base = ts::makeCurve(c.curve);
        ASSERT_GT(base, 0) << ts::lastErrorText();
        for (int k = 0; k < 6; ++k) {
            const double share = random.logUniform(1e-8, 1e-2);
            const bool past = k % 2 == 1;
            const double d = c.inward * c.radius * (past ? 1.0 + share : 1.0 - share);
            SCOPED_TRACE(testing::Message() << c.route << " of " << c.curve.label << ", radius " << c.radius << ", d "
                                            << d << (past ? " past" : " before") << " the limit by " << share);
            const double tol = 1e-7 * std::max(ts::size(c.curve), c.radius);
            const int offset = std::string(c.route) == "create_offset_curve" ? create_offset_curve(base, d, tol)
                                                                              : create_curve_normal_offset(base, d);
            const std::string reason = offset > 0 ? std::string() : ts::lastErrorText();
            if (past) {
                EXPECT_LE(offset, 0) << "an offset past the fold limit was made";
                EXPECT_NEAR(namedRadius(reason), c.radius, 1e-5 * c.radius) << reason;
                continue;
            }
            if (offset <= 0) {
                EXPECT_FALSE(reason.empty()) << "refused without a reason";
                continue;
            }
            const auto [t0, t1] = ts::kernelRange(offset);
            for (int i = 0; i <= 16; ++i) {
                double nearest = 0.0;
                EXPECT_TRUE(atDistanceFromBase(c.curve, ts::kernelPoint(offset, t0 + (t1 - t0) * i / 16.0), d,
                                               20.0 * tol, &nearest))
                    << "offset point " << i << " lies " << nearest << " from the base";
            }
        }
        clear_all_curves();
    }
}
