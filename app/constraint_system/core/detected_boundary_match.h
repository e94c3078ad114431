#pragma once

#include <string>

// One measured pair of sides of two extracted surfaces (the earlier surface is the target).
struct DetectedBoundaryMatch {
    int target_surface = 0;
    int neighbor_surface = 0;
    int target_boundary_id = 0;
    int neighbor_boundary_id = 0;
    std::string target_type;
    std::string neighbor_type;
    double average_distance = 0.0;
    double max_distance = 0.0;
    double match_score = 0.0;
    std::string confidence = "unknown";
    bool is_matching = false;
};
