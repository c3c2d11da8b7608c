# End-to-end tests of audio and video quizzes: quiz folders whose clips are
# made at build time, built into player exes by the zembo tool.
if(ZEMBO_HOST_TOOL)
  set(maker ${ZEMBO_ROOT}/tests/fixtures/media/make-clips.sh)
  set(clips_audio 1=un 2=deux 3=trois 4=quatre)
  set(clips_video 1=@testsrc 2=@smptebars 3=@rgbtestsrc 4=@testsrc2)
  foreach(kind audio video)
    set(folder ${CMAKE_BINARY_DIR}/e2e-fixtures/quiz_media_${kind})
    set(source ${ZEMBO_ROOT}/tests/fixtures/media/${kind}/quiz.toml)
    set(exe ${CMAKE_BINARY_DIR}/bin/quiz_media_${kind}.exe)
    add_custom_command(OUTPUT ${folder}/quiz.toml
      COMMAND bash ${maker} ${folder} ${clips_${kind}}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/quiz.toml
      DEPENDS ${maker} ${source}
      COMMENT "Media fixture quiz ${kind}"
      VERBATIM)
    add_custom_command(OUTPUT ${exe}
      COMMAND ${ZEMBO_HOST_TOOL} build ${folder} -o ${exe} --player $<TARGET_FILE:zembo-player>
      DEPENDS ${folder}/quiz.toml zembo-player ${ZEMBO_HOST_TOOL}
      VERBATIM)
    add_custom_target(quiz_media_${kind} ALL DEPENDS ${exe})
  endforeach()
  zembo_add_e2e_test(e2e_media ${ZEMBO_ROOT}/tests/e2e/media_e2e.py)
endif()
