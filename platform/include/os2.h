// The platform's programming interface: every program includes this one
// header. Each area keeps its declarations in a header of its own.
#pragma once
#include "os2/types.h"
#if __has_include("os2/errors.h")
#include "os2/errors.h"
#endif
#if __has_include("os2/dos.h")
#include "os2/dos.h"
#endif
#if __has_include("os2/pmwin.h")
#include "os2/pmwin.h"
#endif
#if __has_include("os2/pmgpi.h")
#include "os2/pmgpi.h"
#endif
#if __has_include("os2/pmctl.h")
#include "os2/pmctl.h"
#endif
#if __has_include("os2/pmshl.h")
#include "os2/pmshl.h"
#endif
#if __has_include("os2/pmhelp.h")
#include "os2/pmhelp.h"
#endif
#if __has_include("os2/vio.h")
#include "os2/vio.h"
#endif
#if __has_include("os2/resource.h")
#include "os2/resource.h"
#endif
#if __has_include("os2/msgbind.h")
#include "os2/msgbind.h"
#endif
#if __has_include("os2/hostpath.h")
#include "os2/hostpath.h"
#endif
