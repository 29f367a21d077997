/*
 * Plays one level with the bot in a game without a window and turns what happens into a printed
 * timeline. RunBalanceCommand puts the level number into a scratch store, starts a Game on it and
 * steps it frame by frame. The store's change observer brings money, unlock and level writes to
 * Timeline, which also compares customer states after each frame. A level number above the played
 * one means the gate was paid: it ends the loop and decides the return value. The number must be
 * stored before the Game is made, and the observer must be cleared before the Timeline goes.
 */
#include "app/BalanceCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "customers/CustomerController.h"
#include "customers/Customer_Value.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kDefaultCap = 1200;
// Game seconds between two money lines.
constexpr double kMoneyEvery = 30;

// A saved-data folder that lives as long as the run: removed on every way out of the command,
// which is why nothing may leave the command as an exception (an uncaught one unwinds nothing).
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (temporary / "barbershop-balance-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so `pattern` names a real folder only after it
        // succeeds. On failure `path` stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // needs it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;  // empty when none could be made
};

// Game time as the timeline's first column; `width` 0 leaves it unpadded.
std::string Seconds(double time, int width = 7) {
    char text[32];
    // The `*` takes the width from the argument: 12.3 at width 7 gives three spaces and "12.3 s",
    // which keeps the column aligned.
    std::snprintf(text, sizeof text, "%*.1f s", width, time);
    return text;
}

// What the run shows, gathered from the saved-data changes the game commits and from the
// customers' states, without a hand in the game's rules.
class Timeline {
public:
    Timeline(Game& played, int levelNumber, int moneyAtStart, std::ostream& to)
        : game(played), level(levelNumber), out(to), money(moneyAtStart) {}

    // Told every committed change of the store.
    void Changed(const SettingsStore::Change& change) {
        // Deleted keys and changes without a value say nothing about progress. The next test drops
        // values that are not integers.
        if (change.kind != SettingsStore::Change::Kind::Write || !change.value) return;
        const auto* number = std::get_if<int64_t>(change.value);
        if (!number) return;
        const double now = game.engine().clock.time;
        if (change.key == NameCode::TotalMoney) {
            // Kept from the writes themselves, so "money left" in a later line is the amount last
            // written before that line was printed.
            money = static_cast<int>(*number);
            return;
        }
        if (change.key == NameCode::LevelNum) {
            // While level 3 is played, a write of 3 is ignored and a write of 4 marks the gate as
            // paid. Later level writes change nothing, so the first time stands.
            if (*number <= level || gatePaidAt) return;
            gatePaidAt = now;
            const NextLevel* gate = GateInPlay();
            gatePrice = gate ? gate->totalNeedMoney : 0;
            out << Seconds(now) << "  gate paid: " << (gate ? gate->gameObject()->name : "the gate")
                << " for " << gatePrice << " (money left " << money << ")\n";
            return;
        }
        // An unlock point counts as bought when 0 is written under its object's key. Zeros under
        // other keys match no point in the loop and print nothing.
        if (*number != 0) return;
        for (const UnLocak_Base* point :
             game.engine().scene.FindObjectsOfType<UnLocak_Base>(true)) {
            if (DataManager::ObjectKey(*point->gameObject()) != change.key) continue;
            ++unlocks;
            unlockSpend += point->totalNeedMoney;
            out << Seconds(now) << "  unlock bought: " << point->gameObject()->name << " for "
                << point->totalNeedMoney << " (money left " << money << ")\n";
            return;
        }
    }

    // After every frame: customers that finished or gave up, and the money line when it is due.
    void Observe() {
        const double now = game.engine().clock.time;
        for (CustomerController* customer :
             game.engine().scene.FindObjectsOfType<CustomerController>()) {
            // The pointer goes into the vector, which may move its elements when it grows, so it
            // is looked up again for each customer and not kept.
            Seen* seen = Find(customer);
            if (!seen) {
                // A first sighting only records the state. A line needs a change between two
                // calls.
                customers.push_back({customer, customer->customerState});
                continue;
            }
            const auto was = seen->state;
            seen->state = customer->customerState;
            using State = CustomerController::CustomerState;
            // Counting changes instead of states keeps a customer that stays in Comoleted or Leave
            // for many frames from being counted in each of them.
            if (seen->state == was) continue;
            if (seen->state == State::Comoleted) {
                const int price = customer->m_Value ? customer->m_Value->Value() : 0;
                ++served;
                earned += price;
                out << Seconds(now) << "  customer served: " << KindName(customer->m_BarberKind)
                    << ", pays " << price << "\n";
            } else if (seen->state == State::Leave) {
                ++lost;
                out << Seconds(now) << "  customer lost: " << KindName(customer->m_BarberKind)
                    << " gave up\n";
            }
        }
        // Summed steps of 1/60 s can land a hair below 30, and the 1e-9 lets such a frame still
        // print the 30 s line. The loop catches up if one frame passes several marks, and each
        // line carries the time it was due.
        while (now + 1e-9 >= nextMoneyAt) {
            out << Seconds(nextMoneyAt) << "  money " << money << "\n";
            nextMoneyAt += kMoneyEvery;
        }
    }

