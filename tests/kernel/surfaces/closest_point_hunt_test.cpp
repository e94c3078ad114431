// The nearest point on translational sheets S(u, v) = (P_x(u), Q_y(v), P_z(u) + Q_z(v)) whose
// profiles P and Q are chains of Bézier spans joined only in position: quadratics at double knots,
// cubics at triple knots, the chain turning at a join by up to 179° (folded back over itself) or
// closed round (its seam at a crease or in a span's middle). Asked at unit size and at 1e-4 and 1e5
// a thousand sizes out, for points on the sheet (on creases and seams too), off it on either side,
// in the sliver of a fold and on a fold's bisector, equidistant from both spans. The truth is a
// brute force over every span pair (a grid through the knots, polished by a comparison-only
// pattern search from each pair's best sample) on the profiles' own Bézier closed forms: the
// foot's distance must be the least to 1e-9 of the size (either foot of two equidistant).

#include "surfaces/nurbs_surface.h"
#include "surfaces/surface_projection.h"

#include "support/hard_input_random.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orn::geometry {
namespace {

namespace support = tolvane::test_support;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kLeastShare = 1e-9;

// A chain of Bézier spans of one degree, each ending where the next starts, over [0, 1] in equal
// shares: a join is a knot of multiplicity `degree`.
struct Profile {
    int degree = 2;
    std::vector<std::vector<Vec2>> spans;

    Vec2 at(double t) const {
        const double x = std::clamp(t, 0.0, 1.0) * static_cast<double>(spans.size());
        const auto s = std::min(static_cast<std::size_t>(x), spans.size() - 1);
        std::vector<Vec2> c = spans[s];
        const double r = x - static_cast<double>(s);
        for (std::size_t k = c.size() - 1; k > 0; --k)
            for (std::size_t i = 0; i < k; ++i)
                c[i] = (1.0 - r) * c[i] + r * c[i + 1];
        return c[0];
    }
    std::vector<Vec2> control() const {
        std::vector<Vec2> points{spans.front().front()};
        for (const auto& span : spans)
            points.insert(points.end(), span.begin() + 1, span.end());
        return points;
    }
    // t moved a tenth of the way to the middle of its span: a seed on the foot's own span.
    double intoItsSpan(double t) const {
        const double n = static_cast<double>(spans.size());
        const double middle = (std::min(std::floor(t * n), n - 1.0) + 0.5) / n;
        return t + 0.1 * (middle - t);
    }
    // The parameters where spans join.
    std::vector<double> joins() const {
        std::vector<double> t;
        for (std::size_t s = 1; s < spans.size(); ++s)
            t.push_back(static_cast<double>(s) / spans.size());
        return t;
    }
    std::vector<double> knots() const {
        std::vector<double> k(static_cast<std::size_t>(degree) + 1, 0.0);
        for (std::size_t s = 1; s < spans.size(); ++s)
            k.insert(k.end(), static_cast<std::size_t>(degree), static_cast<double>(s) / spans.size());
        k.insert(k.end(), static_cast<std::size_t>(degree) + 1, 1.0);
        return k;
    }
};

// The span from p to q of the degree, bowed by `bow` of its length to its left.
std::vector<Vec2> bowedSpan(int degree, const Vec2& p, const Vec2& q, double bow) {
    const Vec2 left = Vec2(p.y() - q.y(), q.x() - p.x());
    std::vector<Vec2> span;
    for (int i = 0; i <= degree; ++i) {
        const double t = static_cast<double>(i) / degree;
        const double lift = (i == 0 || i == degree) ? 0.0 : 2.0 * bow;
        span.push_back(p + t * (q - p) + lift * left);
    }
    return span;
}

// A chain through the corners, each span bowed alike.
Profile chainThrough(int degree, const std::vector<Vec2>& corners, double bow) {
    Profile profile{degree, {}};
    for (std::size_t k = 0; k + 1 < corners.size(); ++k)
        profile.spans.push_back(bowedSpan(degree, corners[k], corners[k + 1], bow));
    return profile;
}

// A unit run along x, then from its end a unit run turned back by `turn`.
Profile folded(int degree, double turn, double bow) {
    return chainThrough(degree, {Vec2(-1, 0), Vec2(0, 0), Vec2(-std::cos(turn), std::sin(turn))}, bow);
}

// The triangle (-0.5, 0), (0.5, 0), (0, 0.7) closed round, its seam at the first corner or, split
// there, in the middle of its first side.
Profile closedRound(int degree, bool seamAtCrease, double bow) {
    const Vec2 a(-0.5, 0), b(0.5, 0), c(0, 0.7);
    if (seamAtCrease)
        return chainThrough(degree, {a, b, c, a}, bow);
    Profile p = chainThrough(degree, {b, c, a}, bow);
    const std::vector<Vec2> first = bowedSpan(degree, a, b, bow);
    // The bottom side split at its middle by de Casteljau: its halves meet smoothly.
    std::vector<std::vector<Vec2>> rows{first};
    while (rows.back().size() > 1) {
        std::vector<Vec2> next;
        for (std::size_t i = 0; i + 1 < rows.back().size(); ++i)
            next.push_back(0.5 * (rows.back()[i] + rows.back()[i + 1]));
        rows.push_back(next);
    }
    std::vector<Vec2> left, right;
    for (const auto& row : rows) {
        left.push_back(row.front());
        right.insert(right.begin(), row.back());
    }
    p.spans.insert(p.spans.begin(), right);
    p.spans.push_back(left);
    return p;
}

// A straight unit run across.
Profile straight(int degree) { return chainThrough(degree, {Vec2(-0.5, 0), Vec2(0.5, 0)}, 0.0); }

struct Sheet {
    Profile along, across;
    // The surface's parameters run over [origin, origin + span], each way its own, the profiles' t
    // over [0, 1].
    Vec2 origin{1.0, 1.0};
    Vec2 span{1.0, 1.0};

