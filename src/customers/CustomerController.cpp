/*
 * Drives a customer through its visit as a state machine whose walks share one route through the
 * code: CustomerMove asks the seeker for a path, OnPathCompleted picks a start and an arrival
 * action from customerState, and CheckDistance runs the arrival action once the target is near.
 * The state therefore has to be right before the path comes back. Between walks, tweens, bar
 * callbacks and coroutines play the scenes and move the state on, from waiting either to giving up
 * or to a station, payment and the exit. The tween and bar callbacks hold a Ref and test it, as
 * the customer may be gone by then.
 */
#include "customers/CustomerController.h"

#include <array>

#include "customers/AngerEmote.h"
#include "customers/Bar_Customer_Barber.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/Customer.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerSelection.h"
#include "customers/CustomerWaitPosManager.h"
#include "customers/Customer_Value.h"
#include "customers/Label.h"
#include "economy/GameManager.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "framework/Sounds.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/Tweens.h"
#include "stations/Barber_Pos.h"
#include "stations/IK.h"
#include "stations/MatchingManager.h"
#include "ui/VibratorManager.h"

namespace {
// The start action of every walk to the exit; made once and shared by all customers.
const std::function<void()>& DoNothing() {
    static const std::function<void()> nothing = [] {};
    return nothing;
}
}  // namespace

std::span<const EnumEntry> EnumEntries(CustomerController::CustomerState) {
    static constexpr std::array<EnumEntry, 5> entries{
        {{"None", 0}, {"Waiting", 1}, {"Leave", 2}, {"BarBering", 3}, {"Comoleted", 4}}};
    return entries;
}

std::span<const EnumEntry> EnumEntries(CustomerController::CustomerSex) {
    static constexpr std::array<EnumEntry, 2> entries{{{"Man", 0}, {"Woman", 1}}};
    return entries;
}

void CustomerController::Reflect(FieldTableBuilder<CustomerController>& fields) {
    fields.State("customerSex", &CustomerController::customerSex)
        .State("customerState", &CustomerController::customerState)
        .State("m_BarberKind", &CustomerController::m_BarberKind)
        .State("m_CharacterCon", &CustomerController::m_CharacterCon)
        .Field("pathSpeed", &CustomerController::pathSpeed)
        .State("pathTargetPos", &CustomerController::pathTargetPos)
        .State("m_Seeker", &CustomerController::m_Seeker)
        .State("aiPath", &CustomerController::aiPath)
        .State("m_OutLines", &CustomerController::m_OutLines)
        .Field("outlineColor", &CustomerController::outlineColor)
        .Field("outlineWidth", &CustomerController::outlineWidth)
        .State("m_Bar_Wait", &CustomerController::m_Bar_Wait)
        .State("m_Bar_Barber", &CustomerController::m_Bar_Barber)
        .State("m_Ani", &CustomerController::m_Ani)
        .State("waitPos", &CustomerController::waitPos)
        .State("m_Barber", &CustomerController::m_Barber)
        .State("m_Customer", &CustomerController::m_Customer)
        .State("m_Label", &CustomerController::m_Label)
        .State("m_Value", &CustomerController::m_Value)
        .Field("particleSystems", &CustomerController::particleSystems)
        .State("waitPosGivenBack", &CustomerController::waitPosGivenBack)
        .State("patienceRunOut", &CustomerController::patienceRunOut)
        .State("paid", &CustomerController::paid)
        .State("m_Emote", &CustomerController::m_Emote);
}

void CustomerController::Awake() {
    customerState = CustomerState::None;
    m_CharacterCon = GetComponent<CharacterController>();
    m_Seeker = GetComponent<Seeker>();
    aiPath = GetComponent<AIPath>();
    // These searches have to happen here, before Start calls HideChild, which may switch the parts
    // off. The emote alone is searched for with true, so it may start inactive.
    m_Bar_Wait = gameObject()->GetComponentInChildren<Bar_Customer_Wait>();
    m_Bar_Barber = gameObject()->GetComponentInChildren<Bar_Customer_Barber>();
    m_Label = gameObject()->GetComponentInChildren<Label>();
    m_Value = gameObject()->GetComponentInChildren<Customer_Value>();
    m_Emote = gameObject()->GetComponentInChildren<AngerEmote>(true);
}

