# The board's pixels against the player of an earlier commit, built from git
# into the build tree first (reference_player.sh): the commit before pictures
# were decoded at their first paint.
if(ZEMBO_HOST_TOOL)
  set(ZEMBO_REFERENCE_COMMIT b5ced47f0d2928651f2a6297312afbc0d4587f3a)
  set(reference_dir ${CMAKE_BINARY_DIR}/reference-player)
  add_test(NAME reference_player
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/reference_player.sh ${ZEMBO_ROOT} ${ZEMBO_REFERENCE_COMMIT} ${reference_dir})
  set_tests_properties(reference_player PROPERTIES FIXTURES_SETUP reference_player TIMEOUT 900)
  zembo_add_e2e_test(e2e_board_pixels ${CMAKE_CURRENT_LIST_DIR}/board_pixels_e2e.py)
  set_property(TEST e2e_board_pixels APPEND PROPERTY FIXTURES_REQUIRED reference_player)
  set_property(TEST e2e_board_pixels APPEND PROPERTY ENVIRONMENT "ZEMBO_REFERENCE_PLAYER=${reference_dir}/zembo-player.exe")
  set_tests_properties(e2e_board_pixels PROPERTIES TIMEOUT 1200)
endif()
