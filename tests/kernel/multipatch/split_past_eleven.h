#pragma once

// Lone faces of three to five corners off the plane whose sides are split in line at 2 to 8 nodes
// each, giving them 12 to 18 corners, more than a patch takes, drawn at random on a closed-form
// sheet at 1e-4 to 1e5, near or far out, either way round; made and judged.

#include <cstdint>
#include <ostream>

namespace tolvane_test {

enum class SplitSheet { Sphere, Cylinder, Saddle, Torus, Cubic };

struct SplitDraw {
    const char* name;
    SplitSheet sheet;
    std::uint64_t seed;
};

void PrintTo(const SplitDraw& draw, std::ostream* out);

// On a quadric, whose pieces are judged against it, on the sheet as expectOnTheSheet says or
// refused naming the figure a piece missed, never for its count of sides; on another sheet, on it
// or refused naming the figure missed (the count among them, as nothing stands for the sheet).
void expectSplitPastElevenJudged(const SplitDraw& draw);

} // namespace tolvane_test
