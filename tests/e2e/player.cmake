# End-to-end tests of the real player: the probe that reads its windows from
# outside, fixture quizzes built from tests/fixtures/e2e, and the test scripts.
add_executable(zembo-probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
target_compile_definitions(zembo-probe PRIVATE STRICT NOMINMAX)
target_link_options(zembo-probe PRIVATE -s)

# A player exe whose PATCH and IMG resources come from a fixture quiz.toml:
# make_fixture.py writes the decoded blocks, the pictures and a resource
# script; the host tool encodes the blocks.
function(zembo_e2e_quiz name source)
  set(out ${CMAKE_BINARY_DIR}/e2e-fixtures/${name})
  set(maker ${ZEMBO_ROOT}/tests/e2e/make_fixture.py)
  add_custom_command(OUTPUT ${out}/fixture.rc ${out}/definition.bin ${out}/codes.bin
    COMMAND python3 ${maker} ${source} ${out}
    DEPENDS ${source} ${maker}
    COMMENT "Fixture quiz ${name}")
  foreach(block definition codes)
    add_custom_command(OUTPUT ${out}/${block}.lzw
      COMMAND ${ZEMBO_HOST_TOOL} lzw encode ${out}/${block}.bin ${out}/${block}.lzw
      DEPENDS ${out}/${block}.bin ${ZEMBO_HOST_TOOL})
  endforeach()
  set_source_files_properties(${out}/fixture.rc PROPERTIES
    OBJECT_DEPENDS "${out}/definition.lzw;${out}/codes.lzw")
  add_executable(${name} WIN32 ${ARGN}
    ${ZEMBO_ROOT}/src/ui/winmain.cpp ${ZEMBO_ROOT}/src/ui/message_box.cpp
    ${ZEMBO_ROOT}/resources/zembo.rc ${out}/fixture.rc)
  target_include_directories(${name} PRIVATE ${ZEMBO_ROOT}/resources)
  target_link_libraries(${name} PRIVATE zembo_win32)
  target_link_options(${name} PRIVATE -s)
endfunction()

if(NOT ZEMBO_HOST_TOOL)
  message(STATUS "ZEMBO_HOST_TOOL not set: no end-to-end fixture quizzes or tests")
  return()
endif()

foreach(fixture text30 pictures12 pictures4 damaged)
  zembo_e2e_quiz(quiz_${fixture} ${ZEMBO_ROOT}/tests/fixtures/e2e/${fixture}/quiz.toml)
endforeach()

set(e2e_dir ${CMAKE_CURRENT_LIST_DIR})
zembo_add_e2e_test(e2e_player_window ${e2e_dir}/player_window_e2e.py)
zembo_add_e2e_test(e2e_playing ${e2e_dir}/playing_e2e.py)

include(${ZEMBO_ROOT}/bench/startup.cmake)
