# norvast_platform_sources(TARGET NAME...): adds NAME_windows.cpp on Windows and NAME_posix.cpp
# elsewhere, the one way platform code is chosen.
function(norvast_platform_sources target)
    if(WIN32)
        set(suffix windows)
    else()
        set(suffix posix)
    endif()
    foreach(name IN LISTS ARGN)
        target_sources(${target} PRIVATE ${name}_${suffix}.cpp)
    endforeach()
endfunction()
