#include "files/object_records.h"

#include <array>
#include <stdexcept>
#include <vector>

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
    const int length = api.write_object_record(handle, nullptr, 0);
    if (length < 0) {
        throw std::runtime_error(kernel_reason(api));
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (api.write_object_record(handle, text.data(), static_cast<int>(text.size())) != length) {
        throw std::runtime_error("the kernel's record changed while it was read");
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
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
