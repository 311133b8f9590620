#include "rules/scoring.h"

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

void setscore(State& s, double value) {
  s.score = static_cast<std::int16_t>(std::min(value, static_cast<double>(scoremax)));
}

double roundhalfeven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

void addpoints(State& s, int points) { setscore(s, static_cast<double>(s.score) + points); }

void adddropbonus(State& s, float dropbonus) {
  // The sum is exact in double: the bonus is a whole number of eighths.
  setscore(s, roundhalfeven(static_cast<double>(s.score) + static_cast<double>(dropbonus)));
}

}  // namespace morvane
