#include "organizer/todo_list.h"

#include "ports/clock.h"
#include "ports/settings.h"
#include "base/fixed_text.h"

namespace cm {

namespace {
constexpr std::string_view kDoneKey = "TDO:KeyDone";
constexpr std::string_view kPriorityKey = "TDO:KeyPriority";
constexpr std::string_view kToDoKey = "TDO:KeyToDo";
constexpr std::string_view kCategoryKey = "TDO:KeyCategory";
}  // namespace

ListDesign TodoList::design(std::string_view datePicture, const Table<TodoRecord>& table) {
    ListDesign d;
    d.format = ListFormat::withDatePicture(kFormat, datePicture);
    // The icon column is made from the done flag, so it shows no field of its own.
    d.fields = {"", "TDO:Priority", "TDO:ToDo", "TDO:Category", "TDO:CompletionDate", "TDO:CompletionTime"};
    const Table<TodoRecord>* source = &table;
    d.cells = [source](std::vector<std::string>& cells) {
        cells[kIconColumn] = std::string(source->record().done ? kDoneIcon : kNotDoneIcon);
    };
    d.tabs = {
        ListTab{std::string(kDoneTabTitle), std::string(kDoneKey), {}, {}},
        ListTab{std::string(kPriorityTabTitle), std::string(kPriorityKey), {}, {}},
        ListTab{std::string(kToDoTabTitle), std::string(kToDoKey), {}, {}},
        // Until a category is picked the tab shows the items without one.
        ListTab{std::string(kCategoryTabTitle), std::string(kCategoryKey), {FieldValue(std::string())}, {}},
    };
    d.buttons = {
        ListButton{"&Add", ListAction::Insert, 0, false, true, false},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{std::string(kToggleDoneStatusText),
                   ListAction::Other,
                   kToggleId,
                   true,
                   true,
                   true,
                   false,
                   false,
                   {kDoneTab, kPriorityTab, kToDoTab}},
        ListButton{
            std::string(kToggleText), ListAction::Other, kToggleId, true, true, true, false, false, {kCategoryTab}},
        ListButton{
            std::string(kPickText), ListAction::Other, kPickId, false, false, false, false, false, {kCategoryTab}},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    d.charset = ThumbCharset::Capitals;
    return d;
}

std::string TodoList::caption(const Settings& settings) {
    std::string caption(kCaption);
    const std::string_view user = FixedText::trimTrailingBlanks(settings.userId);
    if (settings.multiUser && !user.empty()) caption += std::string(kCaptionUserSeparator) + std::string(user);
    return caption;
}

void TodoList::pickCategory(ListController& list, std::string_view category) {
    list.setTabRange(kCategoryTab, {FieldValue(std::string(category))});
}

void TodoList::turnOver(TodoRecord& item, const Moment& now) {
    item.done = item.done ? 0 : 1;
    if (item.done) {
        item.completionDate = now.date;
        item.completionTime = now.time;
    }
}

bool TodoList::toggle(ListController& list, Table<TodoRecord>& table, const Clock& clock) {
    if (list.empty() || !list.rereadHighlighted()) return false;
    turnOver(table.record(), clock.current());
    // A failed write-back is not reported: the list read again shows the item as it stands.
    const bool written = table.put() == StoreCode::kOk;
    if (!written) table.clearError();
    list.rebuildShowing(table.recordNumber());
    return written;
}

}  // namespace cm
