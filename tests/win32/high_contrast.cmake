# The high-contrast test keeps its picture of the player with the build tree's
# other artifacts (a Windows path: the Unix root is Wine's drive Z:).
set_property(TEST high_contrast_test APPEND PROPERTY ENVIRONMENT "ZEMBO_ARTIFACTS=Z:${CMAKE_BINARY_DIR}/artifacts")
