#pragma once

#include "binding/kernel_library.h"

#include <map>
#include <vector>

// What the probe of a freshly loaded kernel library found: which function groups the library
// offers completely and which boundary records the binding may hand to it.
struct KernelProbeReport {
    // False when a required function was missing and the probe stopped there.
    bool completed = false;
    // Group number (1 to 48) -> every function of the group is exported; groups the probe did not
    // reach are absent.
    std::map<int, bool> groups;
    bool boundary_constraint_layout = false;
    bool trimmed_surface_options_layout = false;

    bool group_available(int number) const;
    std::vector<int> missing_groups() const;
};

// Probes the table of kernel_api.def group by group, logging one line per group.
KernelProbeReport probe_kernel_functions(const KernelLibrary& library);
