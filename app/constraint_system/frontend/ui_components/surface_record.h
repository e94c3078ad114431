#pragma once

#include <string>

// One surface that the constraint workflow's step widgets can choose: the Step 1 widget makes and
// holds these, and the Step 2 widget reads their handle and name.
struct SurfaceRecord {
    // The key of the entity it came from (the handle itself for picked surfaces).
    int id = 0;
    int handle = 0;
    std::string type;
    std::string name;
    // "entities" (the host's entity list), "kernel" (the kernel's answer for a picked handle) or
    // "fallback" (a picked handle the kernel could not describe).
    std::string source;
    bool operator==(const SurfaceRecord&) const = default;
};

// "Surface 7 (coons_patch)".
std::string display_text(const SurfaceRecord& record);
