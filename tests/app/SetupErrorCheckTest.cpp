// Set-up that every file accepts on its own but that fails once the game runs (two of a manager,
// a pool or a panel the game asks for and does not find, a step nothing can start): `check`
// names it with the file and the JSON location, and the game does not start on it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/content/ContentError.h"
#include "support/ContentRefusal.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The JSON pointer of the first value in `node` that `match` takes, depth first.
std::optional<std::string> Where(const Json& node, const std::function<bool(const Json&)>& match,
                                 const std::string& at = "") {
    // The node is tested before what it holds, so an outer match wins. The root has the empty
    // pointer, and a level down adds a slash and the key, which for a list is the index: the
    // second component of the first object is /objects/0/components/1.
    if (match(node)) return at;
    if (node.is_structured())
        for (const auto& [key, value] : node.items())
            if (auto found = Where(value, match, at + "/" + key)) return found;
    // Typed and Named call value() on this, which throws, so a type or name that is gone from the
    // content fails the test instead of editing the wrong place.
    return std::nullopt;
}
// Gives the pointer of the first object with this type. is_object comes first because value()
// throws on anything else.
std::string Typed(const Json& root, const std::string& type) {
    return Where(root, [&](const Json& n) { return n.is_object() && n.value("type", "") == type; })
        .value();
}
// The same search by name, so the result is a whole scene object and not one of its components.
std::string Named(const Json& root, const std::string& name) {
    return Where(root, [&](const Json& n) { return n.is_object() && n.value("name", "") == name; })
        .value();
}
// Appends `value` to the list at `pointer` and gives the new entry's pointer.
std::string Append(Json& root, const std::string& pointer, Json value) {
    // A reference into `root`, so the entry lands in the document itself. A list of three gets its
    // new entry at index 3, one less than the size after the push.
    Json& list = root[Json::json_pointer(pointer)];
    list.push_back(std::move(value));
    return pointer + "/" + std::to_string(list.size() - 1);
}
// Removes the entry at `pointer` from its list.
void Remove(Json& root, const std::string& pointer) {
    // "/objects/4" splits into the list /objects and the index 4. Entries after the removed one
    // move down by one, so pointers into that list taken earlier no longer fit; the cases look up
    // the reported place after removing.
    const Json::json_pointer entry(pointer);
    root[entry.parent_pointer()].erase(std::stoul(entry.back()));
}
// The list of pools inside the pool manager component, looked up afresh on each call.
std::string Pools(const Json& main) { return Typed(main, "LPoolManager") + "/pools"; }
void RemovePool(Json& main, const std::string& copied) {
    Json& pools = main[Json::json_pointer(Pools(main))];
    // After an erase the next pool sits at the same index, so i steps back before the loop steps
    // on. At index 0 it wraps to the largest size_t and ++i brings it back to 0, which is defined
    // for unsigned numbers.
    for (size_t i = 0; i < pools.size(); ++i)
        if (pools[i]["template"] == copied) pools.erase(i--);
}

// One mistake in one file. The lambdas in the table capture nothing, so they fit a plain function
// pointer.
struct SetupCase {
    const char* name;
    const char* file;  // under the content folder; the error is reported in it too
    // Makes the mistake in the file's JSON and gives the pointer where it is reported.
    std::string (*edit)(Json& root);
    const char* message;  // how the report begins
};

void PrintTo(const SetupCase& c, std::ostream* out) { *out << c.name; }

class SetupErrors : public ::testing::TestWithParam<SetupCase> {};

// The mistake is made in a full copy of the content, so it is the only change and the game's own
// folder stays untouched.
TEST_P(SetupErrors, CheckNamesTheFileAndPlaceAndTheGameDoesNotStart) {
    TempDir folder;
    const std::string assets = folder / "assets";
    fs::copy(BARBERSHOP_ASSETS_DIR, assets, fs::copy_options::recursive);
    const std::string file = assets + "/" + GetParam().file;
    Json root = Json::parse(std::ifstream(file));
    // Changes `root` and returns the pointer, so it must run before the document is written back.
    const std::string at = GetParam().edit(root);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(file) << root.dump(2);
    // The report starts with file, pointer and message, joined by a colon and a space. The data
    // folder lies beside the assets, not inside them.
    ExpectCheckAndPlayRefuse(assets, folder / "data", file + ": " + at + ": " + GetParam().message);
}

