# The tool's tests build quizzes into a tiny stand-in player made here with
# MinGW, so that they need neither the Windows tree nor the real player.
find_program(ZEMBO_MINGW_GCC x86_64-w64-mingw32-gcc-posix)
find_program(ZEMBO_MINGW_WINDRES x86_64-w64-mingw32-windres)
set(tool_stub ${CMAKE_CURRENT_BINARY_DIR}/tool-stub.exe)
add_custom_command(OUTPUT ${tool_stub}
  COMMAND ${ZEMBO_MINGW_WINDRES} ${CMAKE_CURRENT_SOURCE_DIR}/tool_stub/stub.rc -O coff -o tool-stub-res.o
  COMMAND ${ZEMBO_MINGW_GCC} -s -Wl,--subsystem,windows -o ${tool_stub} ${CMAKE_CURRENT_SOURCE_DIR}/tool_stub/stub.c tool-stub-res.o
  DEPENDS tool_stub/stub.c tool_stub/stub.rc
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "Building the tool tests' stand-in player")
add_custom_target(tool_stub DEPENDS ${tool_stub})
foreach(test tool_build_test tool_check_test tool_commands_test tool_warnings_test tool_fitting_test tool_new_test tool_grade_test
             tool_variants_test tool_guide_test tool_extensions_test tool_messages_test tool_maker_mistakes_test
             tool_web_test tool_scorm_test tool_exchange_test tool_workers_test tool_descriptions_test)
  if(TARGET ${test})
    add_dependencies(${test} tool_stub zembo)
    target_compile_definitions(${test} PRIVATE ZEMBO_TEST_STUB="${tool_stub}")
  endif()
endforeach()
