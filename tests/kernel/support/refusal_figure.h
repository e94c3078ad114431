// Whether a refusal names the figure it missed: a number follows its words.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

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

}  // namespace tolvane::test_support
