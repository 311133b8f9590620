// The fuzzer's input format: bytes as a game. Eight bytes of header give the
// time of day of the first spawn, in microseconds since midnight (little
// endian, taken modulo a day); then each byte is one event:
//   0..95     a tick (delivered only while the timer runs)
//   96..223   a key of the game, (b - 96) % 8 in the order of `gamekeys`, with
//             shift (b - 96) / 8 % 2
//   224..247  any key code: the next byte, with shift b % 2
//   248..255  a resize
// A missing byte after 224..247 ends the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/keys.h"
#include "tests/support/watch.h"

namespace morvane::testing {

inline constexpr std::array<int, 8> gamekeys{vk::left,  vk::right,      vk::up, vk::down,
                                             vk::space, vk::processkey, vk::p,  vk::n};
inline constexpr std::size_t headersize = 8;

// The time of day that the header gives, in seconds.
inline double startseconds(const std::uint8_t* data, std::size_t size) {
  std::uint64_t micros = 0;
  for (std::size_t i = 0; i < headersize && i < size; ++i) {
    micros |= std::uint64_t{data[i]} << (8 * i);
  }
  return static_cast<double>(micros % 86'400'000'000ULL) / 1e6;
}

// Decodes the event at `at` and moves `at` past it; false at the end.
inline bool nextevent(const std::uint8_t* data, std::size_t size, std::size_t& at, Event& event) {
  if (at >= size) return false;
  const int b = data[at++];
  if (b < 96) {
    event = {Event::tick};
  } else if (b < 224) {
    event = {Event::key, gamekeys[static_cast<std::size_t>((b - 96) % 8)], (b - 96) / 8 % 2};
  } else if (b < 248) {
    if (at >= size) return false;
    event = {Event::key, data[at++], b % 2};
  } else {
    event = {Event::resize};
  }
  return true;
}

// Appends the bytes of an event.
inline void appendevent(std::vector<std::uint8_t>& bytes, const Event& event) {
  if (event.kind == Event::tick) {
    bytes.push_back(0);
    return;
  }
  if (event.kind == Event::resize) {
    bytes.push_back(248);
    return;
  }
  for (std::size_t k = 0; k < gamekeys.size(); ++k) {
    if (gamekeys[k] == event.code) {
      bytes.push_back(static_cast<std::uint8_t>(96 + k + (event.shift != 0 ? 8 : 0)));
      return;
    }
  }
  bytes.push_back(static_cast<std::uint8_t>(224 + (event.shift != 0 ? 1 : 0)));
  bytes.push_back(static_cast<std::uint8_t>(event.code));
}

// The header for a time of day in microseconds.
inline void appendheader(std::vector<std::uint8_t>& bytes, std::uint64_t micros) {
  for (std::size_t i = 0; i < headersize; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(micros >> (8 * i)));
  }
}

}  // namespace morvane::testing
