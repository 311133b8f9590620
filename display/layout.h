// The game's one window: its places in twips, its sizes, colours, fonts and
// texts, its caption, its message's title and text, and Timer1's period. Every
// host builds its window from these, and the tests take them from here; the
// game sets the labels' texts.
#pragma once

#include <string>
#include <string_view>

#include "display/host.h"
#include "display/twips.h"
#include "rules/state.h"

namespace morvane::layout {

struct Rect {
  int x;
  int y;
  int width;
  int height;
};

// The logical pixels a control laid out in twips covers, border included.
constexpr Pixelbox pixels(const Rect& r) {
  return {topixels(r.x), topixels(r.y), topixels(r.x + r.width) - 1, topixels(r.y + r.height) - 1};
}

// Timer1: one step of gravity every so many milliseconds.
inline constexpr int Timer1interval = 250;

// The form's name, which the platforms' own lists show (the window's class,
// its object name, its automation id), and its caption.
inline constexpr std::string_view formname = "Formmain";
inline constexpr std::string_view caption = "モルヴェイン";
inline constexpr std::string_view messagetitle = "Morvane";
// The one message, shown when a piece comes to rest in the top row.
inline constexpr std::string_view gameover = "GAME OVER";
inline constexpr int clientwidth = 8595;
inline constexpr int clientheight = 6330;

// The frame round the well (2500..5500 × 0..6000): a one-pixel white outline.
inline constexpr Rect Shape1{2480, -10, 3060, 6060};
// The white box behind the key help, with a one-pixel black border.
inline constexpr Rect Shape2{240, 4800, 1935, 1335};
// The key help: black text on the white box.
inline constexpr Rect Label6{360, 4920, 1815, 1215};
// The score: cyan text.
inline constexpr Rect Label2{5760, 360, 2775, 495};

inline constexpr Colour Shape1border = rgb(255, 255, 255);
inline constexpr Colour Shape2fill = rgb(255, 255, 255);
inline constexpr Colour Shape2border = black;
inline constexpr Colour Label6text = black;
inline constexpr Colour Label2text = rgb(0, 255, 255);
inline constexpr std::string_view Label2font = "ＭＳ Ｐゴシック";
inline constexpr int Label2points = 18;
inline constexpr int Label6points = 9;
// The key help's line spacing in logical pixels, the desktop's for its font at
// Label6points; a host that sets the spacing itself (the web page) takes it.
inline constexpr int Label6linepixels = 14;
// The title bar's height in logical pixels, as the desktop's: for a host that
// draws the window's frame itself (the web page).
inline constexpr int titlebarheight = 24;

inline constexpr std::string_view Label6designtext = "Label6";
inline constexpr std::string_view Label2designtext = "SCORE : 0";

// The key help: five lines joined by CR LF, no break after the last.
inline constexpr std::string_view helptext =
    "移動:カーソルキー\r\n"
    "下まで落とす:SPACE\r\n"
    "新規ゲーム:N\r\n"
    "ポーズ:P\r\n"
    "終了:ESC";

// What a screen reader is told of the window beside its labels' texts: the
// well's name and description, and the words for a pause, a resumption and a
// new game.
inline constexpr std::string_view wellname = "ウェル";
inline constexpr std::string_view welldescription =
    "幅10マス、高さ20マスの井戸。ピースが上から落ちてくる。";
inline constexpr std::string_view pausedtext = "ポーズ";
inline constexpr std::string_view resumedtext = "再開";
inline constexpr std::string_view newgametext = "新規ゲーム";

// "SCORE : " and the score with one position for its sign: a blank for zero
// and above.
std::string scoretext(int score);

}  // namespace morvane::layout

namespace morvane {

// Writes the score to Label2.
void showscore(Host& host, const State& s);

}  // namespace morvane
