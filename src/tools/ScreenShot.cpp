/*
 * Polls the developer keys and turns a middle click into a screenshot request that finishes later.
 * Update calls Shoot, which builds the file path from Folder and Resolution and passes it on with
 * a callback. The isShooting flag joins the two ends: the request sets it, the callback clears it,
 * and Update does nothing in between.
 */
#include "tools/ScreenShot.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/content/FieldTraits.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Guid.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"

namespace {
std::string Resolution() {
    return std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
}
}  // namespace

void ScreenShot::Reflect(FieldTableBuilder<ScreenShot>& fields) {
    fields.Field("usingSingleScreenShot", &ScreenShot::usingSingleScreenShot)
        .State("isShooting", &ScreenShot::isShooting);
}

void ScreenShot::Update() {
    // This holds back Space and A too, so a press of either during a pending screenshot is
    // dropped.
    if (isShooting) return;
    if (Input::GetMouseButtonDown(2) && usingSingleScreenShot) Shoot();
    if (Input::GetKeyDown(KeyCode::Space)) Time::SetTimeScale(0);
    // The scale becomes 1 whatever it was before the pause.
    if (Input::GetKeyDown(KeyCode::A)) Time::SetTimeScale(1);
}

void ScreenShot::ShowTxt(const std::string& txt) { Log::Write("t---->" + txt); }

// A data path of "/games/shop/Assets" on an 800x600 screen gives "/games/shop/", the product name,
// then "_Screenshot/800x600". The size test must come before the compare, because the unsigned
// subtraction would wrap on a shorter path.
std::string ScreenShot::Folder() {
    static const std::string kAssets = "/Assets";
    std::string data = Application::dataPath();
    // Only the data folder's own last part is replaced, so a data directory that happens to
    // contain "/Assets" higher up stays whole.
    if (data.size() >= kAssets.size() &&
        data.compare(data.size() - kAssets.size(), kAssets.size(), kAssets) == 0)
        data.replace(data.size() - kAssets.size(), kAssets.size(), "/");
    return data + Application::productName() + "_Screenshot/" + Resolution();
}

void ScreenShot::Shoot() {
    if (!Engine::Current().Service<Renderer>()) {
        Log::Write("Screenshot not taken: nothing is drawn in a run without a window");
        return;
    }
    const std::filesystem::path folder = Folder();
    std::error_code error;
    // These overloads report through `error` instead of throwing, so a folder problem does not
    // stop the request.
    if (!std::filesystem::exists(folder, error)) std::filesystem::create_directories(folder, error);
    // The GUID keeps pictures of the same size from overwriting each other.
    const std::string name = Resolution() + "_" + Guid::NewGuid() + ".png";
    // The callback can outlive this call and the component, so it keeps a Ref that it tests and
    // its own copy of the name.
    Ref<ScreenShot> self(this);
    isShooting = Screenshot::Request(
        (folder / name).string(), [self, name](const std::optional<std::string>& problem) {
            if (ScreenShot* shot = self.get()) shot->isShooting = false;
            if (problem)
                Log::Write("Screenshot " + name + " could not be written (" + *problem + ")");
        });
    // Logged once the request is accepted, not when the file is written; a later failure adds its
    // own line.
    if (isShooting) Log::Write("***Screenshot" + name + "***");
}
