# End-to-end tests of the real player: the probe that reads its windows from
# outside, fixture quizzes made from tests/fixtures/e2e, and the test scripts.
add_executable(zembo-probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
target_compile_definitions(zembo-probe PRIVATE STRICT NOMINMAX)
target_link_options(zembo-probe PRIVATE -s)

set(ZEMBO_FIXTURE_MAKER ${ZEMBO_ROOT}/tests/e2e/make_fixture.py)

# A quiz exe as quiz makers make it: make_fixture.py draws the pictures and
# writes a quiz folder, `zembo build` puts it into a copy of the player.
# Target NAME, exe bin/NAME.exe; EXCLUDE_FROM_ALL after the source to build on request only.
function(zembo_e2e_quiz name source)
  set(folder ${CMAKE_BINARY_DIR}/e2e-fixtures/${name})
  set(exe ${CMAKE_BINARY_DIR}/bin/${name}.exe)
  add_custom_command(OUTPUT ${folder}/quiz.toml
    COMMAND python3 ${ZEMBO_FIXTURE_MAKER} source ${source} ${folder}
    DEPENDS ${source} ${ZEMBO_FIXTURE_MAKER}
    COMMENT "Fixture quiz ${name}")
  add_custom_command(OUTPUT ${exe}
    COMMAND ${ZEMBO_HOST_TOOL} build ${folder} -o ${exe} --player $<TARGET_FILE:zembo-player>
    DEPENDS ${folder}/quiz.toml zembo-player ${ZEMBO_HOST_TOOL})
  if("${ARGN}" STREQUAL "EXCLUDE_FROM_ALL")
    add_custom_target(${name} DEPENDS ${exe})
  else()
    add_custom_target(${name} ALL DEPENDS ${exe})
  endif()
endfunction()

# A quiz the tool refuses to make (a definition that does not decode): a
# player linked with a resource script of its raw definition and its encoded codes.
function(zembo_e2e_block_quiz name source)
  set(out ${CMAKE_BINARY_DIR}/e2e-fixtures/${name})
  # The resource numbers, as the native tree wrote them beside the tool.
  get_filename_component(host_bin ${ZEMBO_HOST_TOOL} DIRECTORY)
  set(constants ${host_bin}/zembo-constants.json)
  add_custom_command(OUTPUT ${out}/fixture.rc ${out}/definition.raw ${out}/codes.bin
    COMMAND python3 ${ZEMBO_FIXTURE_MAKER} blocks ${source} ${out} ${constants}
    DEPENDS ${source} ${ZEMBO_FIXTURE_MAKER} ${constants}
    COMMENT "Fixture quiz ${name}")
  add_custom_command(OUTPUT ${out}/codes.lzw
    COMMAND ${ZEMBO_HOST_TOOL} lzw encode ${out}/codes.bin ${out}/codes.lzw
    DEPENDS ${out}/codes.bin ${ZEMBO_HOST_TOOL})
  set_source_files_properties(${out}/fixture.rc PROPERTIES
    OBJECT_DEPENDS "${out}/definition.raw;${out}/codes.lzw")
  add_executable(${name} WIN32 ${ZEMBO_ROOT}/resources/zembo.rc ${out}/fixture.rc)
  target_include_directories(${name} PRIVATE ${ZEMBO_ROOT}/resources ${ZEMBO_ROOT}/src)
  target_link_libraries(${name} PRIVATE zembo_player_objects)
endfunction()

if(NOT ZEMBO_HOST_TOOL)
  message(STATUS "ZEMBO_HOST_TOOL not set: no end-to-end fixture quizzes or tests")
  return()
endif()

foreach(fixture text30 text120 pictures12 pictures4)
  zembo_e2e_quiz(quiz_${fixture} ${ZEMBO_ROOT}/tests/fixtures/e2e/${fixture}/quiz.toml)
endforeach()
zembo_e2e_block_quiz(quiz_damaged ${ZEMBO_ROOT}/tests/fixtures/e2e/damaged/quiz.toml)

set(e2e_dir ${CMAKE_CURRENT_LIST_DIR})
zembo_add_e2e_test(e2e_player_window ${e2e_dir}/player_window_e2e.py)
zembo_add_e2e_test(e2e_playing ${e2e_dir}/playing_e2e.py)
zembo_add_e2e_test(e2e_board_view ${e2e_dir}/board_view_e2e.py)

include(${ZEMBO_ROOT}/bench/startup.cmake)
