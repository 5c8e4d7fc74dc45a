# Test-side file writers that tests, fuzz targets and benchmarks share: each
# is compiled once, into a static library, rather than into every program that
# makes its files.
set(ZOQ_WRITERS ${PROJECT_SOURCE_DIR}/tests)
# Every writer source; a test program that takes a whole folder leaves these out.
set(ZOQ_WRITER_SOURCES ${ZOQ_WRITERS}/gfx/textures/TextureFileWriter.cpp ${ZOQ_WRITERS}/vornak/VnkbWriter.cpp
  ${ZOQ_WRITERS}/gfx3d/MeshFiles.cpp ${ZOQ_WRITERS}/gfx3d/PodWriter.cpp)

# PNG, ZUT, RLE and BMP texture files.
add_library(zoq_texture_writer STATIC ${ZOQ_WRITERS}/gfx/textures/TextureFileWriter.cpp)
target_include_directories(zoq_texture_writer PUBLIC ${ZOQ_WRITERS}/gfx/textures)
target_compile_options(zoq_texture_writer PRIVATE ${ZOQ_WARNINGS})
target_link_libraries(zoq_texture_writer PUBLIC PNG::PNG ZLIB::ZLIB)

# Vornak sprite trees (.vnkb).
add_library(zoq_vnkb_writer STATIC ${ZOQ_WRITERS}/vornak/VnkbWriter.cpp)
target_include_directories(zoq_vnkb_writer PUBLIC ${ZOQ_WRITERS}/vornak)
target_compile_options(zoq_vnkb_writer PRIVATE ${ZOQ_WARNINGS})

# POD and packed model files.
add_library(zoq_model_writer STATIC ${ZOQ_WRITERS}/gfx3d/MeshFiles.cpp ${ZOQ_WRITERS}/gfx3d/PodWriter.cpp)
target_include_directories(zoq_model_writer PUBLIC ${ZOQ_WRITERS}/gfx3d)
target_compile_options(zoq_model_writer PRIVATE ${ZOQ_WARNINGS})
target_link_libraries(zoq_model_writer PUBLIC zul_common)
