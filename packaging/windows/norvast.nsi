; The Windows installer, built by scripts/make-windows-installer.sh from the folder that
; scripts/build-windows.sh gathers. Per user without administrator rights by default; for all
; users with /ALLUSERS, run as administrator. Silent with /S; /PATH=yes or /PATH=no chooses
; whether the folder of norvast-cli.exe goes on PATH (default: as the installed version had it,
; else no). The uninstaller removes what the installer made and nothing else.
;
; Defines from the command line: PROJECT_NSH (the project's facts), FILES_NSH and
; UNFILES_NSH (what to install and remove, one line a file), OUTFILE and OUTFILE_NAME, and
; SIGN_COMMAND when the uninstaller and the installer are to be signed.

; A 64-bit installer for a 64-bit program: it needs no 32-bit layer (nor wine32 in the tests).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS Win10
ManifestDPIAware true

!include "${PROJECT_NSH}"
!ifdef SIGN_COMMAND
    !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
    !finalize '"${SIGN_COMMAND}" "%1"' = 0
!endif
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvast"
!define PROGID "Norvast.VBSource"
!define APPLICATION_KEY "Software\Classes\Applications\norvast.exe"
!define USER_ENVIRONMENT "Environment"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; Windows 10 version 1809, the first that Qt 6 supports.
!define MINIMUM_BUILD 17763
!define ERROR_OLD_WIN_VERSION 1150
!define ERROR_ELEVATION_REQUIRED 740

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT_NAME} ${PRODUCT_VERSION}"

VIProductVersion "${PRODUCT_VERSION_FOUR}"
VIFileVersion "${PRODUCT_VERSION_FOUR}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT_NAME} installer"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "OriginalFilename" "${OUTFILE_NAME}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\norvast.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"

LangString TooOld ${LANG_ENGLISH} "${PRODUCT_NAME} needs Windows 10 version 1809 or later."
LangString TooOld ${LANG_KOREAN} "${PRODUCT_NAME}에는 Windows 10 버전 1809 이상이 필요합니다."
LangString NeedsAdmin ${LANG_ENGLISH} "Installing for all users (/ALLUSERS) needs administrator rights. Run the installer as administrator, or without /ALLUSERS to install it for yourself."
LangString NeedsAdmin ${LANG_KOREAN} "모든 사용자용 설치(/ALLUSERS)에는 관리자 권한이 필요합니다. 관리자 권한으로 실행하거나, /ALLUSERS 없이 실행해 현재 사용자용으로 설치하십시오."
LangString UninstallNeedsAdmin ${LANG_ENGLISH} "${PRODUCT_NAME} is installed for all users; removing it needs administrator rights."
LangString UninstallNeedsAdmin ${LANG_KOREAN} "${PRODUCT_NAME}은(는) 모든 사용자용으로 설치되어 있어 제거하려면 관리자 권한이 필요합니다."
LangString PathTooLong ${LANG_ENGLISH} "PATH is too long to be changed safely here, so it was left as it is. Add $INSTDIR to PATH by hand to run norvast-cli from any folder."
LangString PathTooLong ${LANG_KOREAN} "PATH가 너무 길어 안전하게 바꿀 수 없으므로 그대로 두었습니다. 어느 폴더에서나 norvast-cli를 실행하려면 $INSTDIR을(를) PATH에 직접 추가하십시오."
LangString PathTooLongUninstall ${LANG_ENGLISH} "PATH is too long to be changed safely here, so it was left as it is. Take $R8 out of it by hand."
LangString PathTooLongUninstall ${LANG_KOREAN} "PATH가 너무 길어 안전하게 바꿀 수 없으므로 그대로 두었습니다. $R8을(를) PATH에서 직접 빼십시오."
LangString ProgramSection ${LANG_ENGLISH} "${PRODUCT_NAME}"
LangString ProgramSection ${LANG_KOREAN} "${PRODUCT_NAME}"
LangString PathSection ${LANG_ENGLISH} "Add norvast-cli to PATH"
LangString PathSection ${LANG_KOREAN} "norvast-cli를 PATH에 추가"
LangString SourceType ${LANG_ENGLISH} "Visual Basic source"
LangString SourceType ${LANG_KOREAN} "Visual Basic 소스"

Var AllUsers       ; 1: for all users (HKLM, Program Files); 0: for the current user
Var Parameters

; --- Both: the install mode -----------------------------------------------------------------
!macro UseMode UN
Function ${UN}UseMode
    ${If} $AllUsers == 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd
!macroend
!insertmacro UseMode ""
!insertmacro UseMode "un."

!macro RefuseOldWindows
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} ${MINIMUM_BUILD}
        MessageBox MB_ICONSTOP|MB_OK "$(TooOld)" /SD IDOK
        SetErrorLevel ${ERROR_OLD_WIN_VERSION}
        Quit
    ${EndIf}
!macroend

