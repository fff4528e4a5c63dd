# GEDCOM benchmarks and the generator of big GEDCOM files.
add_executable(gedcom_bench gedcom_bench.cpp)
target_link_libraries(gedcom_bench PRIVATE kinhaven_bench_data benchmark::benchmark)

add_executable(gedcom_gen gedcom_gen_main.cpp)
target_link_libraries(gedcom_gen PRIVATE kinhaven_bench_data)

add_executable(import_undo_bench import_undo_bench.cpp)
target_link_libraries(import_undo_bench PRIVATE kinhaven_bench_data benchmark::benchmark)
