#pragma once

#include <memory>

namespace engine {

class AudioData;

/// Decodes sounds on one worker thread, one at a time in the order asked, so that the main thread
/// never waits for a sound. The worker starts with the first request; when the process ends it
/// gives up a decode under way rather than hold the exit. Without threads (the browser build) a
/// request decodes at once.
class AudioDecoder {
public:
    /// Queues `data` unless it is decoded, failed or queued already.
    static void Request(std::shared_ptr<AudioData> data);
};

}  // namespace engine