void CustomerController::Start() {
    const MatchingManager* matching = MatchingManager::Instance();
    m_BarberKind = matching ? matching->CheckKind() : BarberKind::None;
    // Has to come before the searches below: they don't ask for inactive objects, so they find the
    // outlines, animator and Customer of the look that stays.
    HideChild(Random::Range(0, 4));
    m_OutLines.clear();
    for (Outline* outline : gameObject()->GetComponentsInChildren<Outline>())
        m_OutLines.emplace_back(outline);
    m_Ani = gameObject()->GetComponentInChildren<Animator>();
    m_Customer = gameObject()->GetComponentInChildren<Customer>();
}

void CustomerController::OnDisable() {
    // Put away in the chair by a level change: the station's loop ends with the service.
    if (OwesPayment() && m_Barber) m_Barber->StopServiceSound();
    Tweens::Kill(transform());
    // The bar's growth is a tween on the bar's own transform, so killing those on the customer
    // doesn't reach it.
    if (m_Bar_Wait) Tweens::Kill(m_Bar_Wait->transform());
}

bool CustomerController::CanBeServed() const {
    return customerState == CustomerState::Waiting && !patienceRunOut;
}

int CustomerController::OwedPayment() const { return m_Value ? m_Value->Value() : 0; }

// Children 0 and 1 are the women, 2 and 3 the men. The loop switches off the other children too,
// not just the other looks, so a part placed after the fourth child stays hidden until it is shown
// again.
void CustomerController::HideChild(int index) {
    customerSex = index <= 1 ? CustomerSex::Woman : CustomerSex::Man;
    const std::vector<Transform*> children = transform()->Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (static_cast<int>(i) != index) children[i]->gameObject()->SetActive(false);
}

void CustomerController::CustomerMove(const glm::vec3& targetPos) {
    pathTargetPos = targetPos;
    // CheckDistance sets the speed to 0 on arrival, so it has to be restored for the next walk.
    if (aiPath) aiPath->maxSpeed = pathSpeed;
    if (m_Seeker)
        m_Seeker->StartPath(transform()->localPosition(), targetPos,
                            [this](const Path& path) { OnPathCompleted(path); });
}

void CustomerController::OnPathCompleted(const Path&) {
    switch (customerState) {
        case CustomerState::None:
            startPathCallback = [this] { SetAnimation(NameCode::Ani_Walk, true); };
            arrivePathCallback = [this] { ArriveWaitPos(); };
            break;
        case CustomerState::Leave:
            startPathCallback = [this] {
                // Anger sets just one of the two, chosen by sex; clearing both saves asking which.
                SetAnimation(NameCode::Ani_Anger_Man, false);
                SetAnimation(NameCode::Ani_Anger_Woman, false);
                SetAnimation(NameCode::Ani_Walk, true);
            };
            arrivePathCallback = [this] { gameObject()->SetActive(false); };
            break;
        case CustomerState::BarBering:
            startPathCallback = [this] { CustomerBarber(); };
            arrivePathCallback = [this] { StartCoroutine(CustomerArriveBarberPos(this)); };
            break;
        case CustomerState::Comoleted:
            // Replaces the action left from the walk to the station, or CustomerBarber would run
            // again. No walk animation is needed here, as Ani_Walk has stayed on since that walk.
            startPathCallback = DoNothing();
            arrivePathCallback = [this] {
                if (CustomerManager* customers = CustomerManager::Instance())
                    customers->DeleteCustomerController(this);
                SetAnimation(NameCode::Ani_Walk, false);
                gameObject()->SetActive(false);
            };
            break;
        default:
            break;
    }
    if (startPathCallback) startPathCallback();
    // Stops the previous watch so that one arrival can't be handled twice. The new watch starts
    // after the start action because CustomerBarber stops all coroutines and would take it down as
    // well.
    if (distanceCheck) StopCoroutine(distanceCheck);
    distanceCheck = StartCoroutine(CheckDistance(this));
}

