# Run after a test program is linked (cmake -D PROGRAM=... -D OUTPUT=... -P ListTestSuites.cmake):
# asks the program for its GoogleTest suites and writes them to OUTPUT as a CMake list, which
# the program's CTest include file reads to make one entry per suite. A program that cannot list
# its suites here (on Windows, Qt's libraries may not be on the path at build time) gets one
# entry for all its tests instead, and says why.
set(ENV{QT_QPA_PLATFORM} offscreen) # the Qt tests' main makes its QApplication before listing
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
set(suites "")
if(NOT result EQUAL 0)
  message(WARNING "${PROGRAM} --gtest_list_tests failed (${result}), so its tests run as one entry:\n${errors}")
  set(listing "")
endif()

# A suite is a line without indent that ends in a dot (a typed or parameterised one may carry a
# "  # ..." remark); its tests follow, indented. Any other line without indent (but GoogleTest's
# own "Running main() from ...") is not understood: rather than leave its tests out, the program
# then runs as one entry.
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n" "" line "${line}")
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.(  #.*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  elseif(NOT line MATCHES "^Running main\\(\\) from ")
    message(WARNING "${PROGRAM} --gtest_list_tests: '${line}' is not understood, so its tests run as one entry")
    set(suites "")
    break()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "set(program [==[${PROGRAM}]==])\nset(suites \"${suites}\")\n")
