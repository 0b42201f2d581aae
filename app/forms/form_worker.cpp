// Starting a form's worker thread.
#include "app/forms/form_worker.h"

#include <string>
#include <system_error>

namespace hofblick {

std::optional<ConversionError> StartWorker(std::thread& thread, std::function<void()> work) {
    try {
        // `thread` must not be joinable on entry: assigning over a joinable std::thread ends the
        // program through std::terminate, which the catch below cannot intercept.
        thread = std::thread(std::move(work));
    } catch (const std::system_error& e) {
        return ConversionError(ErrorCode::Unexpected, std::string(kMsgUnexpected) + e.what());
    }
    return std::nullopt;
}

}  // namespace hofblick
