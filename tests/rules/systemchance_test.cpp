// The program's random generator draws the same numbers for the same time on
// every platform: the fuzz corpus and every MORVANE_SEED replay rest on it.
#include "rules/systemchance.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvane::testing {
namespace {

// The first draws after a reseed, times 2^53: the top 53 bits of a 64-bit
// Mersenne Twister seeded with the time's microseconds, worked out with an
// implementation of the Twister of its own.
TEST(TwisterGenerator, FirstDrawsForTwoTimesOfDay) {
  const struct {
    double seconds;
    std::int64_t draws[6];
  } cases[] = {
      {0.5,
       {5109587026251854, 6838569293945030, 2758743370777216, 7305652713247560, 2741245535980096,
        2448477128089286}},
      {45296.789012,  // 12:34:56.789012
       {8924426407982058, 310284578653842, 1653326456769314, 2909769943412840, 2722269107201243,
        4171509246120170}},
  };
  TwisterGenerator generator;
  for (int round = 0; round < 2; ++round) {  // a reseed starts the same draws again
    for (const auto& c : cases) {
      generator.reseed(c.seconds);
      for (const std::int64_t expected : c.draws) {
        const double draw = generator.uniform();
        EXPECT_EQ(draw * 0x1.0p53, static_cast<double>(expected)) << c.seconds;
      }
    }
  }
}

}  // namespace
}  // namespace morvane::testing
