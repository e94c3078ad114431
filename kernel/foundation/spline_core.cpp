#include "foundation/spline_core.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace orn::foundation::spline {

namespace {

constexpr int kMaxOrder = kMaxDegree + 1;

bool sameKnot(double a, double b) { return std::abs(a - b) < kKnotEpsilon; }

double binomial(int n, int k)
{
    double result = 1.0;
    for (int j = 1; j <= k; ++j) {
        result = result * (n - k + j) / j;
    }
    return result;
}

Eigen::Vector3d notANumber()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
}

// An empty table, or one entry per reciprocal of every span.
bool reciprocalsFit(std::span<const double> table, int p, int count)
{
    return table.empty() || static_cast<long>(table.size()) == static_cast<long>(count - p) * (p * (p + 1) / 2);
}

// Shapes the core can evaluate without reading outside its buffers.
bool curveShapeValid(const CurveView& c)
{
    const int n = c.count();
    return c.degree >= 0 && c.degree <= kMaxDegree && n > c.degree &&
           static_cast<int>(c.knots.size()) == n + c.degree + 1 && (!c.rational() || c.weights.size() == c.points.size()) &&
           reciprocalsFit(c.reciprocals, c.degree, n);
}

// Shapes the core can evaluate without reading outside its buffers.
bool surfaceShapeFits(const SurfaceView& s)
{
    return s.uDegree >= 0 && s.uDegree <= kMaxDegree && s.vDegree >= 0 && s.vDegree <= kMaxDegree &&
           s.uCount > s.uDegree && s.vCount > s.vDegree &&
           static_cast<int>(s.uKnots.size()) == s.uCount + s.uDegree + 1 &&
           static_cast<int>(s.vKnots.size()) == s.vCount + s.vDegree + 1 &&
           static_cast<long>(s.points.size()) == static_cast<long>(s.uCount) * s.vCount &&
           (!s.rational() || s.weights.size() == s.points.size()) &&
           (s.weightedPoints.empty() || (s.rational() && s.weightedPoints.size() == s.points.size())) &&
           reciprocalsFit(s.uReciprocals, s.uDegree, s.uCount) &&
           reciprocalsFit(s.vReciprocals, s.vDegree, s.vCount);
}

// A view checked once (checkSurfaceView) is not checked again.
bool surfaceShapeValid(const SurfaceView& s) { return s.checked || surfaceShapeFits(s); }

HPoint homogeneous(const Point3D& p, double w) { return {p.x() * w, p.y() * w, p.z() * w, w}; }

Eigen::Vector3d project(const HPoint& h) { return h.head<3>() / h.w(); }

