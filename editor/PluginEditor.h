#pragma once

#include "BallGeneratorComponent.h"
#include "PluginProcessor.h"
#include "VessaSynthInteractiveLogoComponent.h"
#include "WaveformLogoComponent.h"

#include <array>
#include <juce_audio_utils/juce_audio_utils.h>
#include <memory>
#include <set>

/** The plug-in's window: stop button, channel-mode and preset selectors, the audio-reactive logo, a knob
    per parameter, and note input from the on-screen and the computer keyboard. Note requests go to the
    processor's hand-over, never straight into the engine. */
class VessaSynthAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                             public juce::Slider::Listener,
                                             public juce::Button::Listener,
                                             public juce::MidiKeyboardState::Listener,
                                             public juce::AudioProcessorListener,
                                             public juce::KeyListener,
                                             public juce::Timer
{
public:
    explicit VessaSynthAudioProcessorEditor(VessaSynthAudioProcessor& p);
    ~VessaSynthAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void audioProcessorParameterChanged(juce::AudioProcessor* processor, int parameterIndex,
                                        float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor* processor,
                               const juce::AudioProcessorListener::ChangeDetails& details) override;

    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    void timerCallback() override;
    void handleNoteOn(juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                      float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                       float velocity) override;

private:
    void applyPreset(int index);
    void setUpKeyboardInput();

    juce::OwnedArray<juce::TextButton> buttons;
    // Handed to buttons in the constructor, which owns them from then on.
    juce::TextButton* stopButton = new juce::TextButton("Stop Button");
    juce::TextButton* presetUpButton = new juce::TextButton("Preset Up Button");
    juce::TextButton* presetDownButton = new juce::TextButton("Preset Down Button");
    juce::TextButton* presetLabelButton = new juce::TextButton("Preset Label Button");
    juce::TextButton* monoStereoUpButton = new juce::TextButton("Mono Stereo Up Button");
    juce::TextButton* monoStereoDownButton = new juce::TextButton("Mono Stereo Down Button");
    juce::TextButton* monoStereoLabelButton = new juce::TextButton("Mono Stereo Label Button");

    BallGeneratorComponent ballGenerator; // held, never shown
    VessaSynthInteractiveLogoComponent interactiveLogo1;
    VessaSynthInteractiveLogoComponent interactiveLogo2;
    WaveformLogoComponent waveformLogo;

    juce::OwnedArray<juce::Slider> sliders; // by knob number
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 30>
        sliderAttachments; // by parameter table order

    VessaSynthAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& apvts;

    juce::MidiKeyboardState keyboardState; // the editor's own, not the processor's
    juce::MidiKeyboardComponent keyboardComponent;
    juce::HashMap<wchar_t, int> keyToNoteMap{101};
    std::set<juce::juce_wchar> keysDown; // characters whose notes keyPressed started, until seen up
    int octaveShift = 0;
    bool needsKeyboardFocus = true;

    int presetIndex = 0;
    int numPresets = 10;
    int channelMode = 0;
    int numChannelModes = 4;

    juce::AudioBuffer<float> lastBlockCopy; // the timer's copy of the processor's last block

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VessaSynthAudioProcessorEditor)
};
