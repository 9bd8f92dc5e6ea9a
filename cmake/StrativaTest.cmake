# strativa_add_test(NAME SOURCES file... LIBS lib...)
# Builds one Qt Test executable and registers it with CTest to run headless, with its own
# temporary config folder (each test case still makes its own database).
function(strativa_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} strativa_testsupport Qt6::Test strativa_test_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STRATIVA_RUNTIME_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;STRATIVA_TEMPLATE_DIR=${STRATIVA_RUNTIME_DIR};STRATIVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
