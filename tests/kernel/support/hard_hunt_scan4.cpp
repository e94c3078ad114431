/*
 * Draws one HRBF test cloud from a seed by changing the heights of a grid sheet and moving the
 * sheet it is judged by to match. The size and shift are drawn first, then the untouched sheet is
 * kept as `clean` and a copy is lifted point by point. The grid sheet and the draws here start
 * from the same seed, so a changed order of draws gives other clouds for the same seed.
 */
#include "support/hard_hunt_scan4.h"

#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

std::string scan4CloudName(Scan4Cloud kind)
{
    switch (kind) {
    case Scan4Cloud::stepped: return "stepped";
    case Scan4Cloud::interleaved: return "interleaved";
    case Scan4Cloud::lonePeak: return "lone peak";
    }
    return "?";
}

Scan4Sheet scan4Sheet(std::uint64_t seed, Scan4Cloud kind, int n)
{
    HardInputRandom random(seed);
    const double size = random.logUniform(1e-2, 1e2);
    const Point shift = random.chance(0.3) ? Point{random.uniform(-1e3, 1e3) * size, random.uniform(-1e3, 1e3) * size,
                                                   random.uniform(-1e3, 1e3) * size}
                                           : Point{0, 0, 0};
    Scan4Sheet drawn;
    drawn.clean = gridSheet(seed, n, size, shift);
    drawn.sheet = drawn.clean;
    HrbfSheet& sheet = drawn.sheet;
    std::ostringstream name;
    name.precision(3);
    name << scan4CloudName(kind) << " " << sheet.family << " of " << sheet.count() << " points, size " << size;
    const auto lift = [&](int i, double by) { sheet.points[3 * static_cast<std::size_t>(i) + 2] += by; };
    switch (kind) {
    case Scan4Cloud::stepped:
    case Scan4Cloud::interleaved: {
        const double gap = random.logUniform(3e-6, 3e-3) * size;
        drawn.half_gap = 0.5 * gap;
        const double a = random.uniform(0, std::numbers::pi);
        const double cx = 0.5 * (sheet.box[0] + sheet.box[1]), cy = 0.5 * (sheet.box[2] + sheet.box[3]);
        // The grid's points row after row, as near square as their count allows.
        const int columns = static_cast<int>(std::lround(std::sqrt(static_cast<double>(sheet.count()))));
        for (int i = 0; i < sheet.count(); ++i) {
            const double x = sheet.points[3 * static_cast<std::size_t>(i)];
            const double y = sheet.points[3 * static_cast<std::size_t>(i) + 1];
            // A stepped cloud lifts the points on one side of a line through the box's centre, its
            // normal turned by `a`. An interleaved one lifts those whose column and row add up to
            // an odd number: with 5 columns, point 7 (column 2, row 1) goes up and point 6 (column
            // 1, row 1) stays.
            const bool upper = kind == Scan4Cloud::stepped ? std::cos(a) * (x - cx) + std::sin(a) * (y - cy) > 0
                                                           : (i % columns + i / columns) % 2 == 1;
            if (upper)
                lift(i, gap);
        }
        name << (kind == Scan4Cloud::stepped ? ", a step of " : ", sheets apart by ") << gap / size << " of it";
        break;
    }
    case Scan4Cloud::lonePeak: {
        const double noise = 1e-4 * size;
        drawn.half_gap = noise;
        for (int i = 0; i < sheet.count(); ++i)
            lift(i, random.uniform(-noise, noise));
        const int lone = random.integer(0, sheet.count() - 1);
        drawn.peak = 10 * noise * (random.chance(0.5) ? 1 : -1);
        lift(lone, drawn.peak);
        // The lift above needs the sign, so it is dropped only here. The point already had its own
        // noise and so ends 9 to 11 times the noise off the sheet.
        drawn.peak = std::abs(drawn.peak);
        name << ", point " << lone << " off by ten times the noise";
        break;
    }
    }
    // The normal constraint stays on the lower sheet, a half gap below the one between.
    const auto base = sheet.height;
    const double half = kind == Scan4Cloud::lonePeak ? 0.0 : drawn.half_gap;
    // `base` is a copy of the old function, so the new one does not call itself. `clean.height` is
    // left on the lower sheet.
    sheet.height = [base, half](double x, double y) { return base(x, y) + half; };
    drawn.name = name.str();
    return drawn;
}

}  // namespace tolvane::test_support
