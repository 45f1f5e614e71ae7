# The protections a distribution builds its own packages with (the OpenSSF compiler
# hardening guide, Debian's hardening=+all), for every target of a shipped build: the
# program reads untrusted bytes, and these are the defence for a fault that the tests, the
# fuzzers and the sanitizers all missed. scripts/check-hardening checks each built program.
#
# Sets PRUMER_LINK_STATIC: how the program is linked statically here (-static-pie where the
# C library can start a position-independent static program, -static elsewhere).
option(PRUMER_HARDEN "Build with the compiler's and linker's protections" OFF)

set(PRUMER_LINK_STATIC -static)
if(NOT PRUMER_HARDEN)
    return()
endif()

# The build type's own flags may fortify at another level; one level, set here.
add_compile_options(-fstack-protector-strong -U_FORTIFY_SOURCE -D_GLIBCXX_ASSERTIONS)

if(WIN32)
    # MinGW-w64's headers fortify only up to level 2. Its stack protector lives in libssp,
    # which the program links statically like the rest of the runtime.
    add_compile_options(-D_FORTIFY_SOURCE=2)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase,--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        add_link_options(-Wl,--high-entropy-va)
    endif()
else()
    add_compile_options(-D_FORTIFY_SOURCE=3 -fstack-clash-protection)
    add_link_options(-Wl,-z,relro,-z,now,-z,noexecstack)
    # Debian's C library can start a static program that is position-independent (and so
    # placed anywhere by ASLR) only where it ships rcrt1.o: amd64, arm64 and i386. Elsewhere
    # the program stays static without PIE; a dynamic PIE would start twice as slowly.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=rcrt1.o
        OUTPUT_VARIABLE rcrt1 OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${rcrt1}")
        set(PRUMER_LINK_STATIC -static-pie)
        add_compile_options(-fPIE)
    endif()
endif()

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86|X86)$")
    add_compile_options(-fcf-protection=full)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    add_compile_options(-mbranch-protection=standard)
endif()

# A failed library assertion only needs to stop the program. Left to libstdc++, it would
# link the library's report of it and, with that, stdio, the exception machinery and its
# start-up allocation into the static program; abort() stops it as surely.
if(PRUMER_STATIC)
    set(prefix "")
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(prefix "_") # 32-bit Windows names C symbols with a leading underscore
    endif()
    set(PRUMER_ASSERT_TO_ABORT
        "-Wl,--defsym=${prefix}_ZSt21__glibcxx_assert_failPKciS0_S0_=${prefix}abort")
endif()
