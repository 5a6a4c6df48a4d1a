/*
 * Runs a strip for stepping through, choosing, saving and deleting presets, with optional size
 * reset and bypass buttons and a title in the space left over. The host owns the preset state;
 * user actions call it and then refresh, which copies name, edited mark and bypass light into the
 * children. The editing flag swaps the name box and optional buttons for the name editor, SAVE and
 * CANCEL. Layout and title depend on each other: resized picks a name width that leaves room for a
 * title form, and paint fits the title to the space that remains.
 */
#include "framework/ui/PresetBar.h"

#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBarDrawing.h"
#include "framework/ui/PresetRing.h"
#include "framework/ui/SharedTooltipWindow.h"

#include <cmath>

namespace qmfx::ui
{
namespace
{
// All bar text is the family font at the style's height; each use has its own kerning.
constexpr float nameKerning = 0.03f;
constexpr float buttonKerning = 0.06f;
constexpr float saveCancelKerning = 0.1f;
constexpr float titleKerning = 0.12f;

// Geometry of the strip (pixels at scale 1).
constexpr int childTop = 2;
constexpr int arrowWidth = 30;
// The arrows at x 10 and 42 are 30 px wide, so the second ends at 72 and leaves 8 px before the
// name box.
constexpr int nameBoxX = 80;
constexpr int gap = 8;
constexpr int buttonPadding = 22;
constexpr int saveCancelPadding = 28;
constexpr int titleClearance = 16;
constexpr int minNameWidth = 260;
// On a bar too narrow for a title beside a 260 px name box, the box gives way down to this width so
// the build is still named.
constexpr int minNarrowNameWidth = 160;
constexpr int maxNameWidth = 440;

juce::Font styledFont (const PresetBarStyle& style, float kerning)
{
    return familyFont (style.fontHeight, kerning);
}

int widthWithPadding (const juce::Font& font, const juce::String& text, int padding)
{
    // Rounded up so that a fraction of a pixel is not cut off: a text 60.2 px wide with padding 22
    // gives 61 + 22 = 83.
    return (int) std::ceil (textWidth (font, text)) + padding;
}

// "PRODUCT KIND  BUILD" names its build after the double blank; other titles name none.
juce::String buildOf (const juce::String& title)
{
    // In "ALPHA EQ  DEMO" the double blank is at index 8, so the build is "DEMO". The test is > 0,
    // so a title that starts with the blanks names no build.
    const int doubleBlank = title.indexOf ("  ");
    return doubleBlank > 0 ? title.substring (doubleBlank + 2).trim() : juce::String();
}

void prepareButton (juce::Button& button)
{
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Neither tabbing nor clicking moves the keyboard focus to the button, so pressing it does not
    // take the keys away from the component that has them.
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace

//==============================================================================
PresetBar::NameBox::NameBox (const BarTheme& themeIn, const PresetBarStyle& styleIn) : theme (&themeIn), style (&styleIn)
{
    // The box paints its own text, so this title is what a screen reader gets for it.
    setTitle ("Preset");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetBar::NameBox::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void PresetBar::NameBox::paint (juce::Graphics& g)
{
    // A 1 px margin is left on each side; the clamp keeps boxes narrower than 2 px from giving
    // negative sizes.
    const float bw = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float bh = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    const auto font = styledFont (*style, nameKerning);

    g.setColour (juce::Colour (isMouseOver() ? 0xff1f2023 : 0xff161719));
    g.fillRoundedRectangle (1.0f, 1.0f, bw, bh, 3.0f);

    if (edited)
        g.setColour (theme->accentColour.withAlpha ((juce::uint8) 0x8c));
    else
        g.setColour (theme->textColour.withAlpha ((juce::uint8) 0x2e));
    // The extra half pixel of inset puts the frame inside the fill's edge instead of half outside
    // it.
    g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (bw - 1.0f, 0.0f), juce::jmax (bh - 1.0f, 0.0f), 3.0f,
                            edited ? 1.2f : 0.8f);

    // Room for the text: a box 300 px wide gives bw 298 and m = 298 - 24 - 20 = 254. The 44 px
    // taken off cover the left inset and the menu triangle's side.
    const float m = juce::jmax (juce::jmax (bw - 24.0f, 0.0f) - 20.0f, 0.0f);
    const float markWidth = edited ? textWidth (font, "edited") + 10.0f : 0.0f;
    // The mark's width is taken off first, so a long name is shortened with an ellipsis and
    // "edited" stays whole. The 2 px of slack keep a name that fits from being shortened through
    // rounding.
    const float nameWidth = juce::jmin (juce::jmax (m - markWidth, 0.0f), textWidth (font, name) + 2.0f);

    g.setFont (font);
    g.setColour (edited ? theme->accentColour : theme->textColour);
    g.drawText (name, juce::Rectangle<float> (13.0f, 1.0f, nameWidth, bh), juce::Justification::centredLeft, true);

    if (edited)
    {
        // 13 px inset plus the 10 px gap already counted in markWidth. With m = 254 and "edited"
        // 40 px wide, a long name gets 204, x is 227 and the mark gets 267 - 227 = 40, exactly its
        // width.
        const float x = nameWidth + 23.0f;
        g.drawText ("edited", juce::Rectangle<float> (x, 1.0f, juce::jmax (m + 13.0f - x, 0.0f), bh),
                    juce::Justification::centredLeft, false);
    }

    // bw + 2 is the full component width again, so the inset is measured from the right edge.
    const float cx = bw + 2.0f - style->menuMarkInset, cy = bh * 0.5f + 1.0f;
    juce::Path triangle;
    triangle.addTriangle (cx - 6.0f, cy - 3.0f, cx + 6.0f, cy - 3.0f, cx, cy + 4.5f);
    g.setColour (theme->textColour.withAlpha ((juce::uint8) 0xb2));
    g.fillPath (triangle);
}

//==============================================================================
PresetBar::ArrowButton::ArrowButton (const BarTheme& themeIn, bool isPreviousIn)
    : juce::Button (isPreviousIn ? "Previous preset" : "Next preset"), theme (&themeIn), isPrevious (isPreviousIn)
{
}

void PresetBar::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float bw = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float bh = juce::jmax ((float) getHeight() - 2.0f, 0.0f);

    // The pressed shade is tested first because a pressed button is normally highlighted too.
    g.setColour (juce::Colour (down ? 0xff2a2b2e : highlighted ? 0xff222326 : 0xff18191b));
    g.fillRoundedRectangle (1.0f, 1.0f, bw, bh, 3.0f);
    g.setColour (theme->textColour.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (bw - 1.0f, 0.0f), juce::jmax (bh - 1.0f, 0.0f), 3.0f, 0.8f);

    const float cx = bw * 0.5f + 1.0f, cy = bh * 0.5f + 1.0f;
    juce::Path triangle;
    // Both triangles have their tip 6 px from the centre and their base 4.5 px on the other side,
    // so each mirrors the other.
    if (isPrevious)
        triangle.addTriangle (cx + 4.5f, cy - 7.5f, cx + 4.5f, cy + 7.5f, cx - 6.0f, cy);
    else
        triangle.addTriangle (cx - 4.5f, cy - 7.5f, cx - 4.5f, cy + 7.5f, cx + 6.0f, cy);
    g.setColour (highlighted ? theme->highlightColour : theme->textColour);
    g.fillPath (triangle);
}

PresetBar::ResetButton::ResetButton (const BarTheme& themeIn, const PresetBarStyle& styleIn)
    : juce::Button ("Reset window size"), theme (&themeIn), style (&styleIn)
{
    setTooltip ("Reset window size");
}

void PresetBar::ResetButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBarButton (g, getLocalBounds().toFloat(), "SIZE RESET", styledFont (*style, buttonKerning), *theme,
                   highlighted, down, false);
}

PresetBar::BypassButton::BypassButton (const BarTheme& themeIn, const PresetBarStyle& styleIn)
    : juce::Button ("Bypass"), theme (&themeIn), style (&styleIn)
{
    setTooltip ("Bypass");
}

void PresetBar::BypassButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The toggle state goes where the reset button passes false, so refresh can light this button
    // by setting that state.
    drawBarButton (g, getLocalBounds().toFloat(), "BYPASS", styledFont (*style, buttonKerning), *theme,
                   highlighted, down, getToggleState());
}

