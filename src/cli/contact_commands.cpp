#include "cli/contact_commands.h"

#include <charconv>
#include <optional>

#include "base/ascii.h"
#include "base/fixed_text.h"
#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "organizer/contact_category_form.h"
#include "organizer/contact_form.h"
#include "store/store_error.h"
#include "store/table_handle.h"
#include "store/tables/contact_record.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

using cli::fail;
using Field = ContactForm::Field;

constexpr std::string_view kUsage = "usage: contact list | contact add FIELD=VALUE... | contact delete ID";
constexpr std::string_view kNotesField = "Notes";

// The field names as the store has them, without their prefix: "LastName" for C_:LastName.
constexpr std::pair<std::string_view, Field> kNames[] = {
    {"LastName", Field::LastName},
    {"FirstName", Field::FirstName},
    {"AddressLine1", Field::AddressLine1},
    {"AddressLine2", Field::AddressLine2},
    {"AddressLine3", Field::AddressLine3},
    {"PostalCode", Field::PostalCode},
    {"WorkdayPhone", Field::WorkdayPhone},
    {"HomeEveningPhone", Field::HomeEveningPhone},
    {"Fax", Field::Fax},
    {"OtherPhone", Field::OtherPhone},
    {"Email", Field::Email},
    {"WebSite", Field::WebSite},
    {"ContactCategory", Field::ContactCategory},
};

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

std::string fieldList() {
    std::string out;
    for (const auto& [name, field] : kNames) out += std::string(name) + ", ";
    return out + std::string(kNotesField);
}

std::string_view withoutPrefix(std::string_view name) {
    if (ascii::startsWithNoCase(name, "C_:")) name.remove_prefix(3);
    return name;
}

// One line a contact, by tabs: number, last and first name, work phone, e-mail, category.
int listContacts(Table<ContactRecord>& contacts) {
    std::string out;
    if (contacts.set(keyPlace(ContactKey::ClientID)) == StoreCode::kOk) {
        while (contacts.next() == StoreCode::kOk) {
            const ContactRecord& c = contacts.record();
            out += std::to_string(c.clientId) + '\t' + c.lastName + '\t' + c.firstName + '\t' + c.workdayPhone + '\t' +
                   c.email + '\t' + c.contactCategory + '\n';
        }
    }
    if (contacts.lastError().code != StoreCode::kNoRecord)
        return fail("the contacts cannot be read: " + contacts.lastError().text);
    std::fputs(out.c_str(), stdout);
    return 0;
}

int addContact(const std::vector<std::string>& assignments, Runtime& runtime) {
    ContactRecord prepared;
    std::vector<std::pair<Field, std::string>> texts;
    for (const std::string& arg : assignments) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return fail("expected FIELD=VALUE, got \"" + arg + "\"");
        const std::string name = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        if (ascii::equalNoCase(withoutPrefix(name), kNotesField)) {
            if (std::string error = cli::refuseControlCharacters(value, name, true); !error.empty()) return fail(error);
            if (value.size() > static_cast<std::size_t>(ContactForm::kNotesSize))
                return fail(name + " is longer than " + std::to_string(ContactForm::kNotesSize) + " bytes");
            prepared.notes = value;
            continue;
        }
        std::optional<Field> field;
        for (const auto& [n, f] : kNames)
            if (ascii::equalNoCase(n, withoutPrefix(name))) field = f;
        if (!field) return fail("unknown field \"" + name + "\" (the fields are " + fieldList() + ")");
        if (std::string error = cli::refuseControlCharacters(value, name); !error.empty()) return fail(error);
        const int width = ContactForm::width(*field);
        if (FixedText::characterCount(value) > static_cast<std::size_t>(width))
            return fail(name + " is longer than " + std::to_string(width) + " characters");
        texts.emplace_back(*field, value);
    }

    std::optional<ContactRecord> lastSaved;
    ContactForm form(FormMode::Insert, 0, prepared, runtime, lastSaved);
    if (!form.open()) return TerminalRuntime::kFailureStatus;
    for (const auto& [field, value] : texts) form.setText(field, value);
    form.setAddCategory([&runtime](const std::string& name) {
        std::optional<std::string> lastName;
        ContactCategoryForm category(FormMode::Insert, 0, runtime, lastName);
        return category.open(name) && category.ok() == SaveOutcome::Saved;
    });
    if (form.ok() != SaveOutcome::Saved) {
        form.cancel();
        return TerminalRuntime::kFailureStatus;
    }
    std::printf("%d\n", form.clientId());
    return 0;
}

int deleteContact(Table<ContactRecord>& contacts, const std::string& idText, Runtime& runtime) {
    std::int32_t id = 0;
    const char* end = idText.data() + idText.size();
    const auto [rest, error] = std::from_chars(idText.data(), end, id);
    if (error != std::errc() || rest != end || id <= 0)
        return fail("the contact ID \"" + idText + "\" is not a whole number above 0");
    contacts.record().clientId = id;
    if (contacts.get(keyPlace(ContactKey::ClientID)) != StoreCode::kOk)
        return contacts.lastError().code == StoreCode::kNotFound
                   ? fail("no contact has the ID " + idText)
                   : fail("the contact cannot be read: " + contacts.lastError().text);
    std::optional<ContactRecord> lastSaved;
    ContactForm form(FormMode::Delete, contacts.recordNumber(), {}, runtime, lastSaved);
    if (!form.open()) return TerminalRuntime::kFailureStatus;
    return form.ok() == SaveOutcome::Saved ? 0 : TerminalRuntime::kFailureStatus;
}

}  // namespace

void printContactUsage(std::FILE* out) {
    std::fprintf(out,
                 "  contact list            the contacts by ID: ID, last and first name, work phone, e-mail and\n"
                 "                          contact category, by tabs\n"
                 "  contact add FIELD=VALUE... add a contact (fields LastName, FirstName, AddressLine1-3,\n"
                 "                          PostalCode, WorkdayPhone, HomeEveningPhone, Fax, OtherPhone, Email,\n"
                 "                          WebSite, ContactCategory (added when new), Notes); print its ID\n"
                 "  contact delete ID       delete a contact and its links to tasks\n");
}

int runContactCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    const bool list = args.size() == 1 && args[0] == "list";
    const bool add = args.size() >= 2 && args[0] == "add";
    const bool remove = args.size() == 2 && args[0] == "delete";
    if (!list && !add && !remove) return fail(std::string(kUsage));

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    FormTerminalRuntime runtime(
        {{FormTerminalRuntime::kConfirmDeleteTitle, Button::Ok}, {ContactForm::kCategoryNotFoundTitle, Button::Yes}});
    Table<ContactRecord> contacts(contactLayout(), declared("Contact"));
    if (!cli::openTable(contacts, runtime)) return TerminalRuntime::kFailureStatus;
    int status = 0;
    if (list)
        status = listContacts(contacts);
    else if (add)
        status = addContact(std::vector<std::string>(args.begin() + 1, args.end()), runtime);
    else
        status = deleteContact(contacts, args[1], runtime);
    contacts.close();
    return status;
}

}  // namespace cm
