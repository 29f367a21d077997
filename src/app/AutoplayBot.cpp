#include "app/AutoplayBot.h"

#include <charconv>
#include <iterator>
#include <string>

#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/Label.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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

// Summed frame durations fall a hair short of a round time; that must not cost a frame.
constexpr double kDueEpsilon = 1e-9;

bool Shown(const GameObject* object) { return object && object->activeInHierarchy(); }

template <class Part>
bool Shown(const Ref<Part>& part) {
    return part && Shown(part->gameObject());
}

// A number as a text on the screen shows it; nothing for any other text.
std::optional<int> NumberShown(const Ref<Text>& text) {
    if (!Shown(text)) return std::nullopt;
    const std::string& shown = text->text;
    int value = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (error != std::errc() || end != shown.data() + shown.size()) return std::nullopt;
    return value;
}

// The money counter at the top of the screen.
std::optional<int> MoneyShown() {
    const UIManager* ui = UIManager::instance.get();
    return ui ? NumberShown(ui->money) : std::nullopt;
}

// The service a waiting customer's bubble shows: a man's or a woman's head, the wash icon (drawn
// over the woman's head), or a stylist's name. Nothing while the bubble is hidden (walking,
// being served, or giving up).
std::optional<BarberKind> ServiceInBubble(const CustomerController& customer) {
    const Label* bubble = customer.m_Label.get();
    if (!bubble || !Shown(bubble->gameObject())) return std::nullopt;
    if (Shown(bubble->label_Wash)) return BarberKind::WashHair;
    if (Shown(bubble->label_Man)) return BarberKind::Man;
    if (Shown(bubble->label_Woman)) return BarberKind::Woman;
    if (Shown(bubble->m_Tmp))
        for (BarberKind named :
             {BarberKind::Tony, BarberKind::Bily, BarberKind::Rita, BarberKind::Almy})
            if (bubble->m_Tmp->text == KindName(named)) return named;
    return std::nullopt;
}

// How full the patience bar is drawn; a bar not shown yet counts as full.
float PatienceShown(const CustomerController& customer) {
    const Bar_Customer_Wait* bar = customer.m_Bar_Wait.get();
    if (!bar || !Shown(bar->gameObject()) || !Shown(bar->fillImage)) return 1.0f;
    return bar->fillImage->fillAmount();
}

}  // namespace

AutoplayBot::AutoplayBot(Engine& runningEngine, ScriptedInputBackend& device, uint64_t seed)
    : engine(runningEngine), input(device), pace(seed ^ 0x5eedb07ULL) {
    // A person looks at the shop for a moment before the first tap.
    React(engine.clock.time);
}

void AutoplayBot::PollInput() {
    const double now = engine.clock.time;
    if (holding) {
        KeepHolding(now);
        return;
    }
    if (now + kDueEpsilon < nextActionAt) return;
    if (Act(now)) {
        ++actionCount;
        React(now);
    } else {
        // Nothing to do: look again a little later.
        nextActionAt = now + pace.Range(kReactMin, kReactMax) * 0.5;
    }
}

bool AutoplayBot::Act(double now) {
    if (ServeWaitingCustomer()) return true;
    if (BuyUnlockPoint()) return true;
    return StartGateHold(now);
}

bool AutoplayBot::ServeWaitingCustomer() {
    // The second tap of an assignment: the station, if the tapped customer still waits for one.
    if (CustomerController* customer = selected.get()) {
        selected = nullptr;
        if (ServiceInBubble(*customer) && Shown(customer->gameObject()))
            if (Barber_Pos* station = FreeStationFor(*customer))
                if (const auto point = AimAt(*station->gameObject(), kStationAim)) {
                    Tap(*point);
                    return true;
                }
    }
    // The first tap: the most impatient waiting customer that a free station can serve.
    CustomerController* chosen = nullptr;
    glm::vec2 chosenAt{0.0f};
    float leastPatience = 2.0f;
    for (CustomerController* customer : engine.scene.FindObjectsOfType<CustomerController>()) {
        if (!Shown(customer->gameObject()) || !ServiceInBubble(*customer)) continue;
        if (!FreeStationFor(*customer)) continue;
        const auto point = AimAt(*customer->gameObject(), kCustomerAim);
        if (!point) continue;
        const float patience = PatienceShown(*customer);
        if (patience < leastPatience) {
            leastPatience = patience;
            chosen = customer;
            chosenAt = *point;
        }
    }
    if (!chosen) return false;
    selected = chosen;
    Tap(chosenAt);
    return true;
}

