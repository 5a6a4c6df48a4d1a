#pragma once

// Shared pieces of the equalizer's editor tests: a processor with its parameters by id, synthetic
// mouse events and wheel details, and painting a component into an image.

#include "effects/harvine/HarvineAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace harvinetest
{
using Mods = juce::ModifierKeys;

/** A mouse event at a point of a component; a left press unless `mods` names a button. */
inline juce::MouseEvent event (juce::Component& c, juce::Point<float> at, Mods mods = {}, int clicks = 1)
{
    if (! mods.isAnyMouseButtonDown())
        mods = mods.withFlags (Mods::leftButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, clicks, false };
}

inline juce::MouseWheelDetails wheel (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails w {};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

inline juce::Image paintOf (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

struct Processor
{
    explicit Processor (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo) : p (layout) {}

    juce::RangedAudioParameter& operator[] (const juce::String& id)
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (p.getParameters().getParameter (id));
    }
    float plain (const juce::String& id)
    {
        auto& param = (*this)[id];
        return param.getNormalisableRange().snapToLegalValue (param.convertFrom0to1 (param.getValue()));
    }
    void set (const juce::String& id, float plainValue)
    {
        auto& param = (*this)[id];
        param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
    }

    HarvineAudioProcessor p;
};
} // namespace harvinetest
