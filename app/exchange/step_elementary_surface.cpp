#include "exchange/step_elementary_surface.h"

#include "support/text_format.h"

#include "exchange/kernel_record_text.h"
#include "exchange/vec3.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace {

using Vec = ElementarySurface::Vec;
using vec3::cross;
using vec3::dot;
using vec3::minus;
using vec3::plus;
using vec3::scaled;

constexpr double kTurn = 2.0 * std::numbers::pi;

// A kernel record of an analytic surface of `kind`.
KernelRecordText surfaceRecord(const char* kind)
{
    return KernelRecordText(std::string("tolvane-record 1 surface ") + kind);
}

} // namespace

ElementarySurface::ElementarySurface(Kind kind, const Vec& origin, const Vec& x, const Vec& z, double radius,
                                     double second)
    : kind_(kind), origin_(origin), x_(x), y_(cross(z, x)), z_(z), radius_(radius), second_(second)
{
}

const char* ElementarySurface::name() const
{
    switch (kind_) {
    case Kind::cylinder:
        return "CYLINDRICAL_SURFACE";
    case Kind::cone:
        return "CONICAL_SURFACE";
    case Kind::sphere:
        return "SPHERICAL_SURFACE";
    case Kind::torus:
        break;
    }
    return "TOROIDAL_SURFACE";
}

Vec ElementarySurface::radial(double u) const { return plus(scaled(x_, std::cos(u)), scaled(y_, std::sin(u))); }

Vec ElementarySurface::at(const Uv& uv) const
{
    const auto [u, v] = uv;
    switch (kind_) {
    case Kind::cylinder:
        return plus(origin_, plus(scaled(radial(u), radius_), scaled(z_, v)));
    case Kind::cone:
        return plus(origin_, plus(scaled(radial(u), radius_ + v * std::tan(second_)), scaled(z_, v)));
    case Kind::sphere:
        return plus(origin_, plus(scaled(radial(u), radius_ * std::cos(v)), scaled(z_, radius_ * std::sin(v))));
    case Kind::torus:
        break;
    }
    return plus(origin_, plus(scaled(radial(u), radius_ + second_ * std::cos(v)), scaled(z_, second_ * std::sin(v))));
}

ElementarySurface::Uv ElementarySurface::parameters(const Vec& p, bool& on_axis) const
{
    const Vec d = minus(p, origin_);
    double a = dot(d, x_);
    double b = dot(d, y_);
    const double h = dot(d, z_);
    const double across = std::hypot(a, b);
    on_axis = across <= 1e-12 * std::max(radius_, std::abs(h));
    if (kind_ == Kind::cone && radius_ + h * std::tan(second_) < 0.0) {
        a = -a;
        b = -b;
    }
    const double u = on_axis ? 0.0 : std::atan2(b, a);
    switch (kind_) {
    case Kind::cylinder:
    case Kind::cone:
        return {u, h};
    case Kind::sphere:
        return {u, std::atan2(h, across)};
    case Kind::torus:
        break;
    }
    return {u, std::atan2(h, across - radius_)};
}

double ElementarySurface::apex_v() const { return -radius_ / std::tan(second_); }

ElementarySurface::Uv ElementarySurface::KernelForm::kernel(const Uv& uv) const
{
    Uv p{(uv[0] - shift[0]) * scale[0], (uv[1] - shift[1]) * scale[1]};
    if (exchanged) {
        std::swap(p[0], p[1]);
    }
    for (int c = 0; c < 2; ++c) {
        p[c] = std::clamp(p[c], low[c], high[c]);
    }
    return p;
}

// The kernel's surface of revolution of `profile` (a curve record's body, parameter 0 to 1 from v
// = shift[1]) once about the axis from the angle u0: its first parameter the profile's, its
// second the share of the turn.
ElementarySurface::KernelForm ElementarySurface::turned_profile(const std::string& profile, double u0, double v_low,
                                                                double v_scale) const
{
    KernelForm form;
    form.record = (surfaceRecord("revolve") << origin_ << z_ << 0.0 << kTurn).text() + " " + profile;
    form.shift = {u0, v_low};
    form.scale = {1.0 / kTurn, v_scale};
    form.exchanged = true;
    form.high = {1.0, 1.0};
    return form;
}

