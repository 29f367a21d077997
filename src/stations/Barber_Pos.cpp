/*
 * Runs one chair of the shop and its barber. Awake finds the barber, label, outlines and sound
 * among the children; Start then adds the offered kinds to the level's pool and sets the sign and
 * label by them. A service begins with BarberBusyState, which takes the station and walks the
 * barber to work, and ends with BarberIdelState, which frees it once the barber is back. Flashes
 * and the highlight share the same outlines, so the flash counter and the highlighted flag settle
 * which colour shows.
 */
#include "stations/Barber_Pos.h"

#include <algorithm>
#include <array>

#include "economy/GameManager.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "framework/Sounds.h"
#include "levels/DataManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Outline.h"
#include "platform/tween/Tweens.h"
#include "stations/IK.h"
#include "stations/MatchingManager.h"
#include "stations/ServiceLabel.h"

std::span<const EnumEntry> EnumEntries(Barber_Pos::BarberState) {
    static constexpr std::array<EnumEntry, 2> entries{{{"Idel", 0}, {"Busy", 1}}};
    return entries;
}

std::span<const EnumEntry> EnumEntries(Barber_Pos::BarberDirection) {
    static constexpr std::array<EnumEntry, 2> entries{{{"Left", 0}, {"Right", 1}}};
    return entries;
}

void Barber_Pos::Reflect(FieldTableBuilder<Barber_Pos>& fields) {
    // The members registered with State are those this class sets itself; it does not write the
    // ones registered with Field.
    fields.State("barberState", &Barber_Pos::barberState)
        .Field("barberDirection", &Barber_Pos::barberDirection)
        .Field("barberKinds", &Barber_Pos::barberKinds)
        .Field("customerPos", &Barber_Pos::customerPos)
        .State("customerAtChairPos", &Barber_Pos::customerAtChairPos)
        .State("barber", &Barber_Pos::barber)
        .State("barberStartPos", &Barber_Pos::barberStartPos)
        .State("barberEndPos", &Barber_Pos::barberEndPos)
        .Field("m_Sex", &Barber_Pos::m_Sex)
        .State("m_Ani", &Barber_Pos::m_Ani)
        .State("customerEndRot", &Barber_Pos::customerEndRot)
        .State("m_Label", &Barber_Pos::m_Label)
        .State("m_IK", &Barber_Pos::m_IK)
        .State("m_Outlines", &Barber_Pos::m_Outlines)
        .Field("m_OutlineWidth", &Barber_Pos::m_OutlineWidth)
        .State("isLabelShow", &Barber_Pos::isLabelShow)
        .Field("particlePos", &Barber_Pos::particlePos)
        .Field("highlightColor", &Barber_Pos::highlightColor)
        .State("highlighted", &Barber_Pos::highlighted)
        .State("m_ServiceSound", &Barber_Pos::m_ServiceSound);
}

void Barber_Pos::OnEnable() {
    // A hidden station leaves before the counted flag is set, so it is still counted when a later
    // enable finds it revealed.
    if (!DataManager::IsRevealed(*gameObject())) {
        gameObject()->SetActive(false);
        return;
    }
    // Counted as soon as it shows rather than on its first frame: the game's first frame picks
    // the camera by the count, and stations that counted after it would zoom out over 2 s.
    if (counted) return;
    // The flag stays set, so switching the station off and on again does not count it twice.
    counted = true;
    if (GameManager* game = GameManager::Instance()) game->UpdateBarberCount();
}

void Barber_Pos::Awake() {
    m_Ani = gameObject()->GetComponentInChildren<Animator>();
    m_IK = gameObject()->GetComponentInChildren<IK>();
    // The hands start out following the animation alone, until isIK is set.
    if (m_IK) m_IK->isIK = false;
    barber = transform()->Find(NameCode::Barber);
    barberStartPos = transform()->Find(NameCode::BarberStartPos);
    barberEndPos = transform()->Find(NameCode::BarberEndPos);
    customerAtChairPos = transform()->Find(NameCode::CustomerAtChairPos);
    m_Label = gameObject()->GetComponentInChildren<ServiceLabel>();
    m_Outlines.clear();
    for (Outline* outline : gameObject()->GetComponentsInChildren<Outline>())
        m_Outlines.emplace_back(outline);
    if (Transform* sound = transform()->Find(NameCode::ServiceSound))
        m_ServiceSound = sound->gameObject()->GetComponent<AudioSource>();
}

void Barber_Pos::Start() {
    // Stations sharing a kind add it to the pool once. The order in which stations start decides
    // which kind comes first, and CheckKind hands out that first kind while few stations are open.
    if (MatchingManager* matching = MatchingManager::Instance())
        for (BarberKind kind : barberKinds) matching->AddKind(kind);
    customerEndRot =
        barberDirection == BarberDirection::Left ? glm::vec3(0, -90, 0) : glm::vec3(0, 90, 0);
    UpdateBarberKind();
}

bool Barber_Pos::isMatching(BarberKind target) const {
    return std::find(barberKinds.begin(), barberKinds.end(), target) != barberKinds.end();
}

Routine Barber_Pos::MathingTrueOrFalse(glm::vec4 outlineColor) { return Flash(this, outlineColor); }

