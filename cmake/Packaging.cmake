# The release archives, made by CPack in each build: the Windows build packs
# Tessaryn-<version>-win64.zip for formula authors (Tessaryn.dll, tessaryn-host.exe with the
# licence of the charting library its pages carry, and README.txt) and for plug-in authors (the
# interface's headers in include/tessaryn/host), the Linux build
# packs tessaryn-<version>-linux-<processor>.tar.gz with what `cmake --install` installs. The
# target release_archives of the native build runs both into build/packages. Included after
# every target and the Windows tree are defined.
set(CPACK_PACKAGE_NAME Tessaryn)
set(CPACK_PACKAGE_VENDOR ${TESSARYN_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${TESSARYN_DESCRIPTION})

if(WIN32)
  set(readme_txt ${CMAKE_BINARY_DIR}/README.txt)
  add_custom_command(OUTPUT ${readme_txt}
    COMMAND ${CMAKE_COMMAND} -DDOCS=${PROJECT_SOURCE_DIR}/docs
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${readme_txt}
            -P ${CMAKE_CURRENT_LIST_DIR}/WriteFormulaAuthorsReadme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/windows.md ${PROJECT_SOURCE_DIR}/docs/run.md
            ${PROJECT_SOURCE_DIR}/docs/functions.md ${CMAKE_CURRENT_LIST_DIR}/ReadmeSection.cmake
            ${CMAKE_CURRENT_LIST_DIR}/WriteFormulaAuthorsReadme.cmake
    COMMENT "Writing README.txt for formula authors"
    VERBATIM)
  add_custom_target(formula_authors_readme ALL DEPENDS ${readme_txt})

  # The archive holds its own component only, flat: unpacked, the DLL is ready to copy, and the
  # tool beside it loads it by default.
  install(TARGETS Tessaryn RUNTIME DESTINATION . COMPONENT win64_archive)
  install(TARGETS tessaryn-host RUNTIME DESTINATION . COMPONENT win64_archive)
  install(FILES ${TESSARYN_DYGRAPHS_LICENCE} DESTINATION . RENAME dygraphs-licence.txt
          COMPONENT win64_archive)
  install(FILES ${readme_txt} DESTINATION . COMPONENT win64_archive)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/host/ DESTINATION include/tessaryn/host
          COMPONENT win64_archive FILES_MATCHING PATTERN "*.h")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Tessaryn-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Tessaryn;win64_archive;/")
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME tessaryn-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
# CPack would otherwise build the whole tree, tests included, before it installs: under ctest that
# rebuilds binaries while other tests run them. The release target builds what it packs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)

if(NOT WIN32)
  set(TESSARYN_PACKAGES_DIR ${CMAKE_BINARY_DIR}/packages)
  if(TARGET windows_tree)
    set(configs ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                ${TESSARYN_WINDOWS_BINARY_DIR}/CPackConfig.cmake)
    add_custom_target(release_archives
      COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} "-DCONFIGS=${configs}"
              -DOUTPUT=${TESSARYN_PACKAGES_DIR}
              -P ${CMAKE_CURRENT_LIST_DIR}/MakeReleaseArchives.cmake
      COMMENT "Packing the release archives into ${TESSARYN_PACKAGES_DIR}"
      VERBATIM)
    add_dependencies(release_archives windows_tree tessaryn-host Tessaryn)
  else()
    add_custom_target(release_archives
      COMMAND ${CMAKE_COMMAND} -E echo "The release archives need the Windows tree"
              "(README, Windows): a native build with tests, mingw-w64, wine, GoogleTest sources"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
  endif()
endif()
