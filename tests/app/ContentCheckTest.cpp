// Content that parses and passes the kind checks but would break play, and content folders that
// cannot be read: `check` names each problem, and neither the game nor a balance run starts on it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/content/ContentError.h"
#include "support/ContentRefusal.h"
#include "support/RunBinary.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A missing, empty or malformed file makes the parse throw, which fails the test instead of
// passing on an empty value.
Json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// The JSON pointer of the first component of `type` in `node`: a {"type": ...} entry of a
// components list, or the values an override gives it.
std::optional<std::string> FindComponent(const Json& node, const std::string& type,
                                         const std::string& at = "") {
    // A match on the node itself comes before any search below it. The pointer of the root is the
    // empty string, which is why the result is optional: "" means found at the root, and nullopt
    // means not found.
    if (node.is_object() && node.contains("type") && node["type"] == type) return at;
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // In overrides the component's type is the key and its values are the object under it,
            // so the pointer ends in the type's name, as in `/overrides/./UnLocak_Base`.
            if (key == type && value.is_object()) return at + "/" + key;
            if (auto found = FindComponent(value, type, at + "/" + key)) return found;
        }
    } else if (node.is_array()) {
        // An array adds the entry's index to the pointer: when the second entry of a root's
        // components list matches, the result is `/components/1`, and a case's field `/levels`
        // then makes it `/components/1/levels`.
        for (size_t i = 0; i < node.size(); ++i)
            if (auto found = FindComponent(node[i], type, at + "/" + std::to_string(i)))
                return found;
    }
    // Strings, numbers and null have nothing below them and end here, as do objects and arrays
    // without a match.
    return std::nullopt;
}

// One change to a copy of the content and the error it must cause. `field` and `at` are separate
// because the error need not sit where the change was made: a field left out is reported at its
// component, and a bad entry of `/levels` at `/levels/1`.
struct BadAssetCase {
    const char* name;
    const char* file;           // under the content folder
    const char* component;      // empty: the file is removed
    const char* field;          // within the component's values, as a JSON pointer
    std::optional<Json> value;  // none: the field is left out
    const char* at;             // where the error is, within the component's values
    const char* message;
};

void PrintTo(const BadAssetCase& c, std::ostream* out) { *out << c.name; }

class BadAssets : public ::testing::TestWithParam<BadAssetCase> {
protected:
    // A copy of the game's content with the case's change; returns the error line `check` gives.
    std::string Break() {
        // The change is made to a copy in the temporary folder, so the real content stays intact
        // for the other tests.
        fs::copy(BARBERSHOP_ASSETS_DIR, assets, fs::copy_options::recursive);
        const BadAssetCase& c = GetParam();
        const std::string file = assets + "/" + c.file;
        // With the whole file gone there is no component to point into, so the error is placed at
        // the root, `/`.
        if (!*c.component) {
            fs::remove(file);
            return file + ": /: " + c.message;
        }
        Json root = ReadJson(file);
        const std::optional<std::string> component = FindComponent(root, c.component);
        // The fatal ASSERT macros need a function that returns void, so the failure is recorded
        // here and the function returns by hand. This happens when the content no longer has the
        // component a case names.
        if (!component) {
            ADD_FAILURE() << "no " << c.component << " in " << c.file;
            return "";
        }
        // Both parts are JSON pointers, so joining their text gives the pointer of the field from
        // the root of the file.
        const Json::json_pointer field(*component + c.field);
        if (c.value) {
            root[field] = *c.value;
        } else {
            // An element is erased through its parent: for `/components/1/levels` the parent is
            // `/components/1` and the key is `levels`.
            root[field.parent_pointer()].erase(field.back());
        }
        // The stream closes at the end of the statement, so the file is complete before the binary
        // reads it.
        std::ofstream(file) << root.dump(2);
        const std::string at = *component + c.at;
        return file + ": " + (at.empty() ? "/" : at) + ": " + c.message;
    }

    TempDir folder;
    // Initialised from `folder`, so it has to be declared after it.
    const std::string assets = folder / "assets";
};

TEST_P(BadAssets, CheckNamesTheProblemAndTheGameDoesNotStart) {
    // Arguments are evaluated before the call, so Break() has already copied and changed the
    // content when the binary first runs on it.
    ExpectCheckAndPlayRefuse(assets, folder / "data", Break());
    EXPECT_FALSE(fs::exists(folder / "data/settings.db")) << "nothing is stored before play";
}

