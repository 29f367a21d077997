#pragma once
// Bad content as a player would meet it: `check` names the problem, and the game refuses to start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/RunBinary.h"

// `error` is the line both must print; `dataDir` is where the refused game would have saved.
inline void ExpectCheckAndPlayRefuse(const std::string& assets, const std::string& dataDir,
                                     const std::string& error) {
    const ProcessResult check = RunBinary("check --assets " + assets);
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_THAT(check.output, ::testing::HasSubstr(error));

    const ProcessResult play =
        RunBinary("--headless --seconds 1 --data-dir " + dataDir + " --assets " + assets);
    EXPECT_EQ(play.status, 2) << play.output;
    EXPECT_THAT(play.output, ::testing::HasSubstr(error));
}
