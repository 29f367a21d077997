/*
 * Runs the store command in-process on an in-memory store and checks what a shell user would meet:
 * exit status, printed text, error text and the entries left behind. The tables of CommandCase
 * rows go through one parameterised test, which works out the expected entries by applying the
 * row's single change to a snapshot taken before the command. The rows fix the meaning of the
 * statuses: 0 for success, 1 for a key that is absent or a change that was not saved, 2 for bad
 * usage or a refused value. Separate tests cover escaping, printing and setting back, and a store
 * that reports itself unsaved.
 */
#include "app/StoreCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/MemorySettingsStore.h"

namespace {

using Value = SettingsStore::Value;

// One table row. The last two members have defaults, so a row that stops after err also claims
// that the command leaves the store untouched; this is how refused commands are checked for side
// effects.
struct CommandCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;                // a part of the message; empty: nothing on err
    const char* key = nullptr;      // the key the command changes; none: nothing changes
    std::optional<Value> stored{};  // what `key` holds afterwards (absent if none)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. The brackets make blanks and empty arguments visible: {"set", "Name", " 5"} prints
// as store [set] [Name] [ 5].
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "store";
    for (const std::string& arg : c.args) *out << " [" << arg << "]";
}

// The arguments as a test name: an option without its dashes, and in a value each character a
// name cannot hold spelt out, so that ".5" and "5." stay apart.
std::string ArgumentsName(const ::testing::TestParamInfo<CommandCase>& info) {
    // A fixed first word keeps the name non-empty for the row without arguments, which GoogleTest
    // requires.
    std::string name = "store";
    for (const std::string& arg : info.param.args) {
        name += '_';
        if (arg.empty()) name += "empty";
        // A bare "--" is too short to count as an option and would be spelt minusminus. The value
        // "-2.5E-1" becomes minus2dot5Eminus1, while "--int" becomes int.
        const bool option = arg.size() > 2 && arg.rfind("--", 0) == 0;
        for (const char c : option ? arg.substr(2) : arg) {
            // isalnum is undefined for negative values other than EOF, which a plain char can
            // hold, hence the cast.
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
            else if (c == '.')
                name += "dot";
            else if (c == '-')
                name += "minus";
            else if (c == '+')
                name += "plus";
            else
                name += "space";
        }
    }
    // Names must be unique within a suite. Characters without a spelling of their own all become
    // "space", so two rows that differ only in such characters would clash.
    return name;
}

class StoreCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override {
        // Level and Missing are not seeded, so setting Level creates a key, while setting Money,
        // Name or Speed replaces one, possibly with another type.
        store.SetInt("Money", 80);
        store.SetString("Name", "Bob");
        store.SetFloat("Speed", 1.5f);
        // 0.1f has no exact binary form; widened to double it is about 0.100000001. The rows that
        // expect "0.1" therefore need the shortest text that still gives the same float.
        store.SetFloat("Turn", 0.1f);
    }

    MemorySettingsStore store;
};

TEST_P(StoreCommand, PrintsExitsAndStoresAsExpected) {
    const CommandCase& c = GetParam();
    // Taken before the command runs, because the expected contents are derived from it and not
    // from the seeding code.
    const std::vector<SettingsStore::Entry> before = store.List();
    std::ostringstream out, err;

    EXPECT_EQ(RunStoreCommand(c.args, store, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    // An empty err is a strict claim of silence; otherwise a part of the message is enough, but it
    // must end its line.
    if (c.err.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        EXPECT_EQ(err.str().back(), '\n');
    }

    std::vector<SettingsStore::Entry> expected = before;
    // Erase, add and sort serve all three kinds of change: a new key has nothing to erase, a
    // deleted one has nothing to add, and a replaced one does both. Setting Money to 2.5 removes
    // the int 80, appends the float and sorts it back to the front.
    if (c.key) {
        std::erase_if(expected, [&](const SettingsStore::Entry& e) { return e.key == c.key; });
        if (c.stored) expected.push_back({c.key, *c.stored});
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return a.key < b.key; });
    }
    const std::vector<SettingsStore::Entry> after = store.List();
    // Fatal on a mismatch, because the loop indexes both vectors by the size of one.
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, expected[i].key);
        EXPECT_EQ(after[i].value, expected[i].value) << after[i].key;
        // Compares the type held, apart from the value, so that a failure shows an int 2 stored
        // where a float 2 was expected.
        EXPECT_EQ(after[i].value.index(), expected[i].value.index()) << after[i].key;
    }
}

// Only the start of the usage text is matched, so its list of subcommands can change without
// touching the rows.
const char* const kUsage = "usage: barbershop store ";
const char* const kIntRange = "outside the range of a 32-bit int";

// Widens from float, so Float(0.1f) expects the value rounded to float precision and differs from
// Value{0.1}. Rows such as Value{2.5} can skip this, since 2.5 is exact in both.
Value Float(float f) { return Value{double{f}}; }
Value Int(int64_t i) { return Value{i}; }
Value Text(const char* s) { return Value{std::string(s)}; }

