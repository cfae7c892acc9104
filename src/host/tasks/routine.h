#pragma once

#include <cstdint>
#include <memory>

namespace host {

class TaskScheduler;

namespace detail {
// Lets handles notice that their scheduler is gone.
struct SchedulerAnchor {
    TaskScheduler* scheduler = nullptr;
};
}  // namespace detail

// A weak handle to a routine. Safe to keep after the routine has ended and
// after the host is gone; stopping an ended routine does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class TaskScheduler;
    friend void StopRoutine(const RoutineHandle& routine);
    RoutineHandle(std::shared_ptr<detail::SchedulerAnchor> anchor, std::uint32_t slot, std::uint32_t generation)
        : anchor_(std::move(anchor)), slot_(slot), generation_(generation) {}

    std::shared_ptr<detail::SchedulerAnchor> anchor_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace host
