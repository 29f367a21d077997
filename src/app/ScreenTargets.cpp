/*
 * Reads the shop's interface and finds pixels where a tap would land on a given thing. The static
 * readers take values from text, icons and bars only while those are active, so hidden state gives
 * no answer. The point functions differ only in their aim offset and share AimAt, which projects
 * candidate spots through the main camera and keeps the first whose physics ray comes back with
 * the wanted object. FreeStationFor joins both halves: it reads a customer's bubble, then looks
 * for a matching station that can be tapped.
 */
#include "app/ScreenTargets.h"

#include <charconv>
#include <iterator>
#include <string>

#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/Label.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "stations/Barber_Pos.h"
#include "ui/UIManager.h"

namespace {

// Where a person's finger goes on each thing: the middle of its body, seat, floor mark or sign.
constexpr glm::vec3 kCustomerAim{0, 0.9f, 0};
constexpr glm::vec3 kStationAim{0, 0.8f, 0};
constexpr glm::vec3 kUnlockAim{0, 0.2f, 0};
constexpr glm::vec3 kGateAim{0, 1.5f, 0};

// Fractions of a thing's bounds where a finger may land when the usual spot is covered.
constexpr glm::vec3 kSpread[] = {{0.5f, 0.5f, 0.5f},  {0.5f, 0.25f, 0.5f}, {0.5f, 0.75f, 0.5f},
                                 {0.25f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}, {0.5f, 0.1f, 0.5f},
                                 {0.5f, 0.9f, 0.5f}};
// As far as the player's tap reaches.
constexpr float kTapReach = 1000;

// A null reference counts as not shown, so callers can pass optional parts of a label or bar
// without checking them first.
template <class Part>
bool PartShown(const Ref<Part>& part) {
    return part && ScreenTargets::Shown(part->gameObject());
}

// A number as a text on the screen shows it; nothing for any other text.
std::optional<int> NumberShown(const Ref<Text>& text) {
    if (!PartShown(text)) return std::nullopt;
    const std::string& shown = text->text;
    int value = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    // The number must take up the whole text: "250" gives 250, while "250 $", "1.5K" and an empty
    // text give nothing instead of a partial value.
    if (error != std::errc() || end != shown.data() + shown.size()) return std::nullopt;
    return value;
}

}  // namespace

bool ScreenTargets::Shown(const GameObject* object) {
    return object && object->activeInHierarchy();
}

std::optional<int> ScreenTargets::MoneyShown() {
    const UIManager* ui = UIManager::instance.get();
    return ui ? NumberShown(ui->money) : std::nullopt;
}

std::optional<int> ScreenTargets::PriceShown(const UnLocak_Base& point) {
    return NumberShown(point.needMoney_Tmp);
}

std::optional<BarberKind> ScreenTargets::ServiceInBubble(const CustomerController& customer) {
    const Label* bubble = customer.m_Label.get();
    if (!bubble || !Shown(bubble->gameObject())) return std::nullopt;
    // The order matters: the wash icon lies over the woman's head, so both can be active at once,
    // and testing the woman first would report a wash as a woman's cut.
    if (PartShown(bubble->label_Wash)) return BarberKind::WashHair;
    if (PartShown(bubble->label_Man)) return BarberKind::Man;
    if (PartShown(bubble->label_Woman)) return BarberKind::Woman;
    // A stylist is recognised by comparing the text with KindName for each of the four, so a
    // changed spelling on one side alone makes the bubble read as nothing.
    if (PartShown(bubble->m_Tmp))
        for (BarberKind named :
             {BarberKind::Tony, BarberKind::Bily, BarberKind::Rita, BarberKind::Almy})
            if (bubble->m_Tmp->text == KindName(named)) return named;
    return std::nullopt;
}

float ScreenTargets::PatienceShown(const CustomerController& customer) {
    const Bar_Customer_Wait* bar = customer.m_Bar_Wait.get();
    if (!bar || !Shown(bar->gameObject()) || !PartShown(bar->fillImage)) return 1.0f;
    return bar->fillImage->fillAmount();
}

std::optional<glm::vec2> ScreenTargets::CustomerPoint(const CustomerController& customer) const {
    return AimAt(*customer.gameObject(), kCustomerAim);
}

std::optional<glm::vec2> ScreenTargets::StationPoint(const Barber_Pos& station) const {
    return AimAt(*station.gameObject(), kStationAim);
}

std::optional<glm::vec2> ScreenTargets::UnlockPoint(const UnLocak_Base& point) const {
    return AimAt(*point.gameObject(), kUnlockAim);
}

std::optional<glm::vec2> ScreenTargets::GatePoint(const NextLevel& gate) const {
    return AimAt(*gate.gameObject(), kGateAim);
}

// Takes the first match in the order the scene lists stations, not the nearest. The ray casts of
// StationPoint come last in the condition, so they run only for stations that already fit.
Barber_Pos* ScreenTargets::FreeStationFor(const CustomerController& customer) const {
    const std::optional<BarberKind> wanted = ServiceInBubble(customer);
    if (!wanted) return nullptr;
    for (Barber_Pos* station : scene.FindObjectsOfType<Barber_Pos>())
        if (Shown(station->gameObject()) && !station->IsBusy() && station->isMatching(*wanted) &&
            StationPoint(*station))
            return station;
    return nullptr;
}

// Tries up to eight spots: the object's origin plus `aim`, then the seven fractions of its
// collider's bounds. Needs a main camera and a collider on the target itself; without either there
// is no point to give.
std::optional<glm::vec2> ScreenTargets::AimAt(const GameObject& target,
                                              const glm::vec3& aim) const {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Collider* collider = target.GetComponent<Collider>();
    if (!collider) return std::nullopt;
    const PlayerController* player = PlayerController::Instance();
    // The ray is limited to the layer mask held by the player controller, or to mask 1 when there
    // is no player, so it meets the same colliders as that mask selects.
    const unsigned layers = static_cast<unsigned>(player ? player->layer : 1);
    // The usual spot first, then spots spread over the thing's outline, as a finger moves to
    // where the thing is not covered by something in front of it.
    const WorldShape shape = collider->worldShape();
    glm::vec3 spots[1 + std::size(kSpread)];
    spots[0] = target.transform()->position() + aim;
    // Each fraction is applied per axis between the two corners: with x running from 2 to 6, a
    // fraction of 0.25 gives x = 3.
    for (size_t i = 0; i < std::size(kSpread); ++i)
        spots[i + 1] = glm::mix(shape.boundsMin, shape.boundsMax, kSpread[i]);
    for (const glm::vec3& spot : spots) {
        const std::optional<glm::vec2> point = OnScreen(spot);
        if (!point) continue;
        RaycastHit hit;
        // The ray must report the target itself. Another object in front, or a collider on a child
        // of the target, makes this spot fail and the next one is tried.
        if (Physics::Raycast(camera->ScreenPointToRay(*point), hit, kTapReach, layers) &&
            hit.gameObject() == &target)
            return point;
    }
    return std::nullopt;
}

std::optional<glm::vec2> ScreenTargets::OnScreen(const glm::vec3& world) const {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A point behind the camera can still project to plausible x and y, so depth is tested first;
    // the negated form also turns away a NaN depth. The screen's borders themselves count as
    // inside.
    if (!(screen.z > 0) || screen.x < 0 || screen.y < 0 ||
        screen.x > static_cast<float>(Screen::width()) ||
        screen.y > static_cast<float>(Screen::height()))
        return std::nullopt;
    return glm::vec2(screen);
}
