#include "rules/systemchance.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace morvane {

double SystemClock::secondssincemidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(micros < 0 ? micros + 1'000'000 : micros) / 1e6;
}

void TwisterGenerator::reseed(double seconds) {
  engine_.seed(static_cast<std::uint64_t>(std::llround(seconds * 1e6)));
}

double TwisterGenerator::uniform() {
  // The top 53 bits as a fraction: exactly uniform on a grid of 2^-53, never 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace morvane
