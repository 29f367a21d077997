/*
 * Keeps two process-wide strings in function-local statics, built on first use, so they can be
 * read before Set. The getters return references, so a later Set shows through them.
 */
#include "platform/core/Application.h"

namespace {
std::string& DataPathSlot() {
    static std::string path;
    return path;
}
std::string& ProductNameSlot() {
    static std::string name = "BarberShop";
    return name;
}
}  // namespace

const std::string& Application::dataPath() { return DataPathSlot(); }
const std::string& Application::productName() { return ProductNameSlot(); }

void Application::Set(const std::string& dataPath, const std::string& productName) {
    DataPathSlot() = dataPath;
    ProductNameSlot() = productName;
}