    std::pair<double, double> parametersAt(const std::pair<double, double>& t) const {
        return {origin.x() + span.x() * t.first, origin.y() + span.y() * t.second};
    }
    std::pair<double, double> tAt(const std::pair<double, double>& uv) const {
        return {(uv.first - origin.x()) / span.x(), (uv.second - origin.y()) / span.y()};
    }

    Vec3 at(double u, double v) const {
        const Vec2 p = along.at(u), q = across.at(v);
        return {p.x(), q.x(), p.y() + q.y()};
    }
};

std::shared_ptr<NurbsSurface> placedSurface(const support::Placement& place, const Sheet& sheet) {
    const auto p = sheet.along.control(), q = sheet.across.control();
    std::vector<std::vector<Point3D>> points(p.size(), std::vector<Point3D>(q.size()));
    std::vector<std::vector<double>> weights(p.size(), std::vector<double>(q.size(), 1.0));
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = 0; j < q.size(); ++j) {
            const Vec3 w = support::world3(place, Vec3(p[i].x(), q[j].x(), p[i].y() + q[j].y()));
            points[i][j] = Point3D(w.x(), w.y(), w.z());
        }
    const auto spread = [](std::vector<double> knots, double origin, double span) {
        for (double& k : knots)
            k = origin + span * k;
        return knots;
    };
    return std::make_shared<NurbsSurface>(points, weights, spread(sheet.along.knots(), sheet.origin.x(), sheet.span.x()),
                                          spread(sheet.across.knots(), sheet.origin.y(), sheet.span.y()),
                                          sheet.along.degree, sheet.across.degree);
}

// The least distance from a local point to the sheet, in the sheet's units, and where it is.
struct Least {
    double distance = std::numeric_limits<double>::infinity();
    double u = 0.0, v = 0.0;
};

