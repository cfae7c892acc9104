/*
 * Gives tween tests a running host's tween manager, new transforms on demand, and a shared journal
 * that callbacks append to, so a test can check which callbacks ran and in what order.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/tasks/task.h"
#include "support/captured_host_test.h"

namespace tweens_test {

class TweenFixture : public testing_support::CapturedHostTest {
protected:
    host::TweenManager& tweens_ = host_.Tweens();

    host::Transform& MakeTransform(const char* name = "cube", host::SceneObject* parent = nullptr) {
        return host_.CreateObject(name, parent).GetTransform();
    }
};

// A journal of events, shared by value with callbacks.
using Journal = std::shared_ptr<std::vector<std::string>>;
inline Journal MakeJournal() { return std::make_shared<std::vector<std::string>>(); }
inline std::function<void()> Note(Journal journal, std::string event) {
    // The callback keeps its own reference to the vector, so the journal lives as long as a tween
    // that may still write to it.
    return [journal, event] { journal->push_back(event); };
}

}  // namespace tweens_test
