#pragma once

#include <optional>

// Resident memory of this process in megabytes, from /proc; no value when it cannot be read.
std::optional<double> resident_megabytes();
