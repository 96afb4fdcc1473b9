# Install layout and the Debian package (cpack -G DEB in the build directory).
#
# zeb looks for ZEB.ZEB beside its real program file, so the program and its config get a
# directory of their own (lib/zeb) and bin/zeb is a link to the program; the man page, the bash
# completion and the example list with its config go where such files go. A plain install puts
# the commented default config there unless a ZEB.ZEB is there already (an edited one is never
# overwritten). The package keeps the config in /etc/zeb/ZEB.ZEB, a conffile that dpkg keeps
# across upgrades, and lib/zeb/ZEB.ZEB links to it.
include(GNUInstallDirs)
set(ZEB_PROGRAM_DIR "lib/zeb" CACHE STRING "Directory of zeb and its ZEB.ZEB, below the prefix")
set(ZEB_PACKAGE_CONFIG_DIR "/etc/zeb" CACHE STRING "Directory of the package's ZEB.ZEB")

install(TARGETS zeb RUNTIME DESTINATION ${ZEB_PROGRAM_DIR} COMPONENT program)

# Links are made in the build tree and installed as links.
set(ZEB_LINKS "${CMAKE_BINARY_DIR}/install-links")
file(RELATIVE_PATH ZEB_BIN_TO_PROGRAM "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${ZEB_PROGRAM_DIR}/zeb")
file(MAKE_DIRECTORY "${ZEB_LINKS}/bin" "${ZEB_LINKS}/package")
file(CREATE_LINK "${ZEB_BIN_TO_PROGRAM}" "${ZEB_LINKS}/bin/zeb" SYMBOLIC)
file(CREATE_LINK "${ZEB_PACKAGE_CONFIG_DIR}/ZEB.ZEB" "${ZEB_LINKS}/package/ZEB.ZEB" SYMBOLIC)
install(FILES "${ZEB_LINKS}/bin/zeb" DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

install(FILES dist/zeb.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES dist/zeb.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME zeb COMPONENT program)
install(FILES examples/beispiel.lst examples/ZEB.ZEB
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT program)

# The default config of a plain install, only where no ZEB.ZEB (or a link of that name) is.
install(CODE "
  set(config \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZEB_PROGRAM_DIR}/ZEB.ZEB\")
  if(EXISTS \"\${config}\" OR IS_SYMLINK \"\${config}\")
    message(STATUS \"Kept: \${config}\")
  else()
    file(INSTALL \"${CMAKE_SOURCE_DIR}/dist/ZEB.ZEB\"
         DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZEB_PROGRAM_DIR}\")
  endif()" COMPONENT config)

# The package's config: installed only by cpack, which asks for this component by name.
install(FILES dist/ZEB.ZEB DESTINATION ${ZEB_PACKAGE_CONFIG_DIR}
        COMPONENT package_config EXCLUDE_FROM_ALL)
install(FILES "${ZEB_LINKS}/package/ZEB.ZEB" DESTINATION ${ZEB_PROGRAM_DIR}
        COMPONENT package_config EXCLUDE_FROM_ALL)
file(WRITE "${CMAKE_BINARY_DIR}/debian/conffiles" "${ZEB_PACKAGE_CONFIG_DIR}/ZEB.ZEB\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeb)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZEB developers <zeb@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search the file lists of dial-up mailbox systems")
set(CPACK_PACKAGE_DESCRIPTION
    "ZEB searches the file lists of dial-up mailbox systems (code page 437 text: a head line
per file, indented continuation lines, area headings) for entries holding search terms, with
include, exclude, area and new-file filters, and writes them framed by headers and footers.
Packed lists (gzip, zip, ...) are unpacked while they are searched.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package of the program and the package's config (not the plain install's config).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program package_config)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
