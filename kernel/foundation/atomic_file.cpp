/*
 * Replaces a file in two stages: the text goes to a randomly suffixed sibling, whose stream is
 * closed before the rename moves it onto the target. A failed write or rename removes the sibling
 * and returns false.
 */
#include "foundation/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace orn::utils {

bool writeAtomically(const std::string& path, const std::string& text)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::random_device seed;
    const fs::path temporary = target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(seed()));
    {
        std::ofstream file(temporary, std::ios::out | std::ios::trunc);
        if (!file.is_open()) {
            return false;
        }
        file << text;
        // Flushing first brings errors from buffered output into the state tested below.
        file.flush();
        if (!file.good()) {
            file.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

} // namespace orn::utils
