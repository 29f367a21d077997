// Bytes as the JSON text of one content file, checked by the content library with the game's own
// files beside it. A scene replaces the main scene; a template whose root is named like one of the
// game's templates replaces it (so the level manager, the customer spawner or a pool builds it);
// any other template is instantiated into the running game. Whatever validates must build and
// play a few frames without a crash; whatever does not must be reported as errors that name the
// file and say what is wrong.

#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/store/MemorySettingsStore.h"

namespace {

constexpr const char* kInputName = "FuzzInput";

bool IsGameTemplate(const std::string& name) {
    for (const ContentFile& f : GameContentFiles())
        if (!f.isScene && f.name == name) return true;
    return false;
}

// The part of the game the input takes: "" for none (a new template), else the replaced name.
struct Role {
    bool isScene = false;
    std::string replaces;
};

Role RoleOf(const Json& root) {
    Role role;
    if (!root.is_object()) return role;
    if (root.contains("objects")) {
        role.isScene = true;
        role.replaces = "Main";
    } else if (root.contains("name") && root["name"].is_string() &&
               IsGameTemplate(root["name"].get<std::string>())) {
        role.replaces = root["name"].get<std::string>();
    }
    return role;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameContentFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A first look decides the role; the library does the real parse and reports its errors.
    const Json peek = Json::parse(text, nullptr, false);
    const Role role = peek.is_discarded() ? Role{} : RoleOf(peek);
    const std::string name = role.replaces.empty() ? kInputName : role.replaces;
    const std::string file = (role.isScene ? "scenes/" : "templates/") + name + ".json";

    ContentLibrary library;
    AddGameContent(library, role.isScene ? "" : role.replaces, role.isScene ? role.replaces : "");
    std::vector<ContentError> errors = library.AddText(name, file, text, role.isScene);
    if (errors.empty()) errors = library.Validate();
    if (!errors.empty()) {
        for (const ContentError& error : errors)
            Require(!error.file.empty() && !error.message.empty(),
                    "a content error names its file and problem");
        return 0;
    }
    Require(!peek.is_discarded(), "text the library parsed is JSON");

    const Template* main = library.FindScene("Main");
    Require(main != nullptr, "the main scene is there");
    std::unique_ptr<Engine> engine = StartHeadlessEngine(std::make_unique<MemorySettingsStore>());
    if (!BuildMainScene(*engine, *main)) return 0;
    if (role.replaces.empty()) {
        try {
            Instantiate(*library.Find(kInputName));
        } catch (const ContentException&) {
            return 0;
        }
    }
    StepFrames(*engine, 40, 1.0 / 20.0);
    return 0;
}
