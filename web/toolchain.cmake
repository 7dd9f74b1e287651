# The web preset's toolchain: Emscripten's own CMake toolchain, wherever
# the installed Emscripten keeps it (Debian: /usr/share/emscripten).
find_program(WKSNAMES_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${WKSNAMES_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