    void Summary(double cap) const {
        const double now = game.engine().clock.time;
        out << "summary: level " << level;
        if (gatePaidAt)
            out << " done in " << Seconds(*gatePaidAt, 0);
        else
            out << " not done in " << cap << " s";
        out << "; " << unlocks << " unlocks for " << unlockSpend << ", gate " << gatePrice << "; "
            << served << " customers served for " << earned << ", " << lost
            << " lost; money at end " << money << " after " << Seconds(now, 0) << "\n";
    }

    bool done() const { return gatePaidAt.has_value(); }

private:
    struct Seen {
        // A Ref reads empty once its object is gone, so a new customer placed at the address of a
        // removed one is not taken for it.
        Ref<CustomerController> customer;
        CustomerController::CustomerState state;
    };

    Seen* Find(const CustomerController* customer) {
        for (Seen& seen : customers)
            if (seen.customer.get() == customer) return &seen;
        return nullptr;
    }
    // The first gate found under the current level, or null when there is no manager, level or
    // gate. The caller then prints "the gate" with price 0.
    const NextLevel* GateInPlay() const {
        const LevelManager* levels = LevelManager::Instance();
        const GameObject* current = levels ? levels->CurrentLevel() : nullptr;
        if (!current) return nullptr;
        const auto gates = current->GetComponentsInChildren<NextLevel>(true);
        return gates.empty() ? nullptr : gates.front();
    }

    Game& game;
    int level;
    std::ostream& out;
    int money = 0;
    int unlocks = 0;
    int unlockSpend = 0;
    int gatePrice = 0;
    std::optional<double> gatePaidAt;
    int served = 0;
    int earned = 0;
    int lost = 0;
    // The first money line comes at 30 s, not at the start.
    double nextMoneyAt = kMoneyEvery;
    std::vector<Seen> customers;
};

}  // namespace

int RunBalanceCommand(int level, const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Declared before the game so that it is destroyed after it: the folder must stay while the
    // game has its store there.
    ScratchFolder data;
    if (data.path.empty()) {
        err << "barbershop: balance needs a temporary folder and none could be made\n";
        return 2;
    }
    RunOptions run;
    run.headless = true;
    run.autoplay = true;
    run.fixedDt = kFrame;
    run.seed = options.seed;
    run.assetsDir = options.assetsDir;
    run.dataDir = data.path;
    const double cap = options.seconds.value_or(kDefaultCap);
    int status = 1;
    try {
        // The temporary store is gone at the end of this statement, before the Game is made on the
        // same folder.
        SqliteSettingsStore(data.path).SetInt(NameCode::LevelNum, level);
        Game game(run);
        game.Start();
        // The observer is not set yet, so the starting money has to be read from the manager.
        Timeline timeline(game, level,
                          GameManager::Instance() ? GameManager::Instance()->Money() : 0, out);
        const std::string levelName =
            LevelManager::Instance() && LevelManager::Instance()->CurrentLevel()
                ? LevelManager::Instance()->CurrentLevel()->name
                : "?";
        out << "balance: " << levelName << " (level " << level << "), seed " << run.seed
            << ", frames of 1/60 s, at most " << cap << " s of game time\n";
        // Set after Start, so writes made while the game starts do not appear as events. The
        // lambda holds a reference to the local timeline.
        SettingsStore::SetChangeObserver(
            [&timeline](const SettingsStore::Change& change) { timeline.Changed(change); });
        // With the tolerance, a clock a rounding error short of the cap counts as having reached
        // it, which saves an extra frame.
        while (!timeline.done() && game.engine().clock.time + 1e-9 < cap) {
            game.Frame(kFrame);
            // Also runs for the frame that paid the gate, so customers who finish in it are still
            // counted.
            timeline.Observe();
        }
        // Locals are destroyed in reverse order, the timeline before the game, so a write made
        // while the game closes must find no observer.
        SettingsStore::SetChangeObserver(nullptr);
        timeline.Summary(cap);
        status = timeline.done() ? 0 : 1;
    } catch (const ContentLoadFailure& failure) {
        for (const ContentError& error : failure.errors) err << error.ToString() << '\n';
        status = 2;
    } catch (
        const std::exception& failure) {  // a StartFailure, or the saved data cannot be written
        err << "barbershop: balance: " << failure.what() << '\n';
        status = 2;
    }
    // An exception skips the reset inside the try block. This one covers that path, so no later
    // store change reaches the destroyed timeline.
    SettingsStore::SetChangeObserver(nullptr);
    return status;
}
