// The Qt tests run inside one QApplication, made once the tests start so
// that listing them needs no platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class Application final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A death test's child runs the binary afresh, so it builds its own
  // application instead of inheriting one from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::AddGlobalTestEnvironment(new Application);
  return RUN_ALL_TESTS();
}