// Mistakes of one thing too many are reported at the extra entry, or at the field that makes it a
// duplicate. Where something is missing there is no entry to name, so the report points at the
// component that needs it or at the list it should be in.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupErrors,
    ::testing::Values(
        SetupCase{"StepValueTwiceUnderOneProcessManager", "levels/Level01.json",
                  [](Json& level) {
                      // The third step takes the second one's value, and the report is on the
                      // field that repeats it.
                      const std::string step = Typed(level, "ThirdStep") + "/processID";
                      level[Json::json_pointer(step)] = "SecondStep";
                      return step;
                  },
                  "a second step SecondStep under this ProcessManager"},
        SetupCase{"UnlockPointStartingNoStep", "levels/Level01.json",
                  [](Json& level) {
                      // The dot is an ordinary key in a JSON pointer, not a step in a path:
                      // overrides holds an entry named ".", which holds UnLocak_Base.
                      const std::string next =
                          Named(level, "UnLock02") + "/overrides/./UnLocak_Base/nextProcess";
                      level[Json::json_pointer(next)] = "NinthStep";
                      return next;
                  },
                  "the level's ProcessManager (its LevelMessage's) files no step NinthStep"},
        SetupCase{"SecondGameManagerInTheScene", "scenes/Main.json",
                  [](Json& main) {
                      // Braces whose entries are pairs starting with a string become an object, so
                      // the extra pair around it makes a list with one component, the one
                      // /components/0 names.
                      return Append(
                                 main, "/objects",
                                 {{"name", "Spare"}, {"components", {{{"type", "GameManager"}}}}}) +
                             "/components/0";
                  },
                  "a second GameManager in the scene (the first is at "},
        SetupCase{"ManagerOfTheSceneInALevel", "levels/Level01.json",
                  [](Json& level) {
                      // The other manager is in the scene's file, so this is found only when the
                      // level and the scene are looked at together.
                      return Append(level, "/components", {{"type", "MatchingManager"}});
                  },
                  "a second MatchingManager in the scene (the first is at "},
        SetupCase{"ManagerTheLevelChangeResetsMissing", "scenes/Main.json",
                  [](Json& main) {
                      // The controller goes first and the LevelManager is looked up afterwards,
                      // since the removal may shift its index.
                      Remove(main, Named(main, "PlayerController"));
                      return Typed(main, "LevelManager");
                  },
                  "the scene has no PlayerController, which LevelManager needs"},
        SetupCase{"CustomerPoolMissing", "scenes/Main.json",
                  [](Json& main) {
                      // All pools of this template go, not just the first, or a remaining one
                      // would still serve.
                      RemovePool(main, "Customer");
                      return Pools(main);
                  },
                  "no pool copies the template 'Customer', which CustomerManager"},
        SetupCase{"MoneyPoolMissing", "scenes/Main.json",
                  [](Json& main) {
                      RemovePool(main, "UIMoney");
                      return Pools(main);
                  },
                  "no pool copies the template 'UIMoney', which GameManager"},
        SetupCase{"TwoPoolsOfOneTemplate", "scenes/Main.json",
                  [](Json& main) {
                      // Copies the first pool with all its fields to the end of the list; the
                      // report is on the copy's template.
                      const Json first = main[Json::json_pointer(Pools(main) + "/0")];
                      return Append(main, Pools(main), first) + "/template";
                  },
                  "a second pool of the template "},
        SetupCase{"WorldPoolWithoutAWorldCanvas", "scenes/Main.json",
                  [](Json& main) {
                      // Only the type changes, so the pool asks for another kind of canvas while
                      // the rest of it stays as it was.
                      const std::string type = Pools(main) + "/0/poolType";
                      main[Json::json_pointer(type)] = "UI";
                      return type;
                  },
                  "a UI pool needs a world-space canvas in the scene"},
        SetupCase{
            "PanelMissing", "scenes/Main.json",
            [](Json& main) {
                // Takes the panel component off its object. The report is on the GameManager,
                // which asks for it.
                Remove(main, Typed(main, "ResManager"));
                return Typed(main, "GameManager");
            },
            "GameManager takes the ResManager panel from the UIManager, and no UIManager has one"},
        SetupCase{
            "PanelTwice", "scenes/Main.json",
            [](Json& main) {
                // The parent of a component's pointer is the list it is in, so the second panel
                // lands on the settings button's own object.
                const std::string settings =
                    Json::json_pointer(Typed(main, "SettingBtn")).parent_pointer().to_string();
                return Append(main, settings, {{"type", "ResManager"}});
            },
            "a second ResManager panel beneath the UIManager"},
        SetupCase{
            "FunctionManagerTwice", "scenes/Main.json",
            [](Json& main) {
                // The spare manager joins the DataManager's component list in the same way.
                const std::string data =
                    Json::json_pointer(Typed(main, "DataManager")).parent_pointer().to_string();
                return Append(main, data, {{"type", "AudioManager"}});
            },
            "a second AudioManager beneath the FuncManager"},
        SetupCase{"SwitchWithOnePicture", "scenes/Main.json",
                  [](Json& main) {
                      // Removes the second picture, so the list is still there but too short, and
                      // the report is on the list as a whole.
                      const std::string pictures = Typed(main, "SettingBtn") + "/soundSprites";
                      main[Json::json_pointer(pictures)].erase(1);
                      return pictures;
                  },
                  "expected an off and an on picture"},
        SetupCase{"NoMainCamera", "scenes/Main.json",
                  [](Json& main) {
                      // The camera stays in the scene and loses only its tag, without which it
                      // does not count as the main camera.
                      main[Json::json_pointer(Named(main, "Main Camera"))].erase("tag");
                      return Typed(main, "GameManager");
                  },
                  "GameManager places the money it picks up through the main camera"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

}  // namespace
