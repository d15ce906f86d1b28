# cmake -DIN=file.gz -DOUT=file -P gunzip.cmake
execute_process(COMMAND gzip -dc "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip -dc ${IN} failed")
endif()
