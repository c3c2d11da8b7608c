# The damaged-quiz campaign on a bounded sample: the named reproducers and 50
# variants of each sample quiz from a fixed seed, under the null display
# driver (no Xvfb), several at once. By hand: mutate_quizzes.py --help.
if(ZEMBO_HOST_TOOL)
  # Its players run in a private copy of the null prefix: the in-process
  # tests, which look for the player's window class, never see them.
  add_test(NAME e2e_mutated_quizzes
    COMMAND ${ZEMBO_ROOT}/scripts/wine-private.sh null
            python3 ${CMAKE_CURRENT_LIST_DIR}/mutate_quizzes.py --variants 50 --seed 11 --jobs 4)
  set_tests_properties(e2e_mutated_quizzes PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME};ZEMBO_ROOT=${ZEMBO_ROOT};ZEMBO_BIN=${CMAKE_BINARY_DIR}/bin;ZEMBO_HOST_TOOL=${ZEMBO_HOST_TOOL}"
    # Four players at once: as many of the run's slots.
    PROCESSORS 4
    TIMEOUT 600)
endif()
