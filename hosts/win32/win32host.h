// Win32Host: the Host the game draws on, over the window Formmain made with the
// Win32 API and GDI (the wide-character API throughout): the window, its
// message loop and Timer1.
//
// The game's painting goes through the window's Surface (display/surface.h),
// at the window's display scale, into its Backing (hosts/win32/backing.h):
// fillrect and drawline write its pixels at once and add what they touched to
// one rectangle, which is invalidated once when the window's message has been
// handled, so that what one handler of the game paints reaches the screen
// together at the next WM_PAINT (under Wine each invalidation is a call to the
// wineserver). A change of display scale (WM_DPICHANGED) makes the backing
// anew at the new scale, the old picture carried over.
//
// The window's events reach the game through the Events that show() is
// given (control/events.h): load before the window first shows, resized at
// every show, minimize, restore and change of display scale, tick every
// Timer1interval milliseconds while Timer1 runs, keydown with WM_KEYDOWN's
// virtual-key code (auto-repeat too) and unload when the window is closed
// (close button, Alt+F4) or the session ends. answer() takes each message;
// a handling of more than a few lines is a method of its own (on...).
//
// Timer1 is a high-resolution periodic waitable timer, waited on by the
// program's own message loop beside the window's messages: its ticks keep
// their phase (WM_TIMER's would be late by up to a system tick, 15.6 ms, each)
// and cost one wake-up each. While a loop of the system's runs instead (the
// window being moved, its system menu open), a short WM_TIMER looks at the
// waitable timer, so that the game goes on falling; while the message box is
// open, the ticks that come are dropped.
//
// It is also a screen reader's side of the window (Listener): from the first
// WM_GETOBJECT on, the window's parts are there for Windows' accessibility
// and what display/Spoken works out is told through them (hosts/win32/
// accessible.h); before it nothing of the kind is made or done.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "control/events.h"
#include "display/host.h"
#include "display/spoken.h"
#include "display/surface.h"
#include "hosts/win32/accessible.h"
#include "hosts/win32/backing.h"
#include "hosts/win32/owned.h"

namespace morvane {

class Win32Host final : public Host, public Listener, private Accessible::Window {
 public:
  // Makes the window, hidden, centred on the work area; null with the reason
  // in `failure` where the system refuses it.
  static std::unique_ptr<Win32Host> open(HINSTANCE instance, std::wstring& failure);
  ~Win32Host() override;

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override;
  void timerenabled(bool enabled) override;
  void messagebox(const std::string& text) override;
  [[noreturn]] void endprogram() override;

  // Whether a client of Windows' accessibility has asked for the window.
  bool listening() const override { return accessible_ != nullptr; }
  void announce(const std::string& text) override;

  // Hands the window's events to `game` from now on, beginning with load(),
  // and shows the window.
  void show(Events& game);
  // Runs the message loop; returns the status to end with.
  int run();

  // What the game has painted.
  const Backing& backing() const { return backing_; }

 private:
  Win32Host() = default;

  // Makes the window, hidden; false where the system refuses (GetLastError).
  bool create(HINSTANCE instance);
  // Centres the window on its screen's work area; false, with the reason in
  // `failure`, where the scale a test asked for makes it larger.
  bool centre(std::wstring& failure);
  // Makes Timer1's waitable timer, to the millisecond where the system can;
  // false where it cannot (GetLastError).
  bool maketimer();

  static LRESULT CALLBACK windowproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Answers one of the window's messages.
  LRESULT answer(UINT message, WPARAM wparam, LPARAM lparam);
  void onpaint();
  // WM_TIMER of the timer that looks for Timer1's ticks while the system's
  // loop runs.
  void onlooking();
  // WM_DPICHANGED: the window at the place the system suggests, its backing
  // at the new scale.
  void ondpichanged(unsigned dpi, const RECT& suggested);
  // WM_GETOBJECT: the accessible parts' answer, made at the first that asks
  // for one of them; 0 where the object is not ours.
  LRESULT ongetobject(WPARAM wparam, LPARAM lparam);
  // WM_DESTROY: the accessible parts go, and the message loop ends.
  void ondestroy();
  // A tick of the waitable timer, taken by a wait: handed to the game while
  // Timer1 runs.
  void ontick();
  // The window's size and its backing for `dpi` dots per inch; false, the
  // old scale kept, where the system cannot make the backing's bitmaps.
  bool matchdpi(unsigned dpi);
  // Invalidates the touched rectangle, if any.
  void flush();
  // Ends the program as closing the window does: the game's unload, then the
  // end.
  [[noreturn]] void close();
  // What Windows' accessibility reads of the window.
  HWND hwnd() const override { return window_; }
  const std::wstring& text(Label which) const override;
  RECT place(Accessible::Child child) const override;

  HWND window_ = nullptr;
  Events* events_ = nullptr;
  // The dots per inch MORVANE_TEST_DPI fixes, or 0.
  unsigned testdpi_ = 0;
  Backing backing_;
  Surface surface_{backing_};
  std::wstring label2_;
  std::wstring label6_;
  bool timer_ = false;
  Kernelhandle waitable_;
  // Made at the first WM_GETOBJECT for one of its objects.
  std::unique_ptr<Accessible> accessible_;
};

}  // namespace morvane