// These rows name no key, so reading must also leave the store as it was. list prints key, type
// and value between tabs in key order; get prints the bare value.
INSTANTIATE_TEST_SUITE_P(
    StoreCommandRead, StoreCommand,
    ::testing::Values(
        CommandCase{{"list"},
                    0,
                    "Money\tint\t80\nName\tstring\tBob\nSpeed\tfloat\t1.5\nTurn\tfloat\t0.1\n",
                    ""},
        CommandCase{{"get", "Money"}, 0, "80\n", ""}, CommandCase{{"get", "Turn"}, 0, "0.1\n", ""},
        CommandCase{{"get", "Name"}, 0, "Bob\n", ""},
        CommandCase{{"get", "Missing"}, 1, "", "no key Missing"}),
    ArgumentsName);

// Without an option the text decides the type: whole digits give an int, a point or exponent a
// float, and the rest a string. An integer out of range is refused and does not fall back to
// float, as 2147483648 shows. "inf", "0x10" and " 5" stay strings although strtod would take them.
// The last row shows that the old type does not matter: Speed turns from float to int.
INSTANTIATE_TEST_SUITE_P(
    StoreCommandSetTypedAsWritten, StoreCommand,
    ::testing::Values(CommandCase{{"set", "Level", "3"}, 0, "", "", "Level", Int(3)},
                      CommandCase{{"set", "Level", "+7"}, 0, "", "", "Level", Int(7)},
                      CommandCase{{"set", "Level", "-0"}, 0, "", "", "Level", Int(0)},
                      CommandCase{{"set", "Level", "2147483647"}, 0, "", "", "Level", Int(INT_MAX)},
                      CommandCase{
                          {"set", "Level", "-2147483648"}, 0, "", "", "Level", Int(INT_MIN)},
                      CommandCase{{"set", "Level", "2147483648"}, 2, "", kIntRange},
                      CommandCase{{"set", "Money", "-2147483649"}, 2, "", kIntRange},
                      CommandCase{{"set", "Money", "99999999999999999999"}, 2, "", kIntRange},
                      CommandCase{{"set", "Money", "2.5"}, 0, "", "", "Money", Value{2.5}},
                      CommandCase{{"set", "Money", "0.1"}, 0, "", "", "Money", Float(0.1f)},
                      CommandCase{{"set", "Money", "1e3"}, 0, "", "", "Money", Value{1000.0}},
                      CommandCase{{"set", "Money", "-2.5E-1"}, 0, "", "", "Money", Value{-0.25}},
                      CommandCase{{"set", "Money", ".5"}, 0, "", "", "Money", Value{0.5}},
                      CommandCase{{"set", "Money", "5."}, 0, "", "", "Money", Value{5.0}},
                      CommandCase{{"set", "Money", "1e39"}, 2, "", "outside the range of a float"},
                      CommandCase{{"set", "Name", "12abc"}, 0, "", "", "Name", Text("12abc")},
                      CommandCase{{"set", "Name", "1e"}, 0, "", "", "Name", Text("1e")},
                      CommandCase{{"set", "Name", "."}, 0, "", "", "Name", Text(".")},
                      CommandCase{{"set", "Name", "-"}, 0, "", "", "Name", Text("-")},
                      CommandCase{{"set", "Name", "inf"}, 0, "", "", "Name", Text("inf")},
                      CommandCase{{"set", "Name", "0x10"}, 0, "", "", "Name", Text("0x10")},
                      CommandCase{{"set", "Name", " 5"}, 0, "", "", "Name", Text(" 5")},
                      CommandCase{{"set", "Name", ""}, 0, "", "", "Name", Text("")},
                      CommandCase{{"set", "Name", "--int"}, 0, "", "", "Name", Text("--int")},
                      CommandCase{{"set", "Speed", "2"}, 0, "", "", "Speed", Int(2)}),
    ArgumentsName);

// The option counts only directly after set, so the second row can store "--float" as text. --int
// refuses 2.0 and 1e3 and does not convert them; 4294967296 is 2 to the 32nd, which would become 0
// if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    StoreCommandSetForcedType, StoreCommand,
    ::testing::Values(
        CommandCase{{"set", "--string", "Name", "42"}, 0, "", "", "Name", Text("42")},
        CommandCase{{"set", "--string", "Name", "--float"}, 0, "", "", "Name", Text("--float")},
        CommandCase{{"set", "--float", "Speed", "2"}, 0, "", "", "Speed", Value{2.0}},
        CommandCase{{"set", "--int", "Level", "12"}, 0, "", "", "Level", Int(12)},
        CommandCase{{"set", "--int", "Level", "2.0"}, 2, "", "2.0 is not an integer"},
        CommandCase{{"set", "--int", "Level", "1e3"}, 2, "", "1e3 is not an integer"},
        CommandCase{{"set", "--int", "Level", "4294967296"}, 2, "", kIntRange},
        CommandCase{{"set", "--float", "Speed", "fast"}, 2, "", "fast is not a number"},
        CommandCase{{"set", "--bool", "Speed", "1"}, 2, "", kUsage}),
    ArgumentsName);