ElementarySurface::KernelForm ElementarySurface::kernel_form(double u0, double v_low, double v_high) const
{
    // The kernel's frame turned to the box's first angle.
    const Vec x = radial(u0);
    const Vec y = cross(z_, x);
    KernelForm form;
    form.shift = {u0, 0.0};
    form.high = {kTurn, v_high - v_low};
    switch (kind_) {
    case Kind::cylinder: {
        form.shift[1] = v_low;
        form.record = (surfaceRecord("cylinder") << plus(origin_, scaled(z_, v_low)) << radius_ << v_high - v_low << x << y
                                          << z_)
                          .text();
        return form;
    }
    case Kind::cone: {
        // The kernel's cone runs from its apex (v = 0) to its base circle (v = 1): a box below
        // the apex is the cone's line through it turned about the axis.
        const double apex = apex_v();
        const double reach = v_high - apex;
        if (!(v_low >= apex - 1e-9 * std::max(1.0, std::abs(reach))) || !(reach > 0.0)) {
            const std::string line = (KernelRecordText("line") << at({u0, v_low}) << at({u0, v_high})).text();
            return turned_profile(line, u0, v_low, 1.0 / (v_high - v_low));
        }
        form.shift[1] = apex;
        form.scale[1] = 1.0 / reach;
        form.high[1] = 1.0;
        form.record = (surfaceRecord("cone") << plus(origin_, scaled(z_, apex)) << reach * std::tan(second_) << reach << x
                                      << y << z_)
                          .text();
        return form;
    }
    case Kind::sphere:
        form.low[1] = -0.5 * std::numbers::pi;
        form.high[1] = 0.5 * std::numbers::pi;
        form.record = (surfaceRecord("sphere") << origin_ << radius_ << x << y << z_).text();
        return form;
    case Kind::torus:
        break;
    }
    // The kernel's torus runs once around its tube from the outer equator; a box across it is the
    // tube circle turned about the axis from the box's lowest v.
    form.shift[1] = kTurn * std::floor(v_low / kTurn + 1e-12);
    if (v_high - form.shift[1] > kTurn * (1.0 + 1e-12)) {
        const Vec centre = plus(origin_, scaled(x, radius_));
        const std::string tube = (KernelRecordText("circle") << centre << second_ << cross(x, z_) << x << v_low
                                                             << v_low + kTurn)
                                     .text();
        return turned_profile(tube, u0, v_low, 1.0 / kTurn);
    }
    form.high[1] = kTurn;
    form.record = (surfaceRecord("torus") << origin_ << z_ << radius_ << second_ << x << y << z_).text();
    return form;
}

