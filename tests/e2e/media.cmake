# End-to-end tests of audio and video quizzes: player exes with fixture
# clips. Deferred so that player.cmake, included after this file, has
# defined zembo_e2e_quiz.
function(zembo_media_e2e)
  if(NOT ZEMBO_HOST_TOOL OR NOT COMMAND zembo_e2e_quiz)
    return()
  endif()
  set(maker ${ZEMBO_ROOT}/tests/fixtures/media/make-clips.sh)
  set(clips_audio 1=un 2=deux 3=trois 4=quatre)
  set(clips_video 1=@testsrc 2=@smptebars 3=@rgbtestsrc 4=@testsrc2)
  foreach(kind audio video)
    set(out ${CMAKE_BINARY_DIR}/e2e-fixtures/media_${kind}_clips)
    add_custom_command(OUTPUT ${out}/clips.rc
      COMMAND bash ${maker} ${out} ${clips_${kind}}
      DEPENDS ${maker}
      COMMENT "Media clips for quiz_media_${kind}"
      VERBATIM)
    zembo_e2e_quiz(quiz_media_${kind} ${ZEMBO_ROOT}/tests/fixtures/media/${kind}/quiz.toml ${out}/clips.rc)
  endforeach()
  zembo_add_e2e_test(e2e_media ${ZEMBO_ROOT}/tests/e2e/media_e2e.py)
endfunction()
cmake_language(DEFER CALL zembo_media_e2e)
