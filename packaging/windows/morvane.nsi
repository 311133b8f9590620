; The Windows installer of Morvane, built on Linux by NSIS's makensis:
;   makensis -DVERSION=1.0.0 -DSTAGING=DIR -DICON=FILE -DOUTFILE=FILE [-DSIGN=COMMAND] morvane.nsi
; STAGING holds morvane.exe, README.txt, LICENSE.txt and gothic-licence.txt as they
; are installed.
; SIGN, where given, is a command that signs the file named after it in place
; (scripts/sign.sh): the uninstaller as it goes into the installer, then the
; installer.
;
; It installs for the current user (%LOCALAPPDATA%\Programs\Morvane) or for
; every user of the machine (%ProgramFiles%\Morvane): a page asks, and on the
; command line /CurrentUser or /AllUsers chooses (with /S for a silent
; install, /D=FOLDER, last, for another folder). It puts the three files and
; uninstall.exe in the folder, a shortcut in the Start menu and the program's
; entry in "Apps & features"; the uninstaller removes exactly those again, once
; the program is not running. The shortcut is named in Japanese and English, or
; in English alone where the system cannot name a file in Japanese.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel highest

!ifndef VERSION | STAGING | ICON | OUTFILE
  !error "makensis needs -DVERSION, -DSTAGING, -DICON and -DOUTFILE"
!endif
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"' = 0
  !finalize '${SIGN} "%1"' = 0
!endif

!define TITLE "モルヴェイン (Morvane)"
!define PUBLISHER "The Morvane developers"
!define UNINSTALLKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
!define SHORTCUT "$SMPROGRAMS\${TITLE}.lnk"
; Where no file can be named in Japanese (Wine in a locale without it, such as
; POSIX, names files in the locale's characters): the Latin name alone.
!define LATINSHORTCUT "$SMPROGRAMS\Morvane.lnk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR Morvane
; An earlier install is found, and updated in place, through its entry.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALLKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALLKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
; Found beside this script, where makensis works from.
!include shown.nsh

Name "$(title)"
OutFile "${OUTFILE}"
BrandingText "Morvane ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "Morvane"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "Morvane ${VERSION} setup"
VIAddVersionKey /LANG=0 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright 2026 ${PUBLISHER}; MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\morvane.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT

; Each page, as it shows, gets its caption and buttons fitted (shown.nsh).
!define MULTIUSER_PAGE_CUSTOMFUNCTION_SHOW shown
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_SHOW shown
!insertmacro MUI_PAGE_LICENSE "${STAGING}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW shown
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW shown
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW shown
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.shown
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.shown
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the default; a Japanese Windows gets the Japanese pages.
!insertmacro MUI_LANGUAGE English
!insertmacro MUI_LANGUAGE Japanese
; The pages' font on a Windows without Japanese fonts may lack the kana: the
; English pages name the program in Latin letters alone.
LangString title ${LANG_ENGLISH} "Morvane"
LangString title ${LANG_JAPANESE} "${TITLE}"
LangString noshortcut ${LANG_ENGLISH} "The Start-menu entry could not be made."
LangString noshortcut ${LANG_JAPANESE} "スタートメニューの項目を作れませんでした。"
LangString running ${LANG_ENGLISH} "Morvane is running. Close it, then choose Retry."
LangString running ${LANG_JAPANESE} "モルヴェインが起動しています。終了してから「再試行」を選んでください。"

Var chosen

Function .onInit
  ; MultiUser sets the folder for the mode it picks, over a /D=FOLDER of the
  ; command line: keep the one asked for.
  StrCpy $chosen $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $chosen != ""
    StrCpy $INSTDIR $chosen
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  ; The files keep no time of their own in the installer (they take the
  ; install's), so that the same files make the same installer whenever built.
  SetDateSave off
  File "${STAGING}\morvane.exe"
  File "${STAGING}\README.txt"
  File "${STAGING}\LICENSE.txt"
  File "${STAGING}\gothic-licence.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The working folder of the shortcut is the output folder, the install's. An
  ; install without its Start-menu entry fails (status 2), silent or not.
  ClearErrors
  CreateShortcut "${SHORTCUT}" "$INSTDIR\morvane.exe" "" "$INSTDIR\morvane.exe" 0 \
                 SW_SHOWNORMAL "" "Morvane, a falling-block puzzle game"
  ${If} ${Errors}
    ClearErrors
    CreateShortcut "${LATINSHORTCUT}" "$INSTDIR\morvane.exe" "" "$INSTDIR\morvane.exe" 0 \
                   SW_SHOWNORMAL "" "Morvane, a falling-block puzzle game"
    ${If} ${Errors}
      Abort "$(noshortcut)"
    ${EndIf}
  ${EndIf}

  ; SHCTX is HKLM for every user, HKCU for one: where MultiUser set the mode.
  WriteRegStr SHCTX "${UNINSTALLKEY}" DisplayName "${TITLE}"
  WriteRegStr SHCTX "${UNINSTALLKEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALLKEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALLKEY}" DisplayIcon "$INSTDIR\morvane.exe,0"
  WriteRegStr SHCTX "${UNINSTALLKEY}" InstallLocation "$INSTDIR"
  ; The uninstaller is told the mode it was installed in, so that it cleans
  ; the same place even where both kinds of install exist.
  WriteRegStr SHCTX "${UNINSTALLKEY}" UninstallString \
              '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALLKEY}" QuietUninstallString \
              '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALLKEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALLKEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALLKEY}" EstimatedSize $0
SectionEnd

Section Uninstall
  ; A running program cannot be deleted: nothing is removed until it is
  ; closed (a silent uninstall gives up).
  retry:
  ClearErrors
  Delete "$INSTDIR\morvane.exe"
  IfErrors 0 deleted
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(running)" /SD IDCANCEL IDRETRY retry
    Abort "$(running)"
  deleted:
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\gothic-licence.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: a folder chosen by hand may hold files of other programs.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  Delete "${LATINSHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALLKEY}"
SectionEnd