Least leastDistance(const Sheet& sheet, const Vec3& point) {
    constexpr int kPerSpan = 240;
    const std::size_t nu = sheet.along.spans.size(), nv = sheet.across.spans.size();
    const int cu = kPerSpan * static_cast<int>(nu), cv = kPerSpan * static_cast<int>(nv);
    std::vector<Vec2> ps(static_cast<std::size_t>(cu) + 1), qs(static_cast<std::size_t>(cv) + 1);
    for (int i = 0; i <= cu; ++i)
        ps[static_cast<std::size_t>(i)] = sheet.along.at(static_cast<double>(i) / cu);
    for (int j = 0; j <= cv; ++j)
        qs[static_cast<std::size_t>(j)] = sheet.across.at(static_cast<double>(j) / cv);
    const auto distance = [&](double u, double v) { return (sheet.at(u, v) - point).norm(); };
    Least least;
    for (std::size_t su = 0; su < nu; ++su)
        for (std::size_t sv = 0; sv < nv; ++sv) {
            int bi = 0, bj = 0;
            double best = std::numeric_limits<double>::infinity();
            for (int i = static_cast<int>(su) * kPerSpan; i <= static_cast<int>(su + 1) * kPerSpan; ++i)
                for (int j = static_cast<int>(sv) * kPerSpan; j <= static_cast<int>(sv + 1) * kPerSpan; ++j) {
                    const Vec2& p = ps[static_cast<std::size_t>(i)];
                    const Vec2& q = qs[static_cast<std::size_t>(j)];
                    const double d = (Vec3(p.x(), q.x(), p.y() + q.y()) - point).norm();
                    if (d < best) {
                        best = d;
                        bi = i;
                        bj = j;
                    }
                }
            // Comparisons only, so kinks and rims hold it no more than they hold the truth.
            double u = static_cast<double>(bi) / cu, v = static_cast<double>(bj) / cv;
            for (double step = 1.0 / std::min(cu, cv); step > 1e-16; step *= 0.5) {
                for (bool moved = true; moved;) {
                    moved = false;
                    for (int du = -1; du <= 1; ++du)
                        for (int dv = -1; dv <= 1; ++dv) {
                            const double nu2 = std::clamp(u + du * step, 0.0, 1.0);
                            const double nv2 = std::clamp(v + dv * step, 0.0, 1.0);
                            const double d = distance(nu2, nv2);
                            if (d < best) {
                                best = d;
                                u = nu2;
                                v = nv2;
                                moved = true;
                            }
                        }
                }
            }
            if (best < least.distance)
                least = {best, u, v};
        }
    return least;
}

// Where a query stands, in the sheet's units.
enum class Query {
    onSheet,      // at sampled (u, v), knots and seams among them
    above,        // 0.05 off along the normal on one side
    below,        // and on the other
    inTheSliver,  // between the two runs of a fold, near the crease
    onBisector,   // equidistant from both runs of a fold
    farOff,       // 3 sizes off
};

