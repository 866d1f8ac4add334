# Installs the build into PREFIX and checks what a desktop finds there: the
# programs, a valid desktop entry with its icon, and metainfo that AppStream
# accepts. Run with -D BUILD_DIR=... -D PREFIX=... -D VERSION=... -P, and
# -D WITH_RENDER=1 when lenssim-render was built.
set(id de.lenssim.Lenssim)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(files bin/lenssim share/applications/${id}.desktop share/icons/hicolor/scalable/apps/${id}.svg
    share/metainfo/${id}.metainfo.xml)
if(WITH_RENDER)
    list(APPEND files bin/lenssim-render)
endif()
foreach(file ${files})
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

if(WITH_RENDER)
    run(${PREFIX}/bin/lenssim-render --version)
    if(NOT run_output STREQUAL "lenssim-render ${VERSION}\n")
        message(FATAL_ERROR "installed lenssim-render reports ${run_output}")
    endif()
endif()
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
    message(FATAL_ERROR "the metainfo's latest release is not ${VERSION}")
endif()

# scripts/setup installs both validators; a bare machine skips them.
find_program(desktop_file_validate desktop-file-validate)
find_program(appstreamcli appstreamcli)
if(desktop_file_validate)
    run(${desktop_file_validate} ${PREFIX}/share/applications/${id}.desktop)
else()
    message(WARNING "desktop-file-validate not found: desktop entry not validated")
endif()
if(appstreamcli)
    run(${appstreamcli} validate --no-net ${PREFIX}/share/metainfo/${id}.metainfo.xml)
    run(${appstreamcli} validate-tree --no-net ${PREFIX})
else()
    message(WARNING "appstreamcli not found: metainfo not validated")
endif()
file(REMOVE_RECURSE ${PREFIX})
