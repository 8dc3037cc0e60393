// Shared by the server benchmarks: a kelp-server whose threads are pinned to one CPU (so the
// figures are "one core"), accounts made directly in its store, and the resident memory.
#pragma once

#include "server/host/KelpServer.h"

#include <sched.h>

#include <memory>
#include <string>

namespace kelp::server::bench {

// Puts the calling thread on the first CPU it may use (threads it starts later inherit it);
// returns the mask it had.
cpu_set_t pinToOneCpu();

// Starts a server with a silent log; its loop thread and its `hashThreads` workers all run on
// one CPU. Aborts the benchmark binary when it cannot start.
std::unique_ptr<KelpServer> startPinnedServer(ServerOptions options);

// Makes accounts "<prefix>0" … with the password digest of "bench" at the server's cost.
void makeAccounts(KelpServer& server, const std::string& prefix, int count);

// Resident set size of this process in bytes.
long residentBytes();
// Heap bytes in use (malloc's count), finer than the resident size for small objects.
long heapBytesInUse();

// Raises the open-file limit to its hard maximum; returns the new soft limit.
long raiseFileLimit();

}  // namespace kelp::server::bench
