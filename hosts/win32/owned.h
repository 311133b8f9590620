// Owned: the one owner of a handle of GDI or of the kernel, which it gives back
// to the system when it goes; moved, never copied. Every object the Win32 host
// makes of either is held by one, so that no path forgets to free it or frees
// it twice. Windowdc is the window's device context for as long as a scope
// needs it.
#pragma once

#include <windows.h>

#include <utility>

namespace morvane {

template <class Handle, class Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the handle held, if any, and holds `handle` instead.
  void reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Release{}(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

struct Deleteobject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct Deletedc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct Closehandle {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A pen, brush, font, bitmap or region; free only once no device context
// holds it selected.
template <class Object>
using Gdiobject = Owned<Object, Deleteobject>;
// A memory device context.
using Memorydc = Owned<HDC, Deletedc>;
// A kernel object: a waitable timer, an event.
using Kernelhandle = Owned<HANDLE, Closehandle>;

// The device context of a window (or, for null, of the screen) while it lives.
class Windowdc {
 public:
  explicit Windowdc(HWND window) : window_(window), dc_(GetDC(window)) {}
  Windowdc(const Windowdc&) = delete;
  Windowdc& operator=(const Windowdc&) = delete;
  ~Windowdc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context while it lives; the one it
// replaced is selected again after.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace morvane
