# The plug-in: one shared-code library (JUCE compiled once) behind the VST3, LV2 and Standalone formats.
set(VESSA_LV2_URI "https://vessasynth.example/plugins/vessa-synth")

juce_add_plugin(VessaSynth
    PRODUCT_NAME "Vessa Synth"
    COMPANY_NAME "Vessa"
    COMPANY_EMAIL "mailto:plugins@vessasynth.example" # a URI: LV2 data reads a bare address as a file path
    COMPANY_WEBSITE "https://vessasynth.example"
    BUNDLE_ID "example.vessasynth.vessasynth"
    PLUGIN_MANUFACTURER_CODE Vssa
    PLUGIN_CODE VsSy
    LV2URI "${VESSA_LV2_URI}"
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Instrument Synth
    FORMATS VST3 LV2 Standalone)

file(GLOB VESSA_PLUGIN_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/plugin/*.cpp
    ${PROJECT_SOURCE_DIR}/editor/*.cpp)
target_sources(VessaSynth PRIVATE ${VESSA_PLUGIN_SOURCES})
target_include_directories(VessaSynth PUBLIC ${PROJECT_SOURCE_DIR}/plugin ${PROJECT_SOURCE_DIR}/editor)

# VST3 has no MIDI controller or pitch-wheel events: hosts send them only to parameters that the
# plug-in maps them to. JUCE's emulation maps every controller, and the pitch wheel, to hidden
# parameters that it turns back into MIDI, so that the controller map and the bend reach the synth.
target_compile_definitions(VessaSynth PUBLIC
    "JucePlugin_LV2URI=\"${VESSA_LV2_URI}\""
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1)

target_link_libraries(VessaSynth
    PRIVATE
        juce::juce_audio_utils
    PUBLIC
        vessa_engine
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests link the shared code; they need the same include paths and definitions as the plug-in.
add_library(vessa_plugin_for_tests INTERFACE)
target_link_libraries(vessa_plugin_for_tests INTERFACE VessaSynth juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_include_directories(vessa_plugin_for_tests INTERFACE $<TARGET_PROPERTY:VessaSynth,INCLUDE_DIRECTORIES>)
target_compile_definitions(vessa_plugin_for_tests INTERFACE $<TARGET_PROPERTY:VessaSynth,COMPILE_DEFINITIONS>)

# GCC 12 warns of a dangling pointer in JUCE 7.0.5's ListenerList, wrongly: the iterator it stores
# takes itself off the list before it goes. Quiet for JUCE's own sources; our code keeps the warning.
file(GLOB VESSA_JUCE_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp)
set_source_files_properties(${VESSA_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS -Wno-dangling-pointer)
