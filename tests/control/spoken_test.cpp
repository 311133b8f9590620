// What a screen reader is told after each of Formmain's handlers, worked out
// by Spoken from the calls the handlers make, over the recording host as a
// host's main wires it (Spokenform).
#include "display/spoken.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/keys.h"
#include "control/spokenform.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hears every message, and notes the message box among them as "[TEXT]".
class Ear final : public Listener {
 public:
  bool listening() const override { return on; }
  void announce(const std::string& text) override { said.push_back(text); }

  bool on = true;
  std::vector<std::string> said;
};

class SpokenTest : public ::testing::Test {
 protected:
  SpokenTest() {
    host.onmessage = [this](const std::string& text) { ear.said.push_back("[" + text + "]"); };
  }
  void start(int kind) {
    generator.fallback = drawfor(kind);
    run([&] { form.load(); });
  }
  void press(int key) {
    run([&] { form.keydown(key, 0); });
  }
  void tick() {
    run([&] { form.tick(); });
  }
  void run(const std::function<void()>& handler) {
    try {
      handler();
    } catch (const ProgramEnded&) {
    }
  }
  State& s() { return form.state(); }

  // Timer1 runs before the game loads, as the hosts start it.
  RecordingHost host;
  Ear ear;
  ScriptedClock clock;
  ScriptedGenerator generator;
  Spokenform form{host, ear, clock, generator};
};

TEST_F(SpokenTest, TheScoreIsSaidOnceAfterEachChangeOfItsText) {
  start(7);
  EXPECT_THAT(ear.said, IsEmpty()) << "the window's load says nothing, nor Timer1 running";
  press(vk::left);
  tick();
  EXPECT_THAT(ear.said, IsEmpty()) << "moves and falls change no score";
  press(vk::space);  // the bar from the top: 2.5 rounds to 2
  EXPECT_THAT(ear.said, ElementsAre("SCORE : 2"));

  // Two rows at once: the score is set for each row and for the bonus, and
  // said once, as the handler ends.
  ear.said.clear();
  host.forget();
  addrow(s(), 19, {4});
  addrow(s(), 18, {4});
  place(s(), 7, 1, {4, 14});
  press(vk::space);
  EXPECT_GE(host.callsof(Op::setcaption).size(), 2u);
  EXPECT_THAT(ear.said, ElementsAre("SCORE : 22"));

  // A short drop whose bonus rounds away sets the same text: nothing to say.
  ear.said.clear();
  place(s(), 7, 1, {4, 15});
  press(vk::space);
  EXPECT_EQ(host.Label2, "SCORE :  22");
  EXPECT_THAT(ear.said, IsEmpty());
}

TEST_F(SpokenTest, PauseResumeAndNewGame) {
  start(7);
  press(vk::p);
  press(vk::left);  // ignored while paused
  press(vk::p);
  press(vk::space);
  press(vk::n);
  press(vk::p);
  press(vk::n);  // a new game while paused stays paused: no resumption said
  EXPECT_THAT(ear.said, ElementsAre("ポーズ", "再開", "SCORE : 2", "新規ゲーム、SCORE : 0",
                                    "ポーズ", "新規ゲーム、SCORE : 0"));
}

TEST_F(SpokenTest, GameOverIsTheBoxAloneAfterAnyScoreSaid) {
  start(7);
  press(vk::space);
  addblock(s(), {4, 1});
  place(s(), 7, 1, {4, -3});
  tick();
  EXPECT_TRUE(host.ended);
  EXPECT_THAT(ear.said, ElementsAre("SCORE : 2", "[GAME OVER]"));
}

// The platforms' modal loops go on delivering Timer1 and the keys while the
// box is open; none of them reaches the game, Esc and P among them.
TEST_F(SpokenTest, NoTickAndNoKeyReachTheGameWhileTheBoxIsOpen) {
  start(7);
  addblock(s(), {4, 1});
  place(s(), 7, 1, {4, -3});
  int opened = 0;
  host.onmessage = [this, &opened](const std::string&) {
    // A tick let through would open the box again, inside this one.
    if (++opened > 1) return;
    const State before = s();
    const std::size_t calls = host.calls.size();
    try {
      for (int i = 0; i < 3; ++i) form.tick();
      for (const int key :
           {vk::left, vk::right, vk::up, vk::down, vk::space, vk::p, vk::n, vk::escape})
        form.keydown(key, 0);
    } catch (const ProgramEnded&) {
      ADD_FAILURE() << "the program ended while the box was open";
    }
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_EQ(current(s()).x, current(before).x);
    EXPECT_EQ(current(s()).y, current(before).y);
    EXPECT_EQ(s().kind, before.kind);
    EXPECT_EQ(s().turn, before.turn);
    EXPECT_EQ(s().blockcount, before.blockcount);
    EXPECT_EQ(s().score, before.score);
    EXPECT_TRUE(host.timerenabled());
    EXPECT_FALSE(host.ended);
  };
  tick();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(host.ended);
}

TEST_F(SpokenTest, NothingIsToldWhileNoOneListensNorLaterForThatTime) {
  start(7);
  ear.on = false;
  press(vk::p);
  press(vk::p);
  press(vk::space);
  press(vk::p);
  ear.on = true;
  tick();
  EXPECT_THAT(ear.said, IsEmpty());
  press(vk::p);
  EXPECT_THAT(ear.said, ElementsAre("再開"));
}

}  // namespace
}  // namespace morvane::testing
