// Reading a packet capture file (libpcap: pcap or pcapng, "-" for standard input) and printing
// the records of every TCP connection in it.
#pragma once

#include "tools/dump/LineSink.h"
#include "tools/dump/PortHints.h"

#include <string>

namespace kelp::dump {

// False with a reason when the file cannot be opened or read to its end, or its link type is not
// one kelp-dump reads; what was read before a read error is still printed.
bool dumpCaptureFile(const std::string& path, const PortHints& hints, LineSink& sink, std::string* error);

}  // namespace kelp::dump
