// Whether a refusal names the figure it missed: a number follows its words.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace tolvane::test_support {

inline bool namesAFigure(const std::string& reason)
{
    return std::any_of(reason.begin(), reason.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The figure after `words` in a refusal, or -1 when the words are missing.
inline double figureAfter(const std::string& reason, const std::string& words)
{
    const auto at = reason.find(words);
    return at == std::string::npos ? -1.0 : std::atof(reason.c_str() + at + words.size());
}

// The first miss of an HRBF fit a refusal names (the net missing its points, straying from the
// implicit surface, swinging or turning from it), its figure and the bound named beside it; both
// -1 where it names none.
struct NamedMiss {
    double figure = -1.0, bound = -1.0;
};
inline NamedMiss hrbfFitMiss(const std::string& reason)
{
    const std::pair<const char*, const char*> words[] = {
        {"points by ", "(at most "}, {"surface strays ", "more than "}, {"surface swings ", "more than "}, {"surface turns ", "more than "}};
    for (const auto& [figure, bound] : words)
        if (figureAfter(reason, figure) >= 0)
            return {figureAfter(reason, figure), figureAfter(reason, bound)};
    return {};
}

}  // namespace tolvane::test_support
