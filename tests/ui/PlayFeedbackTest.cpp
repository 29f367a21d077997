// What the player sees answer their play in the real game: the stations a selection may go to,
// the counter counting to the account, the cue of a price the account cannot pay, the anger over
// a customer's head and the celebration that covers the change to the next level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/AngerEmote.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/Customer_Value.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stations/Barber_Pos.h"
#include "support/ShopFixture.h"
#include "ui/LevelCompletePanel.h"
#include "ui/UIManager.h"

namespace {

using State = CustomerController::CustomerState;

// Drives the real game and reads back what is on show. The helpers fall into two groups: those
// that act or let time run, and those that only look at stations, the counter or the stored
// settings.
class PlayFeedback : public ShopFixture {
protected:
    // The first step of Level01 with a second slot and, if asked, the gate shown.
    void StartShop(bool gate = false) {
        // The flags go straight into the settings database before the game starts on it, and
        // reset() closes this store first so that the two do not hold it together.
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("Level01WaitArea02", 1);
        if (gate) store->SetInt("Level01Gate", 1);
        store.reset();
        Start();
        Frames(2);
    }
    glm::vec3 GateSpot() { return Gate().transform()->position() + glm::vec3(0, 1.5f, 0); }
    // Sets the account to exactly the price, so the purchase succeeds and leaves nothing over,
    // then taps slightly above the pad's origin.
    void BuyThePad() {
        SetMoney(Pad().totalNeedMoney);
        TapWorld(Pad().transform()->position() + glm::vec3(0, 0.2f, 0));
    }
    // Runs the game for up to 15 s until a customer other than `besides` can be served. Returns
    // null if none turns up, and the last match if several are ready in the same step.
    CustomerController* NextWaiting(const CustomerController* besides = nullptr) {
        CustomerController* found = nullptr;
        RunUntil(
            [&] {
                for (CustomerController* customer : Customers())
                    if (customer != besides && customer->CanBeServed()) found = customer;
                return found != nullptr;
            },
            15);
        return found;
    }
    // Drawn with the outline's passes, in the highlight's colour.
    static bool Highlighted(const Barber_Pos& station) {
        // Only the first outline and its first renderer are examined, so both lists need an entry.
        // The fill material must be the chair's last one and carry the highlight colour; an
        // outline drawn in another colour, such as the green flash, does not count.
        const Outline* outline = station.m_Outlines.front().get();
        const MeshRenderer* chair = outline->renderers.front().get();
        return chair->sharedMaterials.back() == outline->outlineFillMaterial &&
               outline->outlineFillMaterial->GetColor(Material::kOutlineColor) ==
                   station.highlightColor;
    }
    std::vector<std::string> HighlightedStations() {
        std::vector<std::string> names;
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (Highlighted(*station)) names.push_back(station->gameObject()->name);
        // Sorted, as is the list from FreeStationsFor, so that the two compare equal whatever
        // order the scene search gives.
        std::ranges::sort(names);
        return names;
    }
    // The expected side of the highlight checks, worked out from each station's state and kind
    // without looking at its outline.
    std::vector<std::string> FreeStationsFor(BarberKind kind) {
        std::vector<std::string> names;
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (!station->IsBusy() && station->isMatching(kind))
                names.push_back(station->gameObject()->name);
        std::ranges::sort(names);
        return names;
    }
    // Returns null when no station fits. The tests dereference the result directly, so they need a
    // free station of that kind.
    Barber_Pos* FreeStationFor(BarberKind kind) {
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (!station->IsBusy() && station->isMatching(kind)) return station;
        return nullptr;
    }
    std::string Counter() { return UIManager::instance->money->text; }
    // The default of -1 tells a key that was never stored from a stored 0.
    int Stored(const std::string& key) { return engine().settings().GetInt(key, -1); }
};

TEST_F(PlayFeedback, TheFreeStationsOfTheWantedServiceAreHighlightedWhileTheSelectionLasts) {
    StartShop();
    BuyThePad();  // a women's chair and a second men's chair beside the first
    CustomerController* first = NextWaiting();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(HighlightedStations().empty()) << "nothing selected";

    TapCustomer(*first);
    const std::vector<std::string> offered = FreeStationsFor(first->m_BarberKind);
    ASSERT_FALSE(offered.empty());
    // The free chairs of both kinds together outnumber those of the wanted kind, so a highlight on
    // every station would fail the comparison that follows.
    EXPECT_LT(offered.size(),
              FreeStationsFor(BarberKind::Man).size() + FreeStationsFor(BarberKind::Woman).size())
        << "some open station offers something else";
    EXPECT_EQ(HighlightedStations(), offered);

    Barber_Pos* chair = FreeStationFor(first->m_BarberKind);
    TapStation(*chair);
    ASSERT_EQ(first->customerState, State::BarBering);
    RunFor(0.15);  // past the green flash
    EXPECT_TRUE(HighlightedStations().empty()) << "the selection ended with the assignment";

    CustomerController* second = NextWaiting(first);
    ASSERT_NE(second, nullptr);
    TapCustomer(*second);
    EXPECT_EQ(HighlightedStations(), FreeStationsFor(second->m_BarberKind))
        << "a busy chair is not offered";
    EXPECT_FALSE(Highlighted(*chair));
}

TEST_F(PlayFeedback, TheCounterCountsToTheAccountWhileTheAccountIsExactAtOnce) {
    StartShop();
    // The half second lets the label finish any count towards 0, so that the next count has a
    // known start.
    SetMoney(0);
    RunFor(0.5);
    ASSERT_EQ(Counter(), "0");

    // No frame runs between this call and the four checks after it: the account and the stored
    // value change inside the call, while the label waits for time to pass.
    GameManager::Instance()->UpdateMoney(100);
    EXPECT_EQ(GameManager::Instance()->Money(), 100);
    EXPECT_EQ(Stored(NameCode::TotalMoney), 100);
    EXPECT_EQ(Counter(), "0") << "the figure has not moved yet";
    RunFor(UIManager::kCountSeconds / 2);
    const int halfway = std::stoi(Counter());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    // The extra 0.05 s carries the count past its end, wherever the frames happen to fall.
    RunFor(UIManager::kCountSeconds / 2 + 0.05);
    EXPECT_EQ(Counter(), "100");

    GameManager::Instance()->UpdateMoney(-40);
    EXPECT_EQ(Stored(NameCode::TotalMoney), 60);
    RunFor(UIManager::kCountSeconds / 2);
    // On the way from 100 to 60 the label must still be above its goal at half time; a label that
    // jumped would already read 60.
    EXPECT_GT(std::stoi(Counter()), 60) << "counting down";
    RunFor(UIManager::kCountSeconds / 2 + 0.05);
    EXPECT_EQ(Counter(), "60");
}

TEST_F(PlayFeedback, APriceTheAccountCannotPayShakesAndFlashesRedAndTakesNothing) {
    StartShop(true);
    UnLocak_Base& pad = Pad();
    // One short of the price, the smallest shortfall that must still be refused.
    SetMoney(pad.totalNeedMoney - 1);
    Text& price = *pad.needMoney_Tmp;
    // Colour and position are taken before the tap, because the cue changes both and must bring
    // both back.
    const glm::vec4 color = price.color;
    const glm::vec3 rest = price.transform()->localPosition();
    // Vibrations are counted from here on as differences, so earlier ones do not disturb the
    // checks.
    const int heavy = Vibrations("vibrate 80 ms");

    TapWorld(pad.transform()->position() + glm::vec3(0, 0.2f, 0));
    EXPECT_EQ(GameManager::Instance()->Money(), pad.totalNeedMoney - 1);
    EXPECT_EQ(Stored(NameCode::TotalMoney), pad.totalNeedMoney - 1);
    EXPECT_TRUE(pad.gameObject()->activeSelf());
    EXPECT_EQ(Vibrations("vibrate 80 ms"), heavy + 1) << "the wrong-station buzz";
    EXPECT_GT(price.color.r, 0.8f);
    EXPECT_LT(price.color.g, color.g) << "flashed red";
    EXPECT_NE(price.transform()->localPosition(), rest) << "shaking";
    RunFor(0.5);
    // Compared exactly, not within a tolerance: the cue has to restore the original values, or
    // repeated refusals would let the price drift.
    EXPECT_EQ(price.color, color);
    EXPECT_EQ(price.transform()->localPosition(), rest);

    // A hold on the gate with an empty account: one cue for the hold, nothing paid.
    SetMoney(0);
    const int owed = Gate().currentNeedMoney;
    HoldWorld(GateSpot(), 1);
    // Two more than at the start: one buzz from the pad and one from the whole second of holding
    // the gate. A cue repeated during the hold would push the count higher.
    EXPECT_EQ(Vibrations("vibrate 80 ms"), heavy + 2);
    EXPECT_EQ(Gate().currentNeedMoney, owed);
    EXPECT_EQ(LevelManager::Instance()->LevelNum(), 1);
}

TEST_F(PlayFeedback, AnAngryCustomerShowsItOverItsHead) {
    StartShop();
    CustomerController* customer = NextWaiting();
    ASSERT_NE(customer, nullptr);
    const AngerEmote* emote = customer->m_Emote.get();
    ASSERT_NE(emote, nullptr);
    const Image& patience = *customer->m_Bar_Wait->fillImage;
    // The two levels bracket the change. The emote must be hidden when the bar first reaches 0.65
    // or less, and shown once it is at 0.59 or less.
    ASSERT_TRUE(RunUntil([&] { return patience.fillAmount() <= 0.65f; }, 15));
    EXPECT_FALSE(emote->gameObject()->activeInHierarchy()) << "still patient";
    ASSERT_TRUE(RunUntil([&] { return patience.fillAmount() <= 0.59f; }, 2));
    EXPECT_TRUE(emote->gameObject()->activeInHierarchy()) << "angry";
    EXPECT_GT(emote->transform()->localScale().x, 0.0f);
    // Nobody serves this customer, so it runs out of patience by itself.
    ASSERT_TRUE(RunUntil([&] { return customer->customerState == State::Leave; }, 10));
    EXPECT_TRUE(emote->gameObject()->activeInHierarchy()) << "and it walks off angry";
}

TEST_F(PlayFeedback, TheGatesPaymentCoversTheLevelChangeCelebratesAndUncoversTheNextLevel) {
    StartShop(true);
    CustomerController* customer = NextWaiting();
    ASSERT_NE(customer, nullptr);
    TapCustomer(*customer);
    TapStation(*FreeStationFor(customer->m_BarberKind));
    // The seated customer has not paid yet, which is what the unpaid note on the celebration
    // needs.
    ASSERT_TRUE(customer->OwesPayment());
    // Read now, while the customer's level is still the current one; the customer is not touched
    // again after the change.
    const int price = customer->m_Value->Value();

    SetMoney(1000);
    // Kept only for comparison and never dereferenced, so it does not matter what happens to the
    // old level's object.
    const GameObject* finished = LevelManager::Instance()->CurrentLevel();
    const glm::vec2 gate = ScreenPoint(GateSpot());
    // The button goes down and stays down. With no fixed hold time, RunUntil can stop at the first
    // step in which the current level differs, and the cover is then examined at that very moment.
    Scripted().Queue(InputEvent::MouseDown(gate));
    ASSERT_TRUE(RunUntil([&] { return LevelManager::Instance()->CurrentLevel() != finished; }, 5));
    const LevelCompletePanel& panel =
        *Object("Canvas/LevelComplete")->GetComponent<LevelCompletePanel>();
    // The frame of the swap is drawn behind the cover.
    ASSERT_TRUE(panel.gameObject()->activeInHierarchy());
    EXPECT_EQ(panel.cover->color.a, 1.0f);
    EXPECT_EQ(panel.title->text, "Level 01 complete!");
    ASSERT_TRUE(panel.unpaidNote->gameObject()->activeInHierarchy());
    // Exactly one customer was seated and owing, so the note uses the singular and that customer's
    // price alone.
    EXPECT_EQ(panel.unpaidNote->text, "1 customer left before paying: $" + std::to_string(price));
    EXPECT_EQ(Stored(NameCode::LevelNum), 2) << "saved in the frame of the last payment";

    Scripted().Queue(InputEvent::MouseUp(gate));
    // Stops 0.05 s short of the cover's end. The next run makes up that remainder and adds half
    // the fade, which lands between opaque and clear.
    RunFor(panel.coverSeconds - 0.05);
    EXPECT_EQ(panel.cover->color.a, 1.0f) << "still covered while the next level settles";
    RunFor(0.05 + panel.fadeSeconds / 2);
    EXPECT_GT(panel.cover->color.a, 0.0f);
    EXPECT_LT(panel.cover->color.a, 1.0f) << "fading";
    bool confetti = false;
    // One burst still playing is enough, as the bursts need not all run at the same time.
    for (const Ref<ParticleEffect>& burst : panel.confetti) confetti |= burst->isPlaying();
    EXPECT_TRUE(confetti);
    RunFor(panel.bannerSeconds);
    EXPECT_FALSE(panel.gameObject()->activeInHierarchy()) << "over";
    EXPECT_EQ(panel.cover->color.a, 0.0f);
}

}  // namespace
