// What a screen reader is told after each handler of the game, worked out from
// the host calls Formmain makes, as a host does.
#include "display/spoken.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/formmain.h"
#include "control/keys.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The recording host with Spoken watching its calls, as the Qt host does.
class SpeakingHost final : public Host {
 public:
  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override {
    inner.fillrect(x1, y1, x2, y2, colour);
  }
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override {
    inner.drawline(x1, y1, x2, y2, colour);
  }
  void repaint() override { inner.repaint(); }
  void setcaption(Label label, const std::string& text) override {
    spoken.caption(label, text);
    inner.setcaption(label, text);
  }
  bool timerenabled() const override { return inner.timerenabled(); }
  void timerenabled(bool enabled) override {
    if (enabled != inner.timerenabled()) spoken.timer(enabled);
    inner.timerenabled(enabled);
  }
  void messagebox(const std::string& text) override {
    keep();
    said.push_back("[" + text + "]");
    inner.messagebox(text);
  }
  [[noreturn]] void endprogram() override { inner.endprogram(); }

  // One handler of the game, and what it had said at its end.
  void handle(const std::function<void()>& handler) {
    try {
      handler();
    } catch (const ProgramEnded&) {
    }
    keep();
  }

  RecordingHost inner;
  Spoken spoken;
  std::vector<std::string> said;

 private:
  void keep() {
    if (std::string text = spoken.take(); !text.empty()) said.push_back(std::move(text));
  }
};

class SpokenTest : public ::testing::Test {
 protected:
  void start(int kind) {
    generator.fallback = drawfor(kind);
    host.handle([&] { form.load(); });
  }
  void press(int key) {
    host.handle([&] { form.keydown(key, 0); });
  }
  void tick() {
    host.handle([&] { form.tick(); });
  }
  State& s() { return form.state(); }

  SpeakingHost host;
  ScriptedClock clock;
  ScriptedGenerator generator;
  Formmain form{host, clock, generator};
};

TEST_F(SpokenTest, TheScoreIsSaidOnceAfterEachChangeOfItsText) {
  start(7);
  EXPECT_THAT(host.said, IsEmpty()) << "the window's load says nothing";
  press(vk::left);
  tick();
  EXPECT_THAT(host.said, IsEmpty()) << "moves and falls change no score";
  press(vk::space);  // the bar from the top: 2.5 rounds to 2
  EXPECT_THAT(host.said, ElementsAre("SCORE : 2"));

  // Two rows at once: the score is set for each row and for the bonus, and
  // said once, as it ends.
  host.said.clear();
  addrow(s(), 19, {4});
  addrow(s(), 18, {4});
  place(s(), 7, 1, {4, 14});
  press(vk::space);
  EXPECT_THAT(host.said, ElementsAre("SCORE : 22"));

  // A short drop whose bonus rounds away sets the same text: nothing to say.
  host.said.clear();
  place(s(), 7, 1, {4, 15});
  press(vk::space);
  EXPECT_EQ(host.inner.Label2, "SCORE :  22");
  EXPECT_THAT(host.said, IsEmpty());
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
  EXPECT_THAT(host.said, ElementsAre("ポーズ", "再開", "SCORE : 2", "新規ゲーム、SCORE : 0",
                                     "ポーズ", "新規ゲーム、SCORE : 0"));
}

TEST_F(SpokenTest, GameOverIsTheBoxAloneAfterAnyScoreSaid) {
  start(7);
  press(vk::space);
  addblock(s(), {4, 1});
  place(s(), 7, 1, {4, -3});
  tick();
  EXPECT_THAT(host.said, ElementsAre("SCORE : 2", "[GAME OVER]"));
}

}  // namespace
}  // namespace morvane::testing
