# Google Benchmark programs: they report, nothing asserts a time.
find_package(benchmark REQUIRED)

function(qm_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_bench ${ARG_SOURCES})
    target_link_libraries(${name}_bench PRIVATE ${ARG_LIBS} benchmark::benchmark_main qm_warnings)
endfunction()

# A module's cost as a host sees it: <name>_module_bench loads the built stereo bundle of the
# module named NAME (as in qm_add_module) through JUCE's VST3 hosting and runs it as loaded and on
# each of its factory programs. One source serves every module.
function(qm_add_module_bench name)
    cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
    string(REGEX REPLACE "[^A-Za-z0-9]" "" moduleTarget "${ARG_NAME}")
    add_executable(${name}_module_bench "${PROJECT_SOURCE_DIR}/bench/module/ModuleBench.cpp")
    target_link_libraries(${name}_module_bench PRIVATE qm_juce benchmark::benchmark qm_warnings)
    target_include_directories(${name}_module_bench PRIVATE "${PROJECT_SOURCE_DIR}")
    target_include_directories(${name}_module_bench SYSTEM PRIVATE
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_compile_definitions(${name}_module_bench PRIVATE
        QM_BENCH_BUNDLE="${CMAKE_BINARY_DIR}/VST3/${ARG_NAME}.vst3")
    add_dependencies(${name}_module_bench ${moduleTarget}_VST3)
endfunction()
