#include "effects/vessarin/dsp/ReverbSettings.h"

namespace vessarin::dsp
{
const std::vector<std::string>& typeKeys()
{
    static const std::vector<std::string> keys { "Hall1",  "Hall2",   "Room",      "Chamber",
                                                 "Church", "Plate1",  "Plate2",    "Reverse",
                                                 "Gated",  "NonLinear", "EchoVerb", "ResoVerb" };
    return keys;
}
} // namespace vessarin::dsp