namespace {

using Uv = ElementarySurface::Uv;

double mean(const StepFaceLoop& loop, int c)
{
    double sum = 0.0;
    for (const Uv& p : loop.uv) {
        sum += p[c];
    }
    return sum / static_cast<double>(loop.uv.size());
}

void shift(StepFaceLoop& loop, int c, double by)
{
    for (Uv& p : loop.uv) {
        p[c] += by;
    }
}

// The face with u and v exchanged in all its loops, so that what is done about the axis can be
// done about a torus's tube.
void exchange(StepFace& face)
{
    for (StepFaceLoop& loop : face.loops) {
        for (Uv& p : loop.uv) {
            std::swap(p[0], p[1]);
        }
        std::swap(loop.winding[0], loop.winding[1]);
    }
}

// The loop (going once around the axis) turned to start where its u is `u` up to whole turns, a
// point put there when it has none, and moved by whole turns to start at `u` itself.
void start_at_angle(StepFaceLoop& loop, double u)
{
    const std::size_t n = loop.uv.size();
    // Point k of the loop followed on round: from n on, a turn further.
    const auto point = [&](std::size_t k) {
        Uv p = loop.uv[k % n];
        if (k >= n) {
            p[0] += loop.winding[0];
        }
        return p;
    };
    const double from = loop.uv.front()[0];
    const double lowest = std::min(from, from + loop.winding[0]);
    // Whole turns added to u can leave it a rounding short of the loop's range, where no side
    // crosses it.
    const double t = std::clamp(u + kTurn * std::ceil((lowest - u) / kTurn - 1e-12), lowest,
                                lowest + std::abs(loop.winding[0]));
    for (std::size_t k = 0; k < n; ++k) {
        const Uv a = point(k);
        const Uv b = point(k + 1);
        if (!((t - a[0]) * (t - b[0]) <= 0.0) || a[0] == b[0]) {
            continue;
        }
        const double s = (t - a[0]) / (b[0] - a[0]);
        std::vector<Uv> turned;
        std::size_t first = s >= 1.0 ? k + 1 : k;
        if (s > 0.0 && s < 1.0) {
            turned.push_back({t, a[1] + s * (b[1] - a[1])});
            first = k + 1;
        }
        std::vector<std::pair<std::size_t, std::array<double, 3>>> vertices;
        for (std::size_t i = 0; i < n; ++i) {
            for (const auto& [index, vertex] : loop.vertices) {
                if (index == (first + i) % n) {
                    vertices.emplace_back(turned.size(), vertex);
                }
            }
            turned.push_back(point(first + i));
        }
        loop.uv = std::move(turned);
        loop.vertices = std::move(vertices);
        shift(loop, 0, u - loop.uv.front()[0]);
        return;
    }
    throw std::runtime_error("a loop around the axis does not cross its own seam");
}

// Appends `tail` to `head`, its vertices with it.
void append_loop(StepFaceLoop& head, const StepFaceLoop& tail)
{
    for (const auto& [index, vertex] : tail.vertices) {
        head.vertices.emplace_back(head.uv.size() + index, vertex);
    }
    head.uv.insert(head.uv.end(), tail.uv.begin(), tail.uv.end());
}

// The loops going around in u, when there are any: their positions among the face's loops.
std::vector<std::size_t> loops_around(const StepFace& face)
{
    std::vector<std::size_t> around;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (std::abs(face.loops[k].winding[0]) > std::numbers::pi) {
            around.push_back(k);
        }
    }
    return around;
}

// The angle nearest `u` (`u` itself when it is clear) farthest from the loops that do not go
// around: a seam there runs past a window a cut left in a wall between two rims, not through it.
double clear_angle(const StepFace& face, const std::vector<std::size_t>& around, double u)
{
    std::vector<std::array<double, 2>> spans;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (std::find(around.begin(), around.end(), k) == around.end() && !face.loops[k].uv.empty()) {
            const auto [low, high] = std::minmax_element(face.loops[k].uv.begin(), face.loops[k].uv.end(),
                                                         [](const Uv& a, const Uv& b) { return a[0] < b[0]; });
            spans.push_back({(*low)[0], (*high)[0]});
        }
    }
    // How far x lies outside the nearest span, up to whole turns (negative inside one).
    const auto clearance = [&spans](double x) {
        double nearest = kTurn;
        for (const auto& [low, high] : spans) {
            const double past = x - low - kTurn * std::floor((x - low) / kTurn);
            const double width = high - low;
            nearest = std::min(nearest, past <= width ? -std::min(past, width - past)
                                                      : std::min(past - width, kTurn - past));
        }
        return nearest;
    };
    if (clearance(u) > 0.0) {
        return u;
    }
    constexpr int kSteps = 720;
    double best = u;
    for (int k = 1; k < kSteps; ++k) {
        const double x = u + kTurn * k / kSteps;
        best = clearance(x) > clearance(best) ? x : best;
    }
    return best;
}

