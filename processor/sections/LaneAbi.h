#pragma once

// The sections' code is compiled into the baseline files and, with other instructions enabled,
// into the per-instruction-set kernel files. A kernel file defines TOVREL_KERNEL_FILE before its
// includes, which puts all of that code in an unnamed namespace there: internal to the file, so
// that no copy of an inline function compiled for AVX2 can stand in for the baseline one at link
// time (the linker keeps one copy of each, and an AVX2 copy would crash processors without AVX2).
// No type of these scopes crosses between the files: the kernels take plain floats and lanes.
#ifdef TOVREL_KERNEL_FILE
# define TOVREL_LANE_SCOPE_BEGIN                                                                                       \
  namespace                                                                                                            \
  {
# define TOVREL_LANE_SCOPE_END }
#else
# define TOVREL_LANE_SCOPE_BEGIN
# define TOVREL_LANE_SCOPE_END
#endif
