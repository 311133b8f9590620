// Accessible: what Windows' accessibility gets of the window Formmain, and
// the road by which the game's messages reach a screen reader there.
//
// Asked for the window's client area (WM_GETOBJECT with OBJID_CLIENT), the
// window answers with an IAccessible of its own: the client, named by the
// caption, whose parent is the system's object for the window
// (CreateStdAccessibleObject), with four simple children, each placed in
// screen pixels at the window's scale: the well (a graphic named ウェル, with
// its one-line description), the score (static text named by its text), the
// key help (static text, its five lines) and a status bar named by the last
// message told, whose live setting is polite (IAccPropServices).
//
// Each message: EVENT_OBJECT_NAMECHANGE on the score where its text changed
// since it was last told, then the message as the status's name with
// EVENT_OBJECT_LIVEREGIONCHANGED, which Narrator and NVDA read from live
// regions; and where a UI Automation client has asked for the window's
// provider (WM_GETOBJECT with UiaRootObjectId) and the system has
// UiaRaiseNotificationEvent (Windows 10 1709 and later), a notification too.
// Every function of the accessibility libraries is looked up at run time
// (hosts/win32/libraries.h); none of them is loaded, and COM is not started,
// before the first WM_GETOBJECT.
//
// The parts, a file each: this one makes them as they are asked for and tells
// the events; the client object (client.h), the UI Automation provider
// (provider.h), the libraries' functions (libraries.h) and what the two COM
// objects share (com.h).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "display/host.h"

namespace morvane {

class Accessible {
 public:
  // The client's children, by their child ids.
  enum Child : LONG { well = 1, score = 2, help = 3, status = 4 };
  static constexpr LONG children = 4;

  // What the parts read of the window each time they are asked.
  class Window {
   public:
    virtual HWND hwnd() const = 0;
    // A label's text, lines separated by CR LF.
    virtual const std::wstring& text(Label which) const = 0;
    // A child's box in device pixels of the client area.
    virtual RECT place(Child child) const = 0;

   protected:
    ~Window() = default;
  };

  // Whether WM_GETOBJECT's object id is one this window answers for.
  static bool asksus(LPARAM objectid);

  // Starts COM for the thread and looks up the libraries' functions; the
  // objects themselves are made as they are asked for.
  explicit Accessible(Window& window);
  // Disconnects the objects that clients may still hold, clears the
  // window's properties and ends COM for the thread.
  ~Accessible();
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  // Answers WM_GETOBJECT; 0 where the object asked for is not ours.
  LRESULT answer(WPARAM wparam, LPARAM lparam);
  // Tells a screen reader `message`, and that the score now reads `score`.
  void tell(const std::wstring& message, const std::wstring& score);

  struct System;
  class Client;
  class Provider;

 private:
  // Answers WM_GETOBJECT for the client area with the client, made at the
  // first time.
  LRESULT answerclient(WPARAM wparam);
  // Makes the status a polite live region, once.
  void annotate();

  Window& window_;
  std::unique_ptr<System> system_;
  Client* client_ = nullptr;
  Provider* provider_ = nullptr;
  std::wstring message_;
  std::wstring scoretold_;
  bool com_ = false;
  bool annotated_ = false;
};

}  // namespace morvane
