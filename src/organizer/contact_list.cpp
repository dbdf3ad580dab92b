#include "organizer/contact_list.h"

#include "base/fixed_text.h"

namespace cm {

namespace {
constexpr char kLineEnd = '\r';
}

ListDesign ContactList::design() {
    ListDesign d;
    d.format = std::string(kFormat);
    d.fields = {"C_:LastName",   "C_:FirstName",    "C_:AddressLine1",     "C_:AddressLine2", "C_:AddressLine3",
                "C_:PostalCode", "C_:WorkdayPhone", "C_:HomeEveningPhone", "C_:Fax"};
    d.tabs = {
        ListTab{"Last Name", "C_:KeyLastName", {}, {}},
        ListTab{"First Name", "C_:KeyFirstName", {}, {}},
        ListTab{"Work/Day Phone", "C_:KeyWorkPhone", {}, {}},
        ListTab{"Home/Evening Phone", "C_:KeyHomePhone", {}, {}},
        ListTab{"Fax", "C_:KeyFaxNumber", {}, {}},
        ListTab{"Email", "C_:KeyEmail", {}, {}},
        // Until a contact category is picked the tab shows the contacts without one.
        ListTab{"Category", "C_:KeyCategory", {FieldValue(std::string())}, {}},
    };
    d.buttons = {
        ListButton{std::string(kCopyText), ListAction::Other, kCopyId, true, true, false},
        ListButton{"&Add", ListAction::Insert, 0, false, true, true},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{std::string(kCopyToClipboardText), ListAction::Other, kClipboardId, true, false, false},
        ListButton{
            std::string(kPickText), ListAction::Other, kPickId, false, false, false, false, false, {kCategoryTab}},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    d.charset = ThumbCharset::Capitals;
    return d;
}

void ContactList::pickCategory(ListController& list, std::string_view category) {
    list.setTabRange(kCategoryTab, {FieldValue(std::string(category))});
}

std::string ContactList::clipboardText(const ContactRecord& c) {
    const std::pair<std::string_view, const std::string*> lines[] = {
        {"", &c.lastName},
        {"", &c.firstName},
        {"", &c.addressLine1},
        {"", &c.addressLine2},
        {"", &c.addressLine3},
        {"", &c.postalCode},
        {"Work Phone: ", &c.workdayPhone},
        {"Home Phone: ", &c.homeEveningPhone},
        {"Fax: ", &c.fax},
        {"Other Phone: ", &c.otherPhone},
        {"Email: ", &c.email},
        {"Web Site: ", &c.webSite},
        {"Category: ", &c.contactCategory},
    };
    std::string text;
    for (const auto& [label, value] : lines) {
        text += FixedText::trimTrailingBlanks(std::string(label) + *value);
        text += kLineEnd;
    }
    return text;
}

}  // namespace cm
