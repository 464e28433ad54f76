/*
 * Replaces Xlib's default error handler, which ends the process, with one that ignores errors.
 */
#include "tests/window/XErrorTolerance.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
}   // namespace

void tolerateXErrors()
{
    XSetErrorHandler (ignoreXError);
}
