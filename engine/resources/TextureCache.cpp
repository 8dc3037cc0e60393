/*
 * Maps file paths to textures, loading them at once or through a worker thread. An asynchronous
 * request goes into requests_, and its file into queue_ as a Decode that requests for the same key
 * share. The worker fills in the Decode, and processAsyncCompletions turns it into a texture on
 * the main thread and runs the callbacks in request order. The worker touches only the queue, the
 * flags and the Decode, under mutex_; textures_, requests_ and decodesInFlight_ belong to the main
 * thread and take no lock.
 */
#include "engine/resources/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

// Shared by the worker and the requests that wait for the file, so it lives until the last of them
// lets go.
struct TextureCache::Decode {
    std::string fullPath;
    // Written by the worker under the cache's mutex.
    bool done = false;
    // Meaningful only once `done` is set, like the image and the error.
    bool ok = false;
    Image image;
    std::string error;
    // Main thread: whether a failure was logged already (several requests may share a decode).
    bool reported = false;
};

struct TextureCache::Request {
    std::string key;
    std::shared_ptr<Decode> decode;  // null when the texture was cached or the file missing
    AsyncCallback callback;
    // The frame number, or the count of completion calls, at the time of the request; isDue
    // compares against it.
    uint64_t frame = 0;
};

namespace {

std::unique_ptr<TextureCache>& instanceSlot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}

// Runs on the main thread and on the worker, so it uses only its arguments and no member of the
// cache.
bool loadImageFile(const std::string& fullPath, Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::readFileAtPath(fullPath, bytes)) {
        error = "cannot read the file";
        return false;
    }
    return decodeImage(bytes.data(), bytes.size(), image, &error);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new TextureCache());
    return instance.get();
}

void TextureCache::destroyInstance() { instanceSlot().reset(); }