// Two loops around in u, of opposite sense, joined into one: the first from its start once around,
// the seam up to the second, which runs back once around, and the seam down again. `what` names
// what they go around.
void join_across_seam(StepFace& face, const std::vector<std::size_t>& around, const std::string& what)
{
    StepFaceLoop& first = face.loops[around.front()];
    StepFaceLoop& second = face.loops[around.back()];
    if (first.winding[0] * second.winding[0] > 0.0) {
        throw std::runtime_error("its two loops around the " + what + " run the same way");
    }
    const double seam = clear_angle(face, around, first.uv.front()[0]);
    if (seam != first.uv.front()[0]) {
        start_at_angle(first, seam);
    }
    const Uv start = first.uv.front();
    first.uv.push_back({start[0] + first.winding[0], start[1]});
    start_at_angle(second, start[0] + first.winding[0]);
    const Uv back = second.uv.front();
    second.uv.push_back({back[0] + second.winding[0], back[1]});
    append_loop(first, second);
    first.winding = {0.0, 0.0};
    first.outer = true;
    face.loops.erase(face.loops.begin() + static_cast<long>(around.back()));
}

// Two loops around in u of a surface whose other parameter v goes around too (a torus's) bound the
// band between them on the side of the face's material, which lies left of each in (u, v) when
// `material_left`: the loop it lies above moved by whole turns in v to lie below the other,
// within a turn of it. Their v as the file gives them tells only where they are, up to turns.
void stack_by_sense(StepFace& face, const std::vector<std::size_t>& around, bool material_left)
{
    StepFaceLoop& first = face.loops[around.front()];
    StepFaceLoop& second = face.loops[around.back()];
    const bool first_below = (first.winding[0] > 0.0) == material_left;
    StepFaceLoop& below = first_below ? first : second;
    StepFaceLoop& above = first_below ? second : first;
    const double gap = mean(above, 1) - mean(below, 1);
    shift(above, 1, -kTurn * std::floor(gap / kTurn));
}

// Loops around the torus's tube closed into loops of the parameter plane: two, across the seam,
// the band between them on the side of the material (left of them in (u, v) when `same_sense`).
void close_loops_around_tube(StepFace& face, bool same_sense)
{
    exchange(face);
    const std::vector<std::size_t> around = loops_around(face);
    if (around.size() == 2) {
        // Exchanging the parameters turns the material to the loops' other side.
        stack_by_sense(face, around, !same_sense);
        join_across_seam(face, around, "tube");
    }
    exchange(face);
    if (!around.empty() && around.size() != 2) {
        throw std::runtime_error("it has " + std::to_string(around.size()) + " loops around the torus's tube");
    }
}

// Loops around the axis closed into loops of the parameter plane.
void close_loops_around(StepFace& face, const std::function<double(const StepFaceLoop&)>& pole)
{
    const std::vector<std::size_t> around = loops_around(face);
    if (around.empty()) {
        return;
    }
    if (around.size() == 2) {
        join_across_seam(face, around, "axis");
        return;
    }
    if (around.size() > 2) {
        throw std::runtime_error("it has " + std::to_string(around.size()) + " loops around the axis");
    }
    // One loop around: the face reaches over the pole or apex on its material's side.
    StepFaceLoop& first = face.loops[around.front()];
    const double v = first.uv.front()[1];
    const double to = pole(first);
    const double u0 = first.uv.front()[0];
    first.uv.push_back({u0 + first.winding[0], v});
    first.uv.push_back({u0 + first.winding[0], to});
    first.uv.push_back({u0, to});
    first.winding = {0.0, 0.0};
    first.outer = true;
}

