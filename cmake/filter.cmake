# QuorvelGBA - runs one program as a filter from a file to a file, for build rules:
#   cmake -DPROGRAM=scdoc -DARGS="" -DINPUT=in -DOUTPUT=out -P filter.cmake
# The output is written beside its place and moved there only when the program succeeded,
# so that a failed run leaves no half-written file for the next build to take as done.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args}
  INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} failed on ${INPUT}: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
