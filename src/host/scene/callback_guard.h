#pragma once

#include <exception>

namespace host {

class Component;
class Log;

// Calls component callbacks: anything a callback throws is logged as an
// error naming the component's type and the callback, and the caller goes
// on. It also knows whether a callback is running, so destroyed objects are
// not freed under one.
class CallbackGuard {
public:
    explicit CallbackGuard(Log& log) : log_(log) {}
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

    template <class F>
    void Invoke(Component& component, const char* callbackName, F&& call) {
        ++depth_;
        try {
            call();
        } catch (const std::exception& e) {
            LogFailure(component, callbackName, e.what());
        } catch (...) {
            LogFailure(component, callbackName, "unknown exception");
        }
        --depth_;
    }

    bool InCallback() const { return depth_ > 0; }
    // Host shutdown: whatever was running is over.
    void Reset() { depth_ = 0; }

private:
    void LogFailure(Component& component, const char* callbackName, const char* what);

    Log& log_;
    int depth_ = 0;
};

}  // namespace host
