# One test executable per product plus one for the framework:
#   qm_add_test_suite(framework SOURCES a.cpp b.cpp LIBS qmfx)
# NO_INTERPOSER leaves out the allocation and lock interposer (tests/support/RealtimeGuard.h), for
# programs that also run under ThreadSanitizer.
# Tests are built without fast-math so NaN checks survive. Suites that put windows on screen say
# ON_SCREEN: keyboard focus is global to the one Xvfb display, so those tests never run side by side;
# they are one chain as long as all the others together, so they are started first (COST).
find_package(GTest REQUIRED)
include(GoogleTest)

function(qm_add_test_suite name)
    cmake_parse_arguments(ARG "ON_SCREEN;NO_INTERPOSER" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_tests ${ARG_SOURCES})
    set(support qm_test_support)
    if(ARG_NO_INTERPOSER)
        set(support qm_test_main)
    endif()
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} ${support} GTest::gtest qm_warnings)
    target_compile_options(${name}_tests PRIVATE -fno-fast-math)
    set(properties LABELS ${name})
    if(ARG_ON_SCREEN)
        list(APPEND properties RESOURCE_LOCK x11_display_focus COST 1000)
    endif()
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

# An effect registers its engine with the engine conformance suite (tests/support/EngineRegistry.h):
#   qm_add_engine_registration(EngineRegistration.cpp LIBS vessarin_dsp)
# The file is compiled into the suite's program itself: a registration object in a library would
# never be linked, nothing referring to it.
# The threads check (tests/threads) runs the same registrations beside an editor thread.
function(qm_add_engine_registration source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    foreach(suite engines_tests threads_tests)
        target_sources(${suite} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
        target_link_libraries(${suite} PRIVATE ${ARG_LIBS})
    endforeach()
endfunction()

# A product's own module-level cases join the module test host's program (tests/host), which runs
# them beside the checks every module passes:
#   qm_add_module_host_cases(host/ModuleHostVessarinTest.cpp LIBS vessarin_processor)
# tests/host is configured after the products, and collects what they listed here.
function(qm_add_module_host_cases source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QM_MODULE_HOST_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    set_property(GLOBAL APPEND PROPERTY QM_MODULE_HOST_LIBS ${ARG_LIBS})
endfunction()