!macro ReadPath OUT
    ${If} $AllUsers == 1
        ReadRegStr ${OUT} HKLM "${SYSTEM_ENVIRONMENT}" "Path"
    ${Else}
        ReadRegStr ${OUT} HKCU "${USER_ENVIRONMENT}" "Path"
    ${EndIf}
!macroend

; An empty PATH is no PATH value at all.
!macro WritePath VALUE
    ${If} $AllUsers == 1
        ${If} "${VALUE}" == ""
            DeleteRegValue HKLM "${SYSTEM_ENVIRONMENT}" "Path"
        ${Else}
            WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" "${VALUE}"
        ${EndIf}
    ${ElseIf} "${VALUE}" == ""
        DeleteRegValue HKCU "${USER_ENVIRONMENT}" "Path"
    ${Else}
        WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" "${VALUE}"
    ${EndIf}
    ; Explorer and new consoles read the new PATH; nobody waits longer than 5 s for it.
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

; A PATH longer than NSIS's strings would come back cut short and be written so: then it is
; not touched at all.
!macro PathFitsOrGiveUp PATH MESSAGE
    StrLen $R9 "${PATH}"
    IntOp $R9 $R9 + 2
    ${If} $R9 >= ${NSIS_MAX_STRLEN}
        MessageBox MB_ICONEXCLAMATION|MB_OK "${MESSAGE}" /SD IDOK
        Goto path_done
    ${EndIf}
!macroend

; The source types whose "Open with" lists the window, each passed on the stack.
!macro SourceType FUNCTION TYPE
    Push "${TYPE}"
    Call ${FUNCTION}
!macroend
!macro ForEachSourceType FUNCTION
    !insertmacro SourceType ${FUNCTION} ".bas"
    !insertmacro SourceType ${FUNCTION} ".frm"
    !insertmacro SourceType ${FUNCTION} ".cls"
    !insertmacro SourceType ${FUNCTION} ".ctl"
    !insertmacro SourceType ${FUNCTION} ".pag"
    !insertmacro SourceType ${FUNCTION} ".dob"
!macroend

; --- The installer ----------------------------------------------------------------------------
Function OpenWithAdd
    Exch $0
    WriteRegStr SHCTX "Software\Classes\$0\OpenWithProgids" "${PROGID}" ""
    WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" "$0" ""
    Pop $0
FunctionEnd

