/*
 * Appends lines while keeping a running byte count, and moves the file aside before a line that
 * would exceed the limit.
 */
#include "platform/core/RotatingFile.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

RotatingFile::RotatingFile(std::string path, std::uintmax_t limitBytes)
    : filePath(std::move(path)), limit(limitBytes), out(filePath, std::ios::app) {
    std::error_code error;
    const std::uintmax_t existing = fs::file_size(filePath, error);
    if (!error) size = existing;
}

void RotatingFile::WriteLine(std::string_view line) {
    const std::uintmax_t bytes = line.size() + 1;
    // With a limit of 10 and 6 bytes held, a four-character line needs 5 more, and 11 triggers the
    // move.
    if (size > 0 && size + bytes > limit) {
        // Closed first, because Windows normally refuses to rename an open file.
        out.close();
        std::error_code error;
        fs::rename(filePath, filePath + ".1", error);
        out.open(filePath, error ? std::ios::app : std::ios::trunc);
        if (!error) size = 0;
    }
    out << line << '\n';
    out.flush();
    size += bytes;
}
