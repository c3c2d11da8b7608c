# The player stub imports only Windows' own DLLs (no MinGW runtime DLL).
find_program(ZEMBO_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME player_imports
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/player_imports.py ${ZEMBO_OBJDUMP} $<TARGET_FILE:zembo-player>)
