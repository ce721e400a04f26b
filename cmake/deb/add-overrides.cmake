# Run by CPack in its staging folder before it builds the .deb: adds the package's lintian overrides.
set(dir ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${CPACK_FLUFFYSCAN_LINTIAN_OVERRIDES} ${dir}/fluffyscan)