struct Case {
    std::string name;
    Sheet sheet;
    support::PlacedScene scene;
    std::vector<Query> queries;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// The least distance to the sheet from points within 1e-7 to 1e-5 of (u, v) in its parameters: a
// local search's foot is no farther than these (a crease farther off may rightly keep it from a
// nearer span).
double nearbyLeast(const Sheet& sheet, const Vec3& point, double u, double v) {
    double least = std::numeric_limits<double>::infinity();
    for (double r : {1e-7, 1e-6, 1e-5})
        for (int du = -1; du <= 1; ++du)
            for (int dv = -1; dv <= 1; ++dv)
                least = std::min(least, (sheet.at(std::clamp(u + du * r, 0.0, 1.0), std::clamp(v + dv * r, 0.0, 1.0)) -
                                         point).norm());
    return least;
}

// The local points a query class draws: parameters at the knots and between, off along the
// sheet's normal (by central differences of the closed form) or placed from the fold's geometry.
std::vector<Vec3> pointsOf(const Sheet& sheet, Query query) {
    std::vector<Vec3> points;
    const std::vector<double> us{0.0, 0.25, 1.0 / 3.0, 0.5 - 1e-9, 0.5, 0.5 + 2.2e-16, 2.0 / 3.0, 0.71, 1.0};
    const std::vector<double> vs{0.0, 0.3, 0.5, 1.0};
    const auto normal = [&](double u, double v) {
        constexpr double h = 1e-6;
        const double u0 = std::max(0.0, u - h), u1 = std::min(1.0, u + h);
        const double v0 = std::max(0.0, v - h), v1 = std::min(1.0, v + h);
        return Vec3((sheet.at(u1, v) - sheet.at(u0, v)).cross(sheet.at(u, v1) - sheet.at(u, v0)).normalized());
    };
    const Vec3 crease = sheet.at(0.5, 0.5);
    switch (query) {
    case Query::onSheet:
    case Query::above:
    case Query::below:
    case Query::farOff: {
        const double off = query == Query::onSheet ? 0.0
                           : query == Query::above ? 0.05
                           : query == Query::below ? -0.05
                                                   : 3.0;
        for (double u : us)
            for (double v : vs) {
                if (u == 0.5 && query != Query::onSheet)
                    continue;
                Vec3 point = sheet.at(u, v) + off * normal(u, v);
                // Far off, on the side where its foot is the nearest point about it: on the other,
                // beyond the sheet's centres of curvature, it is where the distance is greatest.
                if (query == Query::farOff && nearbyLeast(sheet, point, u, v) < 3.0 - 1e-12)
                    point = sheet.at(u, v) - off * normal(u, v);
                points.push_back(point);
            }
        break;
    }
    case Query::inTheSliver:
    case Query::onBisector: {
        // The two runs leave the crease along d0 and d1; the bisector halves the angle between them.
        const Vec3 d0 = (sheet.at(0.5 - 1e-3, 0.5) - crease).normalized();
        const Vec3 d1 = (sheet.at(0.5 + 1e-3, 0.5) - crease).normalized();
        const Vec3 bisector = (d0 + d1).normalized();
        for (double r : {0.01, 0.1, 0.3})
            for (double lean : query == Query::onBisector ? std::vector<double>{0.0} : std::vector<double>{-0.3, 0.3}) {
                const Vec3 toward = (bisector + lean * (d0 - d1).normalized() * std::tan(0.5 * std::acos(d0.dot(d1))))
                                        .normalized();
                points.push_back(crease + r * toward);
            }
        break;
    }
    }
    return points;
}

class ClosestPointHunt : public ::testing::TestWithParam<Case> {};
using LeastDistanceFound = ClosestPointHunt;

// The global search's foot at the least distance the brute force finds; refined from the true
// foot's parameters moved into its own span at the least too; refined
// from the creases' knots a local foot no farther than its seed, and from the rims no farther (a
// rim seed below a far point may sit where the distance is greatest across, and be kept).
TEST_P(LeastDistanceFound, FromTheSearchAndFromSeedsAtTheCrease) {
    const Case& c = GetParam();
    const support::Placement place = support::scenePlacement(c.scene, 71000, Vec3(0.4, -0.7, 1));
    const auto surface = placedSurface(place, c.sheet);
    const double size = place.scale, slack = kLeastShare * size;
    for (Query query : c.queries)
        for (const Vec3& local : pointsOf(c.sheet, query)) {
            const Vec3 w = support::world3(place, local);
            const Point3D point(w.x(), w.y(), w.z());
            const Least truth = leastDistance(c.sheet, local);
            const double least = truth.distance * size;
            // Seeds and feet in the profiles' t, read on the surface at its own parameters.
            const auto distanceAt = [&](const std::pair<double, double>& t) {
                const auto [u, v] = c.sheet.parametersAt(t);
                return (surface->evaluate(u, v).asVector() - w).norm();
            };
            const auto refined = [&](const std::pair<double, double>& seed) {
                return c.sheet.tAt(refineClosestParameter(*surface, point, c.sheet.parametersAt(seed)));
            };
            const auto found = surface->getClosestParameter(point);
            SCOPED_TRACE("query " + std::to_string(static_cast<int>(query)) + " at (" + std::to_string(local.x()) +
                         ", " + std::to_string(local.y()) + ", " + std::to_string(local.z()) + "), least " +
                         std::to_string(truth.distance) + " at (" + std::to_string(truth.u) + ", " +
                         std::to_string(truth.v) + ")");
            const double foundAt = distanceAt(c.sheet.tAt(found));
            EXPECT_LE(foundAt, least + slack) << "the search misses the least by " << (foundAt - least) / size;
            const std::pair<double, double> ownSpan{c.sheet.along.intoItsSpan(truth.u),
                                                    c.sheet.across.intoItsSpan(truth.v)};
            const double ownSpanAt = distanceAt(refined(ownSpan));
            EXPECT_LE(ownSpanAt, least + slack)
                << "refined from the foot's own span misses the least by " << (ownSpanAt - least) / size;
            const auto fromSeed = [&](const std::pair<double, double>& seed, bool asLocalFoot) {
                const auto [u, v] = refined(seed);
                const double reached = distanceAt({u, v});
                EXPECT_LE(reached, distanceAt(seed) + slack) << "refined from (" << seed.first << ", " << seed.second
                                                             << ") ends farther than it starts";
                if (asLocalFoot) {
                    EXPECT_LE(reached, nearbyLeast(c.sheet, local, u, v) * size + slack)
                        << "refined from (" << seed.first << ", " << seed.second << ") ends at (" << u << ", " << v
                        << "), " << reached / size << " off, not a local foot";
                }
            };
            for (double u : c.sheet.along.joins())
                fromSeed({u, truth.v}, true);
            for (double v : c.sheet.across.joins())
                fromSeed({truth.u, v}, true);
            for (const auto& seed : {std::pair{0.0, truth.v}, std::pair{1.0, truth.v}})
                fromSeed(seed, false);
        }
}

const std::vector<Query> kEveryQuery{Query::onSheet, Query::above, Query::below,
                                     Query::inTheSliver, Query::onBisector, Query::farOff};
const std::vector<Query> kOnAndOff{Query::onSheet, Query::above, Query::below, Query::farOff};

constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

Sheet foldedAlong(int degree, double turnDegrees, double bow) {
    return {folded(degree, turnDegrees * kDeg, bow), straight(2)};
}
// Folded along u, and across it creased at its middle by a turn of `acrossDegrees`.
Sheet foldedBothWays(int degree, double turnDegrees, double acrossDegrees, double bow) {
    return {folded(degree, turnDegrees * kDeg, bow),
            chainThrough(degree, {Vec2(-0.5, 0), Vec2(0, 0),
                                  Vec2(0.5 * std::cos(acrossDegrees * kDeg), 0.5 * std::sin(acrossDegrees * kDeg))},
                         0.05)};
}

// Found, every foot at the least distance to 1e-9 of the size. Before the search read a patch's far
// rims one double inside and kept its own foot unless the global one was nearer by more than its
// last step, the global search missed the least on the sheet folded 90° (1.56e-9 of the size, a
// point on the crease at the rim v = 1), folded both ways 120° and 60° (2.09e-9, on the crease),
// 170° and 150° at triple knots (1.24e-9) and 179° both ways at 1e5 far (2.98e-5, 0.04 of the size
// off it beside the crease).
INSTANTIATE_TEST_SUITE_P(
    Folded, LeastDistanceFound,
    ::testing::Values(
        Case{"double_knot_90deg_unit", foldedAlong(2, 90, 0.1), kUnit, kEveryQuery},
        Case{"double_knot_150deg_bowed_in_unit", foldedAlong(2, 150, -0.1), kUnit, kEveryQuery},
        Case{"double_knot_179deg_unit", foldedAlong(2, 179, 0.05), kUnit, kEveryQuery},
        Case{"triple_knot_179deg_unit", foldedAlong(3, 179, -0.05), kUnit, kEveryQuery},
        Case{"triple_knot_120deg_1e5_far", foldedAlong(3, 120, 0.1), kLargeFar, kEveryQuery},
        Case{"double_knot_179deg_1e4_small_far", foldedAlong(2, 179, 0.05), kSmallFar, kEveryQuery},
        Case{"double_knot_179deg_1e5_far", foldedAlong(2, 179, -0.05), kLargeFar, kEveryQuery},
        Case{"both_ways_double_120_60deg_unit", foldedBothWays(2, 120, 60, 0.1), kUnit, kEveryQuery},
        Case{"both_ways_triple_170_150deg_unit", foldedBothWays(3, 170, 150, -0.1), kUnit, kEveryQuery},
        Case{"both_ways_double_179_179deg_1e5_far", foldedBothWays(2, 179, 179, 0.05), kLargeFar, kEveryQuery}),
    ::testing::PrintToStringParamName());

// Found alike, and found before the change too.
INSTANTIATE_TEST_SUITE_P(
    ClosedRound, LeastDistanceFound,
    ::testing::Values(
        Case{"seam_at_crease_double_unit", {closedRound(2, true, 0.1), straight(2)}, kUnit, kOnAndOff},
        Case{"seam_at_crease_triple_bowed_in_1e5_far", {closedRound(3, true, -0.1), straight(3)}, kLargeFar,
             kOnAndOff},
        Case{"seam_in_a_span_double_unit", {closedRound(2, false, 0.1), straight(2)}, kUnit, kOnAndOff},
        Case{"seam_in_a_span_triple_1e4_small_far", {closedRound(3, false, 0.1), straight(2)}, kSmallFar,
             kOnAndOff},
        Case{"closed_both_ways_seams_at_creases_unit", {closedRound(2, true, 0.1), closedRound(2, true, -0.1)}, kUnit,
             kOnAndOff},
        Case{"closed_both_ways_triple_and_double_1e5_far", {closedRound(3, true, -0.1), closedRound(2, false, 0.1)},
             kLargeFar, kOnAndOff},
        Case{"seam_at_crease_across_fold_1e5_far",
             {closedRound(2, true, 0.1), folded(2, 150 * kDeg, 0.05)}, kLargeFar, kOnAndOff}),
    ::testing::PrintToStringParamName());

// The parameters run over [s, 2 s] both ways (the tables above over [1, 2]).
Sheet spread(Sheet sheet, double span) {
    sheet.origin = sheet.span = Vec2(span, span);
    return sheet;
}

// Found over 1e6 wide parameters. Before the change the global search missed the least by 3.4e-3 of
// the size on the closed sheet at 1e5 far, and by 2.09e-9 on the sheet folded both ways.
INSTANTIATE_TEST_SUITE_P(
    WideParameters, LeastDistanceFound,
    ::testing::Values(Case{"both_ways_double_120_60deg_over_1e6_unit", spread(foldedBothWays(2, 120, 60, 0.1), 1e6),
                           kUnit, kEveryQuery},
                      Case{"seam_in_a_span_double_over_1e6_1e5_far",
                           spread({closedRound(2, false, 0.1), straight(2)}, 1e6), kLargeFar, kOnAndOff}),
    ::testing::PrintToStringParamName());

// Found over 1e-6 wide parameters. Before the search measured its steps in each parameter by that
// parameter's extent (and the doubles' rounding there) it stopped 1e-14 short in the parameters,
// 1e-8 of a domain 1e-6 wide, and a refined foot was kept unless the global one was nearer by that
// times the speed: the global search missed the least by 2.04e-9 of the size (folded 179°),
// 9.3e-8 (triple knots, 120°, 1e5 far) and 8.0e-7 (closed, its seam at a crease), refined feet
// from the foot's own span by up to 5.3e-8, and from a seed on a crease they stopped 3.9e-3 to
// 0.098 of the size off where a point 1e-5 further in the parameters lay nearer.
INSTANTIATE_TEST_SUITE_P(
    NarrowParameters, LeastDistanceFound,
    ::testing::Values(
        Case{"double_knot_179deg_over_1em6_unit", spread(foldedAlong(2, 179, 0.05), 1e-6), kUnit, kEveryQuery},
        Case{"triple_knot_120deg_over_1em6_1e5_far", spread(foldedAlong(3, 120, 0.1), 1e-6), kLargeFar, kEveryQuery},
        Case{"seam_at_crease_double_over_1em6_unit", spread({closedRound(2, true, 0.1), straight(2)}, 1e-6), kUnit,
             kOnAndOff}),
    ::testing::PrintToStringParamName());

// Sheets drawn with each parameter's extent from 1e-9 to 1e9 of its own, and half of them with the
// domain's start up to 1e5 extents out, where the doubles' rounding of the parameter is coarser
// than a step of 1e-14 of the extent: the sheet's geometry does not depend on how its parameters
// are scaled, and neither may its feet.
std::vector<Case> drawnParameterScales() {
    support::HardInputRandom random(6204);
    const std::array scenes{kUnit, kSmallFar, kLargeFar};
    std::vector<Case> cases;
    for (int k = 0; k < 12; ++k) {
        const int degree = random.integer(2, 3);
        const double turn = random.uniform(60.0, 179.0);
        const double bow = random.eitherSign(random.uniform(0.02, 0.1));
        const int kind = random.integer(0, 2);
        Sheet sheet = kind == 0   ? foldedAlong(degree, turn, bow)
                      : kind == 1 ? foldedBothWays(degree, turn, random.uniform(60.0, 179.0), bow)
                                  : Sheet{closedRound(degree, random.chance(0.5), bow), straight(2)};
        for (int d = 0; d < 2; ++d) {
            sheet.span[d] = random.logUniform(1e-9, 1e9);
            sheet.origin[d] = sheet.span[d] * (random.chance(0.5) ? 1.0 : random.logUniform(1.0, 1e5));
        }
        const support::PlacedScene scene = scenes[static_cast<std::size_t>(random.integer(0, 2))];
        cases.push_back({"drawn_" + std::to_string(k) + "_" + support::identifier(scene.name), sheet, scene,
                         kind == 2 ? kOnAndOff : kEveryQuery});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DrawnParameterScales, LeastDistanceFound, ::testing::ValuesIn(drawnParameterScales()),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orn::geometry
