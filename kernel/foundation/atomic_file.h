#pragma once

#include <string>

namespace orn::utils {

// Writes text to path through a temporary file in the same folder, renamed over the target only
// when everything was written: a failure leaves any existing file as it was.
bool writeAtomically(const std::string& path, const std::string& text);

} // namespace orn::utils
