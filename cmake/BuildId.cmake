# Writes the header that names this build: the commit it was built from and
# that commit's date. Run at every build (cmake -P) with SOURCE and OUT set;
# the header is rewritten only when the commit changed, so nothing is
# compiled again for an unchanged tree.
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "nieznana")
endif()
execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%cs
  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(text "// Made by cmake/BuildId.cmake at build time.\n#pragma once\n#define ZV_BUILD_COMMIT \"${commit}\"\n#define ZV_BUILD_DATE \"${date}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
