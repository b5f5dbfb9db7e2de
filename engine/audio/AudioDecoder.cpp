/*
 * Runs requested decodes one after another on a single background thread, or directly in the call
 * when built for Emscripten. Request marks the data first and queues it only if that succeeds, so
 * each item waits in the queue once. The mutex guards the queue and the start of the thread, but
 * is not held while decoding.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/audio/AudioData.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

void AudioDecoder::Request(std::shared_ptr<AudioData> data) {
    if (data) data->Decode();
}

#else

namespace {

class Worker {
public:
    ~Worker() {
        {
            // The flag is set under the lock so that the worker cannot check it, miss the change
            // and then sleep through the notification.
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping.store(true);
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    void Add(std::shared_ptr<AudioData> data) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _queue.push_back(std::move(data));
            // The thread starts with the first item; a program that requests no sound never has
            // one.
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<AudioData> next;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return _stopping.load() || !_queue.empty(); });
                if (_stopping.load()) return;
                next = std::move(_queue.front());
                _queue.pop_front();
            }
            // Passing the flag lets the destructor cut a long decode short instead of waiting for
            // it in join.
            next->Decode(&_stopping);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<AudioData>> _queue;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void AudioDecoder::Request(std::shared_ptr<AudioData> data) {
    if (data && data->MarkLoading()) TheWorker().Add(std::move(data));
}

#endif

}  // namespace engine
