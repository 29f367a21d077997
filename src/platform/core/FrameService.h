#pragma once
// An engine service that takes part in the frame at fixed points (physics contacts, path
// results, input, tweens, rendering). Each hook is called once per frame, in the frame's order.

class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void AfterPhysicsStep() {}  // step 2, after each physics step's FixedUpdate round
    virtual void DeliverResults() {}    // step 3
    virtual void PollInput() {}         // step 5
    virtual void StepTweens() {}        // step 8
    virtual void Render() {}            // step 10
};
