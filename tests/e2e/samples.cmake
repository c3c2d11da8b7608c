# The sample quizzes of examples/ built by the zembo tool into the real
# player, checked, read back, and opened under Wine and Xvfb; pictures fitted
# at build leaving the board as it was; the web pages' saved sheets read by
# the exe with the same score.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_samples ${CMAKE_CURRENT_LIST_DIR}/samples_e2e.py)
  zembo_add_e2e_test(e2e_fitting ${CMAKE_CURRENT_LIST_DIR}/fitting_e2e.py)
  zembo_add_e2e_test(e2e_text_labels ${CMAKE_CURRENT_LIST_DIR}/text_labels_e2e.py)
  zembo_add_e2e_test(e2e_web_sheets ${CMAKE_CURRENT_LIST_DIR}/web_sheets_e2e.py)
endif()
# The samples at 96, 144 and 192 DPI.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_display_scale ${CMAKE_CURRENT_LIST_DIR}/display_scale_e2e.py)
endif()
