#pragma once
// Keeps the level templates in play order, instantiates the one for the current level number and
// shows the number on screen.

#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "platform/content/TemplateRef.h"

class LevelMessage;
struct Template;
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

    // Instantiates the template for the level number (beyond the last, one drawn at random).
    void LoadLevel();
    // Plays the level in play again from its saved progress, as a new run would: a new copy of
    // its template replaces it, with the per-level managers reset as at a level change. The
    // number, the label and the saved keys stay.
    void ReStartLevel();
    LevelMessage* GetLevelMessage() const;
    // The gate is paid: stores the next number and deletes the keys of every level in one
    // commit, then replaces the finished level by the next one, a fresh shop.
    void NextLevel();

    // "Level 07", "Level 10", "Level 123".
    static std::string LevelLabel(int number);
    // Whether the first launch's hints belong on screen: while level 1 is played, never on a
    // later replay of its template. A hint outside any shop has no level to judge by and shows.
    static bool ShowsFirstLaunchHints();

private:
    const Template& LevelTemplate() const;
    // Deletes every key that begins with a level's prefix: the finished level's that no marker
    // names (a step's mark, the first-launch hints, the arrows), and any of another level, left
    // by a run that resumed beyond the listed levels and drew a level other than the one played.
    void DeleteKeysOfLevels() const;
    void Load(const Template& level);
    // Parks the level in play, sets the managers that keep per-level state back to an empty
    // shop (LevelListener: no customer, selection, waiting slot, service kind or station
    // counted; the first camera), loads `level` and tells them it is loaded (the pathfinding
    // graph is rebuilt over it).
    void Replace(const Template& level);
    // Parks `level` under "LevelParent", inactive. Only the level parked last stays: those
    // parked before it are destroyed, or a long session would keep every level ever played
    // (nothing reaches them any more).
    void Park(GameObject& level);
};
