// A process-wide instance made on first use and kept for the process (Singleton<T>::instance()).
#pragma once

template <typename T>
class Singleton {
public:
    static T* instance() {
        if (s_instance == nullptr)
            s_instance = new T();
        return s_instance;
    }
    // Frees the instance (tests); the next instance() makes a new one.
    static void destroy() {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
