// The rules' Screen over a Host: block drawing and the score label.
#pragma once

#include "display/host.h"
#include "rules/screen.h"

namespace morvane {

class HostScreen final : public Screen {
 public:
  explicit HostScreen(Host& host) : host_(host) {}

  void display(const State& s) override;
  void test(const State& s, int i) override;
  void wipewell(const State& s) override;
  void showscore(const State& s) override;

 private:
  Host& host_;
};

}  // namespace morvane
