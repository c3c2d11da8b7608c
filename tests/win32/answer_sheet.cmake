# The answer sheet's tests that need a set-up of their own.
if(TARGET answer_sheet_test)
  # The failure message's test moves the keyboard focus.
  set_tests_properties(answer_sheet_test PROPERTIES RUN_SERIAL TRUE)
  # The rewrite in place, in a folder where the sheet may be rewritten but no
  # file made (immutable as root, read-only otherwise).
  add_test(NAME answer_sheet_immutable_folder_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/immutable_folder.sh $<TARGET_FILE:answer_sheet_test>
            ${CMAKE_CURRENT_BINARY_DIR}/immutable-folder)
  set_tests_properties(answer_sheet_immutable_folder_test PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME}"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test"
    SKIP_RETURN_CODE 77
    TIMEOUT 180)
endif()
