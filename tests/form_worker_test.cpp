// A worker's result reaches its form only while the form lives; a worker starts on its thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/forms/form_worker.h"

namespace hofblick {
namespace {

// Keeps the posted tasks until the test runs them, as a view's event loop would.
struct QueueView {
    std::vector<std::function<void()>> tasks;
    void PostToUiThread(std::function<void()> task) { tasks.push_back(std::move(task)); }
    void RunAll() {
        for (auto& task : tasks) task();
        tasks.clear();
    }
};

struct CountingForm {
    int results = 0;
};

TEST(FormWorker, AResultReachesOnlyAFormThatStillLives) {
    QueueView view;
    CountingForm form;
    auto alive = std::make_shared<CountingForm*>(&form);
    const auto count = [](CountingForm& f) { ++f.results; };
    PostToLivingForm(view, std::weak_ptr<CountingForm*>(alive), count);
    view.RunAll();
    EXPECT_EQ(form.results, 1);
    PostToLivingForm(view, std::weak_ptr<CountingForm*>(alive), count);
    alive.reset();  // the form's destructor resets its pointer first
    view.RunAll();
    EXPECT_EQ(form.results, 1);
}

TEST(FormWorker, TheWorkRunsOnTheThreadStarted) {
    std::thread thread;
    std::thread::id ran;
    EXPECT_FALSE(StartWorker(thread, [&ran] { ran = std::this_thread::get_id(); }));
    ASSERT_TRUE(thread.joinable());
    const std::thread::id started = thread.get_id();
    thread.join();
    EXPECT_EQ(ran, started);
}

}  // namespace
}  // namespace hofblick
