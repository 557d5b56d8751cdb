# The program's database survives a rebuild; a missing one is put in place.
set(dir "${WORK}/copy_if_missing")
file(REMOVE_RECURSE "${dir}")
file(WRITE "${dir}/template.mdb" "shipped")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${dir}/template.mdb -DDST=${dir}/bin/database/database.mdb
                -P ${SCRIPT} RESULT_VARIABLE rc)
file(READ "${dir}/bin/database/database.mdb" first)
if(NOT rc EQUAL 0 OR NOT first STREQUAL "shipped")
  message(FATAL_ERROR "a missing database was not put in place")
endif()
file(WRITE "${dir}/bin/database/database.mdb" "the shop's cards")
file(WRITE "${dir}/template.mdb" "shipped again")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${dir}/template.mdb -DDST=${dir}/bin/database/database.mdb
                -P ${SCRIPT} RESULT_VARIABLE rc)
file(READ "${dir}/bin/database/database.mdb" second)
if(NOT rc EQUAL 0 OR NOT second STREQUAL "the shop's cards")
  message(FATAL_ERROR "a rebuild replaced the program's database")
endif()
