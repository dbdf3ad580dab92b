#pragma once

#include <optional>
#include <string_view>

#include "shell/list_controller.h"
#include "store/table_handle.h"
#include "store/tables/contact_category_record.h"

namespace cm {

// BrowseContactCategories and SelectContactCategories: the contact categories, a list of names
// of their own apart from the task categories, in CC:KeyContactCategories order.
struct ContactCategoryList {
    static constexpr std::string_view kBrowseProcedure = "BrowseContactCategories";
    static constexpr std::string_view kSelectProcedure = "SelectContactCategories";
    static constexpr std::string_view kBrowseCaption = "Contact Categories";
    static constexpr std::string_view kSelectCaption = "Select a Contact Category";
    static constexpr std::string_view kFormat = "100L(2)|M~Contact Category~@s20@";
    static constexpr std::string_view kTab = "Contact Categories";
    static constexpr std::string_view kKey = "CC:KeyContactCategories";
    static constexpr std::string_view kSelectButton = "&Select";

    enum BrowseButton : int { kInsert, kEdit, kDelete, kClose };
    enum SelectButton : int { kSelect, kSelectClose };
    static constexpr int kCloseId = 1;
    static constexpr int kSelectId = 2;

    static ListDesign browseDesign();
    static ListDesign selectDesign();

    // "&Select": the highlighted category re-read from the store, handed to the caller.
    static std::optional<ContactCategoryRecord> pick(ListController& list, Table<ContactCategoryRecord>& table);
};

}  // namespace cm
