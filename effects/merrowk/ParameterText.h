#pragma once

#include "framework/FetTexts.h"

/** The FET compressor's value texts and typed-text readers live in the framework, where the later
    compressors read them too; here they keep their product names (merrowk::levelToText, ...). */
namespace merrowk
{
using namespace qmfx::fet;
} // namespace merrowk
