#include "organizer/contact_category_list.h"

#include <string>

namespace cm {

namespace {

ListDesign common() {
    ListDesign d;
    d.format = std::string(ContactCategoryList::kFormat);
    d.fields = {"CC:ContactCategory"};
    d.tabs = {ListTab{std::string(ContactCategoryList::kTab), std::string(ContactCategoryList::kKey), {}, {}}};
    d.charset = ThumbCharset::Capitals;
    return d;
}

}  // namespace

ListDesign ContactCategoryList::browseDesign() {
    ListDesign d = common();
    d.buttons = {
        ListButton{"&Insert", ListAction::Insert, 0, false, true, false},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{"Close", ListAction::Other, kCloseId, false, false, false},
    };
    return d;
}

ListDesign ContactCategoryList::selectDesign() {
    ListDesign d = common();
    d.buttons = {
        ListButton{std::string(kSelectButton), ListAction::Other, kSelectId, true, true, false, true},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    return d;
}

std::optional<ContactCategoryRecord> ContactCategoryList::pick(ListController& list,
                                                               Table<ContactCategoryRecord>& table) {
    if (list.empty() || !list.rereadHighlighted()) return std::nullopt;
    return table.record();
}

}  // namespace cm
