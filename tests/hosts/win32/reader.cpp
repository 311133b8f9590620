// A helper of the Windows end-to-end tests, run under Wine in the game's own
// prefix beside it: a client of Windows' accessibility (MSAA) from another
// process, as a screen reader is, reading what one reads of the game's window
// and hearing what it is told.
//
// Usage: reader tree     prints the window's client object (its name, role,
//                        place in screen pixels and its parent's role), then
//                        each child: its id, role, place, name and description
//        reader listen   hooks the events of every process out of context,
//                        prints "listening" once hooked, then each name change
//                        and live-region change of the game's window as it
//                        comes, with the name read from the event's object;
//                        ends when the window has gone, or after two minutes
//        reader box      prints the open dialog titled "Morvane" of the
//                        game's process, read through its window texts
//        reader uia      prints the window's name and automation id as UI
//                        Automation reads them
// One "key value…" a line; names and texts in UTF-8, line breaks as \n. Ends
// with status 3 where no window of the game (or no box) is found, 4 where the
// window gives no accessible object, 2 on bad usage.
#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "tests/hosts/win32/gamewindow.h"

namespace {

HWND game = nullptr;

std::string utf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.resize(std::strlen(bytes.c_str()));
  std::string shown;
  for (const char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      shown += "\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

// A BSTR as UTF-8, freed.
std::string taken(BSTR text) {
  std::string shown = utf8(text);
  SysFreeString(text);
  return shown;
}

const char* rolename(const VARIANT& role) {
  if (role.vt != VT_I4) return "none";
  switch (role.lVal) {
    case ROLE_SYSTEM_CLIENT:
      return "client";
    case ROLE_SYSTEM_GRAPHIC:
      return "graphic";
    case ROLE_SYSTEM_STATICTEXT:
      return "statictext";
    case ROLE_SYSTEM_STATUSBAR:
      return "statusbar";
    case ROLE_SYSTEM_DIALOG:
      return "dialog";
    default:
      return "other";
  }
}

VARIANT childvariant(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

void describe(IAccessible* object, LONG id, const char* what) {
  const VARIANT child = childvariant(id);
  VARIANT role;
  VariantInit(&role);
  object->get_accRole(child, &role);
  long left = 0, top = 0, width = 0, height = 0;
  object->accLocation(&left, &top, &width, &height, child);
  BSTR name = nullptr, description = nullptr;
  object->get_accName(child, &name);
  object->get_accDescription(child, &description);
  std::printf("%s %ld role %s at %ld %ld %ld %ld\n", what, id, rolename(role), left, top, width,
              height);
  std::printf("%s %ld name %s\n", what, id, taken(name).c_str());
  std::printf("%s %ld description %s\n", what, id, taken(description).c_str());
  VariantClear(&role);
}

int tree() {
  IAccessible* client = nullptr;
  if (FAILED(AccessibleObjectFromWindow(game, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&client))) ||
      client == nullptr) {
    std::fprintf(stderr, "reader: no accessible object for the client\n");
    return 4;
  }
  describe(client, CHILDID_SELF, "client");
  // The parent, the system's object for the window: known by the window it
  // stands for (Wine answers no role for it).
  IDispatch* parent = nullptr;
  const char* parentis = "none";
  if (client->get_accParent(&parent) == S_OK && parent != nullptr) {
    parentis = "other";
    IAccessible* window = nullptr;
    if (SUCCEEDED(
            parent->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&window)))) {
      HWND stands = nullptr;
      if (SUCCEEDED(WindowFromAccessibleObject(window, &stands)) && stands == game)
        parentis = "the game's window";
      window->Release();
    }
    parent->Release();
  }
  std::printf("parent %s\n", parentis);
  LONG count = 0;
  client->get_accChildCount(&count);
  std::printf("children %ld\n", count);
  VARIANT children[16];
  LONG got = 0;
  if (count > 0 && count <= 16 && SUCCEEDED(AccessibleChildren(client, 0, count, children, &got))) {
    for (LONG i = 0; i < got; ++i) {
      if (children[i].vt == VT_I4) {
        describe(client, children[i].lVal, "child");
      } else {
        std::printf("child object (not a simple element)\n");
      }
      VariantClear(&children[i]);
    }
  }
  client->Release();
  return 0;
}