// Index of the first knot equal to t (within kKnotEpsilon), or -1.
int firstKnotIndex(double t, const std::vector<double>& U)
{
    for (std::size_t i = 0; i < U.size(); ++i) {
        if (sameKnot(U[i], t)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Snap t onto an existing knot value so that repeated insertion builds one multiple knot.
double snapToKnot(double t, Knots U)
{
    for (double knot : U) {
        if (sameKnot(knot, t)) {
            return knot;
        }
    }
    return t;
}

// Whether span s of U[p .. n - 1] holds t, away from the domain end (inside a non-empty span, the
// span holding t is the one findSpan returns; the domain end has its own rule). The tests are
// counted rather than joined, which the compiler would split into a branch on each. Below U[s + 1]
// t lies below U[n], where it is not U[n]'s knot (sameKnot) when it is a knot's width below it.
[[gnu::always_inline]] inline bool spanHolds(int s, int p, double t, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    const int tests = static_cast<int>(U[s] <= t) + static_cast<int>(t < U[s + 1]) +
                      static_cast<int>(U[n] - t >= kKnotEpsilon);
    return tests == 3;
}

// Which of span - 1, span and span + 1 (those in U[p .. n - 1]) holds t, away from the domain end;
// else -1. Chosen without a branch on t, which a random t would mispredict at each comparison.
[[gnu::always_inline]] inline int spanNear(int span, int p, double t, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    const int candidate = span + static_cast<int>((span + 1 < n) & (U[span + 1] <= t)) -
                          static_cast<int>((span > p) & (t < U[span]));
    return spanHolds(candidate, p, t, U) ? candidate : -1;
}

// The span t's share of the domain names, checked: knots spread evenly (as most nets' are) put t
// there, give or take one for the rounding, whether the parameters come in order or at random.
// A share outside the domain (or NaN) names an end span, which the check then refuses.
[[gnu::always_inline]] inline int spanByShare(int p, double t, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    const double share = (t - U[p]) * (n - p) / (U[n] - U[p]);
    return spanNear(p + static_cast<int>(share >= 0.0 ? std::min(share, n - p - 1.0) : 0.0), p, t, U);
}

// findSpan by its rules: the domain ends, then a search of the spans between.
int searchSpan(int p, double t, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    if (t >= U[n] || sameKnot(t, U[n])) {
        int span = n - 1;
        while (span > p && U[span] >= U[n]) {
            --span;
        }
        return span;
    }
    if (t <= U[p]) {
        int span = p;
        while (span < n - 1 && U[span + 1] <= U[p]) {
            ++span;
        }
        return span;
    }
    // U[p] < t < U[n]: the span is the last knot of U[p .. n - 1] at or below t, the one whose
    // interval [U[s], U[s + 1]) holds t. The window keeps U[first] <= t < U[first + count] and
    // halves without a branch on the comparison, which a random t would mispredict at every step.
    const double* first = U.data() + p;
    int count = n - p;
    while (count > 1) {
        const int half = count / 2;
        first = first[half] <= t ? first + half : first;
        count -= half;
    }
    return static_cast<int>(first - U.data());
}

// findSpan on knots that evenSpans passed: the share's whole part names the span or the one after
// it (the share is monotone in t, so it lies between the shares of the span's knots), and one
// comparison settles which, with no branch on t. A t below the domain or NaN is taken as its
// start, and the share of one beyond it is held to the last span, as findSpan takes them.
[[gnu::always_inline]] inline int evenSpan(const EvenSpans& even, int p, double t, Knots U)
{
    const double held = std::max(U[p], t);
    const int span = p + static_cast<int>(std::min((held - even.origin) * even.scale, even.lastShare));
    return span - static_cast<int>(held < U[span]);
}

// findSpan, inlined where the spans are found from a guess.
[[gnu::always_inline]] inline int spanOf(int p, double t, Knots U)
{
    const int span = spanByShare(p, t, U);
    return span >= 0 ? span : searchSpan(p, t, U);
}

// Whether the guess is a span of the domain that holds t. A guess that does is handed on as it
// stands, not as an outcome of the comparisons, so that a run of parameters in order, whose
// branches are foretold, does not wait for them.
[[gnu::always_inline]] inline bool guessHolds(int guess, int p, double t, Knots U)
{
    return guess >= p && guess < static_cast<int>(U.size()) - p - 1 && spanHolds(guess, p, t, U);
}

// findSpanFrom once the guess itself has missed: the span after it (parameters in order cross
// into it), else findSpan.
int spanPastGuess(int guess, int p, double t, Knots U)
{
    if (guess >= p && guess + 1 < static_cast<int>(U.size()) - p - 1 && spanHolds(guess + 1, p, t, U)) {
        return guess + 1;
    }
    return spanOf(p, t, U);
}

// A span remembered by one call site between calls, so that evaluations running along a curve or
// across a surface find their span without a search. Every thread and every spline share it (a
// guess is checked before it is used), hence a relaxed atomic; it is written only when the span
// changes, so that threads reading one span do not keep taking its cache line from each other.
class SpanMemory {
public:
    int find(int p, double t, Knots U)
    {
        const int guess = last_.load(std::memory_order_relaxed);
        if (guessHolds(guess, p, t, U)) {
            return guess;
        }
        const int span = spanPastGuess(guess, p, t, U);
        last_.store(span, std::memory_order_relaxed);
        return span;
    }

private:
    std::atomic<int> last_{0};
};

SpanMemory g_curvePointSpan;
SpanMemory g_curveDerivativeSpan;
// Shared by surfacePoint and surfaceSecondOrder: a search that steps by second-order jets ends on
// a point in the spans of its last jet.
SpanMemory g_surfacePointSpans[2];
SpanMemory g_surfaceDerivativeSpans[2];

} // namespace

// ---- Basis functions -------------------------------------------------------------------------

int findSpan(int p, double t, Knots U) { return spanOf(p, t, U); }

int findSpanFrom(int guess, int p, double t, Knots U)
{
    return guessHolds(guess, p, t, U) ? guess : spanPastGuess(guess, p, t, U);
}

EvenSpans evenSpans(int p, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    if (p < 0 || n <= p || !(U[n] - U[n - 1] >= 2.0 * kKnotEpsilon)) {
        return {};
    }
    const double scale = (n - p) / (U[n] - U[p]);
    // A quarter span below the domain start, so that a knot a little below its even place still
    // has its index as its share's whole part.
    const EvenSpans even{U[p] - 0.25 / scale, scale, n - p - 1.0};
    if (!std::isfinite(even.origin) || !std::isfinite(scale)) {
        return {};
    }
    for (int k = 0; k <= n - p; ++k) {
        const double share = (U[p + k] - even.origin) * scale;
        if (!(share >= k && share < k + 1)) {
            return {};
        }
    }
    return even;
}

int findEvenSpan(const EvenSpans& even, int p, double t, Knots U) { return evenSpan(even, p, t, U); }

namespace {

// value in every lane of a double or an Eigen array.
template <typename Lanes>
Lanes filled(double value)
{
    if constexpr (std::is_same_v<Lanes, double>) {
        return value;
    } else {
        return Lanes::Constant(value);
    }
}

template <int P>
using Degree = std::integral_constant<int, P>;

// f(i) for i = 0 .. count - 1 in order: a loop for an int count, laid out in full for a
// std::integral_constant (i then one too), so that the terms of the common low degrees stay in
// registers.
template <typename F, int... I>
[[gnu::always_inline]] inline void repeatEach(const F& f, std::integer_sequence<int, I...>)
{
    (f(std::integral_constant<int, I>()), ...);
}

template <typename Count, typename F>
[[gnu::always_inline]] inline void repeat(Count count, const F& f)
{
    if constexpr (std::is_same_v<Count, int>) {
        for (int i = 0; i < count; ++i) {
            f(i);
        }
    } else {
        repeatEach(f, std::make_integer_sequence<int, Count::value>());
    }
}

// The order (degree + 1) of a degree given as an int or a std::integral_constant, of the same kind.
template <typename Degree>
auto orderOf(Degree p)
{
    if constexpr (std::is_same_v<Degree, int>) {
        return p + 1;
    } else {
        return std::integral_constant<int, Degree::value + 1>();
    }
}

// The tables of a degree known at compile time hold just its order.
template <typename Degree>
constexpr int capacityOf()
{
    if constexpr (std::is_same_v<Degree, int>) {
        return kMaxOrder;
    } else {
        return Degree::value + 1;
    }
}

constexpr int reciprocalsPerSpan(int p) { return p * (p + 1) / 2; }

// Where knotReciprocals keeps the reciprocal of level j, term r within a span.
constexpr int reciprocalIndex(int j, int r) { return j * (j - 1) / 2 + r; }

template <typename Degree>
constexpr int reciprocalCapacityOf()
{
    return reciprocalsPerSpan(capacityOf<Degree>() - 1);
}

// One span's row of knotReciprocals, written to out.
template <typename Degree>
void spanReciprocals(int span, Degree p, Knots U, double* out)
{
#pragma GCC unroll 8
    for (int j = 1; j <= p; ++j) {
#pragma GCC unroll 8
        for (int r = 0; r < j; ++r) {
            out[reciprocalIndex(j, r)] = 1.0 / (U[span + r + 1] - U[span + r + 1 - j]);
        }
    }
}

// The span's row of a spline's table, or, without a table, the row formed in scratch.
template <typename Degree>
const double* reciprocalsOfSpan(std::span<const double> table, int span, Degree p, Knots U, double* scratch)
{
    if (!table.empty()) {
        return table.data() + static_cast<std::size_t>(span - p) * reciprocalsPerSpan(p);
    }
    spanReciprocals(span, p, U, scratch);
    return scratch;
}

// The triangular recurrence over Lanes: a double, or an Eigen::Array2d carrying the u and the v
// basis of one surface point side by side (the same operations, two at a time, so the same bits).
// knot(i) gives U[span + i] and reciprocal(k) entry k of the span's reciprocals in every lane;
// Degree is an int or a std::integral_constant, so that the common low degrees get loops of fixed
// length.
template <typename Lanes, typename Degree, typename KnotAt, typename ReciprocalAt>
[[gnu::always_inline]] inline void basisRecurrence(const Lanes& t, Degree p, const KnotAt& knot, const ReciprocalAt& reciprocal, Lanes* N)
{
    std::array<Lanes, kMaxOrder> left;  // NOLINT: written before read
    std::array<Lanes, kMaxOrder> right; // NOLINT: written before read
    N[0] = filled<Lanes>(1.0);
    // Level j (of degree j) from level j - 1; j = 1 .. p.
    repeat(p, [&](auto level) __attribute__((always_inline)) {
        const int j = level + 1;
        left[j] = t - knot(1 - j);
        right[j] = knot(j) - t;
        Lanes saved = filled<Lanes>(0.0);
        repeat(orderOf(level), [&](int r) __attribute__((always_inline)) {
            const Lanes temp = N[r] * reciprocal(reciprocalIndex(j, r));
            // The first term has nothing saved before it: adding a zero would change no value.
            N[r] = r == 0 ? Lanes(right[r + 1] * temp) : Lanes(saved + right[r + 1] * temp);
            saved = left[j - r] * temp;
        });
        N[j] = saved;
    });
}

template <typename Degree>
[[gnu::always_inline]] inline void basisOfDegree(int span, double t, Degree p, Knots U, const double* reciprocals,
                                                 double* N)
{
    basisRecurrence(
        t, p, [&](int i) { return U[span + i]; }, [&](int k) { return reciprocals[k]; }, N);
}

template <typename Degree>
[[gnu::always_inline]] inline void basisOfDegree(int span, double t, Degree p, Knots U, double* N)
{
    std::array<double, reciprocalCapacityOf<Degree>()> reciprocals; // NOLINT: written before read
    spanReciprocals(span, p, U, reciprocals.data());
    basisOfDegree(span, t, p, U, reciprocals.data(), N);
}

// A degree known only at run time, out of line: laid out in the caller, its tables of the largest
// degree would size the frame of every call, the common degrees' too.
[[gnu::noinline]] void basisOfDegree(int span, double t, int p, Knots U, double* N)
{
    basisOfDegree<int>(span, t, p, U, N);
}

// f(degree) with the degrees 1 to 5 as std::integral_constants (loops laid out in full), any other
// as an int.
template <typename F>
[[gnu::always_inline]] inline void byDegree(int p, const F& f)
{
    switch (p) {
    case 1: return f(Degree<1>());
    case 2: return f(Degree<2>());
    case 3: return f(Degree<3>());
    case 4: return f(Degree<4>());
    case 5: return f(Degree<5>());
    default: return f(p);
    }
}

} // namespace

void basisFunctions(int span, double t, int p, Knots U, double* N)
{
    byDegree(p, [&](auto degree) __attribute__((always_inline)) { basisOfDegree(span, t, degree, U, N); });
}

void basisFunctions(int span, double t, int p, Knots U, std::span<const double> reciprocals, double* N)
{
    if (reciprocals.empty()) {
        basisFunctions(span, t, p, U, N);
        return;
    }
    byDegree(p, [&](auto degree) __attribute__((always_inline)) {
        basisOfDegree(span, t, degree, U, reciprocals.data() + static_cast<std::size_t>(span - p) * reciprocalsPerSpan(p), N);
    });
}

std::vector<double> knotReciprocals(int p, Knots U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    if (p < 1 || p > kMaxDegree || n <= p) {
        return {};
    }
    std::vector<double> table(static_cast<std::size_t>(n - p) * reciprocalsPerSpan(p));
    for (int span = p; span < n; ++span) {
        spanReciprocals(span, p, U, table.data() + static_cast<std::size_t>(span - p) * reciprocalsPerSpan(p));
    }
    return table;
}

namespace {

// The lesser of two counts, a std::integral_constant when both are.
template <typename A, typename B>
auto lesserOf(A a, B b)
{
    if constexpr (std::is_same_v<A, int> || std::is_same_v<B, int>) {
        return std::min<int>(a, b);
    } else {
        return std::integral_constant<int, std::min(A::value, B::value)>();
    }
}

// The basis and its derivatives through the reciprocals of the span (every quotient a product),
// over Lanes as basisRecurrence is: knot(i) gives U[span + i] and reciprocal(k) entry k of the
// span's reciprocals in every lane. Degree and Order are ints or std::integral_constants: for the
// common degrees and orders every loop is laid out in full.
template <typename Lanes, typename Degree, typename Order, typename KnotAt, typename ReciprocalAt>
[[gnu::always_inline]] inline void basisDerivativeRecurrence(const Lanes& t, Degree p, Order nd, const KnotAt& knot,
                                                             const ReciprocalAt& reciprocal, Lanes* ders)
{
    constexpr int kCapacity = capacityOf<Degree>();
    const auto inverse = [&](int j, int r) { return reciprocal(reciprocalIndex(j, r)); };
    // Scratch tables are written before they are read: zero-filling them costs more than the work.
    // ndu[r][j] (r <= j) holds the basis of degree j; the knot differences below the diagonal of
    // the textbook table are the reciprocals' business.
    std::array<std::array<Lanes, kCapacity>, kCapacity> ndu;
    std::array<std::array<Lanes, kCapacity>, 2> a;
    std::array<Lanes, kCapacity> left;
    std::array<Lanes, kCapacity> right;
    const int order = p + 1;
    const Lanes zero = filled<Lanes>(0.0);
    for (int k = 0; k <= nd; ++k) {
        std::fill(ders + k * order, ders + (k + 1) * order, zero);
    }

    ndu[0][0] = filled<Lanes>(1.0);
    repeat(p, [&](auto level) __attribute__((always_inline)) {
        const int j = level + 1;
        left[j] = t - knot(1 - j);
        right[j] = knot(j) - t;
        Lanes saved = zero;
        repeat(orderOf(level), [&](int r) __attribute__((always_inline)) {
            const Lanes temp = ndu[r][j - 1] * inverse(j, r);
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        });
        ndu[j][j] = saved;
    });
    for (int j = 0; j <= p; ++j) {
        ders[j] = ndu[j][p];
    }

    const auto top = lesserOf(nd, p);
    const double degree = p;
    if (top == 1) {
        // First derivatives alone: the general recurrence below reduces to differences of
        // t_j = N_{j,p-1} / (u_{j+p+1} - u_{j+1}), formed the same way, so the same bits.
        std::array<Lanes, kCapacity> ratio;
        for (int j = 0; j < p; ++j) {
            ratio[j] = inverse(p, j) * ndu[j][p - 1];
        }
        ders[order] = degree * (zero + -ratio[0]);
        for (int r = 1; r < p; ++r) {
            ders[order + r] = degree * (ratio[r - 1] + -ratio[r]);
        }
        ders[order + p] = degree * ratio[p - 1];
        return;
    }
    repeat(orderOf(p), [&](int r) __attribute__((always_inline)) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = filled<Lanes>(1.0);
        repeat(top, [&](auto below) __attribute__((always_inline)) {
            const int k = below + 1;
            Lanes d = zero;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] * inverse(pk + 1, rk);
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            // j runs over j1 .. j2, within 1 .. k - 1.
            repeat(orderOf(below), [&](int j) __attribute__((always_inline)) {
                if (j >= j1 && j <= j2) {
                    a[s2][j] = (a[s1][j] - a[s1][j - 1]) * inverse(pk + 1, rk + j);
                    d += a[s2][j] * ndu[rk + j][pk];
                }
            });
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] * inverse(pk + 1, r);
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k * order + r] = d;
            std::swap(s1, s2);
        });
    });
    double factor = p;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= p; ++j) {
            ders[k * order + j] *= factor;
        }
        factor *= (p - k);
    }
}

