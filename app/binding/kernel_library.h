#pragma once

#include "binding/kernel_records.h"

#include "../../kernel/interface/tolvane.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

// Typed pointers to the kernel's interface functions, one per entry of kernel_api.def; null when
// the loaded library does not export the function.
struct KernelApi {
#define KERNEL_FUNCTION(name, origin, result, parameters) result(*name) parameters = nullptr;
#include "binding/kernel_api.def"
};

// The loaded kernel library. It is never unloaded: the kernel's registries live until the process ends.
class KernelLibrary {
public:
    // Loads the library and resolves every function of the table; throws std::runtime_error with
    // the loader's message when the library cannot be loaded.
    static std::unique_ptr<KernelLibrary> open(const std::filesystem::path& path);
    // A library over functions already resolved, as a program linked with the kernel has them:
    // it exports the functions the table holds, and has no path and no loader handle.
    static std::unique_ptr<KernelLibrary> from_table(const KernelApi& table);

    // Whether the library exports the function (only names of the table are looked up).
    bool has(std::string_view name) const;
    // Whether the library exports a symbol of exactly this name, whether or not the table lists it
    // (for a library made from a table, whether the table holds it).
    bool exports_symbol(const std::string& name) const;
    // The names of the table that the library exports, in alphabetical order.
    const std::set<std::string, std::less<>>& exported_names() const { return exported_; }
    const KernelApi& api() const { return api_; }
    const std::filesystem::path& path() const { return path_; }

private:
    KernelLibrary(std::filesystem::path path, void* handle);
    explicit KernelLibrary(const KernelApi& table);

    std::filesystem::path path_;
    void* handle_;
    KernelApi api_;
    std::set<std::string, std::less<>> exported_;
};
