/*
 * Ties the right bands and output to the left ones through stored offsets, along two paths.
 * rightFromLeft computes the right settings directly from left settings and the atomic offsets,
 * while follow writes the same derived values into the right parameters. Both go through
 * linkedBand and linkedOutput, so they agree on rounding and limits. follow tells an edit of the
 * right side from its own writes by comparing with the values last seen, so a write there must
 * also refresh that memory.
 */
#include "effects/harvine/LinkFollower.h"

#include "effects/harvine/Parameters.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace harvine
{
namespace
{
// How far a right value must move to count as an edit: on, type, gain, freq, q.
constexpr float tolerance[numBandFields] = { 0.5f, 0.5f, 0.01f, 0.5f, 0.0001f };

// Gain gives a difference in dB, freq the log2 and q the natural logarithm of the ratio: 1000 Hz
// left and 2000 Hz right give 1. Equal values give an exact 0, which linkedBand takes as "copy the
// left field".
double offsetBetween (int field, double left, double right)
{
    if (field == fieldGain)
        return right - left;
    if (right == left)
        return 0.0;
    return field == fieldFreq ? std::log2 (right / left) : std::log (right / left);
}

double fieldOf (const dsp::BandSettings& b, int field)
{
    switch (field)
    {
        case fieldOn: return b.on ? 1.0 : 0.0;
        case fieldGain: return b.gain;
        case fieldFreq: return b.freq;
        case fieldQ: return b.q;
        default: return 0.0;
    }
}
} // namespace

// On and type come over with the copy of the left band; a field whose offset is exactly 0 is
// neither rounded nor clamped by its own step.
dsp::BandSettings linkedBand (const dsp::BandSettings& band, float gainOffset, float freqOffset, float qOffset) noexcept
{
    auto r = band;
    if (gainOffset != 0.0f)
        r.gain = juce::jlimit (-18.0, 18.0, std::round ((gainOffset + band.gain) * 10.0) / 10.0);
    // Offset 1 turns 1500 Hz into 3000 Hz, and 15000 Hz into 30000, which is cut to 21357. The
    // stored offset is not cut, so the full distance returns when the left moves down again.
    if (freqOffset != 0.0f)
        r.freq = juce::jlimit (16.0, 21357.0, std::round (std::exp2 ((double) freqOffset) * band.freq));
    if (qOffset != 0.0f)
        r.q = snapQ (juce::jlimit (0.26, 6.5, std::exp ((double) qOffset) * band.q));
    // Comes after the q offset and applies with offset 0 too, since a shifted or a copied q can
    // lie outside the shelf limits.
    if (r.type != bell)
        r.q = limitQForType ((float) r.q, true);
    return r;
}

double linkedOutput (double output, float offset) noexcept
{
    if (offset == 0.0f)
        return output;
    return juce::jlimit (-24.0, 12.0, std::round ((offset + output) * 10.0) / 10.0);
}

LinkFollower::LinkFollower (juce::AudioProcessorValueTreeState& p) : parameters (p) {}

// Expects the left bands and left output to be filled in already. The offsets are loaded
// separately and relaxed, so a concurrent edit can show in one field before another.
void LinkFollower::rightFromLeft (dsp::EngineSettings& s) const noexcept
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
        s.right[b] = linkedBand (s.left[b], offsets[b].gain.load (std::memory_order_relaxed), offsets[b].freq.load (std::memory_order_relaxed),
                                 offsets[b].q.load (std::memory_order_relaxed));
    s.rightOutput = linkedOutput (s.leftOutput, outputOffset.load (std::memory_order_relaxed));
}

float LinkFollower::plain (const juce::String& id) const
{
    auto* p = parameters.getParameter (id);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

void LinkFollower::setPlain (const juce::String& id, float value) { qmfx::setPlainValue (parameters, id, value); }

dsp::BandSettings LinkFollower::leftBand (int band) const
{
    dsp::BandSettings b;
    b.on = plain (bandParamId (band, fieldOn, false)) > 0.5f;
    b.type = bandTypeForChoice (band, qmfx::roundChoiceValue (plain (bandParamId (band, fieldType, false))));
    b.gain = plain (bandParamId (band, fieldGain, false));
    b.freq = plain (bandParamId (band, fieldFreq, false));
    b.q = plain (bandParamId (band, fieldQ, false));
    return b;
}

float LinkFollower::getOffset (int band, int field) const noexcept
{
    const auto& o = offsets[(size_t) band];
    return field == fieldGain ? o.gain.load() : field == fieldFreq ? o.freq.load() : field == fieldQ ? o.q.load() : 0.0f;
}

bool LinkFollower::isEngaged() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return engaged;
}

void LinkFollower::engage()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    engageLocked();
}

// The caller holds the lock. The right values are stored as last seen, so the follow pass that
// engages does not take them for edits.
void LinkFollower::engageLocked()
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& o = offsets[(size_t) b];
        for (int field = 0; field < numBandFields; ++field)
            lastRight[(size_t) b][(size_t) field] = plain (bandParamId (b, field, true));
        const auto& right = lastRight[(size_t) b];
        o.gain.store ((float) offsetBetween (fieldGain, plain (bandParamId (b, fieldGain, false)), right[fieldGain]));
        o.freq.store ((float) offsetBetween (fieldFreq, plain (bandParamId (b, fieldFreq, false)), right[fieldFreq]));
        o.q.store ((float) offsetBetween (fieldQ, plain (bandParamId (b, fieldQ, false)), right[fieldQ]));
    }
    lastRightOut = plain (ids::rightOut);
    outputOffset.store (lastRightOut - plain (ids::output));
    engaged = true;
    // Pairs with the acquire load in isValid: a thread that sees true also sees the offsets stored
    // above.
    offsetsValid.store (true, std::memory_order_release);
}

