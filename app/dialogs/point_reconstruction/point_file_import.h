#pragma once

#include "binding/kernel_results.h"

#include <filesystem>
#include <string_view>

// Point text files (.txt, .csv, .xyz, .pts): one point per line. Blank lines and lines starting
// with "#" are skipped, commas count as blanks, a line with fewer than three fields is skipped
// (a leading point count, a header of one word), further fields (intensities, normals) are
// ignored. The first three fields must be finite decimal numbers: any other line refuses the
// whole file with std::runtime_error naming its line, so a caller keeps the points it had.
namespace point_files {

PointList parse_point_text(std::string_view text);
PointList read_point_file(const std::filesystem::path& path);

} // namespace point_files
