/*
 * Builds the synth's editor window and turns its input into requests to the processor. The
 * constructor lays out the buttons from a spec table, the keyboard component, the logos, and one
 * rotary knob per slider-table row, each knob bound to its parameter by an attachment; it then
 * maps computer keys to notes. Button clicks cycle the preset and channel-mode indices, load whole
 * preset documents into the parameter state, and store the channel mode in the processor. Key
 * presses, key releases and on-screen keyboard events become note-on and note-off requests,
 * shifted by the octave offset, while a 41 ms timer feeds the output level and the last block to
 * the logos.
 */
#include "PluginEditor.h"

#include "BuiltInPresets.h"
#include "KeyTable.h"
#include "ParameterTable.h"
#include "SliderTable.h"

namespace
{
// One heading in the top band: its text, ARGB colour, left edge x, and the height of the box,
// starting at y 0, that the text is fitted into.
struct SectionTitle
{
    const char* text;
    juce::uint32 colour;
    int x;
    int bandHeight;
};

// The two white titles sit one pixel right of and half a pixel above the dark ADSR and Volume titles,
// which then show a white edge on the black background.
const SectionTitle sectionTitles[] = {
    {"ADSR", 0xffffffff, 875, 95},   {"Volume", 0xffffffff, 965, 95}, {"OSC 1", 0xffff0000, 72, 96},
    {"OSC 2", 0xffff0000, 172, 96},  {"OSC 3", 0xffff0000, 272, 96},  {"Filter", 0xffffa500, 376, 96},
    {"Delay", 0xffffff00, 471, 96},  {"Reverb", 0xff32cd32, 569, 96}, {"Tremelo", 0xff1e90ff, 661, 96},
    {"Stereo", 0xff1e90ff, 771, 96}, {"ADSR", 0xff663399, 874, 96},   {"Volume", 0xff4b0082, 964, 96},
};

// Indexed by channelMode, so index 0 is the "Stereo" that the label button starts with.
const char* const channelModeLabels[] = {"Stereo", "Mono", "Mono Left", "Mono Right"};

// A linear search of parameterTable that compares IDs as strings. It returns the row's position,
// which is also the slot in sliderAttachments. When no row matches, it fires a debug assertion and
// returns -1, and the knob is then left without an attachment.
int parameterIndexOf(const char* parameterId)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (juce::String(parameterTable[i].id) == parameterId)
            return (int)i;
    jassertfalse;
    return -1;
}

// The framework measures the display for parentless components; with no display at all there is none.
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

