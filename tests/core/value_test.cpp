// Values that automation hands to fields: numbers past an int's range convert without undefined
// behaviour.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/value.h"

namespace stuntway::testing {
namespace {

TEST(Value, DoublesBecomeIntsClampedToTheIntRange) {
    const struct {
        double in;
        int out;
    } cases[] = {
        {41.9, 41},         {-41.9, -41},        {1e300, INT_MAX},      {-1e300, INT_MIN},
        {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0},            {2147483648.0, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(Value(c.in).AsInt(), c.out) << c.in;
}

}  // namespace
}  // namespace stuntway::testing
