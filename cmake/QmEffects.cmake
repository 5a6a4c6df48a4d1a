# One call per effect declares its libraries with the boundaries every effect keeps:
#
#   qm_add_effect(vessarin
#       DSP dsp/Engine.cpp ...        # vessarin_dsp: the numeric core
#       DSP_LIBS vessarin_pack        # what the core links besides (its data pack)
#       UI ui/Knob.cpp ...            # vessarin_ui: the effect's widgets on qmfx
#       PROCESSOR Processor.cpp ...   # vessarin_processor: parameters, presets, processor, editor
#       PROCESSOR_LIBS ...
#       RENDER RenderItems.cpp)       # qm_render items (editor, widgets) of the effect
#
# Boundaries, enforced at build time:
# - The DSP library sees the standard library, juce_core, juce_audio_basics and juce_dsp (with
#   juce_audio_formats, which juce_dsp needs), qmfx_realtime and qmfx_dsp. Every other JUCE module header is
#   shadowed for it by one that fails to compile, so no processor, parameter or GUI type (and no
#   framework header built on them) can slip in. DSP tests link <product>_dsp alone.
# - The widget library links qmfx only: never the DSP library or a data pack.
# - The processor library links the other two; modules and tests link it.
# - Effects are independent of each other: no library of an effect (its dsp, ui and processor
#   libraries and any helper library its folder declares) links another effect's library. What two
#   effects share lives in the framework. qm_add_effect refuses such a library at once, and a check
#   at the end of configuring catches links added later with target_link_libraries.
set(QM_DSP_MODULES juce_core juce_audio_basics juce_audio_formats juce_dsp)
set(QM_DSP_FENCE "${CMAKE_BINARY_DIR}/qm_dsp_fence")
file(GLOB qm_all_juce_modules LIST_DIRECTORIES true RELATIVE "${JUCE_MODULES_DIR}" "${JUCE_MODULES_DIR}/juce_*")
if(NOT qm_all_juce_modules)
    set(qm_all_juce_modules ${QM_JUCE_MODULES} juce_audio_plugin_client juce_opengl juce_osc juce_video
        juce_cryptography juce_box2d juce_analytics juce_product_unlocking)
endif()
foreach(module IN LISTS qm_all_juce_modules)
    if(NOT module IN_LIST QM_DSP_MODULES)
        file(WRITE "${QM_DSP_FENCE}/${module}/${module}.h"
            "#error \"DSP code uses only juce_core, juce_audio_basics and juce_dsp, not ${module}\"\n")
    endif()
endforeach()

# Puts the fence in front of a target's JUCE headers.
function(qm_fence_dsp target)
    target_include_directories(${target} BEFORE PRIVATE "${QM_DSP_FENCE}")
endfunction()

# Fails when `lib` (a name given to target_link_libraries) is a library of an effect other than
# `product`.
function(qm_refuse_other_effect_library product lib)
    get_property(effects GLOBAL PROPERTY QM_EFFECTS)
    foreach(other IN LISTS effects)
        if(NOT other STREQUAL product AND lib MATCHES "^${other}_")
            message(FATAL_ERROR "qm_add_effect(${product}): an effect must not link another effect's library "
                "(${lib}); move what they share into the framework")
        endif()
    endforeach()
endfunction()