//==============================================================================
PresetBar::PresetBar (PresetHost& hostIn, const BarTheme& themeIn, int channelModeIn, const PresetBarStyle& styleIn)
    : host (hostIn), theme (themeIn), style (styleIn), channelMode (channelModeIn),
      powerParameter (findPowerParameter (hostIn)), bypassParameter (findBypassParameter (hostIn)),
      tooltipWindow (sharedTooltipWindow())
{
    // The children keep pointers to the theme and style given here, so both must outlive them.
    // They are built first because the rest of the constructor, refresh included, dereferences
    // them.
    nameBox = std::make_unique<NameBox> (theme, style);
    previousArrow = std::make_unique<ArrowButton> (theme, true);
    nextArrow = std::make_unique<ArrowButton> (theme, false);
    resetButton = std::make_unique<ResetButton> (theme, style);
    bypassButton = std::make_unique<BypassButton> (theme, style);

    for (juce::Button* button : { (juce::Button*) previousArrow.get(), (juce::Button*) nextArrow.get(),
                                  (juce::Button*) resetButton.get(), (juce::Button*) bypassButton.get() })
        prepareButton (*button);

    // Added hidden: updateButtonVisibility below decides whether they show, from the callback and
    // the parameters found.
    addChildComponent (*resetButton);
    addChildComponent (*bypassButton);
    resetButton->onClick = [this]
    {
        if (onSizeReset)
            onSizeReset();
    };
    bypassButton->onClick = [this] { toggleBypass(); };

    addAndMakeVisible (*previousArrow);
    addAndMakeVisible (*nextArrow);
    addAndMakeVisible (*nameBox);
    addChildComponent (nameEditor);
    addChildComponent (saveButton);
    addChildComponent (cancelButton);

    previousArrow->onClick = [this] { step (-1); };
    nextArrow->onClick = [this] { step (+1); };
    nameBox->onClick = [this] { showMenu(); };

    nameEditor.setFont (barFont (nameKerning));
    nameEditor.setTextToShowWhenEmpty ("Preset name", theme.textColour.withAlpha ((juce::uint8) 0x66));
    // Limits typed names to 64 characters.
    nameEditor.setInputRestrictions (64);
    nameEditor.setIndents (10, 1);
    nameEditor.onReturnKey = [this] { commitNameEdit(); };
    nameEditor.onEscapeKey = [this] { endNameEdit(); };

    saveButton.onClick = [this] { commitNameEdit(); };
    cancelButton.onClick = [this] { endNameEdit(); };
    for (auto* button : { &saveButton, &cancelButton })
    {
        // The name editor keeps the focus while SAVE or CANCEL is clicked, so typing can go on
        // after a SAVE that was refused for an empty name.
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    updateButtonVisibility();
    // Fills in the name and the bypass light before the first paint.
    refresh();
}

PresetBar::~PresetBar() = default;

juce::Font PresetBar::barFont (float kerning) const
{
    return styledFont (style, kerning);
}

juce::RangedAudioParameter* PresetBar::findPowerParameter (PresetHost& host)
{
    // A host that is not also an audio processor has no parameters to search; the result is then
    // null and toggleBypass has no power switch to fall back on.
    auto* processor = dynamic_cast<juce::AudioProcessor*> (&host);
    if (processor == nullptr)
        return nullptr;

    // The first ranged parameter whose ID is "power" in any letter case wins; parameters without a
    // range are passed over because toggleBypass needs one.
    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().equalsIgnoreCase ("power"))
                return ranged;
    return nullptr;
}

