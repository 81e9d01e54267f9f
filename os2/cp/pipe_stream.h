// The stream that the runtime opens for reading on a pipe's read end.
#pragma once

#include <cstdio>

namespace os2::cp {

// A buffered read stream on a pipe's read end, which it owns and closes.
// It lets a writer's output gather for a few milliseconds before taking it,
// so that a child that writes line by line does not wake the reader, and
// wait for it, on every line; a line that comes alone still arrives within
// those milliseconds, the end of the output at once. Null when no stream
// could be made.
FILE *openGatheringPipeStream(int descriptor);

} // namespace os2::cp