// The loop turned to start at a point off the axis, its vertices' indices with it; false when
// every point lies on it.
bool start_off_axis(const std::vector<bool>& on_axis, StepFaceLoop& loop)
{
    const auto off = std::find(on_axis.begin(), on_axis.end(), false);
    if (off == on_axis.end()) {
        return false;
    }
    const auto first = static_cast<std::size_t>(off - on_axis.begin());
    const std::size_t n = loop.points.size();
    std::rotate(loop.points.begin(), loop.points.begin() + static_cast<long>(first), loop.points.end());
    for (auto& [index, vertex] : loop.vertices) {
        index = (index + n - first) % n;
    }
    std::sort(loop.vertices.begin(), loop.vertices.end());
    return true;
}

// A loop along a sphere's one meridian, up its seam from pole to pole and down again, made the
// bound of the whole sphere: once around at either pole, material on its left when
// `material_left`, its vertices at the poles they lie on.
void open_seam_from_pole_to_pole(const ElementarySurface& surface, bool material_left, StepFaceLoop& loop)
{
    if (surface.kind() != ElementarySurface::Kind::sphere || loop.uv.empty() || loop.winding[0] != 0.0) {
        return;
    }
    const double u0 = loop.uv.front()[0];
    const bool one_meridian = std::all_of(loop.uv.begin(), loop.uv.end(),
                                          [&](const Uv& p) { return std::abs(p[0] - u0) <= 1e-9; });
    const auto [low, high] = std::minmax_element(loop.uv.begin(), loop.uv.end(),
                                                 [](const Uv& a, const Uv& b) { return a[1] < b[1]; });
    constexpr double pole = 0.5 * std::numbers::pi;
    if (!one_meridian || std::abs((*low)[1] + pole) > 1e-9 || std::abs((*high)[1] - pole) > 1e-9) {
        return;
    }
    const double u1 = u0 + (material_left ? kTurn : -kTurn);
    loop.uv = {{u0, -pole}, {u1, -pole}, {u1, pole}, {u0, pole}};
    for (auto& [index, vertex] : loop.vertices) {
        bool on_axis = false;
        index = surface.parameters(vertex, on_axis)[1] < 0.0 ? 0 : 2;
    }
    std::sort(loop.vertices.begin(), loop.vertices.end());
}

// A sphere's loop through both poles, up one side from the south pole and down the other from the
// north pole, its down side moved by whole turns to lie within a turn on the right of the up side
// when `material_left` (on its left otherwise): followed on in space, the two sides of a face
// whose seam its cut splits come in at the same angles, the face between them a turn wide.
void part_sides_at_poles(const ElementarySurface& surface, bool material_left, StepFaceLoop& loop)
{
    if (surface.kind() != ElementarySurface::Kind::sphere || loop.uv.empty() || loop.winding[0] != 0.0) {
        return;
    }
    constexpr double pole = 0.5 * std::numbers::pi;
    const auto at = [&](std::size_t k, double v) { return std::abs(loop.uv[k][1] - v) <= 1e-9; };
    const std::size_t n = loop.uv.size();
    std::size_t start = 0;
    while (start < n && !at(start, -pole)) {
        ++start;
    }
    if (start == n) {
        return;
    }
    // From the south pole: the up side, the north pole, the down side, back at the south pole. A
    // pole's first point ends the side before it, its others start the side after it.
    std::vector<int> side(n, 0);
    side[start] = at((start + n - 1) % n, -pole) ? 0 : 1;
    bool down_side = false;
    for (std::size_t step = 1; step < n; ++step) {
        const std::size_t k = (start + step) % n;
        const bool north = at(k, pole), south = at(k, -pole);
        if (north && !down_side) {
            down_side = true; // this first point of the pole's still ends the up side
            continue;
        }
        const bool in_start_group = south && (at((k + n - 1) % n, -pole) || (k + 1) % n == start);
        if ((north && !at((k + n - 1) % n, pole)) || (south && !in_start_group)) {
            return; // through a pole more than once
        }
        side[k] = down_side ? 1 : 0;
    }
    if (!down_side) {
        return;
    }
    double up = 0.0, down = 0.0;
    std::size_t ups = 0;
    for (std::size_t k = 0; k < n; ++k) {
        (side[k] == 1 ? down : up) += loop.uv[k][0];
        ups += side[k] == 0 ? 1U : 0U;
    }
    if (ups == n) {
        return;
    }
    up /= static_cast<double>(ups);
    down /= static_cast<double>(n - ups);
    const double apart = material_left ? up - down : down - up;
    const double turns = std::ceil(apart / kTurn) - 1.0; // brings `apart` within (0, a turn]
    for (std::size_t k = 0; k < n; ++k) {
        if (side[k] == 1) {
            loop.uv[k][0] += (material_left ? 1.0 : -1.0) * turns * kTurn;
        }
    }
}

} // namespace

