#include "rules/systemchance.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace morvane {

double SystemClock::secondssincemidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
  // The library knows the time zones (Microsoft's does): the local time is
  // the zone's own.
  const auto local = current_zone()->to_local(now);
  const auto sincemidnight = local - floor<days>(local);
  return duration<double>(sincemidnight).count();
#else
  // Elsewhere the C library's local time, to the second, and the clock's own
  // fraction of the second.
  const std::time_t whole = system_clock::to_time_t(now);
  const std::tm local = *std::localtime(&whole);
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(micros < 0 ? micros + 1'000'000 : micros) / 1e6;
#endif
}

void TwisterGenerator::reseed(double seconds) {
  engine_.seed(static_cast<std::uint64_t>(std::llround(seconds * 1e6)));
}

double TwisterGenerator::uniform() {
  // The top 53 bits as a fraction: exactly uniform on a grid of 2^-53, never 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace morvane
