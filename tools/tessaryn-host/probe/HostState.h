// What a probe process owns and a plug-in must leave as it found it, read back after the
// plug-in's code ran.
#pragma once

#include <string>

#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// Keeps the host's state as the probe set it up: the floating-point environment (MXCSR's
// rounding, flush-to-zero, denormals-are-zero and exception masks, the x87 control word), the
// numeric locale, the handlers of the signals the host relies on, the signal mask and the
// alternate signal stack (the unhandled-exception filter on Windows), the standard descriptors
// and the channel. Call once the fault reports and the channel are in place: on Linux a change
// of those signals' handlers is trapped from then on (TrapHandlerChanges), and the next
// read-back names it even when the handler was put back by then.
void KeepHostState();

// Once the plug-in's library is unloaded: the probe no longer faults on a page of its own to
// find whether its vectored exception handler still comes first (Windows), since a handler
// that the plug-in left behind would point into unmapped code.
void LibraryUnloaded();

// After a call that the host abandoned (CallAbandoning), where a fresh probe would have
// started: puts the floating-point environment back as kept and keeps the rest as it is now,
// so that what the abandoned call left is not reported, as a fresh probe would not see it.
void KeepHostStateAgain();

// What differs now from the kept state, the protection of every watched region's guard pages
// included, joined into one text; empty when nothing does. On the probe's main thread only,
// while no other thread adds or removes a watched region.
std::string HostStateChange();

// Sends the first change that a probe finds as a host-state failure; later ones add nothing.
// `after` says when ("after Init"); `where` is the call (a case number, "-" outside calls).
void ReportHostState(
    const char* after, const std::string& change, const std::string& where = "-",
    support::GuardedBuffer::Placement placement = support::GuardedBuffer::Placement::EndAtGuard);

// Reads the state back and reports a change, outside calls.
void ReadBackHostState(const char* after);

}  // namespace tessaryn::check
