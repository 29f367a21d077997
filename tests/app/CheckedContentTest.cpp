// Content found valid once is not checked again at a start, and only while it is byte for byte the
// content that was checked, in the same place, by the same binary.

#include "app/CheckedContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/content/ContentLibrary.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a load right after this call reads all of `text`. The parent folder is made first
// because an ofstream does not create folders.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A template with a component of a class no one registered: the checks always find it.
constexpr const char* kBadTemplate = R"({"name": "Odd", "components": [{"type": "NoSuchThing"}]})";

// `change` runs between two loads of one folder. It gets the folder's path rather than a file, so
// a case can add, move or rename files as well as rewrite them.
struct ChangeCase {
    const char* name;
    std::function<void(const std::string& folder)> change;
    bool checked;  // whether the second load runs the checks (and so finds the bad template)
};

// GoogleTest calls this to show a case's parameter; without it the struct would be printed as raw
// bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ContentCheckedBefore : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ContentCheckedBefore, SkipsTheChecksOnlyForTheSameFilesInTheSamePlace) {
    TempDir folder;
    Write(folder / "scenes/Main.json", R"({"objects": []})");
    Write(folder / "templates/Odd.json", kBadTemplate);
    ContentLibrary first;
    // Errors from the second load are the only sign that it ran the checks, so the content has to
    // fail them: with valid content both outcomes would look alike.
    ASSERT_FALSE(first.LoadFolder(folder.path).empty()) << "the fixture must fail its checks";

    GetParam().change(folder.path);
    ContentLibrary second;
    // The fingerprint stands for content already checked. Here it comes from content that failed,
    // so an empty error list can only mean that the checks were skipped.
    const auto errors = second.LoadFolder(folder.path, first.fingerprint());
    EXPECT_EQ(!errors.empty(), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ContentCheckedBefore,
    ::testing::Values(ChangeCase{"Unchanged", [](const std::string&) {}, false},
                      ChangeCase{"OneByteChanged",
                                 [](const std::string& folder) {
                                     // Index 11 of the template is the first `d` of `Odd`, so the
                                     // name becomes `ODd`: the file keeps its path and its size,
                                     // and a single byte differs.
                                     Write(folder + "/templates/Odd.json",
                                           std::string(kBadTemplate).replace(11, 1, "D"));
                                 },
                                 true},
                      ChangeCase{"FileAdded",
                                 [](const std::string& folder) {
                                     // Odd.json stays as it was and still supplies the error; the
                                     // new file only changes what the folder holds.
                                     Write(folder + "/templates/Other.json",
                                           R"({"name": "Other"})");
                                 },
                                 true},
                      ChangeCase{"FileRenamed",
                                 [](const std::string& folder) {
                                     fs::create_directories(folder + "/levels");
                                     // The bytes and the folder stay the same, so only the file's
                                     // name can tell the two loads apart.
                                     fs::rename(folder + "/templates/Odd.json",
                                                folder + "/templates/Odd2.json");
                                 },
                                 true},
                      ChangeCase{"MovedBetweenFolders",
                                 [](const std::string& folder) {
                                     // The target folder has to exist before the rename, which
                                     // would throw otherwise.
                                     fs::create_directories(folder + "/levels");
                                     fs::rename(folder + "/templates/Odd.json",
                                                folder + "/levels/Odd.json");
                                 },
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both folders get the same relative paths and the same bytes, which leaves their location as the
// only difference.
TEST(ContentCheckedBefore, ContentElsewhereIsCheckedThoughItsFilesAreTheSame) {
    TempDir one, two;
    for (const TempDir* folder : {&one, &two}) {
        Write(*folder / "scenes/Main.json", R"({"objects": []})");
        Write(*folder / "templates/Odd.json", kBadTemplate);
    }
    ContentLibrary first;
    first.LoadFolder(one.path);
    ContentLibrary second;
    EXPECT_FALSE(second.LoadFolder(two.path, first.fingerprint()).empty());
}

// The note is kept beside the running binary: here the test binary's own.
class CheckedContentNote : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so no note outlives its test. The error_code overload
    // keeps a note that was never written from throwing.
    void TearDown() override {
        std::error_code ignored;
        fs::remove(CheckedContent::NotePath(), ignored);
    }
};

TEST_F(CheckedContentNote, IsRecalledAsWrittenAndNotWhenStaleOrDamaged) {
    ASSERT_FALSE(CheckedContent::NotePath().empty());
    std::string problem;
    ASSERT_TRUE(CheckedContent::Remember(0x1234abcdu, problem)) << problem;
    EXPECT_EQ(CheckedContent::Recalled(), std::optional<uint64_t>(0x1234abcdu));

    std::ifstream in(CheckedContent::NotePath());
    // The two lines are kept apart so that the content line can go back unaltered while the binary
    // line gets a digit appended: `binary 1 2` would become `binary 1 21`.
    std::string contentLine, binaryLine;
    std::getline(in, contentLine);
    std::getline(in, binaryLine);
    in.close();
    // The binary was rebuilt since: another size or time.
    Write(CheckedContent::NotePath(), contentLine + "\n" + binaryLine + "1\n");
    EXPECT_EQ(CheckedContent::Recalled(), std::nullopt);
    // In turn: an empty file, a content line with no value and no binary line after it, a value
    // that is not a number, and text of no known form. Each must read as no note at all.
    for (const char* damaged : {"", "content\n", "content zz\nbinary 1 2\n", "garbage"}) {
        Write(CheckedContent::NotePath(), damaged);
        EXPECT_EQ(CheckedContent::Recalled(), std::nullopt) << damaged;
    }
}

TEST(CheckCommand, RemembersValidContentBesideTheGame) {
    const std::string note = std::string(BARBERSHOP_BINARY) + ".content-checked";
    const ProcessResult run = RunBinary("check --remember");
    EXPECT_EQ(run.status, 0) << run.output;
    // The message has to give the note's full path, and the file is then looked for on disk, so
    // neither the message nor the exit status is taken as proof by itself.
    EXPECT_NE(run.output.find("remembered in " + note), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(note));
}

}  // namespace