// The two negative prices fail for different reasons. -100 fits an int and is refused by the
// price's own range, while 18446744073709551516 is 2^64 - 100, which would turn into -100 if it
// were cut down to an int, so it must be refused by the integer range first.
INSTANTIATE_TEST_SUITE_P(
    Table, BadAssets,
    ::testing::Values(
        BadAssetCase{"EmptyLevelList", "scenes/Main.json", "LevelManager", "/levels", Json::array(),
                     "/levels", "expected a list of 1 to 1000 entries, found 0"},
        BadAssetCase{"NullLevelList", "scenes/Main.json", "LevelManager", "/levels", Json(nullptr),
                     "/levels", "expected a list, found null"},
        BadAssetCase{"LevelListLeftOut", "scenes/Main.json", "LevelManager", "/levels",
                     std::nullopt, "", "missing field 'levels'"},
        BadAssetCase{"StationAsALevel", "scenes/Main.json", "LevelManager", "/levels",
                     Json::array({"Level01", "Station"}), "/levels/1",
                     "template 'Station' is not a level: its root has no LevelMessage"},
        BadAssetCase{"PoolOfAHundredMillion", "scenes/Main.json", "LPoolManager", "/pools/0/size",
                     Json(100000000), "/pools/0/size",
                     "expected a number from 0 to 1000, found 100000000"},
        BadAssetCase{"NegativeUnlockPrice", "levels/Level01.json", "UnLocak_Base",
                     "/totalNeedMoney", Json(-100), "/totalNeedMoney",
                     "expected a number from 1 to 1000000000, found -100"},
        BadAssetCase{
            "UnlockPriceThatWrapsToNegative", "levels/Level01.json", "UnLocak_Base",
            "/totalNeedMoney", Json(18446744073709551516ull), "/totalNeedMoney",
            "expected an integer from -2147483648 to 2147483647, found 18446744073709551516"},
        BadAssetCase{"FreeGate", "templates/LevelGate.json", "NextLevel", "/totalNeedMoney",
                     Json(0), "/totalNeedMoney", "expected a number from 1 to 1000000000, found 0"},
        BadAssetCase{"MainSceneMissing", "scenes/Main.json", "", "", std::nullopt, "",
                     "the main scene is missing"}),
    [](const ::testing::TestParamInfo<BadAssetCase>& info) {
        // Becomes part of the test's name, so each case name must be unique and hold only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

// `make` is a plain function pointer, to which the table's lambdas convert because they capture
// nothing; what they need comes in through `folder`.
struct UnreadableCase {
    const char* name;
    // Makes the content folder under `folder` and returns the path to give to --assets.
    std::string (*make)(const TempDir& folder);
    const char* error;  // the end of the one line printed, after the path
    const char* path;   // what the line names, within the content folder (empty: the folder)
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

// For the cases that damage a single entry: the rest of the folder stays good, so the one line
// printed can only be about that entry.
std::string CopyOfTheAssets(const TempDir& folder) {
    const std::string assets = folder / "assets";
    fs::copy(BARBERSHOP_ASSETS_DIR, assets, fs::copy_options::recursive);
    return assets;
}

class UnreadableContent : public ::testing::TestWithParam<UnreadableCase> {
protected:
    void SetUp() override {
        assets = GetParam().make(folder);
        // An empty `path` leaves the folder's own name without a trailing slash. For `templates`
        // the line becomes the folder, then `/templates: /: is not a folder`.
        const std::string path = *GetParam().path ? assets + "/" + GetParam().path : assets;
        line = path + ": /: " + GetParam().error + "\n";
    }

    // Exactly the one line, with status 2.
    void ExpectRefused(const ProcessResult& run) {
        EXPECT_EQ(run.status, 2) << run.output;
        // The whole output is compared, so a second message or a repeated line fails as well.
        EXPECT_EQ(run.output, line);
    }

    TempDir folder;
    std::string assets;
    std::string line;
};

TEST_P(UnreadableContent, CheckPlayAndBalanceStopWithOneLine) {
    ExpectRefused(RunBinary("check --assets " + assets));
    // The one-second limit ends the run even if the content is wrongly accepted, so the test fails
    // instead of hanging.
    ExpectRefused(RunBinary("--headless --seconds 1 --data-dir " + (folder / "data") +
                            " --assets " + assets));

    // The balance run gets an empty folder as its TMPDIR, so whatever it leaves behind shows up
    // there and is not mixed with other programs' temporary files.
    const std::string scratch = folder / "tmp";
    fs::create_directory(scratch);
    ScopedEnv tmpdir("TMPDIR", scratch);
    ExpectRefused(RunBinary("balance 1 --seconds 1 --assets " + assets));
    EXPECT_TRUE(fs::is_empty(scratch)) << "balance left its saved-data folder behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableContent,
    ::testing::Values(
        UnreadableCase{"FolderThatIsALinkToItself",
                       [](const TempDir& folder) {
                           // A relative link target is resolved from the folder that holds the
                           // link, so `assets` inside `folder` points to itself. Creating the link
                           // succeeds; only following it fails.
                           fs::create_symlink("assets", folder / "assets");
                           return folder / "assets";
                       },
                       "is not a content folder: Too many levels of symbolic links", ""},
        UnreadableCase{"LinkLoopInsideTheFolder",
                       [](const TempDir& folder) {
                           const std::string assets = CopyOfTheAssets(folder);
                           // The same kind of loop one level down: the content folder can be
                           // opened, so the error has to name the file.
                           fs::create_symlink("Loop.json", assets + "/templates/Loop.json");
                           return assets;
                       },
                       "cannot be read: Too many levels of symbolic links", "templates/Loop.json"},
        UnreadableCase{"FileGivenAsTheFolder",
                       [](const TempDir& folder) {
                           // The text is valid JSON, so the refusal can only come from the path
                           // not being a folder.
                           std::ofstream(folder / "assets") << "{}";
                           return folder / "assets";
                       },
                       "is not a content folder", ""},
        UnreadableCase{"FileWhereAFolderBelongs",
                       [](const TempDir& folder) {
                           const std::string assets = CopyOfTheAssets(folder);
                           // The folder has to go first, since a file cannot be opened for writing
                           // where a folder stands.
                           fs::remove_all(assets + "/templates");
                           std::ofstream(assets + "/templates") << "{}";
                           return assets;
                       },
                       "is not a folder", "templates"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
