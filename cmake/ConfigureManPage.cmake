# Run at install time (install(CODE)): fills in a man page's @PROJECT_VERSION@ and @DATADIR@ for
# the prefix being installed to and compresses it as Debian wants it (gzip -9n: no name, no time).
# In: STRATIVA_MAN_SOURCE, STRATIVA_MAN_OUTPUT (.gz), PROJECT_VERSION, DATADIR.
file(READ "${STRATIVA_MAN_SOURCE}" page)
string(CONFIGURE "${page}" page @ONLY)
string(REGEX REPLACE "\\.gz$" "" plain "${STRATIVA_MAN_OUTPUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9nf "${plain}" COMMAND_ERROR_IS_FATAL ANY)
