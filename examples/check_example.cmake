# Runs an example program twice, each time in an empty folder with the clock fixed, and compares
# its standard output, TRACE.LOG and Results.out with the golden files byte for byte. The second
# run is replication 0 of an experiment with a report, which must leave them as they are.
#   cmake -DPROGRAM=<program> -DGOLDEN=<folder> -DWORK=<folder> -P check_example.cmake
# With -DUPDATE=ON the first run's files become the golden files.
set(ENV{TALON_HOST} headless)
set(ENV{TALON_CLOCK} 1994-03-07T09:05:00)
set(outputs stdout.txt TRACE.LOG Results.out)

foreach(run 1 2)
  set(folder ${WORK}/run${run})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  if(run EQUAL 2)
    set(ENV{TALON_REPLICATION} 0)
    set(ENV{TALON_REPORT} ${folder}/report.json)
  endif()
  execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY ${folder}
                  OUTPUT_FILE ${folder}/stdout.txt RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${code}")
  endif()
  if(run EQUAL 2 AND NOT EXISTS ${folder}/report.json)
    message(FATAL_ERROR "${PROGRAM} wrote no report")
  endif()
  if(UPDATE AND run EQUAL 1)
    file(MAKE_DIRECTORY ${GOLDEN})
    foreach(output ${outputs})
      file(COPY ${folder}/${output} DESTINATION ${GOLDEN})
    endforeach()
  endif()
  foreach(output ${outputs})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${folder}/${output}
                            ${GOLDEN}/${output} RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "run ${run}: ${folder}/${output} differs from ${GOLDEN}/${output}")
    endif()
  endforeach()
endforeach()
