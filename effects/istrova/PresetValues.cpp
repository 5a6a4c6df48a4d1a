#include "effects/istrova/PresetValues.h"
#include "framework/PlainValues.h"

#include "effects/istrova/Parameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace istrova
{
bool PresetSettings::matches (const PresetSettings& o) const noexcept
{
    return std::abs (input - o.input) <= 0.05f && std::abs (output - o.output) <= 0.05f
           && std::abs (limitLevel - o.limitLevel) <= 0.05f && compress == o.compress && ratio == o.ratio
           && compRelease == o.compRelease && deEsser == o.deEsser && limiter == o.limiter && limitAttack == o.limitAttack
           && limitRelease == o.limitRelease && analog == o.analog;
}

void presetToXml (juce::XmlElement& e, const PresetSettings& v)
{
    qmfx::setFloatAttribute (e, "input", v.input);
    qmfx::setFloatAttribute (e, "output", v.output);
    e.setAttribute ("compress", v.compress != 0 ? 1 : 0);
    e.setAttribute ("ratio", ratioText (v.ratio));
    e.setAttribute ("compRelease", compReleaseText (v.compRelease));
    e.setAttribute ("deEsser", v.deEsser != 0 ? 1 : 0);
    e.setAttribute ("limiter", v.limiter != 0 ? 1 : 0);
    qmfx::setFloatAttribute (e, "limitLevel", v.limitLevel);
    e.setAttribute ("limitAttack", limitAttackText (v.limitAttack));
    e.setAttribute ("limitRelease", limitReleaseText (v.limitRelease));
    e.setAttribute ("analog", analogText (v.analog));
}

PresetSettings presetFromXml (const juce::XmlElement& e)
{
    PresetSettings v;
    // The leading number of the text (0 when none); a NaN counts as missing.
    const auto number = [&e] (const char* name, float fallback, float low, float high) {
        if (! e.hasAttribute (name))
            return fallback;
        double x = 0.0;
        if (! qmfx::parseNumber (e.getStringAttribute (name), x))
            x = 0.0;
        return std::isnan (x) ? fallback : (float) juce::jlimit ((double) low, (double) high, x);
    };
    const auto flag = [&e] (const char* name, int fallback) {
        return e.hasAttribute (name) ? (e.getIntAttribute (name) != 0 ? 1 : 0) : fallback;
    };
    const auto choice = [&e] (const char* name, int fallback, int (*read) (const juce::String&, int)) {
        return e.hasAttribute (name) ? read (e.getStringAttribute (name), fallback) : fallback;
    };
    v.input = number ("input", -6.0f, -24.0f, 18.0f);
    v.output = number ("output", 0.0f, -18.0f, 18.0f);
    v.compress = flag ("compress", 1);
    v.ratio = juce::jlimit (0, 4, choice ("ratio", 3, ratioFromText));
    v.compRelease = juce::jlimit (0, 3, choice ("compRelease", 3, compReleaseFromText));
    v.deEsser = flag ("deEsser", 0);
    v.limiter = flag ("limiter", 0);
    v.limitLevel = number ("limitLevel", 12.0f, 4.0f, 12.0f);
    v.limitAttack = juce::jlimit (0, 1, choice ("limitAttack", 0, limitAttackFromText));
    v.limitRelease = juce::jlimit (0, 3, choice ("limitRelease", 3, limitReleaseFromText));
    v.analog = juce::jlimit (0, 3, choice ("analog", 0, analogFromText));
    return v;
}
} // namespace istrova
