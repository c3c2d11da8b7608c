# The sample quizzes of examples/ built by the zembo tool into the real
# player, checked, read back, and opened under Wine and Xvfb; pictures fitted
# at build leaving the board as it was.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_samples ${CMAKE_CURRENT_LIST_DIR}/samples_e2e.py)
  zembo_add_e2e_test(e2e_fitting ${CMAKE_CURRENT_LIST_DIR}/fitting_e2e.py)
  zembo_add_e2e_test(e2e_text_labels ${CMAKE_CURRENT_LIST_DIR}/text_labels_e2e.py)
endif()