// A key with nullopt expects the snapshot without that key. Deleting an absent key is status 1 and
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    StoreCommandDelete, StoreCommand,
    ::testing::Values(CommandCase{{"delete", "Money"}, 0, "", "", "Money", std::nullopt},
                      CommandCase{{"delete", "Missing"}, 1, "", "no key Missing"}),
    ArgumentsName);

// {"set", "--int", "Money"} could pass for a key and a value, but the option is taken first and
// leaves the value lacking.
INSTANTIATE_TEST_SUITE_P(StoreCommandBadUsage, StoreCommand,
                         ::testing::Values(CommandCase{{}, 2, "", kUsage},
                                           CommandCase{{"list", "Money"}, 2, "", kUsage},
                                           CommandCase{{"get"}, 2, "", kUsage},
                                           CommandCase{{"get", "Money", "Name"}, 2, "", kUsage},
                                           CommandCase{{"set", "Money"}, 2, "", kUsage},
                                           CommandCase{{"set", "Money", "1", "2"}, 2, "", kUsage},
                                           CommandCase{{"set", "--int", "Money"}, 2, "", kUsage},
                                           CommandCase{{"delete"}, 2, "", kUsage},
                                           CommandCase{{"delete", "Money", "Name"}, 2, "", kUsage},
                                           CommandCase{{"Money"}, 2, "", kUsage}),
                         ArgumentsName);

// list needs escapes because tabs part its fields and newlines its entries, in keys as well as
// values. get prints one value raw, so its output holds the original characters.
TEST(StoreCommandList, EscapesWhatWouldBreakTheLine) {
    MemorySettingsStore store;
    store.SetString("a\tb", "x\ny\\z\r");
    std::ostringstream out, err;
    EXPECT_EQ(RunStoreCommand({"list"}, store, out, err), 0);
    EXPECT_EQ(out.str(), "a\\tb\tstring\tx\\ny\\\\z\\r\n");
    // Empties the stream; otherwise the output of get would follow that of list.
    out.str("");
    EXPECT_EQ(RunStoreCommand({"get", "a\tb"}, store, out, err), 0);
    EXPECT_EQ(out.str(), "x\ny\\z\r\n");
}

// What `get` prints, given back to `set`, stores the very same value and type.
TEST(StoreCommandRoundTrip, PrintedValuesSetBackUnchanged) {
    // Chosen at the edges of printing: 80.0f must not come back as an int, 1e-45f rounds to the
    // smallest positive float, 3.4e38f is near the largest, and a third needs many digits. The one
    // string does not look like a number, since set would type it as one.
    const std::vector<Value> values = {
        Int(80),       Int(-5),         Int(INT_MIN),       Float(0.1f),
        Float(80.0f),  Float(-2.5f),    Float(1e20f),       Float(3.4e38f),
        Float(1e-45f), Float(1.0f / 3), Float(16777216.0f), Text("hello world"),
    };
    for (const Value& value : values) {
        MemorySettingsStore store;
        store.Write("Original", value);
        std::ostringstream out, err;
        ASSERT_EQ(RunStoreCommand({"get", "Original"}, store, out, err), 0);
        std::string printed = out.str();
        // Drops the newline that get adds, which would otherwise become part of the argument.
        printed.pop_back();
        SCOPED_TRACE(printed);
        ASSERT_EQ(RunStoreCommand({"set", "Copy", printed}, store, out, err), 0) << err.str();
        EXPECT_EQ(store.Read("Copy"), value);
    }
}

// A store whose disk takes no change, as the database does while another program holds it: it
// keeps them for the run, which for a command ends at once.
class LosingStore final : public SettingsStore {
public:
    std::optional<Value> Read(const std::string& key) const override { return kept.Read(key); }
    void Write(const std::string& key, const Value& value) override { kept.Write(key, value); }
    void DeleteKey(const std::string& key) override { kept.DeleteKey(key); }
    void DeleteAll() override { kept.DeleteAll(); }
    std::vector<Entry> List() const override { return kept.List(); }
    // Constant, so each change looks unsaved although kept has taken it.
    bool Unsaved() const override { return true; }

    MemorySettingsStore kept;
};

// The set does reach kept, so the delete finds Money; its status 1 comes from the unsaved change
// and not from a missing key. Both messages gather in the same stream.
TEST(StoreCommandFailure, ChangesTheStoreDidNotTakeAreReported) {
    LosingStore store;
    store.kept.SetInt("Money", 80);
    std::ostringstream out, err;
    EXPECT_EQ(RunStoreCommand({"set", "Money", "81"}, store, out, err), 1);
    EXPECT_EQ(RunStoreCommand({"delete", "Money"}, store, out, err), 1);
    EXPECT_EQ(err.str(), "store: Money could not be saved\nstore: Money could not be deleted\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
