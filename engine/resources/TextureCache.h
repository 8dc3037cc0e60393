// TextureCache: every texture loaded from a file, keyed by its full path. Loads synchronously, or
// asynchronously on one worker thread that reads and decodes; completions are handed back on the
// main thread by processAsyncCompletions(), which the frame loop calls once per frame.
#pragma once

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class TextureCache {
public:
    // Receives the loaded texture, or null when the file is missing or not a picture.
    using AsyncCallback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    // Stops the worker and releases every texture (tests, shutdown).
    static void destroyInstance();

    // Loads (or finds) the texture of a resource name; null with one log line when the file is
    // missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // Adds pixels made in memory under a key of the caller's choosing; a key already taken keeps
    // its texture (remove it first to replace it).
    Texture2D* addImage(Image image, const std::string& key);

    // Starts loading on the worker thread. The callback runs on the main thread from a later
    // frame's processAsyncCompletions() than the one in which this was called, also when the
    // texture is cached already. Callbacks run in the order of the requests.
    void addImageAsync(const std::string& path, AsyncCallback callback);
    // Delivers the finished asynchronous loads; the frame loop calls it once per frame.
    void processAsyncCompletions();
    // Drops the callbacks of pending loads (a screen that goes away); the loads still finish.
    void unbindAllImageAsync();
    // Waits until the worker has nothing left to decode (tests and loading screens that block on
    // purpose); false when the deadline passed first. Completions still wait for a later frame.
    bool waitForPendingDecodes(std::chrono::milliseconds deadline);

    // The cached texture of a name (the same name addImage was given), or null.
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Releases every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // Where frame numbers come from. By default the cache counts its processAsyncCompletions()
    // calls and delivers a request no earlier than the second call after it (so never in the
    // frame of the request, wherever in the frame that call sits). When the frame loop gives its
    // own frame counter, a request is delivered on the first call of a later frame.
    void setFrameCounter(std::function<uint64_t()> counter);
    bool hasFrameCounter() const { return static_cast<bool>(frameCounter_); }

    ~TextureCache();

private:
    struct Decode;   // one file read and decoded by the worker
    struct Request;  // one addImageAsync call waiting for delivery

    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    void startWorker();
    void workerLoop();
    bool isDue(uint64_t requestFrame) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;

    // Main thread only.
    std::deque<std::shared_ptr<Request>> requests_;
    std::map<std::string, std::shared_ptr<Decode>> decodesInFlight_;
    std::function<uint64_t()> frameCounter_;
    uint64_t completionCalls_ = 0;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Decode>> queue_;
    bool decoding_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
