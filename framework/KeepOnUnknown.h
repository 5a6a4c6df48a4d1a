#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <utility>

namespace qmfx
{
/** Typed text to a plain value. `fallback` is the parameter's current plain value; a reader
    answers it (or NaN) for text it cannot read. Hosts and the value entry call readers on any
    thread, so a reader touches no shared mutable state. */
using TextReader = std::function<float (const juce::String& text, float fallback)>;

/** A reader from one that needs no fallback and answers NaN for unreadable text. */
inline TextReader withoutFallback (std::function<float (const juce::String&)> read)
{
    return [read = std::move (read)] (const juce::String& text, float)
    { return read != nullptr ? read (text) : std::nanf (""); };
}

/** A JUCE ranged parameter (AudioParameterFloat, AudioParameterChoice or AudioParameterBool)
    whose typed text is read by its own reader, with one rule shared by every product: text the
    reader cannot read leaves the parameter where it is.

    ValueParameter, ChoiceParameter and SwitchParameter are built on it. Products use them under
    their own namespace (a using-declaration or a thin derivation that orders the arguments the
    product's way); a variation a product needs becomes an option here, never a copy. */
template <typename Base>
class KeepOnUnknown : public Base
{
public:
    template <typename... BaseArgs>
    explicit KeepOnUnknown (TextReader readerIn, BaseArgs&&... baseArgs)
        : Base (std::forward<BaseArgs> (baseArgs)...), reader (std::move (readerIn))
    {
    }

    /** The reader's value for the text (given the current plain value as fallback), snapped to a
        legal value and normalised; the current normalised value when the reader answers NaN. */
    float getValueForText (const juce::String& text) const override
    {
        const float current = static_cast<const juce::AudioProcessorParameter*> (this)->getValue(); // private in the JUCE classes
        const auto& mapping = this->getNormalisableRange();
        const float plain = reader != nullptr ? reader (text, mapping.convertFrom0to1 (current)) : std::nanf ("");
        if (std::isnan (plain))
            return current;
        return mapping.convertTo0to1 (mapping.snapToLegalValue (plain));
    }

    /** The text reader given at construction. */
    const TextReader& getTextReader() const noexcept { return reader; }

private:
    TextReader reader;
};
} // namespace qmfx
