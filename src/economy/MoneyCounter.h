#pragma once
// The account as the screen shows it: the counter, the icon that money items fly to and that
// pulses as they land, and the canvas they fly on. The screen's UI manager registers as the run's
// counter, so the economy need not know the screen.

#include <glm/glm.hpp>

class Behaviour;
class GameObject;
class Transform;

class MoneyCounter {
public:
    // The run's counter (RunState); null when none is registered or it is gone.
    static MoneyCounter* Current();

    virtual void ShowMoney(int money) = 0;
    virtual Transform* MoneyIcon() const = 0;
    virtual void PulseMoneyIcon() = 0;
    // Relative to the canvas centre, in canvas units: where the main camera draws `world`.
    virtual glm::vec2 CanvasPoint(const glm::vec3& world) const = 0;
    // A money item from the pool, on the screen canvas at `canvasPoint`.
    virtual GameObject* LaunchMoneyItem(const glm::vec2& canvasPoint) = 0;

protected:
    ~MoneyCounter() = default;
    // `owner` is the behaviour that is this counter; the slot empties when it is destroyed.
    void RegisterCounter(Behaviour& owner);
};
