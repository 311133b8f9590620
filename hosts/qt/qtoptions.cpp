/*
 * Tells a command-line parser which arguments belong to Qt and how many arguments after each go
 * with it. An option loses its leading dashes and is looked up in three tables: flags that stand
 * alone, names joined to a value by an equals sign, and names whose value is the next argument. An
 * option in none of them yields nullopt, which differs from the 0 of a recognised option without a
 * separate value.
 */
#include "hosts/qt/qtoptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvane {
namespace {

// Qt takes each with one dash or two.
constexpr std::array<std::string_view, 16> withvalue = {"platform",
                                                        "platformpluginpath",
                                                        "platformtheme",
                                                        "plugin",
                                                        "qwindowgeometry",
                                                        "geometry",
                                                        "qwindowtitle",
                                                        "title",
                                                        "qwindowicon",
                                                        "icon",
                                                        "session",
                                                        "display",
                                                        "name",
                                                        "visual",
                                                        "style",
                                                        "stylesheet"};
constexpr std::array<std::string_view, 4> flags = {"reverse", "widgetcount", "nograb", "dograb"};
// Matched as prefixes, so the equals sign must stay in each entry: without it a longer name such
// as -stylesheet would pass as -style with its value attached.
constexpr std::array<std::string_view, 3> withequals = {"style=", "stylesheet=", "qmljsdebugger="};

bool among(const auto& table, std::string_view name) {
  return std::find(table.begin(), table.end(), name) != table.end();
}

class Qtoptions final : public Toolkitoptions {
 public:
  std::string_view usage() const override {
    return "[Qt options, such as -platform NAME or -style NAME]";
  }

  // The option must not be empty, as substr(1) would then throw; a lone dash leaves an empty name,
  // which matches nothing. For example, --style=fusion gives 0, -style gives 1 and -styles gives
  // nullopt.
  std::optional<std::size_t> takes(std::string_view option) const override {
    const std::string_view name = option.substr(option.starts_with("--") ? 2 : 1);
    if (among(flags, name)) return 0;
    if (std::any_of(withequals.begin(), withequals.end(),
                    [name](std::string_view prefix) { return name.starts_with(prefix); }))
      return 0;
    if (among(withvalue, name)) return 1;
    return std::nullopt;
  }
};

}  // namespace

const Toolkitoptions& qtoptions() {
  static const Qtoptions options;
  return options;
}

}  // namespace morvane
