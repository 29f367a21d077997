#pragma once
// Where the running application lives: its data folder and its product name, set once by the
// app at start. The data folder is "<data dir>/Assets", as a component engine's data path reads
// inside a project, so tools that name folders beside it ("/Assets" replaced by "/") land in the
// data directory itself.

#include <string>

class Application {
public:
    // Empty until the app sets it.
    static const std::string& dataPath();
    // "BarberShop" until the app sets it; a folder name, without spaces.
    static const std::string& productName();

    static void Set(const std::string& dataPath, const std::string& productName);
};
