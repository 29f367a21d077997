/*
 * Makes the game's component types known to the shared ComponentRegistry and attaches the checks
 * that involve more than one component. The types are added first, then the scene rules for a
 * handful of them. A rule is handed the scene under check and one component of its type, looks for
 * what that component relies on elsewhere, and reports gaps through the scene instead of throwing.
 * Some rules search the scene directly, while others hand the question to the class that owns the
 * answer, such as LPoolManager for pools or ProcessManager for processes. The rules capture no
 * local state, so they can run long after registration has returned.
 */
#include "app/GameComponents.h"

#include "customers/AngerEmote.h"
#include "customers/Bar_Customer_Barber.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "customers/Customer_Value.h"
#include "customers/Label.h"
#include "customers/WaitArea.h"
#include "economy/BaseRotation.h"
#include "economy/GameManager.h"
#include "economy/LPoolManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "framework/EventCenter.h"
#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "levels/AnalyticsStarter.h"
#include "levels/BaseProcess.h"
#include "levels/DataManager.h"
#include "levels/DeleteSingleData.h"
#include "levels/LevelManager.h"
#include "levels/LevelMessage.h"
#include "levels/ProcessManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/Seeker.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/CameraFollow.h"
#include "player/FramedArea.h"
#include "player/MainCameraController.h"
#include "player/PlayerController.h"
#include "player/RandomMove.h"
#include "player/SelectionFeedback.h"
#include "player/ShopFraming.h"
#include "stations/Barber_Pos.h"
#include "stations/IK.h"
#include "stations/MatchingManager.h"
#include "stations/StationSign.h"
#include "tools/ContextMemuDemo.h"
#include "tools/DebugManager.h"
#include "tools/DrawLine.h"
#include "tools/FPS.h"
#include "tools/FenceWall.h"
#include "tools/ScreenShot.h"
#include "tools/Test.h"
#include "ui/ArrowMark.h"
#include "ui/AudioManager.h"
#include "ui/FingerTips.h"
#include "ui/Guide.h"
#include "ui/LevelCompletePanel.h"
#include "ui/MsgTips.h"
#include "ui/ResManager.h"
#include "ui/SaveWarning.h"
#include "ui/SettingBtn.h"
#include "ui/SlowPos.h"
#include "ui/SlowScale.h"
#include "ui/TapToStart.h"
#include "ui/TurnTable.h"
#include "ui/UICameraController.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"
#include "ui/WorldLabelSize.h"
#include "ui/WorldUIFollowObj.h"

namespace {

// What the game takes from the scene around these classes, where their own classes do not say it:
// without it play throws, or logs a set-up error, at the moment it is needed.
void AddSceneRules(ComponentRegistry& registry) {
    // The five checks are independent statements, so one missing manager does not hide another.
    // They share one reason text; a new object that LevelManager resets needs its own line here.
    registry.AddSceneRule<LevelManager>([](SceneCheck& scene, const SceneComponent& self) {
        const std::string resets = "to reset at every level change";
        GameManager::Needed(scene, self, resets);
        PlayerController::Needed(scene, self, resets);
        CustomerManager::Needed(scene, self, resets);
        CustomerWaitPosManager::Needed(scene, self, resets);
        MatchingManager::Needed(scene, self, resets);
    });
    // Asks for the pool by the same NameCode constant the game code shares, so a renamed pool is
    // changed in one place.
    registry.AddSceneRule<CustomerManager>([](SceneCheck& scene, const SceneComponent& self) {
        LPoolManager::CheckPool(scene, self, NameCode::PoolCustomer);
    });
    // Three separate needs: the money pool, the panel of type ResManager, and a camera found by
    // its tag.
    registry.AddSceneRule<GameManager>([](SceneCheck& scene, const SceneComponent& self) {
        LPoolManager::CheckPool(scene, self, NameCode::PoolUIMoney);
        UIManager::CheckPanel(scene, self, TypeNameOf<ResManager>());
        const std::vector<SceneComponent> cameras = scene.Find(TypeNameOf<Camera>());
        // True for an empty list as well, so a scene with no Camera gets the same error as one
        // whose cameras all have other tags. One tagged camera is enough, wherever it is.
        if (std::none_of(cameras.begin(), cameras.end(),
                         [](const SceneComponent& c) { return c.object->tag == "MainCamera"; }))
            scene.Error(self, "",
                        "GameManager places the money it picks up through the main camera, and no "
                        "Camera is tagged MainCamera");
    });
    // The same pool is asked for by the GameManager rule; it is repeated here so that a scene with
    // a ResManager and no GameManager is still checked.
    registry.AddSceneRule<ResManager>([](SceneCheck& scene, const SceneComponent& self) {
        LPoolManager::CheckPool(scene, self, NameCode::PoolUIMoney);
    });
    // Covers the three things a settings button draws on: the AudioManager, its two picture lists
    // and the two switches beneath it.
    registry.AddSceneRule<SettingBtn>([](SceneCheck& scene, const SceneComponent& self) {
        FuncManager::CheckFiled(scene, self, TypeNameOf<AudioManager>());
        // The order matters as well as the length: entry 0 is the off picture and entry 1 the on
        // picture. A list of one is reported against its own field, while a longer list passes.
        for (const char* pictures : {"soundSprites", "vibratorSprites"})
            if (ReadField<std::vector<std::string>>(scene, self, pictures).size() < 2)
                scene.Error(self, pictures, "expected an off and an on picture, [off, on]");
        // Each switch is checked by itself, so a scene lacking both gets two errors, each naming
        // the missing object.
        for (const std::string& name : {NameCode::UISound, NameCode::UIVibrator}) {
            // Passing the component's own object limits the search to what lies beneath it; the
            // camera search above has no such limit. A matching switch elsewhere in the scene does
            // not count.
            const std::vector<SceneComponent> images = scene.Find(TypeNameOf<Image>(), self.object);
            // Name, Image and Button must meet on one object. An Image with the right name whose
            // Button sits on a child object does not satisfy the rule.
            if (std::none_of(images.begin(), images.end(), [&](const SceneComponent& image) {
                    return image.object->name == name &&
                           image.object->ComponentOf(TypeNameOf<Button>());
                }))
                scene.Error(self, "",
                            "SettingBtn needs a switch beneath it: an object named " + name +
                                " with an Image and a Button");
        }
    });
    // Checks the link from an unlockable to the process it starts next.
    registry.AddSceneRule<UnLocak_Base>([](SceneCheck& scene, const SceneComponent& self) {
        // None means that nothing follows, which is valid, so only a real value is passed on to
        // ProcessManager.
        if (const auto next = ReadField<EnumProcess>(scene, self, "nextProcess");
            next != EnumProcess::None)
            ProcessManager::CheckStarts(scene, self, next);
    });
    // Both conditions are tested even if the first fails, so one Test can report two errors. The
    // Seeker must be on the same object, not on a parent or child.
    registry.AddSceneRule<Test>([](SceneCheck& scene, const SceneComponent& self) {
        if (!self.object->ComponentOf(TypeNameOf<Seeker>()))
            scene.Error(self, "", "Test asks its object's Seeker for paths, and there is none");
        // Reported against the target field, unlike the Seeker error, whose empty field name
        // stands for the component as a whole.
        if (scene.Value(self, "target").is_null())
            scene.Error(self, "target", "Test needs a target to ask a path to");
    });
}

}  // namespace

