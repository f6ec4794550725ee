// The process as a whole: how it ends at once, and which signals it does not die of.
#pragma once

// Ends the process at once with `status`: no destructor, no atexit handler, no buffered stream
// runs. For a worker that is still inside a call nothing could reach, while the objects it uses
// must not be destroyed under it.
[[noreturn]] void EndProcessNow(int status);

// A peer that closes a connection, or a reader of standard output that goes away, gives write
// errors instead of ending the process. Call it first thing in main().
void IgnoreBrokenPipes();

// A write past the file-size limit (ulimit -f) fails and is reported as one on a full disk is,
// instead of ending the process with the settings or the progress unsaved. Call it first thing
// in main().
void IgnoreFileSizeSignal();
