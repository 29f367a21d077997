#include "levels/GameData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// Walks the parse events and keeps the three amounts of `player`; anything else is skipped.
// Numbers arrive with their token text, so "1.50" stays 1.50 instead of passing through a double.
class RecordReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<Decimal> turnSpeed;
    std::optional<Decimal> speed;
    std::optional<Decimal> money;

    bool null() override { return Current() == Slot::Other; }
    bool boolean(bool) override { return Current() == Slot::Other; }
    bool number_integer(number_integer_t value) override { return Number(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Number(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Number(text); }
    bool string(string_t&) override { return Current() == Slot::Other; }
    bool binary(binary_t&) override { return Current() == Slot::Other; }

    bool start_object(std::size_t) override {
        if (Current() == Slot::Amount) return false;
        ++depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ == 1) rootKey_ = name;
        if (depth_ == 2) playerKey_ = name;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (Current() != Slot::Other) return false;
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Where the value now starting sits; only Other may hold any kind of value. A root that is
    // not an object never sets rootKey_, so its record lacks the amounts.
    enum class Slot { Player, Amount, Other };

    Slot Current() {
        if (depth_ == 0 || rootKey_ != "player") return Slot::Other;
        if (depth_ == 1) return Slot::Player;
        if (depth_ == 2 && Target() != nullptr) return Slot::Amount;
        return Slot::Other;
    }

    std::optional<Decimal>* Target() {
        if (playerKey_ == "TurnSpeed") return &turnSpeed;
        if (playerKey_ == "Speed") return &speed;
        if (playerKey_ == "Money") return &money;
        return nullptr;
    }

    bool Number(const std::string& text) {
        const Slot slot = Current();
        if (slot != Slot::Amount) return slot == Slot::Other;
        try {
            *Target() = Decimal::FromString(text);
        } catch (const std::invalid_argument&) {
            return false;
        } catch (const std::overflow_error&) {
            return false;
        }
        return true;
    }

    int depth_ = 0;          // containers open around the value now starting
    std::string rootKey_;    // member of the root object being read
    std::string playerKey_;  // member of `player` being read
};

}  // namespace

GameData DefaultGameData() {
    GameData data;
    data.player.Speed = 4;
    data.player.TurnSpeed = Decimal::FromString("1.5");
    data.player.Money = 80;
    return data;
}

std::string ToJson(const GameData& data) {
    const Player& player = data.player;
    return "{\"player\":{\"TurnSpeed\":" + player.TurnSpeed.ToString() +
           ",\"Speed\":" + player.Speed.ToString() + ",\"Money\":" + player.Money.ToString() + "}}";
}

std::optional<GameData> GameDataFromJson(std::string_view text) {
    RecordReader reader;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader) || !reader.turnSpeed ||
        !reader.speed || !reader.money) {
        return std::nullopt;
    }
    GameData data;
    data.player.TurnSpeed = *reader.turnSpeed;
    data.player.Speed = *reader.speed;
    data.player.Money = *reader.money;
    return data;
}
