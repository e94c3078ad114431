/*
 * Finds a kernel library among candidate paths, opens the first one that loads, probes its
 * functions and starts the kernel, keeping what is needed to explain a failure later. Loading and
 * starting are separate outcomes: a library can be open while its kernel refused to start, and
 * kernel_unavailable_reason tells these cases apart. Calls into the kernel get the function table
 * through api_with, which hands it out only when the named functions are exported.
 */
#include "binding/safe_tolvane.h"

#include "support/debug_config.h"
#include "support/guarded.h"

#include <iostream>
#include <set>
#include <system_error>

using debug_config::debug_error;
using debug_config::debug_success;
using debug_config::debug_warn;

// The order is the priority, since loading stops at the first library that opens. The program's
// own folder comes first; if its link cannot be read, only the paths relative to the working
// directory remain.
std::vector<std::filesystem::path> SafeTolvane::default_candidate_paths()
{
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(program.parent_path() / "libtolvane.so");
        candidates.push_back(program.parent_path() / "libtolvane.so.1.0.0");
    }
    for (const char* relative : {"./libtolvane.so", "./libtolvane.so.1.0.0", "./kernel/libtolvane.so",
                                 "./kernel/build/libtolvane.so", "./kernel/build/libtolvane.so.1.0.0",
                                 "../libtolvane.so"}) {
        candidates.emplace_back(relative);
    }
    return candidates;
}

SafeTolvane::SafeTolvane(std::vector<std::filesystem::path> candidate_paths)
    : candidate_paths_(std::move(candidate_paths))
{
    load_library();
}

// Takes a library that is already open and only probes it. The kernel is not started here, so
// kernel_unavailable_reason keeps giving a reason until initialize_result_ is 1.
SafeTolvane::SafeTolvane(std::unique_ptr<KernelLibrary> library)
    : lib(std::move(library))
{
    setup_function_signatures();
}

// Returns true once a library has been opened and set up, even if its kernel then refused to
// start; the result of initialize_c_kernel is not passed on.
bool SafeTolvane::load_library()
{
    load_failures_.clear();
    const bool loaded = guarded::run_guarded<bool>(
        [&] {
            std::set<std::filesystem::path> tried;
            for (const auto& candidate : candidate_paths_) {
                std::error_code missing;
                // A path that does not exist is skipped without an entry in load_failures_, which
                // therefore holds only files that were found and failed, plus errors that ended
                // the search.
                if (!std::filesystem::exists(candidate, missing)) {
                    continue;
                }
                // The program's folder is often the working directory too: one file, one try.
                if (!tried.insert(std::filesystem::weakly_canonical(candidate, missing)).second) {
                    continue;
                }
                lib = guarded::run_guarded<std::unique_ptr<KernelLibrary>>(
                    [&] { return KernelLibrary::open(candidate); },
                    [&](const std::string& error) {
                        // The loader's text usually names the file already.
                        load_failures_.push_back(error.starts_with(candidate.string()) ? error
                                                                                      : candidate.string() + ": " + error);
                        debug_error("file_io", "⚠️ Failed to load " + candidate.string() + ": " + error);
                    },
                    nullptr);
                // A file that fails to open does not end the search; the next candidate gets its
                // turn.
                if (!lib) {
                    continue;
                }
                setup_function_signatures();
                initialize_c_kernel();
                debug_success("kernel", "Native kernel loaded: " + candidate.string());
                return true;
            }
            debug_warn("file_io", "Using Host fallback mode - no library found or loadable");
            return false;
        },
        [&](const std::string& error) {
            // An error after the library was opened would otherwise leave it in place half set up.
            lib.reset();
            load_failures_.push_back(error);
            debug_error("kernel", "⚠️ Kernel loading error: " + error);
        },
        false);
    // Said whether or not debug output is on: without the kernel no geometry command can work.
    if (const auto reason = kernel_unavailable_reason()) {
        std::cout << "❌ Geometry kernel unavailable: " << *reason << std::endl;
    }
    return loaded;
}

std::optional<std::string> SafeTolvane::kernel_unavailable_reason() const
{
    // Only a result of exactly 1 counts as started.
    if (lib && initialize_result_ == 1) {
        return std::nullopt;
    }
    // An open library is explained before any load failures, so failures of earlier candidates are
    // not mentioned once a later one has opened.
    if (lib) {
        const std::string kernel = "the kernel " + lib->path().string();
        // Tests whether a result exists, not its value: a stored 0 still reads "initialize_kernel
        // returned 0", while the other wording is for a call that gave no result.
        return initialize_result_
                   ? kernel + " did not start (initialize_kernel returned " + std::to_string(*initialize_result_) + ")"
                   : kernel + " could not be started";
    }
    if (!load_failures_.empty()) {
        std::string reason = "the kernel library could not be loaded: ";
        for (std::size_t i = 0; i < load_failures_.size(); ++i) {
            reason += (i == 0 ? "" : "; ") + load_failures_[i];
        }
        return reason;
    }
    std::string tried;
    for (const auto& candidate : candidate_paths_) {
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    return "no kernel library found (tried " + (tried.empty() ? std::string("nothing") : tried) + ")";
}

void SafeTolvane::setup_function_signatures()
{
    // Without a library the report is reset to its defaults, so no group counts as available.
    probe_report_ = lib ? probe_kernel_functions(*lib) : KernelProbeReport{};
}

bool SafeTolvane::initialize_c_kernel()
{
    const KernelApi* api = api_with({"initialize_kernel"});
    if (api == nullptr) {
        debug_warn("kernel", "No Native library available for kernel initialization");
        return false;
    }
    return guarded::run_guarded<bool>(
        [&] {
            initialize_result_ = api->initialize_kernel();
            if (initialize_result_ == 1) {
                debug_success("kernel", "Native kernel (g_kernel) initialized successfully");
                return true;
            }
            debug_error("kernel", "Native kernel initialization failed with code: " +
                                      std::to_string(*initialize_result_));
            return false;
        },
        [](const std::string& error) {
            debug_error("kernel", "Exception during Native kernel initialization: " + error);
        },
        false);
}

// All or nothing: one missing name gives null, and an empty list gives the table whenever a
// library is held. The pointer leads into the library object, so it must not be used after lib is
// reset or replaced.
const KernelApi* SafeTolvane::api_with(std::initializer_list<std::string_view> names) const
{
    if (!lib) {
        return nullptr;
    }
    for (const auto name : names) {
        if (!lib->has(name)) {
            return nullptr;
        }
    }
    return &lib->api();
}
