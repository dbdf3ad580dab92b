#pragma once

#include <string>
#include <string_view>

#include "base/moment.h"
#include "shell/list_controller.h"
#include "store/table_handle.h"
#include "store/tables/todo_record.h"

namespace cm {

class Clock;
struct Settings;

// ViewTodo, the to-do list: its columns with the done icons, its four orders, the range of the
// category tab and the buttons each tab carries, and ticking an item off in place.
struct TodoList {
    static constexpr std::string_view kProcedure = "ViewToDo";
    static constexpr std::string_view kCaption = "To Do List";
    static constexpr std::string_view kCaptionUserSeparator = " - ";
    static constexpr std::string_view kIcon = "0TODO.ICO";
    static constexpr std::string_view kDoneIcon = "~done.ico";
    static constexpr std::string_view kNotDoneIcon = "~notdone.ico";
    // The completion date's picture is replaced by the "DateFormat" setting's as the list opens.
    static constexpr std::string_view kFormat =
        "16CI|M~~@s12@32R(2)|M~Priority~C(0)@n2@200L(2)|M~To Do~@s80@80L(2)|M~Category~@s20@"
        "80R(2)|M~Completion Date~C(0)@d3@80R(2)|M~Completion Time~C(0)@t3@";
    static constexpr int kIconColumn = 0;
    static constexpr std::string_view kStatusText = "Browsing Records";
    static constexpr int kMinWidth = 154;  // dialog units
    static constexpr int kMinHeight = 157;

    // The tabs in their order.
    enum Tab : int { kDoneTab, kPriorityTab, kToDoTab, kCategoryTab };
    static constexpr std::string_view kDoneTabTitle = "Do&ne";
    static constexpr std::string_view kPriorityTabTitle = "&Priority";
    static constexpr std::string_view kToDoTabTitle = "To Do";
    static constexpr std::string_view kCategoryTabTitle = "Cate&gory";

    // The buttons in the order they are declared (ListDesign::buttons).
    enum Button : int { kAdd, kEdit, kDelete, kToggleDoneStatus, kToggle, kPick, kClose };
    static constexpr std::string_view kToggleDoneStatusText = "&Toggle Done Status";
    static constexpr std::string_view kToggleText = "&Toggle";
    static constexpr std::string_view kPickText = "&Pick";
    // The Other buttons' own numbers.
    static constexpr int kToggleId = 1;
    static constexpr int kPickId = 2;
    static constexpr int kCloseId = 3;

    // table: the list's own handle, whose buffer holds the row being made (for the done icon).
    static ListDesign design(std::string_view datePicture, const Table<TodoRecord>& table);
    // "To Do List", followed by the user's name when several people share the store.
    static std::string caption(const Settings& settings);
    // The range the category tab shows: the picked category's items.
    static void pickCategory(ListController& list, std::string_view category);

    // "&Toggle Done Status" and "&Toggle": the highlighted item re-read, its done flag turned
    // over and written back at once. Becoming done stamps the completion date and time; the
    // change stamps are left alone, so synchronization still sees the item as it was. False
    // when nothing was written.
    static bool toggle(ListController& list, Table<TodoRecord>& table, const Clock& clock);
    // The toggle's change of one item: done turned over, the completion stamped when it becomes done.
    static void turnOver(TodoRecord& item, const Moment& now);
};

}  // namespace cm
