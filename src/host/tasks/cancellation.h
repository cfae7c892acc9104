#pragma once

#include <exception>
#include <memory>

namespace host {

// Thrown into a task when a wait it is in ends as cancelled: its token was
// cancelled, the tween it waited for was killed, or the task it awaited was
// stopped before finishing. A task that lets it escape ends as cancelled;
// that is quiet (never logged as a failure).
class TaskCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the task was cancelled"; }
};

namespace detail {
struct CancellationState {
    bool cancelled = false;
};
}  // namespace detail

// The listening side of a CancellationSource. Cheap to copy; a default token
// can never be cancelled. Waits given a token end as cancelled (TaskCancelled)
// at the first frame-update phase that sees the cancellation.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCancelled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw TaskCancelled();
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> state_;
};

// Cancels every token taken from it. Copies share one state, so a copy can
// cancel for the original; tokens stay valid after the source is gone.
class CancellationSource {
public:
    CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}

    CancellationToken Token() const { return CancellationToken(state_); }
    void Cancel() { state_->cancelled = true; }
    bool IsCancellationRequested() const { return state_->cancelled; }

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace host
