# Makes one installed document at build time: a manual page from its scdoc source (roff, then a
# gzip'ed copy), or a gzip'ed copy of a plain text.
#   SOURCE  the source file
#   GZIP    the gzip program; the result is written to OUTPUT
#   SCDOC   (manual pages) the scdoc program; the roff page is written to ROFF and compressed
#   SOURCE_DATE_EPOCH  (manual pages) the date in the page's footer, fixed for a reproducible page
set(plain "${SOURCE}")
if(SCDOC)
  set(ENV{SOURCE_DATE_EPOCH} "${SOURCE_DATE_EPOCH}")
  execute_process(
    COMMAND "${SCDOC}"
    INPUT_FILE "${SOURCE}"
    OUTPUT_FILE "${ROFF}"
    RESULT_VARIABLE status
  )
  if(NOT status EQUAL 0)
    file(REMOVE "${ROFF}")
    message(FATAL_ERROR "scdoc could not read ${SOURCE}")
  endif()
  set(plain "${ROFF}")
endif()
# -n leaves the name and time out of the gzip header, so the result is the same every build.
execute_process(
  COMMAND "${GZIP}" -9 -n -c "${plain}"
  OUTPUT_FILE "${OUTPUT}"
  RESULT_VARIABLE status
)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip failed on ${plain}")
endif()
