# Win32 tests run under Wine in prefixes that the test run creates itself.
set(ZEMBO_WINE_HOME ${CMAKE_BINARY_DIR}/wine)

add_test(NAME wine_prefixes COMMAND ${ZEMBO_ROOT}/scripts/wine-prefix.sh ${ZEMBO_WINE_HOME})
set_tests_properties(wine_prefixes PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)

# A GoogleTest executable run in process under Wine (null display driver).
function(zembo_add_wine_test target)
  add_test(NAME ${target} COMMAND ${target} ${ARGN})
  set_tests_properties(${target} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME}"
    # Some deaths under Wine (a runaway recursion) still exit 0: the run only
    # passes when GoogleTest got to its summary.
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]"
    TIMEOUT 180)
endfunction()

# An end-to-end script that starts the real player under Xvfb. Each of its
# sessions has an Xvfb and a Wine prefix of its own (tests/e2e/harness.py),
# so these tests run side by side.
function(zembo_add_e2e_test name script)
  add_test(NAME ${name} COMMAND python3 ${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME};ZEMBO_ROOT=${ZEMBO_ROOT};ZEMBO_BIN=${CMAKE_BINARY_DIR}/bin;ZEMBO_HOST_TOOL=${ZEMBO_HOST_TOOL};ZEMBO_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
    TIMEOUT 300)
endfunction()