template <typename Degree, typename Order>
void basisDerivativesOfDegree(int span, double t, Degree p, Order nd, Knots U, const double* reciprocals,
                              double* ders)
{
    basisDerivativeRecurrence(
        t, p, nd, [&](int i) { return U[span + i]; }, [&](int k) { return reciprocals[k]; }, ders);
}

// The same from a spline's table of reciprocals, or from the span's own when the table is empty.
template <typename Degree, typename Order>
void basisDerivativesOfDegree(int span, double t, Degree p, Order nd, Knots U, std::span<const double> table,
                              double* ders)
{
    std::array<double, reciprocalCapacityOf<Degree>()> scratch; // NOLINT: written before read
    basisDerivativesOfDegree(span, t, p, nd, U, reciprocalsOfSpan(table, span, p, U, scratch.data()), ders);
}

// basisFunctionDerivatives through a spline's table of reciprocals (empty: formed here).
void basisDerivativesFrom(int span, double t, int p, int nd, Knots U, std::span<const double> table, double* ders)
{
    switch (p) {
    case 1: return basisDerivativesOfDegree(span, t, Degree<1>(), nd, U, table, ders);
    case 2: return basisDerivativesOfDegree(span, t, Degree<2>(), nd, U, table, ders);
    case 3: return basisDerivativesOfDegree(span, t, Degree<3>(), nd, U, table, ders);
    case 4: return basisDerivativesOfDegree(span, t, Degree<4>(), nd, U, table, ders);
    case 5: return basisDerivativesOfDegree(span, t, Degree<5>(), nd, U, table, ders);
    default: return basisDerivativesOfDegree(span, t, p, nd, U, table, ders);
    }
}

} // namespace

void basisFunctionDerivatives(int span, double t, int p, int nd, Knots U, double* ders)
{
    basisDerivativesFrom(span, t, p, nd, U, {}, ders);
}

int knotMultiplicity(double t, Knots U)
{
    return static_cast<int>(std::count_if(U.begin(), U.end(), [t](double knot) { return sameKnot(knot, t); }));
}

bool isValidKnotVector(int p, int n, Knots U)
{
    if (p < 1 || p > kMaxDegree || n <= p || static_cast<int>(U.size()) != n + p + 1) {
        return false;
    }
    for (std::size_t i = 0; i < U.size(); ++i) {
        if (!std::isfinite(U[i]) || (i > 0 && U[i] < U[i - 1])) {
            return false;
        }
    }
    if (!(U[n] - U[p] > kKnotEpsilon)) {
        return false;
    }
    for (std::size_t i = 0; i < U.size();) {
        std::size_t j = i;
        while (j < U.size() && sameKnot(U[j], U[i])) {
            ++j;
        }
        if (static_cast<int>(j - i) > p + 1) {
            return false;
        }
        i = j;
    }
    return true;
}

std::vector<double> clampedUniformKnots(int p, int n)
{
    std::vector<double> U(static_cast<std::size_t>(n + p + 1), 0.0);
    for (int j = 1; j <= n - p - 1; ++j) {
        U[p + j] = static_cast<double>(j) / (n - p);
    }
    for (int k = n; k < n + p + 1; ++k) {
        U[k] = 1.0;
    }
    return U;
}

// ---- Curves ----------------------------------------------------------------------------------

Eigen::Vector3d curvePoint(const CurveView& c, double t)
{
    if (!curveShapeValid(c)) {
        return notANumber();
    }
    const int p = c.degree;
    const int span = g_curvePointSpan.find(p, t, c.knots);
    std::array<double, kMaxOrder> N;
    basisFunctions(span, t, p, c.knots, c.reciprocals, N.data());
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    double wsum = 0.0;
    for (int j = 0; j <= p; ++j) {
        const int index = span - p + j;
        const double w = c.rational() ? c.weights[index] : 1.0;
        sum += N[j] * w * c.points[index].asVector();
        wsum += N[j] * w;
    }
    return c.rational() ? Eigen::Vector3d(sum / wsum) : sum;
}

void curveDerivatives(const CurveView& c, double t, int nd, Eigen::Vector3d* out)
{
    nd = std::clamp(nd, 0, kMaxDerivative);
    if (!curveShapeValid(c)) {
        std::fill(out, out + nd + 1, notANumber());
        return;
    }
    const int p = c.degree;
    const int order = p + 1;
    const int span = g_curveDerivativeSpan.find(p, t, c.knots);
    std::array<double, (kMaxDerivative + 1) * kMaxOrder> ders;
    basisDerivativesFrom(span, t, p, nd, c.knots, c.reciprocals, ders.data());

    std::array<Eigen::Vector3d, kMaxDerivative + 1> A;
    std::array<double, kMaxDerivative + 1> w{};
    for (int k = 0; k <= nd; ++k) {
        A[k].setZero();
        for (int j = 0; j <= p; ++j) {
            const int index = span - p + j;
            const double weight = c.rational() ? c.weights[index] : 1.0;
            A[k] += ders[k * order + j] * weight * c.points[index].asVector();
            w[k] += ders[k * order + j] * weight;
        }
    }
    if (!c.rational()) {
        std::copy(A.begin(), A.begin() + nd + 1, out);
        return;
    }
    for (int k = 0; k <= nd; ++k) {
        Eigen::Vector3d v = A[k];
        for (int i = 1; i <= k; ++i) {
            v -= binomial(k, i) * w[i] * out[k - i];
        }
        out[k] = v / w[0];
    }
}

std::vector<HPoint> toHomogeneous(std::span<const Point3D> points, std::span<const double> weights)
{
    std::vector<HPoint> result;
    result.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.push_back(homogeneous(points[i], weights.empty() ? 1.0 : weights[i]));
    }
    return result;
}

void fromHomogeneous(std::span<const HPoint> hpoints, std::vector<Point3D>& points, std::vector<double>& weights)
{
    points.clear();
    weights.clear();
    points.reserve(hpoints.size());
    weights.reserve(hpoints.size());
    for (const HPoint& h : hpoints) {
        points.emplace_back(project(h));
        weights.push_back(h.w());
    }
}

Eigen::Vector3d hcurvePoint(const HCurve& c, double t)
{
    const int p = c.degree;
    const int n = static_cast<int>(c.points.size());
    if (p < 0 || p > kMaxDegree || n <= p || static_cast<int>(c.knots.size()) != n + p + 1) {
        return notANumber();
    }
    const int span = findSpan(p, t, c.knots);
    std::array<double, kMaxOrder> N;
    basisFunctions(span, t, p, c.knots, N.data());
    HPoint sum = HPoint::Zero();
    for (int j = 0; j <= p; ++j) {
        sum += N[j] * c.points[span - p + j];
    }
    return project(sum);
}

HCurve insertKnot(const HCurve& c, double t, int r)
{
    const int p = c.degree;
    t = snapToKnot(t, c.knots);
    const int s = knotMultiplicity(t, c.knots);
    r = std::min(r, p - s);
    if (r <= 0) {
        return c;
    }
    const int np = static_cast<int>(c.points.size()) - 1; // highest index, as in the textbook
    const int mp = np + p + 1;
    const int k = findSpan(p, t, c.knots);

    HCurve result;
    result.degree = p;
    result.knots.resize(c.knots.size() + r);
    result.points.resize(c.points.size() + r);
    for (int i = 0; i <= k; ++i) {
        result.knots[i] = c.knots[i];
    }
    for (int i = 1; i <= r; ++i) {
        result.knots[k + i] = t;
    }
    for (int i = k + 1; i <= mp; ++i) {
        result.knots[i + r] = c.knots[i];
    }
    for (int i = 0; i <= k - p; ++i) {
        result.points[i] = c.points[i];
    }
    for (int i = k - s; i <= np; ++i) {
        result.points[i + r] = c.points[i];
    }
    std::array<HPoint, kMaxOrder> R;
    for (int i = 0; i <= p - s; ++i) {
        R[i] = c.points[k - p + i];
    }
    int L = 0;
    for (int j = 1; j <= r; ++j) {
        L = k - p + j;
        for (int i = 0; i <= p - j - s; ++i) {
            const double alpha = (t - c.knots[L + i]) / (c.knots[i + k + 1] - c.knots[L + i]);
            R[i] = alpha * R[i + 1] + (1.0 - alpha) * R[i];
        }
        result.points[L] = R[0];
        result.points[k + r - j - s] = R[p - j - s];
    }
    for (int i = L + 1; i < k - s; ++i) {
        result.points[i] = R[i - L];
    }
    return result;
}

