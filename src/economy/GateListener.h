#pragma once
// Told when a level gate is paid in full: in that frame, before the gate leads on to the next
// level, while the finished level and its customers are still in play.

class GateListener {
public:
    virtual void OnGatePaid() = 0;

protected:
    ~GateListener() = default;
};
