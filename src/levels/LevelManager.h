#pragma once
// Keeps the level templates in play order, instantiates the one for the current level number and
// shows the number on screen.

#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "platform/TemplateRef.h"

class LevelMessage;
class Text;
template <class C>
class FieldTableBuilder;

class LevelManager final : public SingletonManager<LevelManager> {
public:
    std::vector<TemplateRef> levels;  // index 0 is level 1; never empty
    Ref<GameObject> levelParent;      // "LevelParent", where finished levels are parked
    Ref<GameObject> currentLevel;
    int levelNum = 1;
    Ref<Text> levelNumText;
    bool isUsePre = true;  // start at the stored level number rather than at 1

    static void Reflect(FieldTableBuilder<LevelManager>& fields);

    // Fills the slot, creates "LevelParent", reads the level number and loads the level.
    void Awake() override;

    GameObject* CurrentLevel() const { return currentLevel.get(); }
    int LevelNum() const { return levelNum; }
    void SetLevelNum(int number) { levelNum = number; }

    void LoadLevel();
    // Parks the level in play and puts a fresh copy of its template under "LevelParent" (beside
    // the parked one, and never parked away by the next change).
    void ReStartLevel();
    LevelMessage* GetLevelMessage() const;
    // The gate is paid: stores the next number, deletes the finished level's object keys, parks
    // it, resets the per-level managers and loads the next level.
    void NextLevel();

    // "Level 07", "Level 10", "Level 123".
    static std::string LevelLabel(int number);

private:
    // Parks `level` under "LevelParent", inactive. Only the level parked last stays: those
    // parked before it are destroyed, or a long session would keep every level ever played
    // (their keys are gone and nothing reaches them any more).
    void Park(GameObject& level);
};
