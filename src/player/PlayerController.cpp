#include "player/PlayerController.h"

#include <functional>
#include <vector>

#include "customers/CustomerController.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "player/FingerSearch.h"
#include "stations/Barber_Pos.h"
#include "ui/VibratorManager.h"

namespace {
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr float kTapReach = 1000;

// The station a tapped part belongs to: its barber, seat and counter carry the station's tag and
// sit under the object that holds its Barber_Pos.
Barber_Pos* StationOf(const GameObject& part) {
    for (const Transform* at = part.transform(); at; at = at->parent())
        if (Barber_Pos* station = at->gameObject()->GetComponent<Barber_Pos>()) return station;
    return nullptr;
}
}  // namespace

void PlayerController::Reflect(FieldTableBuilder<PlayerController>& fields) {
    fields.State("currentCustomer", &PlayerController::currentCustomer)
        .State("isMouseDown", &PlayerController::isMouseDown)
        .State("durationTime", &PlayerController::durationTime)
        .State("layer", &PlayerController::layer);
}

void PlayerController::Start() { layer = 1; }

namespace {
// Shared by every hold: made once, so holding the gate allocates nothing per frame.
const std::function<void()>& GatePaid() {
    static const std::function<void()> completed = [] {
        if (LevelManager* levels = LevelManager::Instance()) levels->NextLevel();
    };
    return completed;
}

// A press that a button of the interface takes (the settings button, its open panel and the dim
// screen around it) is the interface's, not a tap on the shop behind it.
bool TakenByInterface() {
    EventSystem* events = Engine::Current().Service<EventSystem>();
    return events && events->ButtonAt(Input::mousePosition()) != nullptr;
}
}  // namespace

void PlayerController::Update() {
    if (Input::GetMouseButtonDown(0) && !TakenByInterface()) Press();
    if (Input::GetMouseButtonUp(0)) isMouseDown = false;
    if (Input::GetMouseButton(0)) Hold();
}

GameObject* PlayerController::PointedAt() const {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, kTapReach,
                          static_cast<unsigned>(layer)))
        return nullptr;
    return hit.gameObject();
}

CustomerController* PlayerController::WaitingCustomerNearFinger() const {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const std::vector<CustomerController*> customers =
        gameObject()->scene().FindObjectsOfType<CustomerController>();
    return FingerSearch::NearestWaiting(*camera, Input::mousePosition(), customers);
}

void PlayerController::Press() {
    GameObject* tapped = PointedAt();
    // A customer under the ray decides alone: one who walks, sits or leaves ignores the tap
    // rather than passing it to a waiting neighbour the player did not aim at.
    if (tapped && tapped->CompareTag(NameCode::Customer)) {
        CustomerController* customer = tapped->GetComponent<CustomerController>();
        if (customer && customer->CanBeServed()) CutClickCustomer(customer);
        return;
    }
    // A waiting customer within a finger's width comes before whatever else the ray hit. A
    // customer is a small target that players aim for and miss by a fingertip, while a station,
    // a pad or the gate is large and stands apart from the queue: a tap that lands on one of them
    // and also touches a waiting customer was meant for the customer.
    if (CustomerController* customer = WaitingCustomerNearFinger()) {
        CutClickCustomer(customer);
        return;
    }
    if (!tapped) return;
    if (tapped->CompareTag(NameCode::UnLock)) {
        if (UnLocak_Base* point = tapped->GetComponent<UnLocak_Base>()) point->UpdateBar();
    } else if (tapped->CompareTag(NameCode::NextLevel)) {
        isMouseDown = true;
        durationTime = 0;
    } else if (tapped->CompareTag(NameCode::Barber)) {
        if (Barber_Pos* station = StationOf(*tapped)) TapStation(*station);
    }
}

void PlayerController::Hold() {
    if (!isMouseDown) return;
    GameObject* held = PointedAt();
    if (!held) return;
    if (!held->CompareTag(NameCode::NextLevel)) {
        isMouseDown = false;
        return;
    }
    NextLevel* gate = held->GetComponent<NextLevel>();
    if (!gate) return;
    durationTime += Time::deltaTime();
    const int offered = static_cast<int>(durationTime * 5);
    gate->costSpeed = offered;
    gate->UpdateBar(offered, GatePaid());
}

void PlayerController::TapStation(Barber_Pos& station) {
    CustomerController* customer = currentCustomer.get();
    if (!customer || station.IsBusy()) return;
    // The selection may have run out of patience since it was tapped; it is leaving.
    if (!customer->CanBeServed()) {
        currentCustomer = nullptr;
        return;
    }
    if (!station.isMatching(customer->m_BarberKind)) {
        VibratorManager::Trigger(3);
        StartCoroutine(station.MathingTrueOrFalse(kRed));
        return;
    }
    VibratorManager::Trigger(1);
    StartCoroutine(station.MathingTrueOrFalse(kGreen));
    station.BarberBusyState();
    customer->m_Barber = &station;
    customer->customerState = CustomerController::CustomerState::BarBering;
    customer->CustomerMove(station.customerPos ? station.customerPos->position()
                                               : station.transform()->position());
    currentCustomer = nullptr;
}

void PlayerController::CutClickCustomer(CustomerController* customer) {
    VibratorManager::Trigger(1);
    if (CustomerController* selected = currentCustomer.get()) {
        if (selected == customer) return;
        selected->ShowOrHideOutLine(false);
        currentCustomer = nullptr;
    }
    currentCustomer = customer;
    customer->ShowOrHideOutLine(true);
}

void PlayerController::Init() { currentCustomer = nullptr; }

CustomerController* PlayerController::CurrentCustomer() const { return currentCustomer.get(); }

void PlayerController::SetCurrentCustomer(CustomerController* customer) {
    currentCustomer = customer;
}

void PlayerController::CustomerLeaves(const CustomerController& customer) {
    if (currentCustomer.get() == &customer) currentCustomer = nullptr;
}
