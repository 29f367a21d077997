#pragma once
// The engine log: plain lines exactly as the game writes them, sent to every attached sink.
// A global switch silences it (the developer tools flip it); sinks for stderr, a file (which keeps
// only its last few megabytes, see RotatingFile) and an in-memory capture for tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/RotatingFile.h"

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(std::string_view line) = 0;
};

class StderrLogSink final : public LogSink {
public:
    void Write(std::string_view line) override;
};

class FileLogSink final : public LogSink {
public:
    // Throws std::runtime_error if it can't open. Past `limitBytes` the file moves to FILE.1.
    explicit FileLogSink(const std::string& path,
                         std::uintmax_t limitBytes = RotatingFile::kDefaultLimitBytes);
    void Write(std::string_view line) override;

private:
    RotatingFile out;
};

// Keeps every line, for tests to read back.
class MemoryLogSink final : public LogSink {
public:
    std::vector<std::string> lines;

    void Write(std::string_view line) override { lines.emplace_back(line); }
    bool Contains(std::string_view line) const;
    void Clear() { lines.clear(); }
};

class Log {
public:
    // One line; no prefix is added. Does nothing while the log is switched off.
    static void Write(std::string_view line);

    static void SetEnabled(bool on);
    static bool Enabled();

    // Sinks are shared so a test can keep its capture after detaching it.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    // Called for every line written, after the sinks (the trace hooks in here).
    static void SetObserver(std::function<void(std::string_view)> observer);
};