juce::AudioProcessorParameter* PresetBar::findBypassParameter (PresetHost& host)
{
    auto* processor = dynamic_cast<juce::AudioProcessor*> (&host);
    // Null here is normal: a processor need not offer a bypass parameter, and the power switch
    // then stands in for it.
    return processor != nullptr ? processor->getBypassParameter() : nullptr;
}

//==============================================================================
void PresetBar::refresh()
{
    const int count = host.getPresetChangeCount();
    const bool edited = host.isEdited();
    const auto name = host.getCurrentPresetName();

    // Repaints the name box only when something differs from the last call, so refresh can be
    // called often at little cost.
    if (count != lastChangeCount || edited != lastEdited || name != lastName)
    {
        lastChangeCount = count;
        lastEdited = edited;
        lastName = name;
        nameBox->name = name;
        nameBox->edited = edited;
        nameBox->repaint();
    }

    // The bypass parameter takes precedence. The power switch works the other way round: power at
    // 0 lights the button and power at 1 leaves it dark.
    bool lit = false;
    if (bypassParameter != nullptr)
        lit = bypassParameter->getValue() >= 0.5f;
    else if (powerParameter != nullptr)
        lit = powerParameter->getValue() < 0.5f;
    // Without dontSendNotification, setting the state would count as a click, and onClick would
    // toggle the parameter that is only being displayed here.
    if (bypassButton->getToggleState() != lit)
        bypassButton->setToggleState (lit, juce::dontSendNotification);

    updateButtonVisibility();
}

