# openpty: in the C library on macOS, the BSDs and glibc 2.34 or later, in libutil on older
# Linux systems. TRELMO_PTY_LIBS names what a program that opens pseudo-terminals links.
set(TRELMO_PTY_LIBS "")
if(UNIX)
  include(CheckCXXSymbolExists)
  if(APPLE)
    check_cxx_symbol_exists(openpty "util.h" TRELMO_OPENPTY_IN_LIBC)
  else()
    check_cxx_symbol_exists(openpty "pty.h" TRELMO_OPENPTY_IN_LIBC)
  endif()
  if(NOT TRELMO_OPENPTY_IN_LIBC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(TRELMO_PTY_LIBS util)
  endif()
endif()
