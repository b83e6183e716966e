#pragma once
// Test names from the rows of a table of cases: each row's name with every
// character that a test name cannot hold turned into "_".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kemto::test {

struct RowNameOf {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    }
};

} // namespace kemto::test