void PresetBar::setSizeResetCallback (std::function<void()> action)
{
    onSizeReset = std::move (action);
    // The reset button takes width from the name box, so a callback set or cleared later needs a
    // new layout; resized also updates the button's visibility.
    resized();
    repaint();
}

void PresetBar::updateButtonVisibility()
{
    // Both buttons give way while a name is edited, because SAVE and CANCEL occupy the same
    // stretch of the bar.
    const bool showReset = onSizeReset != nullptr && ! editing;
    const bool showBypass = (bypassParameter != nullptr || powerParameter != nullptr) && ! editing;
    // Returns early because refresh comes through here each time; the repaint below is needed only
    // when the space left for the title changes.
    if (resetButton->isVisible() == showReset && bypassButton->isVisible() == showBypass)
        return;

    resetButton->setVisible (showReset);
    bypassButton->setVisible (showBypass);
    repaint();
}

//==============================================================================
void PresetBar::showMenu()
{
    const auto menu = PresetMenu::build (host);
    // The menu answers later, when the bar may be gone: the safe pointer then yields null. The
    // lambda also keeps its own copy of the menu, so the ids still match the names they were built
    // from.
    juce::Component::SafePointer<PresetBar> safeBar (this);
    menu.toPopupMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (nameBox.get()).withDeletionCheck (*this),
                                      [safeBar, menu] (int id)
                                      {
                                          if (auto* bar = safeBar.getComponent())
                                              bar->handleMenuResult (id, menu);
                                      });
}

void PresetBar::handleMenuResult (int id, const PresetMenu& menu)
{
    // A popup menu reports 0 when it is dismissed without a choice.
    if (id == 0)
        return;

    // Factory ids are one-based because 0 means dismissed: id 3 selects index 2. A user id is
    // looked up in the list the menu was built with, so presets added or deleted while it was open
    // cannot shift the choice.
    if (id >= 1 && id <= host.getNumFactoryPresets())
        host.selectFactoryPreset (id - 1);
    else if (id > PresetMenu::noUserPresetsId && id - PresetMenu::firstUserPresetId < menu.userNames.size())
        host.loadUserPreset (menu.userNames[id - PresetMenu::firstUserPresetId]);
    else if (id == PresetMenu::saveAsId)
        beginNameEdit();
    else if (id == PresetMenu::deleteId)
        deleteShownPreset (menu.presetToDelete);
    else if (id == PresetMenu::openFolderId)
        openUserFolder();

    refresh();
}

void PresetBar::deleteShownPreset (const juce::String& name)
{
    // The preset the menu named, not whatever is current when the result arrives; a deletion
    // that failed leaves the name in place rather than pretending the preset is gone.
    if (name.isEmpty() || ! host.getPresetStore().deleteUserPreset (name))
        return;

    // Only the deletion of the active user preset clears the host's reference to it; deleting
    // another one leaves the current preset alone.
    if (host.isUserPresetActive() && host.getCurrentPresetName() == name)
        host.clearUserPreset();
}

