# The protections a distribution builds its own packages with (the OpenSSF compiler
# hardening guide, Debian's hardening=+all), for every target of a shipped build: the
# program reads untrusted bytes, and these are the defence for a fault that the tests, the
# fuzzers and the sanitizers all missed. scripts/check-hardening checks every command of a
# build against the lists set here, and each built program against what they promise.
#
# Sets PRUMER_LINK_STATIC: how the program is linked statically here (-static-pie where the
# C library can start a position-independent static program, -static elsewhere), and
# PRUMER_ASSERT_TO_ABORT, for the program's static link.
option(PRUMER_HARDEN "Build with the compiler's and linker's protections" OFF)

# The processors (as CMake names them) for which Debian's C library can start a static
# program that is position-independent, and so placed anywhere by ASLR: it ships rcrt1.o
# for these alone. Elsewhere the program stays static without PIE, which starts faster and
# takes less memory than a dynamically linked PIE (bench/RESULTS.md).
set(PRUMER_STATIC_PIE_PROCESSORS x86_64 aarch64 i686)

set(PRUMER_LINK_STATIC -static)
set(PRUMER_ASSERT_TO_ABORT "")
# What every compile, every link and the program's own link carry.
set(compile -fstack-protector-strong -U_FORTIFY_SOURCE -D_GLIBCXX_ASSERTIONS)

# The C++ library's assertions are libstdc++'s switch above, or libc++'s own: its fast
# hardening mode from libc++ 18 on, its assertions in libc++ 15 to 17, and in libc++ 14
# (Debian 12's) the basic assertions of its debug level 0, the switch it knows.
include(CheckCXXSourceCompiles)
function(prumer_libcxx_since version result)
    check_cxx_source_compiles("#include <version>
        #if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION < ${version}
        #error not libc++ ${version} or later
        #endif
        int main() {}" ${result})
endfunction()
if(PRUMER_HARDEN)
    prumer_libcxx_since(0 PRUMER_LIBCXX)
    prumer_libcxx_since(150000 PRUMER_LIBCXX_ENABLE_ASSERTIONS)
    prumer_libcxx_since(180000 PRUMER_LIBCXX_HARDENING_MODES)
endif()
if(PRUMER_LIBCXX_HARDENING_MODES)
    list(APPEND compile -D_LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
elseif(PRUMER_LIBCXX_ENABLE_ASSERTIONS)
    list(APPEND compile -D_LIBCPP_ENABLE_ASSERTIONS=1)
elseif(PRUMER_LIBCXX)
    list(APPEND compile -D_LIBCPP_DEBUG=0)
endif()
set(link "")
set(program_link "")

if(PRUMER_HARDEN AND WIN32)
    # MinGW-w64's headers fortify only up to level 2. Its stack protector lives in libssp,
    # which the program links statically like the rest of the runtime.
    list(APPEND compile -D_FORTIFY_SOURCE=2)
    list(APPEND link -fstack-protector-strong -Wl,--dynamicbase,--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        list(APPEND link -Wl,--high-entropy-va)
    endif()
elseif(PRUMER_HARDEN)
    list(APPEND compile -D_FORTIFY_SOURCE=3 -fstack-clash-protection)
    list(APPEND link -Wl,-z,relro,-z,now,-z,noexecstack)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i.86)$")
        list(APPEND compile -fcf-protection=full)
    elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
        list(APPEND compile -mbranch-protection=standard)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR IN_LIST PRUMER_STATIC_PIE_PROCESSORS)
        # A C library without rcrt1.o (not Debian's) cannot link one: the program is then
        # built without PIE, and says so here.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=rcrt1.o
            OUTPUT_VARIABLE rcrt1 OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${rcrt1}")
            set(PRUMER_LINK_STATIC -static-pie)
            list(APPEND compile -fPIE)
        else()
            message(WARNING "this C library has no rcrt1.o: the program is static, not PIE")
        endif()
    endif()
endif()

# A failed library assertion only needs to stop the program. Left to libstdc++, it would
# link the library's report of it and, with that, stdio, the exception machinery and its
# start-up allocation into the static program; abort() stops it as surely.
if(PRUMER_HARDEN AND PRUMER_STATIC)
    set(prefix "")
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(prefix "_") # 32-bit Windows names C symbols with a leading underscore
    endif()
    set(PRUMER_ASSERT_TO_ABORT
        "-Wl,--defsym=${prefix}_ZSt21__glibcxx_assert_failPKciS0_S0_=${prefix}abort")
    list(APPEND program_link ${PRUMER_LINK_STATIC} ${PRUMER_ASSERT_TO_ABORT})
endif()

if(PRUMER_HARDEN)
    add_compile_options(${compile})
    add_link_options(${link})
else()
    set(compile "")
endif()
# What the build promises, for scripts/check-hardening, which reads them from the cache.
set(PRUMER_HARDENING_COMPILE "${compile}" CACHE INTERNAL "every compile's protections")
set(PRUMER_HARDENING_LINK "${link}" CACHE INTERNAL "every link's protections")
set(PRUMER_HARDENING_PROGRAM_LINK "${program_link}" CACHE INTERNAL "the program's link")
set(PRUMER_HARDENING_STATIC_PIE_PROCESSORS "${PRUMER_STATIC_PIE_PROCESSORS}"
    CACHE INTERNAL "the processors whose program is a static PIE")
set(PRUMER_HARDENING_SYSTEM "${CMAKE_SYSTEM_NAME}" CACHE INTERNAL "this build's system")
set(PRUMER_HARDENING_LIBCXX "${PRUMER_LIBCXX}" CACHE INTERNAL "whether the library is libc++")
set(PRUMER_HARDENING_PROCESSOR "${CMAKE_SYSTEM_PROCESSOR}" CACHE INTERNAL "this build's processor")
