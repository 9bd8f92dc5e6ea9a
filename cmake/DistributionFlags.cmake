# Optimised builds get the distribution's hardening flags (what dpkg-buildflags gives a Debian
# package built with hardening=+all: fortified libc calls, stack protector, format checks, full
# RELRO and immediate binding), so the package carries hardened executables. The build type keeps
# choosing -O and -g; the file-prefix map is left out so debuggers find the sources of a build.
option(STRATIVA_DISTRIBUTION_FLAGS "Add the distribution's hardening flags to optimised builds" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

if(STRATIVA_DISTRIBUTION_FLAGS AND DPKG_BUILDFLAGS
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g|ffile-prefix-map=.*)$")
    set(STRATIVA_DISTRIBUTION_${kind} ${flags})
  endforeach()
  add_compile_options(${STRATIVA_DISTRIBUTION_CPPFLAGS}
    "$<$<COMPILE_LANGUAGE:CXX>:${STRATIVA_DISTRIBUTION_CXXFLAGS}>"
    "$<$<COMPILE_LANGUAGE:C>:${STRATIVA_DISTRIBUTION_CFLAGS}>")
  add_link_options(${STRATIVA_DISTRIBUTION_LDFLAGS})
endif()
