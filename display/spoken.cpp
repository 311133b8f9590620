/*
 * Collects the label and timer calls of a handler until take() turns them into one phrase and
 * clears the marks. The score last said is kept across takes, so an equal text stays silent.
 */
#include "display/spoken.h"

#include <string_view>

#include "display/layout.h"

namespace morvane {
namespace {

std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

}  // namespace

// score_ is declared before said_, so it is ready to copy. A first "SCORE :  0" squeezes to this
// same text and is not said.
Spoken::Spoken() : score_(squeezed(layout::Label2designtext)), said_(score_) {}

void Spoken::caption(Label label, const std::string& text) {
  if (label == Label::Label6) {
    // The first game begins as the window opens, before anyone listens.
    if (started_) begun_ = true;
    started_ = true;
    return;
  }
  score_ = squeezed(text);
  scoreset_ = true;
}

void Spoken::timer(bool enabled) {
  // Two changes in one handler undo each other.
  timer_ += enabled ? 1 : -1;
}

std::string Spoken::take() {
  std::string said;
  const auto add = [&said](std::string_view part) {
    if (!said.empty()) said += "、";
    said += part;
  };
  // A new game says its score even when unchanged; the else keeps it from being said twice.
  if (begun_) {
    add(layout::newgametext);
    add(score_);
    said_ = score_;
  } else if (scoreset_ && score_ != said_) {
    add(score_);
    said_ = score_;
  }
  if (timer_ < 0) add(layout::pausedtext);
  if (timer_ > 0) add(layout::resumedtext);
  begun_ = false;
  scoreset_ = false;
  timer_ = 0;
  return said;
}

}  // namespace morvane