void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                    DWORD) {
  if (window != game) return;
  if (event != EVENT_OBJECT_NAMECHANGE && event != EVENT_OBJECT_LIVEREGIONCHANGED) return;
  // The name as the hook reads it, which may be newer than the event.
  IAccessible* source = nullptr;
  VARIANT which;
  VariantInit(&which);
  std::string name;
  if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                          static_cast<DWORD>(child), &source, &which)) &&
      source != nullptr) {
    BSTR text = nullptr;
    source->get_accName(which, &text);
    name = taken(text);
    source->Release();
  }
  VariantClear(&which);
  std::printf("event %s child %ld name %s\n",
              event == EVENT_OBJECT_NAMECHANGE ? "namechange" : "liveregion", child, name.c_str());
  std::fflush(stdout);
}

int listen() {
  // Process 0: a hook given the game's process id is accepted by Wine but
  // hears nothing.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, heard, 0, 0,
                      WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (hook == nullptr) {
    std::fprintf(stderr, "reader: no hook\n");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  const UINT_PTR looking = SetTimer(nullptr, 0, 100, nullptr);
  const ULONGLONG end = GetTickCount64() + 120'000;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && (!IsWindow(game) || GetTickCount64() > end)) break;
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, looking);
  UnhookWinEvent(hook);
  std::printf("ended\n");
  return 0;
}

int box() {
  DWORD process = 0;
  GetWindowThreadProcessId(game, &process);
  struct Found {
    DWORD process;
    HWND box = nullptr;
  } found{process};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& f = *reinterpret_cast<Found*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t type[32] = {}, title[64] = {};
        GetClassNameW(window, type, 32);
        GetWindowTextW(window, title, 64);
        if (owner == f.process && IsWindowVisible(window) && lstrcmpW(type, L"#32770") == 0 &&
            lstrcmpW(title, L"Morvane") == 0) {
          f.box = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (found.box == nullptr) {
    std::fprintf(stderr, "reader: no dialog titled Morvane\n");
    return 3;
  }
  std::printf("dialog class #32770 title Morvane\n");
  EnumChildWindows(
      found.box,
      [](HWND child, LPARAM) -> BOOL {
        wchar_t type[32] = {}, text[128] = {};
        GetClassNameW(child, type, 32);
        GetWindowTextW(child, text, 128);
        if (IsWindowVisible(child) && text[0] != 0)
          std::printf("text %s %s\n", utf8(type).c_str(), utf8(text).c_str());
        return TRUE;
      },
      0);
  return 0;
}

// The window through UI Automation: its name and automation id, read through
// the functions of uiautomationcore looked up at run time (Wine lacks some).
int uia() {
  using Node = void*;
  const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  const auto find = [core](const char* name) {
    return reinterpret_cast<void (*)()>(GetProcAddress(core, name));
  };
  const auto fromhandle =
      reinterpret_cast<HRESULT(WINAPI*)(HWND, Node*)>(find("UiaNodeFromHandle"));
  const auto property =
      reinterpret_cast<HRESULT(WINAPI*)(Node, int, VARIANT*)>(find("UiaGetPropertyValue"));
  const auto release = reinterpret_cast<BOOL(WINAPI*)(Node)>(find("UiaNodeRelease"));
  if (core == nullptr || fromhandle == nullptr || property == nullptr || release == nullptr) {
    std::fprintf(stderr, "reader: no UI Automation client functions\n");
    return 4;
  }
  Node node = nullptr;
  if (FAILED(fromhandle(game, &node)) || node == nullptr) {
    std::fprintf(stderr, "reader: no UI Automation node for the window\n");
    return 4;
  }
  // UIA_NamePropertyId, UIA_AutomationIdPropertyId.
  for (const auto& [what, id] : {std::pair{"name", 30005}, std::pair{"automationid", 30011}}) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT got = property(node, id, &value);
    std::printf("uia %s %s\n", what,
                SUCCEEDED(got) && value.vt == VT_BSTR ? utf8(value.bstrVal).c_str() : "");
    VariantClear(&value);
  }
  release(node);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  game = FindWindowW(gameclass, gamecaption);
  if (game == nullptr) {
    std::fprintf(stderr, "reader: no window of the game\n");
    return 3;
  }
  // A client's thread, with a message loop where it listens.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::string what = argv[1];
  int status = 2;
  if (what == "tree") status = tree();
  if (what == "listen") status = listen();
  if (what == "box") status = box();
  if (what == "uia") status = uia();
  CoUninitialize();
  return status;
}
