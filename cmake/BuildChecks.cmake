# Checking builds, as scripts/test.sh uses them; the options are declared in the root
# CMakeLists.txt. The default developer build shows warnings without stopping on them and
# carries no sanitizer.

if(NORVAST_WERROR)
    if(MSVC)
        add_compile_options(/WX)
    else()
        add_compile_options(-Werror)
    endif()
endif()

if(NORVAST_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "NORVAST_SANITIZE needs GCC or clang")
    endif()
    if(NORVAST_FUZZ)
        message(FATAL_ERROR "NORVAST_FUZZ brings its own sanitizers: leave NORVAST_SANITIZE empty")
    endif()
    # Every report ends the program, so a finding fails its test instead of scrolling past.
    add_compile_options(-fsanitize=${NORVAST_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${NORVAST_SANITIZE})
    if(NORVAST_SANITIZE MATCHES "address")
        # Index checks in the standard containers: AddressSanitizer alone misses an index past
        # the end that still lies inside the allocated capacity.
        add_compile_definitions(_GLIBCXX_ASSERTIONS)
    endif()
endif()
