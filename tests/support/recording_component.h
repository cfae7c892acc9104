#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/scene/component.h"

namespace testing_support {

// Appends "<label>.<Callback>" to a shared journal for every lifecycle call,
// and runs an optional action inside a chosen callback.
class RecordingComponent : public host::Component {
public:
    using Journal = std::vector<std::string>;
    using Action = std::function<void(RecordingComponent&)>;

    RecordingComponent(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    // Runs `action` the next time `callback` ("OnCreate", "OnUpdate", ...) is called.
    void Inside(std::string callback, Action action) {
        hooks_.push_back({std::move(callback), std::move(action)});
    }

    const std::string& Label() const { return label_; }

protected:
    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnStart() override { Record("OnStart"); }
    void OnUpdate() override { Record("OnUpdate"); }
    void OnPhysicsStep() override { Record("OnPhysicsStep"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* callback);

    struct Hook {
        std::string callback;
        Action action;
    };
    Journal* journal_;
    std::string label_;
    std::vector<Hook> hooks_;
};

}  // namespace testing_support
