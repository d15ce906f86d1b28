# cmake -DIN=file -DOUT=file.gz -P gzip.cmake
# -n: no name or time stamp inside, so the same input gives the same bytes.
execute_process(COMMAND gzip -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip -9 -n -c ${IN} failed")
endif()
