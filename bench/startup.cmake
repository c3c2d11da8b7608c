# Start-up benchmark pieces for the Windows tree (bench/startup_bench.py):
# the trivial Win32 baseline, two large quizzes, and the floors beside them
# (the same quizzes on players with one piece of work taken out), built only
# on request.
add_executable(zembo-trivial WIN32 EXCLUDE_FROM_ALL ${ZEMBO_ROOT}/bench/trivial_win32.cpp)
target_link_options(zembo-trivial PRIVATE -s)
foreach(quiz text255 pictures255)
  zembo_e2e_quiz(bench_${quiz} ${ZEMBO_ROOT}/bench/quizzes/${quiz}/quiz.toml EXCLUDE_FROM_ALL)
endforeach()

# floor stub, its definition, the quiz it plays
set(startup_floors
  "zembo-floor-no-judge FLOOR_NO_JUDGE text255"
  "zembo-floor-ready-bitmaps FLOOR_READY_BITMAPS pictures255")
set(startup_floor_quizzes)
foreach(entry ${startup_floors})
  separate_arguments(fields UNIX_COMMAND "${entry}")
  list(GET fields 0 stub)
  list(GET fields 1 definition)
  list(GET fields 2 quiz)
  add_executable(${stub} WIN32 EXCLUDE_FROM_ALL ${ZEMBO_ROOT}/bench/floor_board.cpp
    ${ZEMBO_ROOT}/src/windows/winmain.cpp ${ZEMBO_ROOT}/resources/zembo.rc)
  target_include_directories(${stub} PRIVATE ${ZEMBO_ROOT}/resources ${ZEMBO_ROOT}/src)
  target_compile_definitions(${stub} PRIVATE ${definition})
  target_link_libraries(${stub} PRIVATE zembo_win32)
  target_link_options(${stub} PRIVATE -s -static)
  set(exe ${CMAKE_BINARY_DIR}/bin/${stub}-${quiz}.exe)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${ZEMBO_HOST_TOOL} build ${CMAKE_BINARY_DIR}/e2e-fixtures/bench_${quiz} -o ${exe} --player $<TARGET_FILE:${stub}>
    DEPENDS bench_${quiz} ${stub} ${ZEMBO_HOST_TOOL})
  add_custom_target(${stub}-${quiz} DEPENDS ${exe})
  list(APPEND startup_floor_quizzes ${stub}-${quiz})
endforeach()
add_custom_target(startup-bench DEPENDS zembo-player zembo-probe zembo-trivial bench_text255 bench_pictures255
  ${startup_floor_quizzes})