// keyboardComponent keeps a reference to keyboardState, whose notes it shows and changes.
VessaSynthAudioProcessorEditor::VessaSynthAudioProcessorEditor(VessaSynthAudioProcessor& p)
    : juce::AudioProcessorEditor(p), audioProcessor(p), apvts(p.apvts),
      keyboardComponent(keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    // The layout below uses fixed pixel positions within this size: the keyboard fills y 350 to
    // 475, and the knob columns start at x 50, each 100 wide.
    setSize(1100, 475);

    // One row per button: its bounds, the edges that join a neighbour so those corners square off,
    // its fill colour, and whether the editor listens for its clicks.
    struct ButtonSpec
    {
        juce::TextButton* button;
        const char* text;
        juce::Rectangle<int> bounds;
        int connectedEdges;
        juce::uint32 colour;
        bool listened;
    };
    using B = juce::Button;
    constexpr int bothEdges = B::ConnectedOnLeft | B::ConnectedOnRight;
    // Each three-part control is "<", label, ">" side by side; for channel mode that is the down
    // arrow at x 240, the label from 265 to 365, and the up arrow at 365. The preset label is
    // listened to, so clicking it reloads the current preset.
    const ButtonSpec buttonSpecs[] = {
        {stopButton, "Stop all notes", {75, 10, 150, 25}, 0, 0xffff0000, true},
        {monoStereoDownButton, "<", {240, 10, 25, 25}, B::ConnectedOnRight, 0xff646464, true},
        {monoStereoUpButton, ">", {365, 10, 25, 25}, B::ConnectedOnLeft, 0xff969696, true},
        {monoStereoLabelButton, "Stereo", {265, 10, 100, 25}, bothEdges, 0xff7d7d7d, false},
        {presetDownButton, "<", {700, 10, 25, 25}, B::ConnectedOnRight, 0xff646464, true},
        {presetUpButton, ">", {925, 10, 25, 25}, B::ConnectedOnLeft, 0xff969696, true},
        {presetLabelButton, "Presets", {725, 10, 200, 25}, bothEdges, 0xff7d7d7d, true},
    };
    for (const auto& spec : buttonSpecs)
    {
        spec.button->setButtonText(spec.text);
        spec.button->setColour(juce::TextButton::buttonColourId, juce::Colour(spec.colour));
        spec.button->setBounds(spec.bounds);
        if (spec.connectedEdges != 0)
            spec.button->setConnectedEdges(spec.connectedEdges);
        addAndMakeVisible(spec.button);
        // The mono/stereo label only shows text; it gets no listener, so buttonClicked never sees
        // it.
        if (spec.listened)
            spec.button->addListener(this);
    }
    for (auto* button : {stopButton, presetDownButton, presetUpButton, presetLabelButton,
                         monoStereoDownButton, monoStereoUpButton, monoStereoLabelButton})
        buttons.add(button);

    addAndMakeVisible(waveformLogo);
    waveformLogo.placeAtTop(300, 45);
    addAndMakeVisible(interactiveLogo1);
    interactiveLogo1.placeAtTop(300, 25);
    addAndMakeVisible(interactiveLogo2);
    interactiveLogo2.placeAtTop(300, 25);

    // 41 ms between callbacks gives about 24 updates a second for the focus check and the level
    // displays.
    startTimer(41);

    keyboardComponent.setBounds(0, 350, 1100, 125);
    keyboardComponent.setKeyWidth(50.0f);
    keyboardComponent.setBlackNoteLengthProportion(0.5f);
    keyboardComponent.setScrollButtonWidth(10);
    // Keys 36 to 108 can be played; 59 is the first one visible, just below note 60, where the
    // computer keys start.
    keyboardComponent.setAvailableRange(36, 108);
    keyboardComponent.setLowestVisibleKey(59);
    keyboardComponent.setColour(juce::MidiKeyboardComponent::keyDownOverlayColourId,
                                juce::Colour(0xffaac8ff));
    keyboardComponent.setColour(juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                                juce::Colour(0xaac8ff0f));
    addAndMakeVisible(keyboardComponent);
    keyboardState.addListener(this);

    for (int i = 0; i < (int)sliderTable.size(); ++i)
    {
        const auto& knob = sliderTable[(size_t)i];
        auto* slider = new juce::Slider();
        slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        // The arc runs clockwise from 4.2 to 8.4 radians, measured from the top, and dragging
        // stops at either end.
        slider->setRotaryParameters(4.2f, 8.4f, true);
        slider->setColour(juce::Slider::thumbColourId, juce::Colours::white);
        slider->setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::grey);
        slider->setColour(juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider->setColour(juce::Slider::textBoxHighlightColourId, juce::Colours::purple);
        slider->setTextBoxStyle(juce::Slider::TextBoxAbove, true, 100, 25);
        // The value bubble shows while dragging rather than on hover, is drawn inside the editor,
        // and disappears 2000 ms after it appears.
        slider->setPopupDisplayEnabled(true, false, this, 2000);

        const juce::Colour section(knob.sectionColour);
        slider->setColour(juce::Slider::rotarySliderFillColourId, section);
        slider->setColour(juce::Slider::textBoxBackgroundColourId, section);
        slider->setColour(juce::Slider::textBoxOutlineColourId, section);
        // This overrides the white text colour set above, so it must come after that call, because
        // the later setColour wins.
        if (knob.blackValueText)
            slider->setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
        slider->setTextValueSuffix(knob.suffix);

        // The attachment sits in the slot of the parameter's table index and keeps the knob and
        // the parameter in step both ways; with index -1 the knob is drawn but drives nothing.
        const int parameterIndex = parameterIndexOf(knob.parameterId);
        if (parameterIndex >= 0)
            sliderAttachments[(size_t)parameterIndex] =
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                    apvts, knob.parameterId, *slider);

        // Knob i goes in column i / 3 and row i % 3: knob 4, for example, lands at x 50 + 100 =
        // 150 and y 60 + 100 = 160.
        slider->setBounds(50 + 100 * (i / 3), 60 + 100 * (i % 3), 100, 100);
        addAndMakeVisible(slider);
        slider->addListener(this);
        sliders.add(slider);
    }

    setUpKeyboardInput();
}