namespace {

// Knot refinement (every value of X inserted, in one pass from the back) of control points held
// by rows: rows.copyOld(k, j) sets new point k to old point j, rows.copyNew(k, j) to new point j,
// and rows.blend(k, alpha) sets new point k to alpha · (new k) + (1 - alpha) · (new k + 1). A
// point may be one homogeneous point (a curve) or a whole row of a net (a surface), so that a net
// is refined in one pass with one set of coefficients.
template <typename Rows>
std::vector<double> refineRows(int p, int n, Knots U, std::span<const double> X, Rows& rows)
{
    const int m = n + p + 1;
    const int r = static_cast<int>(X.size()) - 1;
    const int a = findSpan(p, X[0], U);
    const int b = findSpan(p, X[r], U) + 1;
    std::vector<double> knots(U.size() + X.size());
    for (int j = 0; j <= a - p; ++j) {
        rows.copyOld(j, j);
    }
    for (int j = b - 1; j <= n; ++j) {
        rows.copyOld(j + r + 1, j);
    }
    for (int j = 0; j <= a; ++j) {
        knots[j] = U[j];
    }
    for (int j = b + p; j <= m; ++j) {
        knots[j + r + 1] = U[j];
    }
    int i = b + p - 1;
    int k = b + p + r;
    for (int j = r; j >= 0; --j) {
        while (X[j] <= U[i] && i > a) {
            rows.copyOld(k - p - 1, i - p - 1);
            knots[k] = U[i];
            --k;
            --i;
        }
        rows.copyNew(k - p - 1, k - p);
        for (int l = 1; l <= p; ++l) {
            const int ind = k - p + l;
            double alpha = knots[k + l] - X[j];
            if (std::abs(alpha) < kKnotEpsilon) {
                rows.copyNew(ind - 1, ind);
            } else {
                alpha /= knots[k + l] - U[i - p + l];
                rows.blend(ind - 1, alpha);
            }
        }
        knots[k] = X[j];
        --k;
    }
    return knots;
}

struct CurvePoints {
    const std::vector<HPoint>& old;
    std::vector<HPoint>& refined;

    void copyOld(int k, int j) { refined[k] = old[j]; }
    void copyNew(int k, int j) { refined[k] = refined[j]; }
    void blend(int k, double alpha) { refined[k] = alpha * refined[k] + (1.0 - alpha) * refined[k + 1]; }
};

// The rows of a net as the points of a refinement in u: point k is the whole row k.
struct NetRows {
    const std::vector<std::vector<HPoint>>& old;
    std::vector<std::vector<HPoint>>& refined;

    void copyOld(int k, int j) { refined[k] = old[j]; }
    void copyNew(int k, int j) { refined[k] = refined[j]; }
    void blend(int k, double alpha)
    {
        std::vector<HPoint>& row = refined[k];
        const std::vector<HPoint>& next = refined[k + 1];
        for (std::size_t c = 0; c < row.size(); ++c) {
            row[c] = alpha * row[c] + (1.0 - alpha) * next[c];
        }
    }
};

// The columns of a net as the points of a refinement in v: point k is entry k of every row.
struct NetColumns {
    const std::vector<std::vector<HPoint>>& old;
    std::vector<std::vector<HPoint>>& refined;

    void copyOld(int k, int j)
    {
        for (std::size_t i = 0; i < refined.size(); ++i) {
            refined[i][k] = old[i][j];
        }
    }
    void copyNew(int k, int j)
    {
        for (auto& row : refined) {
            row[k] = row[j];
        }
    }
    void blend(int k, double alpha)
    {
        for (auto& row : refined) {
            row[k] = alpha * row[k] + (1.0 - alpha) * row[k + 1];
        }
    }
};

} // namespace

HCurve refineKnots(const HCurve& c, std::span<const double> X)
{
    if (X.empty()) {
        return c;
    }
    HCurve result;
    result.degree = c.degree;
    result.points.resize(c.points.size() + X.size());
    CurvePoints rows{c.points, result.points};
    result.knots = refineRows(c.degree, static_cast<int>(c.points.size()) - 1, c.knots, X, rows);
    return result;
}

HSurface refineSurfaceKnots(const HSurface& s, bool uDirection, std::span<const double> X)
{
    if (X.empty() || s.net.empty()) {
        return s;
    }
    HSurface result;
    result.uDegree = s.uDegree;
    result.vDegree = s.vDegree;
    result.uKnots = s.uKnots;
    result.vKnots = s.vKnots;
    const std::size_t rows = s.net.size();
    const std::size_t columns = s.net.front().size();
    const std::size_t added = X.size();
    result.net.assign(uDirection ? rows + added : rows, std::vector<HPoint>(uDirection ? columns : columns + added));
    if (uDirection) {
        NetRows lines{s.net, result.net};
        result.uKnots = refineRows(s.uDegree, static_cast<int>(rows) - 1, s.uKnots, X, lines);
    } else {
        NetColumns lines{s.net, result.net};
        result.vKnots = refineRows(s.vDegree, static_cast<int>(columns) - 1, s.vKnots, X, lines);
    }
    return result;
}

namespace {

// Removes the interior knot t once from `c` when the curve moves by no more than `allowance`
// (homogeneous, see removeKnot), writing the result into c and taking the move off the allowance. The points the knot's removal rewrites are solved
// for one at a time from either end of its window towards the other; each step divides by a
// blend weight of the knot, so it is taken from the end whose weight amplifies the error carried
// least. From the left end alone, a knot 1e-6 of its span from the span's start divides its
// points' rounding by 1e-6 of it.
bool removeKnotOnce(HCurve& c, double t, double& allowance)
{
    const int p = c.degree;
    const int n = static_cast<int>(c.points.size()) - 1;
    const int s = knotMultiplicity(t, c.knots);
    const int firstIndex = firstKnotIndex(t, c.knots);
    const int r = firstIndex + s - 1; // last index of t
    if (s == 0 || firstIndex <= p || r > n) {
        return false; // not an interior knot
    }
    t = c.knots[r];
    const std::vector<double>& U = c.knots;
    std::vector<HPoint>& P = c.points;
    const int first = r - p;
    const int last = r - s;
    const int off = first - 1;
    std::vector<HPoint> temp(static_cast<std::size_t>(last - off + 2));
    temp[0] = P[off];
    temp[last + 1 - off] = P[last + 1];
    const auto alpha = [&](int k) { return (t - U[k]) / (U[k + p + 1] - U[k]); };
    int i = first;
    int j = last;
    while (j > i) {
        const double alfi = alpha(i);
        const double alfj = alpha(j);
        // From the left the error carried grows by (1 - alfi) / alfi, from the right by
        // alfj / (1 - alfj).
        if ((1.0 - alfi) * (1.0 - alfj) <= alfi * alfj) {
            temp[i - off] = (P[i] - (1.0 - alfi) * temp[i - off - 1]) / alfi;
            ++i;
        } else {
            temp[j - off] = (P[j] - alfj * temp[j - off + 1]) / (1.0 - alfj);
            --j;
        }
    }
    const double moved = j < i ? (temp[i - off - 1] - temp[j - off + 1]).norm()
                               : (P[i] - (alpha(i) * temp[i - off + 1] + (1.0 - alpha(i)) * temp[i - off - 1])).norm();
    if (!(moved <= allowance)) {
        return false;
    }
    allowance -= moved;
    for (int k = first; k < i; ++k) {
        P[k] = temp[k - off];
    }
    for (int k = j + 1; k <= last; ++k) {
        P[k] = temp[k - off];
    }
    P.erase(P.begin() + i);
    c.knots.erase(c.knots.begin() + r);
    return true;
}

} // namespace

int removeKnot(const HCurve& c, double t, int num, double tol, HCurve& out)
{
    out = c;
    // Homogeneous tolerance that bounds the deviation of the projected curve. With every weight
    // one the homogeneous curve is the curve, and the tolerance is its own.
    double wmin = std::numeric_limits<double>::max();
    double wmax = 0.0;
    double pmax = 0.0;
    for (const HPoint& h : c.points) {
        wmin = std::min(wmin, h.w());
        wmax = std::max(wmax, h.w());
        pmax = std::max(pmax, project(h).norm());
    }
    // Each copy removed moves the curve from the one before, so the copies share the tolerance:
    // held to it each on its own, three copies of a cubic's knot moved it 1.42 times the tolerance.
    double allowance = wmin == 1.0 && wmax == 1.0 ? tol : tol * wmin / (1.0 + pmax);
    int removed = 0;
    while (removed < num && removeKnotOnce(out, t, allowance)) {
        ++removed;
    }
    return removed;
}

