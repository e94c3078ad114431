#include "binding/kernel_library.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace {

template <typename Function>
void resolve(void* handle, const char* name, Function& target, std::set<std::string, std::less<>>& exported)
{
    void* symbol = dlsym(handle, name);
    if (symbol != nullptr) {
        // The loader hands out functions as object pointers; copy the bits into the typed pointer.
        static_assert(sizeof(symbol) == sizeof(target));
        std::memcpy(&target, &symbol, sizeof(target));
        exported.emplace(name);
    }
}

} // namespace

std::unique_ptr<KernelLibrary> KernelLibrary::open(const std::filesystem::path& path)
{
    // The loader knows a library already loaded by the name it was opened under: a relative name
    // would give back that library, wherever the working directory has moved since. The whole
    // path names this file alone.
    std::error_code error;
    const std::filesystem::path whole = path.is_relative() ? std::filesystem::absolute(path, error) : path;
    void* handle = dlopen((error ? path : whole).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(reason != nullptr ? reason : "unknown loader error");
    }
    return std::unique_ptr<KernelLibrary>(new KernelLibrary(path, handle));
}

KernelLibrary::KernelLibrary(std::filesystem::path path, void* handle)
    : path_(std::move(path))
    , handle_(handle)
{
#define KERNEL_FUNCTION(name, origin, result, parameters) resolve(handle_, #name, api_.name, exported_);
#include "binding/kernel_api.def"
}

std::unique_ptr<KernelLibrary> KernelLibrary::from_table(const KernelApi& table)
{
    return std::unique_ptr<KernelLibrary>(new KernelLibrary(table));
}

KernelLibrary::KernelLibrary(const KernelApi& table)
    : handle_(nullptr)
    , api_(table)
{
#define KERNEL_FUNCTION(name, origin, result, parameters)                                                              \
    if (api_.name != nullptr) {                                                                                        \
        exported_.emplace(#name);                                                                                      \
    }
#include "binding/kernel_api.def"
}

bool KernelLibrary::has(std::string_view name) const
{
    return exported_.contains(name);
}

bool KernelLibrary::exports_symbol(const std::string& name) const
{
    return handle_ != nullptr ? dlsym(handle_, name.c_str()) != nullptr : exported_.contains(name);
}
