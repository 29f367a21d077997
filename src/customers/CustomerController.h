#pragma once
// The brain of one customer: its look and wanted service, its walks along computed paths with a
// start and an arrival action per path, the arrival scene at its slot, anger and giving up, the
// selection outline, and the service at a station up to payment and the walk out.

#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "economy/PendingPayment.h"
#include "platform/content/EnumEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "stations/BarberKind.h"

class AIPath;
class AngerEmote;
class Animator;
class Bar_Customer_Barber;
class Bar_Customer_Wait;
class Barber_Pos;
class CharacterController;
class Customer;
class Customer_Value;
class Label;
class Outline;
class ParticleEffect;
class Seeker;
struct Path;
template <class C>
class FieldTableBuilder;

class CustomerController final : public Behaviour, public PendingPayment {
public:
    enum class CustomerState { None = 0, Waiting = 1, Leave = 2, BarBering = 3, Comoleted = 4 };
    enum class CustomerSex { Man = 0, Woman = 1 };
    friend std::span<const EnumEntry> EnumEntries(CustomerState);
    friend std::span<const EnumEntry> EnumEntries(CustomerSex);

    CustomerSex customerSex = CustomerSex::Man;
    CustomerState customerState = CustomerState::None;
    BarberKind m_BarberKind = BarberKind::None;
    Ref<CharacterController> m_CharacterCon;
    float pathSpeed = 2;
    glm::vec3 pathTargetPos{0.0f};
    Ref<Seeker> m_Seeker;
    Ref<AIPath> aiPath;
    std::vector<Ref<Outline>> m_OutLines;
    glm::vec4 outlineColor{1, 1, 1, 1};
    float outlineWidth = 4;
    Ref<Bar_Customer_Wait> m_Bar_Wait;
    Ref<Bar_Customer_Barber> m_Bar_Barber;
    std::function<void()> startPathCallback;
    std::function<void()> arrivePathCallback;
    Ref<Animator> m_Ani;
    Ref<Transform> waitPos;    // the slot given at spawn
    Ref<Barber_Pos> m_Barber;  // the station the player assigned
    Ref<Customer> m_Customer;
    Ref<Label> m_Label;
    Ref<Customer_Value> m_Value;
    // 0: giving up; 1: service complete; 2: during the service.
    std::vector<Ref<ParticleEffect>> particleSystems;
    Ref<AngerEmote> m_Emote;  // shown from the moment it turns angry

    static void Reflect(FieldTableBuilder<CustomerController>& fields);

    void Awake() override;
    // Draws the wanted service and the look; runs before the first path's callback.
    void Start() override;
    // Put away (at the end of its walk or by a level change): its visit is over, so what is left
    // of its arrival scene is dropped rather than played on an inactive customer.
    void OnDisable() override;

    void CustomerMove(const glm::vec3& targetPos);
    void ShowOrHideOutLine(bool isShow);
    // Waiting and still patient: the player may select it and send it to a station. Once the
    // patience has run out it is on its way out, even in the second before it turns to leave.
    bool CanBeServed() const;
    // Sent to a station and not yet paid: a level change now puts it away without its price.
    bool OwesPayment() const override { return customerState == CustomerState::BarBering && !paid; }
    int OwedPayment() const override;

private:
    void HideChild(int index);
    void OnPathCompleted(const Path& path);
    static Routine CheckDistance(CustomerController* self);
    void ArriveWaitPos();
    void Anger();
    void LeaveWaiting();
    static Routine BarTimeUseUp(CustomerController* self);
    glm::vec3 CustomerLeavePos() const;
    void CustomerBarber();
    static Routine CustomerArriveBarberPos(CustomerController* self);
    static Routine CustomerCompledteBarber(CustomerController* self);

    // The slot goes back once per visit, whichever of giving up and setting off comes first.
    void GiveBackWaitPos();
    void SetAnimation(const std::string& parameter, bool value);
    ParticleEffect* Effect(size_t index) const;
    bool IsWash() const { return m_BarberKind == BarberKind::WashHair; }

    bool waitPosGivenBack = false;
    bool patienceRunOut = false;
    bool paid = false;
    Coroutine distanceCheck;
};
