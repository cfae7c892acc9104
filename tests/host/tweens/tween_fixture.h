#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/tasks/task.h"

namespace tweens_test {

class TweenFixture : public ::testing::Test {
protected:
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }

    host::Host host_{Quiet()};
    std::shared_ptr<host::LogCapture> log_ = host_.GetLog().StartCapture();
    host::TweenManager& tweens_ = host_.Tweens();

    host::Transform& MakeTransform(const char* name = "cube", host::SceneObject* parent = nullptr) {
        return host_.CreateObject(name, parent).GetTransform();
    }
    // Exactly representable frame durations keep the checks exact.
    void Frames(int count, float seconds = 0.125f) { host_.RunFrames(count, seconds); }
};

// A journal of events, shared by value with callbacks.
using Journal = std::shared_ptr<std::vector<std::string>>;
inline Journal MakeJournal() { return std::make_shared<std::vector<std::string>>(); }
inline std::function<void()> Note(Journal journal, std::string event) {
    return [journal, event] { journal->push_back(event); };
}

}  // namespace tweens_test
