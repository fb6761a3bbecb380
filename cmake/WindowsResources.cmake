# norvast_windows_resources(TARGET DESCRIPTION [WINDOW]): the resources of a Windows executable:
# its version (from the project), the icon, and a manifest that runs it as the invoker on
# Windows 10 and 11. WINDOW adds visual styles and per-monitor DPI awareness. Nothing changes
# the program's code page: it stays the system's ANSI code page, as everywhere else.
function(norvast_windows_resources target description)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOW" "" "")
    set(NORVAST_RC_DESCRIPTION "${description}")
    set(NORVAST_RC_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
    set(NORVAST_RC_NAME "${target}")
    set(NORVAST_RC_ICON "${PROJECT_SOURCE_DIR}/src/app/norvast.ico")
    set(NORVAST_RC_VERSION_COMMAS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(NORVAST_RC_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
    if(arg_WINDOW)
        set(NORVAST_MANIFEST_WINDOW [[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">True/PM</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
    </windowsSettings>
  </application>]])
    else()
        set(NORVAST_MANIFEST_WINDOW "")
    endif()
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/app.manifest.in" "${NORVAST_RC_MANIFEST}"
        @ONLY)
    # The file name is known at generation time only.
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/resources.rc.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in" @ONLY)
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc"
        INPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in")
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" APPEND PROPERTY
        OBJECT_DEPENDS "${NORVAST_RC_MANIFEST}" "${NORVAST_RC_ICON}")
    if(MSVC)
        target_link_options(${target} PRIVATE /MANIFEST:NO)  # the resource script carries it
    endif()
endfunction()
