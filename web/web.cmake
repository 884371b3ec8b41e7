# The web page's build (emcmake cmake, scripts/web.sh): every program becomes a page of
# build-web/site/, a static folder that any web server can host. PROGRAM.html holds the canvas,
# PROGRAM.js and PROGRAM.wasm the program with the page's host (platform/host/web/), and
# PROGRAM.data its run folder's files; index.html lists the programs with their pictures.
set(talon_site ${CMAKE_BINARY_DIR}/site)

# WebAssembly's vector instructions for the loops the compiler finds, and its bulk memory ones for
# copies and fills (a page cleared is one instruction); every browser of the last years has both.
# The program is compiled as a whole when linked (-flto), so that the small functions of one file
# are inlined where another calls them, as the native build's compiler does within a file.
add_compile_options(-msimd128 -mbulk-memory -flto)
add_link_options(-msimd128 -mbulk-memory -flto)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${talon_site})
set(talon_web_host ${PROJECT_SOURCE_DIR}/platform/host/web)

# The program's loop yields to the browser through Asyncify, from the two waits of the page's
# host; a halt ends the run with its exit code, which the page shows. Asyncify instruments every
# function that may reach a wait, and takes every call through a pointer for one that may. The
# C++ library's operator new (which would call a new-handler through a pointer) and its throw
# helpers (which call into the exception library) thus made every function that allocates or
# may throw look as if it waited: the fill, the face sort and the classification among them.
# Neither can wait (an allocation returns or fails; a throw leaves by the browser's exception,
# not by Asyncify), so they are left out; every other call through a pointer may still wait.
set(talon_web_link_options
  -sASYNCIFY -sASYNCIFY_IMPORTS=[talon_web_wait,talon_web_read_line]
  "-sASYNCIFY_REMOVE=[\"operator new*\",\"std::__2::__throw_*\"]"
  -sASYNCIFY_STACK_SIZE=262144 -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -fexceptions -sEXPORTED_RUNTIME_METHODS=[FS,ENV]
  "SHELL:--js-library ${talon_web_host}/host_imports.js"
  "SHELL:--pre-js ${talon_web_host}/page.js")

# The line of the README's table of programs that says what NAME is, without its markup; a
# model of the user's own, which the table does not list, is said to be one.
function(talon_program_summary name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/README.md rows REGEX "^\\| `${name}` \\|")
  set(summary "a model of your own")
  if(rows)
    list(GET rows 0 row)
    string(REGEX REPLACE "^\\| `${name}` \\| (.*) \\|$" "\\1" summary "${row}")
    string(REPLACE "`" "" summary "${summary}")
  endif()
  set(${out} "${summary}" PARENT_SCOPE)
endfunction()

# talon_web_page(NAME DATA...): the program's page, its run folder's files packed beside it.
function(talon_web_page name)
  target_link_options(${name} PRIVATE ${talon_web_link_options})
  set(files)
  foreach(file ${ARGN})
    get_filename_component(base ${file} NAME)
    target_link_options(${name} PRIVATE "SHELL:--preload-file ${file}@/run/${name}/${base}")
    list(APPEND files ${base})
  endforeach()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
    ${talon_web_host}/host_imports.js ${talon_web_host}/page.js ${ARGN})
  list(JOIN files " " files)
  talon_program_summary(${name} summary)
  configure_file(${PROJECT_SOURCE_DIR}/web/program.html.in ${talon_site}/${name}.html @ONLY)
endfunction()

# The index of the site: every program with its picture from docs/media/ (a text program, which
# has none, with its summary in its place), and the style the pages share.
function(talon_web_index)
  set(items "")
  foreach(name ${ARGN})
    talon_program_summary(${name} summary)
    set(picture ${PROJECT_SOURCE_DIR}/docs/media/${name}.png)
    if(EXISTS ${picture})
      configure_file(${picture} ${talon_site}/media/${name}.png COPYONLY)
      set(shown "<img src=\"media/${name}.png\" alt=\"${name}\">")
    else()
      set(shown "<div class=\"text\">${name}</div>")
    endif()
    string(APPEND items "<li><a href=\"${name}.html\">${shown}<strong>${name}</strong></a>"
                        "<br>${summary}</li>\n")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/web/index.html.in ${talon_site}/index.html @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/web/talon.css ${talon_site}/talon.css COPYONLY)
endfunction()
