// The fuzzer's input format: bytes as a game on a screen. Ten bytes of header:
// eight give the time of day of the first spawn, in microseconds since
// midnight (little endian, taken modulo a day), two the screen's dots per inch
// (little endian v, 96 + v % 385: 96 to 480). Then each byte is one event:
//   0..95     a tick (delivered only while the timer runs)
//   96..223   a key of the game, (b - 96) % 8 in the order of `gamekeys`, with
//             shift (b - 96) / 8 % 2
//   224..239  any key code: the next byte, with shift b % 2
//   240..247  a drawing call of the input's own, straight to the surface, not
//             the game: fillrect for 240..243, drawline for 244..247; the next
//             byte picks its colour, the next eight x1, y1, x2, y2 (see stray)
//   248..251  a resize
//   252..255  the window moves to a screen of other dots per inch: the next two
//             bytes, as in the header; the game gets a resize, as hosts give it
// Missing bytes after an event's first end the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/keys.h"
#include "display/host.h"
#include "tests/support/recordinghost.h"
#include "tests/support/watch.h"

namespace morvane::testing {

inline constexpr std::array<int, 8> gamekeys{vk::left,  vk::right,      vk::up, vk::down,
                                             vk::space, vk::processkey, vk::p,  vk::n};
inline constexpr std::size_t headersize = 10;
inline constexpr int lowestdpi = 96;
inline constexpr int highestdpi = 480;

// One event of the input: one for the game, a drawing call for the surface
// alone, or a new scale.
struct Fuzzevent {
  enum Kind { game, draw, scale };
  Kind kind = game;
  Event event;  // game
  Call call;    // draw: Op::fillrect or Op::drawline, in twips
  int dpi = 0;  // scale
};

inline int littleendian16(const std::uint8_t* at) { return at[0] | at[1] << 8; }

inline int dpiof(int v) { return lowestdpi + v % (highestdpi - lowestdpi + 1); }

// The time of day that the header gives, in seconds.
inline double startseconds(const std::uint8_t* data, std::size_t size) {
  std::uint64_t micros = 0;
  for (std::size_t i = 0; i < 8 && i < size; ++i) {
    micros |= std::uint64_t{data[i]} << (8 * i);
  }
  return static_cast<double>(micros % 86'400'000'000ULL) / 1e6;
}

// The dots per inch that the header gives.
inline int startdpi(const std::uint8_t* data, std::size_t size) {
  return size < headersize ? lowestdpi : dpiof(littleendian16(data + 8));
}

// A drawing call of the input's own: two bytes a coordinate, taken to a range
// that reaches 2,000 twips (133 pixels) past the client area on every side,
// so that some calls are clipped, some cut away whole.
inline Call stray(bool line, const std::uint8_t* at) {
  const auto x = [&](std::size_t i) { return littleendian16(at + 1 + i) % 12600 - 2000; };
  const auto y = [&](std::size_t i) { return littleendian16(at + 1 + i) % 10300 - 2000; };
  const Colour colour = rgb(at[0], at[0] ^ 0x5a, 255 - at[0]);
  return line ? drawline(x(0), y(2), x(4), y(6), colour) : fillrect(x(0), y(2), x(4), y(6), colour);
}

// Decodes the event at `at` and moves `at` past it; false at the end.
inline bool nextevent(const std::uint8_t* data, std::size_t size, std::size_t& at,
                      Fuzzevent& made) {
  if (at >= size) return false;
  const int b = data[at++];
  const auto left = size - at;
  made = {};
  if (b < 96) {
    made.event = {Event::tick};
  } else if (b < 224) {
    made.event = {Event::key, gamekeys[static_cast<std::size_t>((b - 96) % 8)], (b - 96) / 8 % 2};
  } else if (b < 240) {
    if (left < 1) return false;
    made.event = {Event::key, data[at++], b % 2};
  } else if (b < 248) {
    if (left < 9) return false;
    made.kind = Fuzzevent::draw;
    made.call = stray(b >= 244, data + at);
    at += 9;
  } else if (b < 252) {
    made.event = {Event::resize};
  } else {
    if (left < 2) return false;
    made.kind = Fuzzevent::scale;
    made.dpi = dpiof(littleendian16(data + at));
    at += 2;
  }
  return true;
}

// Appends the bytes of a game's event.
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

// Appends a move to a screen of `dpi` dots per inch (96..480).
inline void appendscale(std::vector<std::uint8_t>& bytes, int dpi) {
  const int v = dpi - lowestdpi;
  bytes.insert(bytes.end(), {252, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}

// Appends a drawing call of the input's own from ten bytes: the first picks
// fillrect (even) or drawline (odd), the rest as stray() reads them.
inline void appendstray(std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 10>& raw) {
  bytes.push_back(static_cast<std::uint8_t>(raw[0] % 2 == 0 ? 240 : 244));
  bytes.insert(bytes.end(), raw.begin() + 1, raw.end());
}

// The header for a time of day in microseconds and a screen's dots per inch.
inline void appendheader(std::vector<std::uint8_t>& bytes, std::uint64_t micros, int dpi) {
  for (std::size_t i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(micros >> (8 * i)));
  }
  const int v = dpi - lowestdpi;
  bytes.insert(bytes.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}

}  // namespace morvane::testing
