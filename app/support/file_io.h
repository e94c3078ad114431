#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File access shared by everything the application reads and writes. Failures throw
// std::runtime_error with a readable reason.
namespace file_io {

std::string read_text_file(const std::filesystem::path& path);

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash or a full disk never leaves a half-written target.
void write_text_atomically(const std::filesystem::path& path, std::string_view content);

} // namespace file_io
