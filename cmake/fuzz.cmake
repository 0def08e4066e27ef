# Fuzz targets (libFuzzer, fuzz/fuzz_*.cpp): built in the sanitizer build when the compiler is clang.
# The engine and the game are instrumented for coverage there; each target gets a CTest entry that
# runs it for a bounded number of inputs, starting from seeds taken from the shipped files.
if(WOOLVALE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(WOOLVALE_FUZZ_RUNS 2000 CACHE STRING "inputs each fuzz target's CTest entry tries")
  target_compile_options(woolvale_engine PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(woolvale_game PRIVATE -fsanitize=fuzzer-no-link)

  # Seed folders: shipped files where they exist, small samples of the server's replies otherwise.
  set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds)
  file(GLOB level_seeds CONFIGURE_DEPENDS levels/*.json)
  file(GLOB template_seeds CONFIGURE_DEPENDS assets/templates/*.json)
  set(script_seeds docs/images/level1_walk.json tests/levels/demo_input.json tests/levels/sandbox_drag.json)
  file(MAKE_DIRECTORY ${seeds}/level ${seeds}/template ${seeds}/input_script)
  file(COPY ${level_seeds} DESTINATION ${seeds}/level)
  file(COPY ${template_seeds} DESTINATION ${seeds}/template)
  file(COPY ${script_seeds} DESTINATION ${seeds}/input_script)
  set(seed_level ${seeds}/level)
  set(seed_template ${seeds}/template)
  set(seed_input_script ${seeds}/input_script)
  set(seed_advert_reply ${CMAKE_SOURCE_DIR}/fuzz/corpus/advert_reply)
  set(seed_catalogue ${CMAKE_SOURCE_DIR}/fuzz/corpus/catalogue)

  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/fuzz_*.cpp)
  foreach(source ${FUZZ_SOURCES})
    get_filename_component(target ${source} NAME_WE)
    string(REPLACE "fuzz_" "" kind ${target})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE woolvale_game woolvale_engine)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${target} PRIVATE WOOLVALE_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
                               WOOLVALE_GENERATED_DIR="${CMAKE_BINARY_DIR}/generated")
    add_test(NAME Fuzz.${kind}
             COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run $<TARGET_FILE:${target}> ${WOOLVALE_FUZZ_RUNS} ${seed_${kind}})
  endforeach()
endif()
