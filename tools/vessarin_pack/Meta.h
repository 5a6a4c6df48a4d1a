#pragma once

#include "Catalogue.h"
#include "Json.h"

#include <vector>

namespace vessarin::pack
{
/** The model description "meta": every law, template, table and reference preset, with its
    top-level keys in the order readers and people expect. */
Json buildMeta (const std::vector<SetSpec>& sets);

/** Tail templates: measured-network name, the reference preset it belongs to and its gain curve. */
struct TailTemplateSpec
{
    const char* irName;
    const char* presetKey;
    const char* readType;   // type of the size law
    double readSize;
    int variant;            // decorrelation it was measured at
    const char* curveKey;
};
const std::vector<TailTemplateSpec>& tailTemplates();

/** Echo constants shared by the design laws and the reference echo preset. */
constexpr int echoPick = 4569;          // samples at 48 kHz
constexpr double echoPerVariation = 0.015;
} // namespace vessarin::pack
