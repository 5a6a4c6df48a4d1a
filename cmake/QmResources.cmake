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