bool AutoplayBot::BuyUnlockPoint() {
    const std::optional<int> money = MoneyShown();
    if (!money) return false;
    for (UnLocak_Base* point : engine.scene.FindObjectsOfType<UnLocak_Base>()) {
        if (!Shown(point->gameObject())) continue;
        const std::optional<int> price = NumberShown(point->needMoney_Tmp);
        if (!price || *price > *money) continue;
        if (const auto at = AimAt(*point->gameObject(), kUnlockAim)) {
            Tap(*at);
            return true;
        }
    }
    return false;
}

bool AutoplayBot::StartGateHold(double now) {
    const std::optional<int> money = MoneyShown();
    if (!money || *money <= 0) return false;
    for (NextLevel* gate : engine.scene.FindObjectsOfType<NextLevel>()) {
        if (!Shown(gate->gameObject())) continue;
        const auto at = AimAt(*gate->gameObject(), kGateAim);
        if (!at) continue;
        holding = true;
        heldGate = gate;
        heldAt = *at;
        holdStartedAt = now;
        input.Queue(InputEvent::MouseDown(heldAt));
        return true;
    }
    return false;
}

void AutoplayBot::KeepHolding(double now) {
    const NextLevel* gate = heldGate.get();
    const std::optional<int> money = MoneyShown();
    const bool goOn = gate && Shown(gate->gameObject()) && money && *money > 0 &&
                      now - holdStartedAt + kDueEpsilon < kLongestHold;
    if (goOn) return;
    input.Queue(InputEvent::MouseUp(heldAt));
    holding = false;
    heldGate = nullptr;
    React(now);
}

Barber_Pos* AutoplayBot::FreeStationFor(const CustomerController& customer) const {
    const std::optional<BarberKind> wanted = ServiceInBubble(customer);
    if (!wanted) return nullptr;
    for (Barber_Pos* station : engine.scene.FindObjectsOfType<Barber_Pos>())
        if (Shown(station->gameObject()) && !station->IsBusy() && station->isMatching(*wanted) &&
            AimAt(*station->gameObject(), kStationAim))
            return station;
    return nullptr;
}

std::optional<glm::vec2> AutoplayBot::AimAt(const GameObject& target, const glm::vec3& aim) const {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Collider* collider = target.GetComponent<Collider>();
    if (!collider) return std::nullopt;
    const PlayerController* player = PlayerController::Instance();
    const unsigned layers = static_cast<unsigned>(player ? player->layer : 1);
    // The usual spot first, then spots spread over the thing's outline, as a finger moves to
    // where the thing is not covered by something in front of it.
    const WorldShape shape = collider->worldShape();
    glm::vec3 spots[1 + std::size(kSpread)];
    spots[0] = target.transform()->position() + aim;
    for (size_t i = 0; i < std::size(kSpread); ++i)
        spots[i + 1] = glm::mix(shape.boundsMin, shape.boundsMax, kSpread[i]);
    for (const glm::vec3& spot : spots) {
        const std::optional<glm::vec2> point = OnScreen(spot);
        if (!point) continue;
        RaycastHit hit;
        if (Physics::Raycast(camera->ScreenPointToRay(*point), hit, kTapReach, layers) &&
            hit.gameObject() == &target)
            return point;
    }
    return std::nullopt;
}

std::optional<glm::vec2> AutoplayBot::OnScreen(const glm::vec3& world) const {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (!(screen.z > 0) || screen.x < 0 || screen.y < 0 ||
        screen.x > static_cast<float>(Screen::width()) ||
        screen.y > static_cast<float>(Screen::height()))
        return std::nullopt;
    return glm::vec2(screen);
}

void AutoplayBot::Tap(glm::vec2 point) { input.Tap(point); }

void AutoplayBot::React(double now) { nextActionAt = now + pace.Range(kReactMin, kReactMax); }
