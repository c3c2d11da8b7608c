# zembo.exe under Wine refuses to write to a Windows device name, where
# Windows would hand the bytes to the device.
if(TARGET zembo)
  foreach(device NUL con.txt \\\\.\\CON)
    string(MAKE_C_IDENTIFIER "${device}" label)
    add_test(NAME zembo_exe_refuses_device_${label}
      COMMAND ${ZEMBO_ROOT}/scripts/wine-run.sh $<TARGET_FILE:zembo> lzw encode codes.txt ${device}
      # A relative input: zembo.exe would read "/work/..." as a Windows-style option.
      WORKING_DIRECTORY ${ZEMBO_ROOT}/tests/fixtures/loader)
    set_tests_properties(zembo_exe_refuses_device_${label} PROPERTIES
      FIXTURES_REQUIRED wine
      ENVIRONMENT "ZEMBO_WINE_HOME=${ZEMBO_WINE_HOME}"
      PASS_REGULAR_EXPRESSION "names a Windows device, not a file"
      TIMEOUT 60)
  endforeach()
endif()
