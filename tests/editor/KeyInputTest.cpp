#include "EditorFixture.h"
#include "EditorWindow.h"

namespace
{
struct ExpectedKey
{
    char character;
    int note;              // at octave shift 0
    bool onScreenKeyboard; // one of the on-screen keyboard's own keys
};

const ExpectedKey expectedKeys[] = {
    {'z', 60, true},  {'s', 61, true},  {'x', 62, true},  {'d', 63, true},  {'c', 64, true},  {'v', 65, true},
    {'g', 66, true},  {'b', 67, true},  {'h', 68, true},  {'n', 69, true},  {'j', 70, true},  {'m', 71, true},
    {',', 72, false}, {'l', 73, false}, {'.', 74, false}, {';', 75, false}, {'/', 76, false}, {'q', 72, true},
    {'2', 73, true},  {'w', 74, true},  {'3', 75, true},  {'e', 76, true},  {'r', 77, true},  {'5', 78, true},
    {'t', 79, true},  {'6', 80, true},  {'y', 81, true},  {'7', 82, true},  {'u', 83, true},  {'i', 84, true},
    {'9', 85, true},  {'o', 86, true},  {'0', 87, true},  {'p', 88, true},  {'[', 89, true},  {'=', 90, true},
    {']', 91, true},  {'\\', 93, true},
};

juce::KeyPress typed(juce::juce_wchar character)
{
    const auto shifted = juce::CharacterFunctions::isUpperCase(character);
    return juce::KeyPress((int)juce::CharacterFunctions::toLowerCase(character),
                          shifted ? juce::ModifierKeys::shiftModifier : 0, character);
}

class KeyInput : public EditorFixture
{
  protected:
    bool press(juce::juce_wchar character) { return editor->keyPressed(typed(character), editor.get()); }
    void pressArrow(int keyCode) { editor->keyPressed(juce::KeyPress(keyCode), editor.get()); }
    // In a test no key is physically down, so every held character is seen up.
    void releaseKeys() { editor->keyStateChanged(false, editor.get()); }
};
} // namespace

TEST_F(KeyInput, EditorMapPlaysEveryKeyInBothCasesAtVelocity126)
{
    for (const auto& key : expectedKeys)
    {
        for (const auto character : {(juce::juce_wchar)key.character,
                                     juce::CharacterFunctions::toUpperCase((juce::juce_wchar)key.character)})
        {
            SCOPED_TRACE(juce::String::charToString(character));
            EXPECT_TRUE(press(character));
            EXPECT_EQ(renderAndReadNotes(), std::vector<int>{key.note});
            EXPECT_EQ(velocityOf(key.note), 126);
            releaseKeys();
            EXPECT_TRUE(renderAndReadNotes().empty());
        }
    }
}

TEST_F(KeyInput, UnmappedKeysAreUsedAndPlayNothing)
{
    for (const auto character : {(juce::juce_wchar)'a', (juce::juce_wchar)'1', (juce::juce_wchar)' ',
                                 (juce::juce_wchar)'-', (juce::juce_wchar)'k', (juce::juce_wchar)'A'})
        EXPECT_TRUE(press(character));
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::F1Key), editor.get()));
    EXPECT_TRUE(renderAndReadNotes().empty());
}

TEST_F(KeyInput, ArrowsShiftByOctavesWithinTwoEitherWayAndEachStopsAllNotes)
{
    const struct
    {
        int arrow;
        int shift;
    } steps[] = {
        {juce::KeyPress::upKey, 1},    {juce::KeyPress::upKey, 2},    {juce::KeyPress::upKey, 2},
        {juce::KeyPress::downKey, 1},  {juce::KeyPress::downKey, 0},  {juce::KeyPress::downKey, -1},
        {juce::KeyPress::downKey, -2}, {juce::KeyPress::downKey, -2},
    };
    for (const auto& step : steps)
    {
        processor->requestNoteOn(50, 100); // whoever started it, the arrow stops it
        ASSERT_FALSE(renderAndReadNotes().empty());
        pressArrow(step.arrow);
        EXPECT_TRUE(renderAndReadNotes().empty()) << "shift " << step.shift;

        press('z');
        EXPECT_EQ(renderAndReadNotes(), std::vector<int>{60 + 12 * step.shift});
        releaseKeys();
        EXPECT_TRUE(renderAndReadNotes().empty());
    }
}

TEST_F(KeyInput, MapSpansNotes36To117)
{
    for (int i = 0; i < 2; ++i)
        pressArrow(juce::KeyPress::downKey);
    press('z');
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{36});
    releaseKeys();

    for (int i = 0; i < 4; ++i)
        pressArrow(juce::KeyPress::upKey);
    press('\\');
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{117});
}

TEST_F(KeyInput, HeldKeyRepeatsStartOneVoice)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(press('e'));
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{76});
    editor->keyStateChanged(true, editor.get()); // another key going down releases nothing
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{76});
}

TEST_F(KeyInput, SameNoteFromTwoKeysIsReleasedByEither)
{
    press(',');
    press('q');
    EXPECT_EQ(renderAndReadNotes(), (std::vector<int>{72, 72}));
    releaseKeys();
    EXPECT_TRUE(renderAndReadNotes().empty());
}

TEST_F(KeyInput, BackquoteStopsAllNotesAndAHeldKeyStaysSilentUntilPressedAgain)
{
    press('z');
    press('x');
    ASSERT_EQ(renderAndReadNotes(), (std::vector<int>{60, 62}));

    EXPECT_TRUE(press('`'));
    EXPECT_TRUE(renderAndReadNotes().empty());

    press('z'); // still held: a repeat
    EXPECT_TRUE(renderAndReadNotes().empty());

    releaseKeys();
    press('z');
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{60});
}

