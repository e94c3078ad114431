/*
 * Reads the resident page count, the second field of statm, and converts it to megabytes.
 */
#include "support/process_memory.h"

#include <unistd.h>

#include <fstream>

std::optional<double> resident_megabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0;
    long pages_resident = 0;
    if (!(statm >> pages_total >> pages_resident)) {
        return std::nullopt;
    }
    // With 4096-byte pages, 25600 resident pages give 100.0.
    return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
