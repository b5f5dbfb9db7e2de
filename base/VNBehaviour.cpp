/*
 * Implements the shared helpers of the game's behaviours. Quitting sets a flag that OnDestroy
 * later reads, delayed calls go to the engine's routines, and the log helpers all pass through
 * IsTestBuild. The keyboard prompt keeps one handle and one callback per behaviour, and a routine
 * polls the handle each frame until it closes.
 */
#include "base/VNBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "platform/services/Services.h"

using namespace engine;

void VNBehaviour::Reflect(TypeBuilder<VNBehaviour>&) {}

// An override must call this base version, or OnDestroy will run the clean-up meant only for
// destruction during play.
void VNBehaviour::OnApplicationQuit() { isQuitting = true; }

void VNBehaviour::OnDestroy() {
    if (!isQuitting) OnDestroyNotQuitting();
}

void VNBehaviour::Display() { gameObject().SetActive(true); }
void VNBehaviour::Hide() { gameObject().SetActive(false); }

RoutineHandle VNBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    return DelayedCall(delay, std::move(lambda), unscaleTIme);
}

RoutineHandle VNBehaviour::InvokeCallbackRepeating(float delay, float repeatRate, std::function<void()> lambda,
                                                   bool unscaleTIme) {
    return RepeatingCall(delay, repeatRate, std::move(lambda), unscaleTIme);
}

// A screen 624 pixels wide gives 0.5. Width and height scale separately, so the two factors differ
// when the aspect is not 1248 to 2688.
float VNBehaviour::ScreenScaleW() { return static_cast<float>(Screen::width()) / 1248.0f; }
float VNBehaviour::ScreenScaleH() { return static_cast<float>(Screen::height()) / 2688.0f; }

bool VNBehaviour::IsTestBuild() {
    platform::Services* services = platform::Services::Current();
    // Without services the answer is false, which also silences the three log helpers below.
    return services && services->device().isDeveloperBuild();
}

void VNBehaviour::DebugLog(const std::string& message, const Object* context) const {
    if (IsTestBuild()) Log::Info(message, context);
}

void VNBehaviour::DebugLogWarning(const std::string& message, const Object* context) const {
    if (IsTestBuild()) Log::Warning(message, context);
}

void VNBehaviour::DebugLogError(const std::string& message, const Object* context) const {
    if (IsTestBuild()) Log::Error(message, context);
}

void VNBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                               int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                               const std::string& textPlaceholder, int characterLimit) {
    // Replaces the callback of any earlier prompt, even when no services exist and no keyboard
    // opens.
    _keyboardAction = std::move(action);
    platform::Services* services = platform::Services::Current();
    if (!services) return;
    platform::KeyboardOptions options;
    options.keyboardType = keyboardType;
    options.autocorrection = autocorrection;
    options.multiline = multiline;
    options.secure = secure;
    options.alert = alert;
    options.placeholder = textPlaceholder;
    options.characterLimit = characterLimit;
    // Overwriting the handle is what retires an earlier wait: it no longer matches its own
    // keyboard.
    _keyboard = services->keyboard().Open(text, options);
    // The wait dereferences its handle at once, so it starts only when a keyboard was opened.
    if (_keyboard) StartRoutine(WaitKeyboardDone(_keyboard));
}

// Each wait watches the keyboard it was started for: a keyboard opened later takes the focus
// from it, so the earlier wait ends without calling, and the callback runs once per confirmation.
Routine VNBehaviour::WaitKeyboardDone(std::shared_ptr<platform::KeyboardHandle> keyboard) {
    while (keyboard->active()) co_await NextFrame{};
    // The status is read only after the keyboard has closed, and anything but Done drops the text.
    // The callback is tested too, because calling an empty std::function throws.
    if (keyboard == _keyboard && keyboard->status() == platform::KeyboardStatus::Done && _keyboardAction)
        _keyboardAction(keyboard->text());
}
