// The keys of the game, as Windows virtual-key codes.
#pragma once

namespace morvane::vk {

inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int n = 78;
inline constexpr int p = 80;
// What an active input method reports for a key it takes; with a Japanese input
// method on, the space bar arrives so.
inline constexpr int processkey = 229;

}  // namespace morvane::vk
