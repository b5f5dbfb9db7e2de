#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Selectable;
class World;
}

/// Writes what the player did as a script that plays it back: waits, the stick's reading, taps
/// on the screen away from the controls, presses of buttons and toggles by name, and times in
/// the background. Played back with the same seed and level, the script gives the same trace.
///
/// Frame-exact for every source (the window, the browser, a script): each thing is placed at the
/// frame boundary where a replay must do it. The stick is written as its reading ("stick" steps,
/// exact to the bit), read before each frame, which is when the frame's physics first uses it,
/// whether a script set it between frames or a finger moved it in the frame before. A press is
/// written after the frame in which it happened (between frames for a script's press, at the end
/// of the click's frame for a pointer's). A held tap with other steps inside it is written as its
/// two halves ("tapDown", "tapUp"), so that those steps keep their frames.
class InputRecorder {
public:
    InputRecorder();
    ~InputRecorder();

    /// Listens to the presses of `world` and reads its stick (call after it is created).
    void Start(const engine::World& world);
    /// Whether a frame is running now: a press during one belongs after it.
    void SetInFrame(bool inFrame) { _inFrame = inFrame; }
    /// Before a frame, `frames` having run: reads the stick the frame will use.
    void BeforeFrame(int frames);
    /// After frame `frames` (the count of frames run so far): reads the primary pointer.
    void AfterFrame(int frames);
    /// A time in the background, between frames, after `frames` frames.
    void Background(int frames, double seconds);
    /// The script so far, as JSON text (one step a line).
    std::string Script() const;
    /// Writes the script; answers "" or what went wrong.
    std::string Write(const std::string& file) const;

private:
    struct Step {
        int boundary;      // frames run before the step applies
        int frames;        // frames the step runs itself
        std::string json;  // the step's object
        // A tap's halves, for when other steps fall inside it: down at `boundary`, up before its last frame.
        std::string down, up;
    };
    void Add(int boundary, int frames, std::string json, std::string down = "", std::string up = "");
    /// The steps in order, each tap with a step inside it split into its halves.
    std::vector<Step> Ordered() const;
    void OnPress(engine::Selectable& control);

    const engine::World* _world = nullptr;
    std::vector<Step> _steps;
    bool _inFrame = false;
    int _frames = 0;
    engine::Vector2 _stick{0, 0};
    // The primary pointer's press that is a tap: down frame and place in the reference layout.
    bool _tapDown = false;
    int _tapDownFrame = 0;
    engine::Vector2 _tapAt{0, 0};
};
