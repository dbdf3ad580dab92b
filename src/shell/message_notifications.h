#pragma once

#include <functional>
#include <string_view>

namespace cm {

class MessageActions;
class Notifier;
struct Settings;
struct TaskMessage;

// While the frame is out of sight (in the tray or minimized), a task's message also raises a
// desktop notification, so it is seen at once; its actions do what the message window's
// buttons do. The message window opens as always: the notification is an addition, and
// "DesktopNotifications" switches it off.
class MessageNotifications {
public:
    static constexpr std::string_view kSnoozeKey = "snooze";
    static constexpr std::string_view kSnoozeLabel = "Snooze";
    static constexpr std::string_view kTodoKey = "todo";
    static constexpr std::string_view kTodoLabel = "Add to To Do List";

    // frameOutOfSight tells whether the frame is in the tray or minimized just now.
    MessageNotifications(Notifier& notifier, MessageActions& actions, const Settings& settings,
                         std::function<bool()> frameOutOfSight);

    // closeWindow closes the message window the notification stands beside: "Snooze" closes it,
    // as the window's own button does. True when a notification was sent.
    bool notify(const TaskMessage& message, std::function<void()> closeWindow);

private:
    Notifier& m_notifier;
    MessageActions& m_actions;
    const Settings& m_settings;
    std::function<bool()> m_frameOutOfSight;
};

}  // namespace cm
