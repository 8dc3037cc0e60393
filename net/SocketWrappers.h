// Thin wrappers over the operating system's socket calls, so that the rest of the transport never
// calls them directly. Sends and receives use the no-signal flag: a peer reset must not raise SIGPIPE.
#pragma once

struct sockaddr_in;

// Connects a non-blocking stream socket to `address`, waiting at most `timeoutMs` for the peer;
// the socket is blocking again afterwards. 0 on success, else the errno of the failure
// (ETIMEDOUT when the peer did not answer in time).
int socket_connect(int descriptor, const sockaddr_in& address, int timeoutMs);
int socket_send(int descriptor, const char* data, int size);
int socket_recv(int descriptor, char* buffer, int size);
// Shuts both directions down, which wakes a thread blocked in socket_recv on it.
void socket_shutdown(int descriptor);
void socket_close(int descriptor);
int socket_error();
void socket_sleep(unsigned int ms);
