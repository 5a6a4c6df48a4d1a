#pragma once

#include <array>

/** The seven band types (the engine's codes and the names preset files carry) and the lists of
    types each of the six bands offers. A band's type parameter stores an index into its list,
    never the code. Standard library only: the engine, the parameters, the presets and the display
    share it. */
namespace harvine
{
enum BandType
{
    bell = 0,
    lowShelf = 1,
    lowCut = 2,
    lowShelfRes = 3,
    highShelf = 4,
    highCut = 5,
    highShelfRes = 6,
    numBandTypes = 7
};

inline constexpr std::array<const char*, numBandTypes> bandTypeNames { "Bell",       "Low Shelf", "Low Cut",       "Low Shelf Res",
                                                                        "High Shelf", "High Cut",  "High Shelf Res" };

/** The shown (and stored) name of a type code; "Bell" for a code outside 0..6. */
constexpr const char* bandTypeName (int code) noexcept
{
    return code >= 0 && code < numBandTypes ? bandTypeNames[(size_t) code] : bandTypeNames[0];
}

/** The cuts are the two types that are switched by crossfading with the input. */
constexpr bool isCut (int code) noexcept { return code == lowCut || code == highCut; }

struct BandChoices
{
    int count;
    std::array<int, 4> codes;
};

/** The type list of a band (0..5); any other index gets the high bands' two-entry list. */
constexpr BandChoices bandChoices (int band) noexcept
{
    if (band == 0)
        return { 4, { bell, lowShelf, lowCut, lowShelfRes } };
    if (band == 5)
        return { 4, { bell, highShelf, highCut, highShelfRes } };
    if (band == 1 || band == 2)
        return { 2, { bell, lowShelf, bell, bell } };
    return { 2, { bell, highShelf, bell, bell } };
}

/** The number of types band `band` offers (4 for bands 0 and 5, else 2). */
constexpr int bandChoiceCount (int band) noexcept { return bandChoices (band).count; }

/** The type code of a band's choice; the choice is limited to the band's list first. */
constexpr int bandTypeForChoice (int band, int choice) noexcept
{
    const auto c = bandChoices (band);
    return c.codes[(size_t) (choice < 0 ? 0 : (choice >= c.count ? c.count - 1 : choice))];
}

/** The index of a type code in a band's list; -1 when the band does not offer it. */
constexpr int choiceForBandType (int band, int code) noexcept
{
    const auto c = bandChoices (band);
    for (int i = 0; i < c.count; ++i)
        if (c.codes[(size_t) i] == code)
            return i;
    return -1;
}
} // namespace harvine
