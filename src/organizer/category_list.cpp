#include "organizer/category_list.h"

namespace cm {

namespace {

ListDesign common() {
    ListDesign d;
    d.format = std::string(CategoryList::kFormat);
    d.fields = {"CAT:Category"};
    d.tabs = {ListTab{std::string(CategoryList::kTab), std::string(CategoryList::kKey), {}, {}}};
    d.charset = ThumbCharset::Capitals;
    return d;
}

}  // namespace

ListDesign CategoryList::browseDesign() {
    ListDesign d = common();
    d.buttons = {
        ListButton{"&Add", ListAction::Insert, 0, false, true, false},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{std::string(kScheduleButton), ListAction::Other, kScheduleId, true, true, true},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    return d;
}

ListDesign CategoryList::selectDesign() {
    ListDesign d = common();
    d.buttons = {
        ListButton{std::string(kSelectButton), ListAction::Other, kSelectId, true, true, false, true},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    return d;
}

std::optional<CategoryRecord> CategoryList::pick(ListController& list, Table<CategoryRecord>& table) {
    if (list.empty() || !list.rereadHighlighted()) return std::nullopt;
    return table.record();
}

}  // namespace cm
