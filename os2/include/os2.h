/*
 * The OS/2 programming interface as this program uses it: Control Program,
 * Presentation Manager, GPI, the C runtime's extras and module resources,
 * and the few calls of this layer that OS/2 does not have (os2/extensions.h).
 */
#ifndef OS2_H
#define OS2_H

#include "os2/types.h"
#include "os2/dos.h"
#include "os2/win.h"
#include "os2/gpi.h"
#include "os2/crt.h"
#include "os2/resources.h"
#include "os2/extensions.h"

#endif
