# End-to-end tests of the answer sheet where saving goes wrong: folders
# locked against new files and players killed while they save.
if(ZEMBO_HOST_TOOL)
  zembo_add_e2e_test(e2e_sheet ${CMAKE_CURRENT_LIST_DIR}/sheet_e2e.py)
endif()
