#pragma once

#include "framework/ValueText.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/OnScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** A small processor with product-like parameters, gesture counting and real mouse dispatch for
    the GUI tests. */
namespace uitest
{
/** A number parameter as the products make them: text read with qmfx::parseNumber; text it cannot
    read answers the current value. */
class NumberParameter : public juce::AudioParameterFloat
{
public:
    NumberParameter (const juce::String& id, juce::NormalisableRange<float> valueRange, float defaultValue,
                     const juce::String& unit)
        : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, valueRange, defaultValue,
                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                                         [unit] (float v, int) { return juce::String (v, 1) + " " + unit; }))
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        double plain = 0.0;
        if (! qmfx::parseNumber (text, plain))
            return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
        return convertTo0to1 (getNormalisableRange().snapToLegalValue ((float) plain));
    }
};

/** A choice parameter as the products make them: an unknown word answers the current value. */
class WordParameter : public juce::AudioParameterChoice
{
public:
    WordParameter (const juce::String& id, const juce::StringArray& words, int defaultIndex)
        : juce::AudioParameterChoice (juce::ParameterID { id, 1 }, id, words, defaultIndex)
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        const int index = choices.indexOf (text.trim(), true);
        return index < 0 ? static_cast<const juce::AudioProcessorParameter&> (*this).getValue() : convertTo0to1 ((float) index);
    }
};

class TestProcessor : public qmtest::BareProcessor
{
public:
    TestProcessor() : qmtest::BareProcessor ("Test")
    {
        addParameter (gain = new NumberParameter ("gain", { -24.0f, 24.0f, 0.1f }, 0.0f, "dB"));
        addParameter (time = new NumberParameter ("time", { 0.0f, 500.0f }, 250.0f, "ms"));
        addParameter (mode = new WordParameter ("mode", { "Room", "Hall", "Plate" }, 0));
    }

    NumberParameter* gain = nullptr;
    NumberParameter* time = nullptr;
    WordParameter* mode = nullptr;
};

/** Counts what the host would see of one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int values = 0, begins = 0, ends = 0;
};

/** Presses and releases the mouse at a point of a component on the desktop, through its peer,
    so JUCE dispatches it as a real click (listeners, modifiers, focus). */
inline void clickAt (juce::Component& top, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    auto* peer = top.getPeer();
    jassert (peer != nullptr);
    const auto now = juce::Time::currentTimeMillis();
    // Keyboard modifiers reach mouse events through the global state the X11 peer keeps.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = modifiers.withoutMouseButtons();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                            modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers.withoutMouseButtons(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 5);
    juce::ModifierKeys::currentModifiers = saved;
}

/** Moves the pointer (no button) to a point of a component on the desktop. */
inline void moveTo (juce::Component& top, juce::Point<float> position)
{
    top.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

/** Bounds of the pixels whose colour is close to `colour`; empty when there are none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour colour, int tolerance = 24)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 0 && std::abs (c.getRed() - colour.getRed()) < tolerance
                && std::abs (c.getGreen() - colour.getGreen()) < tolerance
                && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }
        }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}
} // namespace uitest

namespace uitest
{
/** A synthetic mouse event on a component, for calling its handlers directly. */
inline juce::MouseEvent eventOn (juce::Component& c, juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 1.0f, 1.0f }, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &c, &c, now, { 1.0f, 1.0f }, now, 1, false };
}

/** A synthetic left-button event at a point of a component (click count given), for calling its
    handlers directly. */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys modifiers = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position, now, clicks, false };
}

/** A parent component shown on the (virtual) desktop, so clicks and focus work as in a host. */
struct DesktopWindow : juce::Component
{
    DesktopWindow (int w, int h)
    {
        setBounds (40, 40, w, h);
        qmtest::showOnDesktop (*this);
    }
    ~DesktopWindow() override { removeFromDesktop(); }
};
} // namespace uitest