void PresetBar::openUserFolder()
{
    host.getPresetStore().revealUserFolder();
}

void PresetBar::step (int delta)
{
    // The host's state and the preset list are asked for on each step and nothing is kept between
    // clicks. The answer names either a factory index or a user preset, and isFactory tells which
    // field to read.
    const auto target = presetRingStep (host.getNumFactoryPresets(), host.getCurrentFactoryIndex(),
                                        host.isUserPresetActive(), host.getCurrentPresetName(),
                                        host.getPresetStore().listUserPresets(), delta);
    if (target.isFactory)
        host.selectFactoryPreset (target.factoryIndex);
    else
        host.loadUserPreset (target.userName);

    refresh();
}

void PresetBar::toggleBypass()
{
    if (bypassParameter != nullptr)
    {
        const float v = bypassParameter->getValue();
        // The begin and end calls bracket the change so that a host recording automation sees one
        // finished gesture.
        bypassParameter->beginChangeGesture();
        bypassParameter->setValueNotifyingHost (v >= 0.5f ? 0.0f : 1.0f);
        bypassParameter->endChangeGesture();
    }
    else if (powerParameter != nullptr)
    {
        const float v = powerParameter->getValue();
        powerParameter->beginChangeGesture();
        // 0 and 1 are plain values at this point, snapped to the parameter's range. The next line
        // converts the result because setValueNotifyingHost takes a normalised value.
        const float target = powerParameter->getNormalisableRange().snapToLegalValue (v >= 0.5f ? 0.0f : 1.0f);
        powerParameter->setValueNotifyingHost (powerParameter->convertTo0to1 (target));
        powerParameter->endChangeGesture();
    }

    // Updates the light at once from the parameter's new value instead of waiting for the next
    // refresh.
    refresh();
}

//==============================================================================
void PresetBar::beginNameEdit()
{
    // Set before updateButtonVisibility below, which reads it to hide the reset and bypass
    // buttons.
    editing = true;
    nameBox->setVisible (false);
    // An active user preset offers its own name, so saving again under it takes no typing; a
    // factory preset starts with an empty field that shows the hint.
    nameEditor.setText (host.isUserPresetActive() ? host.getCurrentPresetName() : juce::String(), false);
    nameEditor.setVisible (true);
    saveButton.setVisible (true);
    cancelButton.setVisible (true);
    updateButtonVisibility();
    // The editor must be visible by now to take the focus. Selecting everything afterwards lets
    // the first key typed replace the suggested name.
    grabNameEditorFocus();
    nameEditor.selectAll();
    repaint();
}

void PresetBar::commitNameEdit()
{
    // The check is on the sanitised text, since a name can become empty there. The editor then
    // stays open with the focus, and nothing is saved.
    const auto name = PresetStore::sanitiseName (nameEditor.getText());
    if (name.isEmpty())
    {
        grabNameEditorFocus();
        return;
    }

    host.saveUserPreset (name);
    // Closing the editor also refreshes, so the box shows the host's name as it stands after the
    // save.
    endNameEdit();
}

