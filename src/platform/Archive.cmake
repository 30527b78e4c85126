# The resource archive is read with libarchive (Debian: libarchive-dev); entries of the
# game's own layout are found from the archive's list and unpacked with liblzma
# (Debian: liblzma-dev).
find_package(LibArchive REQUIRED)
find_package(LibLZMA REQUIRED)
target_link_libraries(platform PRIVATE LibArchive::LibArchive LibLZMA::LibLZMA)
