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
# "  # ..." remark); its tests follow, indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\.(\n|  #)" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n?([A-Za-z0-9_/]+)\\..*$" "\\1" suite "${line}")
  list(APPEND suites "${suite}")
endforeach()
file(WRITE "${OUTPUT}" "set(program [==[${PROGRAM}]==])\nset(suites \"${suites}\")\n")
