#pragma once

#include <algorithm>
#include <vector>

namespace dremmet::dsp
{
/** A fixed delay of L samples (0 passes through): each push returns the sample stored L pushes
    ago. Sized in prepare; push and clear never allocate. */
class DelayLine
{
public:
    void prepare (int lengthSamples)
    {
        length = std::max (0, lengthSamples);
        buffer.assign ((size_t) std::max (1, length), 0.0f);
        position = 0;
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        position = 0;
    }

    float push (float x) noexcept
    {
        if (length == 0)
            return x;
        const float y = buffer[(size_t) position];
        buffer[(size_t) position] = x;
        if (++position == length)
            position = 0;
        return y;
    }

    int getLength() const noexcept { return length; }

private:
    std::vector<float> buffer;
    int length = 0, position = 0;
};
} // namespace dremmet::dsp
