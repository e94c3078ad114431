#include "files/object_records.h"

#include <array>
#include <sstream>
#include <stdexcept>

namespace object_records {
namespace {

std::string kernel_reason(const KernelApi& api)
{
    if (api.get_last_error == nullptr) {
        return "the kernel gave no reason";
    }
    std::array<char, 512> message{};
    api.get_last_error(message.data(), static_cast<int>(message.size()));
    return message[0] != '\0' ? std::string(message.data()) : std::string("the kernel gave no reason");
}

} // namespace

std::string write(const KernelApi& api, int handle)
{
    if (api.write_object_record == nullptr) {
        throw std::runtime_error("the kernel library writes no object records");
    }
    // Most records are short: a second call is needed only for a longer one.
    std::string text(4096, '\0');
    int length = api.write_object_record(handle, text.data(), static_cast<int>(text.size()));
    if (length >= static_cast<int>(text.size())) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        if (api.write_object_record(handle, text.data(), static_cast<int>(text.size())) != length) {
            throw std::runtime_error("the kernel's record changed while it was read");
        }
    }
    if (length < 0) {
        throw std::runtime_error(kernel_reason(api));
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool holds_polynomial_spline(const std::string& record)
{
    // The head is "tolvane-record", the version, "curve" or "surface", then the object's kind.
    std::istringstream words(record.substr(0, 64));
    std::string tag, version, family, kind;
    words >> tag >> version >> family >> kind;
    return kind == "bspline" || kind == "bezier";
}

ReadObject read(const KernelApi& api, const std::string& record)
{
    if (api.read_object_record == nullptr) {
        throw std::runtime_error("the kernel library reads no object records");
    }
    ReadObject object;
    int is_surface = 0;
    object.handle = api.read_object_record(record.c_str(), &is_surface);
    if (object.handle <= 0) {
        throw std::runtime_error(kernel_reason(api));
    }
    object.surface = is_surface != 0;
    return object;
}

} // namespace object_records
