// What the forms' worker threads share: a result reaches its form on the view's thread only while
// the form lives, and a thread that the system refuses becomes a failure to report.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "base/error.h"

namespace hofblick {

// Posts `task` through `view` (a FormView or ViewerView) to the view's thread, where it runs with
// the form if `alive` (the weak copy of the form's own pointer, which the form's destructor
// resets first) has not expired by then.
template <typename Form, typename View, typename Task>
void PostToLivingForm(View& view, std::weak_ptr<Form*> alive, Task task) {
    view.PostToUiThread([alive = std::move(alive), task = std::move(task)]() mutable {
        if (const auto form = alive.lock()) task(**form);
    });
}

// Starts `work` on `thread`. Nothing when it runs; where the system refuses a thread, nothing
// runs and the result is the failure (Unexpected, with the system's reason) that the form shows.
std::optional<ConversionError> StartWorker(std::thread& thread, std::function<void()> work);

}  // namespace hofblick
