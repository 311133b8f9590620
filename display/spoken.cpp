/*
 * Forwards each host call while noting score, key help and timer changes in members; handled() has
 * take() turn those notes into one text and reset them for the next handler.
 */
#include "display/spoken.h"

#include <cstdlib>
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

Spoken::Spoken(Host& host, Listener& listener)
    : host_(host), listener_(listener), score_(squeezed(layout::Label2designtext)), said_(score_) {}

void Spoken::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  host_.fillrect(x1, y1, x2, y2, colour);
}

void Spoken::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  host_.drawline(x1, y1, x2, y2, colour);
}

void Spoken::repaint() { host_.repaint(); }

void Spoken::setcaption(Label label, const std::string& text) {
  if (label == Label::Label6) {
    // Tested before started_ is set, so the first key help is silent and later ones mark a new
    // game.
    if (started_) begun_ = true;
    started_ = true;
  } else {
    score_ = squeezed(text);
    scoreset_ = true;
  }
  host_.setcaption(label, text);
}

bool Spoken::timerenabled() const { return host_.timerenabled(); }

void Spoken::timerenabled(bool enabled) {
  // Compared before forwarding, since afterwards the two would match; off then on adds -1 and 1,
  // leaving 0 and nothing said.
  if (enabled != host_.timerenabled()) timer_ += enabled ? 1 : -1;
  host_.timerenabled(enabled);
}

void Spoken::messagebox(const std::string& text) {
  handled();
  ++boxes_;
  host_.messagebox(text);
  --boxes_;
}

void Spoken::endprogram() {
  host_.endprogram();
  // Not reached: the compiler does not carry [[noreturn]] through a virtual call.
  std::abort();
}

void Spoken::handled() {
  // take() runs even when no one listens, so old changes are cleared, not kept.
  std::string said = take();
  if (!said.empty() && listener_.listening()) listener_.announce(said);
}

std::string Spoken::take() {
  std::string said;
  const auto add = [&said](std::string_view part) {
    if (!said.empty()) said += "、";
    said += part;
  };
  if (begun_) {
    add(layout::newgametext);
    add(score_);
  } else if (scoreset_ && score_ != said_) {
    add(score_);
  }
  // Also reached after a new game, so setting that same score again later says nothing.
  said_ = score_;
  if (timer_ < 0) add(layout::pausedtext);
  if (timer_ > 0) add(layout::resumedtext);
  begun_ = false;
  scoreset_ = false;
  timer_ = 0;
  return said;
}

}  // namespace morvane
