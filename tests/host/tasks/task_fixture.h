#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/tasks/task.h"
#include "support/captured_host_test.h"

namespace tasks_test {

using HostFixture = testing_support::CapturedHostTest;

// Shared, by-value observation state for coroutines under test.
struct Trace {
    std::vector<std::string> events;
    void Add(std::string event) { events.push_back(std::move(event)); }
};
using TracePtr = std::shared_ptr<Trace>;
inline TracePtr MakeTrace() { return std::make_shared<Trace>(); }

}  // namespace tasks_test
