# Google Benchmark programs: they report, nothing asserts a time.
find_package(benchmark REQUIRED)

function(qm_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_bench ${ARG_SOURCES})
    target_link_libraries(${name}_bench PRIVATE ${ARG_LIBS} benchmark::benchmark_main qm_warnings)
endfunction()
