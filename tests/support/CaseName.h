#pragma once
// Names for parameterised cases, the fourth argument of INSTANTIATE_TEST_SUITE_P: a test's name
// then reads as the case it runs and is the same in every build (a parameter that gtest cannot
// print would otherwise be named by its bytes).

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The `name` the case carries.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// The case as its PrintTo prints it, each run of characters a test name cannot hold made one
// underscore and a minus sign spelt out: "wait -1.5" is wait_minus1_5.
struct PrintedCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestNameOf(::testing::PrintToString(info.param));
    }

    static std::string TestNameOf(const std::string& printed) {
        const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        std::string name;
        bool gap = false;
        for (size_t i = 0; i < printed.size(); ++i) {
            const char c = printed[i];
            const bool minus = c == '-' && i + 1 < printed.size() &&
                               std::isdigit(static_cast<unsigned char>(printed[i + 1])) &&
                               (i == 0 || !alnum(printed[i - 1]));
            if (!alnum(c) && !minus) {
                gap = true;
                continue;
            }
            if (gap && !name.empty()) name += '_';
            name += minus ? "minus" : std::string(1, c);
            gap = false;
        }
        return name.empty() ? "Empty" : name;
    }
};
