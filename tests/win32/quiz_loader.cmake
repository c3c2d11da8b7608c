# The loader reads the PATCH resources of the executable it runs in, so each
# set of resources is its own test executable, all built from
# quiz_loader_test.cpp. The stored blocks are encoded at build time by the
# host tool from the decoded fixtures.
if(NOT ZEMBO_HOST_TOOL)
  message(STATUS "ZEMBO_HOST_TOOL not set: the quiz_loader_* tests are not built")
  return()
endif()

set(loader_fixtures ${ZEMBO_ROOT}/tests/fixtures/loader)
set(loader_out ${CMAKE_CURRENT_BINARY_DIR}/loader)
file(MAKE_DIRECTORY ${loader_out})

set(loader_blocks)
foreach(fixture whole.def truncated.def codes.txt extensions.txt extensions_cut.txt extensions_bad_link.txt)
  add_custom_command(OUTPUT ${loader_out}/${fixture}.lzw
    COMMAND ${ZEMBO_HOST_TOOL} lzw encode ${loader_fixtures}/${fixture} ${loader_out}/${fixture}.lzw
    DEPENDS ${loader_fixtures}/${fixture}
    COMMENT "Encoding the loader fixture ${fixture}")
  list(APPEND loader_blocks ${loader_out}/${fixture}.lzw)
endforeach()
add_custom_target(quiz_loader_blocks DEPENDS ${loader_blocks})

# One resource line: ENCODED fixture, the EMPTY file, or a DAMAGED stream
# (code 97, then code 511 where 259 is the highest a decoder may meet).
function(loader_resource number what out)
  if(what STREQUAL "EMPTY")
    set(${out} "${number} PATCH \"${loader_fixtures}/empty.bin\"" PARENT_SCOPE)
  elseif(what STREQUAL "DAMAGED")
    set(${out} "${number} PATCH\nBEGIN\n  0xFF30, 0x0080  // bytes 30 FF 80 00\nEND" PARENT_SCOPE)
  else()
    set(${out} "${number} PATCH \"${loader_out}/${what}.lzw\"" PARENT_SCOPE)
  endif()
endfunction()

# quiz_loader_<case> with DEFINITION, CODES and EXTENSIONS resources (any may be left out).
function(loader_case name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEFINITION;CODES;EXTENSIONS" "")
  set(rc_text "// Resources of the quiz_loader_${name} test, written by quiz_loader.cmake.\n")
  if(arg_DEFINITION)
    loader_resource(104 ${arg_DEFINITION} line)
    string(APPEND rc_text "${line}\n")
  endif()
  if(arg_CODES)
    loader_resource(105 ${arg_CODES} line)
    string(APPEND rc_text "${line}\n")
  endif()
  if(arg_EXTENSIONS)
    loader_resource(106 ${arg_EXTENSIONS} line)
    string(APPEND rc_text "${line}\n")
  endif()
  set(rc ${loader_out}/${name}.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "${rc_text}" @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${loader_blocks}")

  set(target quiz_loader_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/quiz_loader_test.cpp ${rc})
  add_dependencies(${target} quiz_loader_blocks)
  string(TOUPPER ${name} upper)
  target_compile_definitions(${target} PRIVATE LOADER_${upper})
  target_link_libraries(${target} PRIVATE zembo_win32_testing GTest::gtest_main)
  zembo_add_wine_test(${target})
endfunction()

# quiz_loader_test itself carries the player's resources: no quiz at all.
loader_case(whole DEFINITION whole.def CODES codes.txt)
loader_case(definition_empty DEFINITION EMPTY CODES codes.txt)
loader_case(definition_damaged DEFINITION DAMAGED CODES codes.txt)
loader_case(definition_truncated DEFINITION truncated.def CODES codes.txt)
loader_case(codes_absent DEFINITION whole.def)
loader_case(codes_empty DEFINITION whole.def CODES EMPTY)
loader_case(codes_damaged DEFINITION whole.def CODES DAMAGED)
loader_case(extensions DEFINITION whole.def CODES codes.txt EXTENSIONS extensions.txt)
loader_case(extensions_cut DEFINITION whole.def CODES codes.txt EXTENSIONS extensions_cut.txt)
loader_case(extensions_damaged DEFINITION whole.def CODES codes.txt EXTENSIONS DAMAGED)
loader_case(extensions_bad_link DEFINITION whole.def CODES codes.txt EXTENSIONS extensions_bad_link.txt)
loader_case(extensions_without_codes DEFINITION whole.def EXTENSIONS extensions.txt)