Routine CustomerController::CheckDistance(CustomerController* self) {
    for (;;) {
        // An agent radius of 0.5 counts as arrived within 0.55 of the target; without aiPath the
        // reach is 0.05.
        const float reach = (self->aiPath ? self->aiPath->radius : 0.0f) + 0.05f;
        if (glm::distance(self->transform()->position(), self->pathTargetPos) <= reach) {
            if (self->aiPath) self->aiPath->maxSpeed = 0;
            // Works on a copy, so the action being run stays alive even if arrivePathCallback is
            // given a new one meanwhile.
            const std::function<void()> arrive = self->arrivePathCallback;
            if (arrive) arrive();
            break;
        }
        co_await NextPhysicsStep();
    }
    co_await NextFrame();
}

void CustomerController::ArriveWaitPos() {
    // Path movement is off while the tween slides the customer from within reach onto the exact
    // slot, so the two don't pull against each other; it comes back after 0.2 seconds.
    if (aiPath) aiPath->SetEnabled(false);
    const Ref<CustomerController> self(this);
    Tweens::Move(transform(), pathTargetPos, 0.2f).OnComplete([self] {
        if (self && self->aiPath) self->aiPath->SetEnabled(true);
    });
    Tween turn = Tweens::Rotate(transform(), {0, 0, 0}, 0.5f).OnComplete([self] {
        if (!self) return;
        // Set only when the turn is done, so CanBeServed stays false while the customer is still
        // settling in.
        self->customerState = CustomerState::Waiting;
        ShowPart(self->m_Value.get(), true);
        ShowPart(self->m_Label.get(), true);
        if (self->m_Label) self->m_Label->UpdateLabel(self->m_BarberKind, self->m_Value.get());
    });
    // The drain starts about 3 seconds after arrival: 0.5 for the turn, 2 of pause and 0.5 for the
    // bar to grow. The state is tested again at both later stages because the player may have sent
    // the customer to a station by then.
    Tweens::CreateSequence().Append(turn).AppendInterval(2).AppendCallback([self] {
        if (!self || self->customerState != CustomerState::Waiting || !self->m_Bar_Wait) return;
        Transform* bar = self->m_Bar_Wait->transform();
        bar->SetLocalScale(glm::vec3(0));
        // The bar has to be active before UpdateBar, since Drain's loop ends at once on an
        // inactive object.
        bar->gameObject()->SetActive(true);
        Tweens::Scale(bar, glm::vec3(1), 0.5f).SetEase(Ease::OutCubic).OnComplete([self] {
            if (!self || self->customerState != CustomerState::Waiting || !self->m_Bar_Wait) return;
            self->m_Bar_Wait->UpdateBar(
                [self] {
                    if (self) self->LeaveWaiting();
                },
                [self] {
                    if (self) self->Anger();
                });
        });
    });
    SetAnimation(NameCode::Ani_Walk, false);
}

// Leaves the state at Waiting, so an angry customer can still be served until its patience runs
// out.
void CustomerController::Anger() {
    Sounds::Play(NameCode::SoundAngry);
    ShowPart(m_Emote.get(), true);
    SetAnimation(
        customerSex == CustomerSex::Woman ? NameCode::Ani_Anger_Woman : NameCode::Ani_Anger_Man,
        true);
}

void CustomerController::LeaveWaiting() {
    patienceRunOut = true;
    // Runs on the customer rather than on the bar, because Drain switches the bar's object off as
    // soon as this callback returns.
    StartCoroutine(BarTimeUseUp(this));
}

