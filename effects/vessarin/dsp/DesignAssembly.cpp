/*
 * Turns settings into a design and a design into the text key that identifies its engine.
 * makeDesign first looks for a reference preset that the settings reproduce; on a hit it loads
 * that preset's design and lays the differing free settings over it, otherwise it hands over to
 * designFromSettings. designKey reads a finished design, so the decay shaping has to be done
 * before it is called.
 */
#include "effects/vessarin/dsp/DesignAssembly.h"

#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/ReferencePresets.h"

#include <string>

namespace vessarin::dsp
{
Design makeDesign (const ReverbSettings& settings, const DataPack& pack)
{
    // Every preset is tried with the last argument true before any is tried with false, so for
    // mono settings a later key that matches the first way wins over an earlier one that matches
    // only the second.
    const auto matching = [&]() -> const std::string*
    {
        for (const auto& key : referencePresetKeys())
            if (matchesReferencePreset (key, settings, pack, true))
                return &key;
        if (settings.mono)
            for (const auto& key : referencePresetKeys())
                if (matchesReferencePreset (key, settings, pack, false))
                    return &key;
        return nullptr;
    }();
    if (matching != nullptr)
    {
        const auto& key = *matching;

        auto d = designFromPreset (key, pack);
        // A stored -12 survives a setting of -12.001, since the tolerance there is 0.0012.
        overrideIfDifferent (d.earlyDb, settings.early);
        overrideIfDifferent (d.tailDb, settings.tail);
        overrideIfDifferent (d.outputDb, settings.output);
        overrideIfDifferent (d.wetdry, settings.wetdry);
        overrideIfDifferent (d.predelay, settings.predelay);
        overrideIfDifferent (d.lowEqGain, settings.lowEqGain);
        overrideIfDifferent (d.highEqGain, settings.highEqGain);
        overrideIfDifferent (d.lowEqFreq, settings.lowEqFreq);
        overrideIfDifferent (d.highEqFreq, settings.highEqFreq);

        if (! nearlyEqual (settings.decay, d.decay))
        {
            d.decay = settings.decay;
            // Cleared before reshaping so that the preset's own slope, hold and step cannot
            // outlive the decay they belonged to.
            d.decayRate = 0.0;
            d.decayHold = 0.0;
            d.decayJump = 0.0;
            shapeReferenceDecay (d, pack);
        }
        return d;
    }
    return designFromSettings (settings, pack);
}

juce::String designKey (const Design& d)
{
    const auto n = [] (double v) { return formatNumber (v); };
    const auto i = [] (int64_t v) { return std::to_string (v); };
    const auto b = [] (bool v) { return std::string (v ? "1" : "0"); };

    // A new field that changes the built engine must be added here, or designs differing only in
    // that field would share one engine.
    std::string key;
    key += d.name + "|" + d.typeName + "|" + n (d.size) + "|" + n (d.time) + "|" + n (d.diffusion) + "|" + n (d.decay);
    key += "|" + n (d.bassDecay) + "|" + n (d.trebleDecay) + "|" + n (d.bassFreq) + "|" + n (d.trebleFreq);
    key += "|" + i (d.decorrelation) + "|" + n (d.feedbackK);
    key += "|" + i (d.erKind) + d.erSetName + b (d.erAtPreset) + n (d.erSeconds);
    key += "|" + i (d.tailKind) + d.tailNet.irName + d.tailNet.curveName + n (d.tailNet.gainDb) + b (d.tailNet.noSizeLaw)
         + n (d.tailNet.inputDelayMs);
    key += "|" + i (d.echoPeriod) + n (d.echoGainDb);
    key += "|" + d.headName + n (d.headMs) + n (d.crossfadeMs) + i ((int64_t) d.headTable.size());
    key += "|" + n (d.decayRate) + n (d.decayHold) + n (d.decayJump) + n (d.tailDb);
    return juce::String (key);
}
} // namespace vessarin::dsp
