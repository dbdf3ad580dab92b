#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "ports/null_runtime.h"

namespace cm {

// The window runtime of the terminal program: there is nobody to ask, so every box is printed to
// stderr as "Title: text" and answered with its default button. A fatal failure prints its text
// and exits with status 2; everything a window would show is dropped.
class TerminalRuntime : public NullRuntime {
public:
    static constexpr int kFailureStatus = 2;

    Button messageBox(const MessageBoxRequest& request) override;
    [[noreturn]] void endProgram(std::string_view text) override;

    // The button a box takes when nobody answers: its default, else the first it offers.
    static Button defaultAnswer(const MessageBoxRequest& request);

    // How many boxes were shown: a command that showed one has reported a failure.
    int boxesShown() const { return m_boxes; }

private:
    int m_boxes = 0;
};

// The boxes of a record form run by a terminal command. The questions the command line has
// already answered (the delete it names, a category to add) get their given answer; a refusal or
// failure is printed as "Title: text" and its offer to try again declined, so the command ends
// with the form's own message.
class FormTerminalRuntime final : public TerminalRuntime {
public:
    static constexpr std::string_view kConfirmDeleteTitle = "Confirm Delete";

    // Box titles with the answer each gets.
    explicit FormTerminalRuntime(std::vector<std::pair<std::string_view, Button>> answered)
        : m_answered(std::move(answered)) {}

    Button messageBox(const MessageBoxRequest& request) override;

private:
    std::vector<std::pair<std::string_view, Button>> m_answered;
};

}  // namespace cm