Routine CustomerController::BarTimeUseUp(CustomerController* self) {
    self->ShowOrHideOutLine(false);
    for (CustomerSelection* selection :
         self->gameObject()->scene().FindObjectsOfType<CustomerSelection>(true))
        selection->CustomerLeaves(*self);
    ShowPart(self->m_Bar_Wait.get(), false);
    ShowPart(self->m_Label.get(), false);
    ShowPart(self->m_Value.get(), false);
    self->GiveBackWaitPos();
    Sounds::Play(NameCode::SoundLeave);
    ParticleEffect* puff = self->Effect(0);
    if (puff) {
        puff->gameObject()->SetActive(true);
        puff->Play();
    }
    co_await WaitForSeconds(1);
    if (puff) puff->Stop();
    // Set before CustomerMove, as OnPathCompleted reads it to choose the walk that ends with the
    // customer switched off.
    self->customerState = CustomerState::Leave;
    self->CustomerMove(self->CustomerLeavePos());
}

// The exit lies 6 to 8 units along x, towards plus when z is at least 0.6 and towards minus
// otherwise. With a draw of 7, a customer at x 1 and z 2 heads for x 8, and one at x 1 and z 0 for
// x -6.
glm::vec3 CustomerController::CustomerLeavePos() const {
    const float d = Random::Range(6.0f, 8.0f);
    const glm::vec3 at = transform()->position();
    return at + glm::vec3(at.z >= 0.6f ? d : -d, 0, 0);
}

void CustomerController::ShowOrHideOutLine(bool isShow) {
    for (const Ref<Outline>& outline : m_OutLines) {
        if (!outline) continue;
        outline->OutlineColor = outlineColor;
        outline->HideOrShowOutLine(isShow, outlineColor, outlineWidth);
    }
    // The selected customer looks round at the player for a moment.
    const Camera* camera = Camera::main();
    CharacterRig* rig = m_Ani ? m_Ani->GetComponent<CharacterRig>() : nullptr;
    if (isShow && camera && rig) rig->Glance(camera->transform()->position(), 1.2f);
}

void CustomerController::CustomerBarber() {
    StopAllCoroutines();
    // The watch has just been stopped with the rest, so its handle is cleared and OnPathCompleted
    // doesn't stop it a second time.
    distanceCheck = {};
    ShowOrHideOutLine(false);
    GiveBackWaitPos();
    SetAnimation(NameCode::Ani_Anger_Man, false);
    SetAnimation(NameCode::Ani_Anger_Woman, false);
    ShowPart(m_Emote.get(), false);
    SetAnimation(NameCode::Ani_Walk, true);
    // The drain runs on the bar, out of reach of StopAllCoroutines above; hiding the bar is what
    // ends it, since its loop tests activeSelf.
    ShowPart(m_Bar_Wait.get(), false);
    ShowPart(m_Label.get(), false);
    ShowPart(m_Value.get(), false);
}

Routine CustomerController::CustomerArriveBarberPos(CustomerController* self) {
    co_await NextFrame();
    Barber_Pos* station = self->m_Barber.get();
    if (!station) co_return;
    glm::vec3 seat = station->CystomerEndRot();
    // A wash ignores the station's own end rotation and turns the customer a quarter to the side
    // given by barberDirection.
    if (self->IsWash())
        seat = station->barberDirection == Barber_Pos::BarberDirection::Left ? glm::vec3(0, 90, 0)
                                                                             : glm::vec3(0, -90, 0);
    const Ref<CustomerController> customer(self);
    Tweens::Rotate(self->transform(), seat, 0.3f).OnComplete([customer] {
        if (!customer) return;
        // Both are switched off before the customer is put on the chair, so that neither moves it
        // while it sits or lies there; CustomerCompledteBarber switches them on again.
        if (customer->m_CharacterCon) customer->m_CharacterCon->SetEnabled(false);
        if (customer->aiPath) customer->aiPath->SetEnabled(false);
        customer->SetAnimation(customer->IsWash() ? NameCode::Ani_Lie : NameCode::Ani_Sit, true);
        if (Barber_Pos* at = customer->m_Barber.get(); at && at->customerAtChairPos)
            customer->transform()->SetPosition(at->customerAtChairPos->position());
    });
    // Slightly longer than the 0.3 second turn, so the customer is in the chair before isIK is
    // set.
    co_await WaitForSeconds(0.35);
    if (self->m_Barber && self->m_Barber->m_IK) self->m_Barber->m_IK->isIK = true;
    co_await WaitForSeconds(0.2);
    if (!self->IsWash()) {
        if (ParticleEffect* service = self->Effect(2)) {
            // The effect takes the colour of the hair that shows, or black without a Customer; a
            // wash skips this effect.
            service->material()->SetColor(self->m_Customer ? self->m_Customer->ReturnColor()
                                                           : glm::vec4(0, 0, 0, 1));
            service->gameObject()->SetActive(true);
            service->Play();
        }
    }
    if (self->m_Barber) self->m_Barber->StartServiceSound();
    if (Bar_Customer_Barber* bar = self->m_Bar_Barber.get()) {
        // Activated first, or Fill would end without its callback. That callback is what starts
        // CustomerCompledteBarber, on the customer because the bar is switched off right after it.
        bar->gameObject()->SetActive(true);
        bar->UpdateBar([customer] {
            if (customer) customer->StartCoroutine(CustomerCompledteBarber(customer.get()));
        });
    }
}

