/*
 * Evaluates a surface swept by a profile curve along a direction or around an axis, finds where
 * parameter lines on it meet given points, and rewrites a STEP face over it as a kernel record. An
 * extrusion has the curve parameter first and the sweep second; a revolution has the angle first
 * and the curve parameter second. The vector arithmetic relies on a direction of unit length,
 * which nothing here enforces. Placing a face bounds its loops in file parameters, settles the
 * stretch of curve to write, and only then maps the loop points to the record's parameters, curve
 * first and sweep second from 0 to 1.
 */
#include "exchange/step_swept_surface.h"

#include "exchange/kernel_record_text.h"
#include "exchange/step_elementary_surface.h"
#include "exchange/step_plane_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

using vec3::cross;
using vec3::dot;
using vec3::minus;
using vec3::plus;
using vec3::scaled;

constexpr double kTurn = 2.0 * std::numbers::pi;

// The box of every loop's (u, v) points.
ParameterBox box_of(const StepFace& face)
{
    // Starts inverted, so the first point sets both ends; without points it stays inverted.
    ParameterBox box{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                     {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}};
    for (const StepFaceLoop& loop : face.loops) {
        for (const auto& p : loop.uv) {
            for (int c = 0; c < 2; ++c) {
                box.low[c] = std::min(box.low[c], p[c]);
                box.high[c] = std::max(box.high[c], p[c]);
            }
        }
    }
    return box;
}

// A hundredth of a stretch on either side, so that no loop runs along the form's edge.
double margin_of(double low, double high) { return 0.01 * std::max(high - low, 1e-9 * (1.0 + std::abs(high))); }

} // namespace

SweptSurface::SweptSurface(Kind kind, SweptProfile profile, const vec3::Vec& origin, const vec3::Vec& direction)
    : kind_(kind), profile_(std::move(profile)), origin_(origin), direction_(direction)
{
}

vec3::Vec SweptSurface::radial(const vec3::Vec& q) const
{
    const vec3::Vec d = minus(q, origin_);
    return minus(d, scaled(direction_, dot(d, direction_)));
}

vec3::Vec SweptSurface::at(const Uv& uv) const
{
    if (kind_ == Kind::extrusion) {
        return plus(profile_.at(uv[0]), scaled(direction_, uv[1]));
    }
    const vec3::Vec p = profile_.at(uv[1]);
    const vec3::Vec out = radial(p);
    // The part of p along the axis stays and its radial part turns: with the axis along z, a
    // radial part (2, 0, 0) at a quarter turn becomes (0, 2, 0). Angle 0 gives the profile itself.
    return plus(minus(p, out), plus(scaled(out, std::cos(uv[0])), scaled(cross(direction_, out), std::sin(uv[0]))));
}

std::vector<double> SweptSurface::line_parameters(const Uv& origin, const Uv& step, const vec3::Vec& p) const
{
    std::vector<double> found;
    // Exactly one parameter may move; a slanted or zero step, like an extrusion, yields an empty
    // list.
    if (kind_ != Kind::revolution || (step[0] != 0.0) == (step[1] != 0.0)) {
        return found;
    }
    const vec3::Vec from = radial(p);
    const double reach = vec3::norm(from);
    // On the axis the angle is undefined. The negated test also turns away NaN.
    if (!(reach > 1e-12 * (1.0 + vec3::norm(minus(p, origin_))))) {
        return found;
    }
    double value = 0.0, period = kTurn; // of the line's moving parameter
    int moving = 0;
    if (step[1] == 0.0) {
        // Along a parallel: the angle from the curve's point there to p.
        const vec3::Vec to = radial(profile_.at(origin[1]));
        value = std::atan2(dot(direction_, cross(to, from)), dot(to, from));
    } else {
        // Along a meridian: p turned back onto the curve.
        const double c = std::cos(origin[0]), s = std::sin(origin[0]);
        // The cross product has its operands swapped against at(), which makes this the turn by
        // minus the angle.
        const vec3::Vec back = plus(minus(p, from), plus(scaled(from, c), scaled(cross(from, direction_), s)));
        value = profile_.parameter(back);
        period = profile_.period;
        moving = 1;
    }
    const int turns = period > 0.0 ? 2 : 0;
    // Picks the turn nearest the line's origin, then offers two on either side. With origin 6.0,
    // value 0.1 and a full-turn period, k is 1 and the middle candidate is 6.383, so 0.383 for a
    // step of 1. Without a period there is one candidate.
    const double k = period > 0.0 ? std::round((origin[moving] - value) / period) : 0.0;
    for (int i = -turns; i <= turns; ++i) {
        found.push_back((value + (k + i) * period - origin[moving]) / step[moving]);
    }
    return found;
}

std::optional<std::array<SweptSurface::Uv, 2>> SweptSurface::profile_box(double low, double high) const
{
    if (!profile_.domain) {
        return std::nullopt;
    }
    const auto [t0, t1] = *profile_.domain;
    return kind_ == Kind::extrusion ? std::array<Uv, 2>{Uv{t0, low}, Uv{t1, high}}
                                    : std::array<Uv, 2>{Uv{low, t0}, Uv{high, t1}};
}

