#pragma once

#include <string>
#include <string_view>

#include "shell/list_controller.h"
#include "store/tables/contact_record.h"

namespace cm {

// BrowseContacts, the address book: its columns, its seven orders (the phone, fax and e-mail
// orders list only the contacts that have one, as their keys leave blank values out), the range
// of the category tab and its buttons, and the text a contact is copied to the clipboard as.
struct ContactList {
    static constexpr std::string_view kProcedure = "BrowseContacts";
    static constexpr std::string_view kCaption = "Contacts";
    static constexpr std::string_view kFormat =
        "80L(2)|M~Last Name~@s30@60L(2)|M~First Name~@s20@80L(2)|M~Address Line 1~@s30@"
        "80L(2)|M~Address Line 2~@s30@80L(2)|M~Address Line 3~@s30@44L(2)|M~Postal Code~@s10@"
        "64L(2)|M~Work/Day Phone~@s20@76L(2)|M~Home/Evening Phone~@s20@64L(2)|M~Fax~@s20@";
    static constexpr int kMinWidth = 200;  // dialog units
    static constexpr int kMinHeight = 100;

    enum Tab : int { kLastNameTab, kFirstNameTab, kWorkPhoneTab, kHomePhoneTab, kFaxTab, kEmailTab, kCategoryTab };

    // The buttons in the order they are declared (ListDesign::buttons).
    enum Button : int { kCopy, kAdd, kEdit, kDelete, kCopyToClipboard, kPick, kClose };
    static constexpr std::string_view kCopyText = "Cop&y";
    static constexpr std::string_view kCopyHint = "Copy record";
    static constexpr std::string_view kCopyToClipboardText = "&Copy to Clipboard";
    static constexpr std::string_view kPickText = "&Pick";
    static constexpr int kCopyId = 1;
    static constexpr int kClipboardId = 2;
    static constexpr int kPickId = 3;
    static constexpr int kCloseId = 4;

    static ListDesign design();
    // The category tab's range: the contacts of the picked contact category.
    static void pickCategory(ListController& list, std::string_view category);

    // "&Copy to Clipboard": thirteen lines, each a label and a value without trailing blanks,
    // each ended by one carriage return; an empty field still gives its line.
    static std::string clipboardText(const ContactRecord& contact);
};

}  // namespace cm