// Static and holding a Ref, so the routine can run on another behaviour and notice after the wait
// that the station is gone.
Routine Barber_Pos::Flash(Ref<Barber_Pos> station, glm::vec4 outlineColor) {
    // The player's controller flashes green for an assignment and red for a refusal.
    Sounds::Play(outlineColor.g > outlineColor.r ? NameCode::SoundRight : NameCode::SoundWrong);
    // Counts overlapping flashes: two of them take the counter through 1, 2, 1, 0, and only the
    // one that brings it to 0 restores the highlight.
    ++station->flashes;
    station->ShowOutlines(true, outlineColor);
    co_await WaitForSeconds(0.1);
    if (!station) co_return;
    --station->flashes;
    station->ShowOutlines(false, outlineColor);
    // The outlines share one colour: the highlight's comes back with the last flash's end.
    if (station->flashes == 0 && station->highlighted) {
        // The hide and the show cancel out in the number of passes, so the highlight keeps its
        // single pair and only the colour changes back.
        station->ShowOutlines(false, station->highlightColor);
        station->ShowOutlines(true, station->highlightColor);
    }
}

void Barber_Pos::SetHighlight(bool on) {
    // A repeated call must stop here: a second show would add a pass pair that the single hide
    // later leaves behind.
    if (highlighted == on) return;
    highlighted = on;
    // A flash under way keeps its colour until it ends.
    const Outline* first = m_Outlines.empty() ? nullptr : m_Outlines.front().get();
    ShowOutlines(on, flashes > 0 && first ? first->OutlineColor : highlightColor);
}

// Each show adds a pass pair that one hide takes away again, so the flashes and the highlight
// each take back only their own.
void Barber_Pos::ShowOutlines(bool show, const glm::vec4& color) {
    for (const Ref<Outline>& outline : m_Outlines)
        if (outline) outline->HideOrShowOutLine(show, color, m_OutlineWidth);
}

void Barber_Pos::StartServiceSound() {
    if (m_ServiceSound) Sounds::Play(*m_ServiceSound);
}

void Barber_Pos::StopServiceSound() {
    if (m_ServiceSound) m_ServiceSound->Stop();
}

// The state changes before the walk starts, so IsBusy holds at once and not only after the 0.8 s.
// Without a barber or a work spot the station still becomes busy, just with no walk.
void Barber_Pos::BarberBusyState() {
    barberState = BarberState::Busy;
    if (m_Label) m_Label->gameObject()->SetActive(false);
    if (!barber || !barberEndPos) return;
    Tweens::Move(barber.get(), barberEndPos->position(), 0.8f)
        .OnStart([this] { SetWalk(true); })
        .OnUpdate([this] {
            // Aims the barber at the goal on each update of the move; the turn to the working
            // direction follows on arrival and takes another 0.3 s.
            if (barberEndPos) barber->LookAt(barberEndPos->position());
        })
        .OnComplete([this] {
            Tweens::LocalRotate(barber.get(), {0, -90, 0}, 0.3f);
            SetWalk(false);
        });
}

// The station stays busy during the 1.2 s walk, so it cannot count as free while its barber is
// still on the way.
void Barber_Pos::BarberIdelState() {
    // A left chair or a wash station turns its idle barber to 180 degrees; a right chair offering
    // only Man leaves it at 0.
    const bool facesBack =
        barberDirection == BarberDirection::Left || isMatching(BarberKind::WashHair);
    const glm::vec3 idleRotation = facesBack ? glm::vec3(0, 180, 0) : glm::vec3(0);
    // With nobody to walk or nowhere to go, no tween would ever complete, so the station is freed
    // right here.
    if (!barber || !barberStartPos) {
        barberState = BarberState::Idel;
        return;
    }
    Tweens::Move(barber.get(), barberStartPos->position(), 1.2f)
        .OnStart([this] {
            SetWalk(true);
            // Lets go of the hand targets as the walk begins, so the hands do not stay behind at
            // the chair.
            if (m_IK) m_IK->isIK = false;
        })
        .OnUpdate([this] {
            if (barberStartPos) barber->LookAt(barberStartPos->position());
        })
        .OnComplete([this, idleRotation] {
            // isLabelShow keeps what UpdateBarberKind found, so a chair whose label was hidden
            // from the start, such as one for Man, does not gain one after its first service.
            if (isLabelShow && m_Label) m_Label->gameObject()->SetActive(true);
            Tweens::LocalRotate(barber.get(), idleRotation, 0.3f);
            SetWalk(false);
            barberState = BarberState::Idel;
        });
}

void Barber_Pos::UpdateBarberKind() {
    // Each kind overwrites the look of the one before, so the last one decides: Man followed by
    // WashHair ends with the sign hidden and the wash label shown.
    for (BarberKind kind : barberKinds) _UpdateBarberKind(kind);
    isLabelShow = m_Label && m_Label->gameObject()->activeInHierarchy();
}

void Barber_Pos::_UpdateBarberKind(BarberKind barberKind) {
    switch (barberKind) {
        case BarberKind::None:
            ShowPart(m_Sex.get(), false);
            ShowPart(m_Label.get(), false);
            break;
        case BarberKind::Man:
        case BarberKind::Woman:
            ShowPart(m_Sex.get(), true);
            ShowPart(m_Label.get(), false);
            break;
        case BarberKind::WashHair:
            ShowPart(m_Sex.get(), false);
            ShowPart(m_Label.get(), true);
            if (m_Label) m_Label->SetWash(true);
            break;
        // The named stylists land here: Tony shows the sign and a label reading "Tony", with the
        // wash icon switched off so the name can be seen.
        default:
            ShowPart(m_Sex.get(), true);
            ShowPart(m_Label.get(), true);
            if (m_Label) {
                m_Label->SetWash(false);
                m_Label->SetTem(KindName(barberKind));
            }
            break;
    }
}

void Barber_Pos::SetWalk(bool walking) {
    if (m_Ani) m_Ani->SetBool(NameCode::Ani_Walk, walking);
}
