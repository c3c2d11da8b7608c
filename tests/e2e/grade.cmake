# zembo grade on answer sheets the real player wrote under Wine and Xvfb.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_grade ${CMAKE_CURRENT_LIST_DIR}/grade_e2e.py)
endif()