HCurve elevateDegree(const HCurve& c, int by)
{
    if (by <= 0) {
        return c;
    }
    const int p = c.degree;
    const int n = static_cast<int>(c.points.size()) - 1;
    const int m = n + p + 1;
    const int ph = p + by;
    const int ph2 = ph / 2;
    const auto& U = c.knots;
    const auto& Pw = c.points;

    // Bezier degree-elevation coefficients.
    std::vector<std::vector<double>> bezalfs(ph + 1, std::vector<double>(p + 1, 0.0));
    bezalfs[0][0] = 1.0;
    bezalfs[ph][p] = 1.0;
    for (int i = 1; i <= ph2; ++i) {
        const double inv = 1.0 / binomial(ph, i);
        const int mpi = std::min(p, i);
        for (int j = std::max(0, i - by); j <= mpi; ++j) {
            bezalfs[i][j] = inv * binomial(p, j) * binomial(by, i - j);
        }
    }
    for (int i = ph2 + 1; i <= ph - 1; ++i) {
        const int mpi = std::min(p, i);
        for (int j = std::max(0, i - by); j <= mpi; ++j) {
            bezalfs[i][j] = bezalfs[ph - i][p - j];
        }
    }

    // Upper bounds on the output sizes: every distinct interior knot gains `by` multiplicity.
    int distinct = 0;
    for (int i = p + 1; i <= n; ++i) {
        if (!sameKnot(U[i], U[i - 1])) {
            ++distinct;
        }
    }
    std::vector<double> Uh(static_cast<std::size_t>(m + 1 + by * (distinct + 2)), 0.0);
    std::vector<HPoint> Qw(static_cast<std::size_t>(n + 1 + by * (distinct + 1)), HPoint::Zero());
    std::vector<HPoint> bpts(p + 1);
    std::vector<HPoint> ebpts(ph + 1);
    std::vector<HPoint> Nextbpts(std::max(p - 1, 1));
    std::vector<double> alfs(std::max(p - 1, 1));

    int mh = ph;
    int kind = ph + 1;
    int r = -1;
    int a = p;
    int b = p + 1;
    int cind = 1;
    double ua = U[0];
    Qw[0] = Pw[0];
    for (int i = 0; i <= ph; ++i) {
        Uh[i] = ua;
    }
    for (int i = 0; i <= p; ++i) {
        bpts[i] = Pw[i];
    }
    while (b < m) {
        int i = b;
        while (b < m && sameKnot(U[b], U[b + 1])) {
            ++b;
        }
        const int mul = b - i + 1;
        mh = mh + mul + by;
        const double ub = U[b];
        const int oldr = r;
        r = p - mul;
        const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
        const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
        if (r > 0) {
            const double numer = ub - ua;
            for (int k = p; k > mul; --k) {
                alfs[k - mul - 1] = numer / (U[a + k] - ua);
            }
            for (int j = 1; j <= r; ++j) {
                const int save = r - j;
                const int s = mul + j;
                for (int k = p; k >= s; --k) {
                    bpts[k] = alfs[k - s] * bpts[k] + (1.0 - alfs[k - s]) * bpts[k - 1];
                }
                Nextbpts[save] = bpts[p];
            }
        }
        for (int ii = lbz; ii <= ph; ++ii) {
            ebpts[ii] = HPoint::Zero();
            const int mpi = std::min(p, ii);
            for (int j = std::max(0, ii - by); j <= mpi; ++j) {
                ebpts[ii] += bezalfs[ii][j] * bpts[j];
            }
        }
        if (oldr > 1) {
            int first = kind - 2;
            int last = kind;
            const double den = ub - ua;
            const double bet = (ub - Uh[kind - 1]) / den;
            for (int tr = 1; tr < oldr; ++tr) {
                int ii = first;
                int j = last;
                int kj = j - kind + 1;
                while (j - ii > tr) {
                    if (ii < cind) {
                        const double alf = (ub - Uh[ii]) / (ua - Uh[ii]);
                        Qw[ii] = alf * Qw[ii] + (1.0 - alf) * Qw[ii - 1];
                    }
                    if (j >= lbz) {
                        if (j - tr <= kind - ph + oldr) {
                            const double gam = (ub - Uh[j - tr]) / den;
                            ebpts[kj] = gam * ebpts[kj] + (1.0 - gam) * ebpts[kj + 1];
                        } else {
                            ebpts[kj] = bet * ebpts[kj] + (1.0 - bet) * ebpts[kj + 1];
                        }
                    }
                    ++ii;
                    --j;
                    --kj;
                }
                --first;
                ++last;
            }
        }
        if (a != p) {
            for (int ii = 0; ii < ph - oldr; ++ii) {
                Uh[kind] = ua;
                ++kind;
            }
        }
        for (int j = lbz; j <= rbz; ++j) {
            Qw[cind] = ebpts[j];
            ++cind;
        }
        if (b < m) {
            for (int j = 0; j < r; ++j) {
                bpts[j] = Nextbpts[j];
            }
            for (int j = r; j <= p; ++j) {
                bpts[j] = Pw[b - p + j];
            }
            a = b;
            ++b;
            ua = ub;
        } else {
            for (int ii = 0; ii <= ph; ++ii) {
                Uh[kind + ii] = ub;
            }
        }
    }
    const int nh = mh - ph - 1;
    HCurve result;
    result.degree = ph;
    result.knots.assign(Uh.begin(), Uh.begin() + mh + 1);
    result.points.assign(Qw.begin(), Qw.begin() + nh + 1);
    return result;
}

void splitCurve(const HCurve& c, double t, HCurve& left, HCurve& right)
{
    const int p = c.degree;
    t = snapToKnot(t, c.knots);
    const HCurve full = insertKnot(c, t, p);
    const int a = firstKnotIndex(t, full.knots);
    const int mult = knotMultiplicity(t, full.knots);
    const int m = static_cast<int>(full.knots.size());
    const int n = static_cast<int>(full.points.size());

    left.degree = p;
    left.knots.assign(full.knots.begin(), full.knots.begin() + a);
    left.knots.insert(left.knots.end(), p + 1, t);
    left.points.assign(full.points.begin(), full.points.begin() + a);

    right.degree = p;
    right.knots.assign(p + 1, t);
    right.knots.insert(right.knots.end(), full.knots.begin() + a + mult, full.knots.end());
    const int rightCount = m - a - mult;
    right.points.assign(full.points.begin() + (n - rightCount), full.points.end());
}

HCurve extractCurve(const HCurve& c, double t0, double t1)
{
    const int p = c.degree;
    const int n = static_cast<int>(c.points.size());
    HCurve piece = c;
    HCurve unused;
    if (t0 > c.knots[p] && !sameKnot(t0, c.knots[p])) {
        HCurve right;
        splitCurve(piece, t0, unused, right);
        piece = std::move(right);
    }
    if (t1 < c.knots[n] && !sameKnot(t1, c.knots[n])) {
        HCurve left;
        splitCurve(piece, t1, left, unused);
        piece = std::move(left);
    }
    return piece;
}

HCurve reverseCurve(const HCurve& c)
{
    const int p = c.degree;
    const int n = static_cast<int>(c.points.size());
    const int m = static_cast<int>(c.knots.size());
    const double a = c.knots[p];
    const double b = c.knots[n];
    HCurve result;
    result.degree = p;
    result.knots.resize(m);
    for (int i = 0; i < m; ++i) {
        result.knots[i] = a + b - c.knots[m - 1 - i];
    }
    result.points.assign(c.points.rbegin(), c.points.rend());
    return result;
}

namespace {

// The curve on a knot vector whose domain start is a knot of multiplicity p + 1.
HCurve clampedAtStart(const HCurve& curve)
{
    const int p = curve.degree;
    const double a = curve.knots[p];
    const HCurve full = insertKnot(curve, a, p - knotMultiplicity(a, curve.knots));
    const int first = firstKnotIndex(a, full.knots);
    const int multiplicity = knotMultiplicity(a, full.knots);
    HCurve result;
    result.degree = p;
    result.knots.assign(p + 1, a);
    result.knots.insert(result.knots.end(), full.knots.begin() + first + multiplicity, full.knots.end());
    result.points.assign(full.points.begin() + (first + multiplicity - p - 1), full.points.end());
    return result;
}

} // namespace

HCurve clampedCurve(const HCurve& c) { return reverseCurve(clampedAtStart(reverseCurve(clampedAtStart(c)))); }

// ---- Tensor-product surfaces -----------------------------------------------------------------

namespace {

// Two doubles side by side in one register, with the compiler's own element-wise operators, which
// are inlined wherever they stand.
using Pair = double __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Pair pairAt(const double* values)
{
    Pair pair;
    std::memcpy(&pair, values, sizeof pair);
    return pair;
}

// A homogeneous sum (w·x, w·y, w·z, w) kept as two pairs, x beside y and z beside w, so that each
// term of a sum is two packed operations; lane by lane they are the scalar operations, so the
// same bits. The pairs live in registers through the inlined sums below: a sum spilled as one
// 4-vector after being written in pieces would be read back whole.
struct HSum {
    Pair xy;
    Pair zw;

