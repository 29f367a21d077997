#pragma once
// One chair of the shop with its barber: offers service kinds, answers whether it is free and
// whether it offers a kind, flashes green or red when a customer is assigned to it, and walks its
// barber to work and back.

#include <glm/glm.hpp>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/core/Ref.h"
#include "stations/BarberKind.h"

class Animator;
class AudioSource;
class IK;
class ServiceLabel;
class Outline;
template <class C>
class FieldTableBuilder;

class Barber_Pos final : public BaseBehaviour {
public:
    enum class BarberState { Idel = 0, Busy = 1 };
    enum class BarberDirection { Left = 0, Right = 1 };
    friend std::span<const EnumEntry> EnumEntries(BarberState);
    friend std::span<const EnumEntry> EnumEntries(BarberDirection);

    BarberState barberState = BarberState::Idel;
    BarberDirection barberDirection = BarberDirection::Left;
    std::vector<BarberKind> barberKinds;
    Ref<Transform> customerPos;  // where an assigned customer walks to and stands up again
    Ref<Transform> customerAtChairPos;
    Ref<Transform> barber;
    Ref<Transform> barberStartPos;
    Ref<Transform> barberEndPos;
    Ref<Transform> m_Sex;  // the sign, shown for Man, Woman and the named stylists
    Ref<Animator> m_Ani;
    glm::vec3 customerEndRot{0.0f};  // a seated customer's world Euler angles, but for a wash
    Ref<ServiceLabel> m_Label;
    Ref<IK> m_IK;
    std::vector<Ref<Outline>> m_Outlines;
    float m_OutlineWidth = 4;
    bool isLabelShow = false;
    Ref<Transform> particlePos;  // where the hair-wash effect plays
    // The outline of a free station that offers what the selected customer wants.
    glm::vec4 highlightColor{1.0f, 0.82f, 0.1f, 1.0f};
    bool highlighted = false;
    Ref<AudioSource> m_ServiceSound;  // the "ServiceSound" child: scissors or water, looping

    static void Reflect(FieldTableBuilder<Barber_Pos>& fields);

    // Hides the station unless its object key holds 1; the first time it shows, counts it as open.
    void OnEnable() override;
    // Finds the barber's parts and the named children.
    void Awake() override;
    // Registers the kinds and applies their looks.
    void Start() override;

    bool IsBusy() const { return barberState != BarberState::Idel; }
    bool isMatching(BarberKind target) const;
    // The flash: the outline shows in `outlineColor` for 0.1 s, then the highlight comes back if
    // it is on; green sounds "right", red "wrong". Start it on any behaviour.
    Routine MathingTrueOrFalse(glm::vec4 outlineColor);
    // The selection's highlight: the outline in highlightColor while on. A flash under way shows
    // over it.
    void SetHighlight(bool on);
    // The service loop at the chair, from the first cut until the customer pays.
    void StartServiceSound();
    void StopServiceSound();
    // Busy, and the barber walks to the work spot (0.8 s) and turns to the chair.
    void BarberBusyState();
    // The barber walks back (1.2 s); the station is free when it arrives.
    void BarberIdelState();
    const glm::vec3& CystomerEndRot() const { return customerEndRot; }

private:
    static Routine Flash(Ref<Barber_Pos> station, glm::vec4 outlineColor);
    void ShowOutlines(bool show, const glm::vec4& color);
    void UpdateBarberKind();
    void _UpdateBarberKind(BarberKind barberKind);
    void SetWalk(bool walking);

    bool counted = false;  // in GameManager's station count
    int flashes = 0;       // flashes under way: the highlight takes its colour back after them
};
