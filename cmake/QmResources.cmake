# Embeds a file in a static library through an assembler .incbin, so large blobs never become
# giant C arrays. The symbols are hidden: each module keeps its own copy to itself. Declares `extern const char <symbol>[]; extern const unsigned <symbol>Size;`.
function(qm_embed_binary target symbol file)
    set(asm "${CMAKE_CURRENT_BINARY_DIR}/${symbol}_embed.S")
    file(WRITE "${asm}.in"
"    .section .rodata.${symbol},\"a\",@progbits
    .global ${symbol}
    .hidden ${symbol}
    .type ${symbol}, @object
    .balign 8
${symbol}:
    .incbin \"@QM_EMBED_FILE@\"
${symbol}_end:
    .byte 0
    .balign 4
    .global ${symbol}Size
    .hidden ${symbol}Size
    .type ${symbol}Size, @object
${symbol}Size:
    .int ${symbol}_end - ${symbol}
    .section .note.GNU-stack,\"\",@progbits
")
    set(QM_EMBED_FILE "${file}")
    configure_file("${asm}.in" "${asm}" @ONLY)
    target_sources(${target} PRIVATE "${asm}")
    set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${file}")
endfunction()

# A file a build-time generator writes (a pack, a table, fitted source):
#   qm_add_generated_file(OUTPUT <file under the build folder> TOOL <generator target> COMMENT <text>)
# runs `<tool> <file>` whenever the tool changes. Generators are tools, not code under test: a build
# configured with QM_DATA_FROM=<another build folder of this project> (a sanitizer build beside the
# Release one) copies the file from that build instead of building and running its generator.
set(QM_DATA_FROM "" CACHE PATH "A build folder whose generated data this build takes instead of running the generators")

function(qm_add_generated_file)
    cmake_parse_arguments(ARG "" "OUTPUT;TOOL;COMMENT" "" ${ARGN})
    get_filename_component(folder "${ARG_OUTPUT}" DIRECTORY)
    if(QM_DATA_FROM)
        file(RELATIVE_PATH relative "${CMAKE_BINARY_DIR}" "${ARG_OUTPUT}")
        set(made "${QM_DATA_FROM}/${relative}")
        if(NOT EXISTS "${made}")
            message(FATAL_ERROR "QM_DATA_FROM: ${made} does not exist; build ${ARG_TOOL}'s data in ${QM_DATA_FROM} first")
        endif()
        add_custom_command(
            OUTPUT "${ARG_OUTPUT}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
            COMMAND "${CMAKE_COMMAND}" -E copy "${made}" "${ARG_OUTPUT}"
            DEPENDS "${made}"
            COMMENT "${ARG_COMMENT} (copied from ${QM_DATA_FROM})"
            VERBATIM)
    else()
        add_custom_command(
            OUTPUT "${ARG_OUTPUT}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
            COMMAND ${ARG_TOOL} "${ARG_OUTPUT}"
            DEPENDS ${ARG_TOOL}
            COMMENT "${ARG_COMMENT}"
            VERBATIM)
    endif()
endfunction()