void follow_around(const ElementarySurface& surface, StepFaceLoop& loop)
{
    if (loop.points.empty()) {
        return;
    }
    std::vector<bool> on_axis(loop.points.size());
    for (std::size_t k = 0; k < loop.points.size(); ++k) {
        bool on = false;
        surface.parameters(loop.points[k], on);
        on_axis[k] = on;
    }
    if (!start_off_axis(on_axis, loop)) {
        return;
    }
    std::rotate(on_axis.begin(), std::find(on_axis.begin(), on_axis.end(), false), on_axis.end());
    // Each parameter followed on from the last point's; the axis keeps the u it came in at.
    std::optional<Uv> last;
    const auto follow = [&](const Vec& p) {
        bool on = false;
        Uv q = surface.parameters(p, on);
        if (last) {
            q[0] = on ? (*last)[0] : q[0] + kTurn * std::round(((*last)[0] - q[0]) / kTurn);
            if (surface.periodic_v()) {
                q[1] += kTurn * std::round(((*last)[1] - q[1]) / kTurn);
            }
        }
        last = q;
        return q;
    };
    std::vector<Uv> uv;
    for (const Vec& p : loop.points) {
        uv.push_back(follow(p));
    }
    const Uv round = follow(loop.points.front());
    loop.winding = {round[0] - uv.front()[0], round[1] - uv.front()[1]};
    // Through the axis, the loop's turn about it closes there.
    const auto axis = std::find(on_axis.begin(), on_axis.end(), true);
    if (axis != on_axis.end() && std::abs(loop.winding[0]) > std::numbers::pi) {
        for (auto k = static_cast<std::size_t>(axis - on_axis.begin()) + 1; k < uv.size(); ++k) {
            uv[k][0] -= loop.winding[0];
        }
        loop.winding[0] = 0.0;
    }
    // Each point on the axis once at the u the loop comes in at and once at the u it goes on at.
    std::vector<Uv> placed;
    std::vector<std::pair<std::size_t, std::array<double, 3>>> vertices;
    for (std::size_t k = 0; k < uv.size(); ++k) {
        for (const auto& [index, vertex] : loop.vertices) {
            if (index == k) {
                vertices.emplace_back(placed.size(), vertex);
            }
        }
        placed.push_back(uv[k]);
        if (on_axis[k]) {
            const Uv next = k + 1 < uv.size() ? uv[k + 1] : Uv{uv.front()[0] + loop.winding[0], 0.0};
            placed.push_back({next[0], uv[k][1]});
        }
    }
    loop.uv = std::move(placed);
    loop.vertices = std::move(vertices);
    loop.points.clear();
}

