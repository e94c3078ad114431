#pragma once

// The least value of a function on an interval where it has one valley, by golden sections:
// each step keeps the part of the interval that holds the smaller of two inner values.

#include <cmath>
#include <utility>

namespace orn::foundation {

// {t, f(t)} for the smallest f seen on [a, b]; `steps` sections at most, fewer once the interval
// is below `resolution`.
template <typename Function>
std::pair<double, double> goldenSectionMinimum(Function&& f, double a, double b, int steps, double resolution = 0.0)
{
    constexpr double kGolden = 0.6180339887498949;
    double c = b - kGolden * (b - a);
    double d = a + kGolden * (b - a);
    double fc = f(c);
    double fd = f(d);
    std::pair<double, double> best = fc < fd ? std::pair{c, fc} : std::pair{d, fd};
    for (int step = 0; step < steps && std::abs(b - a) > resolution; ++step) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kGolden * (b - a);
            fc = f(c);
            if (fc < best.second)
                best = {c, fc};
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kGolden * (b - a);
            fd = f(d);
            if (fd < best.second)
                best = {d, fd};
        }
    }
    return best;
}

} // namespace orn::foundation
