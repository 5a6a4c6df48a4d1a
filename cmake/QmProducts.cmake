# The products in the order of building. effects/, tests/ and bench/ each hold one folder per
# product; each of them adds its folders with qm_add_product_folders, so a new product is one entry.
set(QM_PRODUCTS
    vessarin ostrel gorvath elkmoor tavrik parrindel merrowk hollimar bressik tirravel fenwitch
    istrova kolvane umbrel sabrenne yolvet cobrevin zendrak rusbane dremmet harvine quenlar werrin)

# Adds the current folder's folder of every product, in the products' order. With VARIANTS (names
# where "@" stands for the product, "@" itself the product's own folder), each variant's folder is
# added in the order given where it exists: bench/ has "@_pack" and "@_editor" beside some products.
function(qm_add_product_folders)
    cmake_parse_arguments(ARG "" "" "VARIANTS" ${ARGN})
    if(NOT ARG_VARIANTS)
        set(ARG_VARIANTS "@")
    endif()
    foreach(product IN LISTS QM_PRODUCTS)
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${product}/CMakeLists.txt")
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} has no folder for ${product}")
        endif()
        foreach(variant IN LISTS ARG_VARIANTS)
            string(REPLACE "@" "${product}" folder "${variant}")
            if(variant STREQUAL "@" OR EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
                add_subdirectory(${folder})
            endif()
        endforeach()
    endforeach()
endfunction()
