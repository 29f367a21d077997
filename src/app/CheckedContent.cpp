/*
 * Keeps a two-line note that ties a content fingerprint to the executable that checked it.
 * Remember writes both, and Recalled returns the fingerprint only if the identity in the note
 * equals the one computed now. Both find the executable through /proc/self/exe, and a failure
 * while reading simply counts as having no note.
 */
#include "app/CheckedContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The running binary as the note names it: its size and modification time.
std::optional<std::string> BinaryIdentity() {
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto size = fs::file_size(binary, error);
    if (error) return std::nullopt;
    const auto written = fs::last_write_time(binary, error);
    if (error) return std::nullopt;
    // The clock's count is wider than long long in some libraries; nanoseconds fit in it.
    return std::to_string(size) + " " +
           std::to_string(static_cast<long long>(written.time_since_epoch().count()));
}

}  // namespace

namespace CheckedContent {

std::string NotePath() {
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    // For /opt/game/barbershop this gives /opt/game/barbershop.content-checked.
    return (binary.parent_path() / (binary.filename().string() + ".content-checked")).string();
}

std::optional<uint64_t> Recalled() {
    const std::optional<std::string> identity = BinaryIdentity();
    const std::string path = NotePath();
    if (!identity || path.empty()) return std::nullopt;
    std::ifstream in(path);
    std::string contentWord, checkerWord, binaryLine;
    uint64_t fingerprint = 0;
    // `std::hex` matches how Remember writes the number. An absent file fails the first read and
    // ends here too.
    if (!(in >> contentWord >> std::hex >> fingerprint >> checkerWord) ||
        contentWord != "content" || checkerWord != "binary")
        return std::nullopt;
    // Skipping the space after "binary" is needed for the comparison, since the identity starts
    // with a digit. getline then keeps the space between size and time.
    std::getline(in >> std::ws, binaryLine);
    if (binaryLine != *identity) return std::nullopt;
    return fingerprint;
}

bool Remember(uint64_t fingerprint, std::string& problem) {
    const std::optional<std::string> identity = BinaryIdentity();
    const std::string path = NotePath();
    if (!identity || path.empty()) {
        problem = "the running binary cannot be found";
        return false;
    }
    std::ostringstream note;
    // The fingerprint 6699 becomes "content 1a2b". The identity is already text, so hex leaves it
    // alone.
    note << "content " << std::hex << fingerprint << "\nbinary " << *identity << '\n';
    // Written whole under another name first: a half-written note must never be read as one.
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << note.str();
        // Flushing brings a write error to light before the old note is replaced.
        if (!out.flush()) {
            problem = "cannot write " + partial;
            return false;
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        // The message is built first because the removal below reuses `error`.
        problem = "cannot write " + path + ": " + error.message();
        fs::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace CheckedContent