    double w() const { return zw[1]; }
    Eigen::Vector3d xyz() const { return {xy[0], xy[1], zw[0]}; }
    // The point it stands for: xyz / w for a rational spline, xyz otherwise (its basis sums to one,
    // so w is not read).
    Eigen::Vector3d point(bool rational) const
    {
        if (!rational) {
            return xyz();
        }
        const Pair projected = xy / zw[1];
        return {projected[0], projected[1], zw[0] / zw[1]};
    }
    // N · this, lane by lane: the first term of a sum, which starts it (rather than a sum of
    // zeros, the same value, only a zero's sign may differ).
    [[gnu::always_inline]] HSum times(double N) const
    {
        const Pair factor{N, N};
        return {factor * xy, factor * zw};
    }
    // sum += N · term, lane by lane.
    [[gnu::always_inline]] void add(double N, const HSum& term)
    {
        const Pair factor{N, N};
        xy += factor * term.xy;
        zw += factor * term.zw;
    }
};

// How a net's homogeneous points are had: a polynomial net's are its points (w is zero, unread),
// a rational net's are kept beside them (weightedPoints) or formed term by term from points and
// weights. Each evaluation dispatches once, so that its loops carry no test of the kind.
enum class NetKind { Polynomial, Weighted, Rational };

template <NetKind K>
using Kind = std::integral_constant<NetKind, K>;

template <typename F>
[[gnu::always_inline]] inline decltype(auto) byNetKind(const SurfaceView& s, const F& f)
{
    if (!s.rational()) {
        return f(Kind<NetKind::Polynomial>());
    }
    if (!s.weightedPoints.empty()) {
        return f(Kind<NetKind::Weighted>());
    }
    return f(Kind<NetKind::Rational>());
}

// Count is an int or a std::integral_constant (loops of fixed length).
template <typename Count>
[[gnu::always_inline]] inline HSum combine(const double* N, const HSum* P, Count count)
{
    // A polynomial net's w lanes hold zeros, so summing them changes nothing the point reads.
    HSum sum = P[0].times(N[0]);
    repeat(count, [&](int k) __attribute__((always_inline)) {
        if (k > 0) {
            sum.add(N[k], P[k]);
        }
    });
    return sum;
}

// out[b] = Σ_a N[a] · Pw(firstRow + a, firstColumn + b) for b < columns: the homogeneous control
// points of a u span, column by column, combined with one row of u basis values. Every surface
// evaluation groups its sums this way (down the columns, then along v), so that a grid sample and
// a single evaluation at the same (u, v) agree to the last bit.
template <typename NetKindOf, typename Degree, typename Count>
[[gnu::always_inline]] inline void contractColumns(NetKindOf kind, const SurfaceView& s, const double* N, Degree p,
                                                   int firstRow, int firstColumn, Count columns, HSum* out)
{
    // Where each row of the span starts, from its first column on: the terms of a column are then
    // read at fixed offsets from a few row starts. (Zeroed first only because the compiler cannot
    // tell that a degree known at run time sets every row read.)
    std::array<const Point3D*, capacityOf<Degree>()> pointRows{};
    std::array<const double*, capacityOf<Degree>()> weightRows{};
    std::array<const HPoint*, capacityOf<Degree>()> weightedRows{};
    repeat(orderOf(p), [&](int a) __attribute__((always_inline)) {
        const std::size_t start = static_cast<std::size_t>(firstRow + a) * s.vCount + firstColumn;
        if constexpr (kind == NetKind::Weighted) {
            weightedRows[a] = s.weightedPoints.data() + start;
        } else {
            pointRows[a] = s.points.data() + start;
            if constexpr (kind == NetKind::Rational) {
                weightRows[a] = s.weights.data() + start;
            }
        }
    });
    const auto term = [&](int a, int b) __attribute__((always_inline)) {
        HSum h;
        if constexpr (kind == NetKind::Weighted) {
            // The products kept beside the net are those formed below, so the same bits.
            h.xy = pairAt(weightedRows[a][b].data());
            h.zw = pairAt(weightedRows[a][b].data() + 2);
        } else if constexpr (kind == NetKind::Rational) {
            const Pair w{weightRows[a][b], weightRows[a][b]};
            h.xy = pairAt(pointRows[a][b].asVector().data()) * w;
            h.zw = Pair{pointRows[a][b].z(), 1.0} * w;
        } else {
            h.xy = pairAt(pointRows[a][b].asVector().data());
            h.zw = Pair{pointRows[a][b].z(), 0.0};
        }
        return h;
    };
    const auto column = [&](int b) __attribute__((always_inline)) {
        HSum sum = term(0, b).times(N[0]);
        repeat(p, [&](int a) __attribute__((always_inline)) { sum.add(N[a + 1], term(a + 1, b)); });
        out[b] = sum;
    };
    // There is always a first column, which the sums along v start with.
    column(0);
    repeat(columns, [&](int b) __attribute__((always_inline)) {
        if (b > 0) {
            column(b);
        }
    });
}

// The point at (u, v) in known spans; P and Q are ints or std::integral_constants (fixed-length
// loops for the common degrees).
template <typename NetKindOf, typename P, typename Q>
Eigen::Vector3d pointInSpans(NetKindOf kind, const SurfaceView& s, int uspan, double u, int vspan, double v, P p, Q q)
{
    std::array<double, reciprocalCapacityOf<P>()> uScratch; // NOLINT: written before read
    std::array<double, reciprocalCapacityOf<Q>()> vScratch; // NOLINT: written before read
    const double* uReciprocals = reciprocalsOfSpan(s.uReciprocals, uspan, p, s.uKnots, uScratch.data());
    const double* vReciprocals = reciprocalsOfSpan(s.vReciprocals, vspan, q, s.vKnots, vScratch.data());
    std::array<double, kMaxOrder> Nu;
    std::array<double, kMaxOrder> Nv;
    if constexpr (std::is_same_v<P, Q> && !std::is_same_v<P, int>) {
        // Equal degrees: both bases in one pass, u and v side by side.
        std::array<Eigen::Array2d, kMaxOrder> N;
        basisRecurrence(
            Eigen::Array2d(u, v), p,
            [&](int i) { return Eigen::Array2d(s.uKnots[uspan + i], s.vKnots[vspan + i]); },
            [&](int k) { return Eigen::Array2d(uReciprocals[k], vReciprocals[k]); }, N.data());
        for (int r = 0; r <= p; ++r) {
            Nu[r] = N[r][0];
            Nv[r] = N[r][1];
        }
    } else {
        basisOfDegree(uspan, u, p, s.uKnots, uReciprocals, Nu.data());
        basisOfDegree(vspan, v, q, s.vKnots, vReciprocals, Nv.data());
    }
    std::array<HSum, kMaxOrder> columns; // NOLINT: written before read
    contractColumns(kind, s, Nu.data(), p, uspan - p, vspan - q, orderOf(q), columns.data());
    return combine(Nv.data(), columns.data(), orderOf(q)).point(kind != NetKind::Polynomial);
}

// The span of t in one direction of a view: from its share of the domain when the view was
// checked with knots spread evenly, else through the memory.
[[gnu::always_inline]] inline int surfaceSpan(const SurfaceView& s, const EvenSpans& even, SpanMemory& memory, int p,
                                              double t, Knots U)
{
    return s.checked && even.scale > 0.0 ? evenSpan(even, p, t, U) : memory.find(p, t, U);
}

} // namespace

bool checkSurfaceView(SurfaceView& s)
{
    s.checked = surfaceShapeFits(s);
    s.uEven = s.checked ? evenSpans(s.uDegree, s.uKnots) : EvenSpans{};
    s.vEven = s.checked ? evenSpans(s.vDegree, s.vKnots) : EvenSpans{};
    return s.checked;
}

Eigen::Vector3d surfacePoint(const SurfaceView& s, double u, double v)
{
    if (!surfaceShapeValid(s)) {
        return notANumber();
    }
    const int p = s.uDegree;
    const int q = s.vDegree;
    const int uspan = surfaceSpan(s, s.uEven, g_surfacePointSpans[0], p, u, s.uKnots);
    const int vspan = surfaceSpan(s, s.vEven, g_surfacePointSpans[1], q, v, s.vKnots);
    return byNetKind(s, [&](auto kind) {
        if (p == 3 && q == 3) {
            return pointInSpans(kind, s, uspan, u, vspan, v, Degree<3>(), Degree<3>());
        }
        if (p == 2 && q == 2) {
            return pointInSpans(kind, s, uspan, u, vspan, v, Degree<2>(), Degree<2>());
        }
        return pointInSpans(kind, s, uspan, u, vspan, v, p, q);
    });
}

namespace {

// The homogeneous sums of the derivatives up to order nd in known spans; Order, P and Q are ints
// or std::integral_constants (fixed-length loops for the common orders and degrees).
template <typename NetKindOf, typename Order, typename P, typename Q>
void sumsInSpans(NetKindOf kind, const SurfaceView& s, int uspan, double u, int vspan, double v, Order nd, P p, Q q,
                 HSum (&A)[kMaxDerivative + 1][kMaxDerivative + 1])
{
    std::array<double, (kMaxDerivative + 1) * kMaxOrder> Nu;
    std::array<double, (kMaxDerivative + 1) * kMaxOrder> Nv;
    basisDerivativesOfDegree(uspan, u, p, nd, s.uKnots, s.uReciprocals, Nu.data());
    basisDerivativesOfDegree(vspan, v, q, nd, s.vKnots, s.vReciprocals, Nv.data());
    std::array<HSum, kMaxOrder> columns; // NOLINT: written before read
#pragma GCC unroll 4
    for (int k = 0; k <= nd; ++k) {
        contractColumns(kind, s, Nu.data() + k * (p + 1), p, uspan - p, vspan - q, orderOf(q), columns.data());
#pragma GCC unroll 4
        for (int l = 0; l <= nd - k; ++l) {
            A[k][l] = combine(Nv.data() + l * (q + 1), columns.data(), orderOf(q));
        }
    }
}

} // namespace

