# GEDCOM benchmarks and the generator of big GEDCOM files.
add_executable(gedcom_bench gedcom_bench.cpp gedcom_generator.cpp gedcom_generator.h library_generator.cpp
    library_generator.h)
target_include_directories(gedcom_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gedcom_bench PRIVATE kinhaven_core benchmark::benchmark)

add_executable(gedcom_gen gedcom_gen_main.cpp gedcom_generator.cpp gedcom_generator.h)
target_include_directories(gedcom_gen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(import_undo_bench import_undo_bench.cpp gedcom_generator.cpp gedcom_generator.h)
target_include_directories(import_undo_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(import_undo_bench PRIVATE kinhaven_core benchmark::benchmark)
