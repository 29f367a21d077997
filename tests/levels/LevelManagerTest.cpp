/*
 * Checks which level a LevelManager loads for a stored level number, how it labels that number,
 * and what it loads once the number passes the last listed level. The fixture registers three bare
 * level templates and builds a shop round a manager on request. Each test that needs a stored
 * number writes it before starting the shop, so that the manager finds it as it comes up.
 */
#include "levels/LevelManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/NameCode.h"
#include "levels/LevelMessage.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

class LevelManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Each template carries a LevelMessage because LevelStart expects GetLevelMessage to find
        // one once the level is loaded.
        for (const char* name : {"Level01", "Level02", "Level03"}) {
            AddTemplate(name, std::string(R"({"name": ")") + name +
                                  R"(", "components": [{"type": "LevelMessage"}]})");
        }
    }

    // The flag is part of the template's JSON, so each value gets a template of its own,
    // registered at its first use and reused after that.
    LevelManager* StartShop(bool isUsePre) {
        const std::string name = isUsePre ? "ShopResume" : "ShopFresh";
        if (!library.Find(name)) {
            AddTemplate(
                name,
                R"({"components": [{"type": "LevelManager", "levels": ["Level01", "Level02", "Level03"],
                                  "levelNumText": "Label", "isUsePre": )" +
                    std::string(isUsePre ? "true" : "false") +
                    R"(}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        }
        GameObject* shop = Instantiate(*library.Find(name));
        return shop->GetComponent<LevelManager>();
    }

    std::string Label(LevelManager* manager) { return manager->levelNumText->text; }
};

struct StartCase {
    int stored;  // 0: nothing stored
    bool isUsePre;
    int levelNum;
    const char* level;  // empty: any of the three
    const char* label;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << "stored " << c.stored << (c.isUsePre ? " resumed" : " fresh");
}

class LevelStart : public LevelManagerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStart, LoadsTheLevelForTheStoredNumber) {
    // A zero leaves the key absent, so that row covers a first launch, not a stored 0.
    if (GetParam().stored != 0) engine->settings().SetInt(NameCode::LevelNum, GetParam().stored);
    LevelManager* manager = StartShop(GetParam().isUsePre);
    EXPECT_EQ(manager->LevelNum(), GetParam().levelNum);
    EXPECT_EQ(Label(manager), GetParam().label);
    ASSERT_TRUE(manager->CurrentLevel());
    if (*GetParam().level) {
        EXPECT_EQ(manager->CurrentLevel()->name, GetParam().level);
    }
    // The loaded level is a scene root; LevelParent exists too but does not hold it.
    EXPECT_EQ(manager->CurrentLevel()->transform()->parent(), nullptr);
    EXPECT_NE(manager->GetLevelMessage(), nullptr);
    EXPECT_TRUE(engine->scene.FindByPath("LevelParent"));
}

// A fresh shop ignores the stored 3 and opens level 1, while a resumed one keeps it. A stored -5
// is raised to 1. With three templates, 4 and 123 keep their number and label but may load any
// level.
INSTANTIATE_TEST_SUITE_P(Table, LevelStart,
                         ::testing::Values(StartCase{0, true, 1, "Level01", "Level 01"},
                                           StartCase{3, false, 1, "Level01", "Level 01"},
                                           StartCase{3, true, 3, "Level03", "Level 03"},
                                           StartCase{4, true, 4, "", "Level 04"},
                                           StartCase{-5, true, 1, "Level01", "Level 01"},
                                           StartCase{0 + 123, true, 123, "", "Level 123"}),
                         PrintedCaseName());

TEST(LevelLabel, PadsSingleDigits) {
    EXPECT_EQ(LevelManager::LevelLabel(1), "Level 01");
    EXPECT_EQ(LevelManager::LevelLabel(7), "Level 07");
    EXPECT_EQ(LevelManager::LevelLabel(9), "Level 09");
    EXPECT_EQ(LevelManager::LevelLabel(10), "Level 10");
    EXPECT_EQ(LevelManager::LevelLabel(123), "Level 123");
}

TEST_F(LevelManagerTest, BeyondTheLastTemplateEachLoadDrawsAnyLevel) {
    engine->settings().SetInt(NameCode::LevelNum, 4);
    LevelManager* manager = StartShop(true);
    std::set<std::string> seen;
    // Were the draws even, one given level would be missed by all 40 with a chance of (2/3)^40,
    // about one in ten million.
    for (int i = 0; i < 40; ++i) {
        manager->LoadLevel();
        seen.insert(manager->CurrentLevel()->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Level01", "Level02", "Level03"}));
}

}  // namespace
