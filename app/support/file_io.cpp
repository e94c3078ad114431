/*
 * Reads whole files into a string and replaces files by way of a temporary one. Writing runs in a
 * fixed order of create, write, fsync, close and rename, and a failure after creation removes the
 * temporary file before throwing.
 */
#include "support/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace file_io {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error_number)
{
    // The error number comes in as an argument because building the message could itself change
    // errno.
    throw std::runtime_error(what + " '" + path.string() + "': " + std::strerror(error_number));
}

} // namespace

std::string read_text_file(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        fail("Cannot open", path, errno);
    }
    std::ostringstream content;
    content << stream.rdbuf();
    // Tests the source, not content: an empty file sets the fail bit on content only, and is
    // returned as an empty string.
    if (stream.bad()) {
        fail("Cannot read", path, errno);
    }
    return content.str();
}

void write_text_atomically(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::path temporary = path;
    // Appends to the whole name, so "a.json" becomes "a.json.tmp"; staying in the same directory
    // lets rename replace the target in one step.
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("Cannot create", temporary, errno);
    }
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so the loop resumes after the part already written.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error_number = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            fail("Cannot write", temporary, error_number);
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // Saved at once because close may overwrite errno.
    const int sync_error = errno;
    if (::close(fd) != 0 || !synced) {
        const int error_number = synced ? errno : sync_error;
        ::unlink(temporary.c_str());
        fail("Cannot flush", temporary, error_number);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        fail("Cannot replace", path, error_number);
    }
}

} // namespace file_io
