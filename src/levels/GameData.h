#pragma once
// The saved game record: the player's amounts, kept as JSON under the store's "Data" key.
// Member names are the stored JSON keys, letter for letter.

#include <optional>
#include <string>
#include <string_view>

#include "levels/Decimal.h"

class BaseData {
public:
    Decimal Speed;
    Decimal Money;

    bool operator==(const BaseData&) const = default;
};

class Player : public BaseData {
public:
    Decimal TurnSpeed;

    bool operator==(const Player&) const = default;
};

class GameData {
public:
    Player player;

    bool operator==(const GameData&) const = default;
};

// Speed 4, TurnSpeed 1.5, Money 80.
GameData DefaultGameData();

// {"player":{"TurnSpeed":…,"Speed":…,"Money":…}}: a derived class's own members before its
// base's, each amount as its exact Decimal::ToString text, no spaces.
std::string ToJson(const GameData& data);

// Reads text in ToJson's shape, taking each amount from the exact text of its number. Empty for
// text that is not JSON, not an object, lacks `player` or one of its three amounts, has an amount
// that is not a plain decimal number (1e5 is not), or one beyond 96 bits. Other members are
// ignored.
std::optional<GameData> GameDataFromJson(std::string_view text);
