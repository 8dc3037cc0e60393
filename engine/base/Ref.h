// Reference counting for engine objects: Ref counts its owners, the autorelease pool holds one
// reference for the rest of the frame, and RefPtr is a smart pointer that retains what it holds.
// Engine objects live on the main thread; counts are not atomic.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when it is drained.
    Ref* autorelease();

    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;  // a new object has one reference, its creator's

private:
    unsigned referenceCount_ = 1;
};

// Objects autoreleased during a frame; the Director drains the pool at the end of every frame.
class AutoreleasePool {
public:
    // The process-wide pool of the main thread.
    static AutoreleasePool& current();

    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases every object once. Objects autoreleased while draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// A retaining pointer to a Ref-derived object.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (ptr_) ptr_->release(); }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(ptr_, o.ptr_); return *this; }
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset() { *this = RefPtr(); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.ptr_ == b; }

private:
    T* ptr_ = nullptr;
};

// The usual create(): news the object, runs its init(args...), autoreleases it; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
