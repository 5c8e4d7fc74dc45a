# zoq_write_sums(DIR OUT FILE...): writes the SHA-256 sums of the files (paths
# relative to DIR) to OUT in sha256sum's format, sorted by path, so that
# `cd DIR && sha256sum --check OUT` tells whether they are as installed.
function(zoq_write_sums dir out)
  set(files ${ARGN})
  list(SORT files)
  set(sums "")
  foreach(f IN LISTS files)
    file(SHA256 "${dir}/${f}" sum)
    string(APPEND sums "${sum}  ${f}\n")
  endforeach()
  file(WRITE "${out}" "${sums}")
  file(RELATIVE_PATH shown "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" "${out}")
  message(STATUS "Listed: ${shown}")
endfunction()
