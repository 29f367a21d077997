#pragma once
// One problem found in a content file: the file, the JSON location and what is wrong.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

struct ContentError {
    std::string file;
    std::string pointer;  // JSON pointer into the file ("/children/2/components/0/levels")
    std::string message;
    bool unreadable = false;  // the file or folder could not be read at all, so nothing was checked

    std::string ToString() const {
        return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
    }
};

// The JSON pointer to `key` (escaped) or to element `index` inside the value at `base`.
inline std::string JsonPointer(const std::string& base, std::string_view key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return base + "/" + escaped;
}
inline std::string JsonPointer(const std::string& base, size_t index) {
    return base + "/" + std::to_string(index);
}

// Thrown when content turns out to be bad while the game is already running.
class ContentException : public std::runtime_error {
public:
    explicit ContentException(const ContentError& error) : std::runtime_error(error.ToString()) {}
};
