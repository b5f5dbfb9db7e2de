#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class AudioListener;
class AudioSource;

/// Audio's part of the World's frame. Playback runs in real time: like a device, it goes on
/// while the time scale is 0 (full-screen ads pause the music themselves), so at the start of
/// each frame (the input phase) the back end is moved on by the frame's unscaled delta time; at
/// the end (the render phase) the sources' loudness and positions are handed to it.
class AudioSystem final : public WorldSystem {
public:
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

    AudioSystem();

    /// Which back end new Worlds get; the null back end unless the application sets another.
    static void SetBackendFactory(BackendFactory factory);
    /// The factory set last; empty when none was set (the null back end).
    static BackendFactory backendFactory();

    AudioBackend& backend() { return *_backend; }

    void ProcessInput() override;
    void Render() override;

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    /// The first enabled listener, or null.
    AudioListener* listener() const { return _listeners.empty() ? nullptr : _listeners.front(); }
    ListenerSettings listenerSettings() const;

    /// The system of an object's World, or null for an object outside any World.
    static AudioSystem* Of(const GameObject& object);

private:
    std::unique_ptr<AudioBackend> _backend;
    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
};

}  // namespace engine
