# One line per deliverable:
#   qm_add_module(PRODUCT vessarin LAYOUT stereo NAME "QM Vessarin Reverb Stereo"
#                 CODE VsrS CATEGORY "Fx|Reverb")
# The effect's code lives in the static library <product>_processor, compiled once and shared by
# all its builds; only a small generated translation unit (the factory entry with the build's
# channel layout) and JUCE's VST3 client wrapper are compiled per module.
set(QM_MANUFACTURER_CODE Qmwd)
set(QM_COMPANY_NAME Quillmoor)
set(QM_VERSION 1.0.0)
add_custom_target(qm_all_modules)

# JUCE 7.0.5's VST3 client copies a std::vector (one bus's channel mapping) once per block per input
# bus, an allocation on the audio thread. The wrapper targets compile against a private copy of that
# one header with the copy made a reference; configure stops if the line is not there exactly once.
set(QM_JUCE_CLIENT_OVERRIDES "${CMAKE_BINARY_DIR}/juce-client-overrides")
function(_qm_make_client_overrides)
    set(header juce_audio_processors/format_types/juce_VST3Common.h)
    set(original "${JUCE_MODULES_DIR}/${header}")
    set(copyLine "            const auto mapping = map[busIndex];\n")
    set(referenceLine "            const auto& mapping = map[busIndex];\n")
    file(READ "${original}" text)
    string(REPLACE "${copyLine}" "" without "${text}")
    string(LENGTH "${text}" textLength)
    string(LENGTH "${without}" withoutLength)
    string(LENGTH "${copyLine}" lineLength)
    math(EXPR matches "(${textLength} - ${withoutLength}) / ${lineLength}")
    if(NOT matches EQUAL 1)
        message(FATAL_ERROR "${original}: the per-block mapping copy was found ${matches} times, "
                            "expected once; the private copy of the header needs review for this JUCE")
    endif()
    string(REPLACE "${copyLine}" "${referenceLine}" patched "${text}")
    # file(READ) drops the carriage returns of CRLF files; the copy gets them back, so it differs
    # from the original by the one character.
    file(READ "${original}" hex HEX)
    string(FIND "${hex}" "0d0a" crlf)
    if(NOT crlf EQUAL -1)
        string(REPLACE "\n" "\r\n" patched "${patched}")
    endif()
    set(staged "${QM_JUCE_CLIENT_OVERRIDES}/${header}.new")
    file(WRITE "${staged}" "${patched}")
    file(SIZE "${original}" originalSize)
    file(SIZE "${staged}" stagedSize)
    math(EXPR expectedSize "${originalSize} + 1")
    if(NOT stagedSize EQUAL expectedSize)
        message(FATAL_ERROR "${original}: the private copy is ${stagedSize} bytes, expected ${expectedSize}")
    endif()
    # Replaced only when it changes, so a re-configure rebuilds nothing.
    file(COPY_FILE "${staged}" "${QM_JUCE_CLIENT_OVERRIDES}/${header}" ONLY_IF_DIFFERENT)
    file(REMOVE "${staged}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()
_qm_make_client_overrides()

function(qm_add_module)
    cmake_parse_arguments(ARG "TEST_ONLY" "PRODUCT;LAYOUT;NAME;CODE;CATEGORY;LIBRARY;HEADER" "" ${ARGN})
    foreach(required PRODUCT LAYOUT NAME CODE CATEGORY)
        if(NOT ARG_${required})
            message(FATAL_ERROR "qm_add_module: ${required} is missing")
        endif()
    endforeach()
    if(NOT ARG_LAYOUT MATCHES "^(stereo|mono|monoToStereo)$")
        message(FATAL_ERROR "qm_add_module: unknown layout ${ARG_LAYOUT}")
    endif()
    if(NOT ARG_HEADER)
        set(ARG_HEADER effects/${ARG_PRODUCT}/CreateProcessor.h)
    endif()
    if(NOT ARG_LIBRARY)
        set(ARG_LIBRARY ${ARG_PRODUCT}_processor)
    endif()

    string(REGEX REPLACE "[^A-Za-z0-9]" "" target "${ARG_NAME}")
    string(REPLACE "|" ";" categories "${ARG_CATEGORY}")

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_NAME}"
        COMPANY_NAME "${QM_COMPANY_NAME}"
        VERSION ${QM_VERSION}
        PLUGIN_MANUFACTURER_CODE ${QM_MANUFACTURER_CODE}
        PLUGIN_CODE ${ARG_CODE}
        FORMATS VST3
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES ${categories}
        COPY_PLUGIN_AFTER_BUILD FALSE)

    set(entry "${CMAKE_CURRENT_BINARY_DIR}/${target}_Entry.cpp")
    set(QM_ENTRY_PRODUCT ${ARG_PRODUCT})
    set(QM_ENTRY_HEADER ${ARG_HEADER})
    set(QM_ENTRY_LAYOUT ${ARG_LAYOUT})
    configure_file("${PROJECT_SOURCE_DIR}/cmake/ModuleEntry.cpp.in" "${entry}" @ONLY)
    target_sources(${target} PRIVATE "${entry}")
    target_link_libraries(${target} PUBLIC ${ARG_LIBRARY} qm_juce)
    # The client wrapper finds the private copy of the VST3 client header ahead of Debian's.
    target_include_directories(${target}_VST3 SYSTEM BEFORE PRIVATE "${QM_JUCE_CLIENT_OVERRIDES}")
    # The client's one thread_local (a flag read on every parameter change from the host) lives in
    # static TLS: as dynamic TLS of a loaded module, glibc would allocate it on the audio thread's
    # first parameter change. One byte of the loader's static reserve per module.
    target_compile_options(${target}_VST3 PRIVATE -ftls-model=initial-exec)

    # Shipped bundles land in <build>/VST3/<name>.vst3 (JUCE appends the format folder); test-only
    # ones in <build>/test-modules/VST3, so nobody installs them by accident.
    # Nothing from the static libraries leaks into the module's dynamic symbol table.
    target_link_options(${target}_VST3 PRIVATE "LINKER:--exclude-libs,ALL")
    # Sanitizer builds link the sanitizer runtimes into the module too (it links with --no-undefined).
    target_link_options(${target}_VST3 PRIVATE $<TARGET_PROPERTY:qm_warnings,INTERFACE_LINK_OPTIONS>)

    set(output_root "${CMAKE_BINARY_DIR}")
    if(ARG_TEST_ONLY)
        set(output_root "${CMAKE_BINARY_DIR}/test-modules")
    endif()
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${output_root}"
                                               ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
    if(NOT ARG_TEST_ONLY)
        add_dependencies(qm_all_modules ${target}_VST3)
    endif()
    # The module test host reads this table: bundle, identity and layout of every module.
    set_property(GLOBAL APPEND PROPERTY QM_MODULE_TABLE
        "${ARG_NAME}|${ARG_CODE}|${ARG_CATEGORY}|${ARG_LAYOUT}|${ARG_PRODUCT}|${output_root}/VST3/${ARG_NAME}.vst3")
    set_property(GLOBAL APPEND PROPERTY QM_MODULE_TARGETS ${target}_VST3)
endfunction()
