/*
 * Ties a uniquely named folder under the system's temporary directory to the life of one object.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the string must be writable and afterwards
        // holds the real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "barbershop-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        path = pattern;
    }
    ~TempDir() {
        // The error code overload does not throw on a failed removal.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const {
        return (std::filesystem::path(path) / name).string();
    }

    std::string path;
};
