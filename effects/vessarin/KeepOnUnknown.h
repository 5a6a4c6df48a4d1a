#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <utility>

namespace vessarin
{
/** A JUCE ranged parameter (AudioParameterFloat, AudioParameterChoice or AudioParameterBool)
    whose typed text is read by its own reader, with one rule shared by every product: text the
    reader cannot read leaves the parameter where it is.

    ValueParameter, ChoiceParameter and SwitchParameter are built on it. They are written once here
    and later products use them under their own namespace through using-declarations, so a
    variation a product needs becomes an option of the shared class, never a copy.

    The reader turns text into a plain value and answers NaN when it cannot read it. Hosts and the
    value entry call getValueForText on any thread; the reader must touch no shared mutable state. */
template <typename Base>
class KeepOnUnknown : public Base
{
public:
    /** Text to plain value; NaN for unreadable text. */
    using Reader = std::function<float (const juce::String&)>;

    template <typename... BaseArgs>
    explicit KeepOnUnknown (Reader readerIn, BaseArgs&&... baseArgs)
        : Base (std::forward<BaseArgs> (baseArgs)...), reader (std::move (readerIn))
    {
    }

    /** The normalised legal value nearest to what the text says; the current normalised value
        when the text cannot be read. Values outside the range are clamped. */
    float getValueForText (const juce::String& text) const override
    {
        const float plain = reader != nullptr ? reader (text) : std::nanf ("");
        if (std::isnan (plain))
            return static_cast<const juce::AudioProcessorParameter*> (this)->getValue(); // private in the JUCE classes

        const auto& mapping = this->getNormalisableRange();
        return mapping.convertTo0to1 (mapping.snapToLegalValue (plain));
    }

    /** The text reader given at construction. */
    const Reader& getTextReader() const noexcept { return reader; }

private:
    Reader reader;
};
} // namespace vessarin
