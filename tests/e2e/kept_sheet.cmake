# End-to-end tests of the sheet that a run must not write over: a quiz whose
# own definition cannot be loaded.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_kept_sheet ${CMAKE_CURRENT_LIST_DIR}/kept_sheet_e2e.py)
endif()
