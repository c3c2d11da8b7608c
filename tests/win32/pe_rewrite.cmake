# The resource writer's proof on a real MinGW exe: a stripped child that checks its
# own resources, rewritten and started by pe_rewrite_test. The writer's source is
# built in directly, with the messages it says, so that this test needs nothing
# else of the tool.
add_executable(pe_rewrite_child pe_rewrite_child.cpp pe_rewrite_child.rc)
target_link_options(pe_rewrite_child PRIVATE -s)
target_sources(pe_rewrite_test PRIVATE ${ZEMBO_ROOT}/tools/zembo/build/pe_resources.cpp
  ${ZEMBO_ROOT}/tools/zembo/text/messages.cpp)
target_include_directories(pe_rewrite_test PRIVATE ${ZEMBO_ROOT}/tools/zembo)
target_link_libraries(pe_rewrite_test PRIVATE imagehlp)
target_compile_definitions(pe_rewrite_test PRIVATE PE_REWRITE_CHILD="$<TARGET_FILE:pe_rewrite_child>")
add_dependencies(pe_rewrite_test pe_rewrite_child)
