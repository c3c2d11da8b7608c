# The sample quizzes of examples/ built by the zembo tool into the real
# player, checked, read back, and opened under Wine and Xvfb.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_samples ${CMAKE_CURRENT_LIST_DIR}/samples_e2e.py)
endif()
