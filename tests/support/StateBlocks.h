#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace qmtest
{
/** The processor's host state, as a host would save it. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands a saved state back to the processor, as a host would. */
inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** The XML of a state block or of a file's text (null when neither parses). */
inline std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
{
    if (auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        return state;
    return juce::parseXML (block.toString());
}

/** Two documents alike but for how their numbers are written: the same elements and attributes in
    the same order, texts equal, numbers equal as the floats they hold. */
inline ::testing::AssertionResult sameDocument (const juce::XmlElement& a, const juce::XmlElement& b)
{
    const auto isNumber = [] (const juce::String& t) { return t.isNotEmpty() && t.containsOnly ("0123456789.-+eE"); };
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes()
        || a.getNumChildElements() != b.getNumChildElements())
        return ::testing::AssertionFailure() << "<" << a.getTagName() << "> and <" << b.getTagName() << "> differ in shape";
    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i), va = a.getAttributeValue (i), vb = b.getAttributeValue (i);
        if (name != b.getAttributeName (i))
            return ::testing::AssertionFailure() << "attribute " << name << " against " << b.getAttributeName (i);
        const bool same = isNumber (va) && isNumber (vb) ? (float) va.getDoubleValue() == (float) vb.getDoubleValue() : va == vb;
        if (! same)
            return ::testing::AssertionFailure() << "<" << a.getTagName() << "> " << name << "=\"" << va << "\" against \"" << vb << "\"";
    }
    for (int i = 0; i < a.getNumChildElements(); ++i)
        if (auto r = sameDocument (*a.getChildElement (i), *b.getChildElement (i)); ! r)
            return r;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameDocument (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto da = documentOf (a), db = documentOf (b);
    if (da == nullptr || db == nullptr)
        return ::testing::AssertionFailure() << "not a document";
    return sameDocument (*da, *db);
}

/** XML text in JUCE's binary state wrapper; the text must parse. */
inline juce::MemoryBlock wrap (const juce::String& xmlText)
{
    const auto element = juce::parseXML (xmlText);
    jassert (element != nullptr);
    juce::MemoryBlock block;
    if (element != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}
} // namespace qmtest
