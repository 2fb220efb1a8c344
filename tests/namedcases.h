#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Table cases carry a name, which titles their test and is how they print. In the unnamed
// namespace, where the tests keep their cases, so that GoogleTest finds PrintTo beside them.
namespace {

template <typename Case>
    // clang-format off
    requires requires(const Case &entry) { entry.name; }
// clang-format on
void PrintTo(const Case &entry, std::ostream *out)
{
    *out << entry.name;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

} // namespace