Section "$(ProgramSection)" SecProgram
    SectionIn RO
    ; An installed version goes first, by its own uninstaller, so that files it had and this
    ; version has not are gone too. _? keeps it in place and makes the wait real.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $2 SHCTX "${UNINSTALL_KEY}" "CreatedParentFolder"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        ${If} $0 != $INSTDIR
            ; Installed elsewhere this time (/D=): the old folder goes when it is empty; what
            ; its install made above it is not this install's to record.
            RMDir $0
            StrCpy $2 ""
        ${EndIf}
    ${EndIf}

    ; The folders above the program's that this install makes (%LOCALAPPDATA%\Programs may not
    ; be there yet): the uninstaller takes them away again when they are empty.
    StrCpy $0 $INSTDIR
    StrCpy $1 ""
    ${Do}
        ${GetParent} $0 $0
        ${If} $0 == ""
        ${OrIf} ${FileExists} "$0\*.*"
            ${ExitDo}
        ${EndIf}
        StrCpy $1 $0
    ${Loop}

    !include "${FILES_NSH}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\norvast.exe" "" \
        "$INSTDIR\norvast.exe" 0

    ; "Open with" for VB6 sources: the program in each type's list, never its default.
    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(SourceType)"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\norvast.exe,0"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
        '"$INSTDIR\norvast.exe" "%1"'
    WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT_NAME}"
    WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\norvast.exe" "%1"'
    !insertmacro ForEachSourceType OpenWithAdd
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED

    ; Apps & features.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\norvast.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${If} $1 == ""
        StrCpy $1 $2  ; an upgrade keeps what the first install made
    ${EndIf}
    ${If} $1 != ""
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "CreatedParentFolder" $1
    ${EndIf}
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "$(PathSection)" SecPath
    !insertmacro ReadPath $0
    !insertmacro PathFitsOrGiveUp $0 "$(PathTooLong)"
    ; Already there (the user's own entry): as it is, and not ours to take out.
    ${WordFind} ";$0;" ";$INSTDIR;" "E+1{" $2
    ${IfNot} ${Errors}
        Goto path_done
    ${EndIf}
    ; What is appended is recorded as it is, for the uninstaller to take out exactly that.
    StrCpy $2 $0 1 -1
    ${If} $0 == ""
    ${OrIf} $2 == ";"
        StrCpy $1 "$INSTDIR"
    ${Else}
        StrCpy $1 ";$INSTDIR"
    ${EndIf}
    !insertmacro WritePath "$0$1"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "PathEntryAdded" "$1"
    path_done:
SectionEnd

Function .onInit
    !insertmacro RefuseOldWindows
    SetRegView 64
    ${GetParameters} $Parameters
    ClearErrors
    ${GetOptions} $Parameters "/ALLUSERS" $0
    ${If} ${Errors}
        StrCpy $AllUsers 0
    ${Else}
        UserInfo::GetAccountType
        Pop $0
        ${If} $0 != "Admin"
            MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdmin)" /SD IDOK
            SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}
    Call UseMode

    ; The folder: /D= when given, else the installed version's, else the mode's default.
    ${If} $INSTDIR == ""
        ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
    ${If} $INSTDIR == ""
        ${If} $AllUsers == 1
            StrCpy $INSTDIR "$PROGRAMFILES64\Norvast"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Norvast"
        ${EndIf}
    ${EndIf}

    ; PATH: as asked, else as the installed version had it.
    ClearErrors
    ${GetOptions} $Parameters "/PATH=" $0
    ${If} ${Errors}
        ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "PathEntryAdded"
        ${If} $0 != ""
            StrCpy $0 "yes"
        ${EndIf}
    ${EndIf}
    ${If} $0 == "yes"
        SectionSetFlags ${SecPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

; --- The uninstaller --------------------------------------------------------------------------
Section "Uninstall"
    ; PATH first: the flag that says the installer added it is in the key removed below.
    ReadRegStr $R7 SHCTX "${UNINSTALL_KEY}" "PathEntryAdded"
    ${If} $R7 != ""
        ; The entry as the installer wrote it, whatever path this uninstaller was started by.
        ReadRegStr $R8 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        Call un.RemoveFromPath
    ${EndIf}

    !include "${UNFILES_NSH}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: whatever else someone put there stays. So do the folders above it that
    ; the install made.
    RMDir "$INSTDIR"
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "CreatedParentFolder"
    ${If} $1 != ""
        ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${Do}
            ${un.GetParent} $0 $0
            ${If} $0 == ""
                ${ExitDo}
            ${EndIf}
            RMDir $0
            ${If} $0 == $1
                ${ExitDo}
            ${EndIf}
        ${Loop}
    ${EndIf}

    Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
    !insertmacro ForEachSourceType un.OpenWithRemove
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegKey SHCTX "${APPLICATION_KEY}"
    Push "Software\Classes\Applications"  ; made by the install on a new profile
    Call un.DeleteKeyIfEmpty
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Push "Software\Microsoft\Windows\CurrentVersion\Uninstall"  ; likewise
    Call un.DeleteKeyIfEmpty
SectionEnd

; Deletes the key (SHCTX, name on the stack) only when nothing is in it: no subkey, no value, no
; default. SHDeleteEmptyKey is not used: wine's deletes a key that still holds values.
Function un.DeleteKeyIfEmpty
    Exch $0
    Push $1
    EnumRegKey $1 SHCTX $0 0
    ${If} $1 == ""
        EnumRegValue $1 SHCTX $0 0
        ${If} $1 == ""
            ; The default value, whose name is empty too.
            ClearErrors
            ReadRegStr $1 SHCTX $0 ""
            ${If} ${Errors}
                DeleteRegKey SHCTX $0
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

; Takes the window out of a type's "Open with" list, and the type's keys when nothing else is
; left in them: other programs may keep their own values there.
Function un.OpenWithRemove
    Exch $0
    DeleteRegValue SHCTX "Software\Classes\$0\OpenWithProgids" "${PROGID}"
    Push "Software\Classes\$0\OpenWithProgids"
    Call un.DeleteKeyIfEmpty
    Push "Software\Classes\$0"
    Call un.DeleteKeyIfEmpty
    Pop $0
FunctionEnd

; Takes out what the installer appended to PATH ($R7, the folder $R8 with or without a ";"
; before it) and nothing else: where it still is at the end, exactly that; where the user moved
; the folder's entry, that entry alone.
Function un.RemoveFromPath
    !insertmacro ReadPath $0
    !insertmacro PathFitsOrGiveUp $0 "$(PathTooLongUninstall)"
    StrLen $1 $R7
    StrCpy $2 $0 "" -$1
    StrLen $3 "$R8;"
    StrCpy $4 $0 $3
    ${If} $2 == $R7
        StrCpy $0 $0 -$1
    ${ElseIf} $0 == $R8
        StrCpy $0 ""
    ${ElseIf} $4 == "$R8;"
        StrCpy $0 $0 "" $3
    ${Else}
        ${un.WordReplace} $0 ";$R8;" ";" "+1" $0
    ${EndIf}
    !insertmacro WritePath $0
    path_done:
FunctionEnd

Function un.onInit
    !insertmacro RefuseOldWindows
    SetRegView 64
    ; For all users when the machine-wide entry names this folder.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        UserInfo::GetAccountType
        Pop $0
        ${If} $0 != "Admin"
            MessageBox MB_ICONSTOP|MB_OK "$(UninstallNeedsAdmin)" /SD IDOK
            SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    Call un.UseMode
FunctionEnd
