#include "schedule/holiday_list.h"

#include <string>

namespace cm {

ListDesign HolidayList::design(std::string_view datePicture) {
    ListDesign d;
    d.format = ListFormat::withDatePicture(kFormat, datePicture);
    d.fields = {"HOL:HolidayDate", "HOL:Holiday", "HOL:Annual"};
    d.tabs = {ListTab{std::string(kTab), std::string(kKey), {}, {}}};
    d.buttons = {
        // The list's menu offers nothing while it is empty; the button still adds.
        ListButton{"&Add", ListAction::Insert, 0, false, true, false, false, true},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    d.charset = ThumbCharset::Capitals;
    return d;
}

}  // namespace cm
