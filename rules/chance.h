// The two sources of chance behind every spawn: a time-of-day clock and a
// uniform random generator that is reseeded from it at each spawn. The rules
// take both as interfaces so that a test can script them; the program's own
// are in rules/systemchance.h.
#pragma once

namespace morvane {

class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  virtual ~Clock() = default;

  // Seconds since local midnight, with their fraction.
  virtual double secondssincemidnight() = 0;
};

class Generator {
 public:
  Generator() = default;
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  virtual ~Generator() = default;

  // Starts a new sequence determined by `seconds` alone.
  virtual void reseed(double seconds) = 0;
  // The next number of the sequence, uniform in [0, 1).
  virtual double uniform() = 0;
};

// What a spawn draws on.
struct Chance {
  Clock& clock;
  Generator& generator;
};

}  // namespace morvane
