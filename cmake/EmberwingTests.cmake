# Declares a GoogleTest executable's tests to CTest, with labels that say what kind of test each is,
# so that CI passes pick tests by what they do (threads, a real service, the real game) and not by
# patterns over their names:
#
#   emberwing_discover_tests(<target>
#     LABELS <label>...                   every test of the executable
#     SUITE_LABELS <label> <regex> ...)    tests whose "Suite.Name" (without the instantiation
#                                          prefix or the parameter suffix) matches <regex>
#
# The labels are set after discovery by a small CTest script, since GoogleTest only knows the
# test names once the executable is built. Every test may take 300 s, a `slow` one 900 s.
include(GoogleTest)

function(emberwing_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;SUITE_LABELS")
  # NO_PRETTY_VALUES: every parameterised suite names its cases; CMake would otherwise append a
  # dump of each parameter to the name.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_LIST ${target}_TESTS PROPERTIES TIMEOUT 300)

  set(script "# Labels for the tests of ${target}, set after their discovery.\n")
  string(APPEND script "foreach(test IN LISTS ${target}_TESTS)\n")
  string(APPEND script "  string(REGEX REPLACE \"^[^.]*/\" \"\" name \"\${test}\")\n")
  string(APPEND script "  string(REGEX REPLACE \"/[^.]*$\" \"\" name \"\${name}\")\n")
  string(APPEND script "  set(labels ${arg_LABELS})\n")
  list(LENGTH arg_SUITE_LABELS n)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET arg_SUITE_LABELS ${i} label)
      list(GET arg_SUITE_LABELS ${j} regex)
      string(APPEND script "  if(name MATCHES [=[${regex}]=])\n    list(APPEND labels ${label})\n  endif()\n")
    endforeach()
  endif()
  string(APPEND script "  if(labels)\n    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")\n  endif()\n")
  # A `slow` test does a fixed amount of work, so on a busy machine it takes longer: more time.
  # (list(FIND), not IN_LIST: CTest reads this file without the project's policies.)
  string(APPEND script "  list(FIND labels slow slow_at)\n  if(NOT slow_at EQUAL -1)\n    set_tests_properties(\"\${test}\" PROPERTIES TIMEOUT 900)\n  endif()\n")
  string(APPEND script "endforeach()\n")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${file}" "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
