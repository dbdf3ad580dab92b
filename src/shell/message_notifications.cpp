#include "shell/message_notifications.h"

#include <string>
#include <utility>

#include "engine/message_actions.h"
#include "engine/message_router.h"
#include "ports/notifier.h"
#include "ports/settings.h"

namespace cm {

MessageNotifications::MessageNotifications(Notifier& notifier, MessageActions& actions, const Settings& settings,
                                           std::function<bool()> frameOutOfSight)
    : m_notifier(notifier), m_actions(actions), m_settings(settings), m_frameOutOfSight(std::move(frameOutOfSight)) {}

bool MessageNotifications::notify(const TaskMessage& message, std::function<void()> closeWindow) {
    if (!m_settings.desktopNotifications || !m_frameOutOfSight || !m_frameOutOfSight()) return false;
    const std::vector<NotificationAction> actions = {
        {std::string(kSnoozeKey), std::string(kSnoozeLabel)},
        {std::string(kTodoKey), std::string(kTodoLabel)},
    };
    // The texts are copied: the message window, and the message with it, may be gone by the
    // time the user chooses.
    return m_notifier.notifyWithActions(
        message.title, message.text, actions,
        [this, title = message.title, text = message.text, close = std::move(closeWindow)](const std::string& key) {
            if (key == kSnoozeKey) {
                // A failed add has been reported by the actions; the window closes either way.
                (void)m_actions.snooze(title, text);
                if (close) close();
            } else if (key == kTodoKey) {
                (void)m_actions.addToTodoList(title, text);
            }
        });
}

}  // namespace cm
