# Start-up benchmark pieces for the Windows tree (bench/startup_bench.py):
# the trivial Win32 baseline and two large quizzes, built only on request.
add_executable(zembo-trivial WIN32 EXCLUDE_FROM_ALL ${ZEMBO_ROOT}/bench/trivial_win32.cpp)
target_link_options(zembo-trivial PRIVATE -s)
foreach(quiz text255 pictures255)
  zembo_e2e_quiz(bench_${quiz} ${ZEMBO_ROOT}/bench/quizzes/${quiz}/quiz.toml EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(startup-bench DEPENDS zembo-player zembo-probe zembo-trivial bench_text255 bench_pictures255)
