# The archive tests pack their fixtures with tools/pack-data.
target_compile_definitions(platform_tests PRIVATE MUNDORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_compile_definitions(kvt_tests PRIVATE MUNDORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
