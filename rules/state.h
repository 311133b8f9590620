// The whole state of one game of Morvane: the piece table with the current
// piece, the settled blocks, the well's geometry, the scratch candidates used
// by shaping and turning, and the score.
//
// It is a plain copyable value. Every rule operation reads and writes it
// directly; a test can build any position in it, snapshot it and compare.
//
// Positions are twips (1/1440 inch) on the window's client area, origin at
// its top-left corner, y growing downwards; one cell is `cell` twips. Squares
// are addressed by the position of their top-left corner.
//
// Numbering: piece types (`kind`) run 1..7 and rotation states (`turn`)
// 1..turns, as the game names them. Arrays are indexed from 0: square i of
// a piece (1..4) is x[i - 1], block i (1..blockcount) is blocks[i - 1].
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane {

inline constexpr int piecetypes = 7;
inline constexpr int squares = 4;
inline constexpr int blockcapacity = 200;
inline constexpr int wellcolumns = 10;
inline constexpr int wellrows = 20;

// One piece type, and the current piece while it is of this type.
struct Piece {
  std::array<std::int16_t, squares> x{};  // x of squares 1..4
  std::array<std::int16_t, squares> y{};  // y of squares 1..4
  std::int16_t r = 0, g = 0, b = 0;       // colour, components 0..255
  std::int16_t turns = 0;                 // number of rotation states of the type
};

// One settled square.
struct Block {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool live = false;  // false only inside line clearing, for squares of a cleared row
  std::int16_t r = 0, g = 0, b = 0;
};

struct State {
  std::array<Piece, piecetypes> pieces{};  // pieces[kind - 1] is the current piece
  int kind = 1;                            // type of the current piece, 1..7
  int turn = 1;                            // rotation state of the current piece, 1..turns

  std::array<Block, blockcapacity> blocks{};  // entries 0..blockcount-1 are in use
  int blockcount = 0;
  std::array<Block, blockcapacity> spare{};  // scratch for compacting `blocks`

  int cell = 0;      // edge of one square
  int wellleft = 0;  // x of the well's left edge
  int welltop = 0;   // y of the well's top edge

  std::array<int, squares> candx{};  // candidate squares, scratch for shaping and turning
  std::array<int, squares> candy{};

  std::int16_t score = 0;  // never decreases; held at scoremax
};

inline constexpr std::int16_t scoremax = 32767;

// The array position of entry i as the game numbers them from 1: a type, a
// rotation state, a square or a block.
constexpr std::size_t entry(int i) { return static_cast<std::size_t>(i - 1); }
// The number of blocks in use, as a bound for array positions.
constexpr std::size_t blocksinuse(const State& s) { return static_cast<std::size_t>(s.blockcount); }

inline Piece& current(State& s) { return s.pieces[entry(s.kind)]; }
inline const Piece& current(const State& s) { return s.pieces[entry(s.kind)]; }

// Narrows a coordinate or colour to the 16-bit fields of the state. Every value
// stored there stays within a few thousand twips of the well.
constexpr std::int16_t to16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace morvane
