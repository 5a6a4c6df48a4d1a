/*
 * Describes how a preset record maps to parameters and to XML attributes. One table links each
 * member to a parameter id, with a tolerance or choice range; the two XML functions write and read
 * the same members under separate attribute names. Choices travel as display text and come back
 * through the typed-text readers, so changing a text or its reader affects saved presets.
 */
#include "effects/istrova/PresetValues.h"

#include "effects/istrova/Parameters.h"
#include "framework/PlainValues.h"
#include "framework/PresetFieldKinds.h"
#include "framework/ValueText.h"

#include <cmath>

namespace istrova
{
namespace
{
using S = PresetSettings;

// List order is the order in which a preset sets its parameters.
constexpr qmfx::PresetField<S> fields[] {
    qmfx::presetField<&S::input> (ids::input, 0.05f),
    qmfx::presetField<&S::output> (ids::output, 0.05f),
    qmfx::halfChoiceField<&S::compress> (ids::compress),
    qmfx::clampedChoiceField<&S::ratio, 0, 4> (ids::ratio),
    qmfx::clampedChoiceField<&S::compRelease, 0, 3> (ids::compRelease),
    qmfx::halfChoiceField<&S::deEsser> (ids::deEsser),
    qmfx::halfChoiceField<&S::limiter> (ids::limiter),
    qmfx::presetField<&S::limitLevel> (ids::limitLevel, 0.05f),
    qmfx::clampedChoiceField<&S::limitAttack, 0, 1> (ids::limitAttack),
    qmfx::clampedChoiceField<&S::limitRelease, 0, 3> (ids::limitRelease),
    qmfx::clampedChoiceField<&S::analog, 0, 3> (ids::analog),
};
} // namespace

qmfx::PresetFieldList<PresetSettings> presetFields() { return qmfx::fieldList (fields); }

void presetToXml (juce::XmlElement& e, const PresetSettings& v)
{
    // Attribute names differ from parameter ids in places ("compRelease" against "comp_release")
    // and must match those in presetFromXml.
    qmfx::setFloatAttribute (e, "input", v.input);
    qmfx::setFloatAttribute (e, "output", v.output);
    e.setAttribute ("compress", v.compress != 0 ? 1 : 0);
    // Index 3 is written as "4:1"; on reading, the leading 4 leads back to index 3.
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
        // NaN is tested first because clamping can't bring it into range. Numbers bypass the
        // typed-text readers: a limitLevel of -12 is clamped to 4, whereas typed text would take
        // it as dBFS and give 12.
        return std::isnan (x) ? fallback : (float) juce::jlimit ((double) low, (double) high, x);
    };
    const auto flag = [&e] (const char* name, int fallback) {
        // Any nonzero integer counts as on, so 2 becomes 1.
        return e.hasAttribute (name) ? (e.getIntAttribute (name) != 0 ? 1 : 0) : fallback;
    };
    const auto choice = [&e] (const char* name, int fallback, int (*read) (const juce::String&, int)) {
        // The fallback serves twice: for a missing attribute, and inside the reader for text it
        // doesn't recognise.
        return e.hasAttribute (name) ? read (e.getStringAttribute (name), fallback) : fallback;
    };
    // The fallbacks repeat the defaults in PresetSettings and parameterTable, so a change to one
    // belongs in all three.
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
