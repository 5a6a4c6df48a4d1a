# JUCE's modules compiled once into one static library (qm_juce) that every module, test and
# tool links. Debian's JUCE module targets are interface libraries that add their sources to
# whoever links them, so they are linked privately here and only their definitions, include
# directories and system libraries are passed on.
set(QM_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_formats juce_audio_processors juce_audio_utils
    juce_audio_devices juce_dsp)

add_library(qm_juce STATIC)
foreach(module IN LISTS QM_JUCE_MODULES)
    target_link_libraries(qm_juce PRIVATE juce::${module})
endforeach()
target_link_libraries(qm_juce PRIVATE juce::juce_recommended_config_flags)

set(QM_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_MP3AUDIOFORMAT=0 JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LADSPA=0
    JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0 JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1 JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_compile_definitions(qm_juce PUBLIC ${QM_JUCE_DEFINITIONS})

foreach(module IN LISTS QM_JUCE_MODULES)
    target_compile_definitions(qm_juce INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    target_include_directories(qm_juce SYSTEM INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()

find_package(PkgConfig REQUIRED)
pkg_check_modules(QM_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(qm_juce PUBLIC
    PkgConfig::QM_FREETYPE png16 jpeg asound z rt dl pthread)
set_target_properties(qm_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
