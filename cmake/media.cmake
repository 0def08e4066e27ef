# Generated art and sound: tools/artgen draws the game's sprites and synthesises its sounds at build
# time into <build>/generated, which the executables add to their asset folders. Nothing large is kept
# in the repository.

file(GLOB ARTGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artgen/*.cpp)
add_executable(woolvale_artgen ${ARTGEN_SOURCES})
target_link_libraries(woolvale_artgen PRIVATE SDL2::SDL2 PkgConfig::SDL2_IMAGE nlohmann_json::nlohmann_json)
# The generator runs in every build; keep it quick even in debug builds.
target_compile_options(woolvale_artgen PRIVATE -O2)

set(WOOLVALE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${WOOLVALE_GENERATED_DIR}/.stamp
  COMMAND woolvale_artgen ${WOOLVALE_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WOOLVALE_GENERATED_DIR}/.stamp
  DEPENDS woolvale_artgen
  COMMENT "Drawing sprites and synthesising sounds"
  VERBATIM)
add_custom_target(woolvale_generated ALL DEPENDS ${WOOLVALE_GENERATED_DIR}/.stamp)
# Everything built on the engine (the game, its tests, its benchmarks) finds the art in place.
add_dependencies(woolvale_engine woolvale_generated)
