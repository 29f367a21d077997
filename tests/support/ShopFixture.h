#pragma once
// The real game played through the pointer, as a person plays it: taps and holds at the screen
// points where the main camera shows things, so the real ray cast decides what is hit.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "stations/Barber_Pos.h"
#include "support/ScriptedInputFixture.h"

class ShopFixture : public ScriptedGameFixture {
protected:
    void SetMoney(int amount) {
        GameManager& game = *GameManager::Instance();
        game.UpdateMoney(amount - game.Money());
    }
    // Level01's first unlock point and its gate.
    UnLocak_Base& Pad() { return *Object("Level01/UnLock01")->GetComponent<UnLocak_Base>(); }
    NextLevel& Gate() { return *Object("Level01/Gate")->GetComponent<NextLevel>(); }
    std::vector<CustomerController*> Customers() {
        return engine().scene.FindObjectsOfType<CustomerController>();
    }
    template <class Done>
    bool RunUntil(Done done, double limit) {
        const double end = engine().clock.time + limit;
        while (!done() && engine().clock.time < end) Frames(1);
        return done();
    }
    glm::vec2 ScreenPoint(const glm::vec3& world) {
        const glm::vec3 screen = Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // A press and a release where `world` is drawn; two frames pass.
    void TapWorld(const glm::vec3& world) { Tap(ScreenPoint(world)); }
    // A finger held where `world` is drawn for `seconds`, then lifted.
    void HoldWorld(const glm::vec3& world, double seconds) { Hold(ScreenPoint(world), seconds); }
    void TapCustomer(const CustomerController& customer) {
        TapWorld(customer.transform()->position() + glm::vec3(0, 0.9f, 0));
    }
    void TapStation(const Barber_Pos& station) {
        TapWorld(station.transform()->position() + glm::vec3(0, 0.8f, 0));
    }
    Barber_Pos* Station(const std::string& name) {
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (station->gameObject()->name == name) return station;
        return nullptr;
    }
    // Pulses whose log line starts with `prefix` ("vibrate 80 ms" is the heavy one).
    int Vibrations(const std::string& prefix) {
        int count = 0;
        for (const std::string& line : log->lines)
            if (line.rfind(prefix, 0) == 0) ++count;
        return count;
    }
    CustomerWaitPosManager& Slots() { return *CustomerWaitPosManager::Instance(); }
    PlayerController& Player() { return *PlayerController::Instance(); }
};
