# The benchmark executable takes its main() from Google Benchmark. Its target is made after this file is
# read, so the link is added once CMakeLists.txt has been processed. (An archive member is only pulled in
# for a missing symbol, so a bench file with a main of its own still links.)
function(woolvale_physics_bench_main)
  if(TARGET woolvale_bench AND TARGET benchmark::benchmark_main)
    target_link_libraries(woolvale_bench PRIVATE benchmark::benchmark_main)
  endif()
endfunction()
cmake_language(DEFER CALL woolvale_physics_bench_main)
