#include "effects/elkmoor/dsp/BreathEngine.h"
#include "effects/elkmoor/dsp/FittedScoreWeights.h"

namespace elkmoor::dsp
{
// Kept apart from the engine so the weight tool can build the front end without the fitted weights.
BreathEngine::BreathEngine() : BreathEngine (fittedScoreWeights()) {}
} // namespace elkmoor::dsp
