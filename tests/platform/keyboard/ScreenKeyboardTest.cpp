/*
 * Drives ScreenKeyboard the way a script would: open, type, then confirm or cancel. Open returns a
 * handle that keeps its text and final status after the keyboard has closed, so the tests read the
 * outcome there.
 */
#include "platform/keyboard/ScreenKeyboard.h"

#include <gtest/gtest.h>

#include "platform/core/Journal.h"

namespace platform {
namespace {

TEST(ScreenKeyboard, AScriptTypesAndConfirms) {
    Journal journal;
    ScreenKeyboard keyboard(journal);
    auto handle = keyboard.Open("Pla", {.characterLimit = 6});
    EXPECT_TRUE(handle->active());
    // "Pla" and "yer one" make ten characters, and the limit of 6 cuts them to "Player". The call
    // still counts as typed.
    EXPECT_TRUE(keyboard.Type("yer one"));
    EXPECT_EQ(handle->text(), "Player");
    EXPECT_TRUE(keyboard.Confirm());
    EXPECT_FALSE(handle->active());
    EXPECT_EQ(handle->status(), KeyboardStatus::Done);
    // With no keyboard open, typing and cancelling return false and change nothing.
    EXPECT_FALSE(keyboard.Type("more"));
    EXPECT_FALSE(keyboard.Cancel());
}

TEST(ScreenKeyboard, CancelAndLostFocusEndWithTheirStatus) {
    Journal journal;
    ScreenKeyboard keyboard(journal);
    auto first = keyboard.Open("");
    // Opening a second keyboard ends the first one, since one can be current at a time.
    auto second = keyboard.Open("");
    EXPECT_EQ(first->status(), KeyboardStatus::LostFocus);
    EXPECT_EQ(keyboard.current(), second);
    keyboard.Cancel();
    EXPECT_EQ(second->status(), KeyboardStatus::Canceled);
    EXPECT_EQ(keyboard.current(), nullptr);
}

TEST(ScreenKeyboard, SecureTextIsMaskedInTheJournal) {
    Journal journal;
    ScreenKeyboard keyboard(journal);
    keyboard.Open("", {.secure = true});
    keyboard.Type("hunter2-secret");
    keyboard.Confirm();
    // The search is for the start of the secret, so a masked form that shows its last characters
    // would pass.
    for (const auto& entry : journal.entries()) EXPECT_EQ(entry.arg("text").find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace platform
