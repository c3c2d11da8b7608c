# Media fixtures for the media host's tests: spoken words as mp3 and
# test-pattern videos as avi, made at build time as IMG resources.
set(media_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/media_fixtures)
set(media_clip_maker ${ZEMBO_ROOT}/tests/fixtures/media/make-clips.sh)
# Words at 1, 2, 5, 96 and 97 (one past the last playable clip), videos at
# 3 and 4, nothing at 6.
add_custom_command(OUTPUT ${media_fixture_dir}/clips.rc
  COMMAND bash ${media_clip_maker} ${media_fixture_dir} 1=bonjour 2=merci 3=@testsrc 4=@smptebars
          5=fromage "96=au revoir" "97=trop loin"
  DEPENDS ${media_clip_maker}
  COMMENT "Media fixture clips"
  VERBATIM)
add_custom_target(media_fixtures DEPENDS ${media_fixture_dir}/clips.rc)

if(TARGET media_host_test)
  target_sources(media_host_test PRIVATE ${media_fixture_dir}/clips.rc)
  add_dependencies(media_host_test media_fixtures)
  # Wine's video renderer needs a display: the video cases run again under
  # Xvfb, in a private copy of the x11 prefix (the null-driver run skips them).
  add_test(NAME media_host_video_test
    COMMAND ${ZEMBO_ROOT}/scripts/wine-private.sh x11 xvfb-run -a -s "-screen 0 1024x768x24"
            ${ZEMBO_ROOT}/scripts/wine-run.sh $<TARGET_FILE:media_host_test> --gtest_filter=MediaHostVideoTest.*)
  set_tests_properties(media_host_video_test PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME};ZEMBO_WINE_DRIVER=x11"
    TIMEOUT 180)
endif()
