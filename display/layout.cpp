/*
 * Builds the score label's text and sets it through the host.
 */
#include "display/layout.h"

namespace morvane::layout {

std::string scoretext(int score) {
  // The sign is written apart from the digits: -5 gives "SCORE : -5".
  const std::string digits = std::to_string(score < 0 ? -score : score);
  return std::string("SCORE : ") + (score < 0 ? '-' : ' ') + digits;
}

}  // namespace morvane::layout

namespace morvane {

void showscore(Host& host, const State& s) {
  host.setcaption(Label::Label2, layout::scoretext(s.score));
}

}  // namespace morvane
