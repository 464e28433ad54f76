#pragma once

#include <cstdint>

// The stretch of a sampled row whose samples have all four neighbours inside the image, four
// samples at a time with AVX2: the neighbours gathered by index, weighed and rounded exactly as the
// two-at-a-time code in SampledImage.cpp does. Samples the columns from first up to the last whole
// group of four before last and returns the first column it did not sample. hiX and hiY are the
// first column's source position in 65536ths of a pixel, stepped by (stepX, stepY) per column.
// Call only where the processor has AVX2.
int sampleInsideAvx2 (std::uint32_t* line, const std::uint8_t* pixels, int lineStride, int first, int last,
                      std::int64_t hiX, std::int64_t hiY, std::int64_t stepX, std::int64_t stepY) noexcept;
