#pragma once
// What a player reads off the screen of the shop, and where a finger goes to reach each thing: the
// money counter, the waiting customers with the service in their bubbles, the stations, the unlock
// points with their prices and the level gate. A point is one where the main camera shows the
// thing and a tap's ray reaches its own collider, so the real ray cast decides what is hit. The
// autoplay bot plays by it; the browser build's test probe reports it.
//
// Points are in the screen's pixels, from the bottom left, as input events carry them.

#include <glm/glm.hpp>
#include <optional>

#include "stations/BarberKind.h"

class Barber_Pos;
class CustomerController;
class GameObject;
class NextLevel;
class Scene;
class UnLocak_Base;

class ScreenTargets {
public:
    explicit ScreenTargets(const Scene& shown) : scene(shown) {}

    // Whether the object shows on the screen: active in the hierarchy.
    static bool Shown(const GameObject* object);
    // The money counter at the top of the screen; nothing while it shows no number.
    static std::optional<int> MoneyShown();
    // The price an unlock point's sign shows; nothing while it shows none.
    static std::optional<int> PriceShown(const UnLocak_Base& point);
    // The service a waiting customer's bubble shows: a man's or a woman's head, the wash icon
    // (drawn over the woman's head), or a stylist's name. Nothing while the bubble is hidden
    // (walking, being served, or giving up).
    static std::optional<BarberKind> ServiceInBubble(const CustomerController& customer);
    // How full the patience bar is drawn; a bar not shown yet counts as full.
    static float PatienceShown(const CustomerController& customer);

    // Where a tap reaches each thing; nothing when it is off the screen or covered.
    std::optional<glm::vec2> CustomerPoint(const CustomerController& customer) const;
    std::optional<glm::vec2> StationPoint(const Barber_Pos& station) const;
    std::optional<glm::vec2> UnlockPoint(const UnLocak_Base& point) const;
    std::optional<glm::vec2> GatePoint(const NextLevel& gate) const;

    // A shown station, free, that offers the service in the customer's bubble and that a tap
    // reaches; null when there is none or the bubble shows nothing.
    Barber_Pos* FreeStationFor(const CustomerController& customer) const;

private:
    // A screen point where a tap's ray reaches `target`'s own collider, trying `aim` (from its
    // origin) first; nothing when it is off the screen or covered.
    std::optional<glm::vec2> AimAt(const GameObject& target, const glm::vec3& aim) const;
    // Where the main camera shows `world` on the screen; nothing when it is off the screen.
    std::optional<glm::vec2> OnScreen(const glm::vec3& world) const;

    const Scene& scene;
};
