/*
 * Each wrapper works on a plain descriptor and keeps no state. Connecting is the only call with
 * logic of its own: it starts the attempt, polls until a fixed deadline, fetches the outcome and
 * switches the descriptor to blocking mode.
 */
#include "net/SocketWrappers.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

int socket_connect(int descriptor, const sockaddr_in& address, int timeoutMs) {
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return errno;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            // Recomputed from the deadline on each turn, so interrupted polls do not extend the
            // wait. Rounding up turns 0.4 ms into 1, where rounding down would give up early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ETIMEDOUT;
            pollfd p{descriptor, POLLOUT, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready > 0) break;
            if (ready < 0 && errno != EINTR) return errno;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // The descriptor also becomes writable when the attempt fails, so only SO_ERROR tells
        // success from refusal.
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
        if (error != 0) return error;
    }
    // The receive thread blocks in recv on it from now on.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

int socket_send(int descriptor, const char* data, int size) {
    // A negative size would turn into a huge size_t in the cast.
    if (size < 0) return -1;
    return static_cast<int>(::send(descriptor, data, static_cast<size_t>(size), MSG_NOSIGNAL));
}

int socket_recv(int descriptor, char* buffer, int size) {
    if (size < 0) return -1;
    return static_cast<int>(::recv(descriptor, buffer, static_cast<size_t>(size), MSG_NOSIGNAL));
}

void socket_shutdown(int descriptor) {
    ::shutdown(descriptor, SHUT_RDWR);
}

void socket_close(int descriptor) {
    ::close(descriptor);
}

int socket_error() {
    // errno belongs to the calling thread and later calls may overwrite it, so read it right after
    // the failure.
    return errno;
}

void socket_sleep(unsigned int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
