; What each page of the installer and the uninstaller does as it shows
; (morvane.nsi names it as each page's show function; the file is not named
; pages.nsh, which Modern UI includes by that name and makensis would find here):
; - The window's caption is set to the language's own (^SetupCaption,
;   ^UninstallCaption): NSIS appends the page's caption to it, which Modern UI
;   makes one blank for every page, so that the caption ended in a blank.
; - The buttons are made as wide as their texts, measured in the font they are
;   drawn in: where the pages' font is missing (the Japanese pages ask for
;   "ＭＳ Ｐゴシック", which Wine without a Japanese font mapping replaces by a
;   wider one), "インストール(&I)" is wider than the button the dialog gives it,
;   and was drawn clipped at both ends. A button that must grow grows to the
;   left, and the buttons on its left move with it; one that fits is left as
;   it is. The pages' registers $R1 to $R9 are used for this.

!include WinMessages.nsh
; DT_CALCRECT | DT_SINGLELINE: the text's extent on one line, & as a prefix.
!define SHOWN_DT_MEASURE 0x420
; SWP_NOZORDER | SWP_NOACTIVATE.
!define SHOWN_SWP_PLACE 0x14
; The room beside the text, in dialog units, on both sides together.
!define SHOWN_PADDING 8

; Fits the button ID of the window; $R9 is how far the buttons on its right
; grew, and grows by what it grows.
!macro SHOWN_FIT ID
  GetDlgItem $R1 $HWNDPARENT ${ID}
  System::Call 'user32::GetWindowTextW(p R1, w .R2, i ${NSIS_MAX_STRLEN})'
  System::Call 'user32::GetDC(p R1) p .R3'
  SendMessage $R1 ${WM_GETFONT} 0 0 $R4
  System::Call 'gdi32::SelectObject(p R3, p R4) p .R4'
  System::Call '*(i 0, i 0, i 0, i 0) p .R5'
  System::Call 'user32::DrawTextW(p R3, w R2, i -1, p R5, i ${SHOWN_DT_MEASURE})'
  System::Call '*$R5(i, i, i .R6, i)'
  System::Call 'gdi32::SelectObject(p R3, p R4)'
  System::Call 'user32::ReleaseDC(p R1, p R3)'
  System::Call '*$R5(i ${SHOWN_PADDING}, i 0, i 0, i 0)'
  System::Call 'user32::MapDialogRect(p $HWNDPARENT, p R5)'
  System::Call '*$R5(i .R7)'
  IntOp $R6 $R6 + $R7
  System::Call 'user32::GetWindowRect(p R1, p R5)'
  System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p R5, i 2)'
  System::Call '*$R5(i .R2, i .R3, i .R4, i .R7)'
  System::Free $R5
  IntOp $R4 $R4 - $R2
  IntOp $R7 $R7 - $R3
  IntOp $R2 $R2 - $R9
  ${If} $R6 > $R4
    IntOp $R8 $R6 - $R4
    IntOp $R2 $R2 - $R8
    IntOp $R9 $R9 + $R8
    StrCpy $R4 $R6
  ${EndIf}
  System::Call 'user32::SetWindowPos(p R1, p 0, i R2, i R3, i R4, i R7, i ${SHOWN_SWP_PLACE})'
!macroend

!macro SHOWN_SHOWN PREFIX CAPTION
  Function ${PREFIX}shown
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(${CAPTION})"
    ; From the right: Cancel, then Next (Install, I Agree, Finish), then Back.
    StrCpy $R9 0
    !insertmacro SHOWN_FIT 2
    !insertmacro SHOWN_FIT 1
    !insertmacro SHOWN_FIT 3
  FunctionEnd
!macroend
!insertmacro SHOWN_SHOWN "" ^SetupCaption
!insertmacro SHOWN_SHOWN un. ^UninstallCaption