void PresetBar::grabNameEditorFocus()
{
    // Focus can only go to a component on screen; a bar not yet shown keeps the editor open anyway.
    if (nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
}

void PresetBar::endNameEdit()
{
    // Cleared first: both updateButtonVisibility and the title fitted at the next paint read it.
    // CANCEL and escape come straight here, so the typed text is dropped without touching the
    // host.
    editing = false;
    nameEditor.setVisible (false);
    saveButton.setVisible (false);
    cancelButton.setVisible (false);
    nameBox->setVisible (true);
    updateButtonVisibility();
    refresh();
    repaint();
}

//==============================================================================
juce::String PresetBar::getTitleText() const
{
    // Channel mode 1 takes the mono title; any other value takes the stereo one.
    return channelMode == 1 ? theme.monoTitle : theme.stereoTitle;
}

juce::String PresetBar::fitTitle (float width) const
{
    const auto font = barFont (titleKerning);
    const auto title = getTitleText();
    // The forms are tried from longest to shortest. "ALPHA EQ  DEMO" becomes "ALPHA  DEMO", then
    // "DEMO", and an empty string when none of them fits.
    if (textWidth (font, title) <= width)
        return title;

    // "PRODUCT KIND  BUILD" shortens to "PRODUCT  BUILD"; a title without the double blank to
    // its first word.
    const int blank = title.indexOfChar (' ');
    const auto firstWord = blank >= 0 ? title.substring (0, blank) : title;
    const int doubleBlank = title.indexOf ("  ");
    const auto shortForm = doubleBlank > 0 ? firstWord + "  " + title.substring (doubleBlank + 2).trim() : firstWord;

    // A title of one word is its own short form and has just failed to fit, so there is nothing
    // shorter to try.
    if (shortForm == title)
        return {};
    if (textWidth (font, shortForm) <= width)
        return shortForm;

    // Last, the build alone: a narrow bar still says which build this is.
    const auto build = buildOf (title);
    return build.isNotEmpty() && textWidth (font, build) <= width ? build : juce::String();
}

int PresetBar::controlsRightEdge() const
{
    // Tested from right to left: the bypass button lies beyond the reset button, which lies beyond
    // the name box, so the first visible one marks the edge.
    if (bypassButton->isVisible())
        return bypassButton->getRight();
    if (resetButton->isVisible())
        return resetButton->getRight();
    return nameBox->getRight();
}

int PresetBar::titleAreaStart() const
{
    return controlsRightEdge() + titleClearance;
}

juce::String PresetBar::getFittedTitle() const
{
    // This test comes before the editing one, so a style with a whole title keeps it even while a
    // name is being edited.
    if (style.wholeTitle)
        return getTitleText();
    if (editing)
        return {};
    // On a narrow bar this width can be negative; no form fits then and the title is left out.
    return fitTitle ((float) (getWidth() - style.titleRightMargin - titleAreaStart()));
}

void PresetBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff131415), 0.0f, juce::Colour (0xff0b0c0d),
                                                       (float) h));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (0xff000000));
    // Drawn after the background so that the bottom pixel row stays black as a dividing line.
    g.fillRect (0, h - 1, w, 1);

    const auto title = getFittedTitle();
    if (title.isNotEmpty())
    {
        g.setColour (theme.textColour.withAlpha ((juce::uint8) 0xb2));
        g.setFont (barFont (titleKerning));
        // Right-justified, so the title grows leftwards from the margin towards the controls.
        g.drawText (title, juce::Rectangle<int> (0, 0, juce::jmax (w - style.titleRightMargin, 0), h),
                    juce::Justification::centredRight, false);
    }
}

void PresetBar::layOutFixed (const PresetBarStyle::FixedLayout& layout)
{
    // 2 px are kept free above and below the children; the arrows use the layout's own top margin
    // on both sides instead.
    const int h = getHeight() - 4;
    const auto buttonFont = barFont (buttonKerning);
    previousArrow->setBounds (layout.previousX, layout.arrowTop, layout.arrowWidth, getHeight() - 2 * layout.arrowTop);
    nextArrow->setBounds (layout.nextX, layout.arrowTop, layout.arrowWidth, getHeight() - 2 * layout.arrowTop);
    nameBox->setBounds (layout.nameX, childTop, layout.nameWidth, h);
    nameEditor.setBounds (layout.nameX, childTop, layout.nameWidth, h);
    saveButton.setBounds (layout.saveX, childTop, layout.saveWidth, h);
    cancelButton.setBounds (layout.cancelX, childTop, layout.cancelWidth, h);
    // Shares its x with SAVE, which works because this button is hidden while a name is edited.
    resetButton->setBounds (layout.saveX, childTop, widthWithPadding (buttonFont, "SIZE RESET", layout.buttonPadding), h);
    // Follows the reset button only when there is a callback; otherwise it closes up to the name
    // box and leaves no hole.
    bypassButton->setBounds ((onSizeReset != nullptr ? resetButton->getRight() : nameBox->getRight()) + gap, childTop,
                             widthWithPadding (buttonFont, "BYPASS", layout.buttonPadding), h);
    updateButtonVisibility();
}

