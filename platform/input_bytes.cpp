// Input bytes that do not come from a file.
#include "platform/input_bytes.h"

namespace hofblick {

std::shared_ptr<const InputBytes> InputBytes::FromString(std::string bytes) {
    std::shared_ptr<InputBytes> input(new InputBytes());
    input->owned_ = std::move(bytes);
    // Taken from owned_ after the move: a short string can keep its characters inside the object
    // itself, so a pointer got from the parameter would not outlive this call.
    input->data_ = input->owned_.data();
    input->size_ = input->owned_.size();
    return input;
}

std::shared_ptr<const InputBytes> InputBytes::Borrowed(std::string_view bytes) {
    std::shared_ptr<InputBytes> input(new InputBytes());
    // owned_ stays empty and mapped_ false, so the destructor and Release leave the caller's bytes
    // alone.
    input->data_ = bytes.data();
    input->size_ = bytes.size();
    return input;
}

std::shared_ptr<const InputBytes> InputBytes::Open(const std::string& path) {
    return OpenAs(path, std::nullopt);
}

std::shared_ptr<const InputBytes> InputBytes::OpenOrExplain(const std::string& path,
                                                            std::string_view noun) {
    return OpenAs(path, noun);
}

}  // namespace hofblick
