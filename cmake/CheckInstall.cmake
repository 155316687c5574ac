# Installs the build into a scratch DESTDIR and starts the installed game from
# an unrelated working folder, so it must find its assets through its own
# location. Run by ctest (install_check) with BUILD_DIR and WORK_DIR.
cmake_minimum_required(VERSION 3.25)

set(stage ${WORK_DIR}/stage)
set(prefix /opt/morvessa-check)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere ${WORK_DIR}/data)

execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(root ${stage}${prefix})
foreach(file bin/morvessa bin/morvessa-server share/morvessa/products.json
             share/morvessa/localizedStrings_en.json share/applications/morvessa.desktop
             share/icons/hicolor/256x256/apps/morvessa.png)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(READ ${root}/share/applications/morvessa.desktop entry)
foreach(line "Exec=morvessa" "Icon=morvessa" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# A PNG of 256 x 256: the signature, then the IHDR's width and height.
file(READ ${root}/share/icons/hicolor/256x256/apps/morvessa.png head LIMIT 24 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000100")
  message(FATAL_ERROR "the icon is not a 256-pixel PNG: ${head}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MORVESSA_ASSETS MORVESSA_LOG=info
                        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                        ${root}/bin/morvessa --headless --frames 5 --data-dir ${WORK_DIR}/data
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
string(FIND "${out}${err}" "assets from ${root}/share/morvessa" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not take its installed assets:\n${out}\n${err}")
endif()
string(FIND "${out}${err}" "Data loaded, dictionary contains" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game found no texts:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
