#pragma once

#include <memory>
#include <string>

class HeadlessRunner;

/// Plays a script, headless or in the window: one JSON array of steps, run in order between frames.
///   {"wait": S}                               run S seconds of frames
///   {"press": NAME}                           click the active, interactable button (or flip the toggle) named NAME
///   {"waitState": STATE, "timeout": S}        run frames until the game is in STATE, fail after S
///   {"joystick": [X, Y], "for": S}            hold the on-screen joystick at (X, Y) for S seconds; the finger
///                                             is down a frame more on each side, and a hold of the tap's
///                                             length or less (0.15 s in the shipped game) is a tap too
///   {"stick": [X, Y]}                         set the joystick's reading to exactly (X, Y) until the next
///                                             "stick" step (what a recording writes); [0, 0] lets go
///   {"tap": [X, Y], "for": S}                 tap the screen at pixel (X, Y), held exactly S seconds (default
///                                             and at least: a frame), then a frame for the lift
///   {"tapDown": [X, Y]}, {"tapUp": [X, Y]}    the two halves of a held tap, with other steps between them
///                                             (what a recording writes when something happened meanwhile)
///   {"background": S}                         go to the background for S seconds of real time
///   {"network": "none" | "mobile" | "local"}  set what the device reports
///   {"closeAd": true}                         close the full-screen ad on screen (fails if none)
///   {"waitAd": "interstitial" | "rewarded", "timeout": S}  run frames until one shows, fail after S
///   {"screenshot": FILE}                      write the frame as it is now as a PNG (window only)
///   {"exists": PATH}, {"absent": PATH}        fail unless an active object does (not) stand at PATH
///   {"quit": true}                            end the run
class ScriptRunner {
public:
    ScriptRunner();
    ~ScriptRunner();

    /// Reads and checks the script file; answers "" when it is fine, else what is wrong.
    std::string Load(const std::string& file);
    /// Runs the loaded script; answers "" when it completed, else what went wrong (with the step).
    std::string Run(HeadlessRunner& runner);

private:
    struct Steps;
    std::unique_ptr<Steps> _steps;
};
