#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "apps/devserver/http/HttpServer.h"

namespace devserver {

/// Answers sent later than they are ready, on one thread of its own, so that holding a client
/// back holds no thread of the event loop. What is still held when it stops is sent then.
class DelayedReplies {
public:
    using Clock = std::chrono::steady_clock;

    DelayedReplies();
    ~DelayedReplies();
    DelayedReplies(const DelayedReplies&) = delete;
    DelayedReplies& operator=(const DelayedReplies&) = delete;

    /// Sends `answer` through `reply` once `delay` has passed.
    void Send(HttpResponse::Reply reply, HttpResponse answer, std::chrono::milliseconds delay);

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::multimap<Clock::time_point, std::pair<HttpResponse::Reply, HttpResponse>> _held;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace devserver