Routine CustomerController::CustomerCompledteBarber(CustomerController* self) {
    VibratorManager::Trigger(1);
    // Set before the first wait, so OwesPayment is false from here on and a price already handed
    // to PickMoney isn't reported as still owed.
    self->paid = true;
    if (self->m_Barber) self->m_Barber->StopServiceSound();
    Sounds::Play(NameCode::SoundPay);
    // The payment is the game manager's routine, not the customer's: a level change may put the
    // customer away before the money has left it, and the price is earned all the same.
    if (GameManager* game = GameManager::Instance())
        game->StartCoroutine(game->PickMoney(self->gameObject(), 1, false,
                                             self->m_Value ? self->m_Value->Value() : 0));
    if (ParticleEffect* service = self->Effect(2)) service->Stop();
    if (self->m_Customer) self->m_Customer->ShowCompletedHair();
    if (ParticleEffect* done = self->Effect(1)) {
        done->gameObject()->SetActive(true);
        if (self->IsWash() && self->m_Barber && self->m_Barber->particlePos)
            done->transform()->SetPosition(self->m_Barber->particlePos->position());
        done->Play();
    }
    co_await WaitForSeconds(1.5);
    Barber_Pos* station = self->m_Barber.get();
    // Moves the customer from the chair back to the station's standing place while the controller
    // and path movement are still off; they come on below, ready for the walk out.
    if (station && station->customerPos)
        self->transform()->SetPosition(station->customerPos->position());
    self->SetAnimation(self->IsWash() ? NameCode::Ani_Lie : NameCode::Ani_Sit, false);
    if (self->m_CharacterCon) self->m_CharacterCon->SetEnabled(true);
    if (self->aiPath) self->aiPath->SetEnabled(true);
    // Has to be set before CustomerMove, or OnPathCompleted would choose the walk to the station
    // again.
    self->customerState = CustomerState::Comoleted;
    const CustomerWaitPosManager* route = CustomerWaitPosManager::Instance();
    if (route && route->customerLeaveEndPos)
        self->CustomerMove(route->customerLeaveEndPos->position());
    // Comes last, when the customer is out of the chair and its walk to the exit has been
    // requested.
    if (station) station->BarberIdelState();
}

void CustomerController::GiveBackWaitPos() {
    if (!waitPos || waitPosGivenBack) return;
    waitPosGivenBack = true;
    if (CustomerWaitPosManager* slots = CustomerWaitPosManager::Instance())
        slots->PutWaitPos(waitPos.get());
}

void CustomerController::SetAnimation(const std::string& parameter, bool value) {
    if (m_Ani) m_Ani->SetBool(parameter, value);
}

// Gives null for an index past the end or an empty entry, so a customer with fewer effects goes
// through the same steps without them; callers test the result.
ParticleEffect* CustomerController::Effect(size_t index) const {
    return index < particleSystems.size() ? particleSystems[index].get() : nullptr;
}
