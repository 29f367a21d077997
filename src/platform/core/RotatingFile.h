#pragma once
// A text file of whole lines that keeps only the last few megabytes: the line that would take
// FILE past its limit first moves FILE to FILE.1 (replacing an older one) and starts FILE afresh.
// So the newest lines are always in FILE, the ones before them in FILE.1, and no line is ever
// split between the two. The log file and analytics.jsonl are written through it.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

class RotatingFile {
public:
    static constexpr std::uintmax_t kDefaultLimitBytes = std::uintmax_t{4} << 20;

    // Appends to `path`, counting what it already holds. IsOpen() tells whether it could be
    // opened. `limitBytes` is the most one file holds (tests set a small one).
    explicit RotatingFile(std::string path, std::uintmax_t limitBytes = kDefaultLimitBytes);

    bool IsOpen() const { return out.is_open(); }
    const std::string& path() const { return filePath; }

    // Writes `line` and a newline, flushed. A line longer than the limit has a file of its own.
    // When FILE cannot be moved aside the line is still appended, and moving is tried again at
    // the next line.
    void WriteLine(std::string_view line);

private:
    std::string filePath;
    std::uintmax_t limit;
    std::uintmax_t size = 0;  // bytes in FILE
    std::ofstream out;
};