TEST_F(KeyInput, ReleaseAfterAShiftReleasesTheShiftedNote)
{
    press('z'); // 60
    pressArrow(juce::KeyPress::upKey);
    EXPECT_TRUE(renderAndReadNotes().empty());

    editor->handleNoteOn(nullptr, 1, 72, 1.0f); // a voice on the shifted pitch, started elsewhere
    processor->requestNoteOn(60, 100);
    ASSERT_EQ(renderAndReadNotes(), (std::vector<int>{60, 72}));

    releaseKeys(); // "z" goes up at shift +1: note-off 72
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{60});
}

TEST_F(KeyInput, OnScreenKeyboardTakesItsOwn33KeysWithoutModifiers)
{
    auto& k = keyboard();
    int taken = 0;
    for (const auto& key : expectedKeys)
    {
        SCOPED_TRACE(juce::String::charToString((juce::juce_wchar)key.character));
        EXPECT_EQ(k.keyPressed(juce::KeyPress(key.character)), key.onScreenKeyboard);
        EXPECT_FALSE(k.keyPressed(juce::KeyPress(key.character, juce::ModifierKeys::shiftModifier, 0)));
        taken += key.onScreenKeyboard ? 1 : 0;
    }
    EXPECT_EQ(taken, 33);
    EXPECT_FALSE(k.keyPressed(juce::KeyPress('a'))) << "the framework's default mapping is gone";

    // Each key sits on its note's offset from the keyboard's octave 6 (72): removing the offset removes the
    // key.
    for (const auto& key : expectedKeys)
    {
        if (!key.onScreenKeyboard)
            continue;
        k.removeKeyPressForNote(key.note - 72);
        EXPECT_FALSE(k.keyPressed(juce::KeyPress(key.character))) << key.character;
    }
}

TEST_F(KeyInput, KeyboardStateNotesPlayAtVelocityTimes127)
{
    const struct
    {
        float velocity;
        int expected;
    } cases[] = {{1.0f, 127}, {0.5f, 63}, {0.999f, 126}};
    for (const auto& c : cases)
    {
        editor->handleNoteOn(nullptr, 1, 64, c.velocity);
        renderAndReadNotes();
        EXPECT_EQ(velocityOf(64), c.expected) << c.velocity;
        editor->handleNoteOff(nullptr, 1, 64, 0.0f);
        EXPECT_TRUE(renderAndReadNotes().empty());
    }
}

namespace
{
/** Keys typed into the editor's window: the framework routes them by the focus, through the key listener
    and the focus wish that the editor's constructor sets up, and a release asks the framework's own
    key-state table which keys are still down. */
class KeyInputInAWindow : public EditorWindowFixture
{
  protected:
    void SetUp() override
    {
        // The test moves the focus itself, as clicks do; the timer's grab has a test of its own. Stopped,
        // the timer cannot grab before the window's focus event (which also brings the X server's key
        // states, and would wipe keys sent before it) has come in.
        editor->stopTimer();
        ASSERT_NO_FATAL_FAILURE(showInAWindow());
        ASSERT_TRUE(pumpUntil([] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; }));
    }

    bool pumpUntilNotes(const std::vector<int>& expected)
    {
        std::vector<int> notes;
        const bool reached = pumpUntil(
            [&]
            {
                notes = renderAndReadNotes();
                return notes == expected;
            });
        if (!reached)
        {
            ADD_FAILURE() << "notes sounding: " << ::testing::PrintToString(notes)
                          << ", expected: " << ::testing::PrintToString(expected);
        }
        return reached;
    }
};
} // namespace

TEST_F(KeyInputInAWindow, KeysReachTheEditorThroughTheFocusAndAreReleasedWhenSeenUp)
{
    // With the on-screen keyboard focused (as the timer or a click on it leaves it), it takes its own keys;
    // the others pass on to its parent, the editor, through the editor's key listener.
    keyboard().grabKeyboardFocus();
    ASSERT_TRUE(keyboard().hasKeyboardFocus(false));
    sendKey('z', true);
    ASSERT_TRUE(pumpUntilNotes({60}));
    EXPECT_EQ(velocityOf(60), 127) << "the on-screen keyboard's own key";
    sendKey(',', true);
    ASSERT_TRUE(pumpUntilNotes({60, 72}));
    EXPECT_EQ(velocityOf(72), 126) << "the editor's map";
    sendKey(',', false);
    EXPECT_TRUE(pumpUntilNotes({60})) << "released: the editor stops its note";
    sendKey('z', false);
    EXPECT_TRUE(pumpUntilNotes({}));

    // A click on the editor's background gives the editor the focus, which it wants; then every key plays
    // through its map, and a release stops only the notes of keys no longer down.
    sendClick({20, 200});
    ASSERT_TRUE(pumpUntil([this] { return editor->hasKeyboardFocus(false); }));
    sendKey('z', true);
    ASSERT_TRUE(pumpUntilNotes({60}));
    EXPECT_EQ(velocityOf(60), 126) << "the editor's map, not the on-screen keyboard";
    sendKey('.', true);
    ASSERT_TRUE(pumpUntilNotes({60, 74}));
    sendKey('.', false);
    EXPECT_TRUE(pumpUntilNotes({60})) << "'z' is still down, so its note goes on";
    sendKey('z', false);
    EXPECT_TRUE(pumpUntilNotes({}));
}
