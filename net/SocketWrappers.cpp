#include "net/SocketWrappers.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

int socket_send(int descriptor, const char* data, int size) {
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
    return errno;
}

void socket_sleep(unsigned int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