VessaSynthAudioProcessorEditor::~VessaSynthAudioProcessorEditor() = default;

void VessaSynthAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.setFont(22.0f);
    g.setColour(juce::Colours::white);

    // Titles are left-justified, so the band's width only has to reach past the text.
    const int bandWidth = getParentComponent() != nullptr || hasDisplay() ? getParentWidth() : getWidth();
    for (const auto& title : sectionTitles)
    {
        g.setColour(juce::Colour(title.colour));
        g.drawFittedText(title.text, title.x, 0, bandWidth, title.bandHeight, juce::Justification::left, 1);
    }
}

// Every other child keeps the absolute bounds the constructor gave it, so none of them follows a
// size change.
void VessaSynthAudioProcessorEditor::resized()
{
    // Parentless, the box is centred on the main display; with no display there is nothing to centre on.
    if (hasDisplay())
        ballGenerator.centreWithSize(80, 50);
    else
        ballGenerator.setSize(80, 50);
}

void VessaSynthAudioProcessorEditor::sliderValueChanged(juce::Slider*)
{
    // Knob values reach their parameters through the attachments.
}

void VessaSynthAudioProcessorEditor::audioProcessorParameterChanged(juce::AudioProcessor*, int, float) {}

void VessaSynthAudioProcessorEditor::audioProcessorChanged(juce::AudioProcessor*,
                                                           const juce::AudioProcessorListener::ChangeDetails&)
{
}

void VessaSynthAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    if (button == stopButton)
    {
        audioProcessor.requestAllNotesOff();
        return;
    }

    // The arrows wrap around: if numPresets is 10, presetIndex 9 steps up to 0 and 0 steps down to
    // 9, and channelMode wraps the same way.
    if (button == presetUpButton)
        presetIndex = presetIndex + 1 < numPresets ? presetIndex + 1 : 0;
    else if (button == presetDownButton)
        presetIndex = presetIndex > 0 ? presetIndex - 1 : numPresets - 1;
    else if (button == monoStereoUpButton)
        channelMode = channelMode + 1 < numChannelModes ? channelMode + 1 : 0;
    else if (button == monoStereoDownButton)
        channelMode = channelMode > 0 ? channelMode - 1 : numChannelModes - 1;

    // The label button reloads the current preset without moving the index, which replaces any
    // knob changes made since the preset was loaded.
    if (button == presetUpButton || button == presetDownButton || button == presetLabelButton)
        applyPreset(presetIndex);

    if (button == monoStereoUpButton || button == monoStereoDownButton)
    {
        monoStereoLabelButton->setButtonText(channelModeLabels[channelMode]);
        // The label text and the value the processor reads both come from the same index, so they
        // always agree.
        audioProcessor.channelMode.store(channelMode);
    }
}

void VessaSynthAudioProcessorEditor::applyPreset(int index)
{
    // index must lie in 0..9, because the array is indexed without a check.
    const auto& preset = builtInPresets()[(size_t)index];
    presetLabelButton->setButtonText(preset.name);

    // Replacing the whole state is the saved-state path too; the next block applies the new values.
    const auto xml = juce::parseXML(preset.document);
    // A failed parse gives null. A root tag that does not match the state's type, compared without
    // regard to case, also loads nothing. In both cases only the label changes.
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase(apvts.state.getType().toString()))
        apvts.replaceState(juce::ValueTree::fromXml(*xml));
}

