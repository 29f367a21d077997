/*
 * Checks that new GUID strings have the lowercase version 4 form and do not repeat, and that
 * drawing one neither advances the engine's seeded random source nor depends on its seed.
 */
#include "platform/core/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "support/EngineFixture.h"

namespace {

class GuidTest : public EngineFixture {};

TEST_F(GuidTest, IsAVersionFourGuidInTheStandardForm) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string guid = Guid::NewGuid();
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(GuidTest, DrawingOneLeavesTheGamesRandomSourceAlone) {
    engine->random.Seed(5);
    // The first draw after seed 5; it must come out again below although a GUID is drawn between
    // seeding and drawing.
    const float untouched = Random::value();
    engine->random.Seed(5);
    const std::string first = Guid::NewGuid();
    EXPECT_EQ(Random::value(), untouched);
    engine->random.Seed(5);
    EXPECT_NE(Guid::NewGuid(), first) << "a reseeded game does not draw the same name again";
}

}  // namespace
