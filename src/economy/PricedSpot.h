#pragma once
// What the unlock points and the level gate share as priced spots of a level: they stay hidden
// until revealed, and what they still ask is saved under the spot's object key, lowered by
// gradual payments.

#include <string>

class GameManager;
class GameObject;
class Text;

class PricedSpot {
public:
    // Hides `spot` unless its object key holds 1 (progress or an unlock has shown it).
    static void HideUnlessRevealed(GameObject& spot);

    // What is still owed of `price`: the saved remaining cost, the whole price when none is
    // saved. Payments lower it from the full price to 0 (paid); a value beyond either end is
    // damaged (or the overshoot an earlier version stored) and reads as that end.
    static int RemainingCost(const GameObject& spot, int price);
    static std::string RemainingCostKey(const GameObject& spot);

    // One step of a gradual payment of `offered` towards `owed` (> 0): 1 while the account holds
    // less than offered, never more than is owed. The step leaves the account and `owed` goes
    // down by it, saved in the same commit. Returns the step; 0 or less pays nothing.
    static int PayStep(GameManager& game, const GameObject& spot, int offered, int& owed);

    // The answer to a tap the account cannot pay: `price` (the spot's price label, may be null)
    // shakes and flashes red, with the wrong-station buzz and the "not enough" sound. Nothing
    // is paid. A cue under way is finished at once and started again.
    static void ShowNotEnough(Text* price);
};
