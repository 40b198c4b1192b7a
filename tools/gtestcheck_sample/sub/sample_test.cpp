// Never built: the sample is only configured.
#include <gtest/gtest.h>

TEST(Sample, Passes) {}
