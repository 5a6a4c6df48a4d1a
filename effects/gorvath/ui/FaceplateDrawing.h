#pragma once

#include "framework/ui/TextureGenerator.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

/** The faceplate's drawing: halo text, outlined ticks, value-list knob scales, framed sections and
    the seeded blob texture. Angles are radians clockwise from twelve o'clock. Message thread. */
namespace gorvath::ui
{
namespace plate
{
    constexpr juce::uint32 plate = 0xff4e592d;
    constexpr juce::uint32 halo = 0xff111209;
    constexpr juce::uint32 legend = 0xffefe7cf;
    constexpr juce::uint32 caption = 0xffcfc6aa;
    constexpr juce::uint32 nameplate = 0xff1b1a16;
} // namespace plate

/** The texture's generator, started from the hum remover's own seed. */
struct TextureGenerator : qmfx::ui::TextureGenerator
{
    static constexpr std::uint64_t seed = 0x5eed1981;
    TextureGenerator() noexcept : qmfx::ui::TextureGenerator (seed) {}
};

void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height,
                       juce::Colour colour, float kerning);

void drawTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle,
               float thickness, juce::Colour colour);

/** Ticks and labels at the values' angles (mapping to 0..1, swept over -150..+150 degrees);
    highlighted labels are larger with a longer tick. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, const std::function<float (double)>& mapping,
                    const std::vector<double>& ticks, const std::vector<double>& labels,
                    const std::vector<double>& highlighted);

void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title);

void drawSwitchLegends (juce::Graphics& g, float x, const juce::String& upper, const juce::String& lower);

/** One irregular blob of ten draws; the points are rotated by `rotation` about the centre. */
void drawBlob (juce::Graphics& g, TextureGenerator& generator, float cx, float cy, float rx, float ry, float rotation,
               juce::Colour colour);

/** Blobs on a jittered grid over `area`; answers how many were drawn. */
int scatterBlobs (juce::Graphics& g, TextureGenerator& generator, juce::Rectangle<float> area, float spacing,
                  float probability, float sizeMin, float sizeMax, float aspectMin, float aspectMax,
                  float rotationSpread, juce::Colour colour);
} // namespace gorvath::ui
