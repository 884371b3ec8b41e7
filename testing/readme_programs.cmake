# The README's table of programs names every program ./run knows but a user's own models, the
# examples without golden files (OWN, a list).
#   cmake -DPROGRAMS=build/programs.txt -DOWN="a;b" -DREADME=README.md -P readme_programs.cmake
file(STRINGS ${PROGRAMS} programs)
file(READ ${README} readme)
if(OWN)
  list(REMOVE_ITEM programs ${OWN})
endif()
foreach(program ${programs})
  string(FIND "${readme}" "| `${program}` |" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md: the table of programs under \"The two commands\" does not "
                        "list the program ${program}")
  endif()
endforeach()
