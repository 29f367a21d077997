/*
 * Checks the script reader alone, without a game: which command a line of text becomes, and what
 * is said about a line that does not read. Most cases sit in two tables, one pairing a good line
 * with the fields of its command, the other pairing a bad line with its message. ParseScript takes
 * the text and the file name to use in messages, and LoadScript takes the text from disk. Commands
 * and errors come back side by side, so a bad line drops out without stopping those after it.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

using Kind = ScriptCommand::Kind;

// A line and the complete command it must become. Fields the command does not use are listed too,
// as empty, 0 or None, so a value that strays into the wrong field fails.
struct GoodLine {
    const char* text;
    Kind kind;
    std::string argument;
    double seconds;
    glm::vec2 point;
    KeyCode key;
};

void PrintTo(const GoodLine& c, std::ostream* out) { *out << c.text; }

class ScriptGoodLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLine, ReadsAsItsCommand) {
    const GoodLine& c = GetParam();
    const Script script = ParseScript(std::string("# a comment\n\n") + c.text + "\n", "play.txt");
    // The message is built only when the assertion fails, and then there is a first error to show.
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_EQ(script.commands.size(), 1u);
    const ScriptCommand& command = script.commands[0];
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.line, 3);
    EXPECT_EQ(command.argument, c.argument);
    EXPECT_DOUBLE_EQ(command.seconds, c.seconds);
    EXPECT_EQ(command.point, c.point);
    EXPECT_EQ(command.key, c.key);
}

// Blanks and tabs around words are dropped, and so is the carriage return of a Windows line end.
// Paths and file names may contain spaces: hold takes its last word as the seconds and all before
// it as the path, so "Level01/Unlock Point 2" splits before the 2. Key names are read in either
// case, as "escape" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptGoodLine,
    ::testing::Values(
        GoodLine{"wait 1.5", Kind::Wait, "", 1.5, {}, KeyCode::None},
        GoodLine{"wait 0", Kind::Wait, "", 0, {}, KeyCode::None},
        GoodLine{"  wait\t.25  \r", Kind::Wait, "", 0.25, {}, KeyCode::None},
        GoodLine{"wait 2e-2", Kind::Wait, "", 0.02, {}, KeyCode::None},
        GoodLine{"tap Canvas/SettingBtn", Kind::Tap, "Canvas/SettingBtn", 0, {}, KeyCode::None},
        GoodLine{"tap Main Camera", Kind::Tap, "Main Camera", 0, {}, KeyCode::None},
        GoodLine{"tap-screen 270 -4.5", Kind::TapScreen, "", 0, {270, -4.5f}, KeyCode::None},
        GoodLine{"hold Level01/Unlock Point 2",
                 Kind::Hold,
                 "Level01/Unlock Point",
                 2,
                 {},
                 KeyCode::None},
        GoodLine{"hold Canvas 0", Kind::Hold, "Canvas", 0, {}, KeyCode::None},
        GoodLine{"key Space", Kind::Key, "", 0, {}, KeyCode::Space},
        GoodLine{"key escape", Kind::Key, "", 0, {}, KeyCode::Escape},
        GoodLine{"key Alpha1", Kind::Key, "", 0, {}, KeyCode::Alpha1},
        GoodLine{"screenshot shots/first one.png",
                 Kind::Screenshot,
                 "shots/first one.png",
                 0,
                 {},
                 KeyCode::None},
        GoodLine{"dump /tmp/state.json", Kind::Dump, "/tmp/state.json", 0, {}, KeyCode::None}),
    PrintedCaseName());

// A line that must be refused and the exact text that follows the file and line number.
struct BadLine {
    const char* text;
    const char* message;  // after "play.txt:2: "
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.text; }

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsOneErrorNamingFileAndLine) {
    const Script script =
        ParseScript(std::string("wait 1\n") + GetParam().text + "\nkey A\n", "play.txt");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0], std::string("play.txt:2: ") + GetParam().message);
    EXPECT_EQ(script.commands.size(), 2u) << "the good lines around it still read";
}

// The message quotes everything after the command word, and leaves the "not" part out when nothing
// follows it. A number must use up its whole word, so 1.5s fails, and nan and inf are refused.
// Command words, unlike key names, must match in case. "hold 2" fails because a single word cannot
// be both path and seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptBadLine,
    ::testing::Values(
        BadLine{"jump 3", "unknown command 'jump'"}, BadLine{"Wait 1", "unknown command 'Wait'"},
        BadLine{"wait", "wait needs one number of seconds (0 or more)"},
        BadLine{"wait soon", "wait needs one number of seconds (0 or more), not 'soon'"},
        BadLine{"wait 1.5s", "wait needs one number of seconds (0 or more), not '1.5s'"},
        BadLine{"wait -1", "wait needs one number of seconds (0 or more), not '-1'"},
        BadLine{"wait nan", "wait needs one number of seconds (0 or more), not 'nan'"},
        BadLine{"wait inf", "wait needs one number of seconds (0 or more), not 'inf'"},
        BadLine{"wait 1 2", "wait needs one number of seconds (0 or more), not '1 2'"},
        BadLine{"tap", "tap needs a scene path"},
        BadLine{"tap-screen 10",
                "tap-screen needs two numbers X Y (pixels from the bottom left), not '10'"},
        BadLine{"tap-screen 10 y",
                "tap-screen needs two numbers X Y (pixels from the bottom left), not '10 y'"},
        BadLine{"tap-screen 1 2 3",
                "tap-screen needs two numbers X Y (pixels from the bottom left), not '1 2 3'"},
        BadLine{"hold Canvas",
                "hold needs a scene path and a number of seconds (0 or more), not 'Canvas'"},
        BadLine{"hold 2", "hold needs a scene path and a number of seconds (0 or more), not '2'"},
        BadLine{"hold Canvas -2",
                "hold needs a scene path and a number of seconds (0 or more), not 'Canvas -2'"},
        BadLine{"key", "key needs one key name (A, Space, Escape, Alpha1, ...)"},
        BadLine{"key Foo", "unknown key 'Foo'"}, BadLine{"key None", "unknown key 'None'"},
        BadLine{"key A B", "key needs one key name (A, Space, Escape, Alpha1, ...), not 'A B'"},
        BadLine{"screenshot", "screenshot needs a file name"},
        BadLine{"dump   ", "dump needs a file name"}),
    PrintedCaseName());

TEST(ScriptFile, EveryBadLineIsReportedInLineOrder) {
    const Script script = ParseScript("fly\r\n# fine\nwait x\n\nkey A\ntap\n", "s.txt");
    EXPECT_EQ(script.errors, (std::vector<std::string>{
                                 "s.txt:1: unknown command 'fly'",
                                 "s.txt:3: wait needs one number of seconds (0 or more), not 'x'",
                                 "s.txt:6: tap needs a scene path"}));
}

TEST(ScriptFile, IsReadFromDiskAndAMissingOneIsAnError) {
    TempDir dir;
    std::ofstream(dir / "play.txt") << "wait 0.5\ntap Canvas\n";
    const Script script = LoadScript(dir / "play.txt");
    EXPECT_TRUE(script.errors.empty());
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[1].line, 2);

    // The second name is a folder, which a stream on Linux can open but not read, so a successful
    // open alone does not prove there is a script.
    for (const std::string& unreadable : {dir / "missing.txt", dir.path}) {
        const Script none = LoadScript(unreadable);
        // No line number here, as there is no line to name.
        EXPECT_EQ(none.errors, std::vector<std::string>{"cannot read the script " + unreadable});
        EXPECT_TRUE(none.commands.empty());
    }
}

}  // namespace