// The offset values stay but no longer count. If the link parameter is still on, the next follow
// engages again and samples new ones.
void LinkFollower::release()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    engaged = false;
    offsetsValid.store (false, std::memory_order_release);
}

// The last seen right value is left alone, so the next follow finds no edit there and writes the
// left's value to the right.
void LinkFollower::clearOffset (int band, int field)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    if (! engaged || band < 0 || band >= numBands)
        return;
    auto& o = offsets[(size_t) band];
    if (field == fieldGain)
        o.gain.store (0.0f);
    else if (field == fieldFreq)
        o.freq.store (0.0f);
    else if (field == fieldQ)
        o.q.store (0.0f);
}

void LinkFollower::clearOutputOffset()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    if (engaged)
        outputOffset.store (0.0f);
}

void enforceShelfQ (juce::AudioProcessorValueTreeState& parameters, bool right)
{
    for (int b = 0; b < numBands; ++b)
    {
        auto* type = parameters.getParameter (bandParamId (b, fieldType, right));
        if (type == nullptr)
            continue;
        const int code = bandTypeForChoice (b, qmfx::roundChoiceValue (type->convertFrom0to1 (type->getValue())));
        auto* qParameter = parameters.getParameter (bandParamId (b, fieldQ, right));
        if (qParameter == nullptr)
            continue;
        const float q = qParameter->convertFrom0to1 (qParameter->getValue());
        if (code != bell && limitQForType (q, true) != q)
            qmfx::setPlainValue (parameters, bandParamId (b, fieldQ, right), limitQForType (q, true));
    }
}

void LinkFollower::follow()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    const bool linkOn = plain (ids::link) > 0.5f;
    if (linkOn && ! engaged)
        engageLocked();
    else if (! linkOn && engaged)
    {
        engaged = false;
        offsetsValid.store (false, std::memory_order_release);
    }
    if (! engaged)
        return;

    for (int b = 0; b < numBands; ++b)
    {
        auto& last = lastRight[(size_t) b];
        // On and type are kept equal on both sides; a change on the right wins.
        for (int field : { (int) fieldOn, (int) fieldType })
        {
            const auto rightId = bandParamId (b, field, true), leftId = bandParamId (b, field, false);
            const float r = plain (rightId), l = plain (leftId);
            // Right "on" last seen as 1 and now 0 differs by 1, more than 0.5, so the left is
            // switched off too. Testing this before the left-right difference is what lets the
            // right win.
            if (std::abs (r - last[(size_t) field]) > tolerance[field])
            {
                setPlain (leftId, r);
                last[(size_t) field] = r;
            }
            else if (std::abs (r - l) > tolerance[field])
            {
                setPlain (rightId, l);
                // Read back instead of copied from l, so the next pass compares with what the
                // parameter really holds.
                last[(size_t) field] = plain (rightId);
            }
        }

        const auto left = leftBand (b);
        auto& o = offsets[(size_t) b];
        std::atomic<float>* offsetOf[numBandFields] = { nullptr, nullptr, &o.gain, &o.freq, &o.q };
        bool moved = false;
        for (int field : { (int) fieldGain, (int) fieldFreq, (int) fieldQ })
        {
            const float r = plain (bandParamId (b, field, true));
            if (std::abs (r - last[(size_t) field]) > tolerance[field])
            {
                offsetOf[field]->store ((float) offsetBetween (field, fieldOf (left, field), r));
                last[(size_t) field] = r;
                moved = true;
            }
        }
        // An edited band is not written in this pass; the next one derives it from the new offset.
        if (moved)
            continue;

        const auto expected = linkedBand (left, o.gain.load(), o.freq.load(), o.q.load());
        for (int field : { (int) fieldGain, (int) fieldFreq, (int) fieldQ })
        {
            const auto id = bandParamId (b, field, true);
            // A tenth of the edit tolerance (0.001 dB, 0.05 Hz, 0.00001 in q), so deviations too
            // small to count as edits are still corrected.
            if (std::abs (plain (id) - fieldOf (expected, field)) > tolerance[field] * 0.1)
            {
                setPlain (id, (float) fieldOf (expected, field));
                last[(size_t) field] = plain (id);
            }
        }
    }

    const float rightOut = plain (ids::rightOut), leftOut = plain (ids::output);
    // The output follows the band scheme: a right move of more than 0.01 dB becomes the new
    // offset, otherwise the right is brought to the derived value.
    if (std::abs (rightOut - lastRightOut) > 0.01f)
    {
        outputOffset.store (rightOut - leftOut);
        lastRightOut = rightOut;
    }
    else
    {
        const double expected = linkedOutput (leftOut, outputOffset.load());
        if (std::abs (rightOut - expected) > 0.001)
        {
            setPlain (ids::rightOut, (float) expected);
            lastRightOut = plain (ids::rightOut);
        }
    }
}
} // namespace harvine
