// ZELK_API marks the public interface. zelk's own code is compiled with hidden symbol visibility, so the
// shared library (libzelk.so) exports exactly what carries this mark: the C++ embedding interface of these
// headers and the C interface of zelk.h.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZELK_API __attribute__((visibility("default")))
#else
#define ZELK_API
#endif