double SweptSurface::pole(double from, bool up) const
{
    const auto off_axis = [&](double t) { return radial(profile_.at(t)); };
    // Over the rest of the curve, or a turn of a closed one, or (on a line) to where it passes
    // nearest the axis.
    double to = 0.0;
    if (profile_.domain) {
        to = up ? (*profile_.domain)[1] : (*profile_.domain)[0];
    } else if (profile_.period > 0.0) {
        to = from + (up ? profile_.period : -profile_.period);
    } else {
        // Takes the offset from the axis as linear in t: r0 = (4, 0, 0) and step = (-2, 0, 0) give
        // 8 / 4 = 2. A line parallel to the axis has no step and stays at `from`, which the check
        // below refuses.
        const vec3::Vec r0 = off_axis(0.0), step = minus(off_axis(1.0), r0);
        to = dot(step, step) > 0.0 ? -dot(r0, step) / dot(step, step) : from;
    }
    const double best = step_plane::nearest_parameter([](double t) { return Uv{t, 0.0}; }, std::min(from, to),
                                                      std::max(from, to), 256,
                                                      [&](const Uv& at) { return off_axis(at[0]); }, {0.0, 0.0, 0.0});
    const double size = vec3::norm(minus(profile_.at(from), origin_));
    // The point found must lie strictly on the requested side and touch the axis within a
    // tolerance relative to the model's distance from the origin.
    if ((best - from) * (up ? 1.0 : -1.0) <= 0.0 || !(vec3::norm(off_axis(best)) <= 1e-9 * (1.0 + size))) {
        throw std::runtime_error("its one loop around the axis bounds no part of the surface");
    }
    return best;
}

void SweptSurface::place(StepFace& face, bool same_sense) const
{
    const bool turning = kind_ == Kind::revolution;
    const int along = turning ? 1 : 0; // the file parameter that runs along the curve
    ParameterBox box;
    if (turning) {
        // A loop running towards rising angle has rising curve parameter on its left, so it closes
        // at the upper pole; a reversed face sense swaps the side.
        box = close_within_turn(
            face,
            [&](const StepFaceLoop& loop) { return pole(loop.uv.front()[1], (loop.winding[0] > 0.0) == same_sense); },
            false);
    } else {
        box = box_of(face);
        const double extent = std::hypot(box.high[0] - box.low[0], box.high[1] - box.low[1]);
        for (const StepFaceLoop& loop : face.loops) {
            if (std::hypot(loop.winding[0], loop.winding[1]) > 1e-9 * (1.0 + extent)) {
                throw std::runtime_error("a loop goes around the extrusion's closed curve");
            }
        }
    }
    double t0 = box.low[along], t1 = box.high[along];
    if (profile_.domain) {
        const auto [start, end] = *profile_.domain;
        const double slack = 1e-9 * (end - start);
        // Loops inside the domain get the whole curve, not just their own stretch. With domain 0
        // to 10 and period 10, loops from 8 to 13 fall through to the next case and get 8 to 18.
        if (t0 >= start - slack && t1 <= end + slack) {
            t0 = start;
            t1 = end;
        } else if (profile_.period > 0.0 && t1 - t0 <= profile_.period + slack) {
            t1 = t0 + profile_.period; // a closed curve's run from where the face begins
        } else {
            throw std::runtime_error("its loops run past the ends of its swept curve");
        }
    } else {
        const double margin = margin_of(t0, t1);
        t0 -= margin;
        t1 += margin;
    }
    std::string head;
    std::function<double(const Uv&)> second;
    SweptProfile::Form curve;
    if (turning) {
        curve = profile_.form(t0, t1, {0.0, 0.0, 0.0});
        const double from = box.low[0];
        head = (KernelRecordText("tolvane-record 1 surface revolve") << origin_ << direction_ << from << from + kTurn).text();
        second = [from](const Uv& p) { return (p[0] - from) / kTurn; };
    } else {
        const double margin = margin_of(box.low[1], box.high[1]);
        const double from = box.low[1] - margin;
        const double length = box.high[1] - box.low[1] + 2.0 * margin;
        // The curve itself is moved to the sweep's start, since the record holds only a length.
        // Loops from 0 to 10 give from = -0.1 and length = 10.2, so 5 maps to 0.5.
        curve = profile_.form(t0, t1, scaled(direction_, from));
        head = (KernelRecordText("tolvane-record 1 surface extrude") << direction_ << length).text();
        second = [from, length](const Uv& p) { return (p[1] - from) / length; };
    }
    const double from_s = (t0 - curve.shift) * curve.scale, to_s = (t1 - curve.shift) * curve.scale;
    // A negative scale would swap the ends, and std::clamp needs them in order.
    const double s0 = std::min(from_s, to_s), s1 = std::max(from_s, to_s);
    for (StepFaceLoop& loop : face.loops) {
        for (Uv& p : loop.uv) {
            // Both new values are computed from the old point before it is overwritten. Clamping
            // keeps rounding from pushing a point past the record's ends.
            p = {std::clamp((p[along] - curve.shift) * curve.scale, s0, s1), std::clamp(second(p), 0.0, 1.0)};
        }
        loop.winding = {0.0, 0.0};
    }
    face.surface = Json{{"type", turning ? "SURFACE_OF_REVOLUTION" : "SURFACE_OF_LINEAR_EXTRUSION"},
                        {"kernel_record", head + " " + curve.body}};
}
