/*
 * Puts the log file sink and the analytics output through the same two rotation tests. Each is
 * wrapped in a LineWriter that opens the file with a size limit when built and lets go of it when
 * destroyed, so building a new writer on the same path stands for a restart of the game. The tests
 * read FILE.1 and then FILE back through the textOf function of the case and compare the texts
 * with the newest ones written.
 */
#include "platform/core/RotatingFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/android/Analytics.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The game's writers of files that rotate, open on `path` until destroyed; each line written
// carries `text`, which TextOf reads back out of a line of the file.
class LineWriter {
public:
    virtual ~LineWriter() = default;
    virtual void Write(const std::string& text) = 0;
};

// Log is shared by the whole process, so the constructor remembers whether it was enabled before
// turning it on, and the destructor removes the sink and puts that state back for later tests.
class LogFileWriter final : public LineWriter {
public:
    LogFileWriter(const std::string& path, std::uintmax_t limit)
        : sink(std::make_shared<FileLogSink>(path, limit)), wasEnabled(Log::Enabled()) {
        Log::SetEnabled(true);
        Log::AddSink(sink);
    }
    ~LogFileWriter() override {
        Log::RemoveSink(sink);
        Log::SetEnabled(wasEnabled);
    }
    void Write(const std::string& text) override { Log::Write(text); }

private:
    std::shared_ptr<FileLogSink> sink;
    bool wasEnabled;
};

class AnalyticsFileWriter final : public LineWriter {
public:
    AnalyticsFileWriter(const std::string& path, std::uintmax_t limit) {
        Analytics::SetOutputFile(path, limit);
    }
    ~AnalyticsFileWriter() override { Analytics::SetOutputFile(""); }
    void Write(const std::string& text) override {
        // The text goes in as the last argument and comes back as "progression02" in the JSON
        // line, which is where the textOf function of the Analytics case looks for it.
        Analytics::NewProgressionEvent(ProgressionStatus::Start, "Level01", text);
    }
};

struct WriterCase {
    const char* name;
    std::function<std::unique_ptr<LineWriter>(const std::string& path, std::uintmax_t limit)> open;
    // The text of a whole line; a split line does not read back.
    std::function<std::string(const std::string& line)> textOf;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// A file that does not exist gives an empty list, so texts can be collected before any rotation
// has made FILE.1.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class RotatingWriter : public ::testing::TestWithParam<WriterCase> {
protected:
    TempDir dir;
    const std::string file = dir / "out.txt";
    const std::string older = file + ".1";

    // The texts of FILE.1's lines, then FILE's.
    std::vector<std::string> KeptTexts() const {
        std::vector<std::string> texts;
        // The older file is read first, which puts the texts in the order they were written.
        for (const std::string& path : {older, file})
            for (const std::string& line : ReadLines(path))
                texts.push_back(GetParam().textOf(line));
        return texts;
    }
};

// Lines of uneven lengths, so the limit falls inside a line rather than between two.
std::string TextNumber(int n) { return "line " + std::to_string(n) + std::string(n % 37, 'x'); }

TEST_P(RotatingWriter, KeepsTheNewestLinesWholeInTwoFilesWithinTheLimitAcrossRestarts) {
    constexpr std::uintmax_t kLimit = 1000;
    // The first rotation must replace this leftover; if it were kept or appended to, its line
    // would show up among the kept texts and break the comparison.
    std::ofstream(older) << "stale line of an earlier rotation\n";
    std::vector<std::string> written;
    auto writeNext = [&written](LineWriter& writer) {
        // The number is the count of lines before this one, so each text is unique and a lost,
        // doubled or swapped line shows.
        written.push_back(TextNumber(static_cast<int>(written.size())));
        writer.Write(written.back());
    };
    // The first run of the game fills half the file; each of three more, opening it anew,
    // writes as much again, which passes the limit only if a run counts what the file holds.
    size_t linesPerRun = 0;
    {
        const std::unique_ptr<LineWriter> writer = GetParam().open(file, kLimit);
        // Reads the size while the writer is still open, so the loop ends only if lines reach the
        // file as they are written. It stops at the first size above 500 bytes.
        for (; fs::file_size(file) <= kLimit / 2; ++linesPerRun) writeNext(*writer);
    }
    for (int run = 0; run < 3; ++run) {
        const std::unique_ptr<LineWriter> writer = GetParam().open(file, kLimit);
        for (size_t i = 0; i < linesPerRun; ++i) writeNext(*writer);
    }

    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(file), kLimit);
    EXPECT_LE(fs::file_size(older), kLimit);
    EXPECT_GT(fs::file_size(file) + fs::file_size(older), kLimit)
        << "at least a limit's worth is kept";
    const std::vector<std::string> kept = KeptTexts();
    ASSERT_FALSE(kept.empty());
    ASSERT_LE(kept.size(), written.size());
    // The kept lines must be a suffix of the written ones: with 40 written and 25 kept, the last
    // 25 are compared. The size check above keeps this iterator within the vector.
    const std::vector<std::string> newest(written.end() - static_cast<std::ptrdiff_t>(kept.size()),
                                          written.end());
    EXPECT_EQ(kept, newest) << "FILE.1 then FILE hold the last lines written, in order, none lost";
    ASSERT_FALSE(ReadLines(file).empty());
    // The last line written belongs in FILE; finding it only in FILE.1 would mean that a rotation
    // left the current file behind.
    EXPECT_EQ(GetParam().textOf(ReadLines(file).back()), written.back());
}

TEST_P(RotatingWriter, GivesALineLongerThanTheLimitAFileOfItsOwn) {
    constexpr std::uintmax_t kLimit = 100;
    const std::string longText(3 * kLimit, 'y');
    {
        const std::unique_ptr<LineWriter> writer = GetParam().open(file, kLimit);
        writer->Write("before");
        // At 300 characters this cannot fit within the limit of 100, so "before" is moved to
        // FILE.1. Writing "after" then moves the long line there, replacing "before", and only the
        // last two texts remain.
        writer->Write(longText);
        writer->Write("after");
    }
    EXPECT_EQ(KeptTexts(), (std::vector<std::string>{longText, "after"}));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, RotatingWriter,
    ::testing::Values(WriterCase{"LogFile",
                                 [](const std::string& path,
                                    std::uintmax_t limit) -> std::unique_ptr<LineWriter> {
                                     return std::make_unique<LogFileWriter>(path, limit);
                                 },
                                 [](const std::string& line) { return line; }},
                      WriterCase{"Analytics",
                                 [](const std::string& path,
                                    std::uintmax_t limit) -> std::unique_ptr<LineWriter> {
                                     return std::make_unique<AnalyticsFileWriter>(path, limit);
                                 },
                                 [](const std::string& line) {
                                     // With exceptions turned off, a line that is not valid JSON
                                     // parses to a discarded value, which is no object. It then
                                     // reads back as "unreadable: ..." and fails the comparison
                                     // with the line visible, instead of throwing.
                                     const nlohmann::json event =
                                         nlohmann::json::parse(line, nullptr, false);
                                     return event.is_object() && event.contains("progression02")
                                                ? event["progression02"].get<std::string>()
                                                : "unreadable: " + line;
                                 }}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
