// Names the cases of a parameterised test by their position ("case0", "case1", ...), so that a
// test's name is the same in every run: gtest's default name prints the parameter's bytes, and
// those hold addresses that change from run to run, which makes CTest lose track of the case.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseIndexName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return "case" + std::to_string(info.index);
    }
};
