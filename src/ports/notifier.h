#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cm {

// A button of a desktop notification: the key comes back when the user chooses it.
struct NotificationAction {
    std::string key;
    std::string label;
};

using NotificationActionHandler = std::function<void(const std::string& key)>;

// Desktop notifications (freedesktop), used by the terminal monitor, the message helper and the
// desktop program while its frame is out of sight.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual bool notify(const std::string& title, const std::string& body) = 0;
    // A notification offering actions; onAction gets the key of the one chosen, on the program's
    // own thread. A notifier without actions shows the plain notification.
    virtual bool notifyWithActions(const std::string& title, const std::string& body,
                                   const std::vector<NotificationAction>& actions, NotificationActionHandler onAction) {
        (void)actions;
        (void)onAction;
        return notify(title, body);
    }
};

}  // namespace cm
