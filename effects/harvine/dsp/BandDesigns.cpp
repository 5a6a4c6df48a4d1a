/*
 * Binds the table-driven designs to the one set of tables embedded in the library. Each design
 * function passes designTables() on to the overload that takes tables, so callers need not carry
 * them and no design maths happens here.
 */
#include "effects/harvine/dsp/BandDesigns.h"

// Emitted by qm_embed_binary: the generated tables (tools/harvine_tables), 8-byte aligned.
extern "C"
{
    // C linkage keeps the symbol names unmangled, as the linker needs to find the embedded data.
    extern const char harvine_tables_bin[];
    extern const unsigned harvine_tables_binSize;
}

namespace harvine::dsp
{
const DesignTables& designTables() noexcept
{
    // The blob is little-endian doubles, which is this machine's own layout.
    static const DesignTables tables = DesignTables::over (reinterpret_cast<const double*> (harvine_tables_bin));
    return tables;
}

BiquadPair designBand (int type, double gainDb, double freq, double q, double fs) noexcept
{
    // The added first argument selects the other overload; without it the call would resolve to
    // this function and recurse.
    return designBand (designTables(), type, gainDb, freq, q, fs);
}

Biquad designBell (double gainDb, double f0, double q, double fs) noexcept { return designBell (designTables(), gainDb, f0, q, fs); }

double bellBandwidthFactor (double gainDb, double w0, double q) noexcept { return bellBandwidthFactor (designTables(), gainDb, w0, q); }

double bellTableLookup (bool second, double w0, double l) noexcept
{
    const auto& t = designTables();
    // Table, column count and range must be switched together, because the lookup derives its
    // column and row offsets from them.
    return second ? bellTableLookup (t, t.secondBell, tableShape::secondColumns, tableShape::secondRange, w0, l)
                  : bellTableLookup (t, t.firstBell, tableShape::firstColumns, tableShape::firstRange, w0, l);
}

Biquad designShelf (bool high, double gainDb, double f0, double q, double fs) noexcept
{
    return designShelf (designTables(), high, gainDb, f0, q, fs);
}

ShelfCorrection shelfCorrection (double gainDb, double q) noexcept { return shelfCorrection (designTables(), gainDb, q); }

BiquadPair designCut (bool high, double f0, double q, double fs) noexcept { return designCut (designTables(), high, f0, q, fs); }
} // namespace harvine::dsp