void surfaceDerivatives(const SurfaceView& s, double u, double v, int nd, SurfaceDerivatives& out)
{
    nd = std::clamp(nd, 0, kMaxDerivative);
    if (!surfaceShapeValid(s)) {
        for (auto& row : out.d) {
            std::fill(std::begin(row), std::end(row), notANumber());
        }
        return;
    }
    const int p = s.uDegree;
    const int q = s.vDegree;
    const int uspan = surfaceSpan(s, s.uEven, g_surfaceDerivativeSpans[0], p, u, s.uKnots);
    const int vspan = surfaceSpan(s, s.vEven, g_surfaceDerivativeSpans[1], q, v, s.vKnots);
    // A[k][l]: the homogeneous sum of the (k, l)-th derivative.
    HSum A[kMaxDerivative + 1][kMaxDerivative + 1];
    byNetKind(s, [&](auto kind) {
        if (p == 3 && q == 3) {
            if (nd == 1) {
                sumsInSpans(kind, s, uspan, u, vspan, v, Degree<1>(), Degree<3>(), Degree<3>(), A);
            } else if (nd == 2) {
                sumsInSpans(kind, s, uspan, u, vspan, v, Degree<2>(), Degree<3>(), Degree<3>(), A);
            } else {
                sumsInSpans(kind, s, uspan, u, vspan, v, nd, Degree<3>(), Degree<3>(), A);
            }
        } else {
            sumsInSpans(kind, s, uspan, u, vspan, v, nd, p, q, A);
        }
    });
    if (!s.rational()) {
        // A polynomial net's sums are the derivatives themselves.
        for (int k = 0; k <= nd; ++k) {
            for (int l = 0; l <= nd - k; ++l) {
                out.d[k][l] = A[k][l].xyz();
            }
        }
        return;
    }
    for (int k = 0; k <= nd; ++k) {
        for (int l = 0; l <= nd - k; ++l) {
            Eigen::Vector3d value = A[k][l].xyz();
            for (int j = 1; j <= l; ++j) {
                value -= binomial(l, j) * A[0][j].w() * out.d[k][l - j];
            }
            for (int i = 1; i <= k; ++i) {
                value -= binomial(k, i) * A[i][0].w() * out.d[k - i][l];
                Eigen::Vector3d mixed = Eigen::Vector3d::Zero();
                for (int j = 1; j <= l; ++j) {
                    mixed += binomial(l, j) * A[i][j].w() * out.d[k - i][l - j];
                }
                value -= binomial(k, i) * mixed;
            }
            out.d[k][l] = value / A[0][0].w();
        }
    }
}

namespace {

// A point's three coordinates as x beside y and z alone, for sums of scaled points.
struct PairSum {
    Pair xy;
    double z;

    [[gnu::always_inline]] static PairSum scaled(double N, const Pair& xy, double z) { return {Pair{N, N} * xy, N * z}; }
    [[gnu::always_inline]] void add(double N, const Pair& termXy, double termZ)
    {
        xy += Pair{N, N} * termXy;
        z += N * termZ;
    }
    Eigen::Vector3d vector() const { return {xy[0], xy[1], z}; }
};

// surfaceSecondOrder over a polynomial net in known spans. The sums are those of sumsInSpans,
// term by term and in its order (down each column of the u span, then along v), lane by lane the
// same operations, so the same bits. P and Q are ints or std::integral_constants.
template <typename P, typename Q>
void polynomialSecondOrder(const SurfaceView& s, int uspan, double u, int vspan, double v, P p, Q q,
                           SurfaceSecondOrder& out)
{
    std::array<double, (kMaxDerivative + 1) * kMaxOrder> Nu; // NOLINT: written before read
    std::array<double, (kMaxDerivative + 1) * kMaxOrder> Nv; // NOLINT: written before read
    const auto two = std::integral_constant<int, 2>();
    if constexpr (std::is_same_v<P, Q> && !std::is_same_v<P, int>) {
        // Equal degrees: both bases in one pass, u and v side by side.
        std::array<double, reciprocalCapacityOf<P>()> uScratch; // NOLINT: written before read
        std::array<double, reciprocalCapacityOf<Q>()> vScratch; // NOLINT: written before read
        const double* uReciprocals = reciprocalsOfSpan(s.uReciprocals, uspan, p, s.uKnots, uScratch.data());
        const double* vReciprocals = reciprocalsOfSpan(s.vReciprocals, vspan, q, s.vKnots, vScratch.data());
        std::array<Eigen::Array2d, 3 * capacityOf<P>()> N; // NOLINT: written before read
        basisDerivativeRecurrence(
            Eigen::Array2d(u, v), p, two,
            [&](int i) { return Eigen::Array2d(s.uKnots[uspan + i], s.vKnots[vspan + i]); },
            [&](int k) { return Eigen::Array2d(uReciprocals[k], vReciprocals[k]); }, N.data());
        for (std::size_t k = 0; k < N.size(); ++k) {
            Nu[k] = N[k][0];
            Nv[k] = N[k][1];
        }
    } else {
        basisDerivativesOfDegree(uspan, u, p, two, s.uKnots, s.uReciprocals, Nu.data());
        basisDerivativesOfDegree(vspan, v, q, two, s.vKnots, s.vReciprocals, Nv.data());
    }
    const int uOrder = p + 1;
    const int vOrder = q + 1;
    const double* Nu1 = Nu.data() + uOrder;
    const double* Nu2 = Nu.data() + 2 * uOrder;
    const double* Nv1 = Nv.data() + vOrder;
    const double* Nv2 = Nv.data() + 2 * vOrder;
    // The sums along v, (k, l) for the k-th u and l-th v derivative, each started by its first column.
    PairSum s00{}, s01{}, s02{}, s10{}, s11{}, s20{};
    const Point3D* corner = s.points.data() + static_cast<std::size_t>(uspan - p) * s.vCount + (vspan - q);
    const auto column = [&](int b) __attribute__((always_inline)) {
        const Point3D* top = corner + b;
        const Pair firstXy = pairAt(top->asVector().data());
        PairSum c0 = PairSum::scaled(Nu[0], firstXy, top->z());
        PairSum c1 = PairSum::scaled(Nu1[0], firstXy, top->z());
        PairSum c2 = PairSum::scaled(Nu2[0], firstXy, top->z());
        repeat(p, [&](int a) __attribute__((always_inline)) {
            const Point3D& point = top[static_cast<std::size_t>(a + 1) * s.vCount];
            const Pair xy = pairAt(point.asVector().data());
            c0.add(Nu[a + 1], xy, point.z());
            c1.add(Nu1[a + 1], xy, point.z());
            c2.add(Nu2[a + 1], xy, point.z());
        });
        if (b == 0) {
            s00 = PairSum::scaled(Nv[0], c0.xy, c0.z);
            s01 = PairSum::scaled(Nv1[0], c0.xy, c0.z);
            s02 = PairSum::scaled(Nv2[0], c0.xy, c0.z);
            s10 = PairSum::scaled(Nv[0], c1.xy, c1.z);
            s11 = PairSum::scaled(Nv1[0], c1.xy, c1.z);
            s20 = PairSum::scaled(Nv[0], c2.xy, c2.z);
        } else {
            s00.add(Nv[b], c0.xy, c0.z);
            s01.add(Nv1[b], c0.xy, c0.z);
            s02.add(Nv2[b], c0.xy, c0.z);
            s10.add(Nv[b], c1.xy, c1.z);
            s11.add(Nv1[b], c1.xy, c1.z);
            s20.add(Nv[b], c2.xy, c2.z);
        }
    };
    repeat(orderOf(q), column);
    out = {s00.vector(), s10.vector(), s01.vector(), s20.vector(), s11.vector(), s02.vector()};
}

// polynomialSecondOrder for degree 3 in both directions, the same sums with their terms in the same
// order, so the same bits, laid out for two-lane registers without spilling. The sums down the
// columns take two neighbouring columns at once, one in each lane, coordinate by coordinate (nine
// registers for the three orders of u derivative); the sums along v take two of the six
// derivatives at once, one in each lane: the point beside S_v and S_u beside S_uv, which share
// their column sums, and S_vv beside S_uu, whose column sums are put side by side.
void bicubicSecondOrder(const SurfaceView& s, int uspan, double u, int vspan, double v, SurfaceSecondOrder& out)
{
    const auto degree = Degree<3>();
    std::array<double, reciprocalCapacityOf<Degree<3>>()> uScratch; // NOLINT: written before read
    std::array<double, reciprocalCapacityOf<Degree<3>>()> vScratch; // NOLINT: written before read
    const double* uReciprocals = reciprocalsOfSpan(s.uReciprocals, uspan, degree, s.uKnots, uScratch.data());
    const double* vReciprocals = reciprocalsOfSpan(s.vReciprocals, vspan, degree, s.vKnots, vScratch.data());
    // N[4k + r]: the k-th derivative of basis function r, u in lane 0 and v in lane 1.
    std::array<Eigen::Array2d, 12> N; // NOLINT: written before read
    basisDerivativeRecurrence(
        Eigen::Array2d(u, v), degree, std::integral_constant<int, 2>(),
        [&](int i) { return Eigen::Array2d(s.uKnots[uspan + i], s.vKnots[vspan + i]); },
        [&](int k) { return Eigen::Array2d(uReciprocals[k], vReciprocals[k]); }, N.data());
    // Column pair c (columns 2c and 2c + 1) of the sums down the u span, for the k-th u derivative.
    struct Lanes3 {
        Pair x;
        Pair y;
        Pair z;
    };
    std::array<std::array<Lanes3, 3>, 2> columns; // NOLINT: written before read
    const std::size_t row = static_cast<std::size_t>(s.vCount);
    const Point3D* corner = s.points.data() + static_cast<std::size_t>(uspan - 3) * row + (vspan - 3);
#pragma GCC unroll 1
    for (int c = 0; c < 2; ++c) {
        const Point3D* left = corner + 2 * c;
        std::array<Lanes3, 3> sums; // NOLINT: written before read
        repeat(orderOf(degree), [&](int a) __attribute__((always_inline)) {
            const double* p0 = left[static_cast<std::size_t>(a) * row].asVector().data();
            const double* p1 = p0 + 3;
            const Lanes3 point{Pair{p0[0], p1[0]}, Pair{p0[1], p1[1]}, Pair{p0[2], p1[2]}};
            repeat(std::integral_constant<int, 3>(), [&](int k) __attribute__((always_inline)) {
                const double basis = N[static_cast<std::size_t>(4 * k + a)][0];
                const Pair factor{basis, basis};
                if (a == 0) {
                    sums[k] = {factor * point.x, factor * point.y, factor * point.z};
                } else {
                    sums[k].x += factor * point.x;
                    sums[k].y += factor * point.y;
                    sums[k].z += factor * point.z;
                }
            });
        });
        columns[c] = sums;
    }
    // Lane pairs (point, S_v), (S_u, S_uv) and (S_vv, S_uu), each coordinate in one register.
    std::array<Lanes3, 3> along; // NOLINT: written before read
    repeat(orderOf(degree), [&](int b) __attribute__((always_inline)) {
        const Pair values{N[b][1], N[4 + b][1]};
        const Pair outer{N[8 + b][1], N[b][1]};
        const Lanes3& first = columns[b / 2][0];
        const Lanes3& second = columns[b / 2][1];
        const Lanes3& third = columns[b / 2][2];
        const int lane = b % 2;
        const auto term = [&](const Pair& factor, const Pair& x, const Pair& y, const Pair& z, Lanes3& sum)
            __attribute__((always_inline)) {
            if (b == 0) {
                sum = {factor * x, factor * y, factor * z};
            } else {
                sum.x += factor * x;
                sum.y += factor * y;
                sum.z += factor * z;
            }
        };
        term(values, Pair{first.x[lane], first.x[lane]}, Pair{first.y[lane], first.y[lane]},
             Pair{first.z[lane], first.z[lane]}, along[0]);
        term(values, Pair{second.x[lane], second.x[lane]}, Pair{second.y[lane], second.y[lane]},
             Pair{second.z[lane], second.z[lane]}, along[1]);
        term(outer, Pair{first.x[lane], third.x[lane]}, Pair{first.y[lane], third.y[lane]},
             Pair{first.z[lane], third.z[lane]}, along[2]);
    });
    const auto lane = [&](const Lanes3& sum, int k) { return Eigen::Vector3d(sum.x[k], sum.y[k], sum.z[k]); };
    out = {lane(along[0], 0), lane(along[1], 0), lane(along[0], 1), lane(along[2], 1), lane(along[1], 1),
           lane(along[2], 0)};
}

} // namespace

