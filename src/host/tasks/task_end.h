#pragma once

#include <cstdint>
#include <exception>

namespace host {

// How a task handed to the host with Task::ForgetThen ended.
enum class TaskEnd : std::uint8_t {
    Completed,  // it ran to its end
    Failed,     // an exception escaped it
    Cancelled,  // TaskCancelled escaped it
    Stopped,    // its frame went before it finished (the host shut down)
};

// Told exactly once when a forgotten task ends, with the exception of a
// failed one (empty otherwise). It runs inside the task's final step, after
// the task's own code: it may start other tasks, but must not throw.
struct TaskEndHook {
    using Function = void (*)(void* context, TaskEnd end, const std::exception_ptr& error) noexcept;
    Function function = nullptr;
    void* context = nullptr;
};

}  // namespace host
