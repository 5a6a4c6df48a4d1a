#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace elkmoor::ui
{
/** One chart column as the charts read it. */
struct ChartColumn
{
    float score = -1.0f;     // breath score 0..100 of the candidate shown; negative: none
    float levelDb = -200.0f; // its level in dBFS
    float minGain = 1.0f;    // lowest linear gain applied within the column
    bool removing = false;   // some sample of the column was lowered
};

/** Where the engine publishes its chart columns: four rings of `size` entries and the count of
    columns written since its last reset (column n at index n mod size). Written by the audio
    thread, entries first and the count after with release. */
struct ChartRings
{
    static constexpr int size = 600;
    const std::atomic<float>* score = nullptr;
    const std::atomic<float>* levelDb = nullptr;
    const std::atomic<float>* minGain = nullptr;
    const std::atomic<bool>* removing = nullptr;
    const std::atomic<int64_t>* count = nullptr;
};

/** The editor's copy of the last 600 chart columns, oldest first. Reads the rings without a
    lock: the count (acquire) first, then the columns below it; the oldest column may be
    overwritten while it is copied, which only affects what is drawn. Message thread. */
class ChartSnapshot
{
public:
    explicit ChartSnapshot (ChartRings source);

    /** Copies the columns when new ones arrived; true when anything changed. A count that went
        back (the engine was reset) refills from scratch. */
    bool refresh();

    /** The smallest gain among the columns that arrived since the last call; 1 when none. */
    float takeMinimumGain();

    const std::array<ChartColumn, ChartRings::size>& getColumns() const noexcept { return columns; }

private:
    ChartRings source;
    std::array<ChartColumn, ChartRings::size> columns {};
    int64_t lastCount = -1;
    float minimumGain = 1.0f;
};
} // namespace elkmoor::ui
