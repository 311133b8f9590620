#!/usr/bin/env python3
"""What morvane.exe asks of Windows before it runs: the DLLs it imports and each
function of them, read from its import tables (MinGW's objdump -p). Each
imported function must be in the table below with the first Windows that has
it, and none may be newer than Windows 7, the oldest Windows the program is
said to run on: a function newer than that is looked up at run time with a
fallback (hosts/win32/lookup.h), never imported, or the program would not
start there at all. It is an x64 program (PE32+ for x86-64). The C runtime is the system's msvcrt.dll, in every Windows.

Usage: imports.py OBJDUMP PROGRAM; prints the DLLs, the count of functions and
the newest Windows they need; ends with status 1 on a finding.
"""

import re
import subprocess
import sys

# The first Windows (x64) that has each imported function. XP stands for
# everything from Windows XP x64 on, most far older.
VISTA = {"CreateWaitableTimerExW", "GetTickCount64"}
XP = set("""
AddFontMemResourceEx BitBlt CreateCompatibleBitmap CreateCompatibleDC CreateDIBSection
CreateFontIndirectW CreateRectRgnIndirect CreateSolidBrush DeleteDC DeleteObject GdiFlush
GetDeviceCaps GetGlyphIndicesW GetStockObject SelectClipRgn SelectObject SetBkMode
SetStretchBltMode SetTextColor StretchBlt
AddVectoredExceptionHandler AttachConsole CancelWaitableTimer CloseHandle CreateEventA CreateFileW
CreateSemaphoreA DeleteCriticalSection DuplicateHandle EnterCriticalSection ExitProcess
FileTimeToSystemTime FindResourceW FormatMessageW GetConsoleMode GetCurrentProcess
GetCurrentProcessId GetCurrentThread GetCurrentThreadId GetEnvironmentVariableA
GetEnvironmentVariableW GetFileType GetHandleInformation GetLastError GetModuleHandleA
GetModuleHandleW GetProcAddress GetProcessAffinityMask GetProcessTimes GetStartupInfoW
GetStdHandle GetSystemTimeAdjustment GetSystemTimeAsFileTime GetThreadContext GetThreadPriority
GetThreadTimes InitializeCriticalSection IsDBCSLeadByteEx IsDebuggerPresent LeaveCriticalSection
LoadLibraryW LoadResource LocalFree LockResource MultiByteToWideChar OpenProcess
OutputDebugStringA QueryPerformanceCounter QueryPerformanceFrequency RaiseException
ReleaseSemaphore RemoveVectoredExceptionHandler ResetEvent ResumeThread RtlCaptureContext
RtlLookupFunctionEntry RtlUnwindEx RtlVirtualUnwind SetEvent SetLastError SetProcessAffinityMask
SetSystemTime SetThreadContext SetThreadPriority SetUnhandledExceptionFilter SetWaitableTimer
SizeofResource Sleep SuspendThread TlsAlloc TlsGetValue TlsSetValue TryEnterCriticalSection
VirtualProtect VirtualQuery WaitForMultipleObjects WaitForSingleObject WideCharToMultiByte
WriteConsoleW WriteFile __C_specific_handler
AdjustWindowRectEx BeginPaint CreateWindowExW DefWindowProcW DestroyWindow DispatchMessageW
DrawTextW EndPaint FillRect GetClientRect GetDC GetKeyState GetMonitorInfoW GetSystemMetrics
GetWindowLongPtrW GetWindowRect IntersectRect InvalidateRect IsRectEmpty KillTimer LoadCursorW
LoadImageW MapWindowPoints MessageBoxW MonitorFromWindow MsgWaitForMultipleObjectsEx
NotifyWinEvent PeekMessageW PostQuitMessage PtInRect RegisterClassExW ReleaseDC SetRectEmpty
SetTimer SetWindowLongPtrW SetWindowPos ShowWindow SystemParametersInfoW TranslateMessage
UnionRect UpdateWindow
""".split())
ORDER = ["XP", "Vista"]
DLLS = {"GDI32.dll", "KERNEL32.dll", "USER32.dll", "msvcrt.dll"}


def imports(objdump, program):
    out = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    found, dll = {}, None
    for line in out.stdout.splitlines():
        named = re.match(r"\tDLL Name: (\S+)", line)
        if named:
            dll = named[1]
            found[dll] = []
        member = re.match(r"\t[0-9a-f]+\t\s*\d+\s+(\S+)$", line)
        if member and dll:
            found[dll].append(member[1])
    return found


def main():
    found = imports(sys.argv[1], sys.argv[2])
    header = subprocess.run([sys.argv[1], "-f", sys.argv[2]], capture_output=True, text=True,
                            check=True).stdout
    findings = [f"imports {dll}, not a DLL of every Windows" for dll in found if dll not in DLLS]
    if "file format pei-x86-64" not in header:
        findings.append(f"not an x64 program: {header.strip()!r}")
    newest = "XP"
    for dll, functions in found.items():
        if dll == "msvcrt.dll":
            continue
        for function in functions:
            first = "Vista" if function in VISTA else "XP" if function in XP else None
            if first is None:
                findings.append(f"{dll} {function}: not in the table; add it with the first "
                                "Windows that has it, or look it up at run time")
            elif ORDER.index(first) > ORDER.index(newest):
                newest = first
    counts = ", ".join(f"{dll} {len(functions)}" for dll, functions in sorted(found.items()))
    print(f"imports {counts}; the newest Windows they need: {newest} (x64)")
    for finding in findings:
        print(f"FAILED: {finding}")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
