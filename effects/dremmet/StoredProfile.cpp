/*
 * Keeps a lockable copy of the engine's noise profile and moves it between the engine, XML and
 * callers. Changes made here are stored at once and posted to the engine; changes made by the
 * engine arrive when syncFromEngine sees a new publish count. The default profile is represented
 * by the flag alone, and the grids are then ignored and passed on as null pointers. Methods call
 * each other with the lock held, which works because juce::CriticalSection is re-entrant.
 */
#include "effects/dremmet/StoredProfile.h"

#include "framework/PlainValues.h"

#include <cmath>
#include <cstring>

namespace dremmet
{
namespace
{
// With 8193 points of 8 bytes a channel is 65544 bytes; decodeChannel rejects any other size.
constexpr int gridBytes = dsp::gridPoints * (int) sizeof (double);

/** The channel's doubles, or nothing when the text is not exactly one grid of usable values. */
std::vector<double> decodeChannel (const juce::String& text)
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || (int) block.getSize() != gridBytes)
        return {};
    std::vector<double> grid ((size_t) dsp::gridPoints);
    for (int i = 0; i < dsp::gridPoints; ++i)
    {
        std::uint64_t bits = 0;
        // The lowest byte is stored first, so reading from byte 7 down to byte 0 rebuilds the
        // number independently of the machine's byte order. The cast to an unsigned byte stops a
        // negative char from spreading ones into the upper bits.
        for (int b = 7; b >= 0; --b)
            bits = (bits << 8) | (std::uint8_t) block[(size_t) (i * 8 + b)];
        double v;
        std::memcpy (&v, &bits, sizeof v);
        // A NaN, an infinity or a negative power would reach the gains as NaN.
        if (! std::isfinite (v) || v < 0.0)
            return {};
        grid[(size_t) i] = v;
    }
    return grid;
}

juce::String encodeChannel (const std::vector<double>& grid)
{
    juce::MemoryBlock block ((size_t) gridBytes);
    for (int i = 0; i < dsp::gridPoints; ++i)
    {
        std::uint64_t bits;
        // memcpy takes the bit pattern without breaking the aliasing rules; shifting it out low
        // byte first gives the order decodeChannel expects.
        std::memcpy (&bits, &grid[(size_t) i], sizeof bits);
        for (int b = 0; b < 8; ++b)
            block[(size_t) (i * 8 + b)] = (char) ((bits >> (8 * b)) & 0xff);
    }
    return block.toBase64Encoding();
}
} // namespace

StoredProfile::StoredProfile (dsp::Engine& engineToFollow) : engine (engineToFollow)
{
    for (auto& g : grids)
        g.assign ((size_t) dsp::gridPoints, 0.0);
}

void StoredProfile::resetProfile()
{
    const juce::ScopedLock guard (lock);
    // The old grids stay in memory, but the flag makes them irrelevant until a new profile is
    // stored.
    storedIsDefault = true;
    engine.postProfile (nullptr, nullptr, true);
    // Marks what the engine had already published as seen, so the next sync does not restore the
    // profile just dropped.
    countSeen = engine.getPublishCount();
}

void StoredProfile::setProfile (const std::vector<double>& grid0, const std::vector<double>& grid1, bool isDefault)
{
    const juce::ScopedLock guard (lock);
    // A first grid of the wrong size turns the request into a reset to the default. A wrong-sized
    // second grid only makes both channels use the first.
    storedIsDefault = isDefault || grid0.size() != (size_t) dsp::gridPoints;
    if (! storedIsDefault)
    {
        grids[0] = grid0;
        grids[1] = grid1.size() == grid0.size() ? grid1 : grid0;
    }
    engine.postProfile (storedIsDefault ? nullptr : grids[0].data(), storedIsDefault ? nullptr : grids[1].data(), storedIsDefault);
    // The engine's older publish must not come back before it applied this one.
    countSeen = engine.getPublishCount();
}

void StoredProfile::syncFromEngine()
{
    const juce::ScopedLock guard (lock);
    // The count is read before the grids. If the engine publishes again in between, the stored
    // count is the older one, so the next sync copies once more instead of missing a change.
    const int n = engine.getPublishCount();
    if (n == countSeen)
        return;
    std::vector<double> g0, g1;
    bool published = true;
    // Leaves countSeen alone on failure, so a later sync tries again.
    if (! engine.readPublishedProfile (g0, g1, published) || g0.size() != (size_t) dsp::gridPoints)
        return;
    countSeen = n;
    storedIsDefault = published;
    grids[0] = std::move (g0);
    // Compares with grids[0] because g0 has already been moved from.
    grids[1] = g1.size() == grids[0].size() ? std::move (g1) : grids[0];
}

void StoredProfile::forgetSeenCount()
{
    const juce::ScopedLock guard (lock);
    countSeen = -1;
}

std::unique_ptr<juce::XmlElement> StoredProfile::createProfileXml (int channels)
{
    const juce::ScopedLock guard (lock);
    syncFromEngine();
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("default", storedIsDefault ? "1" : "0");
    if (! storedIsDefault)
    {
        element->setAttribute ("points", dsp::gridPoints);
        element->setAttribute ("gridMaxHz", "96000");
        // At least one channel and at most two are written: 0 gives one, 6 gives two.
        for (int c = 0; c < juce::jlimit (1, 2, channels); ++c)
        {
            auto* channel = element->createNewChildElement ("Channel");
            channel->setAttribute ("index", c);
            channel->addTextElement (encodeChannel (grids[(size_t) c]));
        }
    }
    return element;
}

void StoredProfile::readProfileXml (const juce::XmlElement* element)
{
    const juce::ScopedLock guard (lock);
    if (element == nullptr || ! element->hasAttribute ("default")
        || qmfx::readIntegerText (element->getStringAttribute ("default")) != 0 || ! element->hasAttribute ("points")
        || qmfx::readIntegerText (element->getStringAttribute ("points")) != dsp::gridPoints)
    {
        resetProfile();
        return;
    }

    std::array<std::vector<double>, 2> read;
    for (const auto* channel : element->getChildWithTagNameIterator ("Channel"))
    {
        if (! channel->hasAttribute ("index"))
            continue;
        const int index = qmfx::readIntegerText (channel->getStringAttribute ("index"));
        if (index != 0 && index != 1)
            continue;
        auto grid = decodeChannel (channel->getAllSubText());
        // A grid that fails to decode is ignored, so it does not erase a good one read earlier for
        // the same index; of several good ones the last is kept.
        if (! grid.empty())
            read[(size_t) index] = std::move (grid);
    }
    // Only now is channel 0 required, since the children may come in any order. A lone channel 1
    // is not enough and leads to the default.
    if (read[0].empty())
    {
        resetProfile();
        return;
    }
    if (read[1].empty())
        read[1] = read[0];
    setProfile (read[0], read[1], false);
}

bool StoredProfile::isDefault() const
{
    const juce::ScopedLock guard (lock);
    return storedIsDefault;
}

std::array<std::vector<double>, 2> StoredProfile::copyGrids() const
{
    const juce::ScopedLock guard (lock);
    // Two empty vectors tell the caller that the default is in use, so stale grids are not handed
    // out.
    if (storedIsDefault)
        return {};
    return grids;
}

void StoredProfile::loadIntoEngine()
{
    const juce::ScopedLock guard (lock);
    // Leaves countSeen unchanged; forgetSeenCount is the separate step that makes the next sync
    // copy again.
    engine.loadProfile (storedIsDefault ? nullptr : grids[0].data(), storedIsDefault ? nullptr : grids[1].data(), storedIsDefault);
}
} // namespace dremmet
