#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/list_controller.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"

namespace cm {

// BrowseCategories and SelectCategories: the task category list and the picker the schedule
// list, the to-do list and the reports use to choose one category. Both show the one column in
// CAT:KeyCategory order; they differ in their buttons.
struct CategoryList {
    static constexpr std::string_view kBrowseProcedure = "BrowseCategories";
    static constexpr std::string_view kSelectProcedure = "SelectCategories";
    static constexpr std::string_view kBrowseCaption = "Categories";
    static constexpr std::string_view kSelectCaption = "Select a Category";
    static constexpr std::string_view kFormat = "80L(2)|M~Category~@s20@";
    static constexpr std::string_view kTab = "Category";
    static constexpr std::string_view kKey = "CAT:KeyCategory";
    static constexpr std::string_view kScheduleButton = " &Schedule";
    static constexpr std::string_view kSelectButton = "&Select";

    // BrowseCategories' buttons in the order they are declared (ListDesign::buttons).
    enum BrowseButton : int { kAdd, kEdit, kDelete, kSchedule, kClose };
    // SelectCategories' buttons.
    enum SelectButton : int { kSelect, kSelectClose };
    // The Other buttons' own numbers.
    static constexpr int kScheduleId = 1;
    static constexpr int kCloseId = 2;
    static constexpr int kSelectId = 3;

    static ListDesign browseDesign();
    // selecting: opened to pick a category; otherwise "&Select" stays greyed.
    static ListDesign selectDesign();

    // "&Select": the highlighted category re-read from the store, handed to the caller. Nothing
    // when the list is empty or the row has gone (the list has shown why).
    static std::optional<CategoryRecord> pick(ListController& list, Table<CategoryRecord>& table);
};

}  // namespace cm