void VessaSynthAudioProcessorEditor::setUpKeyboardInput()
{
    // In the constructor the editor has no parent yet, so the top-level component is the editor
    // itself, and the key listener and focus request land on it.
    auto* topLevel = getTopLevelComponent();
    topLevel->addKeyListener(this);
    topLevel->setWantsKeyboardFocus(true);

    // Clears the component's default key map and then gives it only the 33 onScreen keys, each as
    // an offset from C in its key-mapping octave: 'z' at note 60 becomes 60 - 12 * 6 = -12, which
    // the component plays as 72 - 12 = 60.
    keyboardComponent.clearKeyMappings();
    for (const auto& key : noteKeys)
        if (key.onScreen)
            keyboardComponent.setKeyPressForNote(juce::KeyPress(key.character, juce::ModifierKeys(), 0),
                                                 key.note - 12 * onScreenKeyOctave);

    // keyToNoteMap holds all 38 keys, including the five punctuation keys the on-screen component
    // lacks. The second pass adds the upper-case letters so that Shift or Caps Lock still plays a
    // note. For non-letters, toUpperCase returns the same character, and the pass just sets the
    // same entry again.
    for (const auto& key : noteKeys)
        keyToNoteMap.set((wchar_t)key.character, key.note);
    for (const auto& key : noteKeys)
        keyToNoteMap.set((wchar_t)juce::CharacterFunctions::toUpperCase((juce::juce_wchar)key.character),
                         key.note);
}

bool VessaSynthAudioProcessorEditor::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const auto character = key.getTextCharacter();
    if (character == '`')
        audioProcessor.requestAllNotesOff();

    // Notes are released with the octave shift in force at release time, so every octave change
    // first stops all notes. The shift stays within -2..2: at 1 the up arrow still raises it to 2,
    // and at 2 it stays put.
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        audioProcessor.requestAllNotesOff();
        if (octaveShift <= 1)
            ++octaveShift;
    }
    else if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        audioProcessor.requestAllNotesOff();
        if (octaveShift >= -1)
            --octaveShift;
    }

    // Held keys repeat their presses; the note started on the first one goes on.
    if (keysDown.count(character) != 0)
        return true;

    // Characters missing from the map read as the map's default of 0, so 0 means no note.
    // Returning true on every path marks every key press as handled.
    const int note = keyToNoteMap[(wchar_t)character];
    if (note == 0)
        return true;

    keysDown.insert(character);
    // Every computer-key note has velocity 126; at shift -1, 'z' plays 60 - 12 = 48.
    audioProcessor.requestNoteOn(note + 12 * octaveShift, 126);
    return true;
}

bool VessaSynthAudioProcessorEditor::keyStateChanged(bool isKeyDown, juce::Component*)
{
    if (isKeyDown)
        return true;

    // With no display there is no keyboard to ask, and no key can be down.
    const bool canAskKeyboard = hasDisplay();
    // keysDown is copied first because the loop erases from it, and it is walked from the highest
    // character down. With no display, every key in the set is treated as released.
    const std::vector<juce::juce_wchar> highestFirst(keysDown.rbegin(), keysDown.rend());
    for (const auto character : highestFirst)
    {
        if (canAskKeyboard && juce::KeyPress::isKeyCurrentlyDown((int)character))
            continue;
        keysDown.erase(character);
        // Released at the current shift, which matches the press because any octave change already
        // stopped all notes.
        audioProcessor.requestNoteOff(keyToNoteMap[(wchar_t)character] + 12 * octaveShift);
    }
    return true;
}

void VessaSynthAudioProcessorEditor::timerCallback()
{
    // The flag clears after the first grab, so focus is taken only once, on the first tick at
    // which the keyboard is showing.
    if (needsKeyboardFocus && keyboardComponent.isShowing())
    {
        needsKeyboardFocus = false;
        keyboardComponent.grabKeyboardFocus();
    }

    const float level = audioProcessor.outputLevel.load();
    interactiveLogo1.setLevel(level);
    interactiveLogo2.setLevel(level);
    // lastBlockCopy is refreshed from the processor on each tick before it goes to the waveform
    // logo, along with the level.
    audioProcessor.lastBlock.copyLatestTo(lastBlockCopy);
    waveformLogo.setLevelAndBlock(level, lastBlockCopy);
}

void VessaSynthAudioProcessorEditor::handleNoteOn(juce::MidiKeyboardState*, int, int midiNoteNumber,
                                                  float velocity)
{
    // On-screen velocity runs from 0 to 1; scaling by 127 and truncating turns 0.5 into 63.
    audioProcessor.requestNoteOn(midiNoteNumber, (int)(velocity * 127.0f));
}

void VessaSynthAudioProcessorEditor::handleNoteOff(juce::MidiKeyboardState*, int, int midiNoteNumber, float)
{
    audioProcessor.requestNoteOff(midiNoteNumber);
}
