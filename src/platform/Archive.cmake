# The resource archive is read with libarchive (Debian: libarchive-dev).
find_package(LibArchive REQUIRED)
target_link_libraries(platform PRIVATE LibArchive::LibArchive)
