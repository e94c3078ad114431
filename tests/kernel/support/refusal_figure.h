// Whether a refusal names the figure it missed: a number follows its words.
#pragma once

#include <algorithm>
#include <string>

namespace tolvane::test_support {

inline bool namesAFigure(const std::string& reason)
{
    return std::any_of(reason.begin(), reason.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace tolvane::test_support
