// The program's sources of chance: the system's time of day and a Mersenne
// Twister, behind the interfaces of rules/chance.h.
#pragma once

#include <random>

#include "rules/chance.h"

namespace morvane {

// The local time of day from the system clock, to the microsecond.
class SystemClock final : public Clock {
 public:
  double secondssincemidnight() override;
};

// A Mersenne Twister seeded with the microseconds of the given time.
class TwisterGenerator final : public Generator {
 public:
  void reseed(double seconds) override;
  double uniform() override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace morvane
