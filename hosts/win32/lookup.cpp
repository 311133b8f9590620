#include "hosts/win32/lookup.h"

#include <set>
#include <string>

namespace morvane {
namespace {

std::string refusals() {
  char text[512];
  const DWORD length = GetEnvironmentVariableA("MORVANE_TEST_REFUSE", text, sizeof text);
  return length > 0 && length < sizeof text ? std::string(text, length) : std::string();
}

}  // namespace

bool refused(const char* name) {
  // Built by appending: a literal put before a string makes GCC 12 at -O3 warn of an
  // overlapping copy that cannot happen.
  static const std::string asked = std::string(",").append(refusals()).append(",");
  static std::set<std::string> said;
  const std::string item = name;
  if (asked.find(std::string(",").append(item).append(",")) == std::string::npos) return false;
  if (said.insert(item).second) {
    const std::string line = std::string("morvane: for a test, without ").append(item).append("\n");
    DWORD written = 0;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE)
      WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  return true;
}

}  // namespace morvane
