# The hardening a distribution builds its packages with, on by default in the optimised builds
# (Release, RelWithDebInfo, MinSizeRel) with GCC or Clang on ELF systems: position-independent
# executables, stack protector, fortified C library calls, read-only relocations bound at start
# (RELRO, BIND_NOW), and stack clash and control-flow protection where the compiler has them.
# A packager whose flags already choose the stack protector or the fortify level keeps them:
# only what the flags leave open is added. Debug builds are left as they are (fortify needs the
# optimiser, and the sanitizers do more).
option(TRELMO_HARDEN "Harden the optimised builds (PIE, RELRO, BIND_NOW, stack protector, fortify)" ON)

set(trelmo_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(TRELMO_HARDEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  # PIE for the programs; their libraries are compiled position-independent to match.
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()

  set(given_flags "${CMAKE_CXX_FLAGS} $ENV{CPPFLAGS}")
  if(NOT given_flags MATCHES "-f(no-)?stack-protector")
    add_compile_options("$<${trelmo_optimised}:-fstack-protector-strong>")
  endif()
  if(NOT given_flags MATCHES "_FORTIFY_SOURCE")
    # -U first: a compiler that fortifies by default at another level would warn of a redefinition.
    add_compile_options("$<${trelmo_optimised}:-U_FORTIFY_SOURCE>" "$<${trelmo_optimised}:-D_FORTIFY_SOURCE=2>")
  endif()
  # What hardening-check also looks for, where the compiler has it: stack clash protection and
  # control-flow protection (x86).
  include(CheckCXXCompilerFlag)
  foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TRELMO_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported} AND NOT given_flags MATCHES "${flag}")
      add_compile_options("$<${trelmo_optimised}:${flag}>")
    endif()
  endforeach()
  add_link_options("$<${trelmo_optimised}:LINKER:-z,relro>" "$<${trelmo_optimised}:LINKER:-z,now>")
endif()
