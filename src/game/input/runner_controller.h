#pragma once

#include "framework/input/i_single_pointer_runner_input_listener.h"
#include "framework/input/single_pointer_runner_input_handler.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Steers its object sideways (world x only) with a continuous drag, smoothed
// towards the target and kept within platformLimits. A demonstration
// listener of the framework's drag handler.
class RunnerController : public host::Component,
                         public Lumfield::Ostrel::Common::Input::ISinglePointerRunnerInputListener {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    using Handler = Lumfield::Ostrel::Common::Input::SinglePointerRunnerInputHandler;

    RunnerController() = default;
    explicit RunnerController(Handler* singlePointerRunnerInputHandler)
        : singlePointerRunnerInputHandler(singlePointerRunnerInputHandler) {}

    // World units per inch of drag.
    float inputSensitivity = 5.5f;
    // Rate of the smoothing towards the target, per second.
    float lerpSpeed = 12.0f;
    // Lowest and highest x allowed.
    host::Vec2 platformLimits{-4.5f, 4.5f};

    void OnInputStart() override;
    void OnDrag(host::Vec2 cumulativeDrag) override;
    void OnInputEnd() override {}

    float TargetPosX() const { return _targetPosX; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    // Leaves the handler at once: nothing reaches a destroyed controller.
    void OnDestroy() override;

private:
    void UpdatePivots(float posX, float dragX);

    host::Ref<Handler> singlePointerRunnerInputHandler;
    float _pivotPosX = 0.0f;
    float _pivotDragX = 0.0f;
    float _targetPosX = 0.0f;
    host::Connection _handlerConnection;
};

}  // namespace NumberCubes