TextureCache::~TextureCache() {
    {
        // The flag is set under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep. The join then waits for a decode in progress, while files
        // still queued are left undecoded.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Falls back to the name itself when it resolves to no file, so a key equal to the path means
// either an unresolved name or one that was already full. Callers check that the file exists only
// in that case.
std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string key = keyFor(path);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();

    Image image;
    std::string error = "file not found";
    if (key == path && !FileUtils::getInstance()->isFileExist(path)) {
        logWarn("TextureCache: cannot load %s (%s)", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!loadImageFile(key, image, error)) {
        logWarn("TextureCache: cannot load %s (%s)", path.c_str(), error.c_str());
        return nullptr;
    }
    // The cache's reference keeps the texture alive after the autorelease; the caller gets a
    // borrowed pointer.
    Texture2D* texture = Texture2D::createWithImage(std::move(image), key);
    if (texture != nullptr) textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithImage(std::move(image), key);
    if (texture != nullptr) textures_[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
    auto request = std::make_shared<Request>();
    request->key = keyFor(path);
    request->callback = std::move(callback);
    request->frame = frameCounter_ ? frameCounter_() : completionCalls_;

    // A cached or missing texture also becomes a request, only without a decode, so its callback
    // waits its turn like the others.
    const bool cached = textures_.count(request->key) != 0;
    const bool missing = !cached && request->key == path && !FileUtils::getInstance()->isFileExist(path);
    if (!cached && !missing) {
        // A second request for a file still being decoded finds the entry here and shares it, so
        // the file is read once.
        auto& decode = decodesInFlight_[request->key];
        if (!decode) {
            decode = std::make_shared<Decode>();
            decode->fullPath = request->key;
            startWorker();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                queue_.push_back(decode);
            }
            wake_.notify_one();
        }
        request->decode = decode;
    }
    requests_.push_back(std::move(request));
}

// Without a frame counter, a request made at count 5 is held back at call 6 and delivered from
// call 7 on. With one, a request from frame 10 is due as soon as the counter shows 11.
bool TextureCache::isDue(uint64_t requestFrame) const {
    if (frameCounter_) return frameCounter_() > requestFrame;
    return completionCalls_ >= requestFrame + 2;
}

void TextureCache::processAsyncCompletions() {
    // Counted before the loop, so a request made inside a callback bears the new count and is not
    // due within this same call.
    ++completionCalls_;
    while (!requests_.empty()) {
        std::shared_ptr<Request> request = requests_.front();
        if (!isDue(request->frame)) break;
        if (request->decode) {
            std::lock_guard<std::mutex> lock(mutex_);
            // An unfinished decode stops the whole loop, even if later requests are ready; this is
            // what keeps callbacks in request order. Once `done` has been seen under the lock the
            // worker no longer touches the decode, so the code below reads it without locking.
            if (!request->decode->done) break;
        }
        // Taken off the queue before the callback runs, because the callback may add requests or
        // unbind the pending ones; the local pointer keeps this one alive.
        requests_.pop_front();

        Texture2D* texture = nullptr;
        // The texture may have arrived since the request, through addImage or an earlier request
        // for the same key; that one is used and not replaced.
        if (auto it = textures_.find(request->key); it != textures_.end()) {
            texture = it->second.get();
        } else if (request->decode && request->decode->ok) {
            texture = Texture2D::createWithImage(std::move(request->decode->image), request->key);
            if (texture != nullptr) textures_[request->key] = texture;
        } else if (!request->decode) {
            logWarn("TextureCache: cannot load %s (file not found)", request->key.c_str());
        } else if (!request->decode->reported) {
            request->decode->reported = true;
            logWarn("TextureCache: cannot load %s (%s)", request->key.c_str(), request->decode->error.c_str());
        }
        if (request->decode) {
            auto inFlight = decodesInFlight_.find(request->key);
            // Compared by identity because the key may by now belong to a newer decode, started
            // after this one was taken out.
            if (inFlight != decodesInFlight_.end() && inFlight->second == request->decode) {
                decodesInFlight_.erase(inFlight);
            }
        }
        // Hold the texture through the callback, which may remove it from the cache.
        RefPtr<Texture2D> keep(texture);
        if (request->callback) request->callback(texture);
    }
}

// The requests stay queued without a callback, so their textures still reach the cache.
void TextureCache::unbindAllImageAsync() {
    for (auto& request : requests_) request->callback = nullptr;
}

bool TextureCache::waitForPendingDecodes(std::chrono::milliseconds deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue alone is not enough: the worker takes a file off the queue before decoding
    // it, and decoding_ covers that stretch.
    return idle_.wait_for(lock, deadline, [this] { return queue_.empty() && !decoding_; });
}

void TextureCache::startWorker() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a file queued before the thread got here is
        // not missed.
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Decode> decode = queue_.front();
        queue_.pop_front();
        decoding_ = true;
        // Reading and decoding run unlocked, so the main thread can queue more files and check
        // finished ones meanwhile. The results stay in locals until the lock is held again.
        lock.unlock();

        Image image;
        std::string error;
        const bool ok = loadImageFile(decode->fullPath, image, error);

        lock.lock();
        decode->ok = ok;
        decode->image = std::move(image);
        decode->error = std::move(error);
        decode->done = true;
        decoding_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

// Looks under the resolved path first and then under the plain name, which finds textures added
// from memory under a key that is no file name.
Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    if (auto it = textures_.find(keyFor(path)); it != textures_.end()) return it->second.get();
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    return nullptr;
}

// Finds the entry by pointer, going through the whole map, and drops the first match; an unknown
// texture changes nothing.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    // The plain name is tried only when the resolved key removed nothing, so one call drops at
    // most one texture.
    if (textures_.erase(keyFor(path)) == 0) textures_.erase(path);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference; a texture still used by a sprite frame has
        // more and stays.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::setFrameCounter(std::function<uint64_t()> counter) { frameCounter_ = std::move(counter); }

}  // namespace engine