// RegisterAllComponents calls this once per process, after the platform's own types. A new game
// component needs its header included above and a line here. Camera, Image, Button and Seeker,
// which the rules look for, are not in this list because they are platform types.
void RegisterGameComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<FuncManager>();
    registry.Add<EventCenter>();
    registry.Add<DataManager>();
    registry.Add<DeleteSingleData>();
    registry.Add<LevelMessage>();
    registry.Add<LevelManager>();
    registry.Add<LPoolManager>();
    registry.Add<AudioManager>();
    registry.Add<VibratorManager>();
    registry.Add<UIManager>();
    registry.Add<SettingBtn>();
    registry.Add<BaseUIManager>();
    registry.Add<ResManager>();
    registry.Add<BaseRotation>();
    registry.Add<GameManager>();
    registry.Add<MainCameraController>();
    registry.Add<ShopFraming>();
    registry.Add<FramedArea>();
    registry.Add<CameraFollow>();
    registry.Add<DrawLine>();
    registry.Add<FenceWall>();
    registry.Add<DebugManager>();
    registry.Add<ScreenShot>();
    registry.Add<FPS>();
    registry.Add<Test>();
    registry.Add<ContextMemuDemo>();
    registry.Add<MatchingManager>();
    registry.Add<Barber_Pos>();
    registry.Add<IK>();
    registry.Add<Label>();
    registry.Add<Customer>();
    registry.Add<Customer_Value>();
    registry.Add<Bar_Customer_Wait>();
    registry.Add<Bar_Customer_Barber>();
    registry.Add<CustomerWaitPosManager>();
    registry.Add<WaitArea>();
    registry.Add<CustomerManager>();
    registry.Add<CustomerController>();
    registry.Add<PlayerController>();
    registry.Add<RandomMove>();
    registry.Add<ProcessManager>();
    // FirstStep to TenthTemp are separate types, so each needs its own line; adding a step means
    // adding one here too.
    registry.Add<FirstStep>();
    registry.Add<SecondStep>();
    registry.Add<ThirdStep>();
    registry.Add<FourthStep>();
    registry.Add<FifthStep>();
    registry.Add<SixthStep>();
    registry.Add<SeventhStep>();
    registry.Add<EighthStep>();
    registry.Add<NinthStep>();
    registry.Add<TenthTemp>();
    registry.Add<AnalyticsStarter>();
    registry.Add<UnLocak_Base>();
    registry.Add<NextLevel>();
    registry.Add<UICameraController>();
    registry.Add<WorldUIFollowObj>();
    registry.Add<WorldLabelSize>();
    registry.Add<MsgTips>();
    registry.Add<SlowPos>();
    registry.Add<SlowScale>();
    registry.Add<TurnTable>();
    registry.Add<FingerTips>();
    registry.Add<TapToStart>();
    registry.Add<SaveWarning>();
    registry.Add<ArrowMark>();
    registry.Add<Guide>();
    registry.Add<SelectionFeedback>();
    registry.Add<LevelCompletePanel>();
    registry.Add<AngerEmote>();
    registry.Add<StationSign>();
    // Comes after the additions, so each type that carries a rule is already registered when the
    // rule is attached.
    AddSceneRules(registry);
}
