#pragma once

#include <string_view>

#include "shell/list_controller.h"

namespace cm {

// BrowseHolidays, the holidays that task exceptions avoid, by date: its columns, buttons and
// where it keeps its placement.
struct HolidayList {
    static constexpr std::string_view kProcedure = "BrowseHolidays";
    static constexpr std::string_view kCaption = "Browse Holidays";
    // The date column's picture is replaced by the "DateFormat" setting's as the list opens.
    static constexpr std::string_view kFormat = "60R(2)|M~Holiday Date~C(0)@d3@80L(2)|M~Holiday~@s20@12C|M@n1@";
    static constexpr std::string_view kTab = "Holiday Date";
    static constexpr std::string_view kKey = "HOL:KeyHolidayDate";

    enum Button : int { kAdd, kEdit, kDelete, kClose };
    static constexpr int kCloseId = 1;

    static ListDesign design(std::string_view datePicture);
};

}  // namespace cm
