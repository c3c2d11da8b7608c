# The quiz exes the workshop page downloaded (the web tree's test leaves them
# in build/web/atelier/downloads) started under Wine and Xvfb, played, and the
# sheets they wrote graded in the workshop as the tool grades them.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_atelier ${CMAKE_CURRENT_LIST_DIR}/atelier_e2e.py)
endif()
