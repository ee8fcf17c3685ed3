# Run by CPack after it made the Debian package: takes out the postinst and postrm that CPack writes
# for every shared object under /usr/lib. They only call ldconfig, and the package's libraries are
# private ones in /usr/lib/orvane that the program opens by path, out of the linker's search path:
# the package needs no maintainer scripts at all.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
