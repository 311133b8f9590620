// The fixture of Formmain's tests: Formmain over the recording fake host,
// with a scripted clock and generator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/formmain.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {

class FormmainTest : public ::testing::Test {
 protected:
  // Starts a game whose pieces are all of type `kind`.
  void start(int kind = 7) {
    generator.values.clear();
    generator.fallback = drawfor(kind);
    form.load();
  }

  void press(int keycode, int shift = 0) { form.keydown(keycode, shift); }

  // Runs `event` and says whether it ended the program.
  template <typename Event>
  bool ends(Event&& event) {
    try {
      event();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }

  int lowestrow() const {
    int lowest = -100;
    for (const Cell& c : cellsof(s())) lowest = std::max(lowest, c.row);
    return lowest;
  }

  State& s() { return form.state(); }
  const State& s() const { return form.state(); }

  std::vector<std::string> scoretexts() const {
    std::vector<std::string> texts;
    for (const Call& call : host.callsof(Op::setcaption)) {
      if (call.label == Label::Label2) texts.push_back(call.text);
    }
    return texts;
  }

  RecordingHost host;
  ScriptedClock clock;
  ScriptedGenerator generator;
  Formmain form{host, clock, generator};
};

}  // namespace morvane::testing
