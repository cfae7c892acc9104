#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/tasks/task.h"

namespace tasks_test {

// A quiet host whose log is captured.
class HostFixture : public ::testing::Test {
protected:
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }

    host::Host host_{Quiet()};
    std::shared_ptr<host::LogCapture> log_ = host_.GetLog().StartCapture();

    // Frames of exactly representable durations keep time checks exact.
    void Frames(int count, float seconds = 0.125f) { host_.RunFrames(count, seconds); }
    std::int64_t Frame() { return host_.GetTime().FrameCount(); }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }
};

// Shared, by-value observation state for coroutines under test.
struct Trace {
    std::vector<std::string> events;
    void Add(std::string event) { events.push_back(std::move(event)); }
};
using TracePtr = std::shared_ptr<Trace>;
inline TracePtr MakeTrace() { return std::make_shared<Trace>(); }

}  // namespace tasks_test
