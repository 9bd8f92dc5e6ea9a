# The build's layers: one static library per folder of src/, linked downward only.
#
# Every layer's headers are reached through an include root of its own that holds that folder
# alone (a link in the build tree), and a target sees only the roots of the layers it links. A
# header of a higher layer is therefore not found: an upward include fails to build.

option(STRATIVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The compiler warnings and Qt's strictness defines, for every target of the project
# (strativa_options); the tests take them without QT_USE_QSTRINGBUILDER (strativa_test_options),
# since their tables build QVariant cells by concatenating texts, which a lazy builder cannot be.
add_library(strativa_test_options INTERFACE)
# Aggregates are initialised by their leading members with defaults for the rest on purpose,
# so -Wmissing-field-initializers (part of -Wextra) stays off.
target_compile_options(strativa_test_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(strativa_test_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_FOREACH)
add_library(strativa_options INTERFACE)
target_link_libraries(strativa_options INTERFACE strativa_test_options)
target_compile_definitions(strativa_options INTERFACE QT_USE_QSTRINGBUILDER)
if(STRATIVA_SANITIZE)
  target_compile_options(strativa_test_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(strativa_test_options INTERFACE -fsanitize=address,undefined)
endif()

set(STRATIVA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# strativa_include_root(NAME PATH): an include root holding NAME, a link to PATH.
function(strativa_include_root name path)
  set(root ${STRATIVA_INCLUDE_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${name})
    file(CREATE_LINK ${path} ${root}/${name} SYMBOLIC)
  endif()
endfunction()

# The error type every layer throws: its root holds Error.h alone.
strativa_include_root(Error.h ${PROJECT_SOURCE_DIR}/src/Error.h)
add_library(strativa_error INTERFACE)
target_include_directories(strativa_error INTERFACE ${STRATIVA_INCLUDE_ROOTS}/Error.h)

# strativa_layer(FOLDER [LINK target...]): the library strativa_FOLDER of src/FOLDER, seeing its
# own headers as "FOLDER/..." and those of the targets it links.
function(strativa_layer folder)
  cmake_parse_arguments(L "" "" "LINK" ${ARGN})
  set(target strativa_${folder})
  add_library(${target} STATIC)
  strativa_include_root(${folder} ${PROJECT_SOURCE_DIR}/src/${folder})
  target_include_directories(${target} PUBLIC ${STRATIVA_INCLUDE_ROOTS}/${folder})
  target_link_libraries(${target} PUBLIC strativa_error ${L_LINK} PRIVATE strativa_options)
endfunction()
