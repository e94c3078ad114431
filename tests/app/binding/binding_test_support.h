#pragma once

#include "binding/safe_tolvane.h"

#include "core/debug_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The console output of `body` with debug output switched on.
inline std::string logged_by(const std::function<void()>& body)
{
    debug_config::set_debug_mode(true);
    testing::internal::CaptureStdout();
    body();
    std::string output = testing::internal::GetCapturedStdout();
    debug_config::set_debug_mode(false);
    return output;
}

inline int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The kernel library that the build puts next to this test program.
inline std::filesystem::path program_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}
