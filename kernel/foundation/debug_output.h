#pragma once

namespace orn::foundation {

// The kernel's one switch for debug dumps and reports written into the working directory.
// Off by default: nothing is written unless a caller asks for it.
bool debugOutputEnabled();
void setDebugOutputEnabled(bool enabled);

} // namespace orn::foundation
