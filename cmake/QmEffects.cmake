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
#   juce_audio_formats, which juce_dsp needs) and qmfx_realtime. Every other JUCE module header is
#   shadowed for it by one that fails to compile, so no processor, parameter or GUI type (and no
#   framework header built on them) can slip in. DSP tests link <product>_dsp alone.
# - The widget library links qmfx only: never the DSP library or a data pack.
# - The processor library links the other two; modules and tests link it.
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

function(qm_add_effect product)
    cmake_parse_arguments(ARG "" "" "DSP;DSP_LIBS;UI;UI_LIBS;PROCESSOR;PROCESSOR_LIBS;RENDER" ${ARGN})
    if(NOT ARG_PROCESSOR)
        message(FATAL_ERROR "qm_add_effect(${product}): PROCESSOR sources are missing")
    endif()

    set(processor_links qmfx)
    if(ARG_DSP)
        add_library(${product}_dsp STATIC ${ARG_DSP})
        target_include_directories(${product}_dsp PUBLIC "${PROJECT_SOURCE_DIR}")
        qm_fence_dsp(${product}_dsp)
        target_link_libraries(${product}_dsp PUBLIC qm_juce qmfx_realtime PRIVATE ${ARG_DSP_LIBS} qm_warnings)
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