ParameterBox close_within_turn(StepFace& face, const std::function<double(const StepFaceLoop&)>& pole,
                               bool periodic_v)
{
    close_loops_around(face, pole);
    std::size_t outer = 0;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (face.loops[k].outer) {
            outer = k;
        }
    }
    Uv low = face.loops[outer].uv.front();
    for (const Uv& p : face.loops[outer].uv) {
        low = {std::min(low[0], p[0]), std::min(low[1], p[1])};
    }
    for (int c = 0; c < (periodic_v ? 2 : 1); ++c) {
        for (std::size_t k = 0; k < face.loops.size(); ++k) {
            if (k != outer) {
                shift(face.loops[k], c, -kTurn * std::floor((mean(face.loops[k], c) - low[c]) / kTurn));
            }
        }
    }
    ParameterBox box{low, low};
    for (const StepFaceLoop& loop : face.loops) {
        for (const Uv& p : loop.uv) {
            for (int c = 0; c < 2; ++c) {
                box.low[c] = std::min(box.low[c], p[c]);
                box.high[c] = std::max(box.high[c], p[c]);
            }
        }
    }
    if (box.high[0] - box.low[0] > kTurn * (1.0 + 1e-9)) {
        throw std::runtime_error("its loops span more than a turn about the axis");
    }
    if (periodic_v && box.high[1] - box.low[1] > kTurn * (1.0 + 1e-9)) {
        throw std::runtime_error("its loops span more than a turn around the torus's tube");
    }
    return box;
}

void place_elementary_face(const ElementarySurface& surface, bool same_sense, StepFace& face)
{
    for (const StepFaceLoop& loop : face.loops) {
        if (std::abs(loop.winding[0]) > std::numbers::pi && std::abs(loop.winding[1]) > std::numbers::pi) {
            throw std::runtime_error("a loop goes around both the axis and the torus's tube");
        }
    }
    for (StepFaceLoop& loop : face.loops) {
        open_seam_from_pole_to_pole(surface, same_sense, loop);
        part_sides_at_poles(surface, same_sense, loop);
    }
    if (surface.periodic_v()) {
        close_loops_around_tube(face, same_sense);
        const std::vector<std::size_t> around = loops_around(face);
        if (around.size() == 2) {
            stack_by_sense(face, around, same_sense);
        }
    } else {
        // Only a torus's second parameter goes around: a loop elsewhere must come back to its v.
        for (const StepFaceLoop& loop : face.loops) {
            if (!loop.uv.empty() && std::abs(loop.winding[1]) > 1e-9 * (1.0 + std::abs(loop.uv.front()[1]))) {
                throw std::runtime_error("a loop does not close: it ends " +
                                         text_format::format_significant(std::abs(loop.winding[1]), 3) +
                                         " from its start along the " + std::string(surface.name()) + "'s v");
            }
        }
    }
    // One loop around reaches over the pole or apex on its material's side.
    const auto pole = [&](const StepFaceLoop& loop) {
        const bool material_above = (loop.winding[0] > 0.0) == same_sense;
        if (surface.kind() == ElementarySurface::Kind::sphere) {
            return material_above ? 0.5 * std::numbers::pi : -0.5 * std::numbers::pi;
        }
        if (surface.kind() != ElementarySurface::Kind::cone || (surface.apex_v() > loop.uv.front()[1]) != material_above) {
            throw std::runtime_error("its one loop around the axis bounds no part of the " +
                                     std::string(surface.name()));
        }
        return surface.apex_v();
    };
    const ParameterBox box = close_within_turn(face, pole, surface.periodic_v());
    // Heights get a margin, so that no loop runs along the form's edge; angles need none.
    const bool along_axis = surface.kind() == ElementarySurface::Kind::cylinder ||
                            surface.kind() == ElementarySurface::Kind::cone;
    const double margin = along_axis ? 0.01 * std::max(box.high[1] - box.low[1], 1e-3 * std::abs(box.high[1])) : 0.0;
    // A cone's form from its apex starts there anyway.
    const bool from_apex =
        surface.kind() == ElementarySurface::Kind::cone && box.low[1] >= surface.apex_v() - 1e-9 * margin;
    const ElementarySurface::KernelForm form =
        surface.kernel_form(box.low[0], from_apex ? box.low[1] : box.low[1] - margin, box.high[1] + margin);
    for (StepFaceLoop& loop : face.loops) {
        for (Uv& p : loop.uv) {
            p = form.kernel(p);
        }
    }
    face.surface = Json{{"type", surface.name()}, {"kernel_record", form.record}};
}
