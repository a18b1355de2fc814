# Sets PYTHON27 to the interpreter and defines Python27::Headers.
# There is no library to link: the host's interpreter supplies the symbols.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/find-python
                OUTPUT_VARIABLE PYTHON27 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT PYTHON27)
  message(FATAL_ERROR "No Python 2.7 with headers was found: run scripts/setup.")
endif()

execute_process(COMMAND ${PYTHON27} -c "import sysconfig; print(sysconfig.get_path('include'))"
                OUTPUT_VARIABLE PYTHON27_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
add_library(Python27::Headers INTERFACE IMPORTED)
target_include_directories(Python27::Headers SYSTEM INTERFACE ${PYTHON27_INCLUDE})
