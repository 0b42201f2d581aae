; The installer of Hofblick for Windows: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Hofblick, with a Start-menu entry, an entry of "Öffnen mit", the file
; type of ADIS files (.ads and .vit open in Hofblick's window, "Ansehen mit Hofblick" shows them in
; its viewer) and an entry under "Apps & Features" whose uninstaller removes everything again.
; /S installs (and uninstalls) without a question. Neither replaces nor removes the files of a
; Hofblick of this folder that still runs: they ask to close it ("Wiederholen", "Abbrechen"), and
; with /S end with exit code 2.
;
; makensis -DVERSION=1.2 -DICON=<hofblick.ico> -DWELCOME_BITMAP=<164x314.bmp> -DFILES=<files.nsh>
;          -DREMOVE=<remove.nsh> -DOUTFILE=<hofblick-1.2-setup.exe> hofblick.nsi
; FILES names the program's files ("File" lines), REMOVE the same files again ("Delete" lines):
; tools/build-windows.sh makes both from the folder that the zip packs.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include "MUI2.nsh"

!define PRODUCT "Hofblick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hofblick"
!define CLASSES "Software\Classes"
; The file type of ADIS files. Its verbs are under shell\: "open" (the default, the window) and
; "ansehen" (the viewer, "Ansehen mit Hofblick" in the file's context menu).
!define FILE_TYPE "Hofblick.ADIS"
; "Öffnen mit" offers the program for files of other names too: its entry under Applications
; names the kinds it reads; App Paths lets "Ausführen" and other programs start it by name.
!define APPLICATION "${CLASSES}\Applications\hofblick.exe"
!define APP_PATH "Software\Microsoft\Windows\CurrentVersion\App Paths\hofblick.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Hofblick"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "Installation von Hofblick"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Hofblick"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
Var Earlier  ; the sentence about an earlier install on the welcome page, or nothing
!define MUI_WELCOMEPAGE_TEXT "$EarlierHofblick wandelt ADIS-Dateien (*.ads, *.vit) in einen lesbaren Bericht um: HTML, Excel, Text, CSV oder einen Prüfbericht.$\r$\n$\r$\nHofblick wird nur für Sie installiert; Administratorrechte sind nicht nötig. Nach der Installation öffnet ein Doppelklick auf eine ADIS-Datei Hofblick.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
!define MUI_FINISHPAGE_RUN "$INSTDIR\hofblick.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Hofblick jetzt starten"
; The second box of the finish page: a shortcut on the desktop, not made unless asked for.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Verknüpfung auf dem Desktop anlegen"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION DesktopShortcut

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; Waits until no Hofblick of $INSTDIR runs: a running program's file cannot be opened for
; writing. The user closes it and retries, or cancels; the silent run cancels at once, with exit
; code 2, before a file is replaced or removed.
!macro RequireClosed prefix
Function ${prefix}RequireClosed
  retry:
  StrCpy $1 "hofblick.exe"
  Call ${prefix}IsRunning
  StrCmp $0 1 running
  StrCpy $1 "hofblick.com"
  Call ${prefix}IsRunning
  StrCmp $0 1 running
  Return
  running:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Hofblick läuft noch.$\r$\n$\r$\nBitte schließen Sie Hofblick und klicken Sie dann auf „Wiederholen“." /SD IDCANCEL IDRETRY retry
  SetErrorLevel 2
  Quit
FunctionEnd
; $0 = 1 when $INSTDIR\$1 is there and cannot be opened for writing.
Function ${prefix}IsRunning
  StrCpy $0 0
  IfFileExists "$INSTDIR\$1" 0 done
  ClearErrors
  FileOpen $2 "$INSTDIR\$1" a
  IfErrors 0 +3
    StrCpy $0 1
    Goto done
  FileClose $2
  done:
FunctionEnd
!macroend
!insertmacro RequireClosed ""
!insertmacro RequireClosed "un."

Function DesktopShortcut
  CreateShortcut "$DESKTOP\Hofblick.lnk" "$INSTDIR\hofblick.exe" "" "$INSTDIR\hofblick.exe" 0
FunctionEnd

; An earlier install is updated where it is: its folder is the one offered, and its settings stay
; (the installer never touches Software\Hofblick).
Function .onInit
  StrCpy $Earlier ""
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
    StrCpy $INSTDIR $0
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    StrCpy $Earlier "Hofblick $1 ist bereits installiert. Die Installation ersetzt es durch Hofblick ${VERSION}; Ihre Einstellungen bleiben erhalten.$\r$\n$\r$\n"
  done:
FunctionEnd

; The shell learns that file types changed (SHCNE_ASSOCCHANGED).
!macro AssociationsChanged
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section "Hofblick"
  SetShellVarContext current
  Call RequireClosed
  SetOutPath "$INSTDIR"
  ; A hidden file of an earlier install cannot be written over as it is.
  IfFileExists "$INSTDIR\hofblick.com" 0 +2
    SetFileAttributes "$INSTDIR\hofblick.com" NORMAL
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The console program stays for cmd ("hofblick" there finds hofblick.com first) but hidden in
  ; the Explorer, where it would show as a second Hofblick beside hofblick.exe.
  SetFileAttributes "$INSTDIR\hofblick.com" HIDDEN

  CreateShortcut "$SMPROGRAMS\Hofblick.lnk" "$INSTDIR\hofblick.exe" "" "$INSTDIR\hofblick.exe" 0

  ; "Öffnen mit" and App Paths.
  WriteRegStr HKCU "${APP_PATH}" "" "$INSTDIR\hofblick.exe"
  WriteRegStr HKCU "${APP_PATH}" "Path" "$INSTDIR"
  WriteRegStr HKCU "${APPLICATION}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${APPLICATION}\DefaultIcon" "" '"$INSTDIR\hofblick.exe",0'
  WriteRegStr HKCU "${APPLICATION}\shell\open\command" "" '"$INSTDIR\hofblick.exe" "%1"'
  WriteRegStr HKCU "${APPLICATION}\SupportedTypes" ".ads" ""
  WriteRegStr HKCU "${APPLICATION}\SupportedTypes" ".vit" ""
  WriteRegStr HKCU "${APPLICATION}\SupportedTypes" ".iso" ""
  WriteRegStr HKCU "${APPLICATION}\SupportedTypes" ".dat" ""

  ; The file type, and .ads and .vit of that type.
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}" "" "ADIS-Datei"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" '"$INSTDIR\hofblick.exe",0'
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell" "" "open"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\open" "" "Öffnen mit Hofblick"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\hofblick.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\ansehen" "" "Ansehen mit Hofblick"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\ansehen\command" "" '"$INSTDIR\hofblick.exe" /ANSICHT "%1"'
  WriteRegStr HKCU "${CLASSES}\.ads" "" "${FILE_TYPE}"
  WriteRegStr HKCU "${CLASSES}\.ads\OpenWithProgids" "${FILE_TYPE}" ""
  WriteRegStr HKCU "${CLASSES}\.vit" "" "${FILE_TYPE}"
  WriteRegStr HKCU "${CLASSES}\.vit\OpenWithProgids" "${FILE_TYPE}" ""
  !insertmacro AssociationsChanged

  ; "Apps & Features".
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\hofblick.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  ; The help page that comes with the program is its help and its description.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\hilfe.html"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\hilfe.html"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.RequireClosed
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Hofblick.lnk"
  Delete "$DESKTOP\Hofblick.lnk"

  ; .ads and .vit lose the type only where it is still Hofblick's.
  ReadRegStr $0 HKCU "${CLASSES}\.ads" ""
  StrCmp $0 "${FILE_TYPE}" 0 +2
    DeleteRegValue HKCU "${CLASSES}\.ads" ""
  DeleteRegValue HKCU "${CLASSES}\.ads\OpenWithProgids" "${FILE_TYPE}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.ads\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.ads"
  ReadRegStr $0 HKCU "${CLASSES}\.vit" ""
  StrCmp $0 "${FILE_TYPE}" 0 +2
    DeleteRegValue HKCU "${CLASSES}\.vit" ""
  DeleteRegValue HKCU "${CLASSES}\.vit\OpenWithProgids" "${FILE_TYPE}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.vit\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.vit"
  DeleteRegKey HKCU "${CLASSES}\${FILE_TYPE}"
  DeleteRegKey HKCU "${APPLICATION}"
  DeleteRegKey HKCU "${APP_PATH}"
  !insertmacro AssociationsChanged

  ; What the window remembered (the last files and choices).
  DeleteRegKey HKCU "Software\Hofblick"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
