# The quiz's extensions end to end: a quiz with variants, accents ignored and
# its own link, and a quiz stored before extensions existed.
if(NOT ZEMBO_HOST_TOOL)
  return()
endif()

set(extended_source ${ZEMBO_ROOT}/tests/fixtures/e2e/extended)
set(extended_exe ${CMAKE_BINARY_DIR}/bin/quiz_extended.exe)
add_custom_command(OUTPUT ${extended_exe}
  COMMAND ${ZEMBO_HOST_TOOL} build ${extended_source} -o ${extended_exe} --player $<TARGET_FILE:zembo-player>
  DEPENDS ${extended_source}/quiz.toml zembo-player ${ZEMBO_HOST_TOOL})
add_custom_target(quiz_extended ALL DEPENDS ${extended_exe})

# The resources as the tool stored them then, in today's player.
set(before ${ZEMBO_ROOT}/tests/fixtures/e2e/before-extensions)
set(before_rc ${CMAKE_CURRENT_BINARY_DIR}/before-extensions.rc)
file(WRITE ${before_rc} "104 PATCH \"${before}/definition.lzw\"\n105 PATCH \"${before}/codes.lzw\"\n")
set_source_files_properties(${before_rc} PROPERTIES OBJECT_DEPENDS "${before}/definition.lzw;${before}/codes.lzw")
add_executable(quiz_before_extensions WIN32
  ${ZEMBO_ROOT}/src/windows/winmain.cpp
  ${ZEMBO_ROOT}/resources/zembo.rc ${before_rc})
target_include_directories(quiz_before_extensions PRIVATE ${ZEMBO_ROOT}/resources ${ZEMBO_ROOT}/src)
target_link_libraries(quiz_before_extensions PRIVATE zembo_win32)
target_link_options(quiz_before_extensions PRIVATE -s)

zembo_add_e2e_test(e2e_extensions ${CMAKE_CURRENT_LIST_DIR}/extensions_e2e.py)
