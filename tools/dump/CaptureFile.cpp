/*
 * Opens a capture with libpcap, refuses link types the frame parser does not know, and feeds the
 * frames in file order to a CaptureSession. Frames that yield no TCP segment are skipped. The
 * session is finished before a read error is looked at, so connections left open get their closing
 * lines even when the file breaks off.
 */
#include "tools/dump/CaptureFile.h"

#include "tools/dump/CaptureSession.h"

#include <pcap/pcap.h>

#include <memory>

namespace kelp::dump {

bool dumpCaptureFile(const std::string& path, const PortHints& hints, LineSink& sink, std::string* error) {
    char message[PCAP_ERRBUF_SIZE] = {};
    std::unique_ptr<pcap_t, decltype(&pcap_close)> capture(
        pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_MICRO, message), &pcap_close);
    if (!capture) {
        if (error) *error = path + ": " + message;
        return false;
    }
    const int linkType = pcap_datalink(capture.get());
    if (!isSupportedLinkType(linkType)) {
        if (error) {
            const char* name = pcap_datalink_val_to_name(linkType);
            *error = path + ": link type " + (name ? name : std::to_string(linkType)) + " is not one kelp-dump reads";
        }
        return false;
    }

    CaptureSession session(hints, sink);
    pcap_pkthdr* header = nullptr;
    const u_char* frame = nullptr;
    int rc = 0;
    while ((rc = pcap_next_ex(capture.get(), &header, &frame)) == 1) {
        // The segment's payload points into libpcap's frame buffer, so the session has to take it
        // before the next read.
        CapturedSegment segment;
        if (!parseCapturedFrame(linkType, frame, header->caplen, header->len, segment)) continue;
        segment.time = static_cast<double>(header->ts.tv_sec) + static_cast<double>(header->ts.tv_usec) / 1e6;
        session.segment(segment);
    }
    session.finish();
    if (rc == PCAP_ERROR) {
        if (error) *error = path + ": " + pcap_geterr(capture.get());
        return false;
    }
    return true;
}

}  // namespace kelp::dump