# Run once at the end of configuring: every target declared in an effect's folder, checked
# against every effect.
function(qm_check_effect_links)
    get_property(effects GLOBAL PROPERTY QM_EFFECTS)
    foreach(product IN LISTS effects)
        get_property(dir GLOBAL PROPERTY QM_EFFECT_DIR_${product})
        get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(links ${target} LINK_LIBRARIES)
            get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
            foreach(lib IN LISTS links interface)
                if(lib)
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
                    qm_refuse_other_effect_library(${product} "${lib}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

function(qm_add_effect product)
    cmake_parse_arguments(ARG "" "" "DSP;DSP_LIBS;UI;UI_LIBS;PROCESSOR;PROCESSOR_LIBS;RENDER" ${ARGN})
    if(NOT ARG_PROCESSOR)
        message(FATAL_ERROR "qm_add_effect(${product}): PROCESSOR sources are missing")
    endif()

    set_property(GLOBAL APPEND PROPERTY QM_EFFECTS ${product})
    set_property(GLOBAL PROPERTY QM_EFFECT_DIR_${product} "${CMAKE_CURRENT_SOURCE_DIR}")
    get_property(check_deferred GLOBAL PROPERTY QM_EFFECT_LINK_CHECK)
    if(NOT check_deferred)
        set_property(GLOBAL PROPERTY QM_EFFECT_LINK_CHECK ON)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL qm_check_effect_links)
    endif()
    foreach(lib IN LISTS ARG_DSP_LIBS ARG_UI_LIBS ARG_PROCESSOR_LIBS)
        qm_refuse_other_effect_library(${product} "${lib}")
    endforeach()

    set(processor_links qmfx)
    if(ARG_DSP)
        add_library(${product}_dsp STATIC ${ARG_DSP})
        target_include_directories(${product}_dsp PUBLIC "${PROJECT_SOURCE_DIR}")
        qm_fence_dsp(${product}_dsp)
        target_link_libraries(${product}_dsp PUBLIC qm_juce qmfx_realtime qmfx_dsp PRIVATE ${ARG_DSP_LIBS} qm_warnings)
        list(APPEND processor_links ${product}_dsp)
    endif()

    if(ARG_UI)
        foreach(lib IN LISTS ARG_UI_LIBS)
            if(lib STREQUAL "${product}_dsp" OR lib MATCHES "_pack$")
                message(FATAL_ERROR "qm_add_effect(${product}): widgets must not link ${lib}")
            endif()
        endforeach()
        add_library(${product}_ui STATIC ${ARG_UI})
        target_include_directories(${product}_ui PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${product}_ui PUBLIC qmfx ${ARG_UI_LIBS} PRIVATE qm_warnings)
        list(APPEND processor_links ${product}_ui)
    endif()

    add_library(${product}_processor STATIC ${ARG_PROCESSOR})
    target_link_libraries(${product}_processor PUBLIC ${processor_links} ${ARG_PROCESSOR_LIBS} PRIVATE qm_warnings)

    if(ARG_RENDER AND TARGET qm_render)
        foreach(source IN LISTS ARG_RENDER)
            target_sources(qm_render PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
        endforeach()
        target_link_libraries(qm_render PRIVATE ${product}_processor)
    endif()
endfunction()

# A helper library beside an effect's DSP library (design code, table builders) that a build tool
# runs as well: fenced as the DSP library is, on qmfx_dsp.
function(qm_add_dsp_helper target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    qm_fence_dsp(${target})
    target_link_libraries(${target} PUBLIC qmfx_dsp PRIVATE qm_warnings)
endfunction()

# The DSP library's compiled-in tables that a build tool writes: `tables` is generated by
# `data_target` before the library builds, and the tool's `helper` library passes on to whatever
# links the DSP library.
function(qm_effect_tool_tables product tables data_target helper)
    set_source_files_properties("${tables}" PROPERTIES GENERATED TRUE)
    add_dependencies(${product}_dsp ${data_target})
    target_link_libraries(${product}_dsp PUBLIC ${helper})
endfunction()

# The maths of an effect's DSP library (and of the helper libraries named after ALSO): its square
# roots, logarithms and exponentials take arguments in their domains, so they set no errno and can
# be inlined; strict IEEE arithmetic stays, NaN checks intact. The sources named after FUSED may
# contract a * b + c to one fused step, which only their AVX2 build has (the baseline build has no
# fused form, so it is unchanged).
function(qm_effect_dsp_maths product)
    cmake_parse_arguments(ARG "" "" "ALSO;FUSED" ${ARGN})
    foreach(target IN ITEMS ${product}_dsp ${ARG_ALSO})
        target_compile_options(${target} PRIVATE -fno-math-errno)
    endforeach()
    if(ARG_FUSED)
        set_source_files_properties(${ARG_FUSED} PROPERTIES COMPILE_OPTIONS -ffp-contract=fast)
    endif()
endfunction()
