#pragma once

/** Files embedded by qm_embed_binary (see resources/CMakeLists.txt). Each blob is followed by one
    zero byte that the size does not count, so text resources are also valid C strings. */
extern "C"
{
    // Barlow Condensed, SIL Open Font License (resources/fonts/OFL.txt).
    extern const char BarlowCondensedRegular_ttf[];
    extern const unsigned BarlowCondensedRegular_ttfSize;
    extern const char BarlowCondensedSemiBold_ttf[];
    extern const unsigned BarlowCondensedSemiBold_ttfSize;

    // The maker mark: an SVG document whose root has a "path" child with the outline.
    extern const char qm_mark_svg[];
    extern const unsigned qm_mark_svgSize;
}