void PresetBar::resized()
{
    // A fixed layout replaces all the width sharing below, title fitting included.
    if (style.fixedLayout)
    {
        layOutFixed (*style.fixedLayout);
        return;
    }

    const int w = getWidth();
    const int h = getHeight() - 4;

    previousArrow->setBounds (10, childTop, arrowWidth, h);
    nextArrow->setBounds (42, childTop, arrowWidth, h);

    const int resetWidth = widthWithPadding (barFont (buttonKerning), "SIZE RESET", buttonPadding);
    const int bypassWidth = widthWithPadding (barFont (buttonKerning), "BYPASS", buttonPadding);
    const bool hasReset = onSizeReset != nullptr;
    const bool hasBypass = bypassParameter != nullptr || powerParameter != nullptr;
    // Each optional button costs its width plus one gap, and nothing when it is absent.
    const int extra = (hasReset ? resetWidth + gap : 0) + (hasBypass ? bypassWidth + gap : 0);
    // What the name box and title share. The 20 px cover the 16 px title clearance with 4 to
    // spare, so a title form allowed for below still fits when paint measures the space again.
    const float avail = (float) (w - style.titleRightMargin - nameBoxX - 20 - extra);

    const auto titleFont = barFont (titleKerning);
    const auto title = getTitleText();
    const float full = textWidth (titleFont, title);
    // Asking for 1 px less than the full width rules out the whole title and yields the next
    // shorter form.
    const auto shortTitle = fitTitle (full - 1.0f);
    // If that form is already the build alone it counts as 0 here, so that it is judged by the 160
    // px rule further down and not by the 260 px one.
    const float shortened = shortTitle == buildOf (title) ? 0.0f : textWidth (titleFont, shortTitle);
    const float build = textWidth (titleFont, buildOf (title));

    // The widest title form that leaves the name box 260 px; on a bar too narrow for any, the box
    // gives way to the build alone down to 160 px; with no title at all it takes the space.
    int nameWidth = juce::jmin ((int) avail, maxNameWidth);
    // With title widths of 200 full, 120 short and 60 for the build: avail 700 leaves 500, capped
    // at 440; avail 420 fails the full form (220) and takes the short one, 300; avail 300 takes
    // the build, 240; avail 200 would leave 140 beside the build, so the box keeps all 200.
    if (avail - full >= (float) minNameWidth)
        nameWidth = juce::jmin ((int) (avail - full), maxNameWidth);
    else if (shortened > 0.0f && avail - shortened >= (float) minNameWidth)
        nameWidth = juce::jmin ((int) (avail - shortened), maxNameWidth);
    else if (build > 0.0f && avail - build >= (float) minNarrowNameWidth)
        nameWidth = juce::jmin ((int) (avail - build), maxNameWidth);

    nameBox->setBounds (nameBoxX, childTop, nameWidth, h);
    // The editor covers exactly the name box, which is hidden while the editor shows.
    nameEditor.setBounds (nameBoxX, childTop, nameWidth, h);
    resetButton->setBounds (nameBox->getRight() + gap, childTop, resetWidth, h);
    // Placed by whether a reset callback exists, not by what is visible now, so the position is
    // also right after an edit that hid both buttons.
    bypassButton->setBounds ((hasReset ? resetButton->getRight() : nameBox->getRight()) + gap, childTop, bypassWidth,
                             h);

    updateButtonVisibility();

    const int saveWidth = widthWithPadding (barFont (saveCancelKerning), "SAVE", saveCancelPadding);
    const int cancelWidth = widthWithPadding (barFont (saveCancelKerning), "CANCEL", saveCancelPadding);
    // SAVE starts where the reset button would; the two are not shown together.
    saveButton.setBounds (nameBox->getRight() + gap, childTop, saveWidth, h);
    cancelButton.setBounds (saveButton.getRight() + 6, childTop, cancelWidth, h);
}
} // namespace qmfx::ui