void surfaceSecondOrder(const SurfaceView& s, double u, double v, SurfaceSecondOrder& out)
{
    if (s.rational() || !surfaceShapeValid(s)) {
        SurfaceDerivatives d;
        surfaceDerivatives(s, u, v, 2, d);
        out = {d.d[0][0], d.d[1][0], d.d[0][1], d.d[2][0], d.d[1][1], d.d[0][2]};
        return;
    }
    const int p = s.uDegree;
    const int q = s.vDegree;
    const int uspan = surfaceSpan(s, s.uEven, g_surfacePointSpans[0], p, u, s.uKnots);
    const int vspan = surfaceSpan(s, s.vEven, g_surfacePointSpans[1], q, v, s.vKnots);
    if (p == 3 && q == 3) {
        bicubicSecondOrder(s, uspan, u, vspan, v, out);
    } else {
        polynomialSecondOrder(s, uspan, u, vspan, v, p, q, out);
    }
}

namespace {

// Spans and basis values (with first derivatives when nd = 1) of one direction of a grid, one
// record of (nd + 1) × (p + 1) values per parameter.
struct GridBasis {
    int order = 0;
    int rows = 0;
    std::vector<int> spans;
    std::vector<double> values;

    GridBasis(int p, Knots U, std::span<const double> ts, int nd)
        : order(p + 1), rows(nd + 1), spans(ts.size()), values(ts.size() * (nd + 1) * (p + 1))
    {
        int span = p;
        for (std::size_t k = 0; k < ts.size(); ++k) {
            span = findSpanFrom(span, p, ts[k], U);
            spans[k] = span;
            basisFunctionDerivatives(span, ts[k], p, nd, U, at(k));
        }
    }
    double* at(std::size_t k) { return values.data() + k * rows * order; }
    const double* at(std::size_t k) const { return values.data() + k * rows * order; }
};

// The rows of surfaceGrid; Q is an int or a std::integral_constant (fixed-length sums along v).
template <typename NetKindOf, typename Q>
void gridRows(NetKindOf kind, const SurfaceView& s, const GridBasis& uBasis, const GridBasis& vBasis, Q q, int nd,
              std::vector<Point3D>& points, std::vector<Vector3D>& du, std::vector<Vector3D>& dv, const SurfaceGridRow& row)
{
    constexpr bool rational = kind != NetKind::Polynomial;
    const int p = uBasis.order - 1;
    // contracted[k · vCount + c]: column c of the u span combined with the k-th u derivative.
    std::vector<HSum> contracted(static_cast<std::size_t>(nd + 1) * s.vCount);
    for (std::size_t i = 0; i < uBasis.spans.size(); ++i) {
        for (int k = 0; k <= nd; ++k) {
            contractColumns(kind, s, uBasis.at(i) + k * (p + 1), p, uBasis.spans[i] - p, 0, s.vCount,
                            contracted.data() + static_cast<std::size_t>(k) * s.vCount);
        }
        for (std::size_t j = 0; j < points.size(); ++j) {
            const double* Nv = vBasis.at(j);
            const HSum* r0 = contracted.data() + (vBasis.spans[j] - q);
            const HSum a00 = combine(Nv, r0, orderOf(q));
            points[j] = a00.point(rational);
            if (nd == 0) {
                continue;
            }
            const HSum a10 = combine(Nv, r0 + s.vCount, orderOf(q));
            const HSum a01 = combine(Nv + q + 1, r0, orderOf(q));
            if constexpr (rational) {
                du[j] = Eigen::Vector3d((a10.xyz() - a10.w() * points[j].asVector()) / a00.w());
                dv[j] = Eigen::Vector3d((a01.xyz() - a01.w() * points[j].asVector()) / a00.w());
            } else {
                du[j] = a10.xyz();
                dv[j] = a01.xyz();
            }
        }
        row(i, points, du, dv);
    }
}

} // namespace

void surfaceGrid(const SurfaceView& s, std::span<const double> us, std::span<const double> vs, bool withDerivatives,
                 const SurfaceGridRow& row)
{
    const std::size_t width = vs.size();
    std::vector<Point3D> points(width);
    std::vector<Vector3D> du(withDerivatives ? width : 0);
    std::vector<Vector3D> dv(du.size());
    if (!surfaceShapeValid(s)) {
        std::fill(points.begin(), points.end(), notANumber());
        std::fill(du.begin(), du.end(), notANumber());
        std::fill(dv.begin(), dv.end(), notANumber());
        for (std::size_t i = 0; i < us.size(); ++i) {
            row(i, points, du, dv);
        }
        return;
    }
    const int p = s.uDegree;
    const int q = s.vDegree;
    const int nd = withDerivatives ? 1 : 0;
    const GridBasis uBasis(p, s.uKnots, us, nd);
    const GridBasis vBasis(q, s.vKnots, vs, nd);

    byNetKind(s, [&](auto kind) {
        if (q == 3) {
            gridRows(kind, s, uBasis, vBasis, Degree<3>(), nd, points, du, dv, row);
        } else {
            gridRows(kind, s, uBasis, vBasis, q, nd, points, du, dv, row);
        }
    });
}

HSurface transposeSurface(const HSurface& s)
{
    HSurface result;
    result.uDegree = s.vDegree;
    result.vDegree = s.uDegree;
    result.uKnots = s.vKnots;
    result.vKnots = s.uKnots;
    const std::size_t rows = s.net.size();
    const std::size_t cols = rows == 0 ? 0 : s.net[0].size();
    result.net.assign(cols, std::vector<HPoint>(rows));
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            result.net[j][i] = s.net[i][j];
        }
    }
    return result;
}

} // namespace orn::foundation::spline
